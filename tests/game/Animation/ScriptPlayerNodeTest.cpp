// The script player as the root of the node tree: sub-steps of at most one tick, root motion summed
// over them, the blend modes, the active child and the child records it owns.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/HAnim.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

namespace {

// A play-animation child that records its steps and moves one unit along x per tick of 1/60 s,
// turning a little about z each step.
class SteppingChild : public UZQ_AnimNodePlayAnimation {
public:
    void TickAnim(float DeltaSeconds, float) override {
        Steps.push_back(DeltaSeconds);
        AccumulatedTranslation = FVector(DeltaSeconds * 60.0f, 0.0f, 0.0f);
        const float Half = 0.05f;
        AccumulatedRotation = FQuat(0.0f, 0.0f, std::sin(Half), std::cos(Half));
    }
    std::vector<float> Steps;
};

struct PlayerRig {
    PlayerRig() {
        Player.SkelComponent = &Mesh;
        delete Player.Children(0).Anim;
        Child = new SteppingChild();
        Child->InitAnim(&Mesh, &Player);
        Player.Children(0).Anim = Child;
        Player.SetActiveChild(0, 0.0f);
        Player.mScript = &Script;
    }
    ~PlayerRig() { Player.mScript = nullptr; }
    void Frame(float Delta) {
        ++Mesh.TickTag;
        Player.TickAnim(Delta, 1.0f);
    }

