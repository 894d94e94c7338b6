// A sound bank from an archive on the disc, played by sound id into the console's audio output,
// after the engine's own start-up.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/Audio.h"
#include "engine/Sfx.h"
#include "engine/Wad.h"
#include "game/QorLib.h"
#include "platform/dvd/dvd.h"
#include "platform/vi/vi.h"
#include "tests/support/AudioCapture.h"
#include "tests/support/DspAdpcmEncoder.h"
#include "tests/support/SfxWriter.h"
#include "tests/support/WadBuilder.h"

namespace {

namespace fs = std::filesystem;

// Follows a sound from disc file to speaker samples: SetUp writes a symbol table and an archive
// holding one encoded tone, then starts the engine on that folder. The test loads the archive,
// plays symbol 0 and looks for any non-zero output sample.
class SoundArchiveTest : public testing::Test {
protected:
    void SetUp() override {
        // An array and not a pointer to a literal, because mkdtemp writes the chosen name into it.
        char pattern[] = "/tmp/torvane-sound-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        m_Disc = pattern;
        // Symbol 0 stands for the first sound of the bank.
        Write("SymTable.bin", SymTableBytes({int32_t(kBankId << 16)}));
        std::vector<int16_t> tone(3200);
        // A square wave that changes sign every 20 samples: a period of 40, or 800 Hz at 32000
        // samples per second.
        for (size_t i = 0; i < tone.size(); ++i) tone[i] = int16_t((i / 20) % 2 ? 8000 : -8000);
        DspAdpcmSound encoded = DspAdpcmEncode(tone);
        SfxWriterSound sound{"BEEP", DspAdpcmHeader(encoded, 32000, false), encoded.data, 0};
        Write("SOUNDS.WAD", WadBuilder().Add("SOUNDS", "SFX", SfxWriteChunk({sound}), kBankId).End().Bytes());
        ASSERT_TRUE(DVDHostSetRoot(m_Disc.c_str()));
        QorlibColdReset(VIDEO_MODE_640x480, nullptr);
        QorlibWarmReset(VIDEO_MODE_640x480, nullptr);
    }
    void TearDown() override { fs::remove_all(m_Disc); }
    // Taken by value so that the copy can be padded with zeros to a multiple of 32 bytes.
    void Write(const std::string& name, std::vector<uint8_t> bytes) {
        while (bytes.size() % 32) bytes.push_back(0);
        std::ofstream(fs::path(m_Disc) / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    // Symbol 0 holds 100 << 16 = 6553600: the bank in the upper half, sound index 0 in the lower.
    static constexpr uint32_t kBankId = 100;
    std::string m_Disc;
    AudioCapture m_Output;
};

TEST_F(SoundArchiveTest, BankLoadedFromAnArchivePlaysBySoundId) {
    s_wad* wad = WadLoad("SOUNDS", 0);
    ASSERT_NE(wad, nullptr);
    SfxSetSfxVolume(1.0f);
    s_VOLUME_MIX mix = {1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f};
    int32_t channel = SfxPlay(int32_t(0x80000000u), &mix, 100);
    EXPECT_GE(channel, 0);
    // The output is filled as console time passes, so some retraces must run before the samples
    // are read.
    for (int i = 0; i < 5; ++i) VIWaitForRetrace();
    bool heard = false;
    for (int16_t s : m_Output.Samples()) heard |= s != 0;
    EXPECT_TRUE(heard);
    WadFree(wad);
}

}  // namespace
