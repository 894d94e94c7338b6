// What the data compilers' "--verify" runs on before loading their files back through the game's own
// loaders: the engine's clock, tasks and file layer brought up over a host folder as the disc.
#pragma once

#include <string>

#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/QorThread.h"
#include "platform/dvd/dvd.h"

// False with `error` set when the folder cannot be read as a disc.
inline bool VerifyDiscOpen(const std::string& disc, std::string* error) {
    HardwareColdReset();
    ClockColdReset();
    ThreadWarmReset(8);
    if (!DVDHostSetRoot(disc.c_str())) {
        *error = "cannot read " + disc;
        return false;
    }
    FileColdReset();
    FileWarmReset(0);
    return true;
}
