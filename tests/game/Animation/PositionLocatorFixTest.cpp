// The script player's position-locator fix: the pawn turns by the yaw between the old and the new
// locator, the hips' blend-from pose turns back by the same angle, and their blend-from position
// takes their current x and y.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "AnimScriptCmdTables.h"
#include "engine/HAnim.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GamePawn/GamePawn.h"
#include "tests/support/EngineFixture.h"

namespace {

s_Vector4 AboutZ(float Angle) { return {0.0f, 0.0f, std::sin(Angle / 2.0f), std::cos(Angle / 2.0f)}; }
s_Vector4 AboutX(float Angle) { return {std::sin(Angle / 2.0f), 0.0f, 0.0f, std::cos(Angle / 2.0f)}; }

class PositionLocatorFixTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        AnimScriptStaticInit();
        ResetRig();
    }
    // The animation, the pawn's facing and the script player as each case starts them.
    void ResetRig() {
        std::memset(static_cast<void*>(&Anim), 0, sizeof Anim);
        std::memset(static_cast<void*>(Channels), 0, sizeof Channels);
        // Hips rotation, hips position (ANIM_POS), hips position (ANIM_FPOS), locator rotation.
        const uint32_t Bones[4] = {1, 1, 1, 35};
        const uint32_t Types[4] = {ANIM_QUAT, ANIM_POS, ANIM_FPOS, ANIM_QUAT};
        for (int i = 0; i < 4; ++i) {
            Channels[i].boneId = Bones[i];
            Channels[i].type = Types[i];
            Channels[i].next = i < 3 ? &Channels[i + 1] : nullptr;
            Channels[i].blend.quat = {0.0f, 0.0f, 0.0f, 1.0f};
        }
        Channels[0].currentData = AboutX(1.5707963f);  // hips well away from their blend-from pose
        for (int i : {1, 2}) {
            Channels[i].currentData = {3.0f, 4.0f, 5.0f, 0.0f};
            Channels[i].blend.trans = {0.0f, 0.0f, 0.0f, 0.0f};
        }
        Anim.channels = Channels;
        Mesh.Owner = &Pawn;
        Pawn.Rotation = FRotator(0.0f, 10.0f, 0.0f);
        Pawn.ZQ_DesiredRotation = FRotator(0.0f, 10.0f, 0.0f);
        Player.SkelComponent = &Mesh;
        Script.mAnimName = FName("Punch_01");
        Player.mScript = &Script;
        Cast<UZQ_AnimNodePlayAnimation>(Player.Children(0).Anim)->HAnim = &Anim;
        Player.m_FixPositionLocator = 1;
    }
    void TearDown() override {
        Player.mScript = nullptr;
        EngineKernelTest::TearDown();
    }
    void LocatorTurn(float Angle) { Channels[3].currentData = AboutZ(Angle); }

    s_hanim Anim;
    s_hchannel Channels[4];
    AGamePawn Pawn;
    USkeletalMeshComponent Mesh;
    UZQ_AnimNodeScriptPlayer Player;
    ZQ_AnimScript Script;
};

TEST_F(PositionLocatorFixTest, TheLocatorsTurnTurnsThePawnAndTheHipsBack) {
    struct Case {
        const char* Name;
        float Locator;
        float HipNow;  // the hips' current turn about x
        float Turn;    // the pawn's yaw change afterwards, degrees (its sign: the locator's way)
    };
    const Case Cases[] = {
        {"0.3 rad one way", 0.3f, 1.5707963f, 0.3f * 57.29578f},
        {"0.3 rad the other way", -0.3f, 1.5707963f, -0.3f * 57.29578f},
        {"0.005 rad: too small", 0.005f, 1.5707963f, 0.0f},
        {"hips already close to their blend-from pose", 0.3f, 0.2f, 0.0f},
    };
    float FirstTurn = 0.0f, FirstHipTurn = 0.0f;
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        ResetRig();
        LocatorTurn(C.Locator);
        Channels[0].currentData = AboutX(C.HipNow);
        Player.FixPositionLocatorRotation();
        EXPECT_EQ(Player.m_FixPositionLocator, 0);
        const float Turn = Pawn.Rotation.Yaw - 10.0f;
        EXPECT_NEAR(std::fabs(Turn), std::fabs(C.Turn), 0.02f);
        EXPECT_NEAR(Pawn.ZQ_DesiredRotation.Yaw - 10.0f, Turn, 1e-4f);
        // The two ways turn the pawn in opposite directions.
        // The hips' blend-from pose turns about the vertical by the same angle.
        const s_Quaternion& Q = Channels[0].blend.quat;
        const float HipTurn = 2.0f * std::atan2(Q.z, Q.w) * 57.29578f;
        EXPECT_NEAR(std::fabs(HipTurn), std::fabs(C.Turn), 0.02f);
        if (C.Locator == 0.3f && C.Turn != 0.0f) {
            FirstTurn = Turn;
            FirstHipTurn = HipTurn;
        }
        if (C.Locator == -0.3f) {
            EXPECT_LT(Turn * FirstTurn, 0.0f);
            EXPECT_LT(HipTurn * FirstHipTurn, 0.0f);
        }
    }
}

TEST_F(PositionLocatorFixTest, HipsTakeTheirCurrentPlaneExceptAnAnchoredOnlyPosition) {
    struct Case {
        const char* Name;
        bool AnchorZFirst, AnchorXY;
        float PosX;  // the ANIM_POS channel's blend x afterwards
    };
    const Case Cases[] = {
        {"no anchor", false, false, 0.0f},
        {"AnchorXY at frame 0", false, true, 3.0f},
        {"AnchorZ before AnchorXY", true, true, 0.0f},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        ResetRig();
        ZQ_AnimScriptCmd_AnchorZ AnchorZ;
        ZQ_AnimScriptCmd_AnchorXY AnchorXY;
        if (C.AnchorZFirst) {
            new (Script.mList) ZQ_AnimScriptCmd*(&AnchorZ);
            new (Script.mListTime) int32_t(0);
        }
        if (C.AnchorXY) {
            new (Script.mList) ZQ_AnimScriptCmd*(&AnchorXY);
            new (Script.mListTime) int32_t(0);
        }
        LocatorTurn(0.0f);
        Player.FixPositionLocatorRotation();
        EXPECT_EQ(Channels[1].blend.trans.x, C.PosX);
        EXPECT_EQ(Channels[2].blend.trans.x, 3.0f);  // ANIM_FPOS: always
        EXPECT_EQ(Channels[2].blend.trans.y, 4.0f);
        EXPECT_EQ(Channels[2].blend.trans.z, 0.0f);
        Script.mList.Empty();
        Script.mListTime.Empty();
    }
}

TEST_F(PositionLocatorFixTest, SkippedAnimationsAndFirstAnimationsRunNoFix) {
    LocatorTurn(0.3f);
    Script.mAnimName = FName("GrabHipToss_A_Shared_01");
    Player.FixPositionLocatorRotation();
    EXPECT_EQ(Player.m_FixPositionLocator, 1);
    EXPECT_EQ(Pawn.Rotation.Yaw, 10.0f);
    Script.mAnimName = FName("Punch_01");
    Player.m_FixPositionLocator = 0;
    Player.FixPositionLocatorRotation();
    EXPECT_EQ(Pawn.Rotation.Yaw, 10.0f);
}

}  // namespace
