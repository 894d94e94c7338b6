// The torvane program's host options: they set up the platform layer (which folder is the disc, how
// long to run, which clock) before the game starts. The game itself reads no command line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/HostRetraces.h"

struct HostOptions {
    std::string disc;
    uint32_t frames = 0;  // 0: run until the game ends
    int language = -1;    // -1: the console's default
    bool realtime = false;
    std::string audioOut;  // empty: the sound is not written
    std::string input;  // the input script; empty: no controllers plugged in
    std::string nand;   // the flash folder; empty: a new temporary folder
    std::string screenshotDir;  // empty: shown frames are not written
    std::vector<HostRetraceRange> screenshotFrames;  // the retraces whose pictures are written; empty: all
    bool skipUnreadFrames = false;  // rasterise no frame whose picture nothing reads
    std::string hio2;           // empty: no host I/O link
    bool window = false;        // play in a window (picture, sound, live controllers)
    int windowScale = 1;        // the window's first size: the picture times this (1 to 4)
    bool traceFlows = false;    // print every flow state change
    bool tracePawns = false;    // print every change of a wrestler's state, target or leader
    bool traceCamera = false;   // print every change of the camera that owns the view
    bool traceArena = false;    // print the crowd's, ropes', flashes', trails' and rings' changes
    bool traceHud = false;      // print the loading screens, hints, pin and shake meters and popups
    bool traceAudio = false;    // print the sounds started, stopped, paused and resumed
    int gxThreads = 0;          // the graphics rasteriser's threads; 0: one per host core
};

enum HostParseResult { HOST_PARSE_OK, HOST_PARSE_HELP, HOST_PARSE_ERROR };

// Parses the command line. On an error `error` holds one line saying what is wrong.
HostParseResult HostParseOptions(int argc, const char* const* argv, const char* defaultDisc, HostOptions* options,
                                 std::string* error);
const char* HostUsage();
// Hands the options to the platform layer; false (with `error` set) when the disc cannot be used.
bool HostApplyOptions(const HostOptions& options, std::string* error);
