// Health per body part, stun, momentum and the impact, the warning cool-down, the hit exchange's
// refusals, blocks and counters, and the damage of a landed attack.
#include <gtest/gtest.h>

#include <memory>

#include "game/AnimFSM/AnimFSM.h"
#include "game/BuffManager/GameBuffsPlayer.h"
#include "game/GameGame/Match/GameCharacterData.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GameGame/Match/ZQ_DamageSetter.h"
#include "game/GamePawn/GamePawnCombat.h"
#include "game/GamePawn/GamePawnStatTracker.h"
#include "game/GameSettings.h"
#include "tests/game/GamePawn/HitFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "engine/Draw.h"
#include "tests/support/CommentaryRig.h"

namespace {

// The tests call the combat methods directly on the fixture's two pawns, with m_Pawn usually
// attacking m_Other. Attacks are written straight into the attacker's record, so no animation has
// to run.
class CombatTest : public HitTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, and the static initialisation of the pawn code follows
        // before a test touches the pawns.
        HitTest::SetUp();
        GamePawnStaticInit();
    }
    // An attack record as the hit-volume command leaves it.
    static void Arm(AGamePawn& Attacker, uint8_t Type, int32_t Body) {
        Attacker.CombatType = Type;
        Attacker.RigidBodyAttackInfos.DamageBody = Body;
        Attacker.RigidBodyAttackInfos.StunDamage = 5;
        Attacker.RigidBodyAttackInfos.MomentumAmountAttacker = Attacker.RigidBodyAttackInfos.MomentumAmountVictim = 24;
    }
    // This builds a contact by hand, so the hit exchange can be tested without spheres. The
    // default bits are the spine's; passing 0x2000 turns the same contact into one with the
    // counter volume. Only the bit pattern matters, as the spine's bit makes the signed field
    // negative.
    static FGameCollisionEvent Contact(AGamePawn& Victim, int32_t Bits = 0x80000000) {
        FGameCollisionEvent Event;
        Event.mOpponent = &Victim;
        Event.mBodyPart = FName("RightHand");
        Event.mOpponentPart = FName("Spine1");
        Event.mIndexBodyPart = 0x00800000;
        Event.mIndexOpponentPart = Bits;
        return Event;
    }
};

// Each part starts at a total of 1000. Writes clamp to the range from 0 to that total: 999 + 50
// stops at 1000, and removing -20 from a full part cannot lift it above 1000.
TEST_F(CombatTest, HealthIsClampedAndReadPerPart) {
    EXPECT_EQ(m_Pawn.SetHealth(0, -5), 0);
    EXPECT_EQ(m_Pawn.SetHealth(1, 999), 999);
    // The share is cut, not rounded: 999 of 1000 is 99.9 percent and reads 99.
    EXPECT_EQ(m_Pawn.GetHealthPercentage(1), 99);
    EXPECT_EQ(m_Pawn.AddHealth(1, 50), 1000);
    EXPECT_EQ(m_Pawn.RemoveHealth(2, 1500), 0);
    EXPECT_EQ(m_Pawn.RemoveHealth(3, -20), 1000);
    // Reading a part past the last gives -1, which callers must tell apart from an empty part at
    // 0.
    EXPECT_EQ(m_Pawn.GetHealth(4), -1);
    EXPECT_EQ(m_Pawn.GetHealthTotal(4), -1);
    EXPECT_EQ(m_Pawn.GetHealthPercentage(4), -1);
    // A part without a total would mean a division by zero, so its percentage is defined as 0.
    m_Pawn.m_Legs.total = 0;
    EXPECT_EQ(m_Pawn.GetHealthPercentage(3), 0);
}

// Unlike the getters, which answer -1 for the same index, a write to a part that does not exist
// asserts.
TEST_F(CombatTest, BodyPartsPastTheLastStopTheGame) {
    EXPECT_DEATH(m_Pawn.SetHealth(4, 1), QuotedAssert("0", "GamePawn"));
}

