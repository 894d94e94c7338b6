// Writes files into a disc folder. Every file on a console disc is padded to a multiple of 32 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

bool DiscWriteFile(const std::string& disc, const std::string& path, std::vector<uint8_t> bytes,
                   std::string* error);
bool DiscMakeFolder(const std::string& disc, const std::string& path, std::string* error);
