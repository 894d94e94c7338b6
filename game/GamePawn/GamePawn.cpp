#include "game/GamePawn/GamePawn.h"

AGamePawn* g_Pawns[4] = {};
