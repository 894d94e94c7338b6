// Matrix library stand-in.
#include "platform/mtx/mtx.h"

#include <cmath>
#include <cstring>

// Builds, combines and inverts affine 3 x 4 matrices and full 4 x 4 ones, applies the affine ones
// to vectors and builds projections. A 3 x 4 matrix stands for a 4 x 4 one whose last row is 0 0 0
// 1, and the functions supply that row in their arithmetic. The products, the inverse and the
// transpose work in a local matrix and copy it out at the end, so the result may be one of the
// operands.
void PSMTXIdentity(Mtx m) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = (i == j) ? 1.0f : 0.0f;
}

void PSMTXCopy(const Mtx src, Mtx dst) {
    if (src != dst) std::memmove(dst, src, sizeof(Mtx));
}

void PSMTXConcat(const Mtx a, const Mtx b, Mtx ab) {
    Mtx t;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 4; ++j) {
            float v = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j];
            // The implied last row of b is 0 0 0 1, so the translation of a enters column 3 only.
            if (j == 3) v += a[i][3];
            t[i][j] = v;
        }
    }
    std::memcpy(ab, t, sizeof(Mtx));
}

void PSMTXTrans(Mtx m, float x, float y, float z) {
    PSMTXIdentity(m);
    m[0][3] = x;
    m[1][3] = y;
    m[2][3] = z;
}

void PSMTXScale(Mtx m, float x, float y, float z) {
    PSMTXIdentity(m);
    m[0][0] = x;
    m[1][1] = y;
    m[2][2] = z;
}

uint32_t PSMTXInverse(const Mtx src, Mtx inv) {
    const float a = src[0][0], b = src[0][1], c = src[0][2];
    const float d = src[1][0], e = src[1][1], f = src[1][2];
    const float g = src[2][0], h = src[2][1], i = src[2][2];
    // Cofactors of the first row; they serve both the determinant and the first column of the
    // inverse.
    const float c00 = e * i - f * h, c01 = f * g - d * i, c02 = d * h - e * g;
    const float det = a * c00 + b * c01 + c * c02;
    // Only an exact zero counts as singular; a tiny determinant still gives a result, with very
    // large elements.
    if (det == 0.0f) return 0;
    const float r = 1.0f / det;
    Mtx t;
    t[0][0] = c00 * r;
    t[0][1] = (c * h - b * i) * r;
    t[0][2] = (b * f - c * e) * r;
    t[1][0] = c01 * r;
    t[1][1] = (a * i - c * g) * r;
    t[1][2] = (c * d - a * f) * r;
    t[2][0] = c02 * r;
    t[2][1] = (b * g - a * h) * r;
    t[2][2] = (a * e - b * d) * r;
    // Undoes the translation through the inverted 3 x 3 part: a scale of 2 with a translation of 6
    // inverts to 0.5 and -3.
    for (int k = 0; k < 3; ++k)
        t[k][3] = -(t[k][0] * src[0][3] + t[k][1] * src[1][3] + t[k][2] * src[2][3]);
    std::memcpy(inv, t, sizeof(Mtx));
    return 1;
}

void PSMTXTranspose(const Mtx src, Mtx xpose) {
    Mtx t;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) t[i][j] = src[j][i];
        t[i][3] = 0.0f;
    }
    std::memcpy(xpose, t, sizeof(Mtx));
}

void PSMTXMultVec(const Mtx m, const Vec* src, Vec* dst) {
    // The copy lets dst be the same vector as src, since dst->x is written before the other rows
    // are computed.
    Vec s = *src;
    dst->x = m[0][0] * s.x + m[0][1] * s.y + m[0][2] * s.z + m[0][3];
    dst->y = m[1][0] * s.x + m[1][1] * s.y + m[1][2] * s.z + m[1][3];
    dst->z = m[2][0] * s.x + m[2][1] * s.y + m[2][2] * s.z + m[2][3];
}

void PSMTXMultVecSR(const Mtx m, const Vec* src, Vec* dst) {
    Vec s = *src;
    dst->x = m[0][0] * s.x + m[0][1] * s.y + m[0][2] * s.z;
    dst->y = m[1][0] * s.x + m[1][1] * s.y + m[1][2] * s.z;
    dst->z = m[2][0] * s.x + m[2][1] * s.y + m[2][2] * s.z;
}

void PSMTX44Identity(Mtx44 m) {
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) m[i][j] = (i == j) ? 1.0f : 0.0f;
}

void PSMTX44Copy(const Mtx44 src, Mtx44 dst) {
    if (src != dst) std::memmove(dst, src, sizeof(Mtx44));
}

void PSMTX44Concat(const Mtx44 a, const Mtx44 b, Mtx44 ab) {
    Mtx44 t;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            t[i][j] = a[i][0] * b[0][j] + a[i][1] * b[1][j] + a[i][2] * b[2][j] + a[i][3] * b[3][j];
    std::memcpy(ab, t, sizeof(Mtx44));
}

// The viewer looks along -z. With nearZ 1 and farZ 11, fn is 0.1, so z = -1 gives 0.1 - 1.1 = -1
// and z = -11 gives 1.1 - 1.1 = 0. Equal opposite planes would divide by zero.
void C_MTXOrtho(Mtx44 m, float top, float bottom, float left, float right, float nearZ, float farZ) {
    PSMTX44Identity(m);
    const float rl = 1.0f / (right - left), tb = 1.0f / (top - bottom), fn = 1.0f / (farZ - nearZ);
    m[0][0] = 2.0f * rl;
    m[0][3] = -(right + left) * rl;
    m[1][1] = 2.0f * tb;
    m[1][3] = -(top + bottom) * tb;
    m[2][2] = -fn;
    m[2][3] = -farZ * fn;
}

void C_MTXFrustum(Mtx44 m, float top, float bottom, float left, float right, float nearZ, float farZ) {
    std::memset(m, 0, sizeof(Mtx44));
    const float rl = 1.0f / (right - left), tb = 1.0f / (top - bottom), fn = 1.0f / (farZ - nearZ);
    m[0][0] = 2.0f * nearZ * rl;
    m[0][2] = (right + left) * rl;
    m[1][1] = 2.0f * nearZ * tb;
    m[1][2] = (top + bottom) * tb;
    m[2][2] = -nearZ * fn;
    m[2][3] = -farZ * nearZ * fn;
    // Makes w equal to -z, so the later division by w shrinks things with distance.
    m[3][2] = -1.0f;
}

void C_MTXPerspective(Mtx44 m, float fovYDegrees, float aspect, float nearZ, float farZ) {
    // Half the angle, in radians, because top is measured from the axis: 90 degrees gives tan 45 =
    // 1, so top equals nearZ.
    const float half = fovYDegrees * 0.5f * 3.14159265358979f / 180.0f;
    const float top = nearZ * std::tan(half);
    C_MTXFrustum(m, top, -top, -top * aspect, top * aspect, nearZ, farZ);
}
