// The pawn's ring-volume record: inside flags against the table, the nearest-volume queries, the rails
// Init builds, and the two pawn operations on top of the record.
#include "game/GamePawn/ZQ_Proximity.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "engine/Draw.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/ZQ_AnimationSpline.h"
#include "tests/game/GamePawn/RingVolumeReference.h"

namespace {

// Drives a pawn's ring-volume record from positions and compares the result with hand-written sets
// or with a plain reference calculation. The fixture initialises the record inside its pawn before
// each test; Tick then works from the pawn's location, while ProcessVolumes takes a position
// directly. The nearest-volume queries leave the found volume's facing in the record's Rotation,
// which later checks read back, so the order of calls matters. The remaining tests compare the
// rails built by Init and the pawn's turn against a volume direction.
std::set<int32_t> SetFlags(const AZQ_TriggerVolume& Record) {
    std::set<int32_t> Types;
    for (int32_t Type = 0; Type < TRIGGER_VOLUME_TYPE_COUNT; ++Type)
        if (Record.InsideVolumeTypeArray[Type]) Types.insert(Type);
    return Types;
}

class ProximityTest : public testing::Test {
protected:
    // The record is a member of the pawn and keeps a pointer back to it, so Init must run before a
    // test uses the record.
    void SetUp() override { Pawn.InsideVolumes.Init(&Pawn); }
    // The debug switch is global. Clearing it here works even when a test stops early at an
    // ASSERT, so later tests do not inherit it.
    void TearDown() override { g_Proximity[0] = 0; }
    AZQ_TriggerVolume& Record() { return Pawn.InsideVolumes; }
    AGamePawn Pawn;
};

// In each row a near flag goes with one type: turnbuckle with type 0, rope with type 1 and apron
// with type 3. A new row should keep the two in step.
struct FlagCase {
    const char* Where;
    FVector Position;
    std::set<int32_t> Types;
    uint8_t NearTurnbuckle, NearRope, NearApron;
    uint32_t Name = 1u;  // the name bits: 1, and a rope volume's own
    friend void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.Where; }
};

class ProximityFlags : public ProximityTest, public testing::WithParamInterface<FlagCase> {};

TEST_P(ProximityFlags, TickSetsTheTypesAroundThePawnAndItsNearFlags) {
    const FlagCase& c = GetParam();
    Pawn.Location = c.Position;
    Pawn.broadPhaseRadius = 37.5f;
    Record().Tick();
    EXPECT_EQ(SetFlags(Record()), c.Types);
    EXPECT_EQ(Record().VolumeName, c.Name);
    EXPECT_EQ(Pawn.NearTurnbuckle, c.NearTurnbuckle);
    EXPECT_EQ(Pawn.NearRope, c.NearRope);
    EXPECT_EQ(Pawn.NearApron, c.NearApron);
}

// Height plays no part: 5000 above the centre gives the same set as the centre. On the ring edge,
// x = 434.12, types 13 and 15 are both expected, while x = 330 has 13 without 15 and x = 480 has
// 15 without 13.
INSTANTIATE_TEST_SUITE_P(RingPlaces, ProximityFlags,
                         testing::Values(FlagCase{"RingCentre", FVector(0, 0, 0), {7, 13, 31}, 0, 0, 0},
                                         FlagCase{
                                             "FloorBesideTheApron", FVector(480, 0, 0), {3, 7, 15, 36, 52}, 0, 0, 1},
                                         FlagCase{"AtTheRopes", FVector(330, 0, 0), {1, 7, 13, 31, 36}, 0, 1, 0,
                                                  1u | TRIGGER_VOLUME_NAME_ROPE_X_PLUS},
                                         FlagCase{"InACorner", FVector(-330, 0, 330), {0, 7, 13, 31, 36}, 1, 0, 0},
                                         FlagCase{"HighAboveTheCentre", FVector(0, 5000, 0), {7, 13, 31}, 0, 0, 0},
                                         FlagCase{"OnTheRingEdge", FVector(434.12f, 0, 0), {3, 7, 13, 15, 52}, 0, 0, 1},
                                         FlagCase{"FarOutside", FVector(5000, 0, 5000), {7}, 0, 0, 0}),
                         [](const testing::TestParamInfo<FlagCase>& Info) { return std::string(Info.param.Where); });