// Current is measured against a total of 1000, so 200 means 20 percent. Status 4 is the worst and
// 0 the healthiest.
struct StatusCase {
    int32_t Current;
    uint8_t Status;
};
class DamageStatusTest : public CombatTest, public testing::WithParamInterface<StatusCase> {};

TEST_P(DamageStatusTest, BandsLeaveGapsToTheHealthiest) {
    FGameHealthPart Part{GetParam().Current, 1000};
    EXPECT_EQ(m_Pawn.GetBodyPartDamageStatus(Part), GetParam().Status);
}

// A share that falls between two bands reads as status 0. For example, 50 is still in band 4 and
// 200 is in band 3, but 60 and 190 lie between them. In the same way 395 is past band 3 and short
// of band 2, which holds 400.
INSTANTIATE_TEST_SUITE_P(Shares, DamageStatusTest,
                         testing::Values(StatusCase{0, 4}, StatusCase{50, 4}, StatusCase{60, 0}, StatusCase{190, 0},
                                         StatusCase{200, 3}, StatusCase{395, 0}, StatusCase{400, 2},
                                         StatusCase{600, 1}, StatusCase{800, 0}, StatusCase{1000, 0}));

TEST_F(CombatTest, StunGathersToTheLimitThenStartsTheNativeStun) {
    m_Pawn.StunLimit = 50;
    m_Pawn.StunPlayer(30);
    EXPECT_EQ(m_Pawn.CurrentStunDamage, 30);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 0);
    // Negative stun is allowed and lowers the gathered amount, but 30 - 40 stops at 0. The next
    // two calls therefore start from nothing: 30, then 60, which passes the limit of 50.
    m_Pawn.StunPlayer(-40);
    EXPECT_EQ(m_Pawn.CurrentStunDamage, 0);
    m_Pawn.StunPlayer(30);
    m_Pawn.StunPlayer(30);
    // Reaching the limit empties the counter as the stun buff starts, so the next stun has to be
    // gathered afresh.
    EXPECT_EQ(m_Pawn.CurrentStunDamage, 0);
    ASSERT_EQ(m_Pawn.CurrentBuffs.Num(), 1);
    EXPECT_EQ(m_Pawn.CurrentBuffs(0)->BuffType, PLAYERBUFF_STUN_NATIVE);
    EXPECT_TRUE(m_Pawn.CurrentBuffs(0)->InitializedFromName == FName("GameStunMiniGameBuff"));
    EXPECT_EQ(m_Pawn.bStunned, 1);
    // While bStunned is set, further stun is dropped entirely. It neither gathers for later nor
    // adds a second buff, even at twice the limit.
    m_Pawn.StunPlayer(100);
    EXPECT_EQ(m_Pawn.CurrentStunDamage, 0);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 1);

    // A held stun of that name refuses a second one even after the flag was cleared by hand.
    m_Pawn.bStunned = 0;
    m_Pawn.StunPlayer(50);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 1);

    // Reaching the limit is enough, it need not be exceeded: with a limit of 0, a stun of 0
    // already starts the buff.
    m_Other.StunLimit = 0;
    m_Other.StunPlayer(0);
    EXPECT_EQ(m_Other.CurrentBuffs.Num(), 1);
    EXPECT_EQ(m_Other.bStunned, 1);
}

