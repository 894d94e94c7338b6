// The HUD's lines of the host's presentation trace (--trace-hud): a player's pin count and shake meter
// switched on or off.
#pragma once

#include <cstdint>

// "HUD pin count <player> on|off at <retrace>"
void HUDTracePinCount(long player, bool on);
// "HUD shake meter <player> on full|stick at <retrace>", "HUD shake meter <player> off at <retrace>"
void HUDTraceShakeMeter(long player, bool on, int32_t renderType);
