// An animation spline: a straight path between two points along which a wrestler is placed or moved
// (the ring rails, the cage walls), with the projection of a point onto it.
#pragma once

#include <cstdint>

#include "game/GamePawn/ZQ_AnimationSplineClass.h"

class AActor;
class AHUD;
class UInterpGroup;
class USeqAct_Interp;
struct FColor;

class UZQ_AnimationSpline {
public:
    // The track runs from Start (parameter 0) to End (parameter 1); the two must differ.
    UZQ_AnimationSpline(FVector Start, FVector End);
    virtual ~UZQ_AnimationSpline();
    UZQ_AnimationSpline(const UZQ_AnimationSpline&) = delete;
    UZQ_AnimationSpline& operator=(const UZQ_AnimationSpline&) = delete;

    // The keyed-track interface; nothing in the game calls these.
    virtual int NeedsInitialization() const;
    virtual void Initialize() {}
    virtual void ClearAllKeys() {}
    virtual void DisplayDebug(AHUD* HUD, const FColor& Color) const {
        (void)HUD;
        (void)Color;
    }
    virtual void CheckForErrors(AActor* Owner) { (void)Owner; }

    // The point of the segment nearest to SourcePoint (three-dimensional); its parameter goes to
    // out_TimeIndex.
    FVector ProjectAlternative(FVector SourcePoint, float& out_TimeIndex) const;

    UInterpTrackMove* Spline;
    USeqAct_Interp* InterpData;
    UInterpGroup* InterpGroup;
    FVector debugStartLocation;
    FRotator debugRotation;
    uint8_t bWelded;
};
