// The speech runner: espeak-ng spoken once per voice and text and kept in the cache; the voices differ;
// a missing program names its package; the WAV reader takes only 16-bit mono at 22,050 Hz.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "tools/lib/Speech.h"

namespace {

std::string FreshDir(const char* tag) {
    const auto dir = std::filesystem::temp_directory_path() / (std::string("speech-") + tag + "-" + std::to_string(getpid()));
    std::filesystem::remove_all(dir);
    return dir.string();
}

// The peak of the samples: speech is loud somewhere, silence is not.
int Peak(const std::vector<int16_t>& s) {
    int peak = 0;
    for (int16_t v : s) peak = std::max(peak, std::abs(int(v)));
    return peak;
}

TEST(Speech, EachTextIsSpokenOncePerVoiceAndReadBackFromTheCache) {
    const std::string dir = FreshDir("cache");
    SpeechRunner runner(dir);
    std::vector<int16_t> first, again, other;
    std::string error;
    ASSERT_TRUE(runner.Speak(SpeechVoice::Commentator0, "What a punch!", &first, &error)) << error;
    // About a second of speech at 22,050 Hz, and audible.
    EXPECT_GT(first.size(), SPEECH_SAMPLE_RATE / 4);
    EXPECT_LT(first.size(), SPEECH_SAMPLE_RATE * 5);
    EXPECT_EQ(Peak(first), SPEECH_PEAK);
    EXPECT_TRUE(std::filesystem::exists(runner.CachePath(SpeechVoice::Commentator0, "What a punch!")));

    ASSERT_TRUE(runner.Speak(SpeechVoice::Commentator0, "What a punch!", &again, &error)) << error;
    EXPECT_EQ(again, first);
    EXPECT_EQ(runner.Runs(), 1);

    // A second runner over the same folder reads the kept file without running the program.
    SpeechRunner later(dir, "/nonexistent/espeak-ng");
    ASSERT_TRUE(later.Speak(SpeechVoice::Commentator0, "What a punch!", &again, &error)) << error;
    EXPECT_EQ(again, first);
    EXPECT_EQ(later.Runs(), 0);

    // The other voices speak the same text differently, each into a file of its own.
    for (SpeechVoice v : {SpeechVoice::Commentator1, SpeechVoice::Announcer}) {
        ASSERT_TRUE(runner.Speak(v, "What a punch!", &other, &error)) << error;
        EXPECT_NE(other, first);
        EXPECT_NE(runner.CachePath(v, "What a punch!"), runner.CachePath(SpeechVoice::Commentator0, "What a punch!"));
    }
    std::filesystem::remove_all(dir);
}

TEST(Speech, SpokenTextIsBroughtToOnePeakAndSilenceStaysSilent) {
    struct Case {
        std::vector<int16_t> in, out;
    };
    const Case cases[] = {
        {{0, 100, -200, 50}, {0, 14500, -29000, 7250}},
        {{3, -1}, {29000, -9667}},
        {{0, 0, 0}, {0, 0, 0}},
        {{-32768, 32767}, {-29000, 28999}},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> s = c.in;
        SpeechLevel(&s);
        EXPECT_EQ(s, c.out);
    }
}

TEST(Speech, TextIsPassedAsOneArgumentNotThroughAShell) {
    const std::string dir = FreshDir("args");
    SpeechRunner runner(dir);
    std::vector<int16_t> s;
    std::string error;
    // A leading dash and shell characters are only text; nothing outside the cache is written.
    const std::string text = "-w /tmp/oops.wav; touch " + dir + "/shell-ran";
    ASSERT_TRUE(runner.Speak(SpeechVoice::Announcer, text, &s, &error)) << error;
    EXPECT_GT(Peak(s), 3000);
    EXPECT_FALSE(std::filesystem::exists(dir + "/shell-ran"));
    std::filesystem::remove_all(dir);
}

TEST(Speech, AMissingProgramNamesThePackage) {
    const std::string dir = FreshDir("missing");
    for (const char* program : {"/nonexistent/espeak-ng", "no-such-espeak-ng-program"}) {
        SpeechRunner runner(dir, program);
        std::vector<int16_t> s;
        std::string error;
        EXPECT_FALSE(runner.Speak(SpeechVoice::Commentator1, "Hello", &s, &error)) << program;
        EXPECT_NE(error.find("Debian package espeak-ng"), std::string::npos) << error;
    }
    std::filesystem::remove_all(dir);
}

std::vector<uint8_t> Wav(uint16_t format, uint16_t channels, uint32_t rate, uint16_t bits, const std::vector<int16_t>& data) {
    std::vector<uint8_t> b;
    auto put = [&b](uint32_t v, int n) {
        for (int i = 0; i < n; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    b.insert(b.end(), {'R', 'I', 'F', 'F'});
    put(36 + 2 * data.size(), 4);
    b.insert(b.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
    put(16, 4), put(format, 2), put(channels, 2), put(rate, 4), put(rate * channels * bits / 8, 4);
    put(channels * bits / 8, 2), put(bits, 2);
    b.insert(b.end(), {'d', 'a', 't', 'a'});
    put(2 * data.size(), 4);
    for (int16_t v : data) put(uint16_t(v), 2);
    return b;
}

TEST(Speech, WavReaderTakesOnlyMonoSixteenBitAt22050) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool ok;
    };
    const std::vector<int16_t> data = {1, -2, 300, -32768};
    std::vector<uint8_t> cut = Wav(1, 1, 22050, 16, data);
    cut.resize(cut.size() - 3);  // a data chunk cut short: the whole samples that are there
    std::vector<uint8_t> noData = Wav(1, 1, 22050, 16, {});
    noData.resize(36);
    const Case cases[] = {
        {"mono 16-bit 22050", Wav(1, 1, 22050, 16, data), true},
        {"stereo", Wav(1, 2, 22050, 16, data), false},
        {"44100 Hz", Wav(1, 1, 44100, 16, data), false},
        {"8-bit", Wav(1, 1, 22050, 8, data), false},
        {"float", Wav(3, 1, 22050, 16, data), false},
        {"no data chunk", noData, false},
        {"not RIFF", std::vector<uint8_t>(44, 0), false},
        {"cut data", cut, true},
    };
    for (const Case& c : cases) {
        std::vector<int16_t> s;
        std::string error;
        EXPECT_EQ(SpeechReadWav(c.bytes, &s, &error), c.ok) << c.what;
        if (c.ok) {
            EXPECT_EQ(s, std::vector<int16_t>(data.begin(), data.begin() + s.size())) << c.what;
        }
    }
}

}  // namespace
