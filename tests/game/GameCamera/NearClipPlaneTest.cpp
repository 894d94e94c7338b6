// The near clip plane: corners and inward planes for the identity, a translated camera and the
// horizontal and vertical scalars.
#include "game/GameCamera/ZQ_NearClipPlane.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds near clip planes from a matrix, a field of view and scalars, and compares corners,
// normals and plane distances with values worked out by hand. The unrotated camera looks along +y
// with z up. A plane's w is its normal dotted with a point on it, not the negative of that.
void ExpectVector(const FVector& V, float x, float y, float z) {
    EXPECT_NEAR(V.x, x, 1e-5f);
    EXPECT_NEAR(V.y, y, 1e-5f);
    EXPECT_NEAR(V.z, z, 1e-5f);
}

// Translation sits in the fourth element of each row of four: 3, 7 and 11.
FMatrix Translated(float x, float y, float z) {
    FMatrix M = FMatrix::Identity;
    M.element[3] = x;
    M.element[7] = y;
    M.element[11] = z;
    return M;
}

TEST(NearClipPlane, IdentityNinetyDegreesAspectOneNearOne) {
    const NearClipPlane P(FMatrix::Identity, 90.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    // The half extent is near x tan(45°) = 1, so corners lie one unit off the axis at y = 1.
    ExpectVector(P.m_ClipPoints[0], -1.0f, 1.0f, 1.0f);
    ExpectVector(P.m_ClipPoints[1], -1.0f, 1.0f, -1.0f);
    ExpectVector(P.m_ClipPoints[2], 1.0f, 1.0f, -1.0f);
    ExpectVector(P.m_ClipPoints[3], 1.0f, 1.0f, 1.0f);
    const float r = 1.0f / std::sqrt(2.0f);
    ExpectVector(P.m_ClipPlanes[0], r, r, 0.0f);
    EXPECT_NEAR(P.m_ClipPlanes[0].w, 0.0f, 1e-6f);
    ExpectVector(P.m_ClipPlanes[1], -r, r, 0.0f);
    ExpectVector(P.m_ClipPlanes[2], 0.0f, r, -r);
    ExpectVector(P.m_ClipPlanes[3], 0.0f, r, r);
    ExpectVector(P.m_ClipPlanes[4], 0.0f, 1.0f, 0.0f);
    EXPECT_NEAR(P.m_ClipPlanes[4].w, 1.0f, 1e-6f);
}

TEST(NearClipPlane, TranslationMovesTheCornersAndTheDistancesOnly) {
    const NearClipPlane P(Translated(0.0f, 5.0f, 0.0f), 90.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    ExpectVector(P.m_ClipPoints[0], -1.0f, 6.0f, 1.0f);
    const float r = 1.0f / std::sqrt(2.0f);
    ExpectVector(P.m_ClipPlanes[0], r, r, 0.0f);
    // The side plane passes through the camera at (0, 5, 0), so w = 5r.
    EXPECT_NEAR(P.m_ClipPlanes[0].w, 5.0f * r, 1e-5f);
    EXPECT_NEAR(P.m_ClipPlanes[4].w, 6.0f, 1e-5f);
}

TEST(NearClipPlane, HorizontalScalarNarrowsOnlyTheWidthAndVerticalScalarsMoveTheirHalves) {
    const NearClipPlane Narrow(FMatrix::Identity, 90.0f, 1.0f, 1.0f, 0.5f, 1.0f, 1.0f);
    EXPECT_NEAR(Narrow.m_HalfWidth, 0.5f, 1e-6f);
    EXPECT_NEAR(Narrow.m_HalfHeight, 1.0f, 1e-6f);

    const NearClipPlane Tall(FMatrix::Identity, 90.0f, 1.0f, 1.0f, 1.0f, 2.0f, 1.0f);
    EXPECT_NEAR(Tall.m_ClipPoints[0].z, 2.0f, 1e-6f);
    EXPECT_NEAR(Tall.m_ClipPoints[1].z, -1.0f, 1e-6f);
    const float r = 1.0f / std::sqrt(2.0f);
    ExpectVector(Tall.m_ClipPlanes[3], 0.0f, r, r);
    const float t = 1.0f / std::sqrt(5.0f);
    // The upper plane holds the camera and the edge at y = 1, z = 2; (0, 2, -1) / √5 is
    // perpendicular to that direction.
    ExpectVector(Tall.m_ClipPlanes[2], 0.0f, 2.0f * t, -t);
}

TEST(NearClipPlane, DegenerateInputGivesZeroNormals) {
    // A zero field of view leaves no area to take a normal from; the result must be zero, not NaN.
    const NearClipPlane P(FMatrix::Identity, 0.0f, 1.0f, 1.0f, 1.0f, 1.0f, 1.0f);
    ExpectVector(P.m_ClipPlanes[4], 0.0f, 0.0f, 0.0f);
    EXPECT_EQ(P.m_ClipPlanes[4].w, 0.0f);
}

}  // namespace
