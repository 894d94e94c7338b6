// The front end's data on the disc, made from the manifest's front-end part (data/frontend.yaml): the pose
// bank of the player select models, the movies, and what the player select cells' portraits show.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/ChunkWriters.h"
#include "tools/lib/GameManifest.h"
#include "tools/lib/Mannequin.h"
#include "tools/lib/UiArt.h"

// The pose bank: the "PHA" chunk of the poses in bank order, under the bank's data id.
WadChunk FrontEndPoseChunk(const GameManifest& manifest, const MannequinDesc& body);
// A movie of the stand-in codec: a few frames of bands drifting down over the movie's gradient.
std::vector<uint8_t> FrontEndMovieBytes(const ManifestMovie& movie);
// The same at another size (both even), for movies shown in a window.
std::vector<uint8_t> FrontEndMovieBytes(const ManifestMovie& movie, uint16_t width, uint16_t height);
// Its place on the disc: "DATA/<name>.BIK".
std::string FrontEndMoviePath(const ManifestMovie& movie);
// The portrait of each grid cell: the wrestler's roster number in his first attire's colour (`costume`
// for a row without colours), none for the created-player and random cells.
std::vector<UiArtSelectCell> FrontEndSelectCells(const GameManifest& manifest, uint32_t costume);
// Checks, with the engine up and the disc's archives reachable, that the menu archive loads with every
// front-end texture, font and the pose bank (each pose the player select table names playing on the first
// wrestler's first model), that every movie opens in the codec stand-in and that every string symbol of
// the player select table resolves. False with what is wrong in `error`.
bool FrontEndVerify(const GameManifest& manifest, std::string* error);
