// The skeletal mesh component: bone queries in game units, the muscle-flex constraints it makes and
// their frame steps, and the frame's pose with the pawn's scale offset and anchor bones.
#include "game/GamePawn/SkeletalMeshComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "GameTables.h"
#include "engine/HMatrix.h"
#include "engine/HModel.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/EngineFixture.h"

namespace {

constexpr float kPi = 3.14159265f;

// A model of `Bones` bones, bone i at (i, 2i, 3i) engine units with its axes turned a quarter about z,
// each resting at local translation (0, i / 10, 0).
class SkelMeshTest : public EngineKernelTest {
protected:
    // The physics world is a singleton shared by all tests in the process, so it is reset before
    // each one.
    void SetUp() override {
        EngineKernelTest::SetUp();
        AnimScriptStaticInit();
        GetGamePhysicsWorldSingleton().Reset();
        MakeModel(60);
    }
    // Can be called again to swap in a model of another size. The bone list points into the
    // vector's storage, so the vector must be filled first and not resized afterwards except
    // through here.
    void MakeModel(int Bones) {
        m_Bones.assign(size_t(Bones), s_hmatrix_bone{});
        for (int i = 0; i < Bones; ++i) {
            s_hmatrix_bone& B = m_Bones[size_t(i)];
            std::memset(&B, 0, sizeof B);
            B.worldMatrix = IDMatrix4;
            // Zeros on the first two diagonal places with -1 and 1 beside them make the quarter
            // turn; elements 3, 7 and 11 hold the position.
            B.worldMatrix.element[0] = B.worldMatrix.element[5] = 0.0f;
            B.worldMatrix.element[1] = -1.0f;
            B.worldMatrix.element[4] = 1.0f;
            B.worldMatrix.element[3] = float(i);
            B.worldMatrix.element[7] = 2.0f * float(i);
            B.worldMatrix.element[11] = 3.0f * float(i);
            B.localQuatSys.quat = {0.0f, 0.0f, 0.0f, 1.0f};
            B.localQuatSys.trans = {0.0f, float(i) / 10.0f, 0.0f, 0.0f};
            B.localQuatSys.scale = {1.0f, 1.0f, 1.0f, 0.0f};
        }
        std::memset(&m_Matrix, 0, sizeof m_Matrix);
        m_Matrix.numBones = int16_t(Bones);
        m_Matrix.boneList = m_Bones.data();
        std::memset(&m_Model, 0, sizeof m_Model);
        m_Model.numBones = Bones;
        m_Model.hmatrix = &m_Matrix;
        m_Mesh.HModel = &m_Model;
        m_Mesh.SkeletalMesh = &m_SkeletalMesh;
    }
    void TearDown() override {
        // The description is a member of the fixture, so the component lets go of it before the
        // base tear-down.
        m_Mesh.SkeletalMesh = nullptr;
        EngineKernelTest::TearDown();
    }
    // Refers straight into m_Bones, so tests see what the update writes; MakeModel invalidates the
    // reference.
    s_QuatCoordSys& Local(int Bone) { return m_Bones[size_t(Bone)].localQuatSys; }
    // The driving bone turned about its y axis so that its matrix's second Euler angle is `Degrees`.
    void DriveTo(int Bone, float Degrees) {
        // A quaternion holds half the angle, hence 360 rather than 180. The sign is flipped to
        // suit the matrix's Euler angle: 70 degrees gives y = -0.574 and w = 0.819.
        const float Half = -Degrees * kPi / 360.0f;
        Local(Bone).quat = {0.0f, std::sin(Half), 0.0f, std::cos(Half)};
    }

