// The window's speakers: the console's audio frames through SDL's file-writing audio driver, against
// the WAV file the --audio-out backend writes of the same frames.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ai/ai.h"
#include "platform/host/HostAudioOut.h"
#include "platform/host/HostWindow.h"
#include "platform/os/os.h"
#include "platform/vi/vi.h"

namespace {

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Stereo pairs that are not silence, in order: the device plays silence whenever it runs ahead of the
// console, so only the sound itself is compared.
std::vector<uint32_t> SoundedPairs(const std::string& bytes, size_t from) {
    std::vector<uint32_t> pairs;
    for (size_t i = from; i + 4 <= bytes.size(); i += 4) {
        uint32_t p;
        std::memcpy(&p, bytes.data() + i, 4);
        if (p) pairs.push_back(p);
    }
    return pairs;
}

// A sound that never repeats within the run: every sample a different value, on both sides.
uint32_t s_Sample = 0;
void GiveFrame() {
    int16_t frame[AI_FRAME_SAMPLES * 2];
    for (uint32_t i = 0; i < AI_FRAME_SAMPLES; ++i, ++s_Sample) {
        frame[i * 2] = int16_t(1 + s_Sample % 30000);
        frame[i * 2 + 1] = int16_t(-1 - int(s_Sample % 30000));
    }
    AIInitDMA(frame, sizeof frame);
}

TEST(HostWindowSound, TheSpeakersPlayTheSameSamplesAsTheWavFile) {
    const fs::path dir = fs::temp_directory_path() / ("torvane_window_sound_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path wav = dir / "out.wav", raw = dir / "speakers.raw";
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", raw.c_str(), 1);
    setenv("SDL_DISKAUDIODELAY", "1", 1);  // the file is written faster than the console plays

    OSInit();
    OSHostSetReportStream(stderr);
    OSHostSetClockMode(OS_CLOCK_DETERMINISTIC);
    VIInit();
    AIInit(nullptr);
    AIRegisterDMACallback(GiveFrame);
    std::string error;
    ASSERT_TRUE(HostAudioOutOpen(wav.c_str(), &error)) << error;
    HostWindowSettings settings;
    settings.liveInput = false;
    ASSERT_TRUE(HostWindowStart(settings, &error)) << error;
    for (int frame = 0; frame < 30; ++frame) VIWaitForRetrace();
    HostWindowStop();
    HostAudioOutClose();
    AIRegisterDMACallback(nullptr);

    const std::string wavBytes = ReadFile(wav), rawBytes = ReadFile(raw);
    fs::remove_all(dir);
    const std::vector<uint32_t> played = SoundedPairs(wavBytes, 44);
    EXPECT_EQ(played.size(), size_t(30) * AI_SAMPLE_RATE / 60 / AI_FRAME_SAMPLES * AI_FRAME_SAMPLES);
    EXPECT_EQ(SoundedPairs(rawBytes, 0), played);
}

}  // namespace
