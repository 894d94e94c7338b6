// The mixer against the first, sample-at-a-time mixer it replaced: the same frames and the same voice
// state, frame by frame, for mixes of DSP-ADPCM, PCM16 and PCM8 voices that loop, end, run out of audio
// memory, clamp, and play at every kind of pitch and level; and mixes of ADPCM voices alone, which the
// mixer decodes several at a time.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "platform/os/os.h"

namespace {

struct VoiceSetup {
    AXPBADDR addr;
    uint16_t type;
    AXPBADPCM adpcm;
    AXPBADPCMLOOP loop;
    AXPBMIX mix;
    AXPBVE ve;
    uint32_t srcType;
    AXPBSRC src;
};

class AxMixerReferenceTest : public testing::TestWithParam<int> {
protected:
    void SetUp() override {
        OSInit();
        AIInit(nullptr);
        AXInit();
        m_Memory = static_cast<uint8_t*>(OSGetMEM2ArenaLo());
    }
    void TearDown() override {
        for (const uint8_t* b : m_Blocks) AXAudioUnmap(b);
        AXHostUseReferenceMixer(false);
    }

    uint32_t Next() {
        m_Seed = m_Seed * 1664525u + 1013904223u;
        return m_Seed >> 8;
    }

    // Random sample data in mapped blocks of assorted (also odd) sizes, and voices over them.
    void MakeVoices(int count) {
        uint8_t* at = m_Memory;
        for (int n = 0; n < count; ++n) {
            const uint32_t size = 64 + Next() % 3000;
            for (uint32_t i = 0; i < size; ++i) at[i] = uint8_t(Next());
            const uint32_t byteAddress = AXAudioMap(at, size);
            m_Blocks.push_back(at);
            at += (size + 255) & ~255u;

            VoiceSetup s = {};
            const uint32_t kind = m_AdpcmOnly ? 0 : Next() % 3;
            s.addr.format = kind == 0 ? AX_PB_FORMAT_ADPCM : kind == 1 ? AX_PB_FORMAT_PCM16 : AX_PB_FORMAT_PCM8;
            const uint32_t unitsPerByte = kind == 0 ? 2 : 1;
            const uint32_t units = kind == 1 ? size / 2 : size * unitsPerByte;
            const uint32_t base = kind == 0 ? byteAddress * 2 : kind == 1 ? byteAddress / 2 : byteAddress;
            s.addr.loopFlag = uint16_t(Next() % 3 != 0);
            s.addr.currentAddress = base + (Next() % 4 == 0 ? Next() % (units / 2) : 0);
            s.addr.loopAddress = base + Next() % (units / 2);
            // Mostly inside the block; sometimes beyond it, where the voice runs out of audio memory.
            s.addr.endAddress = Next() % 6 == 0 ? base + units + Next() % 100 : base + units / 2 + Next() % (units / 2);
            if (s.addr.endAddress < s.addr.currentAddress) s.addr.endAddress = s.addr.currentAddress;
            s.type = uint16_t(Next() % 4 == 0 ? AX_PB_TYPE_STREAM : AX_PB_TYPE_NORMAL);
            // Ordinary predictors, and now and then extreme ones that drive the decoder into its clamp.
            for (int c = 0; c < 16; ++c)
                s.adpcm.coef[c] = int16_t(Next() % 5 == 0 ? int16_t(Next()) : int16_t(Next() % 4096) - 1024);
            s.adpcm.pred_scale = uint16_t(Next() & 0x7F);
            s.adpcm.yn1 = int16_t(Next());
            s.adpcm.yn2 = int16_t(Next());
            s.loop = {uint16_t(Next() & 0x7F), int16_t(Next()), int16_t(Next())};
            s.mix.vL = uint16_t(Next() % 4 == 0 ? 0xFFFF : Next());
            s.mix.vR = uint16_t(Next() % 4 == 0 ? 0x8000 : Next());
            s.ve = {uint16_t(Next() % 3 == 0 ? Next() : 0x8000), 0};
            s.srcType = Next() % 8 == 0 ? AX_SRC_TYPE_NONE : AX_SRC_TYPE_LINEAR;
            const uint32_t ratio = Next() % 10 == 0 ? Next() % 0x60000 : 0x2000 + Next() % 0x30000;
            s.src = {uint16_t(ratio >> 16), uint16_t(ratio), uint16_t(Next()), {}};
            m_Setups.push_back(s);
        }
    }

