// Lock-on and opponent selection: the stick's target change, the target selectors, the frame's
// re-evaluation, the nearest opponent and the side on which another actor stands.
#include <gtest/gtest.h>

#include "game/GamePawn/GameLockOn.h"
#include "game/GamePawn/GamePawn.h"
#include "tests/game/GamePawn/LockOnFixture.h"

namespace {

using GameLockOnTest = LockOnMatch;

// The stick points along yaw 0, so A is 30 degrees off it. B at 35 is 5 degrees worse and wins by
// being nearer; B at 45 is 15 degrees worse, so its shorter distance no longer counts and A is
// kept.
TEST_F(GameLockOnTest, TheStickPicksANearerOpponentOnlyWithinTenDegreesOfTheBestAngle) {
    struct Case {
        float AngleB;
        int Expected;
    };
    // A at 30 degrees and 400 away in the earlier slot; B 300 away.
    for (const Case& c : {Case{35.0f, 2}, Case{45.0f, 1}}) {
        Seat(3);
        // The current target is passed over by the stick. If B stayed set from the first case, A
        // would win the second one for that reason and not for its angle.
        m_Pawns[0].BestTarget.TargetPawn = nullptr;
        PlaceAt(1, 30.0f, 400.0f);
        PlaceAt(2, c.AngleB, 300.0f);
        m_Pawns[0].ChangeTarget(FVector(1.0f, 0.0f, 0.0f));
        EXPECT_EQ(m_Pawns[0].BestTarget.TargetPawn, &m_Pawns[c.Expected]) << "B at " << c.AngleB;
    }
}

// The nearer pawn stands at 95 degrees, outside the cone, and the only pawn inside it is already
// the target. With no candidate left, ChangeTarget keeps the old target instead of clearing it.
TEST_F(GameLockOnTest, TheStickNeverPicksTheCurrentTargetNorOpponentsOutsideTheCone) {
    Seat(3);
    PlaceAt(1, 10.0f, 400.0f);
    PlaceAt(2, 95.0f, 100.0f);
    m_Pawns[0].BestTarget.TargetPawn = &m_Pawns[1];
    m_Pawns[0].ChangeTarget(FVector(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_Pawns[0].BestTarget.TargetPawn, &m_Pawns[1]);
    // Dead or team-mate candidates are passed over as well.
    PlaceAt(2, 20.0f, 100.0f);
    m_Pawns[2].bDead = 1;
    m_Pawns[0].ChangeTarget(FVector(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_Pawns[0].BestTarget.TargetPawn, &m_Pawns[1]);
    // Same place, same stick: only the dead flag changes, so it alone had kept this pawn from
    // being picked.
    m_Pawns[2].bDead = 0;
    m_Pawns[0].ChangeTarget(FVector(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(m_Pawns[0].BestTarget.TargetPawn, &m_Pawns[2]);
}

// Each source gets a different pawn (last hit 1, attacker 2, target 3), so a selector that reads
// the wrong field returns a visibly wrong pawn.
TEST_F(GameLockOnTest, SelectorsNameTheirPawns) {
    Seat(4);
    AGamePawn& Me = m_Pawns[0];
    PlaceAt(1, 0.0f, 200.0f);
    PlaceAt(2, 90.0f, 200.0f);
    PlaceAt(3, 180.0f, 500.0f);
    Me.TargetPawn = &m_Pawns[3];
    Me.LastOppHit = &m_Pawns[1];
    Me.ReactInfo.Attacker = &m_Pawns[2];
    // Without teams every pawn shares team 0: no team-mate and no opponent of another team.
    EXPECT_EQ(Me.GetOpponentFromTargetEnum(0), &m_Pawns[1]);
    EXPECT_EQ(Me.GetOpponentFromTargetEnum(1), &m_Pawns[3]);
    // Selector 2 looks for the nearest opponent of another team; there is none yet, so it falls
    // back to the target. Selector 3 has no such fallback and gives null.
    EXPECT_EQ(Me.GetOpponentFromTargetEnum(2), &m_Pawns[3]);
    EXPECT_EQ(Me.GetOpponentFromTargetEnum(3), nullptr);
    EXPECT_EQ(Me.GetOpponentFromTargetEnum(4), &m_Pawns[3]);
    EXPECT_EQ(Me.GetOpponentFromTargetEnum(5), &m_Pawns[2]);
    // Numbers without a pawn behind them, negative ones included, give null and not the target.
    for (int Selector : {6, 7, 11, -1}) EXPECT_EQ(Me.GetOpponentFromTargetEnum(Selector), nullptr) << Selector;
    EXPECT_EQ(Me.GetOpponentFromTargetEnum(10), &Me);
    // Teams (1, 1, 2, 2): the partner, and the tagged-in and tagged-out opponents.
    m_Pawns[0].TeamNumber = m_Pawns[1].TeamNumber = 1;
    m_Pawns[2].TeamNumber = m_Pawns[3].TeamNumber = 2;
    m_Pawns[3].TagStatus = 1;
    EXPECT_EQ(Me.GetOpponentFromTargetEnum(3), &m_Pawns[1]);
    // Slots 2 and 3 are both opponents; TagStatus 1 on slot 3 is what separates selector 8 from
    // selector 9.
    EXPECT_EQ(Me.GetOpponentFromTargetEnum(8), &m_Pawns[2]);
    EXPECT_EQ(Me.GetOpponentFromTargetEnum(9), &m_Pawns[3]);
    // Teams (1, 2, 3, 4): the nearest opponent ties between slots 1 and 2 and the later slot wins.
    for (int i = 0; i < 4; ++i) m_Pawns[i].TeamNumber = i + 1;
    // Slots 1 and 2 both stand 200 away and slot 3 stands 500 away.
    EXPECT_EQ(Me.GetOpponentFromTargetEnum(2), &m_Pawns[2]);
    // Something that is not a wrestler is never named: the target comes back in its place.
    AGameBreakable Crate;
    Crate.TeamNumber = 3;
    Crate.bIsAIControlled = 1;
    Crate.Location = m_Pawns[2].Location;
    // The crate takes over slot 2 with that pawn's team and place, so it wins the search just as
    // the pawn did. Only the check on the winner turns the answer into the target, slot 3.
    g_Pawns[2] = &Crate;
    EXPECT_EQ(Me.GetOpponentFromTargetEnum(2), &m_Pawns[3]);
    EXPECT_EQ(Me.GetOpponentFromTargetEnum(8), &m_Pawns[3]);
    // g_Pawns outlives this test and Crate does not, so the slot must point back at its pawn
    // before the crate is destroyed.
    g_Pawns[2] = &m_Pawns[2];
}

TEST_F(GameLockOnTest, SelectorsAndTheNearestOpponentPassOverAnEmptySlot) {
    Seat(4);
    // The gap lies before slot 3, so a search has to step over the null and carry on to find that
    // pawn.
    g_Pawns[2] = nullptr;
    m_Pawns[0].TeamNumber = m_Pawns[3].TeamNumber = 1;
    m_Pawns[1].TeamNumber = 2;
    PlaceAt(1, 0.0f, 300.0f);
    PlaceAt(3, 0.0f, 100.0f);
    EXPECT_EQ(m_Pawns[0].GetOpponentFromTargetEnum(3), &m_Pawns[3]);
    EXPECT_EQ(m_Pawns[3].GetOpponentFromTargetEnum(8), &m_Pawns[1]);
    // Slot 3 turns from partner into opponent and, at 100 against 300, is now the nearest one.
    m_Pawns[3].TeamNumber = 3;
    m_Pawns[0].TargetClosestPawn();
    EXPECT_EQ(m_Pawns[0].BestTarget.TargetPawn, &m_Pawns[3]);
}

TEST_F(GameLockOnTest, EachOfTwoWrestlersLocksOnToTheOtherAndRefreshesItsRecord) {
    Seat(2);
    PlaceAt(1, 90.0f, 300.0f);
    // Both pawns are still on team 0, and that does not stop a lock-on: here 0 means no team,
    // unlike in TargetClosestPawn.
    for (int i = 0; i < 2; ++i) m_Pawns[i].FindBestLockonTarget();
    EXPECT_EQ(m_Pawns[0].TargetPawn, &m_Pawns[1]);
    EXPECT_EQ(m_Pawns[1].TargetPawn, &m_Pawns[0]);
    EXPECT_FLOAT_EQ(m_Pawns[0].EnemyDistance, 300.0f);
    EXPECT_NEAR(m_Pawns[0].EnemyAngle, 90.0f, 1e-3f);
    // Seen from the other pawn the line between them runs the opposite way, so the sign turns
    // over.
    EXPECT_NEAR(m_Pawns[1].EnemyAngle, -90.0f, 1e-3f);
    PlaceAt(1, 0.0f, 200.0f);
    m_Pawns[0].FindBestLockonTarget();
    EXPECT_FLOAT_EQ(m_Pawns[0].CurrentTarget.Distance, 200.0f);
    // Each evaluation moves the previous record to LastTarget before it writes the new one: 300
    // moves over and 200 takes its place.
    EXPECT_FLOAT_EQ(m_Pawns[0].LastTarget.Distance, 300.0f);
    // A target that turns untargetable keeps its last record.
    m_Pawns[1].bTargetable = 0;
    PlaceAt(1, 0.0f, 100.0f);
    m_Pawns[0].FindBestLockonTarget();
    // The pawn really stands 100 away now; 200 is the distance from the last evaluation in which
    // it could be targeted.
    EXPECT_FLOAT_EQ(m_Pawns[0].EnemyDistance, 200.0f);
}

TEST_F(GameLockOnTest, ATeamMateOrATaggedOutPawnIsNeverLockedOn) {
    Seat(2);
    PlaceAt(1, 0.0f, 300.0f);
    m_Pawns[0].TeamNumber = m_Pawns[1].TeamNumber = 1;
    m_Pawns[0].FindBestLockonTarget();
    EXPECT_EQ(m_Pawns[0].TargetPawn, nullptr);
    m_Pawns[1].TeamNumber = 2;
    // The teams differ by now, so the tag status is the only thing left that can refuse this pawn.
    m_Pawns[1].TagStatus = 1;
    m_Pawns[0].FindBestLockonTarget();
    EXPECT_EQ(m_Pawns[0].TargetPawn, nullptr);
    EXPECT_FALSE(m_Pawns[0].BestTarget.IsValid);
}

TEST_F(GameLockOnTest, TheNearestOpponentTreatsTeamZeroAsATeam) {
    Seat(3);
    PlaceAt(1, 0.0f, 300.0f);
    PlaceAt(2, 0.0f, 200.0f);
    m_Pawns[0].TargetClosestPawn();
    // All three pawns share team 0, which this search takes for one team, so nobody counts as an
    // opponent.
    EXPECT_EQ(m_Pawns[0].BestTarget.TargetPawn, nullptr);
    m_Pawns[1].TeamNumber = m_Pawns[2].TeamNumber = 2;
    m_Pawns[0].TargetClosestPawn();
    EXPECT_EQ(m_Pawns[0].BestTarget.TargetPawn, &m_Pawns[2]);
    // The next evaluation rates the new best target and publishes it.
    m_Pawns[0].FindBestLockonTarget();
    // TargetClosestPawn sets BestTarget only; TargetPawn and EnemyDistance follow once
    // FindBestLockonTarget has run.
    EXPECT_EQ(m_Pawns[0].TargetPawn, &m_Pawns[2]);
    EXPECT_FLOAT_EQ(m_Pawns[0].EnemyDistance, 200.0f);
}

TEST_F(GameLockOnTest, CopyingATargetLeavesTheNormalAlone) {
    FGameTarget From{}, To{};
    From.IsValid = 1;
    From.Distance = 5.0f;
    From.Normal = FVector(1.0f, 2.0f, 3.0f);
    From.TargetPawn = &m_Pawns[1];
    To.Normal = FVector(7.0f, 8.0f, 9.0f);
    // The destination comes first, the source second.
    m_Pawns[0].CopyTarget(&To, &From);
    EXPECT_EQ(To.Distance, 5.0f);
    EXPECT_EQ(To.TargetPawn, &m_Pawns[1]);
    EXPECT_EQ(To.Normal.x, 7.0f);
}

// A side angle of 15 puts the borders at 75 and 105. Each range includes its lower border and
// excludes its upper one: [-75, 75) gives 1, [75, 105) gives 3, [-105, -75) gives 0, and the rest,
// behind, gives 2. That is why 75 is already a side while -75 is still the front.
TEST(RelativeSideTest, SidesSplitAtNinetyLessAndMoreTheSideAngle) {
    struct Case {
        float Angle;
        int Side;
    };
    for (const Case& c : {Case{0.0f, 1}, Case{74.0f, 1}, Case{74.99f, 1}, Case{75.0f, 3}, Case{104.99f, 3},
                          Case{105.0f, 2}, Case{-75.0f, 1}, Case{-75.01f, 0}, Case{-100.0f, 0}, Case{-105.0f, 0},
                          Case{-105.01f, 2}, Case{180.0f, 2}})
        EXPECT_EQ(RelativeSideOfAngle(c.Angle, 15), c.Side) << c.Angle;
}

TEST_F(GameLockOnTest, AnActorsSideIsMeasuredFromThePawnsYaw) {
    struct Case {
        float Yaw;
        int Side;
    };
    m_Pawns[0].Rotation = FRotator(0.0f, 30.0f, 0.0f);
    // With the pawn turned to 30, the yaws become 74, 76, -100, 106 and -180 relative to it, and
    // the borders at 75 and 105 apply to those.
    for (const Case& c : {Case{104.0f, 1}, Case{106.0f, 3}, Case{-70.0f, 0}, Case{136.0f, 2}, Case{-150.0f, 2}}) {
        PlaceAt(1, c.Yaw, 250.0f);
        EXPECT_EQ(m_Pawns[0].GetActorRelativeDirection(&m_Pawns[1]), c.Side) << c.Yaw;
    }
}

}  // namespace
