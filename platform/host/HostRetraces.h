// Lists of retraces: the pictures --screenshot-frames writes, and the frames --skip-unread-frames draws
// for them.
//
// With frames skipped, the graphics processor stand-in runs with its pixels off (GXHostEnablePixels)
// except in a look-ahead window before each retrace whose picture is read. The picture shown at retrace R
// comes from the frame drawn while the retrace count was R - 2: a frame ends with its display copy, waits
// for the next retrace and hands its buffer to the video interface, which shows it from the retrace
// after. That frame starts from the frame buffer the display copy of the frame before cleared, and samples
// the textures copied earlier in itself (the shadows' and the bloom's render-to-texture copies, the
// frame-buffer texture) and at most the frame-buffer capture the frame before made at its end. So R needs
// the frames drawn at counts R - 4 to R - 2 (twice as many retraces at 30 frames a second); the window
// draws every frame drawn at counts R - 8 to R - 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The retraces first..last.
struct HostRetraceRange {
    uint32_t first = 0, last = 0;
};

// How many retraces before a read picture's retrace the frames are drawn.
constexpr uint32_t HOST_DRAW_LOOKAHEAD = 8;

// Parses "120,300-310": retrace numbers from 1 and ranges A-B (A not above B), separated by commas.
// False (and `list` untouched) on anything else.
bool HostParseRetraces(const std::string& text, std::vector<HostRetraceRange>* list);
// Whether `list` holds `retrace`.
bool HostRetraceListed(const std::vector<HostRetraceRange>& list, uint32_t retrace);
// Whether a frame drawn while the retrace count is `count` is drawn for the pictures of `read`.
bool HostFrameIsRead(const std::vector<HostRetraceRange>& read, uint32_t count);
// From now on draws only the frames the pictures of `read` need (none when it is empty).
void HostDrawOnlyFramesRead(const std::vector<HostRetraceRange>& read);
