// The host audio backend: writes what the console plays (16-bit stereo at 32 kHz) to a WAV file.
#pragma once

#include <string>

// Creates the file and sends every audio frame the console plays to it. The header is kept correct
// after every frame, so the file is a valid WAV however the program ends. False (with `error` set)
// when the file cannot be created.
bool HostAudioOutOpen(const char* path, std::string* error);
// Finishes and closes the file (also done when the program ends).
void HostAudioOutClose();
