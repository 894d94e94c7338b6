// The espeak-ng runner: arguments per voice, a cache keyed by voice and text, the WAV reader.
#include "tools/lib/Speech.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

// Turns a text and a voice into 22,050 Hz mono samples by running a speech program as a child
// process and keeping the WAVs it writes. Speak first tries the file named by CachePath; if that
// does not read as a usable WAV, it runs the program into a ".part" file, reads that and renames
// it to the cache name. Both paths pass through SpeechReadWav and then SpeechLevel, so the cache
// holds the program's own output and levelling is redone on each read.
extern char** environ;

namespace {

// The values are strings because they go straight into the argument list. Voice, speed and pitch
// also feed the cache key, so changing one gives new file names and fresh runs.
struct VoiceSettings {
    const char* name;   // file-name tag
    const char* voice;  // espeak-ng -v
    const char* speed;  // words per minute
    const char* pitch;  // 0-99
};

// Indexed by the value of SpeechVoice, so the rows must stay in the enum's order.
constexpr VoiceSettings VOICES[] = {
    {"comm0", "en-us+m3", "170", "42"},
    {"comm1", "en-gb+m4", "160", "30"},
    {"announcer", "en-us+m7", "135", "25"},
};

const VoiceSettings& SettingsOf(SpeechVoice voice) { return VOICES[static_cast<int>(voice)]; }

// FNV-1a over the voice's settings and the text, as 16 hex digits.
std::string KeyOf(const VoiceSettings& s, const std::string& text) {
    // The starting value and the multiplier shape the cache file names: changing either leaves the
    // existing cached WAVs unused.
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](const char* p, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            h ^= static_cast<uint8_t>(p[i]);
            h *= 1099511628211ull;
        }
        // A closing 0xFF marks where a part ends, so "17" followed by "042" hashes differently
        // from "170" followed by "42".
        h ^= 0xFF;
        h *= 1099511628211ull;
    };
    for (const char* part : {s.voice, s.speed, s.pitch}) mix(part, std::strlen(part));
    mix(text.data(), text.size());
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(h));
    return buf;
}

// The top byte is widened to unsigned before the shift, since a byte of 0x80 or more shifted by 24
// does not fit a signed int.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

bool ReadFile(const std::string& path, std::vector<uint8_t>* bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

constexpr const char* MISSING = "the speech program espeak-ng is missing: install the Debian package espeak-ng";

}  // namespace

// Walks the chunks after the 12-byte RIFF header, skipping unknown ones, until the data chunk. The
// format chunk must come first; samples is written only on success.
bool SpeechReadWav(const std::vector<uint8_t>& b, std::vector<int16_t>* samples, std::string* error) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) {
        *error = "not a WAV file";
        return false;
    }
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= b.size()) {
        const uint32_t size = Le32(b.data() + pos + 4);
        const size_t body = pos + 8;
        // espeak-ng may leave the size of a streamed data chunk unset: take what is there.
        const size_t avail = b.size() - body;
        // Clamping keeps the reads inside the buffer: a data chunk that claims 0xFFFFFFFF bytes
        // with its body at 44 of a 1,044-byte file gives 1,000 bytes, or 500 samples.
        const size_t len = size > avail ? avail : size;
        if (std::memcmp(b.data() + pos, "fmt ", 4) == 0) {
            if (len < 16) break;
            const uint8_t* f = b.data() + body;
            if (Le16(f) != 1 || Le16(f + 2) != 1 || Le32(f + 4) != SPEECH_SAMPLE_RATE || Le16(f + 14) != 16) {
                *error = "the WAV is not 16-bit PCM mono at 22050 Hz";
                return false;
            }
            haveFormat = true;
        } else if (std::memcmp(b.data() + pos, "data", 4) == 0) {
            if (!haveFormat) break;
            samples->resize(len / 2);
            for (size_t i = 0; i < samples->size(); ++i) (*samples)[i] = int16_t(Le16(b.data() + body + 2 * i));
            return true;
        }
        // RIFF pads chunks to an even length, so a 5-byte body is followed by one extra byte.
        pos = body + len + (len & 1);
    }
    *error = "the WAV has no format or data chunk";
    return false;
}

SpeechRunner::SpeechRunner(std::string cacheDir, std::string program)
    : cacheDir_(std::move(cacheDir)), program_(std::move(program)) {}

std::string SpeechRunner::CachePath(SpeechVoice voice, const std::string& text) const {
    const VoiceSettings& s = SettingsOf(voice);
    return (std::filesystem::path(cacheDir_) / (std::string(s.name) + "-" + KeyOf(s, text) + ".wav")).string();
}

// Multiplies by SPEECH_PEAK / peak, adding half the peak with the sample's sign so that the
// truncating division rounds to nearest. With a peak of 14,500 a sample of 1,000 becomes 2,000.
void SpeechLevel(std::vector<int16_t>* samples) {
    int peak = 0;
    for (int16_t v : *samples) peak = std::max(peak, std::abs(int(v)));
    if (peak == 0) return;
    for (int16_t& v : *samples) v = int16_t((int64_t(v) * SPEECH_PEAK + (v < 0 ? -peak / 2 : peak / 2)) / peak);
}

bool SpeechRunner::Speak(SpeechVoice voice, const std::string& text, std::vector<int16_t>* samples, std::string* error) {
    const std::string path = CachePath(voice, text);
    std::vector<uint8_t> bytes;
    // A cached file that is missing or does not parse counts as a miss, and the text is spoken
    // again.
    if (ReadFile(path, &bytes) && SpeechReadWav(bytes, samples, error)) {
        SpeechLevel(samples);
        return true;
    }

    std::error_code ec;
    std::filesystem::create_directories(cacheDir_, ec);
    // Written under another name in the same folder, so an interrupted run cannot leave half a WAV
    // under the cache name.
    const std::string temp = path + ".part";
    const VoiceSettings& s = SettingsOf(voice);
    // "--" ends the options, so a text that starts with '-' is still spoken as text.
    std::vector<std::string> args = {program_, "-v", s.voice, "-s", s.speed, "-p", s.pitch, "-w", temp, "--", text};
    // These pointers refer into the strings of args, so args must stay unchanged until the spawn;
    // the closing null ends the list.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    // Returns the error number itself rather than setting errno, hence the tests on rc.
    const int rc = posix_spawnp(&child, program_.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (rc == ENOENT) {
        *error = MISSING;
        return false;
    }
    if (rc != 0) {
        *error = std::string("cannot run espeak-ng: ") + std::strerror(rc);
        return false;
    }
    ++runs_;
    int status = 0;
    // A signal can interrupt the wait, so it is repeated until the child's status has been
    // collected.
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // The spawn may succeed and the exec then fail in the child, which POSIX reports as exit
    // status 127.
    if (WIFEXITED(status) && WEXITSTATUS(status) == 127) {
        *error = MISSING;
        return false;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0 || !ReadFile(temp, &bytes)) {
        std::filesystem::remove(temp, ec);
        *error = "espeak-ng failed to speak \"" + text + "\"";
        return false;
    }
    if (!SpeechReadWav(bytes, samples, error)) {
        std::filesystem::remove(temp, ec);
        *error = "espeak-ng: " + *error;
        return false;
    }
    // Reached only after the WAV has parsed. A failed rename is not an error: the samples are
    // already in memory, and the next request speaks the text again.
    std::filesystem::rename(temp, path, ec);
    SpeechLevel(samples);
    return true;
}
