// The rope-break test (the rule, the wrestler's state, the distance to the rope splines and its
// threshold) and the functions the mini-games share.
#include <gtest/gtest.h>

#include "game/BuffManager/Buffs/GameBuffKinds.h"
#include "game/BuffManager/GameBuffs.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "engine/Draw.h"
#include "tests/support/CommentaryRig.h"
#include "game/GamePawn/ZQ_AnimationSpline.h"
#include "tests/game/BuffManager/BuffFixture.h"

namespace {

// The ring-adjusted test point lies 79.31 above the wrestler's location.
constexpr float kRaise = 79.3100128f;

class RopeBreakTest : public BuffManagerTest {
protected:
    void SetUp() override {
        BuffManagerTest::SetUp();
        UGameMatchManager::Singleton()->SetMatchRule(EMatchRule_RopeBreak, 1);
        m_Pawn.bStunned = 0;
        m_Pawn.bOverrideOutOfRing = 1;
        m_Pawn.bOutOfRing = 0;
        m_Pawn.Location = FVector(0.0f, 100.0f - kRaise, 0.0f);  // test point (0, 100, 0)
    }
    void TearDown() override {
        UGameMatchManager::Singleton()->SetMatchRule(EMatchRule_RopeBreak, 0);
        m_Pawn.InsideVolumes.SectionASplines.Empty();
        BuffManagerTest::TearDown();
    }
    // A rope along X at height y, distance d from the test point along Z.
    void AddRope(UZQ_AnimationSpline& Rope) { new (m_Pawn.InsideVolumes.SectionASplines) UZQ_AnimationSpline*(&Rope); }
    int Check() { return UGamePinRopeBreakInterface::CheckRopeBreak(&m_Pawn); }
};

TEST_F(RopeBreakTest, TheDistanceCountsUpToTheThresholdInThreeDimensions) {
    UGamePinRopeBreakInterface::InitializeRopeBreak();
    UZQ_AnimationSpline Exact(FVector(-500.0f, 100.0f, 100.0f), FVector(500.0f, 100.0f, 100.0f));
    AddRope(Exact);
    EXPECT_EQ(Check(), 1);  // exactly 100.0
    m_Pawn.InsideVolumes.SectionASplines.Empty();
    UZQ_AnimationSpline Beyond(FVector(-500.0f, 100.0f, 100.01f), FVector(500.0f, 100.0f, 100.01f));
    AddRope(Beyond);
    EXPECT_EQ(Check(), 0);
    // The height above the rope counts: 60 across and 80 up is 100.
    m_Pawn.InsideVolumes.SectionASplines.Empty();
    UZQ_AnimationSpline Low(FVector(-500.0f, 20.0f, 60.0f), FVector(500.0f, 20.0f, 60.0f));
    AddRope(Low);
    EXPECT_EQ(Check(), 1);
    m_Pawn.Location.y += 1.0f;
    EXPECT_EQ(Check(), 0);
    // A later rope in reach counts too.
    m_Pawn.InsideVolumes.SectionASplines.Empty();
    AddRope(Beyond);
    AddRope(Exact);
    m_Pawn.Location.y -= 1.0f;
    EXPECT_EQ(Check(), 1);
}

TEST_F(RopeBreakTest, TheRuleTheWrestlersStateAndTheRopesDecideFirst) {
    UGamePinRopeBreakInterface::InitializeRopeBreak();
    UZQ_AnimationSpline OnIt(FVector(-500.0f, 100.0f, 0.0f), FVector(500.0f, 100.0f, 0.0f));
    EXPECT_EQ(Check(), 0);  // no ropes
    AddRope(OnIt);
    EXPECT_EQ(Check(), 1);
    UGameMatchManager::Singleton()->SetMatchRule(EMatchRule_RopeBreak, 0);
    EXPECT_EQ(Check(), 0);
    UGameMatchManager::Singleton()->SetMatchRule(EMatchRule_RopeBreak, 1);
    m_Pawn.bStunned = 1;
    EXPECT_EQ(Check(), 0);
    m_Pawn.bStunned = 0;
    m_Pawn.bOutOfRing = 1;
    EXPECT_EQ(Check(), 0);
}

TEST_F(RopeBreakTest, BeforeTheManagerSetsItUpTheThresholdIs99) {
    // The manager's set-up has run in the fixture; the stored start value is what it replaces.
    EXPECT_EQ(UGamePinRopeBreakInterface::s_fAllowableDistanceFromRopes, 100.0f);
    UGamePinRopeBreakInterface::s_fAllowableDistanceFromRopes = 99.0f;
    UZQ_AnimationSpline At995(FVector(-500.0f, 100.0f, 99.5f), FVector(500.0f, 100.0f, 99.5f));
    AddRope(At995);
    EXPECT_EQ(Check(), 0);
    UGamePinRopeBreakInterface::InitializeRopeBreak();
    EXPECT_EQ(Check(), 1);
}

TEST_F(RopeBreakTest, ANullPawnIsFatal) {
    EXPECT_DEATH(UGamePinRopeBreakInterface::CheckRopeBreak(nullptr), "Assertion Failure: \"Pawn\"");
}

TEST_F(RopeBreakTest, TheSharedFunctionsAskForCommentaryAndTheWinner) {
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    Match->MatchWinner = nullptr;
    EXPECT_EQ(HasWinnerBeenDeclared(), 0);
    Match->MatchWinner = &m_Other;
    EXPECT_EQ(HasWinnerBeenDeclared(), 1);
    Match->MatchWinner = nullptr;

    // A category that tracks its moves records the pawn the call was about.
    CommentaryTestTables Tables;
    FCommentaryTestSettings Tracked;
    Tracked.MatchTrackingMax = 5;
    Tables.AddCategory("PinKickOut", Tracked);
    AGameCommentarySystem* Commentary = Tables.Install({&m_Pawn, &m_Other});
    GameTime = 1.0f;
    FGameBuffSoundEvent Cue;
    Cue.EventSound = 3;  // sounds are not played from here
    PlayBuffSoundEvent(&m_Pawn, Cue);
    EXPECT_EQ(Commentary->CommentQueue.Num(), 0);  // the none name is ignored
    Cue.CommentaryName = FName("PinKickOut");
    PlayBuffSoundEvent(&m_Pawn, Cue);
    ASSERT_EQ(Commentary->CommentQueue.Num(), 1);
    EXPECT_EQ(Tables.NameOfSound(Commentary->CommentQueue(0).Event).rfind("PinKickOut_A", 0), 0u);
    FCommentaryCategoryPlayData* Kickout = Commentary->FindCategory(FName("PinKickOut"));
    ASSERT_NE(Kickout, nullptr);
    ASSERT_EQ(Kickout->MoveTracker.MoveTrackingInfo.Num(), 1);
    EXPECT_EQ(Kickout->MoveTracker.MoveTrackingInfo(0).Pawn, &m_Pawn);
    PlayBuffUISound(nullptr);
}

}  // namespace
