// The aim-bone controller: set-up from names, the blend time line, the aimed angle and its task.
#include <gtest/gtest.h>

#include "engine/QorThread.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GamePawn/SkelControlAimBone.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "tests/support/EngineFixture.h"

namespace {

// Base set-up comes first, then AnimScriptStaticInit; the tests look bones up by name only after
// both have run.
class AimBoneTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        AnimScriptStaticInit();
    }
    // The tasks of a controller in the main list.
    static int TasksOf(const USkelControlAimBone* Control) {
        // Tasks are told apart by their record pointer, so unrelated tasks in the list don't
        // disturb the count.
        int Count = 0;
        for (s_thread* t = ThreadFirst(); t; t = t->Next())
            if (t->record == Control) ++Count;
        return Count;
    }
};

TEST_F(AimBoneTest, SetUpFromNamesForcesTheSignsOfTheLimits) {
    USkelControlAimBone Control;
    EXPECT_EQ(Control.MaxAngle, 30.0f);
    EXPECT_EQ(Control.Interplant, 30000);
    // The limits go in with the wrong signs: 20 becomes a minimum of -20 and -45 a maximum of 45.
    Control.InitFromScriptCommandTemplate(FName("spine2"), FName("righthand"), FName("spine1"), 20.0f, -45.0f);
    EXPECT_EQ(Control.BoneIndex, 4);
    EXPECT_EQ(Control.EndEffectorBoneIndex, 20);
    EXPECT_EQ(Control.PlaneOfMotionBoneIndex, 3);
    EXPECT_EQ(Control.MinAngle, -20.0f);
    EXPECT_EQ(Control.MaxAngle, 45.0f);
    // Re-using the controller shows that a failed look-up overwrites the earlier 20 with -1 and
    // doesn't leave the old bone in place.
    Control.InitFromScriptCommandTemplate(FName("spine2"), FName("nosuchbone"), FName("spine1"), 0.0f, 0.0f);
    EXPECT_EQ(Control.EndEffectorBoneIndex, -1);
}

TEST_F(AimBoneTest, TheBlendTimeLineRampsHoldsAndFades) {
    struct Case {
        const char* Name;
        int Duration, In, Out;
        int T1, T2;
        std::vector<std::pair<int, float>> Factors;  // frame, factor
    };
    // In the first row the ramp ends at frame 5 and the fade starts at 20 - 5 = 15, so frame 1
    // gives 1/5 and frame 16 gives 4/5. In the second, 12 + 12 exceeds 20, so both blends are cut
    // to 10 and frame 11 gives 9/10. With zero-length blends the factor jumps straight between 0
    // and 1.
    const Case Cases[] = {
        {"20 frames, 5 in and 5 out", 20, 5, 5, 5, 15, {{0, 0.0f}, {1, 0.2f}, {5, 1.0f}, {10, 1.0f}, {15, 1.0f},
                                                         {16, 0.8f}, {19, 0.2f}, {20, 0.0f}, {21, 0.0f}}},
        {"blends meet in the middle", 20, 12, 12, 10, 10, {{5, 0.5f}, {10, 1.0f}, {11, 0.9f}}},
        {"no blend-in", 10, 0, 0, 0, 10, {{0, 1.0f}, {9, 1.0f}, {10, 0.0f}, {11, 0.0f}}},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        USkelControlAimBone Control;
        FVector Offset(0.0f, 0.0f, 0.0f);
        Control.QueueAiming(FName("head"), nullptr, nullptr, C.Duration, C.In, C.Out, Offset);
        EXPECT_EQ(Control.BlendIntervale1, C.T1);
        EXPECT_EQ(Control.BlendIntervale2, C.T2);
        EXPECT_EQ(Control.BlendIntervale3, C.Duration);
        EXPECT_EQ(Control.TicksRemaining, C.Duration);
        for (const auto& [Frame, Factor] : C.Factors) {
            // Setting the frame counter directly samples any point of the time line; the call
            // answers for that frame and then steps the counter, even past the end.
            Control.Interplant = Frame;
            EXPECT_NEAR(Control.NextBlendFactor(), Factor, 1e-6f) << "frame " << Frame;
            EXPECT_EQ(Control.Interplant, Frame + 1);
        }
        // Queueing started a task whose record points at this loop's local controller. It must be
        // killed before the controller goes out of scope, and the walk stops there because the
        // killed task's link is no longer to be followed.
        for (s_thread* t = ThreadFirst(); t; t = t->Next())
            if (t->record == &Control) {
                ThreadKill(t);
                break;
            }
    }
}

// The result is the dot product of unit directions times 57.2956, not an arc cosine: parallel
// gives 57.3 and perpendicular gives 0. The sideways target first loses its x part; unprojected it
// would give about 0.707 * 57.3 = 40.5.
TEST_F(AimBoneTest, TheAimedAngleIsTheScaledDotProductWithinTheLimits) {
    struct Case {
        const char* Name;
        float Max;
        s_Vector3 Target;
        float Expected;
    };
    // Base at the origin, end effector straight ahead along +z.
    const Case Cases[] = {
        {"straight ahead, clamped", 30.0f, {0.0f, 0.0f, 5.0f, 0.0f}, 30.0f},
        {"straight ahead, wide limits", 90.0f, {0.0f, 0.0f, 5.0f, 0.0f}, 57.295647f},
        {"straight up: perpendicular", 90.0f, {0.0f, 5.0f, 0.0f, 0.0f}, 0.0f},
        {"off to the side projects into the plane", 90.0f, {5.0f, 0.0f, 5.0f, 0.0f}, 57.295647f},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        USkelControlAimBone Control;
        // Only the upper limit varies, as no case yields a negative angle.
        Control.MaxAngle = C.Max;
        const s_Vector3 Base = {0.0f, 0.0f, 0.0f, 0.0f}, End = {0.0f, 0.0f, 1.0f, 0.0f};
        s_Vector3 Normal;
        EXPECT_NEAR(Control.AimAngleDegrees(Base, End, C.Target, &Normal), C.Expected, 1e-3f);
        EXPECT_NEAR(Normal.y, 0.0f, 1e-6f);  // the plane holds the vertical
    }
}

TEST_F(AimBoneTest, AQueuedAimRunsAsItsOwnTaskForItsFrames) {
    USkelControlAimBone Control;
    USkeletalMeshComponent Player, Target;
    FVector Offset(1.0f, 2.0f, 3.0f);
    Control.QueueAiming(FName("nosuchbone"), &Player, &Target, 3, 1, 1, Offset);
    EXPECT_EQ(Control.TargetBoneIndex, 0);  // an unknown target bone aims at bone 0
    EXPECT_EQ(Control.PlayerMesh, &Player);
    EXPECT_EQ(Control.BoneOffset.y, 2.0f);
    // This has to be an ASSERT: the search below leaves Task null when there is no match, and its
    // name is read next.
    ASSERT_EQ(TasksOf(&Control), 1);
    s_thread* Task = nullptr;
    for (s_thread* t = ThreadFirst(); t; t = t->Next())
        if (t->record == &Control) Task = t;
    EXPECT_STREQ(Task->name, "GamePawnIKThread");
    // Without skeletons each frame only counts down; the third frame ends the task.
    for (int Frame = 0; Frame < 3; ++Frame) ThreadProcess(nullptr);
    // The task leaves the list in the same pass that brings the count to 0, so nothing there still
    // refers to the local controller when the test ends.
    EXPECT_EQ(Control.TicksRemaining, 0);
    EXPECT_EQ(TasksOf(&Control), 0);
}

}  // namespace
