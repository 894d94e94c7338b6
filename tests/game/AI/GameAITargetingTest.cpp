// Targeting rules and criteria lists: what each rule kind scores, the list in force scoring peers, and
// the list record read from the AI state-machine file (every kind round trip, a bad type id, a record
// cut short).
#include "game/AI/Src/GameAITargeting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>

#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/GameSettings.h"
#include "tests/game/FSM/FSMLoaderFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// The default scores -1 and 7 differ from each other and from 0, so a result shows which of the
// two the rule returned. The caller's unique_ptr owns the rule.
std::unique_ptr<UGameAITargetingRule> Make(int32_t Type, int32_t OnFalse = -1, int32_t OnTrue = 7) {
    std::unique_ptr<UGameAITargetingRule> Rule(GameAIMakeTargetingRule(Type));
    Rule->ScoreOnFalse = OnFalse;
    Rule->ScoreOnTrue = OnTrue;
    return Rule;
}

// Wrestler 0 judges wrestler 1 in these tests, with the four pawns standing 100 units apart along
// x. Most rules are evaluated directly against the local Info record; the tests that need peers
// register the pawns with the subsystem themselves.
class TargetingRuleTest : public testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i) {
            g_Pawns[i] = &P[i];
            P[i].Location = FVector(100.0f * float(i), 100.0f, 0.0f);
            P[i].Rotation = FRotator(0.0f, 0.0f, 0.0f);
            // Both values are 100, so a test that changes only Current can read it as a
            // percentage.
            P[i].m_Body = {100, 100};
        }
        g_GameSettings.m_Current.iNumPlayers = 4;
        Info = {nullptr, 0, 0.0f, 0};
    }
    // The global table points into this fixture, so it is cleared before the pawns go. Controller
    // is declared after P and therefore destroyed first, which would leave P[1] with a dangling
    // pointer if it were not reset here.
    void TearDown() override {
        UGameAISubsystem::ShutdownSubsystem();
        for (AGamePawn*& Pawn : g_Pawns) Pawn = nullptr;
        P[1].Controller = nullptr;
    }
    int Score(const UGameAITargetingRule& Rule) { return Rule.Evaluate(&P[0], &P[1], &Info, 3); }

public:
    // These members are public because the lambdas in the QuestionCase rows change the pawns from
    // outside the class.
    AGamePawn P[4];
    FGameAIPawnTargetingInfo Info;
    AGameAIController Controller;
};

TEST_F(TargetingRuleTest, OpponentHealthAtTheBandEdgesGivesTheUpperBand) {
    auto Rule = Make(GAIT_OpponentHealth);
    auto& Health = static_cast<UGameAITargetingRule_OpponentHealth&>(*Rule);
    Health.ScoreAt_0_25 = 1;
    Health.ScoreAt_25_50 = 2;
    Health.ScoreAt_50_75 = 3;
    Health.ScoreAt_75_100 = 4;
    // A value on an edge belongs to the band above it: 24 still scores 1, while 25 scores 2.
    // Nothing lies above 100, so it shares the top band with 75.
    const int Cases[][2] = {{24, 1}, {25, 2}, {50, 3}, {75, 4}, {100, 4}};
    for (const auto& c : Cases) {
        P[1].m_Body.Current = c[0];
        EXPECT_EQ(Score(*Rule), c[1]) << "health " << c[0];
    }
}

TEST_F(TargetingRuleTest, AggroCountsRoundedHalfUp) {
    auto Rule = Make(GAIT_Aggro);
    static_cast<UGameAITargetingRule_Aggro&>(*Rule).AggroMultiplier = 2.5f;
    Info.Aggro = 3.0f;
    // 3.0 times 2.5 is 7.5, which gives 8 where truncation would give 7. The second case, 0.2
    // times 2.5, is 0.5 and must give 1; rounding halves to the even number would pass the first
    // case but give 0 here.
    EXPECT_EQ(Score(*Rule), 8);
    Info.Aggro = 0.2f;
    EXPECT_EQ(Score(*Rule), 1);
}

