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

// Shared by the belly (kind 0) and chest (kind 1) swings.
void AnimScriptFlexSwing(UZQ_AnimNodeScriptPlayer* player, int32_t kind, int32_t enable, float& amplitude,
                         float frequence);
// The base part, the switch and two floats in order (every flex command reads these).
void AnimScriptReadFlexSwing(ZQ_AnimScriptCmd& cmd, FArchive& Ar, UZQ_AnimScript* uSet, int32_t& enable,
                             float& frequence, float& amplitude);

// The swing of one kind of effect: its frequency and amplitude.
template <int32_t TagValue, int32_t Kind>
class ZQ_AnimScriptCmd_FlexSwing : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = TagValue;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override {
        AnimScriptReadFlexSwing(*this, Ar, uSet, mEnable, mFrequence, mAmplitude);
    }
    void Run(UZQ_AnimNodeScriptPlayer* player) override {
        AnimScriptFlexSwing(player, Kind, mEnable, mAmplitude, mFrequence);
    }
    int32_t mEnable = 0;
    float mFrequence = 2.0f;
    float mAmplitude = 5.0f;
};

class ZQ_AnimScriptCmd_FlexAbs : public ZQ_AnimScriptCmd_FlexSwing<0x0AD6E538, 0> {};
class ZQ_AnimScriptCmd_FlexChest : public ZQ_AnimScriptCmd_FlexSwing<0x0AD6EAEC, 1> {};
