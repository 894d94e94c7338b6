// The WAV audio backend: a RIFF/WAVE file of 16-bit little-endian stereo PCM at the mixer's rate.
#include "platform/host/HostAudioOut.h"

#include <cstdio>
#include <cstdlib>

#include "platform/ai/ai.h"
#include "platform/host/HostOutputs.h"
#include "platform/os/ByteOrder.h"
#include "platform/os/os.h"

namespace {

constexpr uint32_t WAV_HEADER_SIZE = 44;
constexpr uint16_t WAV_CHANNELS = 2;
constexpr uint16_t WAV_BITS = 16;

FILE* s_File = nullptr;
// Sample bytes written after the header; both size fields in the header derive from it.
uint32_t s_DataBytes = 0;
bool s_ExitHandlerSet = false;

// Rewrites the whole header in place, then returns to the end so that the next samples are
// appended. The RIFF size leaves out its own first 8 bytes: with 384 sample bytes it is 420, and
// the data size is 384.
void WriteHeader() {
    uint8_t h[WAV_HEADER_SIZE];
    const uint32_t blockAlign = WAV_CHANNELS * WAV_BITS / 8;
    BeWrite32(h + 0, FourCC("RIFF"));  // chunk tags are byte sequences: written in reading order
    LeWrite32(h + 4, WAV_HEADER_SIZE - 8 + s_DataBytes);
    BeWrite32(h + 8, FourCC("WAVE"));
    BeWrite32(h + 12, FourCC("fmt "));
    LeWrite32(h + 16, 16);
    LeWrite16(h + 20, 1);  // PCM
    LeWrite16(h + 22, WAV_CHANNELS);
    LeWrite32(h + 24, AI_SAMPLE_RATE);
    LeWrite32(h + 28, AI_SAMPLE_RATE * blockAlign);
    LeWrite16(h + 32, uint16_t(blockAlign));
    LeWrite16(h + 34, WAV_BITS);
    BeWrite32(h + 36, FourCC("data"));
    LeWrite32(h + 40, s_DataBytes);
    std::fseek(s_File, 0, SEEK_SET);
    std::fwrite(h, 1, sizeof h, s_File);
    std::fseek(s_File, 0, SEEK_END);
}

// `frames` counts stereo pairs, so there are twice as many samples. The count is capped to what
// `bytes` holds, and anything beyond is dropped.
void Sink(const int16_t* samples, uint32_t frames, void*) {
    if (!s_File) return;
    uint8_t bytes[AI_FRAME_SAMPLES * 2 * 2];
    uint32_t count = frames * 2;
    if (count > AI_FRAME_SAMPLES * 2) count = AI_FRAME_SAMPLES * 2;
    for (uint32_t i = 0; i < count; ++i) LeWrite16(bytes + i * 2, uint16_t(samples[i]));
    std::fwrite(bytes, 1, count * 2, s_File);
    s_DataBytes += count * 2;
    WriteHeader();
}

void CloseAtExit() { HostAudioOutClose(); }

}  // namespace

bool HostAudioOutOpen(const char* path, std::string* error) {
    // Finishes a file that is still open and removes its sink, so that reopening does not register
    // Sink twice.
    HostAudioOutClose();
    s_File = std::fopen(path, "wb");
    if (!s_File) {
        *error = std::string("cannot create the audio file '") + path + "'";
        return false;
    }
    s_DataBytes = 0;
    WriteHeader();
    HostAddAudioSink(Sink, nullptr);
    OSHostAddShutdownHook(CloseAtExit);
    // atexit handlers cannot be removed, so one is registered for all opens. Closing twice does no
    // harm, as HostAudioOutClose returns when s_File is null.
    if (!s_ExitHandlerSet) {
        std::atexit(CloseAtExit);
        s_ExitHandlerSet = true;
    }
    return true;
}

void HostAudioOutClose() {
    if (!s_File) return;
    // The sink goes first, so no samples arrive for a closed file.
    HostRemoveAudioSink(Sink, nullptr);
    WriteHeader();
    std::fclose(s_File);
    s_File = nullptr;
}
