// Disc files: open-file records over the console's disc, read-ahead windows, the current directory and
// the drive poll.
#pragma once

#include <cstdint>

long FileColdReset();
long FileWarmReset(uint32_t size);
void FileExit();
void FileSetBasePath(const char* path);
void FileChangeDirectory(const char* name);
void FileGetDirectory(char* out);
