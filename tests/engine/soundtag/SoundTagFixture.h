// The sound-tag tests' fixture: the sound tests' channels, mixer and banks, the data registry the tags
// are registered in, the positional-sound pool and task, and "STG" chunks built in code.
#pragma once

#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/SoundTag.h"
#include "engine/SpatialSfx.h"
#include "tests/engine/sound/SoundFixture.h"
#include "tools/lib/BeWriter.h"

struct TagSpec {
    e_SOUND_TAG_TYPE type = SOUND_TAG_TYPE_SFX;
    int32_t id = 0;
    uint32_t flags = 0;
    uint32_t priority = 10;
    float pitch = 1.0f;
    float pitchVariance = 0.0f;
    float volumeVariance = 0.0f;
    s_VOLUME_MIX volumeMix = {1, 1, 0, 0, 0, 0};
    float maxVol = 1.0f;
    float maxAudDist = 20.0f;
};

// The 96-byte "STG" chunk of a tag.
inline std::vector<uint8_t> TagChunk(const TagSpec& t, const std::string& idName = "HIT") {
    BeWriter w;
    w.U32(0).U32(t.type).Text(idName, 32).S32(t.id).U32(t.flags).U32(t.priority);
    w.F32(t.pitch).F32(t.pitchVariance).F32(t.volumeVariance);
    for (float level : {t.volumeMix.volL, t.volumeMix.volR, t.volumeMix.volC, t.volumeMix.volLS, t.volumeMix.volRS,
                        t.volumeMix.volLFE})
        w.F32(level);
    w.F32(t.maxVol).F32(t.maxAudDist);
    return w.Bytes();
}

class SoundTagTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        DataWarmReset(64);
        SpatialSfxWarmReset();
        SfxSetSfxVolume(1.0f);
        LoadBank("TESTBANK", {{"HIT", TestTone(20000)}}, 5);
        m_Sound = Symbol(1, 5 << 16);
    }
    s_SOUND_TAG* LoadTag(const std::string& name, const TagSpec& desc) {
        std::vector<uint8_t> chunk = TagChunk(desc);
        return SoundTagLoadSized(name.c_str(), SoundChunkBlock(chunk), uint32_t(chunk.size()));
    }

    int32_t m_Sound = 0;  // the symbol id of the bank's one sound
};