    // Starts the voices afresh and mixes `frames` frames, keeping every frame and every voice's state.
    void Run(bool reference, int frames, std::vector<int16_t>* out, std::vector<AXVPB>* states) {
        AXInit();
        AXHostUseReferenceMixer(reference);
        for (size_t n = 0; n < m_Setups.size(); ++n) {
            const VoiceSetup& s = m_Setups[n];
            AXVPB* v = AXAcquireVoice(15, nullptr, uint32_t(n));
            AXSetVoiceType(v, s.type);
            AXSetVoiceAddr(v, &s.addr);
            AXSetVoiceAdpcm(v, &s.adpcm);
            AXSetVoiceAdpcmLoop(v, &s.loop);
            AXSetVoiceMix(v, &s.mix);
            AXSetVoiceVe(v, &s.ve);
            AXSetVoiceSrcType(v, s.srcType);
            AXSetVoiceSrc(v, &s.src);
            AXSetVoiceState(v, AX_PB_STATE_RUN);
        }
        int16_t frame[AX_IN_SAMPLES_PER_FRAME * 2];
        for (int f = 0; f < frames; ++f) {
            AXHostMixFrame(frame);
            out->insert(out->end(), frame, frame + AX_IN_SAMPLES_PER_FRAME * 2);
            for (size_t n = 0; n < m_Setups.size(); ++n) states->push_back(*AXHostGetVoice(uint32_t(n)));
        }
    }

    uint8_t* m_Memory = nullptr;
    uint32_t m_Seed = 1;
    bool m_AdpcmOnly = false;  // every voice DSP-ADPCM: the decoder's widest groups
    std::vector<const uint8_t*> m_Blocks;
    std::vector<VoiceSetup> m_Setups;
};

TEST_P(AxMixerReferenceTest, MixesTheSameFramesAndVoiceStatesAsTheReferenceMixer) {
    const int voices = GetParam();
    for (uint32_t seed = 1; seed <= 9; ++seed) {
        m_Seed = seed * 7919u + uint32_t(voices);
        m_AdpcmOnly = seed > 6;
        for (const uint8_t* b : m_Blocks) AXAudioUnmap(b);
        m_Blocks.clear();
        m_Setups.clear();
        MakeVoices(voices);
        std::vector<int16_t> fast, ref;
        std::vector<AXVPB> fastStates, refStates;
        Run(false, 60, &fast, &fastStates);
        Run(true, 60, &ref, &refStates);
        ASSERT_EQ(fast.size(), ref.size());
        for (size_t i = 0; i < fast.size(); ++i)
            ASSERT_EQ(fast[i], ref[i]) << "seed " << seed << ", frame " << i / (AX_IN_SAMPLES_PER_FRAME * 2)
                                       << ", sample " << i % (AX_IN_SAMPLES_PER_FRAME * 2);
        for (size_t i = 0; i < fastStates.size(); ++i) {
            const AXVPB& a = fastStates[i];
            const AXVPB& b = refStates[i];
            SCOPED_TRACE(testing::Message() << "seed " << seed << ", frame " << i / voices << ", voice " << i % voices);
            ASSERT_EQ(a.state, b.state);
            ASSERT_EQ(a.addr.currentAddress, b.addr.currentAddress);
            ASSERT_EQ(a.adpcm.pred_scale, b.adpcm.pred_scale);
            ASSERT_EQ(a.adpcm.yn1, b.adpcm.yn1);
            ASSERT_EQ(a.adpcm.yn2, b.adpcm.yn2);
            ASSERT_EQ(a.history0, b.history0);
            ASSERT_EQ(a.history1, b.history1);
            ASSERT_EQ(a.frac, b.frac);
            ASSERT_EQ(a.inputEnded, b.inputEnded);
            ASSERT_EQ(a.history1PastEnd, b.history1PastEnd);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(VoiceCounts, AxMixerReferenceTest, testing::Values(1, 2, 7, 16, 33, 64));

}  // namespace
