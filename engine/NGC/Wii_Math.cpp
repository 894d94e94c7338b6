// The console half of the engine math: the square root, vector normals and cross products, matrix
// products and point transforms. The console runs these on its paired-single unit; here they are
// plain float code with the same operation order, so results match from build to build.
#include <cmath>

#include "engine/MathUtil.h"

namespace {
// Dot product of the first three elements of a matrix row with a point. The fourth element is left
// out, so callers that need the translation add it themselves.
float Row3(const float* row, float x, float y, float z) { return row[0] * x + row[1] * y + row[2] * z; }
}  // namespace

// A NaN passes through to the result; only negative input is turned into 0.
float QorSqrt(float x) {
    if (x < 0.0f) return 0.0f;
    // The reciprocal-square-root estimate, then one Newton step. For 0 (and for infinity) the
    // step gives no number and the estimate falls back to x.
    float y = 1.0f / std::sqrt(x);
    // For x = 4 the estimate is 0.5, the step gives (3 - 1) * 0.5 * 0.5 = 0.5, and the result is 4
    // * 0.5 = 2.
    y = (3.0f - x * y * y) * 0.5f * y;
    // Written as a negated comparison because a NaN fails it, which y < 0 would miss.
    if (!(y >= 0.0f)) y = x;
    return x * y;
}

float Vect3Normal(s_Vector3* out, const s_Vector3* v) {
    const float length = QorSqrt(v->z * v->z + (v->x * v->x + v->y * v->y));
    // A vector this short has no usable direction: `out` stays as it was, so the caller must look
    // at the returned 0.
    if (length < 1e-9f) return 0.0f;
    out->x = v->x / length;
    out->y = v->y / length;
    out->z = v->z / length;
    return length;
}

// Unlike Vect3Normal this refuses a length of exactly 0 and nothing longer; `out` is then
// untouched.
float Vect4Normal(s_Vector4* out, const s_Vector4* v) {
    const float length = QorSqrt(v->x * v->x + v->y * v->y + v->z * v->z + v->w * v->w);
    if (length == 0.0f) return 0.0f;
    out->x = v->x / length;
    out->y = v->y / length;
    out->z = v->z / length;
    out->w = v->w / length;
    return length;
}

void Vect3Cross(s_Vector3* out, const s_Vector3* a, const s_Vector3* b) {
    // All three components are computed before the first store, so `out` may be `a` or `b`.
    const float x = a->y * b->z - a->z * b->y;
    const float y = a->z * b->x - a->x * b->z;
    const float z = a->x * b->y - a->y * b->x;
    out->x = x;
    out->y = y;
    out->z = z;
}

// Computes b * a. With points as columns, as in Matrix4MultVector4, the result applies `a` first
// and then `b`. The local result lets `out` be either input.
void Matrix4MultMatrix4x4(s_Matrix4* out, const s_Matrix4* a, const s_Matrix4* b) {
    s_Matrix4 result;
    for (int r = 0; r < 4; ++r) {
        const float* br = &b->element[4 * r];
        for (int c = 0; c < 4; ++c)
            result.element[4 * r + c] =
                br[0] * a->element[c] + br[1] * a->element[4 + c] + br[2] * a->element[8 + c] + br[3] * a->element[12 + c];
    }
    *out = result;
}

// The same b * a order for matrices whose bottom row is 0 0 0 1; the bottom rows of the inputs are
// not read.
void Matrix4MultMatrix3x4(s_Matrix4* out, const s_Matrix4* a, const s_Matrix4* b) {
    s_Matrix4 result;
    for (int r = 0; r < 3; ++r) {
        const float* br = &b->element[4 * r];
        for (int c = 0; c < 4; ++c)
            result.element[4 * r + c] = Row3(br, a->element[c], a->element[4 + c], a->element[8 + c]);
        // The implied 1 in a's bottom row carries b's translation into the last column: with no
        // rotation, an x shift of 5 in `a` and 2 in `b` gives 7.
        result.element[4 * r + 3] += br[3];
    }
    result.element[12] = 0.0f;
    result.element[13] = 0.0f;
    result.element[14] = 0.0f;
    result.element[15] = 1.0f;
    *out = result;
}

