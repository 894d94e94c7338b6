// The rope commands acting on a wrestler: the rope capsule, the four rope-simulation slots and the two
// rope-lock bones, and what a new animation resets.
#include <gtest/gtest.h>

#include "tests/game/Animation/AnimScriptFixture.h"

namespace {

class RopeCommands : public AnimScriptTest {
protected:
    template <class T>
    void Run(BeWriter image) {
        MakeCmd<T>(image.Bytes())->Run(&rig.player);
    }
    void LockPoint(int32_t point, float fx, float fy = 0.0f, float fz = 0.0f) {
        Run<ZQ_AnimScriptCmd_RopeLockBone>(Image().S32(point).F32(fx).F32(fy).F32(fz));
    }
    PawnRig rig;
};

TEST_F(RopeCommands, APointLockedTwiceKeepsOneSlotWithTheSecondFacing) {
    AGamePawn& p = rig.pawn;
    p.ResetLockedBones();
    LockPoint(4, 1.0f);
    LockPoint(3, 0.0f, 1.0f);
    LockPoint(4, 0.0f, 0.0f, 1.0f);
    EXPECT_EQ(p.RopeLockedBone[0], 4);
    EXPECT_EQ(p.RopeLockedBone[1], 3);
    EXPECT_EQ(p.RopeLockedBone[2], -1);
    EXPECT_EQ(p.RopeLockedBoneFacing[0].z, 1.0f);
    EXPECT_EQ(p.RopeLockedBoneFacing[0].x, 0.0f);
    // The default point -1 lands in the first free slot, which stays free with a new facing.
    MakeCmd<ZQ_AnimScriptCmd_RopeLockBone>(Image().S32(-1).F32(0.5f).F32(0.0f).F32(0.0f).Bytes())->Run(&rig.player);
    EXPECT_EQ(p.RopeLockedBone[2], -1);
    EXPECT_EQ(p.RopeLockedBoneFacing[2].x, 0.5f);
    // A fifth distinct point finds no slot.
    LockPoint(0, 1.0f);
    LockPoint(1, 1.0f);
    LockPoint(2, 1.0f);
    EXPECT_EQ(p.RopeLockedBone[2], 0);
    EXPECT_EQ(p.RopeLockedBone[3], 1);
    // Unlocking frees every slot of the point and keeps its facing.
    Run<ZQ_AnimScriptCmd_RopeUnlockBone>(Image().S32(4));
    EXPECT_EQ(p.RopeLockedBone[0], -1);
    EXPECT_EQ(p.RopeLockedBoneFacing[0].z, 1.0f);
    EXPECT_EQ(MakeCmd<ZQ_AnimScriptCmd_RopeUnlockBone>(Image().S32(-1).Bytes())->m_UnlockBoneEnum, -1);
}

TEST_F(RopeCommands, TwoRopeLockBonesShareOneOffsetAndAThirdReplacesTheFirst) {
    AGamePawn& p = rig.pawn;
    p.LockToRope1 = p.LockToRope2 = 0;
    Run<ZQ_AnimScriptCmd_LockBoneToRope>(Image().S32(5).F32(1.0f));
    Run<ZQ_AnimScriptCmd_LockBoneToRope>(Image().S32(7).F32(2.0f));
    Run<ZQ_AnimScriptCmd_LockBoneToRope>(Image().S32(9).F32(3.0f));
    EXPECT_EQ(p.LockToRope1, 9);
    EXPECT_EQ(p.LockToRope2, 7);
    EXPECT_EQ(p.LockToRopeBoneOffsetZ, 3.0f);
    Run<ZQ_AnimScriptCmd_UnlockBoneToRope>(Image().S32(7));
    EXPECT_EQ(p.LockToRope1, 9);
    EXPECT_EQ(p.LockToRope2, 0);
    // A bone locked in both fields is freed from both; the default -1 frees both.
    p.LockToRope1 = p.LockToRope2 = 6;
    Run<ZQ_AnimScriptCmd_UnlockBoneToRope>(Image().S32(6));
    EXPECT_EQ(p.LockToRope1 | p.LockToRope2, 0);
    p.LockToRope1 = 3;
    p.LockToRope2 = 4;
    Run<ZQ_AnimScriptCmd_UnlockBoneToRope>(Image().S32(-1));
    EXPECT_EQ(p.LockToRope1 | p.LockToRope2, 0);
}

TEST_F(RopeCommands, CapsuleValuesAndSimulationSlotsLastUntilTheNextAnimation) {
    AGamePawn& p = rig.pawn;
    Run<ZQ_AnimScriptCmd_SetRopeCapsuleTop>(Image().F32(1.5f));
    Run<ZQ_AnimScriptCmd_SetRopeCapsuleBottom>(Image().F32(0.5f));
    Run<ZQ_AnimScriptCmd_SetRopeCapsuleRadius>(Image().F32(12.0f));
    EXPECT_EQ(p.RopeCapsuleTopScaler, 1.5f);
    EXPECT_EQ(p.RopeCapsuleBottomScaler, 0.5f);
    EXPECT_EQ(p.RopeCapsuleRadius, 12.0f);
    LockPoint(4, 1.0f);
    p.LockToRope1 = 0;
    Run<ZQ_AnimScriptCmd_LockBoneToRope>(Image().S32(5).F32(1.0f));
    p.NativeOnAnimBegin(nullptr);
    EXPECT_EQ(p.RopeCapsuleTopScaler + p.RopeCapsuleBottomScaler + p.RopeCapsuleRadius, 0.0f);
    for (int32_t slot : p.RopeLockedBone) EXPECT_EQ(slot, -1);
    EXPECT_EQ(p.LockToRope1, 5);  // the rope-lock bones are not reset there
}

TEST_F(RopeCommands, AnOwnerThatIsNoWrestlerChangesNothing) {
    AActor prop;
    rig.mesh.Owner = &prop;
    rig.pawn.ResetLockedBones();
    rig.pawn.LockToRope1 = 0;
    rig.pawn.RopeCapsuleRadius = 0.0f;
    LockPoint(4, 1.0f);
    Run<ZQ_AnimScriptCmd_LockBoneToRope>(Image().S32(5).F32(1.0f));
    Run<ZQ_AnimScriptCmd_SetRopeCapsuleRadius>(Image().F32(12.0f));
    EXPECT_EQ(rig.pawn.RopeLockedBone[0], -1);
    EXPECT_EQ(rig.pawn.LockToRope1, 0);
    EXPECT_EQ(rig.pawn.RopeCapsuleRadius, 0.0f);
    rig.mesh.Owner = &rig.pawn;
}

}  // namespace
