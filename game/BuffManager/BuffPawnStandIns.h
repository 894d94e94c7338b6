// Stand-ins for the services of other areas that the pooled buffs call: the HUD icons and the match
// manager's tag-team warning. Each keeps to the least the
// buffs need until its own area provides it.
#pragma once

class AGamePawn;

class GameIconManager {
public:
    // Shows an icon over a player's HUD slot; nothing is shown in this game.
    static void AddIcon(int PlayerNumber, int Icon);
};

// The match manager's warning that a wrestler's time in the ring runs; it shows nothing.
void UpdatePawnTagTeamInRingWarning(AGamePawn* Pawn);
