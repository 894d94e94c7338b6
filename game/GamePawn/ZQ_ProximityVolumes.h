// Each pawn's ring-volume record: which volume types hold the pawn and its movement rails.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnMath.h"

class AGamePawn;
class UZQ_AnimationSpline;

constexpr int32_t TRIGGER_VOLUME_TYPE_COUNT = 54;

class AZQ_TriggerVolume {
public:
    AZQ_TriggerVolume() : InsideVolumeTypeArray{}, VolumeName(0), AssociatedPawn(nullptr), Rotation(0.0f, 0.0f, 0.0f) {}
    virtual ~AZQ_TriggerVolume() {}
    AZQ_TriggerVolume(const AZQ_TriggerVolume&) = delete;
    AZQ_TriggerVolume& operator=(const AZQ_TriggerVolume&) = delete;

    uint8_t InsideVolumeTypeArray[TRIGGER_VOLUME_TYPE_COUNT];
    uint32_t VolumeName;
    AGamePawn* AssociatedPawn;
    FRotator Rotation;
    TArrayNoInit<UZQ_AnimationSpline*> SectionASplines;
    TArrayNoInit<UZQ_AnimationSpline*> SectionBSplines;
    TArrayNoInit<UZQ_AnimationSpline*> SectionCSplines;
    TArrayNoInit<UZQ_AnimationSpline*> MovementSplines;
    TArrayNoInit<UZQ_AnimationSpline*> SectionDSplines;
    TArrayNoInit<UZQ_AnimationSpline*> SectionESplines;
};
