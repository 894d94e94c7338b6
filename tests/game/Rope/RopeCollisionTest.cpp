// The line-and-cylinder geometry of the rope collision: nearest points on a segment, between two lines
// (parallel ones included) and the contact test of two capsules.
#include <gtest/gtest.h>

#include <cmath>

#include "game/Rope/RopeCollision.h"

namespace {

s_Vector3 Vec3(float x, float y, float z) { return s_Vector3{x, y, z, 0.0f}; }

s_clothcollisoncylinder Capsule(const s_Vector3& a, const s_Vector3& b, float radius) {
    s_clothcollisoncylinder c{};
    c.points[0] = a;
    c.points[1] = b;
    const float L = std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y) + (b.z - a.z) * (b.z - a.z));
    c.normal = Vec3((b.x - a.x) / L, (b.y - a.y) / L, (b.z - a.z) / L);
    c.length = L;
    c.radius = radius;
    return c;
}

struct PointCase {
    const char* Name;
    s_Vector3 Point;
    float PointRadius;
    int Touches;
    float Pos;
    s_Vector3 Nearest;
    friend void PrintTo(const PointCase& c, std::ostream* os) { *os << c.Name; }
};

class PointOnCylinder : public testing::TestWithParam<PointCase> {};

TEST_P(PointOnCylinder, TheNearestAxisPointAndTheContact) {
    const PointCase& c = GetParam();
    s_clothcollisoncylinder Cyl = Capsule(Vec3(0, 0, 0), Vec3(4, 0, 0), 0.5f);
    s_Vector3 P = c.Point, Out = Vec3(-9, -9, -9);
    float Pos = -1.0f;
    EXPECT_EQ(CheckCylinderAndPoint(&Cyl, &P, c.PointRadius, &Pos, &Out), c.Touches);
    EXPECT_FLOAT_EQ(Pos, c.Pos);  // written, touching or not
    const s_Vector3 Want = c.Touches ? c.Nearest : Vec3(-9, -9, -9);
    EXPECT_FLOAT_EQ(Out.x, Want.x);
    EXPECT_FLOAT_EQ(Out.y, Want.y);
    EXPECT_FLOAT_EQ(Out.z, Want.z);
    s_Vector3 Clamped;
    EXPECT_FLOAT_EQ(CollisionClosestPointBetweenLineAndPoint(&Cyl, &P, &Clamped), c.Pos);
    EXPECT_FLOAT_EQ(Clamped.x, c.Nearest.x);
}

INSTANTIATE_TEST_SUITE_P(
    Places, PointOnCylinder,
    testing::Values(PointCase{"BesideTheMiddle", Vec3(1, 0.6f, 0), 0.2f, 1, 0.25f, Vec3(1, 0, 0)},
                    PointCase{"JustOutOfReach", Vec3(1, 0.71f, 0), 0.2f, 0, 0.25f, Vec3(1, 0, 0)},
                    PointCase{"BeforeTheStart", Vec3(-0.3f, 0.3f, 0), 0.0f, 1, 0.0f, Vec3(0, 0, 0)},
                    PointCase{"PastTheEnd", Vec3(5, 0, 0), 0.0f, 0, 1.0f, Vec3(4, 0, 0)}),
    [](const testing::TestParamInfo<PointCase>& Info) { return std::string(Info.param.Name); });

TEST(RopeGeometry, TheNearestPointOfALineToAnotherAxisIsClampedToTheSegment) {
    s_clothcollisoncylinder Rope = Capsule(Vec3(0, 2, 0), Vec3(0, 2, -8), 0.05f);
    s_Vector3 Out;
    // A vertical axis at z = -2 meets the rope a quarter of the way along.
    s_clothcollisoncylinder Body = Capsule(Vec3(0.3f, 0, -2), Vec3(0.3f, 3, -2), 0.3f);
    EXPECT_FLOAT_EQ(CollisionClosestPointBetween2Lines(&Body, &Rope, &Out), 0.25f);
    EXPECT_FLOAT_EQ(Out.z, -2.0f);
    EXPECT_FLOAT_EQ(Out.y, 2.0f);
    // Beyond the rope's end: its end point.
    s_clothcollisoncylinder Far = Capsule(Vec3(0.3f, 0, -20), Vec3(0.3f, 3, -20), 0.3f);
    EXPECT_FLOAT_EQ(CollisionClosestPointBetween2Lines(&Far, &Rope, &Out), 1.0f);
    EXPECT_FLOAT_EQ(Out.z, -8.0f);
    // Parallel axes: the start point and 0.
    s_clothcollisoncylinder Beside = Capsule(Vec3(1, 2, -3), Vec3(1, 2, -5), 0.3f);
    EXPECT_EQ(CollisionClosestPointBetween2Lines(&Beside, &Rope, &Out), 0.0f);
    EXPECT_EQ(Out.z, 0.0f);
    EXPECT_EQ(Out.x, 0.0f);
}

TEST(RopeGeometry, TwoCapsulesTouchWhenTheSecondComesWithinBothRadiiOfTheFirstsAxis) {
    // A wrestler standing up, and a fall line dropping beside him.
    s_clothcollisoncylinder Body = Capsule(Vec3(0, 1.2f, 0), Vec3(0, 2.8f, 0), 0.3f);
    s_clothcollisoncylinder Crossing = Capsule(Vec3(-2, 2, 0.5f), Vec3(2, 2, 0.5f), 0.25f);
    s_Vector3 Out;
    EXPECT_EQ(CollisionCollide2Lines(&Body, &Crossing, &Out), 1);
    EXPECT_FLOAT_EQ(Out.z, 0.5f);  // from the body's axis to the other's nearest point
    s_clothcollisoncylinder Apart = Capsule(Vec3(-2, 2, 0.6f), Vec3(2, 2, 0.6f), 0.25f);
    EXPECT_EQ(CollisionCollide2Lines(&Body, &Apart, &Out), 0);
    EXPECT_EQ(Out.z, 0.0f);
    // A line crossing above the body's top end touches only within reach of that end.
    s_clothcollisoncylinder Above = Capsule(Vec3(-2, 3.3f, 0), Vec3(2, 3.3f, 0), 0.25f);
    EXPECT_EQ(CollisionCollide2Lines(&Body, &Above, nullptr), 1);
    s_clothcollisoncylinder Higher = Capsule(Vec3(-2, 3.4f, 0), Vec3(2, 3.4f, 0), 0.25f);
    EXPECT_EQ(CollisionCollide2Lines(&Body, &Higher, nullptr), 0);
}

}  // namespace
