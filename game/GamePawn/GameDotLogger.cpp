/*
 * Keeps a damage sum in step with a ring of time-stamped entries: new damage is written at the
 * tail, while a full ring and the clock both remove entries at the head through ExpireHead. Init
 * must fill the ring first, since AddDamage drops its input while there are no slots.
 */
#include "game/GamePawn/GameDotLogger.h"

void UGameDotLogger::Init() {
    const int32_t Slots = int32_t(MaxDoTLength) * SlotsPerSecond;
    for (int32_t i = 0; i < Slots; ++i) new (Damage) FTimeDamageData{0.0f, 0.0f, 0};
}

void UGameDotLogger::ExpireHead() {
    FTimeDamageData& Entry = Damage(ArrayHead);
    DoTAmount -= Entry.Damage;
    Entry = FTimeDamageData{0.0f, 0.0f, 0};
    ArrayHead = (ArrayHead + 1) % Damage.Num();
}

void UGameDotLogger::AddDamage(float InDamage) {
    const int32_t Slots = Damage.Num();
    if (Slots == 0) return;
    // One slot stays free, so 120 slots hold at most 119 live entries.
    const int32_t NextTail = (ArrayTail + 1) % Slots;
    // A full ring would wrap onto its head and read as empty: the oldest entry leaves first.
    if (NextTail == ArrayHead && Damage(ArrayHead).bUsed) ExpireHead();
    Damage(ArrayTail) = FTimeDamageData{CurrentTime, InDamage, 1};
    DoTAmount += InDamage;
    ArrayTail = NextTail;
}

void UGameDotLogger::Tick(float DeltaSeconds) {
    CurrentTime += DeltaSeconds;
    const float head_time = CurrentTime - DoTLength;
    if (ArrayHead == ArrayTail || head_time < 0.0f) return;
    while (ArrayHead != ArrayTail) {
        const FTimeDamageData& Entry = Damage(ArrayHead);
        if (!Entry.bUsed || Entry.Time >= head_time) break;
        ExpireHead();
    }
}
