// The play-animation node: public time mapped onto the sequence, the restart's variables, the blend-in
// timer and the end of the animation reported to the pawn and its machine.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/HAnim.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GamePawn/GamePawn.h"
#include "tests/game/AnimFSM/AnimFSMFixture.h"

namespace {

// A node over a sequence of the given length, its played range the whole sequence unless given.
void Range(UZQ_AnimNodePlayAnimation& Node, float Length, float Start, float End, float Scale) {
    // The node points at the sequence held inside itself, so a test needs no separate sequence
    // object that would have to outlive it.
    Node.AnimSeq = &Node.AnimSeqInstance;
    Node.AnimSeqInstance.SequenceLength = Length;
    Node.StartingTime = Start;
    // An end before the start is allowed: the range then runs to the end of the sequence and goes
    // on from 0.
    Node.EndingTime = End;
    Node.TimeScale = Scale;
}

// Checks the public length first, then sets public times and reads back the time inside the
// sequence.
TEST(PlayAnimationNode, PublicTimeMapsOntoTheSequence) {
    struct Point {
        float Public, Internal;
    };
    struct Case {
        const char* Name;
        float Length, Start, End, Scale;
        int Reverse;
        FZQ_AnimationTimeSubscale Sub;
        bool HasSub;
        // Seconds the range takes to play. At scale 2, 4 s last 2 s; from 4 round to 1 in a 5 s
        // sequence is 1 + 1 = 2 s. Half speed between 1 and 2 makes that second last two, so 1 + 2
        // + 2 = 5, and public 2.0 lands on 1 + 1.0 * 0.5 = 1.5. Scale 0 gives length 0 instead of
        // a division by zero.
        float PublicLength;
        Point Points[3];
    };
    const Case Cases[] = {
        {"scaled by 2", 4.0f, 0.0f, 4.0f, 2.0f, 0, {}, false, 2.0f, {{1.5f, 3.0f}, {0.0f, 0.0f}, {2.0f, 4.0f}}},
        {"wrapping past the end", 5.0f, 4.0f, 1.0f, 1.0f, 0, {}, false, 2.0f, {{1.5f, 0.5f}, {0.0f, 4.0f}, {0.5f, 4.5f}}},
        {"a sub-range at half speed", 4.0f, 0.0f, 4.0f, 1.0f, 0, {0.5f, 1.0f, 2.0f}, true, 5.0f,
         {{2.0f, 1.5f}, {4.0f, 3.0f}, {0.5f, 0.5f}}},
        {"a sub-range that never plays", 4.0f, 0.0f, 4.0f, 1.0f, 0, {0.0f, 1.0f, 2.0f}, true, 3.0f,
         {{0.5f, 0.0f}, {2.0f, 0.0f}, {3.0f, 0.0f}}},
        {"reversed", 4.0f, 0.0f, 4.0f, 1.0f, 1, {}, false, 4.0f, {{0.0f, 4.0f}, {4.0f, 0.0f}, {1.0f, 3.0f}}},
        {"a sequence without length", 0.0f, 0.0f, 0.0f, 1.0f, 0, {}, false, 0.0f, {{1.0f, 0.0f}, {0.0f, 0.0f}, {2.0f, 0.0f}}},
        {"time scale 0", 4.0f, 0.0f, 4.0f, 0.0f, 0, {}, false, 0.0f, {{1.0f, 0.0f}, {0.0f, 0.0f}, {2.0f, 0.0f}}},
    };
    for (const Case& c : Cases) {
        UZQ_AnimNodePlayAnimation Node;
        Range(Node, c.Length, c.Start, c.End, c.Scale);
        Node.ReverseAnimation = uint8_t(c.Reverse);
        // Placement new on an engine array appends an element, so the node gets a sub-range only
        // in the cases that have one.
        if (c.HasSub) new (Node.TimeSubscales) FZQ_AnimationTimeSubscale(c.Sub);
        EXPECT_NEAR(Node.GetAnimationLength(), c.PublicLength, 1e-5f) << c.Name;
        for (const Point& p : c.Points) {
            Node.SetAnimationTime(p.Public);
            // The public time comes back exactly as it was set, even where the sequence has no
            // length and the internal time stays 0.
            EXPECT_EQ(Node.GetAnimationTime(), p.Public) << c.Name;
            EXPECT_NEAR(Node.CurrentTime, p.Internal, 1e-5f) << c.Name << " at " << p.Public;
        }
    }
}

TEST(PlayAnimationNode, RestartReadsTheStartAndTheDesiredLengthFromTheMachinesVariables) {
    const FName Start("SkipTo"), Length("PlayFor"), Output("PlayedTime");
    struct Case {
        const char* Name;
        bool HasComponent;
        float SkipTo, PlayFor;
        bool NameLength;
        // The rate is the sequence's length over the wanted length, 4 / 2 = 2. With no length
        // variable named it stays 1; with one named but 0 or unreadable it is 0.
        float Public, RateModification;
    };
    const Case Cases[] = {
        {"no variables", false, 0.0f, 0.0f, false, 0.0f, 1.0f},
        {"a negative start is 0", true, -0.5f, 0.0f, false, 0.0f, 1.0f},
        {"a start of 0.5", true, 0.5f, 0.0f, false, 0.5f, 1.0f},
        {"4 s played in 2 s", true, 0.0f, 2.0f, true, 0.0f, 2.0f},
        {"a desired length of 0 stands still", true, 0.0f, 0.0f, true, 0.0f, 0.0f},
        {"a length named without the component", false, 0.0f, 2.0f, true, 0.0f, 0.0f},
    };
    for (const Case& c : Cases) {
        UZQ_AnimationFSMComponent Component;
        // Both variables are filled in each case, so a case without the component shows that the
        // node ignores them when it isn't linked.
        Component.SetVariableFloat(Start, c.SkipTo);
        Component.SetVariableFloat(Length, c.PlayFor);
        UZQ_AnimNodePlayAnimation Node;
        Range(Node, 4.0f, 0.0f, 4.0f, 1.0f);
        Node.AnimFSM = c.HasComponent ? &Component : nullptr;
        Node.StartingSkipTimeVariableName = Start;
        if (c.NameLength) Node.AnimationLengthVariableName = Length;
        Node.AnimationTimeOutputVariableName = Output;
        // A value other than 1, so that the check below shows Restart resetting the rate.
        Node.Rate = 3.0f;
        Node.Restart();
        EXPECT_EQ(Node.GetAnimationTime(), c.Public) << c.Name;
        EXPECT_EQ(Node.VariableRateModification, c.RateModification) << c.Name;
        EXPECT_EQ(Node.Rate, 1.0f) << c.Name;
        EXPECT_EQ(Node.bPlaying, 1) << c.Name;
        // The start time is also written to the output variable, after the clamp: -0.5 is stored
        // as 0. Without a component there is nowhere to store it.
        if (c.HasComponent) {
            EXPECT_EQ(Component.FindVariable(Output, 0)->FloatStorage[0], c.Public) << c.Name;
        }
    }
}

// A pawn whose mesh the node animates, playing one engine animation record.
struct NodeRig {
    NodeRig() {
        // The engine record is plain data with no values of its own; zeroing it gives every test
        // known timers and no channels.
        std::memset(static_cast<void*>(&Anim), 0, sizeof Anim);
        Mesh.Owner = &Pawn;
        Pawn.Mesh = &Mesh;
        Pawn.ScriptPlayer = &Player;
        Player.SkelComponent = &Mesh;
        Player.mScript = &Script;
        Range(Node, 2.0f, 0.0f, 2.0f, 1.0f);
        Node.SkelComponent = &Mesh;
        Node.HAnim = &Anim;
        Anim.timeEnd = 2.0f;
        // Comes last because it starts playback with the range, mesh and record already in place.
        Node.Restart();
    }
    // Members are destroyed in reverse order, so the script goes before the player, and the player
    // and mesh before the pawn. Clearing these links keeps the later destructors from seeing dead
    // objects.
    ~NodeRig() {
        Player.mScript = nullptr;
        Pawn.Mesh = nullptr;
        Pawn.ScriptPlayer = nullptr;
    }
    s_hanim Anim;
    AGamePawn Pawn;
    USkeletalMeshComponent Mesh;
    UZQ_AnimNodeScriptPlayer Player;
    ZQ_AnimScript Script;
    UZQ_AnimNodePlayAnimation Node;
};

TEST(PlayAnimationNode, TheBlendInEndsOnItsSixthTickWhateverTheStep) {
    for (float Step : {1.0f / 60.0f, 0.0f, 0.05f}) {
        NodeRig Rig;
        // 0.1 s is six ticks of 1/60 s. The blend counts ticks, not the step passed in, so even a
        // step of 0 ends it on the sixth.
        Rig.Anim.blendTime = 0.1f;
        Rig.Player.mInterpMode = 1;
        int EndedOn = 0;
        // Two ticks beyond the expected six let a late end show as 7 or 8; 0 means the blend never
        // ended.
        for (int Tick = 1; Tick <= 8 && !EndedOn; ++Tick) {
            Rig.Node.TickAnim(Step, 1.0f);
            if (Rig.Player.mInterpMode == 2) EndedOn = Tick;
        }
        EXPECT_EQ(EndedOn, 6) << Step;
        // An exact comparison: the timer finishes on the blend time itself, not slightly past it.
        EXPECT_EQ(Rig.Anim.blendTimer, 0.1f) << Step;
        EXPECT_FLOAT_EQ(Rig.Anim.time, Rig.Node.GetAnimationTime()) << Step;
    }
}

TEST(PlayAnimationNode, WithoutPlayingOrWithoutTheLocatorThereIsNoRootMotion) {
    NodeRig Rig;
    for (int Case = 0; Case < 2; ++Case) {
        // Left-over motion from an earlier tick, which the tick must replace with zero translation
        // and the identity rotation.
        Rig.Node.AccumulatedTranslation = FVector(1.0f, 2.0f, 3.0f);
        Rig.Node.AccumulatedRotation = FQuat(0.5f, 0.5f, 0.5f, 0.5f);
        if (Case == 0) Rig.Node.bPlaying = 0;
        if (Case == 1) {
            // Playing again, so that the missing locator alone accounts for the result.
            Rig.Node.bPlaying = 1;
            Rig.Node.UsePositionLocator = 0;
        }
        Rig.Node.TickAnim(1.0f / 60.0f, 1.0f);
        EXPECT_EQ(Rig.Node.AccumulatedTranslation.x, 0.0f) << Case;
        EXPECT_EQ(Rig.Node.AccumulatedRotation.w, 1.0f) << Case;
    }
}

// The end of an animation, reported to a pawn whose machine leaves "Swing" (or "ApronIdle") for "Idle"
// on "AnimationFinishedTrigger".
class PlayAnimationEnd : public AnimFSMTest {};

TEST_F(PlayAnimationEnd, RunningPastTheEndTellsTheMachineUnlessOnTheApron) {
    ZQ_AnimNodeScriptPlayerStaticInit();
    for (const char* From : {"Swing", "ApronIdle"}) {
        // Both starting states get the same transition to Idle, so a difference in outcome can't
        // come from the machine's data.
        const std::string Yaml = std::string("machine: {StartingState: ") + From +
                                 "}\nstates: [{name: Idle}, {name: " + From +
                                 "}]\ntransitions:\n  - {from: " + From +
                                 ", to: Idle, Priority: 1, triggers: [{class: UZQ_AnimFSMTrigger, name: "
                                 "AnimationFinishedTrigger}]}\n";
        // Each pass starts without the previous machine and pawns, so the state comes from this
        // pass's text alone.
        if (m_Machine) DeleteAnimFSM(m_Machine);
        m_Pawns.clear();
        Load(Yaml);
        AGamePawn* P = Pawn(0);
        NodeRig Rig;
        // Replaces the rig's own pawn as the mesh's owner, so the end is reported to the pawn that
        // runs the machine.
        Rig.Mesh.Owner = P;
        P->bOverrideOutOfRing = 1;
        // One step of 2.5 s overshoots the 2 s animation; both clocks must stop at 2.0.
        Rig.Node.TickAnim(2.5f, 1.0f);
        EXPECT_EQ(Rig.Anim.time, 2.0f) << From;
        EXPECT_EQ(Rig.Node.GetAnimationTime(), 2.0f) << From;
        EXPECT_EQ(P->bOverrideOutOfRing, 0) << From;
        P->AnimFSM->Tick(1.0f / 60.0f);
        // On the apron the clock still stops and the override is still cleared, but the machine
        // stays where it was.
        EXPECT_EQ(StateOf(P), std::string(From) == "Swing" ? "Idle" : From);
    }
}

}  // namespace