// One row per rule kind that answers a yes-or-no question: the rule as read, and what makes it hold.
// By default I stand 100 units from a computer-controlled opponent that looks away from me, holds no
// weapon and aims at nobody, and my reaction state is 0.
struct QuestionCase {
    const char* name;
    int32_t type;
    // Sets the parameter the rule itself carries, such as a distance or tolerance, and leaves the
    // pawns alone. It stays empty for kinds that need none.
    std::function<void(UGameAITargetingRule&)> field;
    // Changes one thing about the pawns so that the question holds. The rule is not touched again,
    // so the change of score can come only from this.
    std::function<void(TargetingRuleTest&)> yes;
};

TEST_F(TargetingRuleTest, EachQuestionGivesTheTrueScoreOnlyWhenItHolds) {
    const QuestionCase Cases[] = {
        {"opponent within the distance", GAIT_DistanceToOpponent,
         [](UGameAITargetingRule& R) { static_cast<UGameAITargetingRule_DistanceToOpponent&>(R).Distance = 99.5f; },
         [](TargetingRuleTest& t) { t.P[1].Location.x = 99.0f; }},
        {"opponent holds a weapon", GAIT_OpponentHasWeapon, [](UGameAITargetingRule&) {},
         [](TargetingRuleTest& t) { t.P[1].GameWeapon = reinterpret_cast<AGameWeapon*>(&t); }},
        {"opponent faces me", GAIT_OpponentIsFacingMe,
         [](UGameAITargetingRule& R) { static_cast<UGameAITargetingRule_OpponentIsFacingMe&>(R).ToleranceInDegrees = 10.0f; },
         [](TargetingRuleTest& t) { t.P[1].Rotation = FRotator(0.0f, 175.0f, 0.0f); }},
        {"opponent is a player", GAIT_OpponentIsPlayer, [](UGameAITargetingRule&) {},
         [](TargetingRuleTest& t) { t.P[1].Controller = nullptr; }},
        {"opponent aims at me", GAIT_OpponentsTarget, [](UGameAITargetingRule&) {},
         [](TargetingRuleTest& t) { t.P[1].TargetPawn = &t.P[0]; }},
        {"my own reaction state", GAIT_OpponentStatus,
         [](UGameAITargetingRule& R) { static_cast<UGameAITargetingRule_OpponentStatus&>(R).ReactionState = 11; },
         [](TargetingRuleTest& t) { t.P[0].CurrentReactionState = 11; }},
    };
    // All rows share one set of pawns, so each pass first restores everything an earlier row may
    // have changed. Without that, a leftover such as the aim at wrestler 0 could make a later row
    // start out true.
    for (const QuestionCase& c : Cases) {
        P[0].Location = FVector(0.0f, 100.0f, 0.0f);
        P[1].Location = FVector(100.0f, 100.0f, 0.0f);
        P[1].Rotation = FRotator(0.0f, 0.0f, 0.0f);
        P[1].bIsAIControlled = 1;
        // The player row clears only this pointer and leaves bIsAIControlled at 1, yet expects the
        // true score, so the flag alone must not decide the answer.
        P[1].Controller = &Controller;
        // The weapon row stores the fixture's own address here as a mere non-null mark. It is not
        // a real weapon and must not be dereferenced.
        P[1].GameWeapon = nullptr;
        P[1].TargetPawn = nullptr;
        // The opponent is in state 11 from the start, the very state the last row asks for, and
        // the rule must still answer no. It holds only once wrestler 0 is in state 11.
        P[1].CurrentReactionState = 11;
        P[0].CurrentReactionState = 0;
        auto Rule = Make(c.type);
        c.field(*Rule);
        // At 100 units the distance row misses its limit of 99.5, and at 99 it passes. In the
        // facing row the direction to wrestler 0 is 180 degrees: yaw 0 is 180 off, yaw 175 only 5
        // off and within the tolerance of 10.
        EXPECT_EQ(Score(*Rule), -1) << c.name;
        c.yes(*this);
        EXPECT_EQ(Score(*Rule), 7) << c.name;
    }
}