TEST_F(CombatTest, MomentumIsClampedScaledAndTruncated) {
    m_Pawn.SetCurrentMomentum(-20);
    EXPECT_EQ(m_Pawn.Momentum, 0.0f);
    m_Pawn.ImpactMultiplier = 1.5f;
    // The gain is 7 * 1.5 = 10.5, and 10 is kept. With the multiplier at 0.1 the next gain is 0.7.
    // Had the half been carried over, 10.5 + 0.7 = 11.2 would read 11, but the result stays at 10.
    EXPECT_EQ(m_Pawn.AddMomentum(7), 10);
    m_Pawn.ImpactMultiplier = 0.1f;
    EXPECT_EQ(m_Pawn.AddMomentum(7), 10);
    EXPECT_EQ(m_Pawn.RemoveMomentum(50), 0);
    // Reading cuts the fraction as well, so a pawn at 999.9 reports 999 and not the full 1000.
    m_Pawn.Momentum = 999.9f;
    EXPECT_EQ(m_Pawn.GetCurrentMomentum(), 999);
}

// The impact's UI sounds are checked with the sound layer in UISoundsTest.
TEST_F(CombatTest, FullMomentumStartsOneImpactWindow) {
    m_Pawn.WalkSpeed = 3.0f;
    // The gain is capped at 1000, and reaching that cap is what starts the impact. The buff also
    // raises the walk speed by half, from 3 to 4.5.
    EXPECT_EQ(m_Pawn.AddMomentum(1500), 1000);
    EXPECT_EQ(m_Pawn.isMomentumFull(), 1);
    ASSERT_EQ(m_Pawn.CurrentBuffs.Num(), 1);
    EXPECT_EQ(m_Pawn.CurrentBuffs(0)->BuffType, PLAYERBUFF_IMPACT);
    EXPECT_TRUE(m_Pawn.CurrentBuffs(0)->InitializedFromName == FName("IMPACT"));
    EXPECT_EQ(m_Pawn.bImpactActive, 1);
    EXPECT_EQ(m_Pawn.WalkSpeed, 4.5f);
    // Momentum is pushed to the cap again, with a removal in between. The impact already held must
    // block a second one, or its buff and speed bonus would stack.
    m_Pawn.AddMomentum(10);
    m_Pawn.RemoveMomentum(100);
    m_Pawn.AddMomentum(500);
    m_Pawn.AddMomentum(500);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 1);
}

TEST_F(CombatTest, TheWarningCoolDownEndsOnTheHundredAndTwentyFirstTick) {
    m_Pawn.bWarningCooldown = 1;
    int Ticks = 0;
    // The limit of 200 keeps the test from looping forever if the flag is not cleared. After 120
    // ticks of 1/60, about two seconds, the flag is still set, and one more tick clears it.
    while (m_Pawn.bWarningCooldown && Ticks < 200) {
        m_Pawn.UpdateWarningCooldownTimer(1.0f / 60.0f);
        ++Ticks;
    }
    EXPECT_EQ(Ticks, 121);
    // The elapsed time goes back to zero together with the flag, so the next cool-down runs its
    // full length.
    EXPECT_EQ(m_Pawn.fWarningCooldownDelta, 0.0f);
}

// The hit exchange between two pawns without machines.
struct ExchangeCase {
    const char* Rule;
    int32_t AttackerTeam, VictimTeam;
    uint8_t AttackerType, VictimType;
    bool VictimAttacking;
    uint8_t AttackerClass;
    bool Blocking;
    int32_t Direction;
    bool Taken;        // BeHit took it
    bool Damaged;      // the victim's record carries the damage
};

class HitExchangeTest : public CombatTest, public testing::WithParamInterface<ExchangeCase> {};

