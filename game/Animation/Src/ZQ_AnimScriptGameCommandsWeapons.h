// The weapon commands: a move's script attaches the weapon a trigger found (now, or at the wrestler's
// next animation start) or lets it go, steals the attacker's weapon, takes health off the held weapon,
// and a weapon's own script makes its holder drop it.
#pragma once

#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

// Attach (mbValue non-zero) entry mType of the wrestler's last weapons found, or release the held one
// turned by the offsets. The script carries the angles as pitch, yaw, roll.
class ZQ_AnimScriptCmd_SetAttachWeapon : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0996C198;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mbValue = 1;
    int32_t mType = 0;
    float RollOffset = 0.0f;
    float YawOffset = 0.0f;
    float PitchOffset = 0.0f;
    int32_t ZeroPitchRoll = 0;
    int32_t WaitForAttachTillAnimTransition = 0;
};

// The weapon of the wrestler's attacker changes hands.
class ZQ_AnimScriptCmd_SetStealWeapon : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BD80198;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
};

// The held weapon's body health loses m_DamageValue (a negative value gives health back), held to
// 0 to its total.
class ZQ_AnimScriptCmd_SendWeaponDamage : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA00198;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t m_DamageValue = 0;
};

// In a weapon's own script: the wrestler holding it lets it go. bKillOnDrop is read and not used.
class ZQ_AnimScriptCmd_WeaponDrop : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0C1A1F48;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t bKillOnDrop = 0;
};

// Reads its time and does nothing.
class ZQ_AnimScriptCmd_WeaponKill : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0C1A2AEC;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer*) override {}
    float fTimeToDeath = 10.0f;
};