    std::vector<s_hmatrix_bone> m_Bones;
    s_hmatrix m_Matrix;
    s_hmodel m_Model;
    USkeletalMesh m_SkeletalMesh;
    USkeletalMeshComponent m_Mesh;
};

TEST_F(SkelMeshTest, BoneQueriesAnswerInGameUnitsAndTheNoneNameLeavesThingsAsTheyAre) {
    // "head" is game bone 6.
    const FVector Head = m_Mesh.GetBoneLocation(FName("head"));
    // Bone 6 stands at (6, 12, 18) engine units; one engine unit is 100 game units.
    EXPECT_FLOAT_EQ(Head.x, 600.0f);
    EXPECT_FLOAT_EQ(Head.y, 1200.0f);
    EXPECT_FLOAT_EQ(Head.z, 1800.0f);
    EXPECT_EQ(m_Mesh.MatchRefBone(FName("righthand")), 20);
    const FVector None = m_Mesh.GetBoneLocation(FName_NONE);
    EXPECT_EQ(None.x, 0.0f);
    EXPECT_EQ(None.y, 0.0f);
    EXPECT_EQ(None.z, 0.0f);

    // The matrix keeps the bone's axes and takes the position in game units.
    const FMatrix M = m_Mesh.GetBoneMatrix(FName("head"));
    EXPECT_EQ(M.element[1], -1.0f);
    EXPECT_EQ(M.element[4], 1.0f);
    EXPECT_EQ(M.element[0], 0.0f);
    EXPECT_FLOAT_EQ(M.element[3], 600.0f);
    EXPECT_FLOAT_EQ(M.element[7], 1200.0f);
    EXPECT_FLOAT_EQ(M.element[11], 1800.0f);
    EXPECT_EQ(M.element[15], 1.0f);
    FMatrix Kept = FMatrix::Identity;
    // A marker that neither an identity nor a bone matrix would hold here, so its survival shows
    // that the none name writes nothing.
    Kept.element[3] = 5.0f;
    m_Mesh.GetBoneMatrix(FName_NONE, &Kept);
    EXPECT_EQ(Kept.element[3], 5.0f);
    EXPECT_EQ(Kept.element[0], 1.0f);
}

TEST_F(SkelMeshTest, AnUnknownBoneNameIsFatal) {
    // The death test runs the statement in a child process, so the fatal assert doesn't end this
    // one.
    EXPECT_DEATH(m_Mesh.GetBoneLocation(FName("tail")),
                 BareAssert("0", "ZQ_AnimScript", "Unable to GetBoneId() for tail\n"));
    EXPECT_DEATH(m_Mesh.GetBoneMatrix(FName("tail")), "Unable to GetBoneId\\(\\) for tail");
}

TEST_F(SkelMeshTest, TheFiveConstraintsAreMadeSwitchedOffOnlyWithAModelAndItsDescription) {
    {
        USkeletalMeshComponent NoModel;
        NoModel.SkeletalMesh = &m_SkeletalMesh;
        NoModel.InitConstraint();
        EXPECT_EQ(NoModel.BoneConstraintArray.Num(), 0);
        // The description is used again after this block, so the short-lived component gives it up
        // before being destroyed.
        NoModel.SkeletalMesh = nullptr;
        USkeletalMeshComponent NoDescription;
        NoDescription.HModel = &m_Model;
        NoDescription.InitConstraint();
        EXPECT_EQ(NoDescription.BoneConstraintArray.Num(), 0);
    }
    m_Mesh.InitConstraint();
    // Must stop the test on failure, since the array is indexed up to 4 below.
    ASSERT_EQ(m_Mesh.BoneConstraintArray.Num(), 5);
    // Kind 2 is the biceps, 0 the abs and 1 the chest. The static_casts below are unchecked and
    // rely on this order.
    const int Kinds[5] = {2, 2, 0, 1, 1};
    const int Bones[5] = {46, 46, 42, 55, 56};
    for (int i = 0; i < 5; ++i) {
        UBoneConstraint* C = m_Mesh.BoneConstraintArray(i);
        EXPECT_EQ(C->m_constrainId, Kinds[i]) << i;
        EXPECT_EQ(C->m_constraintActive, 0) << i;
        EXPECT_EQ(C->m_model, &m_Model) << i;
        // The rest translation is taken from the bone when the constraint is made, for example 4.6
        // for bone 46; the later swings are measured from it.
        EXPECT_FLOAT_EQ(C->m_originalTrans.y, float(Bones[i]) / 10.0f) << i;
    }
    auto* Left = static_cast<UBoneConstraintBiceps*>(m_Mesh.BoneConstraintArray(0));
    auto* Right = static_cast<UBoneConstraintBiceps*>(m_Mesh.BoneConstraintArray(1));
    EXPECT_EQ(Left->m_drivingBone, 9);
    EXPECT_EQ(Right->m_drivingBone, 19);
    // Both biceps move bone 46 and differ in driving bone and sign: the right one mirrors the left
    // in amplitude and angle.
    EXPECT_EQ(Left->m_amplitud, 2.5f);
    EXPECT_EQ(Right->m_amplitud, -2.5f);
    EXPECT_EQ(Right->m_dringBoneMaxAngle, -70.0f);
    auto* Abs = static_cast<UBoneConstraintAbs*>(m_Mesh.BoneConstraintArray(2));
    EXPECT_EQ(Abs->m_scale, 10.0f);
    EXPECT_FLOAT_EQ(Abs->m_period, 1.0f);
    // The frequency is 2 pi divided by the period, here 6.2832 / 1.
    EXPECT_FLOAT_EQ(Abs->m_freq, 6.2832f);
}

TEST_F(SkelMeshTest, AChestSwingsItsBoneByItsScaleOneCyclePerSixtyUpdatesWhateverTheFrameTime) {
    m_Mesh.InitConstraint();
    auto* Chest = static_cast<UBoneConstraintChest*>(m_Mesh.BoneConstraintArray(3));
    const float Rest = 5.5f;
    // Switched off: the bone stays.
    m_Mesh.UpdateSkelPose(1.0f / 60.0f, 1);
    EXPECT_EQ(Local(55).trans.y, Rest);
    EXPECT_FALSE(m_Bones[55].flags & HBONE_TransChanged);

    Chest->SetParameters(1, 2.5f, 1.0f);
    float Low = 1e9f, High = -1e9f;
    std::vector<float> Cycle;
    for (int i = 0; i < 120; ++i) {
        // Frame times alternate between 1/30 and 0.5 s, yet the cycle below still takes 60 calls:
        // the phase advances per update, not by elapsed time.
        m_Mesh.UpdateSkelPose(i % 2 ? 0.5f : 1.0f / 30.0f, 1);
        Cycle.push_back(Local(55).trans.y);
        Low = std::min(Low, Local(55).trans.y);
        High = std::max(High, Local(55).trans.y);
    }
    EXPECT_NEAR(High, Rest + 2.5f, 1e-3f);
    EXPECT_NEAR(Low, Rest - 2.5f, 1e-3f);
    EXPECT_FLOAT_EQ(Cycle[0], Rest);  // the first update swings from phase 0
    // Update 15 is a quarter cycle, the sine's peak at 5.5 + 2.5 = 8; update 45 is three quarters,
    // its trough at 3.
    EXPECT_NEAR(Cycle[15], Rest + 2.5f, 1e-3f);
    EXPECT_NEAR(Cycle[45], Rest - 2.5f, 1e-3f);
    for (int i = 0; i < 60; ++i) EXPECT_NEAR(Cycle[size_t(i) + 60], Cycle[size_t(i)], 2e-3f) << i;
    EXPECT_TRUE(m_Bones[55].flags & HBONE_TransChanged);
    EXPECT_EQ(Local(56).trans.y, 5.6f);  // the other side stays off
}

TEST_F(SkelMeshTest, ABicepsPushesAndSwellsItsBoneAcrossTheDrivingBonesAngleRange) {
    m_Mesh.InitConstraint();
    struct Case {
        const char* Name;
        int Constraint, Driver;
        float Yaw;
        float Trans, Scale;
    };
    const float Rest = 4.6f;
    // The left range runs from 25 to 70 degrees and the right from -25 to -70. With t the fraction
    // covered, the push is 2.5 * t and the scale 1 + t, held at 1.5. For -36.25, t = 11.25 / 45 =
    // 0.25, giving a push of 0.625 and a scale of 1.25; at half way the scale has already reached
    // its cap.
    const Case Cases[] = {
        {"left at its minimum", 0, 9, 25.0f, Rest, 1.0f},
        {"left at its maximum", 0, 9, 70.0f, Rest + 2.5f, 1.5f},
        {"left half way", 0, 9, 47.5f, Rest + 1.25f, 1.5f},
        {"right at its maximum", 1, 19, -70.0f, Rest - 2.5f, 1.5f},
        {"right a quarter in", 1, 19, -36.25f, Rest - 0.625f, 1.25f},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        // Both biceps write bone 46, so the one left on by the previous case would disturb this
        // one.
        for (int i = 0; i < 5; ++i) m_Mesh.BoneConstraintArray(i)->m_constraintActive = 0;
        auto* B = static_cast<UBoneConstraintBiceps*>(m_Mesh.BoneConstraintArray(C.Constraint));
        // Both sides get the same positive 2.5, though the right one is still expected to push
        // downwards. Results are measured from the rest position, so cases don't add up.
        B->SetParameters(1, 1.0f, 2.5f);
        DriveTo(C.Driver, C.Yaw);
        m_Mesh.UpdateSkelPose(1.0f / 60.0f, 1);
        EXPECT_NEAR(Local(46).trans.y, C.Trans, 1e-3f);
        EXPECT_NEAR(Local(46).scale.x, C.Scale, 1e-3f);
        EXPECT_NEAR(Local(46).scale.z, C.Scale, 1e-3f);
        EXPECT_TRUE(m_Bones[46].flags & HBONE_ScaleChanged);
    }
}

TEST_F(SkelMeshTest, ConstraintsOnBonesTheModelLacksDoNothing) {
    // The smaller model has to be in place before InitConstraint; all five constraints are still
    // made, including the two whose bones don't exist.
    MakeModel(50);  // bones 55 and 56 are missing
    m_Mesh.InitConstraint();
    ASSERT_EQ(m_Mesh.BoneConstraintArray.Num(), 5);
    // Constraint 1 stays off because it shares bone 46 with constraint 0.
    for (int i : {0, 2, 3, 4}) m_Mesh.BoneConstraintArray(i)->m_constraintActive = 1;
    DriveTo(9, 70.0f);
    m_Mesh.UpdateSkelPose(1.0f / 60.0f, 1);
    // The full push shows that the missing chest bones don't keep the other constraints from
    // running.
    EXPECT_NEAR(Local(46).trans.y, 4.6f + 2.5f, 1e-3f);
    // A constraint without a model stays still too.
    UBoneConstraintChest Loose;
    Loose.Init(nullptr, 3, 2.5f, 1.0f);
    Loose.SetParameters(1, 2.5f, 1.0f);
    Loose.Update(&m_Model);
    Loose.Update(&m_Model);
    // The updates were handed a valid model, but the constraint was initialised with none, so it
    // does nothing and even its phase stays at 0.
    EXPECT_EQ(Loose.m_accumulator, 0.0f);
}

TEST(QorAnimTable, AnAnimationNameFindsItsFirstRowAndAnUnknownOneNone) {
    for (int32_t Row : {0, 1, QOR_ANIM_COUNT / 2, QOR_ANIM_COUNT - 1}) {
        FName Name(QorAnims[Row].GameName);
        const int32_t Found = FindAnimationIndex(Name);
        ASSERT_GE(Found, 0);
        // Several rows may carry the same name; the search returns the first, so the found row can
        // come before the one asked for but never after it.
        EXPECT_LE(Found, Row);
        EXPECT_EQ(QorAnims[Found].GameName, QorAnims[Row].GameName);
    }
    FName Unknown("NoAnimationIsCalledThis");
    EXPECT_EQ(FindAnimationIndex(Unknown), -1);
    FName Bad;
    // Valid indices end at FNAME_MAX - 1, so this is the smallest one the assert rejects.
    Bad.Index = FNAME_MAX;
    EXPECT_DEATH(FindAnimationIndex(Bad), BareAssert("Index < FNAME_MAX", "UnFName", "Bad FName used to calculate CRC"));
}

class SkelMeshPawnTest : public SkelMeshTest {
protected:
    void SetUp() override {
        SkelMeshTest::SetUp();
        // Pawn and mesh point at each other: the pose update reaches the pawn through Owner, and
        // the pawn finds its mesh through Mesh.
        m_Mesh.Owner = &m_Pawn;
        m_Pawn.Mesh = &m_Mesh;
        m_Pawn.Location = FVector(10.0f, 100.0f, 20.0f);
        m_Pawn.PawnMatrix = nullptr;
    }
    void TearDown() override {
        m_Pawn.Mesh = nullptr;
        SkelMeshTest::TearDown();
    }
    AGamePawn m_Pawn;
};

TEST_F(SkelMeshPawnTest, AScaleOffsetMovesThePawnEachFrameUntilItIsToBeRemoved) {
    m_Pawn.ZScaleOffsetToRemove = -0.5f;
    m_Mesh.UpdateSkelPose(1.0f / 60.0f, 1);
    m_Mesh.UpdateSkelPose(1.0f / 60.0f, 1);
    // Two updates add -0.5 each, 100 to 99. The height is y, despite the Z in the offset's name.
    EXPECT_FLOAT_EQ(m_Pawn.Location.y, 99.0f);
    // The update that sees the flag adds nothing more; it clears both the offset and the flag.
    m_Pawn.bRemoveZScaleOffset = 1;
    m_Mesh.UpdateSkelPose(1.0f / 60.0f, 1);
    EXPECT_FLOAT_EQ(m_Pawn.Location.y, 99.0f);
    EXPECT_EQ(m_Pawn.ZScaleOffsetToRemove, 0.0f);
    EXPECT_EQ(m_Pawn.bRemoveZScaleOffset, 0);
}

TEST_F(SkelMeshPawnTest, AnAnchorCorrectsForItsCountOfFramesAndIsThenCleared) {
    // The model does not move, so the height anchor's correction is its own velocity and gravity steps.
    m_Pawn.AnchorBoneZ = FName("hips");
    m_Pawn.AnchorBoneXY = FName("hips");
    m_Pawn.NumberOfAnchors = 3.0f;
    m_Pawn.ZQ_Velocity = FVector(0.0f, 0.25f, 0.0f);
    m_Pawn.bGravity = 1;
    // An arbitrary time that each update must leave as it found it.
    m_Model.lastTime = 7.0f;
    std::vector<float> Heights;
    for (int i = 0; i < 5; ++i) {
        m_Mesh.UpdateSkelPose(1.0f / 60.0f, 1);
        Heights.push_back(m_Pawn.Location.y);
        EXPECT_EQ(m_Model.lastTime, 7.0f);
    }
    // Velocity adds 0.25 and gravity takes 0.41, a net -0.16 a frame. The fall doesn't speed up:
    // after three frames it is 3 * 0.16 = 0.48.
    EXPECT_NEAR(Heights[0], 100.0f - 0.16f, 2e-3f);
    EXPECT_NEAR(Heights[2], 100.0f - 0.48f, 4e-3f);
    // The count of three is used up, so the fourth and fifth updates no longer move the pawn.
    EXPECT_EQ(Heights[3], Heights[2]);
    EXPECT_EQ(Heights[4], Heights[2]);
    EXPECT_FLOAT_EQ(m_Pawn.Location.x, 10.0f);
    EXPECT_EQ(m_Pawn.AnchorBoneZ, FName_NONE);
    EXPECT_EQ(m_Pawn.AnchorBoneXY, FName_NONE);

    // Without gravity only the velocity step; counted in frames of sixty a second.
    m_Pawn.AnchorBoneZ = FName("hips");
    m_Pawn.NumberOfAnchors = 1.0f;
    m_Pawn.bGravity = 0;
    m_Mesh.UpdateSkelPose(1.0f / 30.0f, 1);
    // A frame of 1/30 s counts as two sixtieths, so the pawn rises by 2 * 0.25 = 0.5.
    EXPECT_NEAR(m_Pawn.Location.y, Heights[2] + 0.5f, 2e-3f);
    EXPECT_EQ(m_Pawn.AnchorBoneZ, FName_NONE);
}

}  // namespace
