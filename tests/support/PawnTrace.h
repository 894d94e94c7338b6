// Process tests of matches: an input script run through the torvane program, and the wrestlers' trace
// lines ("Pawn <slot> at <frame>: state ...") that --trace-pawns prints.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"

// Writes `script` to a file of its own, runs `command` with "--input <that file>" added and removes the
// file again.
ProgramRun RunWithInputScript(const std::string& command, const std::string& script);

// Two input scripts as one: their lines in frame order, each script's own lines kept in their order and
// those of `first` before those of `second` within a frame.
std::string MergeInputScripts(const std::string& first, const std::string& second);

// The trace lines of a run's output, in order; a line may follow a message printed without its line end.
std::vector<std::string> PawnTraceLines(const std::string& out);

// The first trace line at or after `from` that starts with `head` and holds `what`: its index, or the
// number of lines when there is none.
size_t FindPawnLine(const std::vector<std::string>& lines, size_t from, const std::string& head,
                    const std::string& what);

// The frame a trace line was printed at; -1 for a line of another shape.
int PawnLineFrame(const std::string& line);

// Wrestler `slot`'s states, in the order his trace lines ("Pawn <slot> at <frame>: state <name>, ...") name
// them.
std::vector<std::string> PawnStates(const std::string& out, int slot);

// Whether `seen` holds `order` in that order, not necessarily one after the other.
bool InOrder(const std::vector<std::string>& seen, const std::vector<std::string>& order);

// The winner's celebrations (states of the animation machine), one of which his wait sends him into.
bool IsCelebration(const std::string& state);
// The first celebration the trace lines starting with `head` show, as the text "state <name>," of its
// line; empty when none does.
std::string CelebrationIn(const std::string& out, const std::string& head);
