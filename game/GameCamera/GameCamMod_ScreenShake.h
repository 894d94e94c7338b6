// The screen-shake modifier of the match camera: a list of decaying sine shakes that each frame add
// their offsets to the location, rotation and field of view of the view the camera has just built.
// Scripts start a shake by appending a record; a record removes itself once its time has run out.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnMath.h"

// Bytes only compared for equality.
struct FShakeParams {
    uint8_t X, Y, Z, Padding;
};

// Every field starts at zero.
struct FGameScreenShakeStruct {
    float TimeToGo = 0.0f;
    float TimeDuration = 0.0f;
    FVector RotAmplitude{0.0f, 0.0f, 0.0f};  // degrees: x Pitch, y Yaw, z Roll
    FVector RotFrequency{0.0f, 0.0f, 0.0f};
    FVector RotSinOffset{0.0f, 0.0f, 0.0f};
    FShakeParams RotParam{};
    FVector LocAmplitude{0.0f, 0.0f, 0.0f};  // along the view's three axes
    FVector LocFrequency{0.0f, 0.0f, 0.0f};
    FVector LocSinOffset{0.0f, 0.0f, 0.0f};
    FShakeParams LocParam{};
    float FOVAmplitude = 0.0f;
    float FOVFrequency = 0.0f;
    float FOVSinOffset = 0.0f;
    uint8_t FOVParam = 0;

    // Every field equal: floats by value, vectors by x, y and z, parameter bytes byte by byte.
    bool operator==(const FGameScreenShakeStruct& Other) const;
};

// The view record the shakes change.
struct FTQOR {
    FVector Location;
    FRotator Rotation;
    float FOV;
};

class UGameCamMod_ScreenShake {
public:
    UGameCamMod_ScreenShake() = default;
    virtual ~UGameCamMod_ScreenShake() = default;
    UGameCamMod_ScreenShake(const UGameCamMod_ScreenShake&) = delete;
    UGameCamMod_ScreenShake& operator=(const UGameCamMod_ScreenShake&) = delete;

    // One frame of one shake: its offsets added to OutPOV. On the frame its time runs out the first
    // record equal to it leaves Shakes and the view is not changed.
    virtual void UpdateScreenShake(float DeltaTime, FGameScreenShakeStruct& Shake, FTQOR& OutPOV);

    TArrayNoInit<FGameScreenShakeStruct> Shakes;
    FGameScreenShakeStruct TestShake{};
};
