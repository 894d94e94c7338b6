// Stand-in for the commentary system that the buff records and the mini-games call, until the
// commentary area provides it.
#pragma once

#include <cstdint>

#include "game/BuffManager/Parameters.h"

class AGamePawn;

// The commentary system: nothing is spoken yet; the requests are counted.
class AGameCommentarySystem {
public:
    static AGameCommentarySystem* Singleton();
    // Ignores the none name.
    void PlayCommentary(FName& category, AGamePawn* pawn);

    int32_t Requests = 0;
    FName LastCategory = BuffNameNone();
    AGamePawn* LastPawn = nullptr;
};
