// Torvane match runs in tests: the input script of a walk-up and kick, and reading a run's output (the
// lines of the wrestlers' developer trace, --trace-pawns, and the bytes of a file the run wrote).
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/SelectorScript.h"

// The selector's answers leave both wrestlers human; once the match runs the first remote's nunchuk
// stick walks wrestler 1 toward wrestler 2 for twenty frames, then the remote carries a classic
// controller: KICK (X) at frame 560 floors wrestler 2. What follows goes on from frame 565.
inline std::string WalkUpAndKickScript() {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    SelectorSinglesAnswers(s, 100, false);
    s << "400 remote 0 connect nunchuk\n"
      << "500 remote 0 stick -0.38 -0.12\n520 remote 0 stick 0 0\n"
      << "540 remote 0 connect classic\n"
      << "560 remote 0 classic x\n564 remote 0 classic\n";
    return s.str();
}

// The run's pawn trace lines, in order.
inline std::vector<std::string> PawnLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        if (line.rfind("Pawn ", 0) == 0) lines.push_back(line);
    return lines;
}

// The first pawn trace line at or after `from` that starts with `head` and holds `what`; its index, or
// the number of lines without one.
inline size_t FindLine(const std::vector<std::string>& lines, size_t from, const std::string& head,
                       const std::string& what) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(head, 0) == 0 && lines[i].find(what) != std::string::npos) return i;
    return lines.size();
}

// A file's bytes ("" for a missing one).
inline std::string Bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
