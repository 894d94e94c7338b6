// Plugs a remote of a given device type into a controller slot (WPAD_DEV_NONE leaves the slot empty)
// and has the controller driver read the slots once, so that ContGetType answers with that type, as
// the pad task's read does in a running game.
#pragma once

#include <cstdint>

#include "engine/Draw.h"
#include "engine/NGC/Wii_Cont.h"
#include "platform/pad/controllers.h"
#include "platform/wpad/wpad.h"

inline void PlugRemoteKind(int Slot, uint32_t DevType) {
    ControllerHostRemote* Remote = ControllerHostGetRemote(Slot);
    *Remote = ControllerHostRemote();
    Remote->connected = DevType != WPAD_DEV_NONE;
    Remote->devType = DevType;
    ++VblTickCount;  // the driver reads at most once per retrace
    ContRead();
}
