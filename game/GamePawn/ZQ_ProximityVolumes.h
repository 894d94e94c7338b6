// The ring's trigger volumes: 77 flat convex polygons on the X-Z plane, each of one of 54 types, with
// an index of each type's rows; and each pawn's volume record, which keeps one inside flag per type
// and owns the pawn's movement rails.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnMath.h"

class AGamePawn;
class UZQ_AnimationSpline;

constexpr int32_t TRIGGER_VOLUME_TYPE_COUNT = 54;
constexpr int32_t TRIGGER_VOLUME_COUNT = 77;
constexpr int32_t TRIGGER_VOLUME_SLOT_COUNT = 101;
constexpr int32_t TRIGGER_VOLUME_MAX_VERTS = 6;
// The name bits of the four rope volumes, the bands inside the ring along each rope side (every row
// also carries bit 1): the rope the pawn's body may touch.
constexpr uint32_t TRIGGER_VOLUME_NAME_ROPE_X_PLUS = 0x2;
constexpr uint32_t TRIGGER_VOLUME_NAME_ROPE_Z_MINUS = 0x4;
constexpr uint32_t TRIGGER_VOLUME_NAME_ROPE_X_MINUS = 0x8;
constexpr uint32_t TRIGGER_VOLUME_NAME_ROPE_Z_PLUS = 0x10;

// A rotator for a constant table: the three angles as given, without the constructor's range checks.
constexpr FRotator MakeConstRotator(float Pitch, float Yaw, float Roll) {
    FRotator Rotator{};
    Rotator.Pitch = Pitch;
    Rotator.Yaw = Yaw;
    Rotator.Roll = Roll;
    return Rotator;
}

// One volume of the ring.
struct TriggerVolume {
    uint8_t VolumeType;
    uint32_t VolumeName;  // ORed into the pawn's mask while the pawn is inside
    FVector Location;     // what the nearest-volume queries measure to (X and Z)
    FRotator Rotation;    // the volume's facing; only Yaw varies
    uint8_t VertCount;
    FVector Verts[TRIGGER_VOLUME_MAX_VERTS];  // the corners in order; unused slots are zero
    FVector Center;                           // the broad check and the centre query
};

// The volumes, rows 0 to 76.
extern const TriggerVolume TriggerVolumes[TRIGGER_VOLUME_COUNT];
// Per type, its rows in ascending order, or one null slot for a type without rows.
extern const TriggerVolume* const TriggerVolumesByType[TRIGGER_VOLUME_SLOT_COUNT];
// Per type, the first and last slot (both included) of its rows in TriggerVolumesByType.
extern const int32_t TriggerVolumesByTypeStartEnd[TRIGGER_VOLUME_TYPE_COUNT][2];
// Per row, the largest squared horizontal distance from its Center to a corner; filled by Init.
extern float TriggerVolumesRadius[TRIGGER_VOLUME_COUNT];

// The frame counter at the end of the last ProcessVolumes call, of any pawn.
extern uint32_t LastPass;
// One debug switch per player; entry 0 draws the volume edges.
extern uint8_t g_Proximity[4];

// What the nearest queries return when a type has no volume.
constexpr float kNoTriggerVolumeDistanceSquared = 3.4e12f;

// A pawn's record of the ring volumes it stands in, and its rails.
class AZQ_TriggerVolume {
public:
    AZQ_TriggerVolume() : InsideVolumeTypeArray{}, VolumeName(0), AssociatedPawn(nullptr), Rotation(0.0f, 0.0f, 0.0f) {}
    virtual ~AZQ_TriggerVolume();
    AZQ_TriggerVolume(const AZQ_TriggerVolume&) = delete;
    AZQ_TriggerVolume& operator=(const AZQ_TriggerVolume&) = delete;

    // Resets the flags, fills the radii and builds the 47 rails. Called once per pawn; a second call
    // appends another set.
    void Init(AGamePawn* Pawn);
    // The flags at the pawn's location, then its NearTurnbuckle, NearRope and NearApron.
    void Tick();
    // Recomputes the flags and VolumeName for a position; the radius only saves work.
    void ProcessVolumes(FVector Position, float Radius);
    // The squared horizontal distance from Position to the Location of the nearest volume of the type
    // (earlier slot on ties), the volume stored in Out; 3.4e12 and null for a type without volumes.
    float GetNearestTriggerVolume(unsigned char Type, FVector Position, const TriggerVolume** Out);
    // The distance to the nearest volume of the type; copies its Rotation into the record.
    float GetDistanceFromNearestTriggerVolume(unsigned char Type, FVector Position);
    // The Center of the nearest volume of the type (copying its Rotation), or 0, 0, 0.
    FVector GetNearestTriggerVolumeCenter(unsigned char Type, FVector Position);

    uint8_t InsideVolumeTypeArray[TRIGGER_VOLUME_TYPE_COUNT];
    uint32_t VolumeName;
    AGamePawn* AssociatedPawn;
    FRotator Rotation;
    TArrayNoInit<UZQ_AnimationSpline*> SectionASplines;  // selector 0: ropes
    TArrayNoInit<UZQ_AnimationSpline*> SectionBSplines;  // selector 1: outer floor
    TArrayNoInit<UZQ_AnimationSpline*> SectionCSplines;  // selector 2: always empty
    TArrayNoInit<UZQ_AnimationSpline*> MovementSplines;  // selector 3: apron walkway
    TArrayNoInit<UZQ_AnimationSpline*> SectionDSplines;  // selector 4: cage wall
    TArrayNoInit<UZQ_AnimationSpline*> SectionESplines;  // selector 5: cage rim

    // The rails a spline selector names: 0 to 2 sections A to C, 3 the movement rails, 4 and 5 sections D
    // and E; null for any other.
    TArrayNoInit<UZQ_AnimationSpline*>* SplinesOfType(uint8_t Type) {
        switch (Type) {
            case 0: return &SectionASplines;
            case 1: return &SectionBSplines;
            case 2: return &SectionCSplines;
            case 3: return &MovementSplines;
            case 4: return &SectionDSplines;
            case 5: return &SectionESplines;
            default: return nullptr;
        }
    }
};
