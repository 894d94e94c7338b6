// The pawn's events for the subsystems above it. The pawn reports an event through its hook here; the
// subsystem that hears it fills the hook at start-up, and a hook nobody filled is not called. The pawn
// includes none of those subsystems.
#pragma once

class AGamePawn;

struct FGamePawnEvents {
    // An attack of Attacker's landed (the commentary counts it).
    void (*SuccessfulHit)(AGamePawn* Attacker);
    // Attacker's attack hit Victim for BodyDamage (the AI subsystem weighs it).
    void (*AttackHit)(AGamePawn* Attacker, AGamePawn* Victim, float BodyDamage);
};

extern FGamePawnEvents GGamePawnEvents;
