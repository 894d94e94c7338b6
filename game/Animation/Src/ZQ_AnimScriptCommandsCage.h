// The script commands of the steel cage and of breakout windows: climbing onto and off the cage wall
// (which side the wrestler is on) and the breakout trigger a hold sends to the wrestler's own machine.
#pragma once

#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

class AGameWeapon;

// In a cage match: the wrestler is on the cage wall, on the side his location points to.
class ZQ_AnimScriptCmd_CageOn : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA09A86;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
};

// The wrestler leaves the cage wall.
class ZQ_AnimScriptCmd_CageOff : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA09A7E;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
};

// Sends the breakout trigger of mBreakoutType (for the weapon kinds, the held weapon's) to the
// wrestler's animation state machine.
class ZQ_AnimScriptCmd_AllowBreakout : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09FE5AF8;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mBreakoutType = 0;
};

// The cage side (0-3) of a location, measured around the vertical axis from the cage arena's forward
// vector in quarter turns. A location too short to give a direction, or a rounding that lands on a
// full turn or yields no number, gives side 0.
int32_t AnimScriptCageSideOf(const FVector& location);
// Makes the breakout trigger names; run once at start-up with the other commands' names.
void AnimScriptCageStaticInit();
// The breakout trigger's name for a type and the wrestler's held weapon (null: empty hands).
const char* AnimScriptBreakoutTriggerName(int32_t type, const AGameWeapon* weapon);
