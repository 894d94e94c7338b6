// The script commands that switch and tune the muscle-flex bone effects of the skeleton playing the
// script: the belly and chest swing, the biceps swell.
#pragma once

#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

// The swing's amplitude is raised to this when run with less (the command keeps the raised value).
constexpr float FLEX_MIN_AMPLITUDE = 0.1f;

class ZQ_AnimScriptCmd_FlexBiceps : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0AD6F180;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mEnable = 0;
    float mScale = 1.0f;
    float mTranslation = 2.5f;
};

class ZQ_AnimScriptCmd_FlexAbs : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0AD6E538;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mEnable = 0;
    float mFrequence = 2.0f;
    float mAmplitude = 5.0f;
};

class ZQ_AnimScriptCmd_FlexChest : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0AD6EAEC;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    int32_t mEnable = 0;
    float mFrequence = 2.0f;
    float mAmplitude = 5.0f;
};
