// A DSP-ADPCM encoder for the data tools and test fixtures: 8-byte frames of 14 samples (a predictor/scale byte, then
// 14 signed nibbles, high nibble first) with eight predictor pairs of the sound's own. The pairs are fitted to the
// sound (DspAdpcmFitPairs): pair 0 stays zero, the other seven are second-order predictors that the sound's frames
// cluster around. The encoder picks, frame by frame, the predictor and scale that decode closest to the input,
// simulating the decoder exactly; a sound that codes closer with the fixed pairs of DspAdpcmFixedPairs keeps those.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

struct DspAdpcmSound {
    std::vector<uint8_t> data;  // whole frames
    int16_t coef[16];
    uint16_t ps;                // the first frame's predictor/scale
    uint32_t numSamples;
    uint32_t numNibbles;
    // Loop context at the loop start given to the encoder.
    uint16_t loopPs;
    int16_t loopYn1, loopYn2;
    uint32_t loopStartNibble;   // nibble address of the loop start sample
    uint32_t endNibble;         // nibble address of the last sample
    uint64_t squaredError;      // of the decoded samples against the input
};

// Nibble address of sample `index` (frames of 16 nibbles, the first two the header).
uint32_t DspAdpcmSampleNibble(uint32_t index);

// Full: every predictor with every shift. Quick (for long sounds): only the predictors whose residual
// needs the smallest shift or one more, each with the three shifts around the one it needs.
enum class DspAdpcmSearch { Full, Quick };
// The sound with its own pairs (or the fixed ones where they code closer).
DspAdpcmSound DspAdpcmEncode(const std::vector<int16_t>& samples, uint32_t loopStart = 0,
                             DspAdpcmSearch search = DspAdpcmSearch::Full);
// The two channels of a stereo stream, which share one header: the pairs are fitted to both, and both
// keep the fixed pairs where those code the two closer.
std::pair<DspAdpcmSound, DspAdpcmSound> DspAdpcmEncodeStereo(const std::vector<int16_t>& left,
                                                             const std::vector<int16_t>& right,
                                                             DspAdpcmSearch search = DspAdpcmSearch::Full);
// The sound coded with the given pairs.
DspAdpcmSound DspAdpcmEncodeWith(const std::vector<int16_t>& samples, const int16_t coef[16], uint32_t loopStart = 0,
                                 DspAdpcmSearch search = DspAdpcmSearch::Full);
// The fixed pairs: none, first order and second-order low-pass shapes, in 11-bit fixed point.
const int16_t* DspAdpcmFixedPairs();
// Eight pairs fitted to the sounds' frames together (pair 0 zero, the others stable and within 16 bits).
void DspAdpcmFitPairs(const std::vector<const std::vector<int16_t>*>& sounds, int16_t coef[16]);

// The reference decoder the mixer's output is checked against: the sound's samples decoded frame by
// frame, the plain way, from zero history (no further than the data's whole frames).
std::vector<int16_t> DspAdpcmReferenceDecode(const DspAdpcmSound& sound);

// The 96-byte big-endian sample header of a bank or stream file.
std::vector<uint8_t> DspAdpcmHeader(const DspAdpcmSound& sound, uint32_t sampleRate, bool looped);
