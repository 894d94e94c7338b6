// Stream-file fixtures: ".ASF" streams encoded from test samples with the fixtures' DSP-ADPCM encoder,
// written with the tools' stream-file writer, and the plain reference decoding of stream data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "tools/lib/AsfWriter.h"
#include "tools/lib/DspAdpcmEncoder.h"

// A mono stream of `samples`, or a stereo one when `right` is given.
AsfWriterStream AsfEncodeStream(const std::vector<int16_t>& left, const std::vector<int16_t>& right = {},
                                uint32_t sampleRate = 32000);
// A stream of exactly `dataBytes` bytes of ADPCM data (whole frames of a test tone, the last frame cut
// short when `dataBytes` is not a multiple of 8).
AsfWriterStream AsfStreamOfSize(uint32_t dataBytes, bool stereo = false);
// The samples `data` decodes to from a fresh history, every nibble of every frame (a cut frame is
// decoded as far as it goes), with the stream's predictor pairs from `pcmHeader`.
std::vector<int16_t> AsfReferenceDecode(const std::vector<uint8_t>& pcmHeader, const std::vector<uint8_t>& data);
// A test tone of `count` samples.
std::vector<int16_t> AsfTestTone(size_t count, int period);
// DspAdpcmEncode(samples, loopStart), each distinct input encoded once per process: fixtures that
// repeat a tone share its encoding.
const DspAdpcmSound& AsfEncodeOnce(const std::vector<int16_t>& samples, uint32_t loopStart = 0);
