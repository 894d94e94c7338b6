// The script commands that set how the wrestler's body collides while a move plays: two capsules, the
// ropes, the other pawn, the floor mesh, the broad-phase size, the collision type and the groups of
// blocking volumes.
#pragma once

#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

// Two collision capsules instead of one while bValue is non-zero.
class ZQ_AnimScriptCmd_SetTwoCapsuleMode : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA3C8E0;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t bValue = 0;
};

// Whether the ring ropes react to the wrestler.
class ZQ_AnimScriptCmd_SetRopeCollision : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA3EA60;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t bValue = 0;
};

// Whether the wrestler and another pawn (0-2: his target, 4: the weapon he holds) push each other.
class ZQ_AnimScriptCmd_SetPawnPawnCollision : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA3E638;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t otherPawnEnumID = 0;
    int32_t bValue = 0;
};

// The background-floor switch and the ground mesh (0-2 of GetGroundNames).
class ZQ_AnimScriptCmd_BackgroundCollision : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09C756A3;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t OnOff = 0;
    int32_t GroundMesh = 0;
};

// The broad-phase width and height scales.
class ZQ_AnimScriptCmd_CharacterCollisionSize : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09A63913;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mWidth = 1.0f;
    float mLength = 1.0f;
};

// The character collision type, counted from 0 in the script and from 1 on the pawn.
class ZQ_AnimScriptCmd_CharCollisionType : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09C78105;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mType = 0;
};

// One group (1-9) of blocking volumes on or off; the first use switches every group on.
class ZQ_AnimScriptCmd_CharVsBlockingVolumeCollision : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09C7826D;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mGroup = 0;
    int32_t mEnable = 1;
};
