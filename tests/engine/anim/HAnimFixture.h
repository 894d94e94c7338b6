// A disc with the data registry, the archive loader and the animation module; banks written with the
// bank writer and loaded as the archive loader hands them over.
#pragma once

#include <cstring>
#include <vector>

#include "engine/Draw.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/QorMalloc.h"
#include "tests/engine/files/DiscFixture.h"
#include "tools/lib/PhaWriter.h"

class HAnimTest : public DiscTest {
protected:
    void SetUp() override {
        DiscTest::SetUp();
        ASSERT_EQ(HAnimWarmReset(32, 1024), 1);
        ASSERT_EQ(FMatrixWarmReset(), 1);
        DeltaTime = RealDeltaTime = 1.0f / 60.0f;
    }
    void TearDown() override {
        for (s_hmatrix* h : m_Hmatrices) HMatrixFree(h);
        DiscTest::TearDown();
    }

    // Loads the bank as `name` (bound to `bankNum`), as the archive loader would.
    s_hanim_header* Load(const char* name, const std::vector<uint8_t>& bytes, int32_t bankNum = -1,
                         uint32_t flags = 0) {
        void* block = QorMalloc(uint32_t(bytes.size() ? bytes.size() : 1), "Malloc", "HAnimTest", __LINE__);
        if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
        s_hanim_header* bank = HAnimLoad(name, block, flags, uint32_t(bytes.size()));
        if (bank && bankNum >= 0) DataRegister(name, "PHA", bankNum);
        return bank;
    }
    s_hanim_header* Load(const char* name, const PhaBank& desc, int32_t bankNum = -1) {
        return Load(name, PhaBytes(desc), bankNum);
    }

    // A skeleton of `n` unconnected identity bones.
    s_hmatrix* Skeleton(int32_t n) {
        s_hmatrix* h = HMatrixAlloc(nullptr, n, 0, nullptr);
        m_Hmatrices.push_back(h);
        return h;
    }

    std::vector<s_hmatrix*> m_Hmatrices;
};

// Channel builders.
inline PhaChannel KeyedVec(uint32_t type, uint32_t bone, std::vector<float> times,
                           std::vector<std::array<float, 4>> values) {
    PhaChannel c;
    c.type = type;
    c.keyed = true;
    c.bone = bone;
    c.times = std::move(times);
    c.values = std::move(values);
    return c;
}

inline PhaChannel FramedVec(uint32_t type, uint32_t bone, uint32_t rateIndex, std::vector<std::array<float, 4>> values) {
    PhaChannel c;
    c.type = type;
    c.bone = bone;
    c.rateIndex = rateIndex;
    c.values = std::move(values);
    return c;
}

inline PhaChannel Events(std::vector<PhaEvent> events) {
    PhaChannel c;
    c.type = ANIM_EVENT;
    c.keyed = true;
    c.bone = 255;
    c.events = std::move(events);
    for (const PhaEvent& e : c.events) c.times.push_back(e.time);
    return c;
}

// Records the notifications and events an animation sends.
struct EventLog {
    std::vector<s_hanim_event_parms> events;
    static void Func(void* record, void* data) {
        static_cast<EventLog*>(record)->events.push_back(*static_cast<s_hanim_event_parms*>(data));
    }
    int Count(int32_t type) const {
        int n = 0;
        for (const s_hanim_event_parms& e : events) n += e.type == type;
        return n;
    }
};
