// In-process match runs leave the post-match screen the way players do: while its boards or end menu
// are up, every controller's A is pressed this frame (each board confirmed, then "Exit").
#pragma once

#include "engine/Pad.h"
#include "game/GameGame/Presentation/PostGameStats.h"

inline void ConfirmPostMatchScreen() {
    if (PostGameStatsScreen.m_RenderTask == nullptr) return;
    for (s_pad& p : Pad) p.bnew |= 0x2000;
}
