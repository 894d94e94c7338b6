// The generated command classes: their named members, the constructors' defaults and the order their
// Serialize reads them.
#include <gtest/gtest.h>

#include <cstring>

#include "AnimScriptCmdTables.h"
#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// Checks the generated command classes in two ways. Fresh creates a command from its tag and reads
// no image, so the members still show what the constructor set. MakeCmd creates one and lets it
// read a byte image, so the members show the order of reading. No command is run here, so no pawn
// or script player is needed.
template <class T>
T* Fresh() {
    // The factory returns the base type; the cast is valid as long as the tag of T creates exactly
    // a T.
    return static_cast<T*>(ZQ_AnimScriptCmd::Create(nullptr, T::Tag));
}

TEST_F(AnimScriptTest, GeneratedClassesStartWithTheirDefaults) {
    auto* shake = Fresh<ZQ_AnimScriptCmd_CageShake>();
    EXPECT_EQ(shake->mTimeDuration, 1.0f);
    EXPECT_EQ(shake->mAmplitude, 2.0f);
    EXPECT_EQ(shake->mFrequency, 5.0f);
    EXPECT_EQ(shake->mDampeningTime, 0.5f);
    EXPECT_EQ(shake->mNeighborWeight, 0.25f);
    auto* hit = Fresh<ZQ_AnimScriptCmd_HitCollisionSize>();
    EXPECT_EQ(hit->mWidth, 1.0f);
    EXPECT_EQ(hit->mLength, 1.0f);
    auto* rumble = Fresh<ZQ_AnimScriptCmd_VibrateController>();
    EXPECT_EQ(rumble->m_LeftAmplitude, 75);
    EXPECT_EQ(rumble->m_RightAmplitude, 75);
    EXPECT_EQ(rumble->m_Duration, 0.15f);
    auto* trail = Fresh<ZQ_AnimScriptCmd_AttachTrail>();
    EXPECT_EQ(trail->m_Duration, 1.0f);
    EXPECT_STREQ(trail->m_Bone1_Name.GetName(), "hips");
    EXPECT_STREQ(trail->m_Bone2_Name.GetName(), "head");
    EXPECT_EQ(trail->m_TaperWeight, 0.5f);
    // Compared exactly, so the default has to be the same float as 1.0f / 30.0f and not a rounded
    // decimal such as 0.033.
    EXPECT_EQ(trail->m_VertexDuration, 1.0f / 30.0f);
    auto* kill = Fresh<ZQ_AnimScriptCmd_WeaponKill>();
    EXPECT_EQ(kill->fTimeToDeath, 10.0f);
    auto* weapon = Fresh<ZQ_AnimScriptCmd_SetAttachWeapon>();
    EXPECT_EQ(weapon->mbValue, 1);
    EXPECT_EQ(weapon->mType, 0);
    auto* target = Fresh<ZQ_AnimScriptCmd_CinemaTarget_Offset>();
    EXPECT_EQ(target->m_RotationZ, 0.0f);
    EXPECT_EQ(Fresh<ZQ_AnimScriptCmd_IncrementBruise>()->eRegion, 0);
    EXPECT_EQ(Fresh<ZQ_AnimScriptCmd_PlayCommentaryEvent>()->m_PlayCommentaryEnum, 0);
}

