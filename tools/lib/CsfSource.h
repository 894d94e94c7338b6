// The cut scenes' sources, data/cutscenes/*.yaml: one scene a file, compiled to ".CSF" through the
// player's field table, and played back through the player to its END for --verify.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/CsfWriter.h"

struct GameManifest;

struct CsfSourceScene {
    std::string name;  // the file's name on the disc without ".CSF", e.g. "INTROS/MATCH/STANDARD"
    CsfScene scene;
};

// One source file; false with `error` ("<file>:<line>: <what>") when it is refused: an unknown command or
// field, commands out of time order, a missing or early END, an index out of range, a load unlike its
// definition's extension, a record of the wrong size, a name over 15 characters.
bool CsfSourceLoad(const std::string& path, const GameManifest& manifest, CsfSourceScene* out, std::string* error);
// Every "*.yaml" of `folder`, in name order.
bool CsfSourceLoadFolder(const std::string& folder, const GameManifest& manifest, std::vector<CsfSourceScene>* out,
                         std::string* error);
// Writes each scene as "<name>.CSF" under `disc`.
bool CsfWriteScenes(const std::string& disc, const std::vector<CsfSourceScene>& scenes, std::string* error);
// Plays each written scene from `disc` through the game's player until its END has run (game commands
// and screen commands are taken by handlers of the check, which count them); false when one does not end,
// or the player reports a damaged command.
bool CsfVerifyScenes(const std::string& disc, const std::vector<CsfSourceScene>& scenes, std::string* error);