TEST_P(HitExchangeTest, DecidesWhetherAndHowTheVictimTakesTheContact) {
    const ExchangeCase& c = GetParam();
    UGameCharacterData Data;
    Data.ClassType = c.AttackerClass;
    m_Pawn.CharacterDataAsset = &Data;
    m_Pawn.TeamNumber = c.AttackerTeam;
    m_Other.TeamNumber = c.VictimTeam;
    Arm(m_Pawn, c.AttackerType, 12);
    m_Pawn.ActiveCollisionVolumeMask = 0x00800000;
    m_Other.CombatType = c.VictimType;
    // A victim counts as attacking when a striking volume is on. The other value is the counter
    // volume's bit alone, for a victim that does not attack.
    m_Other.ActiveCollisionVolumeMask = c.VictimAttacking ? 0x00800000u : 0x2000u;
    m_Other.bIsBlocking = c.Blocking;
    // The attacker stands on the side the case names, seen from the victim.
    for (const FVector at : {FVector(0, 0, 60), FVector(0, 0, -60), FVector(60, 0, 0), FVector(-60, 0, 0)}) {
        m_Pawn.Location = m_Other.Location + at;
        if (m_Other.GetActorRelativeDirection(&m_Pawn) == c.Direction) break;
    }
    ASSERT_EQ(m_Other.GetActorRelativeDirection(&m_Pawn), c.Direction);
    // Placement new on the engine's array appends an element. Processing must then empty the list
    // in refused cases too, or the same contact would be handled again on the next pass.
    new (m_Pawn.m_aCollisionEvents) FGameCollisionEvent(Contact(m_Other));
    m_Pawn.ProcessAttackCollisionEvents();
    EXPECT_EQ(m_Pawn.m_aCollisionEvents.Num(), 0);
    EXPECT_EQ(m_Other.ReactInfo.Attacker == &m_Pawn, c.Taken);
    if (c.Taken) {
        EXPECT_EQ(m_Other.ReactInfo.DamageBody, c.Damaged ? 12 : 0);
        EXPECT_EQ(m_Other.ReactInfo.StunDamage, c.Damaged ? 5 : 0);
        // A block marks the attacker and puts the defender on its list at once. After an unblocked
        // hit the list is still empty, because that entry is added when the victim enters its
        // reaction.
        EXPECT_EQ(m_Pawn.bHitPlayerBlocking, c.Damaged ? 0 : 1);
        EXPECT_EQ(m_Pawn.DefenderAttackList.Num(), c.Damaged ? 0 : 1);
    }
    // The character data is a local, so the pawn must let go of it before the test returns.
    m_Pawn.CharacterDataAsset = nullptr;
}

// Equal team numbers refuse the hit, except 0, which means no team. Against a victim in
// mid-strike, a grab gets through for class 3 but not for class 2. Blocking works towards the
// front and stops strikes and strong grabs, while a plain grab ignores it.
INSTANTIATE_TEST_SUITE_P(
    Contacts, HitExchangeTest,
    testing::Values(
        ExchangeCase{"team mates", 2, 2, ECombatType_STRIKE, 0, false, 0, false, 1, false, false},
        ExchangeCase{"no teams", 0, 0, ECombatType_STRIKE, 0, false, 0, false, 1, true, true},
        ExchangeCase{"strike into a running strike", 0, 0, ECombatType_STRIKE, ECombatType_RUNNING_STRIKE, true, 0,
                     false, 1, false, false},
        ExchangeCase{"a grapplers grab through a strike", 0, 0, ECombatType_GRAB, ECombatType_STRIKE, true, 3, false,
                     1, true, true},
        ExchangeCase{"a brawlers grab into a strike", 0, 0, ECombatType_GRAB, ECombatType_STRIKE, true, 2, false, 1,
                     false, false},
        ExchangeCase{"blocked from the front", 0, 0, ECombatType_STRIKE, 0, false, 0, true, 1, true, false},
        ExchangeCase{"blocking but hit from behind", 0, 0, ECombatType_STRIKE, 0, false, 0, true, 2, true, true},
        ExchangeCase{"a grab is never blocked", 0, 0, ECombatType_GRAB, 0, false, 0, true, 1, true, true},
        ExchangeCase{"a strong grab can be blocked", 0, 0, ECombatType_STRONG_GRAB, 0, false, 0, true, 1, true,
                     false}),
    RuleName<ExchangeCase>);

