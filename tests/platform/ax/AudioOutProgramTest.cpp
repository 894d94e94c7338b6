// The torvane program writing what the console plays: a valid WAV of the run's length, the same bytes
// on every run.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/os/ByteOrder.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/FileBytes.h"

namespace {

// Appends the program's output to `out` instead of replacing it, so a test that compares the exact
// text clears the string between runs.
int RunProgram(const std::string& args, std::string* out) {
    const ProgramRun r = RunCommand(std::string(TORVANE_BIN) + " " + args);
    out->append(r.out);
    return r.status;
}

// The process id keeps two test processes running side by side from writing the same file; `name`
// separates the files of one process.
std::string TempPath(const char* name) {
    return std::string(testing::TempDir()) + "/" + name + "." + std::to_string(getpid()) + ".wav";
}

TEST(TorvaneAudioOut, WritesAWavOfTheRunsLengthTheSameOnEveryRun) {
    const std::string a = TempPath("first"), b = TempPath("second");
    std::string out;
    ASSERT_EQ(RunProgram("--frames 30 --audio-out " + a, &out), 0) << out;
    // The options come in the other order here, so the byte comparison at the end also shows that
    // their order makes no difference.
    ASSERT_EQ(RunProgram("--audio-out " + b + " --frames 30", &out), 0) << out;
    const std::vector<uint8_t> wav = FileBytes(a);
    // 30 retraces are 16,000 samples at 32 kHz: 166 whole audio frames of 96.
    const uint32_t dataBytes = 166 * 96 * 4;
    // 166 * 96 * 4 is 63,744 bytes of samples after a 44-byte header, 63,788 in all. It is an
    // ASSERT because the reads below index into the header.
    ASSERT_EQ(wav.size(), 44 + dataBytes);
    EXPECT_EQ(std::string(wav.begin(), wav.begin() + 4), "RIFF");
    // A RIFF size leaves out the eight bytes of the tag and the size itself: 44 - 8 = 36, plus the
    // data.
    EXPECT_EQ(LeRead32(&wav[4]), 36 + dataBytes);
    EXPECT_EQ(std::string(wav.begin() + 8, wav.begin() + 16), "WAVEfmt ");
    EXPECT_EQ(LeRead32(&wav[16]), 16u);
    EXPECT_EQ(LeRead16(&wav[20]), 1);  // PCM
    EXPECT_EQ(LeRead16(&wav[22]), 2);
    EXPECT_EQ(LeRead32(&wav[24]), 32000u);
    // Bytes per second: 32,000 sample pairs of 4 bytes, two channels of 16 bits.
    EXPECT_EQ(LeRead32(&wav[28]), 128000u);
    EXPECT_EQ(LeRead16(&wav[32]), 4);
    EXPECT_EQ(LeRead16(&wav[34]), 16);
    EXPECT_EQ(std::string(wav.begin() + 36, wav.begin() + 40), "data");
    EXPECT_EQ(LeRead32(&wav[40]), dataBytes);
    EXPECT_EQ(FileBytes(b), wav);
    std::remove(a.c_str());
    std::remove(b.c_str());
}

TEST(TorvaneAudioOut, AFileThatCannotBeCreatedGivesOneLineAndAFailureStatus) {
    std::string out;
    // The folder does not exist, so creating the file fails whatever the user's rights.
    EXPECT_EQ(RunProgram("--frames 1 --audio-out /no/such/folder/x.wav", &out), 2);
    EXPECT_EQ(out, "torvane: cannot create the audio file '/no/such/folder/x.wav'\n");
    out.clear();
    EXPECT_EQ(RunProgram("--audio-out", &out), 2);
    EXPECT_EQ(out, "torvane: --audio-out needs a value\n");
    out.clear();
    EXPECT_EQ(RunProgram("--help", &out), 0);
    EXPECT_NE(out.find("--audio-out FILE"), std::string::npos);
}

}  // namespace
