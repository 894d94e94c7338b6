// Sound banks: loading "SFX" chunks, sharing by name, sound ids and their failures, damaged chunks,
// and freeing a bank that still sounds.
#include "platform/os/ByteOrder.h"
#include "tests/engine/sound/SoundFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

// Builds sound bank chunks in memory, loads them through the sound library and checks what it
// keeps, shares, refuses and gives back. Banks are registered by name in a fake registry, and a
// data id bound to the name lets a sound id reach the bank: the data id is in the upper 16 bits,
// the sound's index in the lower. AXHostMappedBlockCount shows whether sample memory is returned:
// a load raises it, and the last free or a refused load must leave it where it was. Several tests
// share the bank below, whose sounds differ in length and rate so that mixed-up entries show.
std::vector<TestSound> ThreeSounds() {
    return {{"KICK", TestTone(300), 32000}, {"SNARE", TestTone(500, 30), 22050}, {"HAT", TestTone(140, 9), 48000}};
}

TEST_F(SoundTest, ALoadedBankKeepsHeadersInOneBlockAndSampleDataInAudioMemory) {
    const uint32_t before = AXHostMappedBlockCount();
    s_sfx_bank* bank = LoadBank("TESTBANK", ThreeSounds(), 5);
    ASSERT_NE(bank, nullptr);
    ASSERT_EQ(bank->numSfx, 3);
    EXPECT_EQ(AXHostMappedBlockCount(), before + 3);
    EXPECT_EQ(bank->dataEntry, FakeSfxRegistry::Get().Find("TESTBANK"));
    // The links run both ways: the bank knows its registry entry and the entry's address is the
    // bank.
    EXPECT_EQ(FakeSfxRegistry::Get().Find("TESTBANK")->addr, bank);
    const uint8_t* lo = reinterpret_cast<const uint8_t*>(bank);
    const char* names[] = {"KICK", "SNARE", "HAT"};
    std::vector<TestSound> sounds = ThreeSounds();
    for (int i = 0; i < 3; ++i) {
        const s_sfx& s = bank->sfxList[i];
        EXPECT_STREQ(s.name, names[i]);
        // Everything but the sample data lies in the bank's block, after its record.
        for (const void* p : {static_cast<const void*>(&s), static_cast<const void*>(s.name),
                              static_cast<const void*>(s.pcmHeader)})
            EXPECT_GT(static_cast<const uint8_t*>(p), lo);
        EXPECT_EQ(PcmHeaderRead32(s.pcmHeader, PCM_SAMPLE_RATE), sounds[i].sampleRate);
        DspAdpcmSound enc = DspAdpcmEncode(sounds[i].samples);
        // The size covers the 96-byte sample header as well as the encoded data.
        ASSERT_EQ(s.size, 96 + enc.data.size());
        EXPECT_EQ(std::memcmp(s.aramHandle, enc.data.data(), enc.data.size()), 0);
        // Voices are programmed with audio addresses, so the conversion there and back must end at
        // the same bytes.
        EXPECT_EQ(AXAudioPtr(AXAudioAddr(s.aramHandle)), s.aramHandle);
    }
}

TEST_F(SoundTest, LoadingABankTwiceSharesItUntilBothFreesHaveRun) {
    const uint32_t before = AXHostMappedBlockCount();
    s_sfx_bank* first = LoadBank("TESTBANK", ThreeSounds(), 5);
    s_sfx_bank* second = LoadBank("TESTBANK", ThreeSounds());
    EXPECT_EQ(second, first);
    EXPECT_EQ(AXHostMappedBlockCount(), before + 3);
    // A name alone (no data) adds a user too.
    EXPECT_EQ(SfxLoad("TESTBANK", nullptr), first);
    EXPECT_EQ(SfxLoad("NOSUCH", nullptr), nullptr);
    // Three users hold the bank by now: two loads with data and one by name. Two frees therefore
    // leave one.
    SfxFree(first);
    SfxFree(first);
    EXPECT_EQ(AXHostMappedBlockCount(), before + 3);
    // One user is left: its sounds still play.
    s_VOLUME_MIX mix = Mix(1, 1);
    const int32_t channel = AudioAllocChannel(1);
    EXPECT_EQ(SfxPlayChannel((5 << 16) | 0, &mix, 1, uint32_t(channel)), channel);
    // The last user goes while a channel is still set to play from the bank, and the block count
    // must come back all the same.
    SfxFree(first);
    EXPECT_EQ(AXHostMappedBlockCount(), before);
    EXPECT_EQ(FakeSfxRegistry::Get().Find("TESTBANK"), nullptr);
    SfxFree(nullptr);
}

