// Spoken lines for the sample disc: the text-to-speech program espeak-ng (Debian package "espeak-ng"),
// run as a separate program with an argument list (no shell), writes a 22,050 Hz mono 16-bit WAV that
// is read back as samples. Each voice (the two commentators and the ring announcer) has its own
// settings; every text is spoken once per voice and kept in a cache folder (the build folder), so a
// second build reads the cached WAV instead of running the program again.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

constexpr uint32_t SPEECH_SAMPLE_RATE = 22050;

enum class SpeechVoice {
    Commentator0,  // the play-by-play voice
    Commentator1,  // the colour voice
    Announcer,     // the ring announcer
};

class SpeechRunner {
public:
    // cacheDir: where the spoken WAVs are kept (made when missing). program: the program to run,
    // looked up on PATH when it holds no '/'.
    explicit SpeechRunner(std::string cacheDir, std::string program = "espeak-ng");

    // The text spoken in that voice as 22,050 Hz mono samples, brought to a peak of SPEECH_PEAK (the
    // program speaks well below full scale, too quietly over a crowd). False with a message when the program is
    // missing (the message names the package), fails, or writes something that is not such a WAV.
    bool Speak(SpeechVoice voice, const std::string& text, std::vector<int16_t>* samples, std::string* error);

    // The cache file of a text in a voice (whether or not it exists yet).
    std::string CachePath(SpeechVoice voice, const std::string& text) const;
    // How many times the program ran (texts not found in the cache).
    int Runs() const { return runs_; }

private:
    std::string cacheDir_;
    std::string program_;
    int runs_ = 0;
};

// The loudest sample of spoken text, about -1 dBFS.
constexpr int SPEECH_PEAK = 29000;
// Scales the samples so that their loudest reaches SPEECH_PEAK (silence stays silence).
void SpeechLevel(std::vector<int16_t>* samples);

// The samples of a 16-bit PCM mono WAV at 22,050 Hz; false with a message for anything else.
bool SpeechReadWav(const std::vector<uint8_t>& bytes, std::vector<int16_t>* samples, std::string* error);
