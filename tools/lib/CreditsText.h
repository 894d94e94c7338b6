// The credits' text: data/strings/credits.yaml lists the lines from the top, each a header, a title or a
// plain line, and the game reads them as consecutive strings of the string table "CREDITS" (data id 42,
// in "DATA/CREDITS.WAD") from the one the symbol 0x1204C names up to the line "CREDITS_END". A header or
// a title carries the size markup the credits screen reads: "size =" at position 28, the size (40 for a
// header, 30 for a title) at 35, and the visible text from 39 up to the closing "<".
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/ChunkWriters.h"

constexpr int32_t CREDITS_STRING_TABLE_ID = 42;
constexpr const char* CREDITS_STRING_TABLE_NAME = "CREDITS";
constexpr uint32_t CREDITS_FIRST_SYMBOL = 0x1204C;
// The longest line the credits screen holds, markup included.
constexpr size_t CREDITS_LINE_MAX = 127;

// The line of the table for a header ("header"), a title ("title") or a plain line (any other kind).
std::string CreditsLine(const std::string& kind, const std::string& text);

// Reads the lines of `path`: each entry a plain text or a map {header: text} or {title: text}; refuses
// an empty list, a line too long for the screen and the text "CREDITS_END", which the table adds as its
// last line. False with "<file>:<line>: what" in `error`.
bool CreditsLoad(const std::string& path, std::vector<std::string>* lines, std::string* error);

// The table's chunk for `lines` ("CREDITS_END" appended), and the first line's symbol written into the
// symbol table values (grown as needed); false when that symbol already stands for something else.
bool CreditsChunk(const std::vector<std::string>& lines, WadChunk* chunk, std::vector<int32_t>* symbolValues,
                  std::string* error);
