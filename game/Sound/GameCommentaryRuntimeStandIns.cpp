// Stand-in for the commentary system's event entry (see the header).
#include "game/Sound/GameCommentaryRuntimeStandIns.h"

#include "game/Sound/GameCommentarySystem.h"

FCommentaryStandInRequests g_CommentaryStandInRequests;

// Stand-in: counts the request; the none name is ignored.
void AGameCommentarySystem::PlayCommentary(FName& Category, AGamePawn* Pawn) {
    if (Category.Index == 0) return;
    ++g_CommentaryStandInRequests.Requests;
    g_CommentaryStandInRequests.LastCategory = Category;
    g_CommentaryStandInRequests.LastPawn = Pawn;
}
