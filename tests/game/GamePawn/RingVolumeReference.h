// The plain inside test of the ring volumes: every corner edge of every row, no shortcuts. Tests
// compare the pawn's record against it and the benchmark times the record against it.
#pragma once

#include <array>
#include <cstdint>

#include "game/GamePawn/ZQ_ProximityVolumes.h"

inline bool PlainInside(const TriggerVolume& V, const FVector& P) {
    for (int32_t j = 0; j < V.VertCount; ++j) {
        const FVector& Vj = V.Verts[j];
        const FVector& Vk = V.Verts[(j + 1) % V.VertCount];
        if ((P.z - Vj.z) * (Vk.x - Vj.x) - (P.x - Vj.x) * (Vk.z - Vj.z) > 0.0f) return false;
    }
    return true;
}

inline std::array<uint8_t, TRIGGER_VOLUME_TYPE_COUNT> PlainVolumeFlags(const FVector& P) {
    std::array<uint8_t, TRIGGER_VOLUME_TYPE_COUNT> Flags{};
    Flags[7] = 1;
    for (const TriggerVolume& V : TriggerVolumes)
        if (PlainInside(V, P)) Flags[V.VolumeType] = 1;
    return Flags;
}

// The name bits of the volumes around P (the rope volumes do not overlap, so each adds its own).
inline uint32_t PlainVolumeName(const FVector& P) {
    uint32_t Name = 1u;
    for (const TriggerVolume& V : TriggerVolumes)
        if (PlainInside(V, P)) Name |= V.VolumeName;
    return Name;
}