// Writes nine elements of `out`; its translation column and bottom row keep their old values.
void Matrix4MultMatrix3x3(s_Matrix4* out, const s_Matrix4* a, const s_Matrix4* b) {
    float result[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            result[r][c] = Row3(&b->element[4 * r], a->element[c], a->element[4 + c], a->element[8 + c]);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out->element[4 * r + c] = result[r][c];
}

void Matrix4MultVector4(const s_Matrix4* m, s_Vector4* out, const s_Vector4* v) {
    const float* e = m->element;
    const s_Vector4 in = *v;
    out->x = e[0] * in.x + e[1] * in.y + e[2] * in.z + e[3] * in.w;
    out->y = e[4] * in.x + e[5] * in.y + e[6] * in.z + e[7] * in.w;
    out->z = e[8] * in.x + e[9] * in.y + e[10] * in.z + e[11] * in.w;
    out->w = e[12] * in.x + e[13] * in.y + e[14] * in.z + e[15] * in.w;
}

// Takes the point with w = 1 and keeps the resulting w, which a projection matrix needs for the
// later divide.
void Matrix4MultPointH(const s_Matrix4* m, s_Vector4* out, const s_Vector3* p) {
    const float* e = m->element;
    const float x = p->x, y = p->y, z = p->z;
    out->x = Row3(e, x, y, z) + e[3];
    out->y = Row3(e + 4, x, y, z) + e[7];
    out->z = Row3(e + 8, x, y, z) + e[11];
    out->w = Row3(e + 12, x, y, z) + e[15];
}

// Ignores the bottom row, so it suits matrices without perspective. Each point is read before it
// is written, so `out` and `in` may be the same array.
void Matrix4MultPoints(const s_Matrix4* m, s_Vector3* out, const s_Vector3* in, int32_t count) {
    const float* e = m->element;
    for (int32_t i = 0; i < count; ++i) {
        const float x = in[i].x, y = in[i].y, z = in[i].z;
        out[i].x = Row3(e, x, y, z) + e[3];
        out[i].y = Row3(e + 4, x, y, z) + e[7];
        out[i].z = Row3(e + 8, x, y, z) + e[11];
    }
}

// Leaves the translation out, as directions and normals require.
void Matrix4RotPoints(const s_Matrix4* m, s_Vector3* out, const s_Vector3* in, int32_t count) {
    const float* e = m->element;
    for (int32_t i = 0; i < count; ++i) {
        const float x = in[i].x, y = in[i].y, z = in[i].z;
        out[i].x = Row3(e, x, y, z);
        out[i].y = Row3(e + 4, x, y, z);
        out[i].z = Row3(e + 8, x, y, z);
    }
}

// Multiplies by the transpose of the upper 3x3 part. That undoes the rotation when the rows are
// unit length and at right angles; with scale in the matrix it is no inverse.
void Matrix4BackRotPoint(const s_Matrix4* m, s_Vector3* out, const s_Vector3* p) {
    const float* e = m->element;
    const float x = p->x, y = p->y, z = p->z;
    out->x = e[0] * x + e[4] * y + e[8] * z;
    out->y = e[1] * x + e[5] * y + e[9] * z;
    out->z = e[2] * x + e[6] * y + e[10] * z;
}

void Matrix4MultPointTranspose(const s_Matrix4* m, s_Vector3* out, const s_Vector3* p) {
    // The translation must come off before rotating back, the reverse of Matrix4MultPoints. With
    // no rotation and an x shift of 10, a point at x = 12 comes back as 2.
    const s_Vector3 local = {p->x - m->element[3], p->y - m->element[7], p->z - m->element[11], 0.0f};
    Matrix4BackRotPoint(m, out, &local);
}
