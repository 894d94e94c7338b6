// Each pawn's ring-volume record: the inside flags of the 54 volume types, the nearest-volume queries,
// the rails it owns, and the two pawn operations on top of it.
#include "game/GamePawn/ZQ_Proximity.h"

#include "engine/Debug.h"
#include "engine/Draw.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/ZQ_AnimationSpline.h"

// Tests a pawn's position against flat polygons and turns the result into per-type flags and a
// name mask. Init has to come first: it sets the pawn that Tick reads, and fills the radius table
// behind the quick reject in ProcessVolumes. Tick refreshes the flags and then copies three of
// them to the pawn. The nearest-volume queries ignore the flags, search the by-type index and
// leave the found volume's Rotation in the record for the caller. The radii, LastPass and the
// debug switches are shared by all pawns, while the rails belong to one record and die with it.
uint32_t LastPass = 0;
uint8_t g_Proximity[4] = {};

namespace {

// The rail coordinates are kept one float step farther from zero than the whole numbers they round
// to; 0 and the walkway's 325 are exact.
constexpr float Away(float Value, uint32_t Steps = 1) {
    if (Value == 0.0f || Value == 325.0f || Value == -325.0f) return Value;
    // The sign is the top bit, so adding to the raw bits grows the magnitude either way: 365
    // becomes about 365.00003 and -365 about -365.00003.
    return std::bit_cast<float>(std::bit_cast<uint32_t>(Value) + Steps);
}

constexpr FVector P(float X, float Y, float Z) { return FVector(Away(X), Away(Y), Away(Z)); }

}  // namespace

constexpr FRingRailSegment RingRopeSegments[RING_ROPE_SEGMENTS] = {
    {P(-365, 140, -365), P(365, 140, -365)},
    {P(365, 140, -365), P(365, 140, 365)},
    {P(365, 140, 365), P(-365, 140, 365)},
    {P(-365, 140, 365), P(-365, 140, -365)},
};

// Five segments for four sides: the side at Z 880 is split, leaving a gap between X -255 and X
// 260.
constexpr FRingRailSegment RingFloorSegments[RING_FLOOR_SEGMENTS] = {
    {P(-935, 0, -1160), P(895, 0, -1160)},
    {P(870, 0, -1185), P(870, 0, 910)},
    {P(-880, 0, 920), P(-880, 0, -1210)},
    {P(895, 0, 880), P(260, 0, 880)},
    {P(-255, 0, 880), P(-920, 0, 880)},
};

constexpr FRingRailSegment RingWalkwaySegments[RING_WALKWAY_SEGMENTS] = {
    {P(-325, 0, -365), P(325, 0, -365)},
    {P(365, 0, -325), P(365, 0, 325)},
    {P(325, 0, 365), P(-325, 0, 365)},
    {P(-365, 0, 325), P(-365, 0, -325)},
};

constexpr FRingRailSegment RingCageWallSegments[RING_CAGE_WALL_SEGMENTS] = {
    {P(-390, 230, -400), P(390, 230, -400)},
    {P(400, 230, -390), P(400, 230, 390)},
    {P(390, 230, 400), P(-390, 230, 400)},
    {P(-400, 230, 390), P(-400, 230, -390)},
};

// The third rim segment starts two steps above 500.
constexpr FRingRailSegment RingCageRimSegments[RING_CAGE_RIM_SEGMENTS] = {
    {P(-380, 500, -400), P(380, 500, -400)},
    {P(400, 500, -380), P(400, 500, 380)},
    {FVector(Away(380), Away(500, 2), Away(400)), P(-380, 500, 400)},
    {P(-400, 500, 380), P(-400, 500, -380)},
};

