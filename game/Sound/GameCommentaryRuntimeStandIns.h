// Stand-in for the commentary system's event entry until its runtime (events, gate, queue, tick) is
// built: the requests are counted so that callers can be checked.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnFName.h"

class AGamePawn;

// The stand-in's record of the requests made through AGameCommentarySystem::PlayCommentary(FName&, ...).
struct FCommentaryStandInRequests {
    int32_t Requests = 0;
    FName LastCategory = FName_NONE;
    AGamePawn* LastPawn = nullptr;
};
extern FCommentaryStandInRequests g_CommentaryStandInRequests;
