// The post-match screen's lines of the host's presentation trace (--trace-hud).
#pragma once

#include <cstdint>

// "HUD at <retrace>: stats boards <N> shown"
void PostGameStatsTraceShown(int boards);
// "HUD at <retrace>: stats board <P> ready"
void PostGameStatsTraceReady(long player);
// "HUD at <retrace>: stats menu open"
void PostGameStatsTraceMenu();
// "HUD at <retrace>: stats menu choice <0xID>"
void PostGameStatsTraceChoice(int32_t stringId);
