// Stand-ins for the HUD's reversal icon and the combat log of reversals (see the header).
#include "game/AnimFSM/AnimFSMPawnStandIn.h"

#include "game/GamePawn/GamePawn.h"

FAnimFSMMatchRecord g_AnimFSMMatchRecord[4];

void AnimFSMShowReversalIcon(uint8_t Player) { ++g_AnimFSMMatchRecord[Player & 3].ReversalIcons; }

void AnimFSMLogReversal(AGamePawn* Attacker, AGamePawn*) { ++g_AnimFSMMatchRecord[Attacker->PlayerNumber & 3].Reversals; }
