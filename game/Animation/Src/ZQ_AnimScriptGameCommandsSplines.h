// The script commands that put the wrestler playing the script on one of his movement splines (the
// ropes, the floor, the walkway, the cage) and take him off again; the pawn's physics moves him along
// it and pulls him onto it.
#pragma once

#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

class ZQ_AnimScriptCmd_AttachPlayerToSpline : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0996BCAE;
    ZQ_AnimScriptCmd_AttachPlayerToSpline();
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mXOffset = 0.0f;
    float mZOffset = 0.0f;
    float mMovementSpeed = 4.0f;
    float mAngleToMovePos = 45.1f;
    float mAngleToMoveNeg = -45.1f;
    int32_t mUseAngleToMove = 0;
    int32_t mSplineSection = 0;
    int32_t mAttachInZ = 0;
    FName mBoneName;
    int32_t mNumFramesInterp = 0;
    FName mBoneZOverrideName;
};

class ZQ_AnimScriptCmd_DetachPlayerToSpline : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09C0BCAE;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
};

// Only records the request on the wrestler.
class ZQ_AnimScriptCmd_InterpToTriggerVolumeSpline : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0A87DCAE;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float FramesToInterpolate = 0.0f;
    int32_t UseDesiredMove = 0;
};