struct IdCase {
    const char* rule;
    int32_t id;
    bool defaultBank;
    int32_t result;
    const char* report;
};

// Case one splits as follows: (3 << 16) | 2 is 196610, whose upper half 3 selects TESTBANK and
// whose lower half 2 selects HAT.
TEST_F(SoundTest, SoundIdsNameTheBankByDataIdAndTheSoundByIndex) {
    s_sfx_bank* testBank = LoadBank("TESTBANK", ThreeSounds(), 3);
    // This bank gets no data id, so the test reaches it only as the default bank, through ids
    // whose upper half is 0.
    s_sfx_bank* ui = LoadBank("UIBANK", ThreeSounds());
    const IdCase cases[] = {
        {"bank 3, sound 2", (3 << 16) | 2, false, 0, ""},
        {"bank 0 is the default bank", 2, true, 0, ""},
        {"an index equal to the count", (3 << 16) | 3, false, -1,
         "Assertion Failure: \"id < bank->numSfx\"\n  File: Wii_Audio\n  Line: "},
        {"an unbound data id", (9 << 16) | 0, false, -1, "Assertion Failure: \"0\"\n  File: Wii_Audio\n  Line: "},
        {"no default bank", 1, false, -1, "Assertion Failure: \"bank\"\n  File: Wii_Audio\n  Line: "},
    };
    // Matched to the cases by position, so a new case needs an entry here too.
    const char* messages[] = {"", "", "SfxPlayChannel: Invalid id!\n", "SfxPlayChannel: Sfx bank not loaded!\n",
                              "SfxPlayChannel: Sfx bank not loaded!\n"};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const IdCase& c = cases[i];
        SfxSetDefaultBank(c.defaultBank ? ui : nullptr);
        ReportCapture capture;
        s_VOLUME_MIX mix = Mix(1, 1);
        EXPECT_EQ(SfxPlayChannel(c.id, &mix, 1, 0), c.result) << c.rule;
        // rfind with position 0 tests for a prefix. The expected text stops before the line
        // number, which may therefore change freely.
        EXPECT_EQ(capture.Text().rfind(c.report, 0), 0u) << c.rule << ": " << capture.Text();
        EXPECT_NE(capture.Text().find(messages[i]), std::string::npos) << c.rule;
        if (c.result == 0) {
            // The channel keeps the index alone; the bank is held in its own field.
            EXPECT_EQ(ChannelStatus[0].header.id, 2) << c.rule;
            EXPECT_EQ(ChannelStatus[0].header.bank, c.defaultBank ? ui : testBank) << c.rule;
            EXPECT_EQ(SfxIsSameBank(c.id, 0), 1) << c.rule;
        }
    }
}

TEST_F(SoundTest, ASoundWithoutSampleDataIsNotLoaded) {
    SfxWriterSound empty = MakeWriterSound({"EMPTY", TestTone(28)});
    // Only the data is removed. The chunk is still well formed, so the bank loads and the refusal
    // comes when the sound is played.
    empty.data.clear();
    std::vector<uint8_t> chunk = SfxWriteChunk({empty});
    ASSERT_NE(SfxLoadSized("EMPTYBANK", SoundChunkBlock(chunk), uint32_t(chunk.size())), nullptr);
    FakeSfxRegistry::Get().Bind("EMPTYBANK", 4);
    ReportCapture capture;
    s_VOLUME_MIX mix = Mix(1, 1);
    EXPECT_EQ(SfxPlayChannel(4 << 16, &mix, 1, 0), -1);
    EXPECT_EQ(capture.Text(), "SfxPlayChannel: Sfx 0 not loaded!\n");
}

// One way to spoil a good chunk: either one big-endian word is overwritten or the end is cut off.
struct DamageCase {
    const char* rule;
    size_t offset;  // where the word is changed (SIZE_MAX: the chunk is cut to `value` bytes)
    uint32_t value;
};