TEST_F(CombatTest, AnUnhittableVictimRefusesAndAnAttackReachesADefenderOnce) {
    Arm(m_Pawn, ECombatType_STRIKE, 12);
    m_Other.bCanBeHit = 0;
    FGameCollisionEvent Event = Contact(m_Other);
    m_Pawn.PerformHit(Event);
    EXPECT_EQ(m_Other.ReactInfo.Attacker, nullptr);
    m_Other.bCanBeHit = 1;
    // Being on the attacker's list is enough to refuse a further contact, which is how one attack
    // with many contacts lands once on a defender.
    new (m_Pawn.DefenderAttackList) AGamePawn*(&m_Other);
    m_Pawn.PerformHit(Event);
    EXPECT_EQ(m_Other.ReactInfo.Attacker, nullptr);
    // A contact may have lost its opponent; PerformHit has to return without using it.
    Event.mOpponent = nullptr;
    m_Pawn.PerformHit(Event);
}

TEST_F(CombatTest, ACounterVolumeHitGivesHealthBackAndStillHits) {
    Arm(m_Pawn, ECombatType_STRIKE, 12);
    m_Other.ReversalHealthRegain = 30;
    m_Other.m_Body.Current = 900;
    g_GameSettings.m_Current.iNumPlayers = 2;
    // The icon is shown first, so that finding it hidden afterwards proves that the hit did it.
    HUD.m_PlayerHUD[1].ShowReversalIcon();
    FGameCollisionEvent Event = Contact(m_Other, 0x2000);
    m_Pawn.PerformHit(Event);
    // The regained 30 is added to 900 right away. The attack's 12 is merely written into the
    // reaction record here and is not yet taken from health, or the result would be 918.
    EXPECT_EQ(m_Other.m_Body.Current, 930);
    EXPECT_EQ(m_Other.ReactInfo.DamageBody, 12);
    EXPECT_EQ(m_Other.bDisplayReversalMessageFromStrike, 1);
    EXPECT_LT(HUD.m_PlayerHUD[1].m_ReversalStartTime, 0.0f);  // hidden
    // The attacker becomes a possible puppet of the pawn it struck, and the logged event names the
    // attacker as victim: the counter swaps the roles.
    ASSERT_EQ(m_Other.PotentialPuppetList.Num(), 1);
    EXPECT_EQ(m_Other.PotentialPuppetList(0), &m_Pawn);
    ASSERT_EQ(LoggedCount(), 1u);
    ASSERT_EQ(Logged(1).size(), 1u);  // filed under the countering pawn's slot
    EXPECT_EQ(Logged(1)[0].m_EventType, ECombatEvent_Counter);
    EXPECT_EQ(Logged(1)[0].m_Victim, &m_Pawn);
}

// The match time serves as the key: two hits at 4.0 count as one entry, and the one at 5.0 adds
// another. The first time stays at 4.0 while the last moves on.
TEST_F(CombatTest, UninterruptedHitsAddOneEntryPerMatchTime) {
    UGamePawnStatTracker Stats(&m_Other);
    m_Other.StatTracker = &Stats;
    Stats.MatchTime = 4.0f;
    Arm(m_Pawn, ECombatType_STRIKE, 12);
    m_Other.BeHit(&m_Pawn, &m_Pawn.RigidBodyAttackInfos);
    m_Other.BeHit(&m_Pawn, &m_Pawn.RigidBodyAttackInfos);
    EXPECT_EQ(Stats.m_UninterruptedAttackTypes.Num(), 1);
    Stats.MatchTime = 5.0f;
    m_Other.BeHit(&m_Pawn, &m_Pawn.RigidBodyAttackInfos);
    EXPECT_EQ(Stats.m_UninterruptedAttackTypes.Num(), 2);
    EXPECT_EQ(Stats.m_TimeOfFirstUninterruptedAttack, 4.0f);
    EXPECT_EQ(Stats.m_TimeOfLastUninterruptedAttack, 5.0f);
    // The tracker is local to the test and must be unlinked before it goes out of scope.
    m_Other.StatTracker = nullptr;
}

