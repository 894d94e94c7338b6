// The tag-team, weapon and taunt kinds.
#include "game/GameSettings.h"
#include "game/GameGame/Match/GameCharacterData.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GameWeapon.h"
#include "tests/game/BuffManager/Buffs/KindFixture.h"

// ---------------------------------------------------------------------------------------------------
// Tag team.

class TagTeamTest : public BuffKindTest {
protected:
    // Puts both wrestlers on team 1 in the first two slots of g_Pawns and turns the 2v2 rule on,
    // because the partner search needs these together. The applied buff doubles outgoing damage,
    // so a multiplier of 2.0 on m_Other is the sign that it runs there.
    void SetUp() override {
        BuffKindTest::SetUp();
        g_Pawns[0] = &m_Pawn;
        g_Pawns[1] = &m_Other;
        m_Pawn.TeamNumber = m_Other.TeamNumber = 1;
        m_Players = g_GameSettings.m_Current.iNumPlayers;
        g_GameSettings.m_Current.iNumPlayers = 2;  // the partner is found among the match's slots
        UGameMatchManager::Singleton()->SetMatchRule(EMatchRule_2v2, 1);
        m_Apply = MakeKindRecord<UGameBuffOutgoingDamageParams>(BT_OUTGOING_DAMAGE);
        m_Apply->Damage = 2.0f;
        m_Partner = MakeKindRecord<UGameBuffTagPartnerParams>(BT_TAG_PARTNER);
        // A borrowed pointer: m_Apply stays owned by the fixture and has to outlive each buff
        // started from m_Partner.
        m_Partner->pBuffParamsToApply = m_Apply.get();
    }
    // Undoes SetUp in reverse before the base class tears down. The rule, the player count and
    // g_Pawns are global, so whatever stayed behind would reach the next test in the process.
    void TearDown() override {
        m_Partner->pBuffParamsToApply = nullptr;
        UGameMatchManager::Singleton()->SetMatchRule(EMatchRule_2v2, 0);
        g_GameSettings.m_Current.iNumPlayers = m_Players;
        g_Pawns[0] = g_Pawns[1] = nullptr;
        BuffKindTest::TearDown();
    }
    // The setting's value from before the test, in the setting's own type so that saving and
    // restoring it loses nothing.
    decltype(g_GameSettings.m_Current.iNumPlayers) m_Players = 0;
    std::unique_ptr<UGameBuffOutgoingDamageParams> m_Apply;
    std::unique_ptr<UGameBuffTagPartnerParams> m_Partner;
};

// The effect lands on the partner alone: m_Other goes from 1.0 to 2.0 while the buff's own
// wrestler stays at 1.0. Killing the partner buff also takes the applied one back, although the
// kill names only m_Partner's record.
TEST_F(TagTeamTest, PartnerBuffRunsWhileTheTagPartnerBuffRuns) {
    Start(m_Partner.get());
    EXPECT_EQ(Active(BT_TAG_PARTNER), 1);
    EXPECT_EQ(m_Other.DamageMultiplier, 2.0f);
    EXPECT_EQ(m_Pawn.DamageMultiplier, 1.0f);
    m_Manager->KillBuffsFromParams(m_Partner.get(), &m_Pawn);
    EXPECT_EQ(m_Other.DamageMultiplier, 1.0f);
}

TEST_F(TagTeamTest, FailedConditionOrNoPartnerStartsNothing) {
    m_Partner->bMustBeTaggedOut = 1;
    m_Pawn.TagStatus = 0;
    Start(m_Partner.get());
    EXPECT_EQ(Active(BT_TAG_PARTNER), 0);
    EXPECT_EQ(Active(BT_OUTGOING_DAMAGE, &m_Other), 0);

    // With the condition lifted, the missing 2v2 rule is the one thing left that can stop the
    // start. Both wrestlers are still in their slots on one team, so sharing a team does not make
    // a partner by itself.
    m_Partner->bMustBeTaggedOut = 0;
    UGameMatchManager::Singleton()->SetMatchRule(EMatchRule_2v2, 0);
    Start(m_Partner.get());
    EXPECT_EQ(Active(BT_TAG_PARTNER), 0);
    EXPECT_EQ(m_Other.DamageMultiplier, 1.0f);
}

// A lifetime of 600 ticks is 10 s. Two updates of 4 s reach 8 s and the buff goes on; the third
// reaches 10.5 s and ends it, even though the record is made as not time-based. Ending hands the
// wrestler to the computer and copies the record's 4.5 into its cooldown timer.
TEST_F(TagTeamTest, TimeInTheRingEndsWithTheComputerAndTheCooldown) {
    auto Record = MakeKindRecord<UGameBuffTagTeamInRingParams>(BT_TAG_TEAM, 600, false);
    Record->coolDownTime = 4.5f;
    m_Pawn.TagStatus = 1;  // tagged in, and in the ring
    m_Pawn.bOverrideOutOfRing = 1;
    m_Pawn.bOutOfRing = 0;
    Start(Record.get());
    Run(2, 4.0f);
    EXPECT_EQ(m_Pawn.bIsAIControlled, 0);
    Run(1, 2.5f);
    EXPECT_EQ(Active(BT_TAG_TEAM), 0);
    EXPECT_EQ(m_Pawn.bIsAIControlled, 1);
    EXPECT_EQ(m_Pawn.TagTeamCoolDownTimer, 4.5f);
}