TEST_F(SoundTest, DamagedBanksAreRefusedWithAMessageAndNothingRegistered) {
    std::vector<SfxWriterSound> ws = {MakeWriterSound({"ONE", TestTone(100)}), MakeWriterSound({"TWO", TestTone(60)})};
    const std::vector<uint8_t> good = SfxWriteChunk(ws);
    // The chunk starts with 12 bytes, the count at 4 and the list's offset at 8. Entries of 20
    // bytes follow, so the second begins at 32; within an entry the sample header's offset is at
    // 0, the size at 12 and the name at 16.
    const size_t entry1 = 12 + 20;
    // The first entry's sample header offset counts from the start of the chunk, so PCM field
    // offsets can be added to it directly.
    const size_t header0 = BeRead32(good.data() + 12);
    const DamageCase cases[] = {
        {"shorter than its header", SIZE_MAX, 8},
        {"cut inside the sample data", SIZE_MAX, uint32_t(good.size() - 1)},
        {"a negative count", 4, 0xFFFFFFFF},
        {"a count beyond the chunk", 4, 0x10000000},
        {"a list that does not follow the header", 8, 16},
        {"a name outside the names", entry1 + 16, 4},
        {"a sample header beyond the chunk", entry1 + 0, uint32_t(good.size() - 50)},
        {"a size beyond the chunk", entry1 + 12, 0x7FFFFFFF},
        {"a size smaller than the sample header", entry1 + 12, 95},
        {"an end address beyond the data", header0 + PCM_EA, 0x100000},
        {"a loop start after the end", header0 + PCM_SA, 0x100000},
    };
    for (const DamageCase& c : cases) {
        std::vector<uint8_t> bad = good;
        if (c.offset == SIZE_MAX)
            bad.resize(c.value);
        else
            BeWrite32(bad.data() + c.offset, c.value);
        ReportCapture capture;
        const uint32_t mapped = AXHostMappedBlockCount();
        EXPECT_EQ(SfxLoadSized("BADBANK", SoundChunkBlock(bad), uint32_t(bad.size())), nullptr) << c.rule;
        EXPECT_EQ(capture.Text(), "SfxLoad: Damaged sound bank BADBANK!\n") << c.rule;
        EXPECT_EQ(FakeSfxRegistry::Get().Find("BADBANK"), nullptr) << c.rule;
        EXPECT_EQ(AXHostMappedBlockCount(), mapped) << c.rule;
    }
    // The undamaged chunk loads under the refused name, so the refusals left nothing that blocks
    // it.
    EXPECT_NE(SfxLoadSized("BADBANK", SoundChunkBlock(good), uint32_t(good.size())), nullptr);
}

TEST_F(SoundTest, WithoutARegistryNoBankLoads) {
    // The chunk itself is valid, which leaves the absent registry as the reason for the null
    // result.
    SfxSetRegistry(nullptr);
    std::vector<uint8_t> chunk = SfxWriteChunk({MakeWriterSound({"ONE", TestTone(100)})});
    EXPECT_EQ(SfxLoadSized("ONE", SoundChunkBlock(chunk), uint32_t(chunk.size())), nullptr);
}

TEST_F(SoundTest, FreeingABankStopsTheChannelsThatPlayFromIt) {
    // Two frames use up 192 of these 20,000 samples, so the voice is still running when the bank
    // is freed.
    s_sfx_bank* bank = LoadBank("TESTBANK", {{"LONG", TestTone(20000)}}, 5);
    s_VOLUME_MIX mix = Mix(1, 1);
    int32_t channel = AudioAllocChannel(1);
    ASSERT_EQ(SfxPlayChannelLooped(5 << 16, &mix, 1, uint32_t(channel)), channel);
    RunAudioFrames(2);
    AXVPB* voice = ChannelStatus[channel].voiceData;
    ASSERT_NE(voice, nullptr);
    ASSERT_EQ(voice->state, uint32_t(AX_PB_STATE_RUN));
    // The free must detach the voice before it returns: the checks below run no audio frame first,
    // and the sample memory is already gone.
    SfxFree(bank);
    EXPECT_EQ(ChannelStatus[channel].voiceData, nullptr);
    EXPECT_EQ(ChannelStatus[channel].header.flags, 0);
    EXPECT_EQ(voice->priority, 0u);  // the voice went back to the mixer
    EXPECT_EQ(AudioQueueChannelExists(uint32_t(channel)), 1);
    RunAudioFrames(2);  // nothing reads the freed sample data
}

}  // namespace