// The damage of a landed attack.
struct DamageCase {
    const char* Rule;
    float PowerEntry;
    int32_t PowerAttr;
    int32_t Body, Head;
    bool Blocking;
    uint8_t Type;
    int32_t BodyLeft, HeadLeft, Stun, Kind;
};

class LandedDamageTest : public CombatTest, public testing::WithParamInterface<DamageCase> {};

TEST_P(LandedDamageTest, ScalesAndAppliesTheRecord) {
    const DamageCase& c = GetParam();
    UGameCharacterData Data;
    UGameAttributeTable Power;
    // Entry 0 holds the value under test and the other nineteen hold 3. A lookup that used the
    // wrong entry would show up as triple damage, 964 left instead of 976.
    for (int i = 0; i < 20; ++i) new (Power.Table) float(i == 0 ? c.PowerEntry : 3.0f);
    Data.aPowerTable = &Power;
    Data.nPower = c.PowerAttr;
    m_Pawn.CharacterDataAsset = &Data;
    m_Other.LimbDamageBleedOverPercentage = 0.5f;
    // The limit is far above the 5 applied, so the stun stays readable in the counter instead of
    // turning into a buff.
    m_Other.StunLimit = 1000;
    m_Other.bIsBlocking = c.Blocking;
    FGameAttackInfo Attack;
    Attack.Attacker = &m_Pawn;
    Attack.CombatType = c.Type;
    Attack.DamageBody = c.Body;
    Attack.DamageHead = c.Head;
    Attack.StunDamage = 5;
    m_Other.SuccessfulHit(Attack);
    EXPECT_EQ(m_Other.m_Body.Current, c.BodyLeft);
    EXPECT_EQ(m_Other.m_Head.Current, c.HeadLeft);
    EXPECT_EQ(m_Other.CurrentStunDamage, c.Stun);
    ASSERT_EQ(LoggedCount(), 1u);
    ASSERT_EQ(Logged(0).size(), 1u);
    EXPECT_EQ(int(Logged(0)[0].m_EventType), c.Kind);
    EXPECT_EQ(Logged(0)[0].m_Victim, &m_Other);
    m_Pawn.CharacterDataAsset = nullptr;
    Data.aPowerTable = nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Records, LandedDamageTest,
    testing::Values(
        DamageCase{"power entry below two", 1.9f, 0, 12, 0, false, ECombatType_STRIKE, 988, 1000, 5, 4},
        DamageCase{"power entry two", 2.0f, 0, 12, 0, false, ECombatType_STRIKE, 976, 1000, 5, 4},
        DamageCase{"power attribute out of range uses entry zero", 2.0f, 100, 12, 0, false, ECombatType_STRIKE, 976,
                   1000, 5, 4},
        DamageCase{"head only bleeds over onto the body", 1.0f, 0, 0, 20, false, ECombatType_STRIKE, 990, 980, 5, 4},
        DamageCase{"blocking takes damage but no stun", 1.0f, 0, 12, 0, true, ECombatType_STRIKE, 988, 1000, 0, 4},
        DamageCase{"weapon burst", 1.0f, 0, 12, 0, false, ECombatTYPE_WEAPON_BURST, 988, 1000, 5, 13}),
    RuleName<DamageCase>);

