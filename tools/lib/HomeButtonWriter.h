// Writers for the home-button menu's data in "HomeButton2": compressed blocks in the decompression
// library's formats (platform/cx/cx.h), texture-palette files (platform/tpl/tpl.h) and the whole set of
// menu files the game loads at start-up.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

// LZ block (literals and back-references found greedily in a 4 KiB window).
std::vector<uint8_t> CxCompressLZ(const std::vector<uint8_t>& data);
// Huffman block with canonical codes: every byte value the data holds gets an 8-bit code.
std::vector<uint8_t> CxCompressHuffman(const std::vector<uint8_t>& data);
// A texture-palette file of one image in the graphics processor's layout (`image` already tiled).
std::vector<uint8_t> TplBytes(uint16_t width, uint16_t height, uint32_t format, const std::vector<uint8_t>& image);
// The menu's files by name ("LZ77_homeBtn_ENG.arc", "home.csv", "homeBtnIcon.tpl", ...).
std::map<std::string, std::vector<uint8_t>> HomeButtonFiles();