namespace {

constexpr uint32_t Rgba(uint32_t R, uint32_t G, uint32_t B, uint32_t A) { return R << 24 | G << 16 | B << 8 | A; }

constexpr uint32_t kBlue = Rgba(0, 0, 255, 255), kRed = Rgba(255, 0, 0, 255), kGrey = Rgba(192, 192, 192, 255);
constexpr uint32_t kOrange = Rgba(255, 165, 0, 255), kWhite = Rgba(255, 255, 255, 255);
constexpr uint32_t kDarkGrey = Rgba(64, 64, 64, 255), kYellow = Rgba(255, 255, 0, 255);
constexpr uint32_t kLilac = Rgba(128, 128, 255, 255), kBlack = Rgba(0, 0, 0, 255), kMint = Rgba(128, 255, 128, 255);

// The edge colour of a volume type; 0 for a type without a colour of its own, which keeps the colour
// of the row drawn before.
uint32_t TypeColour(uint8_t Type, uint32_t Pass) {
    switch (Type) {
        case 0: case 6: return kBlue;
        case 1: return kRed;
        case 2: return kGrey;
        case 3: case 11: return kOrange;
        case 4: case 10: case 13: return kWhite;
        case 5: return kDarkGrey;
        case 7: return Pass % 10 == 0 ? kRed : kYellow;
        case 8: return kLilac;
        case 9: return kBlack;
        case 12: return kMint;
        default: break;
    }
    if ((Type >= 14 && Type <= 18) || (Type >= 31 && Type <= 49)) return kGrey;
    // Black packs to 255 through its alpha byte, so type 9 cannot be mistaken for this 0.
    return 0;
}

void DrawEdge(const FVector& From, const FVector& To, uint32_t Colour) {
    const s_Vector3 Start = {From.x * 0.01f, 1.5f, From.z * 0.01f, 0.0f};
    const s_Vector3 Along = {(To.x - From.x) * 0.01f, 0.0f, (To.z - From.z) * 0.01f, 0.0f};
    DebugDrawVector(&Start, &Along, 1.0f, Colour);
}

void ClearFlags(uint8_t (&Flags)[TRIGGER_VOLUME_TYPE_COUNT]) {
    for (uint8_t& Flag : Flags) Flag = 0;
    Flags[7] = 1;  // every pawn counts as inside the arena floor
}

void AppendRails(TArrayNoInit<UZQ_AnimationSpline*>& Rails, const FRingRailSegment* Segments, int32_t Count) {
    for (int32_t i = 0; i < Count; ++i) {
        const int32_t Slot = Rails.Add(1, sizeof(UZQ_AnimationSpline*));
        Rails(Slot) = new UZQ_AnimationSpline(Segments[i].Start, Segments[i].End);
    }
}

void DeleteRails(TArrayNoInit<UZQ_AnimationSpline*>& Rails) {
    for (int32_t i = 0; i < Rails.Num(); ++i) delete Rails(i);
    Rails.Empty();
}

}  // namespace

AZQ_TriggerVolume::~AZQ_TriggerVolume() {
    DeleteRails(SectionASplines);
    DeleteRails(SectionBSplines);
    DeleteRails(SectionCSplines);
    DeleteRails(MovementSplines);
    DeleteRails(SectionDSplines);
    DeleteRails(SectionESplines);
}

void AZQ_TriggerVolume::Init(AGamePawn* Pawn) {
    ClearFlags(InsideVolumeTypeArray);
    Rotation = FRotator(0.0f, 0.0f, 0.0f);
    AssociatedPawn = Pawn;

    for (int32_t i = 0; i < TRIGGER_VOLUME_COUNT; ++i) {
        const TriggerVolume& Volume = TriggerVolumes[i];
        float Largest = 0.0f;
        for (int32_t j = 0; j < Volume.VertCount; ++j) {
            const float dx = Volume.Center.x - Volume.Verts[j].x, dz = Volume.Center.z - Volume.Verts[j].z;
            const float DistanceSquared = dx * dx + dz * dz;
            // Kept squared, to match the squared distance in ProcessVolumes: a farthest corner 30
            // off in X and 40 in Z stores 2500, not 50.
            if (DistanceSquared > Largest) Largest = DistanceSquared;
        }
        TriggerVolumesRadius[i] = Largest;
    }

    // The rounds lay whole copies end to end, so rope rails 0, 4 and 8 lie on the same segment.
    // The arrays end up with 12 rope, 15 floor, 12 walkway, 4 wall and 4 rim rails.
    for (int32_t Round = 0; Round < 3; ++Round) {
        AppendRails(SectionASplines, RingRopeSegments, RING_ROPE_SEGMENTS);
        AppendRails(SectionBSplines, RingFloorSegments, RING_FLOOR_SEGMENTS);
        AppendRails(MovementSplines, RingWalkwaySegments, RING_WALKWAY_SEGMENTS);
        if (Round == 1) {
            AppendRails(SectionDSplines, RingCageWallSegments, RING_CAGE_WALL_SEGMENTS);
            AppendRails(SectionESplines, RingCageRimSegments, RING_CAGE_RIM_SEGMENTS);
        }
    }
}

void AZQ_TriggerVolume::Tick() {
    AGamePawn* Pawn = AssociatedPawn;
    ProcessVolumes(Pawn->Location, Pawn->broadPhaseRadius);
    Pawn->NearTurnbuckle = InsideVolumeTypeArray[0] ? 1 : 0;
    Pawn->NearRope = InsideVolumeTypeArray[1] ? 1 : 0;
    Pawn->NearApron = InsideVolumeTypeArray[3] ? 1 : 0;
}

