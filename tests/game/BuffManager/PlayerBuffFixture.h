// Two wrestlers at full health (1000 per part) with neutral multipliers, the pawn names made, for the
// player buff tests; buffs still listed at the end are freed with the wrestlers.
#pragma once

#include "game/BuffManager/GameBuffsKinds.h"
#include "game/GamePawn/GamePawn.h"
#include "tests/game/GamePawn/HitFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

#include <string>
#include "tests/support/FrameSeconds.h"

class PlayerBuffTest : public HitTest {
protected:
    void SetUp() override {
        HitTest::SetUp();
        GamePawnStaticInit();
        m_Pawn.MomentumMultiplier = m_Other.MomentumMultiplier = 1.0f;
        m_Pawn.StunLimit = m_Other.StunLimit = 100;
        m_Pawn.MaximumImpact = m_Other.MaximumImpact = 1000;
    }
    // An attack bonus of its own name with default behaviours.
    static UGameAttackBonusBuff* Bonus(const char* Name, int32_t Stackable) {
        UGameAttackBonusBuff* Buff = new UGameAttackBonusBuff(nullptr, nullptr, nullptr, nullptr, Stackable);
        Buff->InitializedFromName = FName(Name);
        return Buff;
    }
    // A stackable in-ring timer (cool-down 3 s at its removal).
    static UGameTagTeamInRingBuff* InRing(float Seconds) {
        auto* Buff = new UGameTagTeamInRingBuff(new UGameTimerInterface(Seconds, 1), 3);
        Buff->bStackable = 1;
        return Buff;
    }
    // The report of a fatal check without an explanation.
    static std::string Fatal(const std::string& Expression, const std::string& File) {
        return EscapeRegex("Assertion Failure: \"" + Expression + "\"\n  File: " + File + "\n");
    }
};