// Walks a grid of 55 by 49 points and asks for the flags with three radii at each. The same record
// is reused throughout, so a flag left over from the previous point would show up as a mismatch.
TEST_F(ProximityTest, FlagsDependOnThePositionAloneWhateverTheRadius) {
    for (float x = -1000.0f; x <= 1000.0f; x += 37.0f) {
        for (float z = -1000.0f; z <= 1000.0f; z += 41.0f) {
            const FVector P(x, 0.0f, z);
            // Worked out once per point, outside the radius loop, because the reference does not
            // take a radius.
            const auto Expected = PlainVolumeFlags(P);
            for (float Radius : {0.0f, 37.5f, 1.0e7f}) {
                Record().ProcessVolumes(P, Radius);
                // ASSERT ends the test at the first mismatch; with thousands of grid points,
                // EXPECT could flood the output.
                for (int32_t Type = 0; Type < TRIGGER_VOLUME_TYPE_COUNT; ++Type)
                    ASSERT_EQ(Record().InsideVolumeTypeArray[Type], Expected[Type])
                        << "(" << x << ", " << z << ") radius " << Radius << " type " << Type;
                ASSERT_EQ(Record().VolumeName, PlainVolumeName(P));
            }
        }
    }
}

TEST_F(ProximityTest, TheDebugSwitchVisitsEveryRowWithoutChangingTheFlags) {
    g_Proximity[0] = 1;
    LastPass = PassCount;  // a later call of this frame draws nothing
    for (const FVector& P : {FVector(0, 0, 0), FVector(480, 0, 0), FVector(-600, 0, 800)}) {
        Record().ProcessVolumes(P, 0.0f);
        const auto Expected = PlainVolumeFlags(P);
        for (int32_t Type = 0; Type < TRIGGER_VOLUME_TYPE_COUNT; ++Type)
            EXPECT_EQ(Record().InsideVolumeTypeArray[Type], Expected[Type]) << Type;
    }
    // Still equal, so the calls above did not move the pass marker set before the loop.
    EXPECT_EQ(LastPass, PassCount);
}

TEST_F(ProximityTest, InitFillsTheRadiiAndResetsTheRecord) {
    EXPECT_FLOAT_EQ(TriggerVolumesRadius[0], 434.12f * 434.12f + 434.16f * 434.16f);
    // The table holds squared radii: 27.5 and 272.5 give 756.25 + 74256.25 = 75012.5, with no
    // square root taken.
    EXPECT_FLOAT_EQ(TriggerVolumesRadius[5], 27.5f * 27.5f + 272.5f * 272.5f);
    EXPECT_EQ(Record().AssociatedPawn, &Pawn);
    // Type 7 is already set after Init, before any Tick, and it is also the one type left at the
    // FarOutside position.
    EXPECT_EQ(SetFlags(Record()), (std::set<int32_t>{7}));
    EXPECT_EQ(Record().Rotation.Yaw, 0.0f);
}

// GetNearestTriggerVolume returns a squared distance, here 475 * 475 = 225625, whereas
// GetDistanceFromNearestTriggerVolume returns the plain 475. Mixing up the two would give wrong
// ranges.
TEST_F(ProximityTest, NearestVolumeIsMeasuredToItsLocationAndTiesKeepTheEarlierSlot) {
    const TriggerVolume* Found = nullptr;
    // Four type-3 rows lie 475 from the centre; the first slot wins.
    EXPECT_EQ(Record().GetNearestTriggerVolume(3, FVector(0, 0, 0), &Found), 475.0f * 475.0f);
    EXPECT_EQ(Found, &TriggerVolumes[9]);
    EXPECT_NEAR(Record().GetDistanceFromNearestTriggerVolume(3, FVector(0, 0, 0)), 475.0f, 0.01f);
    EXPECT_EQ(Record().Rotation.Yaw, 270.0f);

    // Row 1 is found at its Location, not its Center.
    EXPECT_EQ(Record().GetNearestTriggerVolume(0, FVector(-313, 50, 311), &Found), 0.0f);
    EXPECT_EQ(Found, &TriggerVolumes[1]);
    // The height of 50 matches the Location as well, so the distance is exactly zero.
    EXPECT_EQ(Record().GetDistanceFromNearestTriggerVolume(0, FVector(-313, 50, 311)), 0.0f);
    EXPECT_EQ(Record().Rotation.Yaw, 90.0055f);

    // The centre query also updates Rotation: the yaw of 90.0055 from the previous query becomes
    // 90.
    const FVector Centre = Record().GetNearestTriggerVolumeCenter(8, FVector(0, 0, -900));
    EXPECT_EQ(Centre.x, -0.5f);
    EXPECT_EQ(Centre.z, -820.0f);
    EXPECT_EQ(Record().Rotation.Yaw, 90.0f);
}

