// The mixer against the first, sample-at-a-time mixer it replaced: the same frames and the same voice
// state, frame by frame, for mixes of DSP-ADPCM, PCM16 and PCM8 voices that loop, end, run out of audio
// memory, clamp, and play at every kind of pitch and level; mixes of ADPCM voices alone, which the mixer
// decodes several at a time; sounds made with the tools' encoder, loud enough that now and then a frame
// decodes into the clamp; and voices stopped, restarted, moved and retuned between frames. Each with the
// decoder the host would take and with the portable one.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "platform/ai/ai.h"
#include "platform/ax/ax.h"
#include "platform/os/os.h"
#include "tools/lib/DspAdpcmEncoder.h"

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
    uint32_t base, units;  // the voice's block in its address units
};

// Voice count, and whether the portable decoder stands in for the one the host would take.
class AxMixerReferenceTest : public testing::TestWithParam<std::tuple<int, bool>> {
protected:
    void SetUp() override {
        OSInit();
        AIInit(nullptr);
        AXInit();
        m_Memory = static_cast<uint8_t*>(OSGetMEM2ArenaLo());
    }
    void TearDown() override {
        for (const MappedBlock& b : m_Blocks) AXAudioUnmap(b.host);
        AXHostUseReferenceMixer(false);
        AXHostUsePortableDecoder(false);
    }

    uint32_t Next() {
        m_Seed = m_Seed * 1664525u + 1013904223u;
        return m_Seed >> 8;
    }

    // A sound for the encoder: mostly a wandering tone, now and then a square wave at full scale (which the
    // decoder overshoots into its clamp) or noise at half scale, of `samples` samples.
    std::vector<int16_t> Tone(uint32_t samples) {
        std::vector<int16_t> tone(samples);
        const uint32_t pick = Next() % 8, kind = pick < 6 ? 0 : pick - 5, period = 8 + Next() % 60;
        int32_t walk = 0;
        for (uint32_t i = 0; i < samples; ++i) {
            if (kind == 0) {
                walk += int32_t(Next() % 2001) - 1000;
                walk = walk > 30000 ? 30000 : walk < -30000 ? -30000 : walk;
                tone[i] = int16_t(walk);
            } else if (kind == 1) {
                tone[i] = int16_t(i / period % 2 ? -32768 : 32767);
            } else {
                tone[i] = int16_t(int32_t(Next() % 32768) - 16384);
            }
        }
        return tone;
    }

    // A voice over an encoded sound: its own predictors, history and loop context, looping (or not) from a
    // sample inside it.
    void MakeEncodedVoice(uint8_t** at) {
        const uint32_t samples = 200 + Next() % 3000;
        const uint32_t loopStart = Next() % (samples / 2);
        const DspAdpcmSound sound = DspAdpcmEncode(Tone(samples), loopStart, DspAdpcmSearch::Quick);
        std::memcpy(*at, sound.data.data(), sound.data.size());
        const uint32_t size = uint32_t(sound.data.size());
        const uint32_t base = AXAudioMap(*at, size) * 2;
        m_Blocks.push_back({*at, size, base / 2});
        *at += (size + 255) & ~255u;
        VoiceSetup s = {};
        s.addr = {uint16_t(Next() % 4 != 0), AX_PB_FORMAT_ADPCM, base + sound.loopStartNibble, base + sound.endNibble,
                  base};
        s.type = AX_PB_TYPE_NORMAL;
        std::memcpy(s.adpcm.coef, sound.coef, sizeof s.adpcm.coef);
        s.adpcm.pred_scale = sound.ps;
        s.loop = {sound.loopPs, sound.loopYn1, sound.loopYn2};
        s.mix.vL = uint16_t(Next() % 0x10000);
        s.mix.vR = uint16_t(Next() % 4 == 0 ? 0x8000 : Next() % 0x10000);
        s.ve = {0x8000, 0};
        s.srcType = AX_SRC_TYPE_LINEAR;
        const uint32_t ratio = 0x4000 + Next() % 0x3C000;
        s.src = {uint16_t(ratio >> 16), uint16_t(ratio), uint16_t(Next()), {}};
        s.base = base;
        s.units = size * 2;
        m_Setups.push_back(s);
    }

