// Host display backend: writes every picture the video interface shows as a PNG file.
// Files are named "frame_NNNNNN.png" after the retrace number that showed them, in the folder given with
// --screenshot-dir. The external frame buffer (YUYV 4:2:2) is converted to RGB; a blanked output gives a
// black picture; retraces before any frame buffer was shown write nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/HostRetraces.h"
#include "platform/os/os.h"

// Starts writing into `dir` (which must exist); false with `error` set when it cannot be used.
bool HostDisplayPngStart(const std::string& dir, std::string* error);
// Writes only the pictures of the retraces in `retraces` (every one when it is empty).
void HostDisplayPngOnly(const std::vector<HostRetraceRange>& retraces);
void HostDisplayPngStop();

// YUYV 4:2:2 (Y0 Cb Y1 Cr per pixel pair) to 8-bit RGB, `width` x `height`, with fixed-point factors:
// R = Y + ((359 (Cr - 128) + 128) >> 8), G = Y - ((88 (Cb - 128) + 183 (Cr - 128) + 128) >> 8),
// B = Y + ((454 (Cb - 128) + 128) >> 8), each clamped to 0..255. Greys keep their value.
void HostYuyvToRgb(const void* yuyv, uint32_t width, uint32_t height, uint8_t* rgb);
// The same conversion into 32-bit words 0x00RRGGBB, a window's own layout: row y starts `pitch` words
// after row y - 1. Where the host has AVX2, sixteen pixels at a time.
void HostYuyvToXrgb(const void* yuyv, uint32_t width, uint32_t height, uint32_t* xrgb, size_t pitch);
// The largest picture the video interface shows (720 x 576), in RGB bytes. Backends reserve this much
// before the game starts: a picture buffer made while the game runs would come from the game's heaps
// and change them.
constexpr size_t HOST_PICTURE_MAX_RGB_BYTES = size_t(720) * 576 * 3;
// The same picture in 32-bit words (HostYuyvToXrgb), in bytes.
constexpr size_t HOST_PICTURE_MAX_XRGB_BYTES = size_t(720) * 576 * 4;
// The same picture's frame buffer in bytes (YUYV, two a pixel).
constexpr size_t HOST_PICTURE_MAX_XFB_BYTES = size_t(720) * 576 * 2;
// The picture a display backend shows for one retrace: the frame buffer converted to RGB, or black while
// the output is blanked. False (and `rgb` untouched) when no frame buffer has been shown yet.
bool HostShownPicture(const void* xfb, uint32_t width, uint32_t height, BOOL black, std::vector<uint8_t>* rgb);
// Writes an 8-bit RGB picture as a PNG file; false when the file cannot be written.
bool HostWritePng(const char* path, const uint8_t* rgb, uint32_t width, uint32_t height);
