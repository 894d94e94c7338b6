// The pawn update task: its start and end, the order in which it advances the pawns, the game time
// scale, and the capsule queries.
#include "game/AI/Src/GameAIController.h"
#include "game/GamePawn/GamePawnUpdate.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "game/AnimFSM/AnimFSMPawnSide.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GameSettings.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ScriptedInput.h"

namespace {

// Frames of the task over pawns in the four slots, each with its controller (without an AI asset, so
// an AI-controlled pawn gets no instance: it stands still).
class PawnUpdateTest : public testing::Test {
protected:
    // The player count is saved before it is forced to four, so that TearDown can put it back. The
    // world and the engine loop are reset first, which leaves no registered pawn or time scale
    // from an earlier test. PlayerNumber equals the slot index, and the order checks rely on that.
    // The pawns stand 300 units apart at height 100 and stay in g_Pawns until GamePawnShutdown
    // empties the slots.
    void SetUp() override {
        GetGamePhysicsWorldSingleton().Reset();
        GEngineLoop.Reset();
        m_Players = g_GameSettings.m_Current.iNumPlayers;
        g_GameSettings.m_Current.iNumPlayers = 4;
        for (int i = 0; i < 4; ++i) {
            AGamePawn* Pawn = new AGamePawn();
            GiveMovementDefaults(*Pawn);
            Pawn->PlayerNumber = i;
            Pawn->Location = FVector(300.0f * float(i), 100.0f, 0.0f);
            Pawn->Controller = new AGameAIController(Pawn);
            g_Pawns[i] = Pawn;
        }
    }
    // The watcher is a global function pointer, so it is cleared here or the frames of a later
    // test would still call it. GameDeltaTime goes back to 1/60 because the time scale test leaves
    // it at half of that.
    void TearDown() override {
        GamePawnShutdown();
        g_GameActiveBuffManagerTickWatcher = nullptr;
        g_GameSettings.m_Current.iNumPlayers = m_Players;
        GEngineLoop.Reset();
        GameDeltaTime = 1.0f / 60.0f;
    }
    // The frame fills g_CollisionPawns in the order in which it advances the pawns, so reading the
    // player numbers back gives that order and shows which slots were skipped.
    std::vector<int> UpdatedSlots() const {
        std::vector<int> Slots;
        for (int i = 0; i < g_CollisionPawnCount; ++i) Slots.push_back(g_CollisionPawns[i]->PlayerNumber);
        return Slots;
    }
    int32_t m_Players = 0;
};

// Which pawns had their frame tick when the buff manager ticked: each frame tick counts a pawn's
// reaction hold down by one.
std::vector<int> g_TickedAtBuffTick;
// Called from inside the task, so it sees the pawns part way through a frame. It works only if the
// test set the timers to 10 beforehand: 9 then means ticked once, and 10 means not reached yet.
void WatchBuffTick(float) {
    g_TickedAtBuffTick.clear();
    for (int i = 0; i < 4; ++i)
        if (g_Pawns[i]->OverrideReactionStateTimer == 9) g_TickedAtBuffTick.push_back(i);
}

TEST_F(PawnUpdateTest, StartsAtTheHighestPairedMoveLeaderAndTicksTheBuffsRightAfterIt) {
    GamePawnUpdateThread(nullptr, nullptr);
    EXPECT_EQ(UpdatedSlots(), (std::vector<int>{0, 1, 2, 3}));

    // Two leaders at once tell the highest slot from the first one: the frame starts at 2 and
    // wraps round, giving 2, 3, 0, 1.
    g_Pawns[1]->bIsPuppetMaster = g_Pawns[2]->bIsPuppetMaster = 1;
    for (AGamePawn* Pawn : g_Pawns) Pawn->OverrideReactionStateTimer = 10;
    g_GameActiveBuffManagerTickWatcher = WatchBuffTick;
    // No slot has the number -1, so a watcher that is never called fails the comparison below
    // instead of leaving an old list to match.
    g_TickedAtBuffTick = {-1};
    GamePawnUpdateThread(nullptr, nullptr);
    EXPECT_EQ(UpdatedSlots(), (std::vector<int>{2, 3, 0, 1}));
    // Only slot 2 is at 9 here; the other three still hold 10, which places the buff tick between
    // the first and the second pawn.
    EXPECT_EQ(g_TickedAtBuffTick, (std::vector<int>{2}));
    // 9 in all four slots also shows that the wrapped order reaches each pawn exactly once.
    for (AGamePawn* Pawn : g_Pawns) EXPECT_EQ(Pawn->OverrideReactionStateTimer, 9);
}

TEST_F(PawnUpdateTest, SlotsFromThePlayerCountOnAreSkippedAndASkippedStartTicksNoBuffs) {
    g_GameSettings.m_Current.iNumPlayers = 2;
    g_Pawns[3]->bIsPuppetMaster = 1;  // beyond the match: does not lead
    // Unlike WatchBuffTick this one does not clear the list, so the list's size counts the buff
    // ticks.
    g_GameActiveBuffManagerTickWatcher = [](float) { g_TickedAtBuffTick.push_back(0); };
    g_TickedAtBuffTick.clear();
    GamePawnUpdateThread(nullptr, nullptr);
    EXPECT_EQ(UpdatedSlots(), (std::vector<int>{0, 1}));
    EXPECT_EQ(g_TickedAtBuffTick.size(), 1u);
    // The pawn stands at height 100, so a 0 here means that its location was not recorded as the
    // old one.
    EXPECT_EQ(g_Pawns[2]->OldLocation.y, 0.0f);  // never passed

    // An empty start slot: no buff tick this frame.
    g_Pawns[0]->ReleaseController();
    // The controller goes before its pawn, and the slot is set to null straight after, so that
    // neither the next frame nor the shutdown in TearDown meets a dangling pointer.
    delete g_Pawns[0];
    g_Pawns[0] = nullptr;
    g_TickedAtBuffTick.clear();
    GamePawnUpdateThread(nullptr, nullptr);
    EXPECT_EQ(UpdatedSlots(), (std::vector<int>{1}));
    EXPECT_TRUE(g_TickedAtBuffTick.empty());
}

TEST_F(PawnUpdateTest, TheTimeScaleRampsInEqualStepsAndEndsExactlyOnItsTarget) {
    GEngineLoop.m_GameTimeScaleTarget = 0.5f;
    GEngineLoop.m_GameTimeScaleStep = -0.125f;
    GEngineLoop.m_GameTimeScaleTickCount = 4;
    // From 1, four steps of -0.125 reach 0.5, and the fifth frame has no step left and stays
    // there. These values are exact in binary, which allows EXPECT_EQ on floats.
    const float Expected[] = {0.875f, 0.75f, 0.625f, 0.5f, 0.5f};
    for (float Scale : Expected) {
        GamePawnUpdateThread(nullptr, nullptr);
        EXPECT_EQ(GEngineLoop.m_GameTimeScaleCurrent, Scale);
        EXPECT_EQ(GameDeltaTime, (1.0f / 60.0f) * Scale);
    }
    // A paused frame stands still: no ramp, the step of the last frame.
    GEngineLoop.m_GameTimeScaleStep = 0.25f;
    // One step is left pending on purpose: had the paused frame taken it, the count would drop to
    // 0 and the scale would leave 0.5.
    GEngineLoop.m_GameTimeScaleTickCount = 1;
    GEngineLoop.m_GameTimeScaleTarget = 1.0f;
    SetGamePause(1);
    GamePawnUpdateThread(nullptr, nullptr);
    // The pause is global state, so it is lifted before the checks and does not reach the next
    // test.
    SetGamePause(0);
    EXPECT_EQ(GEngineLoop.m_GameTimeScaleTickCount, 1);
    EXPECT_EQ(GameDeltaTime, (1.0f / 60.0f) * 0.5f);
}

TEST_F(PawnUpdateTest, TheAnimationTicksOnceAFrameAndTwiceWhileJumpingToAnotherScript) {
    USkeletalMeshComponent Mesh;
    UZQ_AnimNodeScriptPlayer Player;
    g_Pawns[0]->Mesh = &Mesh;
    g_Pawns[0]->ScriptPlayer = &Player;
    Mesh.TickTag = 7;
    GamePawnUpdateThread(nullptr, nullptr);
    EXPECT_EQ(Mesh.TickTag, 8);
    // In this mode one frame ticks the mesh twice, 8 to 10. TicksInCurrentAnim still reads 2 after
    // the two frames, although the mesh has ticked three times.
    Player.mInterpMode = 3;
    GamePawnUpdateThread(nullptr, nullptr);
    EXPECT_EQ(Mesh.TickTag, 10);
    EXPECT_EQ(g_Pawns[0]->TicksInCurrentAnim, 2.0f);
    // Mesh and Player are locals of this test while the pawn lives on until TearDown, so both
    // links are cut before they go out of scope.
    g_Pawns[0]->Mesh = nullptr;
    g_Pawns[0]->ScriptPlayer = nullptr;
}

// A human pawn 0 and an AI pawn 1 standing apart; the first pad's stick pushed along +X for 60 frames.
std::vector<FVector> WalkSixtyFramesThenStand() {
    const float SavedDelta = RealDeltaTime;
    // A fixed real frame time keeps the steps independent of the machine, which the comparison of
    // two runs needs.
    RealDeltaTime = 1.0f / 60.0f;
    g_Pawns[1]->bIsAIControlled = 1;
    for (AGamePawn* Pawn : g_Pawns) Pawn->bControllerEnabled = 1;
    std::vector<FVector> Track;
    int32_t* Signals = ScriptedSignals(*g_Pawns[0]);
    for (int Frame = 0; Frame < 600; ++Frame) {
        // Frames 0 to 59 push the stick and the other 540 leave it centred, so the tail of the
        // track shows whether the pawn slides on.
        Signals[4] = Frame < 60 ? 128 : 0;
        GamePawnUpdateThread(nullptr, nullptr);
        // Two entries a frame: pawn 0 is at index 2 * Frame and pawn 1 at 2 * Frame + 1.
        Track.push_back(g_Pawns[0]->Location);
        Track.push_back(g_Pawns[1]->Location);
    }
    RealDeltaTime = SavedDelta;
    return Track;
}

TEST_F(PawnUpdateTest, AHumanPawnWalksAtWalkingSpeedAlongTheStickAndNobodyLeavesTheirHeight) {
    g_GameSettings.m_Current.iNumPlayers = 2;
    const std::vector<FVector> Track = WalkSixtyFramesThenStand();
    // The stick's world direction as the handler gives it.
    FVector Along = g_Pawns[0]->InputHandler->GetDesiredMovement(128.0f, 0.0f);
    Along.Normalize(KINDA_SMALL_NUMBER);
    // Projects the floor position onto the stick's direction. This equals the distance walked
    // because pawn 0 starts at x = 0, z = 0 and Along has unit length.
    auto Walked = [&](const FVector& At) { return At.x * Along.x + At.z * Along.z; };
    // 252 units in 60 frames is 4.2 a frame. The same value at frame 599 shows that the pawn stops
    // when the stick is released.
    EXPECT_NEAR(Walked(Track[2 * 59]), 252.0f, 0.1f);
    EXPECT_NEAR(Walked(Track[2 * 599]), 252.0f, 0.1f);
    EXPECT_EQ(Track[2 * 599 + 1].x, 300.0f);
    for (const FVector& At : Track) EXPECT_NEAR(At.y, 100.0f, 0.5f);
}

TEST_F(PawnUpdateTest, TwoRunsOfTheSameFramesMoveThePawnsTheSame) {
    g_GameSettings.m_Current.iNumPlayers = 2;
    const std::vector<FVector> First = WalkSixtyFramesThenStand();
    // The second run must start from the same state, so whatever the first one changed and the
    // walk depends on is put back by hand. State added to the movement later may need a line here
    // too.
    for (int i = 0; i < 2; ++i) {
        g_Pawns[i]->Location = FVector(300.0f * float(i), 100.0f, 0.0f);
        g_Pawns[i]->Rotation = g_Pawns[i]->ZQ_DesiredRotation = FRotator(0.0f, 0.0f, 0.0f);
        g_Pawns[i]->GameCharControlVelocity = FVector(0.0f, 0.0f, 0.0f);
        g_Pawns[i]->TicksBeforeUsingDeadZone = 0.0f;
    }
    const std::vector<FVector> Second = WalkSixtyFramesThenStand();
    ASSERT_EQ(First.size(), Second.size());
    for (size_t i = 0; i < First.size(); ++i) {
        EXPECT_EQ(First[i].x, Second[i].x) << i;
        EXPECT_EQ(First[i].z, Second[i].z) << i;
    }
}

TEST_F(PawnUpdateTest, APawnWithoutItsControllerIsFatal) {
    g_Pawns[1]->ReleaseController();
    // The death test runs the frame in a child process, so the failed assertion does not end this
    // one and TearDown still runs.
    EXPECT_DEATH(GamePawnUpdateThread(nullptr, nullptr),
                 BareAssert("g_Pawns[i]->Controller", "GamePawnUpdate", "Need AIController"));
}

TEST_F(PawnUpdateTest, StartUpRegistersTheMatchPawnsAndShutDownLeavesNoTaskAndNoPawn) {
    g_GameSettings.m_Current.iNumPlayers = 3;
    ThreadWarmReset(16);
    GamePawnStartup();
    EXPECT_NE(GamePawnUpdateThreadPtr, nullptr);
    EXPECT_EQ(GetGamePhysicsWorldSingleton().numPawns, 3);
    EXPECT_EQ(GEngineLoop.m_GameTimeScaleCurrent, 1.0f);
    // One frame fills g_CollisionPawns, so that the checks after the shutdown have something to
    // find cleared.
    GamePawnUpdateThread(nullptr, nullptr);
    // TearDown calls the shutdown again with the slots already empty, so it has to bear a second
    // call.
    GamePawnShutdown();
    EXPECT_EQ(GamePawnUpdateThreadPtr, nullptr);
    EXPECT_EQ(GetGamePhysicsWorldSingleton().numPawns, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(g_Pawns[i], nullptr);
        EXPECT_EQ(g_CollisionPawns[i], nullptr);
    }
    EXPECT_EQ(g_CollisionPawnCount, 0);
}

TEST_F(PawnUpdateTest, CylindersOfTheOtherPawnsUseTheBroadPhaseRadiusInEngineUnits) {
    s_clothcollisoncylinder Table[PAWN_COLLISION_CYLINDERS_MAX];
    AGamePawn* Pawns[PAWN_COLLISION_CYLINDERS_MAX] = {};
    int Count = -1;
    // A radius of 0 makes the query use the pawn's own, converted at 100 units to 1: 37.5 gives
    // 0.375. Pawn 1 is passed as the one to leave out.
    GamePawnUpdateGetPawnCollisionCylinders(Table, &Count, Pawns, g_Pawns[1], 0.0f);
    ASSERT_EQ(Count, 3);
    EXPECT_EQ(Pawns[0], g_Pawns[0]);
    EXPECT_EQ(Pawns[1], g_Pawns[2]);
    EXPECT_EQ(Pawns[2], g_Pawns[3]);
    EXPECT_FLOAT_EQ(Table[0].radius, 0.375f);
    // Without a model the capsule has no length: its axis is shorter than nothing by the radius.
    EXPECT_FLOAT_EQ(Table[0].length, -0.375f);
    // A table of one takes one.
    GamePawnUpdateGetPawnCollisionCylinders(Table, &Count, Pawns, nullptr, 0.5f, 1);
    // With nullptr nobody is left out and four pawns qualify, so only the limit of 1 keeps the
    // count down. The radius passed in, 0.5, replaces the pawn's own.
    EXPECT_EQ(Count, 1);
    EXPECT_EQ(Table[0].radius, 0.5f);
}

TEST_F(PawnUpdateTest, RopePrimitivesAreOneBodyCapsulePerUpdatedPawnWithoutARopeId) {
    g_GameSettings.m_Current.iNumPlayers = 2;
    g_Pawns[0]->enableRopeInterction = 1;
    g_Pawns[1]->enableRopeInterction = 1;
    g_Pawns[1]->ropeCollisionCylinderUpperBody = true;
    g_Pawns[1]->RopeLockedBone[2] = RSB_FEET_CENTER;
    g_Pawns[0]->lastRopeTriggerVolumeName = -1;
    g_Pawns[1]->lastRopeTriggerVolumeName = 3;
    // The query goes over the pawns that the last frame updated, so a frame has to run first.
    GamePawnUpdateThread(nullptr, nullptr);
    s_collisonsprim Table[PAWN_ROPE_PRIMITIVES_MAX] = {};
    int Count = 0;
    GamePawnUpdateGetPawnRopeCollisionPrimitives(Table, &Count);
    // Pawn 0 gives one capsule. Pawn 1 gives a sphere for its locked bone and then its capsule,
    // which makes three.
    ASSERT_EQ(Count, 3);
    EXPECT_EQ(Table[0].type, 7);
    EXPECT_EQ(Table[0].pram1, 128);
    EXPECT_EQ(Table[0].pram2, 1);
    EXPECT_EQ(Table[1].type, 1);
    EXPECT_EQ(Table[1].s.radius, 0.25f);
    EXPECT_EQ(Table[2].type, 7);
    EXPECT_EQ(Table[2].pram1, 3);  // the remembered rope
    EXPECT_EQ(Table[2].pram2, 0);
    EXPECT_FLOAT_EQ(Table[2].c.radius, 0.325f);

    g_Pawns[0]->RopeLockedBone[0] = 11;
    EXPECT_DEATH(GamePawnUpdateGetPawnRopeCollisionPrimitives(Table, &Count),
                 BareAssert("((Uint32)BoneEnum) < MAX_BONE_TABLE_INDEX", "GamePawnUpdate",
                            "Bone Index for Rope attachement out of range"));
}

TEST_F(PawnUpdateTest, ABodyInsideARopeVolumeMayTouchThatRopeSide) {
    // Rope 0 runs along +X, 1 along -Z, 2 along -X and 3 along +Z.
    const struct {
        FVector At;
        int32_t Side;
    } Cases[] = {{FVector(330, 0, 0), 0}, {FVector(0, 0, -330), 1}, {FVector(-330, 0, 0), 2}, {FVector(0, 0, 330), 3}};
    g_GameSettings.m_Current.iNumPlayers = 1;
    g_Pawns[0]->enableRopeInterction = 1;
    GamePawnUpdateThread(nullptr, nullptr);
    for (const auto& c : Cases) {
        SCOPED_TRACE(c.Side);
        // Forgets the rope of the previous case, so that the side found can only come from the
        // volumes.
        g_Pawns[0]->lastRopeTriggerVolumeName = -1;
        // The volumes are tested at the case's point directly, so the pawn itself need not move
        // and one frame before the loop is enough.
        g_Pawns[0]->InsideVolumes.ProcessVolumes(c.At, 37.5f);
        s_collisonsprim Table[PAWN_ROPE_PRIMITIVES_MAX] = {};
        int Count = 0;
        GamePawnUpdateGetPawnRopeCollisionPrimitives(Table, &Count);
        ASSERT_GE(Count, 1);
        // The body capsule comes last among a pawn's primitives, so it is read from the end of the
        // table.
        EXPECT_EQ(Table[Count - 1].pram1, c.Side);
        // The query also writes the rope it found back to the pawn, which is the remembered rope
        // of the test above.
        EXPECT_EQ(g_Pawns[0]->lastRopeTriggerVolumeName, c.Side);
    }
}

}  // namespace
