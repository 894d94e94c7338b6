// Stand-in for the combat log of reversals (see the header).
#include "game/AnimFSM/AnimFSMPawnStandIn.h"

#include "game/GamePawn/GamePawn.h"

FAnimFSMMatchRecord g_AnimFSMMatchRecord[4];

void AnimFSMLogReversal(AGamePawn* Attacker, AGamePawn*) { ++g_AnimFSMMatchRecord[Attacker->PlayerNumber & 3].Reversals; }