TEST_F(AnimScriptTest, GeneratedClassesReadTheirMembersInOrder) {
    BeWriter image = Image();
    // Nine different values, each its position plus 2, so a member read out of turn shows a wrong
    // number: the fourth is 6, the sixth 8, the seventh 9 and the ninth 11.
    image.F32(3.0f).F32(4.0f).F32(5.0f).F32(6.0f).F32(7.0f).F32(8.0f).F32(9.0f).F32(10.0f).F32(11.0f);
    auto* target = MakeCmd<ZQ_AnimScriptCmd_CinemaTarget_Offset>(image.Bytes());
    // Stops the test on a null command, which the lines below would dereference.
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->m_OffsetX, 3.0f);
    EXPECT_EQ(target->m_TimeDuration, 6.0f);
    EXPECT_EQ(target->m_EaseOutPercent, 8.0f);
    EXPECT_EQ(target->m_RotationX, 9.0f);
    EXPECT_EQ(target->m_RotationZ, 11.0f);
    BeWriter trailImage = Image();
    trailImage.F32(2.0f);
    Str(trailImage, "");  // an empty bone name is the none name, not the default
    trailImage.F32(0.1f).F32(0.2f).F32(0.3f);
    Str(trailImage, "hand_r");
    // The names have variable length, so an error in reading either one would shift whatever
    // follows. The last float, 0.7, and the integer 3 after it come out right only if everything
    // before them took the correct number of bytes.
    trailImage.F32(0.4f).F32(0.5f).F32(0.6f).F32(0.7f).S32(3);
    auto* trail = MakeCmd<ZQ_AnimScriptCmd_AttachTrail>(trailImage.Bytes());
    ASSERT_NE(trail, nullptr);
    EXPECT_EQ(trail->m_Bone1_Name.Index, 0);
    EXPECT_STREQ(trail->m_Bone2_Name.GetName(), "hand_r");
    EXPECT_EQ(trail->m_VertexDuration, 0.7f);
    EXPECT_EQ(trail->m_MaterialIndex, 3);
}

TEST_F(AnimScriptTest, CollisionRopeFlagAndStatisticsCommandsStartWithTheirDefaults) {
    // The bone defaults are -1 and not 0 because 0 is a real lock point. For UnlockBoneToRope, -1
    // means freeing both rope-lock bones.
    EXPECT_EQ(Fresh<ZQ_AnimScriptCmd_RopeLockBone>()->m_LockBoneEnum, -1);
    EXPECT_EQ(Fresh<ZQ_AnimScriptCmd_RopeUnlockBone>()->m_UnlockBoneEnum, -1);
    EXPECT_EQ(Fresh<ZQ_AnimScriptCmd_LockBoneToRope>()->mBone, -1);
    EXPECT_EQ(Fresh<ZQ_AnimScriptCmd_UnlockBoneToRope>()->mBone, -1);
    EXPECT_EQ(Fresh<ZQ_AnimScriptCmd_SetRopeCapsuleRadius>()->mRadius, 0.0f);
    // The defaults are not uniformly zero: this switch starts on and the collision sizes start at
    // 1, while the capsule radius starts at 0.
    EXPECT_EQ(Fresh<ZQ_AnimScriptCmd_CharVsBlockingVolumeCollision>()->mEnable, 1);
    EXPECT_EQ(Fresh<ZQ_AnimScriptCmd_CharacterCollisionSize>()->mWidth, 1.0f);
    EXPECT_EQ(Fresh<ZQ_AnimScriptCmd_CharacterCollisionSize>()->mLength, 1.0f);
    EXPECT_EQ(Fresh<ZQ_AnimScriptCmd_SetPawnPawnCollision>()->otherPawnEnumID, 0);
    EXPECT_EQ(Fresh<ZQ_AnimScriptCmd_AllowBreakout>()->mBreakoutType, 0);
    EXPECT_EQ(Fresh<ZQ_AnimScriptCmd_OverrideStylePoints>()->mOverrideValue, 0);
    EXPECT_EQ(Fresh<ZQ_AnimScriptCmd_TurnOnMeteredActionDecay>()->m_OverrideDecayAmount, 0.0f);
    // SetPawnPawnCollision reads the switch before the other pawn's number.
    auto* pair = MakeCmd<ZQ_AnimScriptCmd_SetPawnPawnCollision>(Image().S32(1).S32(4).Bytes());
    EXPECT_EQ(pair->bValue, 1);
    EXPECT_EQ(pair->otherPawnEnumID, 4);
}

}  // namespace