TEST_F(TargetingRuleTest, TwoWrestlersOnOnePointAreNotFacingEachOther) {
    auto Rule = Make(GAIT_OpponentIsFacingMe);
    // A tolerance of 360 would accept any angle, so the false score can come only from the missing
    // direction between two equal positions.
    static_cast<UGameAITargetingRule_OpponentIsFacingMe&>(*Rule).ToleranceInDegrees = 360.0f;
    P[1].Location = P[0].Location;
    EXPECT_EQ(Score(*Rule), -1);
}

TEST_F(TargetingRuleTest, OpponentLocationGivesItsScoreForInsideOrOutsideTheRing) {
    auto Rule = Make(GAIT_OpponentLocation);
    auto& Location = static_cast<UGameAITargetingRule_OpponentLocation&>(*Rule);
    Location.ScoreInsideRing = 3;
    Location.ScoreOutsideRing = -4;
    // The pawn is never moved; only bOutOfRing changes between the two checks. The scores come
    // from the rule's own two fields, not from ScoreOnFalse or ScoreOnTrue.
    P[1].bOverrideOutOfRing = 1;
    P[1].bOutOfRing = 0;
    EXPECT_EQ(Score(*Rule), 3);
    P[1].bOutOfRing = 1;
    EXPECT_EQ(Score(*Rule), -4);
}

TEST_F(TargetingRuleTest, TargetedByOthersCountsTheOpponentsPeersAimingAtItButMe) {
    UGameAISubsystem* Sub = UGameAISubsystem::GetSubsystem();
    for (AGamePawn& Pawn : P) Sub->AddParticipant(&Pawn);
    auto Rule = Make(GAIT_OpponentTargetedByAnother, 2, 5);
    EXPECT_EQ(Score(*Rule), 2);
    P[0].BestTarget.TargetPawn = &P[1];
    EXPECT_EQ(Score(*Rule), 2);  // I do not count
    P[2].BestTarget.TargetPawn = &P[1];
    P[3].BestTarget.TargetPawn = &P[1];
    // The true score is multiplied by the number of others: wrestlers 2 and 3 aim at him, so 2
    // times 5 is 10. The false score of 2 is given only when nobody else does, and is not added
    // in.
    EXPECT_EQ(Score(*Rule), 10);
    Sub->Reset();
}

TEST_F(TargetingRuleTest, TheListInForceSumsItsRulesAndAnEmptyListScoresZero) {
    UGameAISubsystem* Sub = UGameAISubsystem::GetSubsystem();
    Sub->AddParticipant(&P[0]);
    Sub->AddParticipant(&P[1]);
    // Both pawns must be registered before this, as the results of the two lookups are
    // dereferenced unchecked.
    FGameAIPawnTargetingInfo& Record = *Sub->Participants.Find(&P[0])->Peers.Find(&P[1]);
    Record.Aggro = 4.0f;
    UGameAITargetingCriteriaList Empty;
    Sub->pCurrentTargetingCriteriaList = &Empty;
    Sub->CalculateTargetingScore(&P[0], &P[1], Record, 1);
    EXPECT_EQ(Record.TargetingScore, 0);
    {
        // The inner scope ends the list's life while the subsystem still points at it, which is
        // what the check after the block needs.
        UGameAITargetingCriteriaList List;
        auto* Aggro = static_cast<UGameAITargetingRule_Aggro*>(GameAIMakeTargetingRule(GAIT_Aggro));
        Aggro->AggroMultiplier = 1.0f;
        auto* Near = static_cast<UGameAITargetingRule_DistanceToOpponent*>(GameAIMakeTargetingRule(GAIT_DistanceToOpponent));
        Near->Distance = 300.0f;
        Near->ScoreOnTrue = 5;
        new (List.Rules) UGameAITargetingRule*(Aggro);
        new (List.Rules) UGameAITargetingRule*(Near);
        Sub->pCurrentTargetingCriteriaList = &List;
        Sub->CalculateTargetingScore(&P[0], &P[1], Record, 1);
        // Aggro 4 times 1 gives 4, and 100 units lies within 300, which adds 5.
        EXPECT_EQ(Record.TargetingScore, 9);
    }
    // The list went: it is no longer in force.
    EXPECT_EQ(Sub->pCurrentTargetingCriteriaList, nullptr);
    Sub->Reset();
}