// ---------------------------------------------------------------------------------------------------
// Weapons.

TEST_F(BuffKindTest, WeaponSlowsTheCarrierUntilAHitDropsTheWeapon) {
    AGameWeapon Weapon;
    m_Pawn.GameWeapon = &Weapon;
    // One tick of life, with the time-based flag left on by default, so the ten frames below would
    // end the buff if the kind followed its record.
    auto Record = MakeKindRecord<UGameBuffWeaponParams>(BT_WEAPON, 1);
    Record->WalkSpeedMultiplier = 0.8f;
    Start(Record.get());
    // 200 * 0.8 = 160, taken from the walk speed the fixture sets.
    EXPECT_EQ(m_Pawn.WalkSpeed, 160.0f);
    Run(10);  // not time-based, whatever the record says
    EXPECT_EQ(Active(BT_WEAPON), 1);
    // The test gives neither damage nor a kill-on-hit amount, so the hit event alone has to drop
    // the weapon and end the buff.
    m_Pawn.RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
    EXPECT_EQ(Weapon.bMarkForRelease, 1);
    EXPECT_EQ(Active(BT_WEAPON), 0);
    EXPECT_FLOAT_EQ(m_Pawn.WalkSpeed, 200.0f);
    // Weapon is a local and the wrestler outlives it, so the pointer goes before the function
    // returns. The second half therefore also runs with no weapon held.
    m_Pawn.GameWeapon = nullptr;

    // A detached weapon ends it as well.
    Start(Record.get());
    m_Pawn.RecieveBuffEvent(BuffEvent_WEAPON_DETATCHED, nullptr);
    EXPECT_EQ(Active(BT_WEAPON), 0);
}

// ---------------------------------------------------------------------------------------------------
// Taunt.

class TauntTest : public BuffKindTest {
protected:
    // A taunt of 60 ticks, or 1 s, with every reward switched on: a damage bonus of 1.2 for 300
    // ticks, 50 momentum gained, 20 taken from the target and a flat body regeneration. It gives
    // way to a hit of 1 or more.
    void SetUp() override {
        BuffKindTest::SetUp();
        m_Taunt = MakeKindRecord<UGameBuffTauntParams>(BT_TAUNT, 60);
        m_Taunt->TicksBetweenDamaging = 30;
        m_Taunt->Damage = 1.2f;
        m_Taunt->Stun = 1.0f;
        m_Taunt->Momentum = 1.0f;
        m_Taunt->AttackerGain = 50;
        m_Taunt->VictimLoss = 20;
        m_Taunt->AttackBonusDuation = 300.0f;
        m_Taunt->ShouldKillOnHit = 1;
        m_Taunt->KillOnHitAmount = 1;
        m_Taunt->BodyRegen = 5.0f;
    }
    GameBuffTaunt* Taunt() { return BuffOf<GameBuffTaunt>(BT_TAUNT); }
    // The body amount per interval of each running regeneration buff, slot order.
    std::vector<float> Regenerations() {
        std::vector<float> Amounts;
        GameBuffHolderBase* Holder = HolderOf(BT_DOT);
        for (int32_t i = 0; i < Holder->m_aoBuffList.Num(); ++i) {
            auto* Buff = static_cast<GameBuffDamageOverTime*>(Holder->m_aoBuffList(i).m_pBuff);
            // Pooled buffs stay in their slots after they end, so the status has to be checked.
            // Healing is stored as negative damage, hence the sign change.
            if (Buff->GetStatus() == BuffStatus_Active) Amounts.push_back(-Buff->m_fBodyDamage);
        }
        return Amounts;
    }
    std::unique_ptr<UGameBuffTauntParams> m_Taunt;
};

// Only entry 7 of the table is 2.0, so a doubled lifetime shows that a stamina of 37 reads that
// entry: 60 ticks * 2.0 = 120 ticks = 2 s.
TEST_F(TauntTest, StaminaStretchesTheLifetimeOfTauntAndRegeneration) {
    UGameCharacterData Data;
    UGameAttributeTable Table;
    for (int i = 0; i < 20; ++i) new (Table.Table) float(i == 7 ? 2.0f : 1.0f);
    Data.aStaminaTable = &Table;
    Data.nStamina = 37;
    m_Pawn.CharacterDataAsset = &Data;
    // The second round would give 4 s if the stretched lifetime were written back into the shared
    // record. Its regeneration is found in slot 1 because the first one still runs in slot 0.
    for (int Round = 0; Round < 2; ++Round) {
        Start(m_Taunt.get());
        EXPECT_EQ(Taunt()->m_fLifeTime, 2.0f);
        // The record asks for a time-based buff, but the taunt waits for an event to end it.
        EXPECT_EQ(Taunt()->m_bTimeBased, false);
        EXPECT_EQ(BuffOf<GameBuffDamageOverTime>(BT_DOT, Round)->m_fLifeTime, 2.0f);
    }
    EXPECT_EQ(m_Taunt->Lifetime, 60);
    m_Pawn.CharacterDataAsset = nullptr;
}

