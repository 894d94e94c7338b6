// Re-reads a written archive the way the game does: every chunk header in turn, packed payloads
// unpacked, and each model ("PHM"), model-group ("GRP"), particle attribute ("PAT"), world ("WRL") and
// level data ("GAM") chunk held against the game's own checks of those formats. Used by the tools'
// --verify.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// True when the archive reads to its end marker and every model, group, attribute, world and level data
// chunk in it loads; otherwise false with the first problem in `error`. `checked`, when given, counts the chunks checked;
// `models`, when given, receives the names of the models ("PHM") that loaded.
bool PhmVerifyArchive(const std::vector<uint8_t>& bytes, std::string* error, uint32_t* checked = nullptr,
                      std::vector<std::string>* models = nullptr);