    USkeletalMeshComponent Mesh;
    UZQ_AnimNodeScriptPlayer Player;
    ZQ_AnimScript Script;
    SteppingChild* Child;
};

TEST(ScriptPlayerNode, FramesAreCutIntoTicksAndRootMotionCoversTheWholeFrame) {
    struct Case {
        const char* Name;
        float Delta;
        int Mode;
        size_t Steps;
        float LastStep;
    };
    const Case Cases[] = {
        {"1/30 s", 1.0f / 30.0f, 0, 2, 0.016666668f},
        {"0.025 s", 0.025f, 0, 2, 0.025f - 0.016666668f},
        {"5 s is capped at 2 s", 5.0f, 0, 120, 0.016666668f},
        {"too short to tick", 0.00001f, 0, 0, 0.0f},
        {"blending in", 1.0f / 30.0f, 1, 1, 0.0f},
        {"goto-script blending in", 1.0f / 30.0f, 3, 1, 0.0f},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        PlayerRig Rig;
        Rig.Player.mInterpMode = C.Mode;
        Rig.Frame(C.Delta);
        ASSERT_EQ(Rig.Child->Steps.size(), C.Steps);
        if (C.Steps == 0) continue;
        EXPECT_NEAR(Rig.Child->Steps.back(), C.LastStep, 1e-6f);
        float Sum = 0.0f;
        for (float Step : Rig.Child->Steps) Sum += Step * 60.0f;
        EXPECT_NEAR(Rig.Child->AccumulatedTranslation.x, Sum, 1e-3f);
        // The turn of every sub-step is composed: n steps of 0.1 rad about z.
        const float Angle = 2.0f * std::atan2(Rig.Child->AccumulatedRotation.z, Rig.Child->AccumulatedRotation.w);
        EXPECT_NEAR(std::remainder(Angle - 0.1f * float(C.Steps), 6.2831853f), 0.0f, 1e-3f);
    }
}

TEST(ScriptPlayerNode, WithoutAScriptNothingTicks) {
    PlayerRig Rig;
    Rig.Player.mScript = nullptr;
    Rig.Frame(1.0f / 30.0f);
    EXPECT_TRUE(Rig.Child->Steps.empty());
}

TEST(ScriptPlayerNode, TheEndOfABlendInResynchronisesTheCommandIndex) {
    struct Case {
        const char* Name;
        int InterpIndex;   // where the Interpolate command sits in the list
        float InterpFrame;
        int Expected;
    };
    // Commands at frames 0, 6, 12, 20.
    const Case Cases[] = {
        {"first command at or after frame 12", 0, 12.0f, 2},
        {"never at or before the Interpolate command", 2, 0.0f, 3},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        PlayerRig Rig;
        ZQ_AnimScriptCmd_Interpolate Interp;
        Interp.mFrame = C.InterpFrame;
        ZQ_AnimScriptCmd_SetInterpolateQ Other[4];
        const int32_t Frames[] = {0, 6, 12, 20};
        for (int i = 0; i < 4; ++i) {
            new (Rig.Script.mList) ZQ_AnimScriptCmd*(i == C.InterpIndex ? static_cast<ZQ_AnimScriptCmd*>(&Interp)
                                                                          : &Other[i]);
            new (Rig.Script.mListTime) int32_t(Frames[i]);
        }
        Rig.Player.mInterpMode = 1;
        Rig.Player.FinishedBlendIn();
        EXPECT_EQ(Rig.Player.mInterpMode, 2);
        Rig.Frame(1.0f / 60.0f);
        EXPECT_EQ(Rig.Player.mInterpMode, 0);
        EXPECT_EQ(Rig.Player.mCmdIndex, C.Expected);
        ASSERT_EQ(Rig.Child->Steps.size(), 1u);
        EXPECT_EQ(Rig.Child->Steps[0], 0.0f);  // the resynchronising frame holds the animation
    }
}

TEST(ScriptPlayerNode, FinishedBlendInOnlyEndsABlend) {
    struct Case {
        int Mode, HasScript, After;
    };
    for (const Case& C : {Case{1, 1, 2}, Case{3, 1, 2}, Case{0, 1, 0}, Case{2, 1, 2}, Case{1, 0, 1}}) {
        SCOPED_TRACE(testing::Message() << "mode " << C.Mode << " script " << C.HasScript);
        PlayerRig Rig;
        if (!C.HasScript) Rig.Player.mScript = nullptr;
        Rig.Player.mInterpMode = C.Mode;
        Rig.Player.FinishedBlendIn();
        EXPECT_EQ(Rig.Player.mInterpMode, C.After);
    }
}

TEST(ScriptPlayerNode, TheActiveChildBlendsToFullWeight) {
    PlayerRig Rig;
    SteppingChild* Second = new SteppingChild();
    Second->InitAnim(&Rig.Mesh, &Rig.Player);
    FAnimBlendChild* Entry = new (Rig.Player.Children) FAnimBlendChild();
    Entry->Anim = Second;
    new (Rig.Player.TargetWeight) float(0.0f);

    Rig.Player.SetActiveChild(1, 0.2f);
    EXPECT_EQ(Rig.Player.ActiveChildIndex, 1);
    EXPECT_EQ(Rig.Player.BlendTimeToGo, 0.2f);
    EXPECT_EQ(Rig.Player.Children(0).Weight, 1.0f);  // the blend moves it later
    EXPECT_EQ(Rig.Player.TargetWeight(1), 1.0f);
    Rig.Player.SetActiveChild(7, 0.0f);  // out of range: child 0, at once
    EXPECT_EQ(Rig.Player.ActiveChildIndex, 0);
    EXPECT_EQ(Rig.Player.Children(0).Weight, 1.0f);
    EXPECT_EQ(Rig.Player.Children(1).Weight, 0.0f);
    EXPECT_EQ(Rig.Player.GetChildWeightTotal(), 1.0f);

    Rig.Player.RemoveChildAnimPlayer(2);  // beyond the count: nothing
    EXPECT_EQ(Rig.Player.Children.Num(), 2);
    Rig.Player.RemoveChildAnimPlayer(1);
    EXPECT_EQ(Rig.Player.Children.Num(), 1);
    EXPECT_EQ(Rig.Player.TargetWeight.Num(), 1);
    EXPECT_EQ(Rig.Player.GetTotalTreeTime(), 0.0f);
}

TEST(ScriptPlayerNode, ClassBitsOfTheTree) {
    UZQ_AnimNodeScriptPlayer Player;
    EXPECT_EQ(Cast<UZQ_AnimNodeScriptPlayer>(&Player), &Player);
    ASSERT_EQ(Player.Children.Num(), 1);
    ASSERT_EQ(Player.TargetWeight.Num(), 1);
    EXPECT_EQ(Player.Children(0).Weight, 0.0f);
    UAnimNode* Child = Player.Children(0).Anim;
    EXPECT_NE(Cast<UZQ_AnimNodePlayAnimation>(Child), nullptr);
    EXPECT_NE(Cast<UAnimNodeSequence>(Child), nullptr);
    EXPECT_EQ(Child->castMask, uint64_t(0x1 | 0x2 | 0x4));
    EXPECT_EQ(Player.castMask, uint64_t(0x1 | 0x8 | 0x10 | 0x100));
}

TEST(ScriptPlayerNode, DeferredCommandsAreListedOnce) {
    UZQ_AnimNodeScriptPlayer Player;
    int A = 0, B = 0;
    EXPECT_EQ(Player.IsThisCommandAnInterpCommand(&A), 0);
    Player.AddInterpScriptCommand(&A);
    Player.AddInterpScriptCommand(&A);
    Player.AddInterpScriptCommand(&B);
    EXPECT_EQ(Player.mInterpScriptCommands.Num(), 2);
    EXPECT_EQ(Player.IsThisCommandAnInterpCommand(&A), 1);
}

// Commands at frames 0, 6, 12 and 20 in the rig's script (the commands themselves are not run).
void FourCommands(ZQ_AnimScript& Script, ZQ_AnimScriptCmd_SetInterpolateQ (&Cmds)[4]) {
    const int32_t Frames[] = {0, 6, 12, 20};
    for (int i = 0; i < 4; ++i) {
        new (Script.mList) ZQ_AnimScriptCmd*(&Cmds[i]);
        new (Script.mListTime) int32_t(Frames[i]);
    }
}

TEST(ScriptPlayerNode, AJumpToAFrameMovesClockIndexAndAnimationsAndEndsTheirBlend) {
    struct Case {
        const char* Name;
        float Frame;
        int32_t Index;
        int16_t EventsAt;  // the first event channel's position afterwards (it was 4)
    };
    const Case Cases[] = {
        {"frame 12", 12.0f, 2, 4},
        {"between commands", 7.0f, 2, 4},
        {"past the last command", 30.0f, 4, 4},
        {"frame 0 plays the events again", 0.0f, 0, 0},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        PlayerRig Rig;
        ZQ_AnimScriptCmd_SetInterpolateQ Cmds[4];
        FourCommands(Rig.Script, Cmds);
        // The played animation and its size variant, each blending, with a bone channel ahead of two
        // event channels.
        s_hanim Anims[2];
        s_hchannel Channels[2][3];
        std::memset(static_cast<void*>(Anims), 0, sizeof Anims);
        std::memset(static_cast<void*>(Channels), 0, sizeof Channels);
        for (int a = 0; a < 2; ++a) {
            const uint32_t Types[3] = {0, ANIM_EVENT, ANIM_EVENT};
            for (int c = 0; c < 3; ++c) {
                Channels[a][c].type = Types[c];
                Channels[a][c].dataIndex = int16_t(3 + c);
                Channels[a][c].next = c < 2 ? &Channels[a][c + 1] : nullptr;
            }
            Anims[a].channels = Channels[a];
            Anims[a].blendTime = 0.2f;
            Anims[a].blendTimer = 0.1f;
            Anims[a].time = 0.5f;
        }
        Rig.Child->HAnim = &Anims[0];
        Rig.Child->TallToShortAnimSeq = &Anims[1];

        Rig.Player.SetFrame(C.Frame);
        EXPECT_FLOAT_EQ(Rig.Player.mCurrentTime, C.Frame / 60.0f);
        EXPECT_EQ(Rig.Player.mCmdIndex, C.Index);
        EXPECT_FLOAT_EQ(Rig.Child->GetAnimationTime(), C.Frame / 60.0f);
        for (int a = 0; a < 2; ++a) {
            SCOPED_TRACE(a == 0 ? "played" : "size variant");
            EXPECT_FLOAT_EQ(Anims[a].time, C.Frame / 60.0f);
            EXPECT_EQ(Anims[a].blendTime, 0.0f);
            EXPECT_EQ(Anims[a].blendTimer, 0.0f);
            EXPECT_EQ(Channels[a][0].dataIndex, 3);  // not an event channel
            EXPECT_EQ(Channels[a][1].dataIndex, C.EventsAt);
            EXPECT_EQ(Channels[a][2].dataIndex, 5);  // only the first event channel rewinds
        }
    }
}

// A counter-volume style command: run from the time line it waits in the player's list; run again
// from the list at its tick of the blend-in, it acts.
class DeferredCommand : public ZQ_AnimScriptCmd {
public:
    explicit DeferredCommand(int Tick) : m_Tick(Tick) {}
    int32_t GetTag() const override { return 0; }
    int GetInterpTickToStartCommand() override { return m_Tick; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override {
        if (player->IsThisCommandAnInterpCommand(this))
            ++m_Acted;
        else
            player->AddInterpScriptCommand(this);
    }
    int m_Tick;
    int m_Acted = 0;
};

TEST(ScriptPlayerNode, DeferredCommandsActAtTheirTickOfTheBlendIn) {
    PlayerRig Rig;
    s_hanim Anim;
    std::memset(static_cast<void*>(&Anim), 0, sizeof Anim);
    Anim.blendTime = 0.2f;
    Rig.Child->HAnim = &Anim;
    Rig.Player.mLastTransitionDuration = 0.1f;  // six ticks of blend
    Rig.Player.mInterpMode = 1;
    DeferredCommand Early(3), Late(5);
    Early.Run(&Rig.Player);
    Late.Run(&Rig.Player);
    ASSERT_EQ(Rig.Player.mInterpScriptCommands.Num(), 2);
    ASSERT_EQ(Early.m_Acted + Late.m_Acted, 0);

    // The blend tick is 6 x blendTimer / blendTime, truncated.
    struct Step {
        float BlendTimer;
        int Early, Late, Listed;
    };
    const Step Steps[] = {
        {0.0f, 0, 0, 2},   // tick 0
        {0.11f, 1, 0, 2},  // 3.3, tick 3: the first entry acts and the list stays
        {0.13f, 2, 0, 2},  // 3.9 is still tick 3: it acts again
        {0.14f, 2, 0, 2},  // tick 4: nobody
        {0.17f, 2, 1, 0},  // tick 5: the last entry acts and the list empties
        {0.17f, 2, 1, 0},
    };
    for (const Step& S : Steps) {
        SCOPED_TRACE(testing::Message() << "blend timer " << S.BlendTimer);
        Anim.blendTimer = S.BlendTimer;
        Rig.Frame(1.0f / 60.0f);
        EXPECT_EQ(Early.m_Acted, S.Early);
        EXPECT_EQ(Late.m_Acted, S.Late);
        EXPECT_EQ(Rig.Player.mInterpScriptCommands.Num(), S.Listed);
    }
}

TEST(ScriptPlayerNodeDeathTest, RemovingANegativeChildIsFatal) {
    UZQ_AnimNodeScriptPlayer Player;
    EXPECT_DEATH(Player.RemoveChildAnimPlayer(-1), "i>=0");
}

}  // namespace
