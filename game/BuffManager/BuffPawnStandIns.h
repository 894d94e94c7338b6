// Stand-ins for the services of other areas that the pooled buffs call: the stat tracker's meters and
// match clock, the HUD icons and the match manager's tag-team warning. Each keeps to the least the
// buffs need until its own area provides it.
#pragma once

class AGamePawn;

// Adds to the wrestler's energy meter.
void BuffStatAddEnergy(AGamePawn* Pawn, float Amount);
// Adds to the wrestler's finisher meter (no meter yet: nothing).
void BuffStatAddFinisher(AGamePawn* Pawn, float Amount);
// Seconds of match time as the wrestler's stat tracker counts them (no clock yet: 0).
float BuffStatMatchTime(AGamePawn* Pawn);

class GameIconManager {
public:
    // Shows an icon over a player's HUD slot; nothing is shown in this game.
    static void AddIcon(int PlayerNumber, int Icon);
};

// The match manager's warning that a wrestler's time in the ring runs; it shows nothing.
void UpdatePawnTagTeamInRingWarning(AGamePawn* Pawn);
