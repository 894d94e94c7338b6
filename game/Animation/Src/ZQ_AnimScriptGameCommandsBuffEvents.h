// The script commands that talk to buffs already running on wrestlers: a named trigger for every
// active-buff holder of the wrestler, the cage events handed to the older buffs (climbing on,
// dismounting, and the shake felt by the others on the same cage section), and the taunt holder's
// switch.
#pragma once

#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

class AGamePawn;

class ZQ_AnimScriptCmd_SendBuffTrigger : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B9FD867;
    ZQ_AnimScriptCmd_SendBuffTrigger();
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    FName mTriggerName;
};

// The base part only; the wrestler's older buffs hear BuffEvent_CAGE_CLIMB_ON.
class ZQ_AnimScriptCmd_SendCageClimbOnBuffEvent : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B9FD906;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
};

// The base part only; the wrestler's older buffs hear BuffEvent_CAGE_DISMOUNT.
class ZQ_AnimScriptCmd_SendCageDismountBuffEvent : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B9FD8FE;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
};

// The base part only; the other wrestlers on the shaker's cage section hear BuffEvent_CAGE_SHAKE.
class ZQ_AnimScriptCmd_SendCageShakeBuffEvent : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0B9FD920;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
};

class ZQ_AnimScriptCmd_EnableTauntBuff : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09D31004;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t m_bEnable = 1;
};

// The cage section (0 to 5, section 0 centred on the arena's forward direction) a location lies in,
// measured about the vertical axis through the origin; -1 for the origin itself and for a location
// straight above it, which have no direction to measure.
int32_t AnimScriptCageSection(const FVector& location);
