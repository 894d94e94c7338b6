// Captures what the audio interface hands to the host while it lives: interleaved stereo samples.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ai/ai.h"

class AudioCapture {
public:
    AudioCapture() {
        AIHostSetSink(
            [](const int16_t* samples, uint32_t frames, void* user) {
                auto* out = static_cast<std::vector<int16_t>*>(user);
                out->insert(out->end(), samples, samples + frames * 2);
            },
            &m_Samples);
    }
    ~AudioCapture() { AIHostSetSink(nullptr, nullptr); }
    AudioCapture(const AudioCapture&) = delete;
    AudioCapture& operator=(const AudioCapture&) = delete;

    const std::vector<int16_t>& Samples() const { return m_Samples; }
    std::vector<int16_t>& Samples() { return m_Samples; }

private:
    std::vector<int16_t> m_Samples;
};
