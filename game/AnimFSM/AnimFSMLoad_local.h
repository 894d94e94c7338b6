// What the base loader and the overlay loader share: the field readers over the two files, the report
// of a damaged file, the state and transition readers and the load's time slicing.
#pragma once

#include <cstdint>

#include "game/AnimFSM/AnimFSMLoad.h"

namespace AnimFSMLoadLocal {

constexpr const char* kFile = "AnimFSM";
constexpr const char* kPoolMessage = "Need to increase the number of Transitions in AnimFSMTransitionPointerList";

// The two files being read, for the report of a damaged file.
void SetFiles(const char* MachineName, const char* StringName);
// Reads Size bytes into a zeroed buffer; a short read stops the load as a damaged file.
void ReadField(long file, void* Buffer, uint32_t Size);
uint32_t ReadU32(long file);
// A fixed text field made a name from at most Width bytes.
FName ReadText(long file, uint32_t Width);
// Stops the load: the file named does not hold what its counts promise.
[[noreturn]] void Damaged(int Line, const char* What);

// Starts the time slicing, and gives one engine frame back once the frame period is nearly spent.
void SliceStart();
void SliceCheck();

// Opens a machine file; one that is not on the disc stops the load with the report (given the path).
int32_t OpenMachineFile(const char* Path, const char* Expression, const char* Report);

// Reads a state record and its texts and builds the state in place (base or overlay form). The in- and
// out-lists are carved and filled with the addresses of Transitions[index].
void ReadState(long file, long strings, AnimFSMState& State, AnimFSMTransition* Transitions,
               uint32_t NumTransitions, bool Overlay);
// Reads a transition record, its text and its triggers.
void ReadTransition(long file, long strings, AnimFSMTransition& Transition);
// Skips the padding after the index lists of Total entries.
void SkipIndexPadding(long file, uint32_t Total);

}  // namespace AnimFSMLoadLocal
