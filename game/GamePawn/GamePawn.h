// The wrestler pawn: the match's player slots.
#pragma once

class AGamePawn;

// The match's wrestlers by player slot 0 to 3; null where a slot has no pawn.
extern AGamePawn* g_Pawns[4];
