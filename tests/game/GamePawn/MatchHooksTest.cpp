// The match hooks: a landed attack reaches the HUD through them with the victim's slot and the body
// damage, once, and the attacker's style points with his slot; a hook nobody installed stops the
// program naming it.
#include <gtest/gtest.h>

#include <vector>

#include "game/AnimFSM/AnimFSM.h"
#include "game/GamePawn/MatchHooks.h"
#include "tests/game/GamePawn/HitFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

struct FRecordedHit {
    int32_t Player;
    long Damage;
    bool operator==(const FRecordedHit& Other) const { return Player == Other.Player && Damage == Other.Damage; }
};

std::vector<FRecordedHit> s_Hits;

// A HUD that only records what the match tells it of hits.
void RecordPlayerHit(int32_t Player, long Damage) { s_Hits.push_back({Player, Damage}); }

struct FRecordedStylePoints {
    int32_t Player;
    int Points;
    bool operator==(const FRecordedStylePoints& Other) const {
        return Player == Other.Player && Points == Other.Points;
    }
};

std::vector<FRecordedStylePoints> s_StylePoints;

// A HUD that only records the style points it is told to show.
void RecordStylePoints(int32_t Player, int Points) { s_StylePoints.push_back({Player, Points}); }

class MatchHooksTest : public HitTest {
public:
    void SetUp() override {
        HitTest::SetUp();
        GamePawnStaticInit();
        m_Saved = g_MatchHooks;
        s_Hits.clear();
        s_StylePoints.clear();
        g_MatchHooks.PlayerHit = RecordPlayerHit;
        g_MatchHooks.DisplayStylePoints = RecordStylePoints;
    }
    void TearDown() override {
        g_MatchHooks = m_Saved;
        HitTest::TearDown();
    }
    // An attack record as the hit-volume command leaves it.
    static void Arm(AGamePawn& Attacker, int32_t Body) {
        Attacker.CombatType = ECombatType_STRIKE;
        Attacker.RigidBodyAttackInfos.DamageBody = Body;
        Attacker.RigidBodyAttackInfos.StunDamage = 5;
    }
    // The attack reaches the victim, who enters his reaction to it.
    static void Land(AGamePawn& Attacker, AGamePawn& Victim) {
        Victim.BeHit(&Attacker, &Attacker.RigidBodyAttackInfos);
        Victim.EnterReactionState();
    }

    FMatchHooks m_Saved{};
};

struct HitCase {
    const char* Rule;
    uint8_t VictimSlot;
    int32_t Body;
    float DamageMultiplier;
    long Recorded;
};

class LandedHitTest : public MatchHooksTest, public testing::WithParamInterface<HitCase> {};

TEST_P(LandedHitTest, TellsTheHudOnceWithTheVictimsSlotAndBodyDamage) {
    const HitCase& c = GetParam();
    m_Other.PlayerNumber = c.VictimSlot;
    m_Pawn.DamageMultiplier = c.DamageMultiplier;
    Arm(m_Pawn, c.Body);
    Land(m_Pawn, m_Other);
    EXPECT_EQ(s_Hits, (std::vector<FRecordedHit>{{c.VictimSlot, c.Recorded}}));
}

INSTANTIATE_TEST_SUITE_P(Hits, LandedHitTest,
                         testing::Values(HitCase{"a punch on the second player", 1, 12, 1.0f, 12},
                                         HitCase{"a kick on the fourth player", 3, 40, 1.0f, 40},
                                         HitCase{"a doubled hit on the first player", 0, 25, 2.0f, 50},
                                         HitCase{"a hit that does no damage", 2, 0, 1.0f, 0}),
                         RuleName<HitCase>);

struct StylePointsCase {
    const char* Rule;
    uint8_t AttackerSlot;
    int32_t Points;
    std::vector<FRecordedStylePoints> Recorded;
};

// The attacker in a move of his state machine, his script's style-point override set to the case's
// amount, as the hit's style points are taken from it.
class StylePointsTest : public MatchHooksTest, public testing::WithParamInterface<StylePointsCase> {
public:
    void SetUp() override {
        MatchHooksTest::SetUp();
        m_Machine.CurrentState = &m_State;
        m_Pawn.AnimFSM = &m_Machine;
    }
    void TearDown() override {
        m_Pawn.AnimFSM = nullptr;
        MatchHooksTest::TearDown();
    }
    void LandWithStylePoints(int32_t Points) {
        m_Pawn.bOverrideStylePoints = 1;
        m_Pawn.nOverrideStylePointsValue = Points;
        Arm(m_Pawn, 12);
        Land(m_Pawn, m_Other);
    }

    AnimFSMMachineInstance m_Machine;
    AnimFSMState m_State;
};

TEST_P(StylePointsTest, TellsTheHudOnceWithTheAttackersSlotAndPoints) {
    const StylePointsCase& c = GetParam();
    m_Pawn.PlayerNumber = c.AttackerSlot;
    m_Other.PlayerNumber = c.AttackerSlot == 0 ? 1 : 0;
    LandWithStylePoints(c.Points);
    EXPECT_EQ(s_StylePoints, c.Recorded);
}

INSTANTIATE_TEST_SUITE_P(
    Points, StylePointsTest,
    testing::Values(StylePointsCase{"the first player scores", 0, 25, {{0, 25}}},
                    StylePointsCase{"the third player scores", 2, 40, {{2, 40}}},
                    StylePointsCase{"a hit worth no style points", 0, 0, {}}),
    RuleName<StylePointsCase>);

TEST_F(StylePointsTest, StopsNamingTheStylePointsHookWhenNobodyInstalledIt) {
    g_MatchHooks.DisplayStylePoints = nullptr;
    EXPECT_DEATH(LandWithStylePoints(25), BareAssert("MatchHooks installed", "MatchHooks",
                                                     "Match hook DisplayStylePoints called before InstallMatchHooks"));
}

struct MissingCase {
    const char* Hook;
    void (*Call)(AGamePawn& Attacker, AGamePawn& Victim);
};

class MissingHookTest : public MatchHooksTest, public testing::WithParamInterface<MissingCase> {};

TEST_P(MissingHookTest, StopsNamingTheHook) {
    g_MatchHooks = FMatchHooks{};
    EXPECT_DEATH(GetParam().Call(m_Pawn, m_Other),
                 BareAssert("MatchHooks installed", "MatchHooks",
                            std::string("Match hook ") + GetParam().Hook + " called before InstallMatchHooks"));
}

INSTANTIATE_TEST_SUITE_P(
    Hooks, MissingHookTest,
    testing::Values(MissingCase{"PlayerHit",
                                [](AGamePawn& Attacker, AGamePawn& Victim) {
                                    MatchHooksTest::Arm(Attacker, 12);
                                    MatchHooksTest::Land(Attacker, Victim);
                                }},
                    MissingCase{"InitAI", [](AGamePawn&, AGamePawn& Victim) { Victim.InitAI(); }}),
    [](const testing::TestParamInfo<MissingCase>& Info) { return std::string(Info.param.Hook); });

}  // namespace