TEST_F(ProximityTest, ATypeWithoutVolumesFindsNothingAndKeepsTheRotation) {
    // Puts the facing of a found volume into Rotation, so the loop can show that failed queries
    // leave it alone.
    Record().GetDistanceFromNearestTriggerVolume(1, FVector(330, 0, 0));
    const float Kept = Record().Rotation.Yaw;
    for (unsigned char Type : {2, 4, 12, 46}) {
        // Cast to int because an unsigned char would be printed as a character.
        SCOPED_TRACE(int(Type));
        // Starts at a real row, so the null check below proves that a failed query clears the
        // pointer.
        const TriggerVolume* Found = &TriggerVolumes[0];
        // With no candidate the starting limit comes back unchanged. The plain-distance query then
        // gives its root, about 1843909, so a caller has to treat that huge value as nothing
        // found.
        EXPECT_EQ(Record().GetNearestTriggerVolume(Type, FVector(0, 0, 0), &Found), 3.4e12f);
        EXPECT_EQ(Found, nullptr);
        EXPECT_NEAR(Record().GetDistanceFromNearestTriggerVolume(Type, FVector(0, 0, 0)), 1843909.0f, 2.0f);
        // A failed centre query gives the zero vector, which on its own looks the same as a volume
        // centred at the origin.
        const FVector Centre = Record().GetNearestTriggerVolumeCenter(Type, FVector(0, 0, 0));
        EXPECT_EQ(Centre.x, 0.0f);
        EXPECT_EQ(Centre.y, 0.0f);
        EXPECT_EQ(Centre.z, 0.0f);
        EXPECT_EQ(Record().Rotation.Yaw, Kept);
    }
}

// A rail coordinate as stored: one float step farther from zero than the whole number.
float Stored(float Whole) { return std::nextafter(Whole, Whole > 0.0f ? 1.0e9f : -1.0e9f); }

// Compares for exact equality, so callers must pass the stored value, including the one-step
// offset from Stored where the rail has it.
void ExpectRail(const UZQ_AnimationSpline* Rail, const FVector& Start, const FVector& End) {
    const FVector* Points = Rail->Spline->Points;
    EXPECT_EQ(Points[0].x, Start.x);
    EXPECT_EQ(Points[0].y, Start.y);
    EXPECT_EQ(Points[0].z, Start.z);
    EXPECT_EQ(Points[1].x, End.x);
    EXPECT_EQ(Points[1].y, End.y);
    EXPECT_EQ(Points[1].z, End.z);
}

