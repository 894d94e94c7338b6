// The least the pawn's frame needs of the layers that are not here yet.
#include "game/GamePawn/GamePawnUpdateStandIns.h"

#include "engine/NGC/Wii_Cont.h"
#include "engine/Pad.h"
#include "game/AnimFSM/AnimFSMPawnStandIn.h"
#include "game/Animation/Src/AnimScriptPawnLinks.h"
#include "game/GamePawn/GamePawn.h"

int32_t g_PawnControllerTypeStandIn = -1;
int32_t PawnControllerType(int32_t Pad) {
    return g_PawnControllerTypeStandIn >= 0 ? g_PawnControllerTypeStandIn : ContGetType(Pad);
}

