// stand-ins for the services the match manager and the scene events call; see the header.
#include "game/GameGame/GameMatchManagerStandIns.h"

#include "game/GameSettings.h"




int MatchWeaponType(const AGamePawn*) { return 0; }
