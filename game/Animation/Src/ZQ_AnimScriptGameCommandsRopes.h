// The rope commands: the collision capsule the ropes bend around, the rope-simulation locks of body
// points (up to four, each with a facing) and the two rope-lock bones the wrestler's movement along the
// rope splines follows. The points are those of Enum_RopeSimBones (GamePawnUpdate.h).
#pragma once

#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

// The rope capsule's top scale.
class ZQ_AnimScriptCmd_SetRopeCapsuleTop : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA0B7AC;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mScaler = 0.0f;
};

// The rope capsule's bottom scale.
class ZQ_AnimScriptCmd_SetRopeCapsuleBottom : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA1879A;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mScaler = 0.0f;
};

// The rope capsule's radius.
class ZQ_AnimScriptCmd_SetRopeCapsuleRadius : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA167AA;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mRadius = 0.0f;
};

// Locks a rope-simulation point (Enum_RopeSimBones) with a facing into the pawn's four slots.
class ZQ_AnimScriptCmd_RopeLockBone : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA8F9A0;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t m_LockBoneEnum = -1;
    float m_FacingX = 0.0f, m_FacingY = 0.0f, m_FacingZ = 0.0f;
};

// Frees every slot that holds a rope-simulation point.
class ZQ_AnimScriptCmd_RopeUnlockBone : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA90F30;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t m_UnlockBoneEnum = -1;
};

// Locks a bone to the rope as one of the two rope-lock bones, with the height offset both share.
class ZQ_AnimScriptCmd_LockBoneToRope : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0AB65A85;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mBone = -1;
    float mOffsetZ = 0.0f;
};

// Frees a rope-lock bone; -1 or 0 frees both.
class ZQ_AnimScriptCmd_UnlockBoneToRope : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BFA5A85;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mBone = -1;
};
