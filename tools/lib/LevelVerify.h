// The level chunks' part of the tools' --verify: world ("WRL") and level data ("GAM") chunks held against
// the game loaders' own checks and builders.
#pragma once

struct ChunkView;

// A world chunk: header, atoms and name inside the chunk, and an octree the loader can remap.
bool WrlVerifyChunk(const ChunkView& chunk, const char** why);
// A level data chunk: everything the loader builds from it, built and released again.
bool GamVerifyChunk(const ChunkView& chunk, const char** why);
