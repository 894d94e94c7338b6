// The match hooks' table (see the header).
#include "game/GamePawn/MatchHooks.h"

FMatchHooks g_MatchHooks = {};
