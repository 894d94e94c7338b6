// The AI's entries of the match hooks (game/GamePawn/MatchHooks.h): the computer wrestler's controller
// as the pawn and its triggers make, tell and ask it, the named triggers, the PSDS and the pathfinder.
#pragma once

struct FMatchHooks;

void InstallAIMatchHooks(FMatchHooks& Hooks);
