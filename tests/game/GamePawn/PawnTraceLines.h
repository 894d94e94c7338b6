// Reading a torvane run's output: the lines of the wrestlers' developer trace (--trace-pawns) and the
// bytes of a file the run wrote.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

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
