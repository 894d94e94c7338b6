// The create-a-player sample archives, made procedurally from the mannequin's skeleton: the test archive
// "CHARS\CAPTEST.WAD" (the 24 body meshes "CP_ANKLES" ... "CP_TORSO" as raw-vertex models of boxes along
// the bones, the torso carrying the created player's 80-bone skeleton, the 512 x 512 256-colour body
// texture with its specular twin, and the highlight map "SPECHL01"), one archive per part archive that
// data/cap/parts.yaml lists (each with the models and textures it names) and the thumbnail archives.
//
// Part textures follow the builder's tint scheme: red is the shade, green mixes between the part's two
// colours, blue is how much is white, alpha is where the part covers; only the part's rectangle of the
// skin texture is painted. "...S" and "..._S" textures carry the specular value in alpha.
#pragma once

#include <string>
#include <vector>

#include "tools/lib/ContentDisc.h"
#include "tools/lib/GameManifest.h"

// The disc path of a part archive as the builder opens it (the loader adds ".WAD" to the name it is given).
std::string CapArchivePath(const std::string& archiveName);

// Every archive, ready to write under the disc's root ("DATA/..."). False with the reason in `error` when
// a description under `dataDir` is refused.
bool CapContentBuild(const std::string& dataDir, const GameManifest& manifest, std::vector<ContentFile>* files,
                     std::string* error);