// A script's style-point override counts for one landed hit; without one the caller's amount is kept for
// its own fallback.
TEST_F(CombatTest, AStylePointOverrideIsTakenOnceAndOtherwiseLeavesTheAmount) {
    m_Pawn.bOverrideStylePoints = 1;
    m_Pawn.nOverrideStylePointsValue = 40;
    // The amount starts at a value unlike the override, so both outcomes are visible: replaced by
    // 40 when an override is set, and left at 7 when the second call finds none.
    int32_t Amount = 7;
    EXPECT_TRUE(TakeStylePointOverride(m_Pawn, Amount));
    EXPECT_EQ(Amount, 40);
    // Taking the override clears both the flag and the value, so a later hit cannot be paid with
    // it again.
    EXPECT_EQ(m_Pawn.bOverrideStylePoints, 0);
    EXPECT_EQ(m_Pawn.nOverrideStylePointsValue, 0);
    Amount = 7;
    EXPECT_FALSE(TakeStylePointOverride(m_Pawn, Amount));
    EXPECT_EQ(Amount, 7);
    // An override of zero style points is still an override.
    m_Pawn.bOverrideStylePoints = 1;
    EXPECT_TRUE(TakeStylePointOverride(m_Pawn, Amount));
    EXPECT_EQ(Amount, 0);
}

TEST_F(CombatTest, ARecordWithoutAttackerStillDamagesButLeavesNoHistogramEntry) {
    FGameAttackInfo Attack;
    // The damage equals the body's whole total, so health ends at exactly 0. Damage does not
    // depend on having an attacker, but the log does, since entries are filed under one.
    Attack.DamageBody = 1000;
    Attack.CombatType = ECombatType_GRAB;
    m_Other.SuccessfulHit(Attack);
    EXPECT_EQ(m_Other.m_Body.Current, 0);
    EXPECT_EQ(LoggedCount(), 0u);
    // At 0 % only a finisher takes more body health.
    m_Other.m_Body.Current = 0;
    m_Other.SuccessfulHit(Attack);
    EXPECT_EQ(m_Other.m_Body.Current, 0);
    // A grab credited to the attacker of the current reaction, which there is none of: no entry.
    Attack.Attacker = &m_Pawn;
    m_Other.SuccessfulHit(Attack);
    EXPECT_EQ(LoggedCount(), 0u);
}

TEST_F(CombatTest, EnteringAReactionAppliesTheAttackAndCreditsTheAttacker) {
    // The commentary needs both pawns registered; their order here decides the slots, 0 for the
    // attacker and 1 for the victim, that are read at the end.
    CommentaryTestTables Commentary;
    AGameCommentarySystem* System = Commentary.Install({&m_Pawn, &m_Other});
    GameTime = 7.0f;
    m_Other.EnterReactionState();  // no attacker: nothing but the offsets
    EXPECT_EQ(m_Other.m_Body.Current, 1000);
    m_Other.ReactInfo.Attacker = &m_Pawn;
    m_Other.ReactInfo.DamageBody = 12;
    m_Other.ReactInfo.StunDamage = 5;
    // The limit must exceed the 5 of stun, or the reaction would start a stun and reset the
    // counter that is checked below.
    m_Other.StunLimit = 100;
    m_Other.bRemoveZScaleOffset = 1;
    m_Other.EnterReactionState();
    EXPECT_EQ(m_Other.bRemoveZScaleOffset, 0);
    EXPECT_EQ(m_Pawn.LastOppHit, &m_Other);
    ASSERT_EQ(m_Pawn.DefenderAttackList.Num(), 1);
    // Entering the reaction is what puts the victim on the attacker's list, and PerformHit refuses
    // further contacts with pawns on that list.
    EXPECT_EQ(m_Pawn.DefenderAttackList(0), &m_Other);
    EXPECT_EQ(m_Other.m_Body.Current, 988);
    EXPECT_EQ(m_Other.CurrentStunDamage, 5);
    EXPECT_EQ(m_Other.ReactInfo.RealVictim, &m_Other);
    // The commentary counts the hit into the attacker's run.
    EXPECT_EQ(System->PlayerCollisions(0).StreakHitCount, 1);
    // The run starts at the game time set above. The victim's own slot must stay at zero, as the
    // hit belongs to the attacker.
    EXPECT_EQ(System->PlayerCollisions(0).StreakStartTime, 7.0f);
    EXPECT_EQ(System->PlayerCollisions(1).StreakHitCount, 0);
}

}  // namespace
