// Ring and tag status: out of the ring, the tagged-out areas, the tag partner, the break-up of an
// illegal pin, the computer's take-over of a tagged-out partner and the roster identity.
#include <gtest/gtest.h>

#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "tests/game/GamePawn/LockOnFixture.h"

namespace {

class GamePawnRingTest : public LockOnMatch {
protected:
    void TearDown() override {
        // The match manager is a singleton, so a tag rule switched on here would reach later
        // tests.
        UGameMatchManager::Singleton()->SetMatchRule(3, 0);
        LockOnMatch::TearDown();
    }
};

TEST_F(GamePawnRingTest, OutOfTheRingUnlessOnThePlatformHighEnoughOnTheCageOrOverridden) {
    struct Case {
        uint8_t Override, OutFlag, OnCage, InsidePlatform;
        float Height;
        int Out;
    };
    // Being on the platform only counts from a height of 120, so 119 is out. The cage counts as in
    // the ring even at height 0. With the override set, the out flag alone decides, so the last
    // case is out although the pawn stands high on the platform.
    for (const Case& c : {Case{0, 0, 0, 1, 119.0f, 1}, Case{0, 0, 0, 1, 120.0f, 0}, Case{0, 0, 0, 0, 200.0f, 1},
                          Case{0, 0, 1, 0, 0.0f, 0}, Case{1, 0, 0, 0, 0.0f, 0}, Case{1, 1, 0, 1, 200.0f, 1}}) {
        AGamePawn& P = m_Pawns[0];
        P.bOverrideOutOfRing = c.Override;
        P.bOutOfRing = c.OutFlag;
        P.OnCage = c.OnCage;
        P.InsideVolumes.InsideVolumeTypeArray[13] = c.InsidePlatform;
        P.Location = FVector(0.0f, c.Height, 0.0f);
        EXPECT_EQ(P.IsPawnOutOfRing(), c.Out) << int(c.Override) << int(c.OnCage) << " " << c.Height;
    }
}

TEST_F(GamePawnRingTest, TeamOneIsTaggedOutAtItsOwnCornerAndEveryOtherTeamAtTheOpposite) {
    struct Case {
        int Team, Volume, In;
    };
    // Team 1 is tagged out in volume 41 but not in 44. Teams 0 and 2 show the opposite side, with
    // 44 and 45 counting and 40 not, so a pawn with team 0 is handled like team 2.
    for (const Case& c : {Case{1, 44, 0}, Case{2, 44, 1}, Case{0, 44, 1}, Case{1, 41, 1}, Case{2, 40, 0},
                          Case{0, 45, 1}}) {
        // A new pawn for each case, so that no volume entered in an earlier case stays set.
        AGamePawn P;
        P.TeamNumber = c.Team;
        P.InsideVolumes.InsideVolumeTypeArray[c.Volume] = 1;
        EXPECT_EQ(P.IsPawnInTaggedOutArea(), c.In) << c.Team << " in " << c.Volume;
    }
}

TEST_F(GamePawnRingTest, ThePartnerAndThePinBreakUpBelongToTagTeamMatches) {
    Seat(4);
    m_Pawns[0].TeamNumber = m_Pawns[1].TeamNumber = 1;
    m_Pawns[2].TeamNumber = m_Pawns[3].TeamNumber = 2;
    // The break-up looks at the pawn's puppet master, here an opponent from the other team.
    m_Pawns[2].OwningPuppetMaster = &m_Pawns[0];
    m_Pawns[0].TagStatus = 1;
    // Teams and tag status are already in place, yet both answers stay empty until the tag rule is
    // on.
    EXPECT_EQ(m_Pawns[0].GetTagTeamTeammate(), nullptr);
    EXPECT_EQ(m_Pawns[2].BreakupInvalidPin(), 0);
    UGameMatchManager::Singleton()->SetMatchRule(3, 1);
    EXPECT_EQ(m_Pawns[0].GetTagTeamTeammate(), &m_Pawns[1]);
    EXPECT_EQ(m_Pawns[2].BreakupInvalidPin(), 1);
    // The break-up needs one of the two to be tagged out. With both at 0 it fails, and setting the
    // status on the pawn itself instead of on its puppet master is enough to bring it back.
    m_Pawns[0].TagStatus = 0;
    EXPECT_EQ(m_Pawns[2].BreakupInvalidPin(), 0);
    m_Pawns[2].TagStatus = 1;
    EXPECT_EQ(m_Pawns[2].BreakupInvalidPin(), 1);
    m_Pawns[2].OwningPuppetMaster = nullptr;
    EXPECT_EQ(m_Pawns[2].BreakupInvalidPin(), 0);
}

TEST_F(GamePawnRingTest, TheComputerTakesOverOnlyAHumanTaggedOutPartnerInTheRing) {
    struct Case {
        int Tag;
        uint8_t OutOfRing, Reaction;
        bool TakenOver;
    };
    for (const Case& c : {Case{1, 0, 0, true}, Case{0, 0, 0, false}, Case{1, 1, 0, false}, Case{1, 0, 7, false}}) {
        AGamePawn P;
        P.TagStatus = c.Tag;
        // With the override on, bOutOfRing alone says whether the pawn is out, so no location or
        // volume has to be prepared.
        P.bOverrideOutOfRing = 1;
        P.bOutOfRing = c.OutOfRing;
        P.CurrentReactionState = c.Reaction;
        P.SetTagTeamBuffTimerDone();
        EXPECT_EQ(P.bTempAIControl != 0, c.TakenOver) << c.Tag << int(c.OutOfRing) << int(c.Reaction);
        EXPECT_EQ(P.bIsAIControlled != 0, c.TakenOver);
        // A take-over may have given the pawn a controller, which is released before the pawn
        // leaves scope.
        P.ReleaseController();
    }
}

TEST(GamePawnCharIdTest, OnlyACreatedPlayerHasACharId) {
    AGamePawn P;
    // The second number counts only when the first is -1. With 4 as the first, the 9 is not
    // reported and the id reads -1.
    P.SetCharID(4, 9);
    EXPECT_EQ(P.GetCharID(), -1);
    P.SetCharID(-1, 9);
    EXPECT_EQ(P.GetCharID(), 9);
}

}  // namespace
