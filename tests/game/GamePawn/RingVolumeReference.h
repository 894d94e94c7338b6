// The plain inside test of the ring volumes: every corner edge of every row, no shortcuts. Tests
// compare the pawn's record against it and the benchmark times the record against it.
#pragma once

#include <array>
#include <cstdint>

#include "game/GamePawn/ZQ_ProximityVolumes.h"

inline std::array<uint8_t, TRIGGER_VOLUME_TYPE_COUNT> PlainVolumeFlags(const FVector& P) {
    std::array<uint8_t, TRIGGER_VOLUME_TYPE_COUNT> Flags{};
    Flags[7] = 1;
    for (const TriggerVolume& V : TriggerVolumes) {
        bool bInside = true;
        for (int32_t j = 0; j < V.VertCount; ++j) {
            const FVector& Vj = V.Verts[j];
            const FVector& Vk = V.Verts[(j + 1) % V.VertCount];
            if ((P.z - Vj.z) * (Vk.x - Vj.x) - (P.x - Vj.x) * (Vk.z - Vj.z) > 0.0f) bInside = false;
        }
        if (bInside) Flags[V.VolumeType] = 1;
    }
    return Flags;
}
