// stand-ins for the services of other areas that the pooled buffs call: the match manager's tag-team
// warning. Each keeps to the least the
// buffs need until its own area provides it.
#pragma once

class AGamePawn;

// The match manager's warning that a wrestler's time in the ring runs; it shows nothing.
void UpdatePawnTagTeamInRingWarning(AGamePawn* Pawn);
