// Save-file images for tests and fuzz seeds, written through the game's own field table: a record as
// the file's 7,360 bytes with its checksum made to match (or left as it stands), and the record of a
// save whose every field holds a value of its own.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "game/LoadSave/LoadSave.h"

// The bytes of `record` as a save file; with `sealed`, the checksum word is the sum of bytes 4 on.
std::vector<uint8_t> SaveImageBytes(const s_save_game& record, bool sealed = true);
// Recomputes the checksum word of an image after its bytes were changed.
void SaveImageSeal(std::vector<uint8_t>& image);
// A record whose fields all differ from the defaults: version, time, badges, unlocks, settings, two
// created players (slots 2 and 7), volumes, story profile and the flag.
s_save_game SaveImageSample();
// Writes `bytes` as the file `name` in the flash folder; false when it cannot.
bool SaveImageWrite(const std::vector<uint8_t>& bytes, const std::string& name = SAVEGAME_FILE_NAME);
// The file `name` of the flash folder; empty when there is none.
std::vector<uint8_t> SaveImageRead(const std::string& name = SAVEGAME_FILE_NAME);
// The big-endian word at `offset` of an image.
uint32_t SaveImageWord(const std::vector<uint8_t>& image, uint32_t offset);