// ---- the list record ----

// A rule of the kind with every field given a value of its own.
AiRule Filled(int32_t Type) {
    AiRule Rule = AiMakeRule(Type);
    // Both the integer and the float are filled because the kind decides which one counts. Field 0
    // holds 20 and 1.25, field 3 holds 23 and 4.25, so a swapped field shows up.
    for (size_t i = 0; i < Rule.fields.size(); ++i) {
        Rule.fields[i].i = 20 + int32_t(i);
        Rule.fields[i].f = 1.25f + float(i);
    }
    Rule.scoreOnFalse = -Type;
    Rule.scoreOnTrue = 100 + Type;
    return Rule;
}

// Builds the record on its own: a four-byte count, then the rules in order. The truncation test
// also uses these bytes as a pattern to find the list inside a whole asset.
std::vector<uint8_t> ListBytes(const std::vector<AiRule>& Rules) {
    BeWriter Out;
    Out.S32(int32_t(Rules.size()));
    for (const AiRule& Rule : Rules) AiWriteRule(Out, Rule);
    return Out.Bytes();
}

using TargetingListTest = FSMLoaderTest;

TEST_F(TargetingListTest, EveryRuleKindReadsBackWithItsFieldsAndScores) {
    std::vector<AiRule> Rules;
    for (int32_t Type = 0; Type < GAIT_COUNT; ++Type) Rules.push_back(Filled(Type));
    const std::vector<uint8_t> Bytes = ListBytes(Rules);
    const long File = Open(Bytes);
    UGameAITargetingCriteriaList* List = nullptr;
    const int Read = ReadTargetingCriteriaList(&List, int(File));
    FileClose(int32_t(File));
    ASSERT_NE(List, nullptr);
    // The count and the type ids are not counted.
    EXPECT_EQ(Read, int(Bytes.size()) - 4 - 4 * GAIT_COUNT);
    // Rules keep their file order, and they were written by ascending type, so a type id doubles
    // as an index. The casts below depend on that.
    ASSERT_EQ(List->Rules.Num(), GAIT_COUNT);
    auto* Health = static_cast<UGameAITargetingRule_OpponentHealth*>(List->Rules(GAIT_OpponentHealth));
    EXPECT_EQ(Health->ScoreAt_0_25, 20);
    EXPECT_EQ(Health->ScoreAt_75_100, 23);
    EXPECT_EQ(static_cast<UGameAITargetingRule_Aggro*>(List->Rules(GAIT_Aggro))->AggroMultiplier, 1.25f);
    EXPECT_EQ(static_cast<UGameAITargetingRule_OpponentStatus*>(List->Rules(GAIT_OpponentStatus))->ReactionState, 20);
    EXPECT_EQ(static_cast<UGameAITargetingRule_OpponentLocation*>(List->Rules(GAIT_OpponentLocation))->ScoreOutsideRing, 21);
    for (int32_t Type = 0; Type < GAIT_COUNT; ++Type) {
        EXPECT_EQ(List->Rules(Type)->RuleType, Type);
        EXPECT_EQ(List->Rules(Type)->ScoreOnFalse, -Type);
        EXPECT_EQ(List->Rules(Type)->ScoreOnTrue, 100 + Type);
    }
    // The reader hands the list over to its caller, who must delete it.
    delete List;
}

// An asset whose one state enters with a SetTargetingCriteriaList of the rules.
AiAsset AssetWithList(const std::vector<AiRule>& Rules) {
    AiAsset Asset = OneStateAsset();
    AiNode Set = AiMakeNode(ZQT_StateLogic, "SetTargetingCriteriaList");
    Set.Field("AITargetingCriteriaList").rules = Rules;
    Asset.machines[0].states[0].blocks[0] = Set;
    Asset.machines[0].states[0].logicCounts[0] = 1;
    return Asset;
}

