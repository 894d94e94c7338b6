// The script command that slows the game down (or speeds it up): the game loop's time scale, at once or
// over a ramp of ticks, tied to the wrestler and the animation state that started it.
#pragma once

#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

// The longest ramp, in ticks; a longer or negative one changes the scale at once.
constexpr int32_t TIMESCALE_MAX_TICKS = 1000;

class ZQ_AnimScriptCmd_TimeScale : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BCF8965;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mTimeScale = 1.0f;
    int32_t mTickDuration = 0;  // a duration out of range is overwritten with 0 when run
};
