// The data compilers' "--verify" runs the game's loaders in a child process: a loader that stops the
// program on a file, or the engine layers the check brings up, leave the compiler's own process as it was.
#pragma once

#include <functional>
#include <string>

// Runs `check` in a child process, which prints "<prefix><its error>" on a failure. True when the check
// passed; false when it failed or the child could not be started.
bool CheckInChild(const char* prefix, const std::function<bool(std::string* error)>& check);