TEST_F(TargetingListTest, AnUnknownRuleTypeStopsTheLoadNamingTheFile) {
    Write("AIFSM/AIMOVES.BIN", AiWriteMoves({}));
    AiRule Bad = Filled(GAIT_Aggro);
    // Only the id changes after filling, so the record keeps the fields of an Aggro rule. A valid
    // rule comes first, which shows that later entries are checked too.
    Bad.type = 10;
    EXPECT_DEATH(Load(AssetWithList({Filled(GAIT_OpponentHealth), Bad})),
                 "Damaged data file: AIFSM/MWFSM.BIN\n" +
                     BareAssert("FALSE", "GameAITargeting", "Invalid targeting rule type 10\n"));
}

TEST_F(TargetingListTest, AListCutShortStopsTheLoadAsATruncatedFile) {
    Write("AIFSM/AIMOVES.BIN", AiWriteMoves({}));
    const std::vector<uint8_t> Whole = AiWriteAsset(AssetWithList({Filled(GAIT_OpponentHealth), Filled(GAIT_DistanceToOpponent)}));
    const std::vector<uint8_t> List = ListBytes({Filled(GAIT_OpponentHealth), Filled(GAIT_DistanceToOpponent)});
    // The list sits before the state's child count and the machine's transitions; cut inside it.
    const auto At = std::search(Whole.begin(), Whole.end(), List.begin(), List.end());
    // The cuts below are offsets from this position, so they would be meaningless if the list were
    // not found.
    ASSERT_NE(At, Whole.end());
    // Keeping 2 bytes cuts the count itself, 4 ends right after it, 9 stops five bytes into the
    // first rule, and the last case lacks a single byte of the final rule.
    for (size_t Keep : {size_t(2), size_t(4), size_t(9), List.size() - 1}) {
        Write("AIFSM/MWFSM.BIN", std::vector<uint8_t>(Whole.begin(), At + long(Keep)));
        EXPECT_DEATH(Create("AIFSM/MWFSM.BIN"),
                     BareAssert("FALSE", "ZQ_FSMLoader", "CreateZQ_FSM: AIFSM/MWFSM.BIN is truncated\n"))
            << Keep;
    }
    // A count of more rules than the file holds is found before any rule is read.
    std::vector<uint8_t> Inflated(Whole.begin(), At + long(List.size()));
    // The count is big-endian, so offset 3 is its lowest byte and the count goes from 2 to 200.
    // Both real rules are still complete; only the count is wrong.
    Inflated[size_t(At - Whole.begin()) + 3] = 200;
    Write("AIFSM/MWFSM.BIN", Inflated);
    EXPECT_DEATH(Create("AIFSM/MWFSM.BIN"),
                 BareAssert("FALSE", "ZQ_FSMLoader", "CreateZQ_FSM: AIFSM/MWFSM.BIN is truncated\n"));
}

TEST_F(TargetingListTest, EnteringTheStateMakesItsListTheOneInForce) {
    Write("AIFSM/AIMOVES.BIN", AiWriteMoves({}));
    UZQ_AIFSM* Asset = Load(AssetWithList({Filled(GAIT_Aggro), Filled(GAIT_OpponentIsPlayer)}));
    ASSERT_NE(Asset, nullptr);
    UZQ_StateLogic* Enter = Asset->Machines(0)->States(0)->LogicBlocks[0];
    ASSERT_NE(Enter, nullptr);
    UGameAITargetingCriteriaList* List = static_cast<UGameAIStateLogic_SetTargetingCriteriaList*>(Enter)->AITargetingCriteriaList;
    ASSERT_EQ(List->Rules.Num(), 2);
    // Entering needs no machine instance for this block, so null is enough.
    Enter->Process(nullptr, 0.0f);
    EXPECT_EQ(UGameAISubsystem::GetSubsystem()->pCurrentTargetingCriteriaList, List);
    // Deleting the asset also destroys the list it holds, and the subsystem must then have dropped
    // its pointer to it.
    DeleteZQ_FSM(Asset);
    EXPECT_EQ(UGameAISubsystem::GetSubsystem()->pCurrentTargetingCriteriaList, nullptr);
    UGameAISubsystem::ShutdownSubsystem();
}

}  // namespace
