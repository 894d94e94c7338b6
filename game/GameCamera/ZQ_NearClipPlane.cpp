// The near clip plane: corners from the half angle, planes from the camera position and two corners
// each (normals pointing into the frustum).
#include "game/GameCamera/ZQ_NearClipPlane.h"

#include <cmath>

namespace {

// Unit length; a squared length of exactly 1 is kept as it is and one below 1e-8 becomes zero.
FVector SafeNormal(const FVector& V) {
    const float SquareSum = V.SizeSquared();
    if (SquareSum == 1.0f) return V;
    if (SquareSum < 1e-8f) return FVector(0.0f, 0.0f, 0.0f);
    const float Scale = 1.0f / QorSqrt(SquareSum);
    return FVector(V.x * Scale, V.y * Scale, V.z * Scale);
}

FVector Minus(const FVector& A, const FVector& B) { return FVector(A.x - B.x, A.y - B.y, A.z - B.z); }

// The order of B and C picks the side the normal faces; swapping them turns it round. N . P - w is
// then the signed distance of P, positive inside the frustum. Three points on one line give a zero
// normal and w 0.
FPlane PlaneFrom(const FVector& A, const FVector& B, const FVector& C) {
    const FVector N = SafeNormal(Minus(C, A).CrossProduct(Minus(B, A)));
    FPlane P;
    P.x = N.x;
    P.y = N.y;
    P.z = N.z;
    // The qualified name reaches the base vector's fourth component; the plane's distance is
    // assigned after it.
    P.FVector::w = 0.0f;
    P.w = N.DotProduct(A);
    return P;
}

}  // namespace

NearClipPlane::NearClipPlane(const FMatrix& matrix, float fovDegrees, float aspectRatio, float nearClipDistance,
                             float scalarX, float scalarPosY, float scalarNegY)
    : m_CameraMatrix(matrix), m_FOVDegrees(fovDegrees), m_AspectRatio(aspectRatio),
      m_NearClipDistance(nearClipDistance) {
    // For 42 degrees and a near distance of 10 the tangent is 0.384, giving a half width of 3.84
    // and, at 16:9, a half height of 2.16.
    m_HalfAngleTan = float(std::tan(double(0.5f * fovDegrees * 0.017453292f)));
    m_HalfWidth = nearClipDistance * m_HalfAngleTan;
    m_HalfHeight = m_HalfWidth / aspectRatio;
    // Scaled after the height is derived, so scalarX widens the rectangle without making it
    // taller.
    m_HalfWidth *= scalarX;

    const float w = m_HalfWidth, h = m_HalfHeight, n = nearClipDistance;
    // The corners run top left, bottom left, bottom right, top right. The plane calls below depend
    // on this order for their inward normals.
    m_LocalClipPoints[0] = FVector(-w, n, h * scalarPosY);
    m_LocalClipPoints[1] = FVector(-w, n, -h * scalarNegY);
    m_LocalClipPoints[2] = FVector(w, n, -h * scalarNegY);
    m_LocalClipPoints[3] = FVector(w, n, h * scalarPosY);
    for (int i = 0; i < 4; ++i) {
        const s_Vector4 In = {m_LocalClipPoints[i].x, m_LocalClipPoints[i].y, m_LocalClipPoints[i].z, 1.0f};
        s_Vector4 Out;
        Matrix4MultVector4(&m_CameraMatrix, &Out, &In);
        m_ClipPoints[i] = FVector(Out.x, Out.y, Out.z);
    }

    const float* E = m_CameraMatrix.element;
    // The camera position is the translation in elements 3, 7 and 11, and the four side planes
    // pass through it.
    const FVector O(E[3], E[7], E[11]);
    const FVector* C = m_ClipPoints;
    m_ClipPlanes[0] = PlaneFrom(O, C[0], C[1]);
    m_ClipPlanes[1] = PlaneFrom(O, C[2], C[3]);
    m_ClipPlanes[2] = PlaneFrom(O, C[3], C[0]);
    m_ClipPlanes[3] = PlaneFrom(O, C[1], C[2]);
    m_ClipPlanes[4] = PlaneFrom(C[1], C[2], C[3]);
}