void AZQ_TriggerVolume::ProcessVolumes(FVector Position, float Radius) {
    ClearFlags(InsideVolumeTypeArray);
    VolumeName = 0;
    const bool bDebug = g_Proximity[0] != 0;
    // Every call ends by storing PassCount in LastPass, so only the first call of a pass draws,
    // however many pawns are processed.
    const bool bDraw = bDebug && PassCount != LastPass;
    uint32_t Colour = kGrey;

    for (int32_t Row = 0; Row < TRIGGER_VOLUME_COUNT; ++Row) {
        const TriggerVolume& Volume = TriggerVolumes[Row];
        if (!bDebug) {
            // One containing row settles a type, so later rows of that type are skipped and add no
            // bits to VolumeName. Type 7 is flagged from the start, so its rows are skipped too.
            // Debug mode takes neither shortcut, so that every row reaches the drawing code.
            if (InsideVolumeTypeArray[Volume.VolumeType]) continue;
            const float dx = Volume.Center.x - Position.x, dz = Volume.Center.z - Position.z;
            // No point of a convex polygon lies farther from Center than its farthest corner, so a
            // row dropped here could not have held Position. A Radius of zero or more only loosens
            // the test.
            if (dx * dx + dz * dz > Radius + TriggerVolumesRadius[Row]) continue;
        }
        if (bDraw) {
            const uint32_t Own = TypeColour(Volume.VolumeType, PassCount);
            if (Own != 0) Colour = Own;
        }

        bool bInside = true;
        for (int32_t j = 0; j < Volume.VertCount; ++j) {
            const FVector& Vj = Volume.Verts[j];
            const FVector& Vk = Volume.Verts[(j + 1) % Volume.VertCount];
            if (bDraw) DrawEdge(Vj, Vk, Colour);
            // The sign tells which side of the edge Position is on. For an edge from X 0, Z 0 to X
            // 10, Z 0, a point at Z 2 gives 20 and is outside, while Z -2 gives -20 and passes.
            // The corners must therefore be listed in the winding that puts the interior on the
            // negative side. A point exactly on an edge gives 0 and counts as inside, and one
            // failed edge is enough to rule out a convex shape.
            const float Side = (Position.z - Vj.z) * (Vk.x - Vj.x) - (Position.x - Vj.x) * (Vk.z - Vj.z);
            if (Side > 0.0f) {
                bInside = false;
                break;
            }
        }
        if (bInside) {
            InsideVolumeTypeArray[Volume.VolumeType] = 1;
            VolumeName |= Volume.VolumeName;
        }
    }

    // The mask is never zero after a call, even for a position outside every volume.
    VolumeName |= 1u;
    LastPass = PassCount;
}

float AZQ_TriggerVolume::GetNearestTriggerVolume(unsigned char Type, FVector Position, const TriggerVolume** Out) {
    float Best = kNoTriggerVolumeDistanceSquared;
    const TriggerVolume* Found = nullptr;
    const int32_t Start = TriggerVolumesByTypeStartEnd[Type][0], End = TriggerVolumesByTypeStartEnd[Type][1];
    // A type without rows owns a single null slot, which the loop below would dereference. Type
    // indexes the table directly, so it must be below 54.
    if (TriggerVolumesByType[Start] == nullptr) {
        *Out = nullptr;
        return Best;
    }
    for (int32_t Slot = Start; Slot <= End; ++Slot) {
        const TriggerVolume* Volume = TriggerVolumesByType[Slot];
        const float dx = Position.x - Volume->Location.x, dz = Position.z - Volume->Location.z;
        const float DistanceSquared = dx * dx + dz * dz;
        if (DistanceSquared < Best) {
            Best = DistanceSquared;
            Found = Volume;
        }
    }
    *Out = Found;
    return Best;
}

float AZQ_TriggerVolume::GetDistanceFromNearestTriggerVolume(unsigned char Type, FVector Position) {
    const TriggerVolume* Found = nullptr;
    const float DistanceSquared = GetNearestTriggerVolume(Type, Position, &Found);
    // When the type has no volume, Rotation keeps the value of an earlier query.
    if (Found != nullptr) Rotation = Found->Rotation;
    // For a type without volumes this is the root of 3.4e12, about 1.84 million units, so callers
    // see a very large distance and not an error.
    return QorSqrt(DistanceSquared);
}

FVector AZQ_TriggerVolume::GetNearestTriggerVolumeCenter(unsigned char Type, FVector Position) {
    const TriggerVolume* Found = nullptr;
    GetNearestTriggerVolume(Type, Position, &Found);
    if (Found == nullptr) return FVector(0.0f, 0.0f, 0.0f);
    Rotation = Found->Rotation;
    return Found->Center;
}

AZQ_TriggerVolume* AGamePawn::FindInsideTriggerVolume(unsigned char volumeToFind) {
    // Called for its side effect: the distance is dropped, and the nearest volume's Rotation stays
    // in the record returned below. Whether the pawn is inside that volume is not tested, and the
    // result is never null.
    InsideVolumes.GetDistanceFromNearestTriggerVolume(volumeToFind, Location);
    return &InsideVolumes;
}

void AGamePawn::RotatePawnToTriggerVolumeDirection(float mOffset) {
    // Negated so that the pawn faces against the volume's direction: a direction of 0, 0, 1 makes
    // it face 0, 0, -1.
    const FVector DesiredPawnDirection(-triggerVolumeDirection.x, -triggerVolumeDirection.y,
                                       -triggerVolumeDirection.z);
    ZQ_DesiredRotation = DesiredPawnDirection.Rotation();
    // An offset within 0.00001 of zero leaves the yaw exactly as Rotation() produced it.
    if (std::fabs(mOffset) > 0.00001f) ZQ_DesiredRotation.Yaw = FRotator::AddAngles(ZQ_DesiredRotation.Yaw, mOffset);
}
