// The sound tests' fixture: the kernel, the audio channels and mixer after both resets, a data registry
// of their own behind the bank loader's registry interface (sharing by name, users, data ids, symbols),
// banks built in code, and the audio frames run by console time with their output captured.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/NGC/Wii_Audio.h"
#include "engine/QorMalloc.h"
#include "engine/Sfx.h"
#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "platform/os/os.h"
#include "platform/sc/sc.h"
#include "tests/support/AudioCapture.h"
#include "tools/lib/DspAdpcmEncoder.h"
#include "tests/support/EngineFixture.h"
#include "tools/lib/SfxWriter.h"

// A registry with the data registry's rules for one type: a second load of a name shares the entry,
// the last release frees the entry's block.
class FakeSfxRegistry {
public:
    struct Entry {
        std::string name;
        void* addr = nullptr;
        int refCount = 0;
    };
    static FakeSfxRegistry& Get() {
        static FakeSfxRegistry r;
        return r;
    }
    static const s_sfx_registry* Ops() {
        static const s_sfx_registry ops = {
            [](const char* name) -> void* {
                Entry* e = Get().Find(name);
                if (e) ++e->refCount;
                return e;
            },
            [](const char* name, void* block) -> void* {
                if (!block) return nullptr;
                Entry* e = new Entry{name, block, 1};
                Get().entries.push_back(e);
                return e;
            },
            [](void* e) -> void* { return static_cast<Entry*>(e)->addr; },
            [](void* e, void* block) { static_cast<Entry*>(e)->addr = block; },
            [](void* e) -> long { return e && static_cast<Entry*>(e)->refCount <= 1 ? 1 : 0; },
            [](void* e) -> long { return Get().Remove(static_cast<Entry*>(e)); },
            [](int32_t id) -> void* {
                auto it = Get().ids.find(id);
                return it == Get().ids.end() ? nullptr : it->second;
            },
            [](uint32_t number) -> int32_t {
                auto it = Get().symbols.find(number);
                return it == Get().symbols.end() ? -1 : it->second;
            },
        };
        return &ops;
    }
    Entry* Find(const std::string& name) {
        for (Entry* e : entries)
            if (e->name == name) return e;
        return nullptr;
    }
    long Remove(Entry* e) {
        if (!e || --e->refCount > 0) return 0;
        for (auto it = ids.begin(); it != ids.end();)
            it = it->second == e ? ids.erase(it) : std::next(it);
        QorFree(e->addr);
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (*it == e) {
                entries.erase(it);
                break;
            }
        delete e;
        return 1;
    }
    void Bind(const std::string& name, int32_t id) { ids[id] = Find(name); }
    void Clear() {
        for (Entry* e : entries) delete e;
        entries.clear();
        ids.clear();
        symbols.clear();
    }

    std::vector<Entry*> entries;
    std::map<int32_t, Entry*> ids;
    std::map<uint32_t, int32_t> symbols;
};

// A deterministic test tone: a sawtooth with a slow sweep, loud enough to use the whole range.
inline std::vector<int16_t> TestTone(size_t count, int period = 50) {
    std::vector<int16_t> out(count);
    for (size_t i = 0; i < count; ++i) out[i] = int16_t(int32_t(i % period) * 1200 - 30000 + int32_t(i % 7) * 100);
    return out;
}

// One sound of a fixture bank.
struct TestSound {
    std::string name;
    std::vector<int16_t> samples;
    uint32_t sampleRate = 32000;
    bool looped = false;
    uint32_t loopStart = 0;
};

inline SfxWriterSound MakeWriterSound(const TestSound& t) {
    DspAdpcmSound enc = DspAdpcmEncode(t.samples, t.loopStart);
    SfxWriterSound s;
    s.name = t.name;
    s.pcmHeader = DspAdpcmHeader(enc, t.sampleRate, t.looped);
    s.data = enc.data;
    return s;
}

// The chunk as the archive loader hands it over: a block of the engine's allocator.
inline void* SoundChunkBlock(const std::vector<uint8_t>& bytes) {
    void* block = QorMalloc(uint32_t(bytes.size()), "Malloc", "SoundTest", __LINE__);
    if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());  // an empty vector's data() may be null
    return block;
}

class SoundTest : public EngineKernelTest {
protected:
    static constexpr OSTime kTicksPerAudioFrame = OS_TIMER_CLOCK / AI_SAMPLE_RATE * AI_FRAME_SAMPLES;

    void SetUp() override {
        EngineKernelTest::SetUp();
        SCHostSettings settings;
        settings.soundMode = StereoOutput() ? SC_SOUND_MODE_STEREO : SC_SOUND_MODE_MONO;
        SCHostSetSettings(settings);
        AudioColdReset();
        AudioWarmReset(0, 0);
        FakeSfxRegistry::Get().Clear();
        SfxSetRegistry(FakeSfxRegistry::Ops());
        m_Capture.emplace();
    }
    void TearDown() override {
        m_Capture.reset();
        // Banks still loaded go with all their users.
        FakeSfxRegistry& reg = FakeSfxRegistry::Get();
        SfxSetRegistry(FakeSfxRegistry::Ops());
        while (!reg.entries.empty()) SfxFree(static_cast<s_sfx_bank*>(reg.entries.front()->addr));
    }
    virtual bool StereoOutput() const { return true; }

    // Loads a bank under `name` and binds it to `dataId` (0: not bound).
    s_sfx_bank* LoadBank(const std::string& name, const std::vector<TestSound>& sounds, int32_t dataId = 0) {
        std::vector<SfxWriterSound> ws;
        for (const TestSound& t : sounds) ws.push_back(MakeWriterSound(t));
        std::vector<uint8_t> chunk = SfxWriteChunk(ws);
        std::vector<uint8_t> header = SfxWriteChunkHeader(name, uint32_t(chunk.size()));
        s_sfx_bank* bank = SfxLoad(reinterpret_cast<const char*>(header.data()), SoundChunkBlock(chunk));
        if (dataId) FakeSfxRegistry::Get().Bind(name, dataId);
        return bank;
    }
    // Symbol `number` stands for sound `soundId`; returns the symbol id the play operations take.
    static int32_t Symbol(uint32_t number, int32_t soundId) {
        FakeSfxRegistry::Get().symbols[number] = soundId;
        return int32_t(0x80000000u | number);
    }
    // Runs `frames` audio frames: console time moves on and the audio interrupt is served.
    void RunAudioFrames(int frames) {
        OSHostAdvanceTime(kTicksPerAudioFrame * frames);
        OSHostInterruptPoint(OS_INTR_MASK(OS_INTR_AUDIO));
    }
    const std::vector<int16_t>& Output() const { return m_Capture->Samples(); }

    std::optional<AudioCapture> m_Capture;
};

inline s_VOLUME_MIX Mix(float l, float r, float c = 0, float ls = 0, float rs = 0, float lfe = 0) {
    return s_VOLUME_MIX{l, r, c, ls, rs, lfe};
}
