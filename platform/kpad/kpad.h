// Remote reading stand-in: processed samples of the remotes and their extensions, and the pointer
// sensor. A connected remote delivers exactly one new sample per controller read.
#pragma once

#include <cstdint>

#include "platform/os/os.h"

struct KPADVec2 {
    float x, y;
};

struct KPADVec3 {
    float x, y, z;
};

// The nunchuk's part of a sample.
struct KPADNunchukStatus {
    KPADVec2 stick;  // -1..1
    KPADVec3 acc;
    float acc_value;
};

// The classic controller's part of a sample.
struct KPADClassicStatus {
    uint32_t hold, trig, release;
    KPADVec2 lstick, rstick;  // -1..1
    float ltrigger, rtrigger;
};

// The extension's part: the nunchuk's for device types 1 and 6, the classic controller's for 2 and 7
// (the other is zero).
struct KPADExtensionStatus {
    KPADNunchukStatus fs;
    KPADClassicStatus cl;
};

struct KPADStatus {
    uint32_t hold, trig, release;  // the remote's button word: held, newly pressed, newly released
    KPADVec3 acc;
    float acc_value;       // the magnitude of acc
    KPADVec2 acc_vertical; // acc in the remote's vertical plane: (length of x and y, z)
    KPADVec2 pos;          // pointer position, -1..1 across the screen
    KPADVec2 vec;          // pointer movement since the previous sample
    uint8_t dev_type;
    int8_t wpad_err;       // the read status
    int8_t dpd_valid_fg;   // above 0 while the pointer is valid
    KPADExtensionStatus ex_status;
};

void KPADInit();
// The newest sample goes to buf[0]; returns the number of samples given (0 for an empty slot, which
// leaves the buffer untouched).
int32_t KPADRead(int32_t chan, KPADStatus* buf, uint32_t length);
void KPADEnableDPD(int32_t chan);
void KPADDisableDPD(int32_t chan);

// Host: whether the pointer sensor of a remote is on (it is on after KPADInit).
BOOL KPADHostDPDEnabled(int32_t chan);
