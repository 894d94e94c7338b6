// Process tests of matches: input scripts for torvane and its wrestlers' trace lines.
#include "tests/support/PawnTrace.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

// Runs a command on a temporary input script and picks the pawn trace lines out of the text a run
// printed. PawnTraceLines is the shared filter: PawnStates and CelebrationIn both work on its
// result, and it leaves it to PawnLineFrame to decide what counts as a trace line. InOrder and
// FindPawnLine then search the resulting lists for a sequence or a single line.
ProgramRun RunWithInputScript(const std::string& command, const std::string& script) {
    char pattern[] = "/tmp/torvane-script-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return ProgramRun();
    const std::filesystem::path dir = pattern;
    const std::filesystem::path file = dir / "input.txt";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the command opens it.
    std::ofstream(file) << script;
    ProgramRun run = RunCommand(command + " --input " + file.string());
    std::filesystem::remove_all(dir);
    return run;
}

std::string MergeInputScripts(const std::string& first, const std::string& second) {
    std::vector<std::pair<long, std::string>> lines;
    for (const std::string* script : {&first, &second}) {
        std::istringstream in(*script);
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) lines.emplace_back(std::strtol(line.c_str(), nullptr, 10), line);
    }
    // The key is the number each line begins with; a line without one counts as frame 0. Stability
    // matters because ties must keep the order in which the lines were collected.
    std::stable_sort(lines.begin(), lines.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::string merged;
    for (const auto& line : lines) merged += line.second + "\n";
    return merged;
}

std::vector<std::string> PawnTraceLines(const std::string& out) {
    std::vector<std::string> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);)
        // A trace line may follow a message printed without its line end.
        for (size_t at = line.find("Pawn "); at != std::string::npos; at = line.find("Pawn ", at + 1))
            if (PawnLineFrame(line.substr(at)) >= 0) {
                // The first occurrence that parses takes the rest of the line, so one printed line
                // yields at most one entry.
                lines.push_back(line.substr(at));
                break;
            }
    return lines;
}

std::vector<std::string> PawnStates(const std::string& out, int slot) {
    std::vector<std::string> states;
    // The trailing " at " keeps slot 1 from matching the lines of slot 10.
    const std::string who = "Pawn " + std::to_string(slot) + " at ";
    for (const std::string& line : PawnTraceLines(out)) {
        if (line.rfind(who, 0) != 0) continue;
        const size_t at = line.find(": state "), comma = line.find(',', at);
        if (at == std::string::npos || comma == std::string::npos) continue;
        // 8 is the length of ": state ". In "Pawn 0 at 12: state Idle, ..." at is 12 and comma is
        // 24, so 4 characters are taken from position 20.
        states.push_back(line.substr(at + 8, comma - at - 8));
    }
    return states;
}

bool InOrder(const std::vector<std::string>& seen, const std::vector<std::string>& order) {
    // Counts how much of the order has been matched so far; an empty order is therefore met by any
    // input.
    size_t at = 0;
    for (const std::string& s : seen)
        if (at < order.size() && s == order[at]) ++at;
    return at == order.size();
}

size_t FindPawnLine(const std::vector<std::string>& lines, size_t from, const std::string& head,
                    const std::string& what) {
    for (size_t i = from; i < lines.size(); ++i)
        if (lines[i].rfind(head, 0) == 0 && lines[i].find(what) != std::string::npos) return i;
    return lines.size();
}

int PawnLineFrame(const std::string& line) {
    const size_t at = line.find(" at ");
    if (line.rfind("Pawn ", 0) != 0 || at == std::string::npos) return -1;
    char* end = nullptr;
    const long frame = std::strtol(line.c_str() + at + 4, &end, 10);
    // Rejects a line with no digits after " at " or with anything but a colon right behind the
    // number.
    if (end == line.c_str() + at + 4 || *end != ':') return -1;
    return int(frame);
}

bool IsCelebration(const std::string& state) {
    return state == "CelebrateBig" || state == "CelebrateExhausted" || state == "CelebrateOnKnees";
}

std::string CelebrationIn(const std::string& out, const std::string& head) {
    for (const std::string& line : PawnTraceLines(out)) {
        if (line.rfind(head, 0) != 0) continue;
        const size_t at = line.find("state ");
        // A missing "state " passes npos on, so the single check below covers both failures.
        const size_t end = at == std::string::npos ? at : line.find(',', at);
        if (end == std::string::npos) continue;
        if (IsCelebration(line.substr(at + 6, end - at - 6))) return line.substr(at, end - at + 1);
    }
    return "";
}
