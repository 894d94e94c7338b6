// The HUD's lines of the host's presentation trace (--trace-hud): a player's pin count and shake meter
// switched on or off.
#pragma once

#include <cstdint>

// "HUD at <retrace>: player <P> pin count on|off"
void HUDTracePinCount(long player, bool on);
// "HUD at <retrace>: player <P> shake meter on full|on stick|off"
void HUDTraceShakeMeter(long player, bool on, int32_t renderType);
