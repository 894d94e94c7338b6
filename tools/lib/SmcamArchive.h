// The special-move camera's shot archive "SMCAM.WAD" from data/smcam.yaml: the shots' bank, and its
// check that every shot plays to its end on the camera rig.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/PhaWriter.h"
#include "tools/lib/SmcamData.h"

// The shots' bank, one animation per shot in file order, every track a keyed float position.
PhaBank SmcamBank(const SmcamData& data);
// The archive: the bank as the chunk "SMCAM" under the file's data id.
std::vector<uint8_t> SmcamArchive(const SmcamData& data);
// --verify: the archive on the disc holds exactly the shots' bank, and every shot, stepped at 60 frames
// a second from its start to its end, gives every track a finite value (fades within 0..1) each frame.
bool SmcamVerifyArchive(const std::vector<uint8_t>& bytes, const SmcamData& data, std::string* error);