TEST_F(TauntTest, PercentRegenerationStopsAtTheCapOverLaterTaunts) {
    m_Taunt->BodyRegen = 0.0f;
    m_Taunt->OverrideHealthOverTime = 1;
    m_Taunt->BodyPercentRegen = 10.0f;
    m_Taunt->BodyPercentCap = 25.0f;
    m_Pawn.m_Body.total = 300;
    // With a total of 300, each taunt heals 10 percent, or 30, up to a cap of 25 percent, or 75.
    // That leaves 30, 30, then 75 - 60 = 15, then nothing.
    const float Expected[4] = {30.0f, 30.0f, 15.0f, 0.0f};
    for (float Amount : Expected) {
        const std::vector<float> Before = Regenerations();
        Start(m_Taunt.get());
        const std::vector<float> After = Regenerations();
        if (Amount == 0.0f) {
            // An amount of zero starts no regeneration buff at all, rather than one that heals
            // nothing.
            EXPECT_EQ(After.size(), Before.size());
        } else {
            ASSERT_EQ(After.size(), Before.size() + 1);
            EXPECT_FLOAT_EQ(After.back(), Amount);
        }
    }
    // A lower cap after higher totals heals nothing rather than hurting.
    m_Taunt->BodyPercentCap = 10.0f;
    // The new cap is 10 percent of 300 = 30, while 75 has been granted, so the remainder is -45.
    // Passed on unchecked it would turn into damage.
    const size_t Before = Regenerations().size();
    Start(m_Taunt.get());
    EXPECT_EQ(Regenerations().size(), Before);
}

TEST_F(TauntTest, CompletedTauntGrantsBonusAndMomentumAnInterruptedOneNothing) {
    // The victim's loss goes to the current target: 100 - 20 = 80.
    m_Pawn.CurrentTarget.TargetPawn = &m_Other;
    m_Other.Momentum = 100.0f;
    Start(m_Taunt.get());
    m_Pawn.RecieveBuffEvent(BuffEvent_ANIM_FINISHED_SENT, nullptr);
    EXPECT_EQ(Active(BT_TAUNT), 0);
    EXPECT_EQ(m_Pawn.Momentum, 50.0f);
    EXPECT_EQ(m_Other.Momentum, 80.0f);
    EXPECT_FLOAT_EQ(m_Pawn.DamageMultiplier, 1.2f);
    // The bonus length is given in ticks as well: 300 / 60 = 5 s. The 301 frames below go one past
    // it.
    EXPECT_EQ(BuffOf<GameBuffOutgoingDamage>(BT_OUTGOING_DAMAGE)->m_fLifeTime, 5.0f);
    Run(301);
    EXPECT_FLOAT_EQ(m_Pawn.DamageMultiplier, 1.0f);

    m_Pawn.ReactInfo.DamageBody = 12;
    Start(m_Taunt.get());
    // The hit comes first and its 12 body damage is over the limit of 1, so the taunt is gone when
    // the animation event arrives. Momentum stays at the 50 of the first taunt, and no
    // regeneration is left behind.
    m_Pawn.RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
    m_Pawn.RecieveBuffEvent(BuffEvent_ANIM_FINISHED_SENT, nullptr);
    EXPECT_EQ(m_Pawn.Momentum, 50.0f);
    EXPECT_EQ(Active(BT_OUTGOING_DAMAGE), 0);
    EXPECT_EQ(Active(BT_DOT), 0);
}

// The wrestler's end-of-animation handler is what tells its buffs that the taunt played to its end.
TEST_F(TauntTest, TheEndOfTheWrestlersAnimationCompletesTheTaunt) {
    Start(m_Taunt.get());
    m_Pawn.NativeOnAnimEnd(nullptr);
    EXPECT_EQ(Active(BT_TAUNT), 0);
    // No target is set here, so the wrestler's own gain does not depend on having one.
    EXPECT_EQ(m_Pawn.Momentum, 50.0f);
    EXPECT_FLOAT_EQ(m_Pawn.DamageMultiplier, 1.2f);
}

TEST_F(TauntTest, BonusThatCannotStartStillGrantsMomentum) {
    // Switching the kind off makes the holder refuse the bonus. The refusal must not cut the
    // ending short: momentum is still paid and the taunt still ends.
    m_Manager->EnableBuffType(BT_OUTGOING_DAMAGE, 0, &m_Pawn);
    Start(m_Taunt.get());
    m_Pawn.RecieveBuffEvent(BuffEvent_ANIM_FINISHED_SENT, nullptr);
    EXPECT_EQ(m_Pawn.Momentum, 50.0f);
    EXPECT_EQ(m_Pawn.DamageMultiplier, 1.0f);
    EXPECT_EQ(Active(BT_TAUNT), 0);
}
