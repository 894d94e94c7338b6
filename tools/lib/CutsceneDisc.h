// What the arena intro and the entrances read from the sample disc: the cut scenes compiled from
// data/cutscenes, the lighting truss "TRUSS.WAD", the cut scenes' effects archive "PARTICLE/FX.WAD"
// (empty: no scene starts an emitter), the arena's screen movie, wrestler 201's entrance movie and the
// archives of the entrance items the roster names.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/PhmWriter.h"

struct GameManifest;

// The truss: a square frame of girders with a cross and a row of lamps hanging under it, about its
// object's origin (the flow places it 13.4 above the ring).
PhmSpec CutsceneTrussModel();
std::vector<uint8_t> CutsceneTrussArchive();
// An entrance item: a case standing on the mat beside the wrestler.
PhmSpec CutsceneItemModel();

bool CutsceneWriteDisc(const std::string& disc, const std::string& dataDir, const GameManifest& manifest, bool verify,
                       std::string* error);
