// The animation-script command that shakes the ring ropes.
#pragma once

#include <cstdint>

class ZQ_AnimScriptCmd_ExecuteRopeShake : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0a276a60;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    // Makes every rope vibrate; no wrestler is involved.
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float forceValue = 0.0f;
};
