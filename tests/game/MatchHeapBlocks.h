// The scope in which blocks a match leaves to its heap group (the pawns' damage setters, their animation
// state-machine instances, the AI loader's move lists, the character data's tables) are not reported
// as leaks: the game frees them with the group, not one by one.
#pragma once

#include "platform/os/Sanitized.h"

#if defined(TORVANE_SANITIZED)
#include <sanitizer/lsan_interface.h>
#define LEAVES_MATCH_HEAP_BLOCKS __lsan::ScopedDisabler MatchHeapBlocks
#else
#define LEAVES_MATCH_HEAP_BLOCKS
#endif
