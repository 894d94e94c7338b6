// A running sum of the damage logged during the last DoTLength seconds: a ring buffer of time-stamped
// damage entries, sized for MaxDoTLength seconds at SlotsPerSecond entries a second. The AI keeps one
// per pawn-to-pawn targeting record as the recent damage between the two pawns.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"

// One logged amount. bUsed marks a live slot, so an entry logged at clock time 0 is live like any other.
struct FTimeDamageData {
    float Time;
    float Damage;
    uint8_t bUsed;
};

class UGameDotLogger {
public:
    UGameDotLogger()
        : DoTLength(15.0f), MaxDoTLength(30.0f), CurrentTime(0.0f), SlotsPerSecond(4), ArrayHead(0), ArrayTail(0),
          DoTAmount(0.0f) {}
    UGameDotLogger(const UGameDotLogger&) = delete;
    UGameDotLogger& operator=(const UGameDotLogger&) = delete;

    // Appends MaxDoTLength x SlotsPerSecond empty entries (120).
    void Init();
    // Logs InDamage at the logger's clock; on a full ring the oldest entry leaves the sum first.
    void AddDamage(float InDamage);
    // Advances the clock and drops, oldest first, every entry more than DoTLength seconds old.
    void Tick(float DeltaSeconds);

    float DoTLength;
    float MaxDoTLength;
    float CurrentTime;
    TArrayNoInit<FTimeDamageData> Damage;
    int32_t SlotsPerSecond;
    int32_t ArrayHead;  // the oldest live entry
    int32_t ArrayTail;  // where the next entry goes; equal to ArrayHead when empty
    float DoTAmount;

private:
    // Drops the entry at ArrayHead from the sum and moves the head on.
    void ExpireHead();
};
