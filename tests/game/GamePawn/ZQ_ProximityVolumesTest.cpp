// The ring's trigger volume table: the invariants every row keeps (convex, wound one way, flat, centred)
// and the per-type index, recomputed from the rows.
#include "game/GamePawn/ZQ_ProximityVolumes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// Which side of the edge Vj -> Vk a point lies on: above 0 is outside.
float EdgeSide(const FVector& P, const FVector& Vj, const FVector& Vk) {
    return (P.z - Vj.z) * (Vk.x - Vj.x) - (P.x - Vj.x) * (Vk.z - Vj.z);
}

TEST(TriggerVolumeTable, EveryRowIsAFlatConvexPolygonWoundOneWay) {
    for (int32_t Row = 0; Row < TRIGGER_VOLUME_COUNT; ++Row) {
        SCOPED_TRACE(Row);
        const TriggerVolume& V = TriggerVolumes[Row];
        ASSERT_GE(V.VertCount, 4);
        ASSERT_LE(V.VertCount, TRIGGER_VOLUME_MAX_VERTS);
        EXPECT_LT(V.VolumeType, TRIGGER_VOLUME_TYPE_COUNT);
        // Bit 1 on every row; the rope volumes add their rope side's bit.
        const uint32_t RopeBits = TRIGGER_VOLUME_NAME_ROPE_X_PLUS | TRIGGER_VOLUME_NAME_ROPE_Z_MINUS |
                                  TRIGGER_VOLUME_NAME_ROPE_X_MINUS | TRIGGER_VOLUME_NAME_ROPE_Z_PLUS;
        EXPECT_EQ(V.VolumeName & ~RopeBits, 1u);
        EXPECT_EQ(__builtin_popcount(V.VolumeName & RopeBits), V.VolumeType == 1 ? 1 : 0);
        EXPECT_EQ(V.Rotation.Pitch, 0.0f);
        EXPECT_EQ(V.Rotation.Roll, 0.0f);
        float Area = 0.0f;
        for (int32_t j = 0; j < V.VertCount; ++j) {
            const FVector& Vj = V.Verts[j];
            const FVector& Vk = V.Verts[(j + 1) % V.VertCount];
            EXPECT_EQ(Vj.y, V.Center.y) << "corner " << j;
            Area += Vj.x * Vk.z - Vk.x * Vj.z;
            // Every corner lies on the inner side of every edge (or on it).
            for (int32_t i = 0; i < V.VertCount; ++i) EXPECT_LE(EdgeSide(V.Verts[i], Vj, Vk), 0.0f) << j << " " << i;
            // The centre lies inside.
            EXPECT_LE(EdgeSide(V.Center, Vj, Vk), 0.0f) << "centre, edge " << j;
        }
        EXPECT_LT(Area, 0.0f);
        for (int32_t j = V.VertCount; j < TRIGGER_VOLUME_MAX_VERTS; ++j) {
            EXPECT_EQ(V.Verts[j].x, 0.0f);
            EXPECT_EQ(V.Verts[j].y, 0.0f);
            EXPECT_EQ(V.Verts[j].z, 0.0f);
        }
    }
}

TEST(TriggerVolumeTable, CentresAreTheCornerMeanExceptTheTwoOutsideCorners) {
    for (int32_t Row = 0; Row < TRIGGER_VOLUME_COUNT; ++Row) {
        const TriggerVolume& V = TriggerVolumes[Row];
        float x = 0.0f, z = 0.0f;
        for (int32_t j = 0; j < V.VertCount; ++j) {
            x += V.Verts[j].x;
            z += V.Verts[j].z;
        }
        x /= float(V.VertCount);
        z /= float(V.VertCount);
        // The table gives two decimals.
        const bool bMean = std::fabs(x - V.Center.x) < 0.011f && std::fabs(z - V.Center.z) < 0.011f;
        EXPECT_EQ(bMean, Row != 17 && Row != 18) << "row " << Row;
    }
    // The two six-cornered rows close on their first corner.
    for (int32_t Row : {17, 18}) {
        EXPECT_EQ(TriggerVolumes[Row].VertCount, 6);
        EXPECT_EQ(0, std::memcmp(&TriggerVolumes[Row].Verts[5], &TriggerVolumes[Row].Verts[0], sizeof(FVector)));
    }
}

TEST(TriggerVolumeTable, TypeSevenKeepsItsDuplicateRowsAndYawsStayAsStored) {
    const auto Same = [](int32_t a, int32_t b) {
        return std::memcmp(&TriggerVolumes[a], &TriggerVolumes[b], sizeof(TriggerVolume)) == 0;
    };
    EXPECT_TRUE(Same(21, 19));
    for (int32_t Row = 27; Row <= 30; ++Row) EXPECT_TRUE(Same(Row, Row - 5)) << Row;
    EXPECT_FALSE(Same(20, 19));
    EXPECT_EQ(TriggerVolumes[9].Rotation.Yaw, 270.0f);
    EXPECT_EQ(TriggerVolumes[36].Rotation.Yaw, 360.0f);
    EXPECT_EQ(TriggerVolumes[15].Rotation.Yaw, -179.9945f);
    EXPECT_EQ(TriggerVolumes[39].Rotation.Yaw, 180.0055f);
}

TEST(TriggerVolumeIndex, ListsEachTypesRowsInOrderWithOneNullSlotPerEmptyType) {
    std::vector<const TriggerVolume*> Slots;
    for (int32_t Type = 0; Type < TRIGGER_VOLUME_TYPE_COUNT; ++Type) {
        const int32_t Start = int32_t(Slots.size());
        for (int32_t Row = 0; Row < TRIGGER_VOLUME_COUNT; ++Row)
            if (TriggerVolumes[Row].VolumeType == Type) Slots.push_back(&TriggerVolumes[Row]);
        if (int32_t(Slots.size()) == Start) Slots.push_back(nullptr);
        EXPECT_EQ(TriggerVolumesByTypeStartEnd[Type][0], Start) << "type " << Type;
        EXPECT_EQ(TriggerVolumesByTypeStartEnd[Type][1], int32_t(Slots.size()) - 1) << "type " << Type;
    }
    ASSERT_EQ(Slots.size(), size_t(TRIGGER_VOLUME_SLOT_COUNT));
    for (int32_t Slot = 0; Slot < TRIGGER_VOLUME_SLOT_COUNT; ++Slot)
        EXPECT_EQ(TriggerVolumesByType[Slot], Slots[Slot]) << "slot " << Slot;

    // The ring itself sits in the middle of the index; type 31 holds the cage top.
    EXPECT_EQ(TriggerVolumesByType[48], &TriggerVolumes[0]);
    EXPECT_EQ(TriggerVolumesByType[74], &TriggerVolumes[58]);
    for (int32_t Slot = 93; Slot <= 96; ++Slot) EXPECT_EQ(TriggerVolumesByType[Slot], nullptr) << Slot;
}

}  // namespace