// Section A repeats every 4 entries and section B every 5, which gives 12 and 15. The indices 0,
// 4, 8 and 1, 6, 11 therefore pick the same rail from each round.
TEST_F(ProximityTest, InitBuildsTheRailsThreeTimesOverWithTheirStoredValues) {
    EXPECT_EQ(Record().SectionASplines.Num(), 12);
    EXPECT_EQ(Record().SectionBSplines.Num(), 15);
    EXPECT_EQ(Record().SectionCSplines.Num(), 0);
    EXPECT_EQ(Record().MovementSplines.Num(), 12);
    EXPECT_EQ(Record().SectionDSplines.Num(), 4);
    EXPECT_EQ(Record().SectionESplines.Num(), 4);

    // One float step at 365 is about 0.00003 and at 140 about 0.000015, so comparing with the
    // whole numbers would fail.
    const float r = Stored(365.0f), h = Stored(140.0f);
    for (int32_t k : {0, 4, 8}) ExpectRail(Record().SectionASplines(k), FVector(-r, h, -r), FVector(r, h, -r));
    for (int32_t k : {1, 6, 11}) {
        ExpectRail(Record().SectionBSplines(k), FVector(Stored(870.0f), 0.0f, Stored(-1185.0f)),
                   FVector(Stored(870.0f), 0.0f, Stored(910.0f)));
    }
    EXPECT_EQ(Record().SectionBSplines(0)->Spline->Points[0].z, -1160.0001f);
    // The walkway's 325 is exact.
    ExpectRail(Record().MovementSplines(9), FVector(Stored(365.0f), 0.0f, -325.0f),
               FVector(Stored(365.0f), 0.0f, 325.0f));
    ExpectRail(Record().SectionDSplines(3), FVector(Stored(-400.0f), Stored(230.0f), Stored(390.0f)),
               FVector(Stored(-400.0f), Stored(230.0f), Stored(-390.0f)));
    // The third rim segment starts two steps above 500.
    EXPECT_EQ(Record().SectionESplines(2)->Spline->Points[0].y, 500.00006f);
    EXPECT_EQ(Record().SectionESplines(2)->Spline->Points[1].y, 500.00003f);
    // The repeats have equal coordinates but are separate objects, not one pointer listed three
    // times.
    EXPECT_NE(Record().SectionASplines(4), Record().SectionASplines(0));
}

// The pawn hands back its own record, not a copy. The second call changes the yaw from 270 to 180
// in that same record, so a caller must read the facing before asking again.
TEST_F(ProximityTest, FindInsideTriggerVolumeReturnsTheRecordWithTheNearestFacing) {
    Pawn.Location = FVector(0, 0, 470);
    EXPECT_EQ(Pawn.FindInsideTriggerVolume(3), &Pawn.InsideVolumes);
    EXPECT_EQ(Record().Rotation.Yaw, 270.0f);
    Pawn.Location = FVector(480, 0, 0);
    EXPECT_EQ(Pawn.FindInsideTriggerVolume(3), &Pawn.InsideVolumes);
    EXPECT_EQ(Record().Rotation.Yaw, 180.0f);
}

struct TurnCase {
    const char* Rule;
    FVector Direction;
    float Offset;
    float Yaw;
    friend void PrintTo(const TurnCase& c, std::ostream* os) { *os << c.Rule; }
};

class ProximityTurn : public ProximityTest, public testing::WithParamInterface<TurnCase> {};

// The yaw matches the angle of the negated direction in the x-z plane, with the offset added in
// degrees: +X gives -180 and +Z gives -90.
TEST_P(ProximityTurn, DesiredRotationFacesAgainstTheVolumeDirection) {
    const TurnCase& c = GetParam();
    Pawn.triggerVolumeDirection = c.Direction;
    Pawn.RotatePawnToTriggerVolumeDirection(c.Offset);
    EXPECT_NEAR(Pawn.ZQ_DesiredRotation.Yaw, c.Yaw, 0.03f);
    EXPECT_EQ(Pawn.ZQ_DesiredRotation.Roll, 0.0f);
}

// With an offset of 30, +Z gives -90 + 30 = -60 and +X gives -180 + 30 = -150.
INSTANTIATE_TEST_SUITE_P(Directions, ProximityTurn,
                         testing::Values(TurnCase{"AlongX", FVector(1, 0, 0), 0.0f, -180.0f},
                                         TurnCase{"AlongZ", FVector(0, 0, 1), 0.0f, -90.0f},
                                         TurnCase{"WithAnOffset", FVector(0, 0, 1), 30.0f, -60.0f},
                                         TurnCase{"WrappedPastAHalfTurn", FVector(1, 0, 0), 30.0f, -150.0f},
                                         TurnCase{"TinyOffsetIgnored", FVector(-1, 0, 0), 0.000005f, 0.0f}),
                         [](const testing::TestParamInfo<TurnCase>& Info) { return std::string(Info.param.Rule); });

}  // namespace
