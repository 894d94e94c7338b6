// Torvane match runs in tests: the input script of a walk-up and kick, a folder holding a run's script,
// the bytes of a file and of a frame a run wrote, and (from the shared support) the lines of the wrestlers' developer trace, --trace-pawns.
#pragma once

#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/PawnTrace.h"
#include "tests/support/SelectorScript.h"
#include "tests/support/ViewStick.h"

// The nunchuk stick "x y" of an input script that walks wrestler 1 of the sample singles match from his
// spawn point toward wrestler 2's (away from it with `Away`), through the match camera's view.
inline std::string SinglesWalkStick(bool Away = false) {
    const float Way = Away ? -1.0f : 1.0f;
    const FViewStick Stick = StickThroughMatchView(Way * (-90.3343f - 90.0f), Way * 0.835785f, 0.4f);
    std::ostringstream s;
    s << Stick.x << " " << Stick.y;
    return s.str();
}

// The selector's answers leave both wrestlers human; once the match runs the first remote's nunchuk
// stick walks wrestler 1 toward wrestler 2 for twenty frames, then the remote carries a classic
// controller: KICK (X) 60 frames after the match's start floors wrestler 2. The frames count from
// `start`, where the selector is answered, and the loading screen's frames (at 100 the kick comes at
// frame 560 + kLoadingScreenFrames; what follows goes on 5 frames later); before a later match the remote
// is plugged in again without its classic controller, as the selector first met it.
inline void WalkUpAndKick(std::ostringstream& s, int start) {
    if (start > 100) s << start - 10 << " remote 0 connect\n";
    SelectorSinglesAnswers(s, start, false);
    const int at = start - 100 + kLoadingScreenFrames;
    s << at + 400 << " remote 0 connect nunchuk\n"
      << at + 500 << " remote 0 stick " << SinglesWalkStick() << "\n" << at + 520 << " remote 0 stick 0 0\n"
      << at + 540 << " remote 0 connect classic\n"
      << at + 560 << " remote 0 classic x\n" << at + 564 << " remote 0 classic\n";
}

// The walk-up and kick of a run's one match.
inline std::string WalkUpAndKickScript() {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    WalkUpAndKick(s, 100);
    return s.str();
}

// A file's bytes ("" for a missing one).
inline std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// The picture of `retrace` that a run given "--screenshot-dir <dir>" wrote ("" when it wrote none).
inline std::string PngFrame(const std::filesystem::path& dir, unsigned retrace) {
    char name[32];
    std::snprintf(name, sizeof name, "frame_%06u.png", retrace);
    return Bytes(dir / name);
}

// A new folder under /tmp holding `script` as the file `name`: its path, empty when none could be made.
inline std::filesystem::path ScriptFolder(const std::string& name, const std::string& script) {
    char pattern[] = "/tmp/torvane-match-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return {};
    std::ofstream(std::filesystem::path(pattern) / name) << script;
    return pattern;
}
