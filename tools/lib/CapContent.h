// The create-a-player sample archives, made procedurally from the mannequin's skeleton: the test archive
// "CHARS\CAPTEST.WAD" (the 24 body meshes "CP_ANKLES" ... "CP_TORSO" as raw-vertex models of boxes along
// the bones, the torso carrying the created player's 80-bone skeleton, the 512 x 512 256-colour body
// texture with its specular twin, and the highlight map "SPECHL01"), one archive per part archive that
// data/cap/parts.yaml lists (each with the models and textures it names), the thumbnail archives, the
// screen's set (tools/lib/CapSet.h) and the preview movies of the entrance and finisher choices.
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

// The preview movies the entrance and finisher lists play, in the front end's movie format: the generic
// entrances "MOVIES/CPENT/ENT_501" to "ENT_506", then every roster wrestler's entrance
// "MOVIES/CPENT/ENT_<short name>" and finisher "MOVIES/CPFIN/FIN_<short name>" (once for wrestlers who
// share a short name), each its own gradient.
std::vector<ManifestMovie> CapPreviewMovies(const GameManifest& manifest);
// Their size: square, as the lists' preview window.
constexpr uint16_t CAP_PREVIEW_MOVIE_SIDE = 48;

// Every archive and movie, ready to write under the disc's root ("DATA/..."). False with the reason in `error` when
// a description under `dataDir` is refused.
bool CapContentBuild(const std::string& dataDir, const GameManifest& manifest, std::vector<ContentFile>* files,
                     std::string* error);
