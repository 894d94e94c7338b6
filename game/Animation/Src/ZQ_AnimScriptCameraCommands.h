// The animation-script commands that reach the match cameras: a screen shake, a scripted zoom and the
// skip of a running special-move shot.
#pragma once

#include <cstdint>

class ZQ_AnimScriptCmd_CameraShake : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BA0B9A3;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    // Appends one shake, scaled by the strength and speed, to the match camera.
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mTimeDuration = 1.0f;
    float mFOVAmplitude = 2.0f;  // strength
    float mFOVFrequency = 5.0f;  // speed
};

class ZQ_AnimScriptCmd_ZoomGameCamera : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0CA52115;
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    float mZoomInterpDestination = 200.0f;
    float mZoomInInterp = 0.05f;
    float mZoomOutInterp = 0.05f;
    float mZoomDuration = 180.0f;
};

class ZQ_AnimScriptCmd_SkipCurrentCinema : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0BB62956;
    int32_t GetTag() const override { return Tag; }
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
};