    // Random sample data in mapped blocks of assorted (also odd) sizes, and voices over them.
    void MakeVoices(int count) {
        uint8_t* at = m_Memory;
        for (int n = 0; n < count; ++n) {
            if (m_Encoded) {
                MakeEncodedVoice(&at);
                continue;
            }
            const uint32_t size = 64 + Next() % 3000;
            for (uint32_t i = 0; i < size; ++i) at[i] = uint8_t(Next());
            const uint32_t byteAddress = AXAudioMap(at, size);
            m_Blocks.push_back({at, size, byteAddress});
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
            s.base = base;
            s.units = units;
            // Ordinary predictors, and now and then extreme ones that drive the decoder into its clamp (or,
            // with m_OrdinaryPredictors, a few voices with full-scale ones among many ordinary, whose sums
            // leave 32 bits).
            if (!m_OrdinaryPredictors) {
                for (int c = 0; c < 16; ++c)
                    s.adpcm.coef[c] = int16_t(Next() % 5 == 0 ? int16_t(Next()) : int16_t(Next() % 4096) - 1024);
            } else {
                const bool fullScale = Next() % 6 == 0;
                for (int c = 0; c < 16; ++c)
                    s.adpcm.coef[c] = fullScale && Next() % 2 == 0 ? int16_t(Next() % 2 ? -32768 : 32767)
                                                                   : int16_t(int16_t(Next() % 4096) - 1024);
            }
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

    // Between two frames, as the audio-frame callback would: some voices stopped, started again from
    // anywhere in their block (inside a frame, on a header, on its second nibble), given a new end, loop
    // address or loop flag, a new pitch, or a new decoder state. The same changes for the same seed.
    void ChangeVoices(uint32_t* seed) {
        auto next = [seed] {
            *seed = *seed * 1664525u + 1013904223u;
            return *seed >> 8;
        };
        for (size_t n = 0; n < m_Setups.size(); ++n) {
            if (next() % 5 != 0) continue;
            const VoiceSetup& s = m_Setups[n];
            AXVPB* v = AXHostGetVoice(uint32_t(n));
            const uint32_t anywhere = s.base + next() % s.units;
            switch (next() % 7) {
            case 0: AXSetVoiceState(v, AX_PB_STATE_STOP); break;
            case 1: {
                const uint32_t onFrame = (anywhere & ~15u) + (next() % 2);  // a header or its second nibble
                AXSetVoiceCurrentAddr(v, next() % 2 ? anywhere : onFrame < s.base ? s.base : onFrame);
                AXSetVoiceState(v, AX_PB_STATE_RUN);
                break;
            }
            case 2: AXSetVoiceEndAddr(v, anywhere); break;
            case 3: AXSetVoiceLoop(v, uint16_t(!v->addr.loopFlag)); break;
            case 4: {
                AXPBADDR addr = v->addr;
                addr.loopAddress = anywhere;
                AXSetVoiceAddr(v, &addr);
                break;
            }
            case 5: AXSetVoiceSrcRatio(v, float(next() % 0x50000) / 65536.0f); break;
            default: {
                // A new predictor/scale and a history at full scale, taken in the middle of a frame.
                AXPBADPCM adpcm = v->adpcm;
                adpcm.pred_scale = uint16_t(next() & 0x7F);
                adpcm.yn1 = int16_t(next() % 2 ? 32767 : -32768);
                adpcm.yn2 = int16_t(next() % 2 ? 32767 : -32768);
                AXSetVoiceAdpcm(v, &adpcm);
                break;
            }
            }
        }
    }

    // Starts the voices afresh and mixes `frames` frames, keeping every frame and every voice's state.
    void Run(bool reference, int frames, std::vector<int16_t>* out, std::vector<AXVPB>* states) {
        AXInit();
        // A start empties the audio address space: the blocks go back in at the addresses the voices were
        // given, or every voice would stop at its first frame and both mixers play silence.
        for (const MappedBlock& b : m_Blocks) ASSERT_EQ(AXAudioMap(b.host, b.size), b.address);
        AXHostUseReferenceMixer(reference);
        AXHostUsePortableDecoder(std::get<1>(GetParam()));
        uint32_t changeSeed = m_Seed;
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
            if (m_ChangeVoices && f > 0) ChangeVoices(&changeSeed);
            AXHostMixFrame(frame);
            out->insert(out->end(), frame, frame + AX_IN_SAMPLES_PER_FRAME * 2);
            for (size_t n = 0; n < m_Setups.size(); ++n) states->push_back(*AXHostGetVoice(uint32_t(n)));
        }
    }

    void NewVoices(int count) {
        for (const MappedBlock& b : m_Blocks) AXAudioUnmap(b.host);
        m_Blocks.clear();
        m_Setups.clear();
        MakeVoices(count);
    }

    // Mixes with the mixer and with the reference mixer, and compares every frame and voice state.
    void ExpectTheReferenceMix(const std::string& what, int voices) {
        std::vector<int16_t> fast, ref;
        std::vector<AXVPB> fastStates, refStates;
        Run(false, 60, &fast, &fastStates);
        Run(true, 60, &ref, &refStates);
        ASSERT_EQ(fast.size(), ref.size());
        for (int16_t sample : ref) m_Heard = m_Heard || sample != 0;
        for (size_t i = 0; i < fast.size(); ++i)
            ASSERT_EQ(fast[i], ref[i]) << what << ", frame " << i / (AX_IN_SAMPLES_PER_FRAME * 2) << ", sample "
                                       << i % (AX_IN_SAMPLES_PER_FRAME * 2);
        for (size_t i = 0; i < fastStates.size(); ++i) {
            const AXVPB& a = fastStates[i];
            const AXVPB& b = refStates[i];
            SCOPED_TRACE(testing::Message() << what << ", frame " << i / voices << ", voice " << i % voices);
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

    // For each seed 1 to `seeds`: voices from seed x `spread` (and the voice count), set up further by
    // `configure(seed)`, mixed and compared with the reference mixer.
    template <typename Configure>
    void ExpectEachSeedMixesAsTheReference(uint32_t seeds, uint32_t spread, Configure configure) {
        const int voices = std::get<0>(GetParam());
        for (uint32_t seed = 1; seed <= seeds; ++seed) {
            m_Seed = seed * spread + uint32_t(voices);
            configure(seed);
            NewVoices(voices);
            ExpectTheReferenceMix("seed " + std::to_string(seed), voices);
        }
        // Mixes of silence would match whatever the mixer did.
        EXPECT_TRUE(m_Heard) << "no seed's voices were heard";
    }

    uint8_t* m_Memory = nullptr;
    uint32_t m_Seed = 1;
    bool m_AdpcmOnly = false;  // every voice DSP-ADPCM: the decoder's widest groups
    bool m_OrdinaryPredictors = false;  // extreme predictors on a few voices only
    bool m_ChangeVoices = false;  // ChangeVoices between frames
    bool m_Encoded = false;  // voices over sounds from the encoder (MakeEncodedVoice)
    bool m_Heard = false;  // some reference frame held a sample other than zero
    struct MappedBlock {
        const uint8_t* host;
        uint32_t size, address;
    };
    std::vector<MappedBlock> m_Blocks;
    std::vector<VoiceSetup> m_Setups;
};

TEST_P(AxMixerReferenceTest, MixesTheSameFramesAndVoiceStatesAsTheReferenceMixer) {
    ExpectEachSeedMixesAsTheReference(9, 7919u, [&](uint32_t seed) { m_AdpcmOnly = seed > 6; });
}

TEST_P(AxMixerReferenceTest, VoicesStoppedStartedAndMovedBetweenFramesMixAsWithTheReferenceMixer) {
    m_ChangeVoices = true;
    m_OrdinaryPredictors = true;
    ExpectEachSeedMixesAsTheReference(6, 104729u, [&](uint32_t seed) { m_AdpcmOnly = seed > 2; });
}

TEST_P(AxMixerReferenceTest, EncodedSoundsMixAsWithTheReferenceMixer) {
    m_Encoded = true;
    ExpectEachSeedMixesAsTheReference(4, 65537u, [&](uint32_t seed) { m_ChangeVoices = seed > 2; });
}

INSTANTIATE_TEST_SUITE_P(VoiceCounts, AxMixerReferenceTest,
                         testing::Combine(testing::Values(1, 2, 7, 16, 33, 64), testing::Bool()));

}  // namespace
