// The statistics commands: the style points of the wrestler's next award, the attack category and the
// per-kind attack counters, the count of opponents put through tables (with the tables win offered to
// the match), the metered-action gauge's decay and the special-move cooldown.
#pragma once

#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

// The next style-point award of a human (or controller-less) wrestler shows mOverrideValue.
class ZQ_AnimScriptCmd_OverrideStylePoints : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B605DA0;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mOverrideValue = 0;
};

// Run by a table: its attacker went through it, and the attacker's own attacker is credited.
class ZQ_AnimScriptCmd_IncrementTableCounterFromTable : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0A7F7A9C;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
};

// Run by the wrestler who went through a table: his attacker is credited.
class ZQ_AnimScriptCmd_IncrementTableCounterFromVictim : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0A7F80AC;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
};

// Run by a wrestler: he is both the victim and the one credited.
class ZQ_AnimScriptCmd_IncrementTableVictims : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0A7C3A9C;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
};

// Sets the attack category and counts one attack of that kind (1-7) for the wrestler and, for the
// kinds that have one, the "taken" counter of the last opponent he hit.
class ZQ_AnimScriptCmd_IncrementAttackStatCount : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA0A51B;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t m_nAttackStatToIncrement = 0;
};

// The attack category (its low byte).
class ZQ_AnimScriptCmd_SetAttackCategoryOverride : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA0B09F;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t m_nAttackCategory = 0;
};

// Lets the metered-action gauge decay, first taking m_OverrideDecayAmount off when it is positive.
class ZQ_AnimScriptCmd_TurnOnMeteredActionDecay : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0AE3BB21;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float m_OverrideDecayAmount = 0.0f;
};

// Starts special-move cooldown slot m_Index - 1 (m_Index counts the slots from 1) on the wrestler's stat
// tracker: m_Cooldown seconds before the move is ready again, m_Duration for its completion. A wrestler
// without a tracker is left alone. Neither command factory builds it, so a script file cannot use it.
class ZQ_AnimScriptCmd_SetSpecialMoveCooldown : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA3CC84;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t m_Index = 0;
    float m_Cooldown = 0.0f;
    float m_Duration = 0.0f;
};
