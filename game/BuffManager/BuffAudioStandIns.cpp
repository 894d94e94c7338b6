// Stand-in for the commentary system.
#include "game/BuffManager/BuffAudioStandIns.h"

AGameCommentarySystem* AGameCommentarySystem::Singleton() {
    // Built on the first call and shared by every caller; the pointer stays valid until the
    // program exits.
    static AGameCommentarySystem System;
    return &System;
}

void AGameCommentarySystem::PlayCommentary(FName& category, AGamePawn* pawn) {
    if (category.Index == 0) return;
    ++Requests;
    LastCategory = category;
    LastPawn = pawn;
}
