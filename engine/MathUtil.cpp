// Engine math utilities.
#include "engine/MathUtil.h"

#include <cmath>
#include <numbers>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Debug.h"

// ---- Random numbers ----

s_qor_random QorRandom[2];
s_qor_random* QorRandomPtr = &QorRandom[0];
int32_t QorRandomListIdx = 0;

// Gives both generators the Mersenne Twister's initial fill from the same seed, so the two lists
// start out with identical sequences. Setting left to 1 makes the next QorRandomDraw count down to
// 0 and regenerate, which also sets the next pointer that is left untouched here.
void QorRandomSeedPair(s_qor_random pair[2], uint32_t seed) {
    for (int g = 0; g < 2; ++g) {
        s_qor_random& r = pair[g];
        r.state[0] = seed;
        for (uint32_t i = 1; i < QOR_RANDOM_N; ++i)
            r.state[i] = 1812433253u * (r.state[i - 1] ^ (r.state[i - 1] >> 30)) + i;
        r.lastSeed = seed;
        r.left = 1;
        r.seeded = 1;
    }
}

// Renews the whole block of words in place and rewinds the read pointer. Each word joins its own
// top bit to the low 31 bits of its neighbour. The indices wrap, so later words are built from
// ones already renewed in this pass; the loop has to run upwards. An unseeded generator seeds the
// pair, which resets the other list too.
void QorRandomRegenerate(s_qor_random pair[2], s_qor_random* current) {
    if (!current->seeded) QorRandomSeedPair(pair, QOR_RANDOM_DEFAULT_SEED);
    uint32_t* s = current->state;
    current->left = QOR_RANDOM_N;
    current->next = s;
    for (int k = 0; k < QOR_RANDOM_N; ++k) {
        uint32_t partner = s[(k + 1) % QOR_RANDOM_N];
        uint32_t y = (s[k] & 0x80000000u) | (partner & 0x7FFFFFFFu);
        s[k] = s[(k + 397) % QOR_RANDOM_N] ^ (y >> 1) ^ ((partner & 1u) ? 0x9908B0DFu : 0u);
    }
}

// The countdown is tested before the read, so a used-up or unseeded block is renewed before next
// is followed. The shifts and masks are the Mersenne Twister's tempering and leave the stored
// state alone. The last shift drops one bit, giving results from 0 to 0x7FFFFFFF.
uint32_t QorRandomDraw(s_qor_random pair[2], s_qor_random* current) {
    if (--current->left <= 0) QorRandomRegenerate(pair, current);
    uint32_t y = *current->next++;
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y >> 1;
}

void QorSRand(uint32_t seed) { QorRandomSeedPair(QorRandom, seed); }

// Selects which of the two generators QorRand draws from and returns the previous index, so a
// caller can switch lists and later restore the old one. The index and the pointer must change
// together. The state of both lists is kept across a switch.
int32_t QorRandSetList(int32_t index) {
    QOR_ASSERT_MSG(index == 0 || index == 1, "(index == 0) || (index == 1)", "MathUtil", __LINE__,
                   "QorRandSetList: Invalid list %d\n", int(index));
    int32_t old = QorRandomListIdx;
    QorRandomListIdx = index;
    QorRandomPtr = &QorRandom[index];
    return old;
}

uint32_t QorRand() { return QorRandomDraw(QorRandom, QorRandomPtr); }

// Discards whatever is left of the current block; the next draw reads the first word of a new one.
void QorRandNextState() { QorRandomRegenerate(QorRandom, QorRandomPtr); }

// ---- Constants and the cosine table ----

const s_Matrix4 IDMatrix4 = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
const s_Vector3 IDVector3 = {1, 1, 1, 0};

namespace {

float s_CosTable[COS_TABLE_SIZE];

// The table is computed in double and rounded to six decimal places before it is stored as float.
// It is built before any other static initialiser runs, so nothing can read it empty.
struct CosTableBuilder {
    CosTableBuilder() {
        for (int32_t i = 0; i < COS_TABLE_SIZE; ++i) {
            double c = std::cos(2.0 * std::numbers::pi * double(i) / double(COS_TABLE_SIZE));
            s_CosTable[i] = float(std::round(c * 1e6) / 1e6 + 0.0);  // + 0.0: no negative zeros
        }
    }
};
__attribute__((init_priority(101))) CosTableBuilder s_CosTableBuilder;

// Copies the x, y, z of one row of a matrix into a vector and back.
s_Vector3 RowVector(const s_Matrix4* m, int r) {
    return {m->element[4 * r], m->element[4 * r + 1], m->element[4 * r + 2], 0.0f};
}
void SetRow(s_Matrix4* m, int r, const s_Vector3& v, float translation) {
    m->element[4 * r] = v.x;
    m->element[4 * r + 1] = v.y;
    m->element[4 * r + 2] = v.z;
    m->element[4 * r + 3] = translation;
}
void SetColumn(s_Matrix4* m, int c, float x, float y, float z) {
    m->element[c] = x;
    m->element[4 + c] = y;
    m->element[8 + c] = z;
}
void SetAffineBottomRow(s_Matrix4* m) {
    m->element[12] = 0.0f;
    m->element[13] = 0.0f;
    m->element[14] = 0.0f;
    m->element[15] = 1.0f;
}
void SetZeroTranslation(s_Matrix4* m) {
    m->element[3] = 0.0f;
    m->element[7] = 0.0f;
    m->element[11] = 0.0f;
}
float Dot3(const s_Vector3& a, const s_Vector3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

}  // namespace

// Read-only view of the table for other code, leaving s_CosTableBuilder as its one writer.
const float (&CosTable)[COS_TABLE_SIZE] = s_CosTable;

// ---- Scalars and interpolation ----

void Vect3Interpolate(s_Vector3* out, const s_Vector3* a, const s_Vector3* b, float t) {
    out->x = a->x + t * (b->x - a->x);
    out->y = a->y + t * (b->y - a->y);
    out->z = a->z + t * (b->z - a->z);
}

void Vect4Interpolate(s_Vector4* out, const s_Vector4* a, const s_Vector4* b, float t) {
    out->x = a->x + t * (b->x - a->x);
    out->y = a->y + t * (b->y - a->y);
    out->z = a->z + t * (b->z - a->z);
    out->w = a->w + t * (b->w - a->w);
}

// Moves *a towards b once per counted vertical blank, each step covering the fraction t of the
// distance still left. From 0 towards 8 with t = 0.5 and a count of 3, it passes 4 and 6 and ends
// at 7. A count of 0 leaves *a unchanged.
float Float32Interpolate(float* a, float b, float t) {
    for (uint32_t i = 0; i < LastVblCount; ++i) *a = *a + t * (b - *a);
    return *a;
}

// Only the upper end is clamped: with max 10 and duration 2, an elapsed time of 3 gives 15 and
// returns 10, while a negative time gives a negative value. The duration must not be zero.
float InterpolateOverTime(float elapsed, float duration, float max) {
    float value = max * elapsed / duration;
    return value > max ? max : value;
}

// Brings an angle in radians into one positive turn. The fraction of a turn keeps its sign after
// truncation, so negative ones are raised by one: -1.0 becomes about -0.159, then 0.841, and
// returns about 5.283. Angles already in range come back unchanged, with no rounding from the
// division.
float AngleNormUnipolar(float a) {
    constexpr float kTurn = 6.283203125f;
    constexpr float kHalfTurn = 3.1416015625f;
    if (a >= 0.0f && a < kTurn) return a;
    float f = a / kTurn;
    f = f - std::trunc(f);
    if (f < 0.0f) f = f + 1.0f;
    return 2.0f * f * kHalfTurn;
}

// Blends the four bytes separately, the top one included, and truncates: 16 to 32 at t = 0.3 gives
// 20.8, stored as 20. Keep t within 0 to 1, since the mask wraps instead of clamping: 200 to 250
// at t = 2 gives 300, stored as 44.
uint32_t InterpolateRGB(uint32_t c0, uint32_t c1, float t) {
    uint32_t result = 0;
    for (int shift = 24; shift >= 0; shift -= 8) {
        float a = float((c0 >> shift) & 0xFF);
        float b = float((c1 >> shift) & 0xFF);
        result |= (uint32_t(int32_t(a + t * (b - a))) & 0xFF) << shift;
    }
    return result;
}

// ---- Matrix builders ----

void Matrix4CreateScale(s_Matrix4* out, float sx, float sy, float sz, float sw) {
    *out = {};
    out->element[0] = sx;
    out->element[5] = sy;
    out->element[10] = sz;
    out->element[15] = sw;
}

// Builds the product Z * Y * X for column vectors, so a point is turned about x first, then y,
// then z.
void Matrix4CreateXYZ(s_Matrix4* out, float ax, float ay, float az) {
    float cx = MathCos(ax), sx = MathSin(ax);
    float cy = MathCos(ay), sy = MathSin(ay);
    float cz = MathCos(az), sz = MathSin(az);
    float* e = out->element;
    e[0] = cy * cz;
    e[1] = sx * sy * cz - cx * sz;
    e[2] = cx * sy * cz + sx * sz;
    e[4] = cy * sz;
    e[5] = sx * sy * sz + cx * cz;
    e[6] = cx * sy * sz - sx * cz;
    e[8] = -sy;
    e[9] = sx * cy;
    e[10] = cx * cy;
    SetZeroTranslation(out);
    SetAffineBottomRow(out);
}

// The last parameter is the cosine of the angle, not the angle. The sine is taken as the positive
// root, so the turn lies between 0 and a half turn; reverse the axis to turn the other way. The
// axis must have unit length. For axis (0, 0, 1) and cosine 0, column 0 is (0, -1, 0), so x turns
// towards -y, opposite to Matrix4RotateZ with a positive angle.
void Matrix4CreateFromAxisAndAngle(s_Matrix4* out, const s_Vector3* axis, float c) {
    const float x = axis->x, y = axis->y, z = axis->z;
    const float s = QorSqrt(1.0f - c * c);
    const float t = 1.0f - c;
    s_Vector3 columns[3] = {
        {c + t * x * x, t * x * y - s * z, t * x * z + s * y, 0.0f},
        {t * x * y + s * z, c + t * y * y, t * y * z - s * x, 0.0f},
        {t * x * z - s * y, t * y * z + s * x, c + t * z * z, 0.0f},
    };
    for (int col = 0; col < 3; ++col) {
        Vect3Normal(&columns[col], &columns[col]);
        SetColumn(out, col, columns[col].x, columns[col].y, columns[col].z);
    }
    SetZeroTranslation(out);
    SetAffineBottomRow(out);
}

// Builds a perspective matrix and its exact inverse from the same scaled window. The view looks
// down negative z, and depth after the divide runs from -1 at the near plane to 0 at the far
// plane. The inverse is written out term by term, so a change to one matrix needs the matching
// change in the other.
void Matrix4CreateProjection(s_Matrix4* out, s_Matrix4* outInverse, float left, float right, float bottom,
                             float top, float near, float far, float scaleX, float scaleY) {
    *out = IDMatrix4;
    *outInverse = IDMatrix4;
    left *= scaleX;
    right *= scaleX;
    bottom *= scaleY;
    top *= scaleY;
    const float A = 1.0f / (right - left);
    const float B = 1.0f / (top - bottom);
    const float C = 1.0f / (far - near);
    float* e = out->element;
    e[0] = 2.0f * near * A;
    e[5] = 2.0f * near * B;
    e[2] = (right + left) * A;
    e[6] = (top + bottom) * B;
    e[10] = -near * C;
    e[11] = -far * near * C;
    e[14] = -1.0f;
    e[15] = 0.0f;
    const float D = 1.0f / (2.0f * near);
    const float E = 1.0f / (far * near);
    float* inv = outInverse->element;
    inv[0] = (right - left) * D;
    inv[5] = (top - bottom) * D;
    inv[10] = 0.0f;
    inv[3] = (right + left) * D;
    inv[7] = (top + bottom) * D;
    inv[11] = -1.0f;
    inv[14] = -(far - near) * E;
    inv[15] = near * E;
}

namespace {
// The draw context's screen aspect mode (1: wide screen).
bool ScreenIsWide() { return DrawContext.screenAspectMode == DC_SCREEN_ASPECT_16x9; }
}  // namespace

// Depth runs from -1 at near to 0 at far, as in Matrix4CreateProjection. On a wide screen the
// horizontal limits grow by 4/3, so -100 to 100 becomes about -133.3 to 133.3 and shapes keep
// their proportions.
void Matrix4CreateOrtho(s_Matrix4* out, float left, float right, float bottom, float top, float near, float far) {
    if (ScreenIsWide()) {
        left *= 1.7777778f / 1.3333334f;
        right *= 1.7777778f / 1.3333334f;
    }
    *out = IDMatrix4;
    float* e = out->element;
    e[0] = 2.0f / (right - left);
    e[3] = -(right + left) / (right - left);
    e[5] = 2.0f / (top - bottom);
    e[7] = -(top + bottom) / (top - bottom);
    e[10] = -1.0f / (far - near);
    e[11] = -far / (far - near);
}

void Matrix4CreateCameraMatrix(s_Matrix4* out, const s_Vector3* position, const s_Vector3* rotation) {
    *out = IDMatrix4;
    // Each call multiplies on the right, so world points are turned about y first, then z, then x.
    // The angles are negated because this matrix takes world space into the camera's space.
    Matrix4RotateX(out, -rotation->x);
    Matrix4RotateZ(out, -rotation->z);
    Matrix4RotateY(out, -rotation->y);
    const s_Vector3 back = {-position->x, -position->y, -position->z, 0.0f};
    // The translation is the negated position seen through the finished rotation, so the three
    // turns have to come first.
    for (int r = 0; r < 3; ++r) out->element[4 * r + 3] = Dot3(RowVector(out, r), back);
}

void Matrix4LookAt(s_Matrix4* out, const s_Vector3* eye, const s_Vector3* target) {
    s_Vector3 f = {target->x - eye->x, target->y - eye->y, target->z - eye->z, 0.0f};
    // Looking straight up or down would leave the side vector below at zero length. A small x
    // component gives it a direction, and also covers an eye placed on the target.
    if (f.x == 0.0f && f.z == 0.0f) f.x = -0.001f;
    Vect3Normal(&f, &f);
    f = {-f.x, -f.y, -f.z, 0.0f};
    // This is the world's up axis crossed with the backward vector, so the camera has no roll.
    // With the eye at the origin and the target at (0, 0, -1), backward is (0, 0, 1) and side is
    // (1, 0, 0).
    s_Vector3 side = {f.z, 0.0f, -f.x, 0.0f};
    Vect3Normal(&side, &side);
    s_Vector3 up;
    Vect3Cross(&up, &f, &side);
    Vect3Normal(&up, &up);
    SetRow(out, 0, side, -Dot3(*eye, side));
    SetRow(out, 1, up, -Dot3(*eye, up));
    SetRow(out, 2, f, -Dot3(*eye, f));
    SetAffineBottomRow(out);
}

// Like Matrix4LookAt, but the caller chooses the up direction. It need not be perpendicular to the
// view, since u is rebuilt from side and f, but it must not be parallel to it, or the cross
// product has no direction.
void Matrix4LookUp(s_Matrix4* out, const s_Vector3* eye, const s_Vector3* target, const s_Vector3* up) {
    s_Vector3 f = {target->x - eye->x, target->y - eye->y, target->z - eye->z, 0.0f};
    Vect3Normal(&f, &f);
    s_Vector3 side, u;
    Vect3Cross(&side, &f, up);
    Vect3Normal(&side, &side);
    Vect3Cross(&u, &side, &f);
    Vect3Normal(&u, &u);
    const s_Vector3 back = {-f.x, -f.y, -f.z, 0.0f};
    SetRow(out, 0, side, -Dot3(side, *eye));
    SetRow(out, 1, u, -Dot3(u, *eye));
    // The sign differs from the two rows above because f points forwards while the row holds its
    // negative.
    SetRow(out, 2, back, Dot3(f, *eye));
    SetAffineBottomRow(out);
}

// ---- Matrix operations ----

// Post-rotations: the upper three rows become m * R; row 3 is left alone. Each turns one pair of
// columns: column i becomes i c + j s and column j becomes j c - i s.
namespace {
void RotateColumns(s_Matrix4* m, int i, int j, float a) {
    const float c = MathCos(a), s = MathSin(a);
    for (int r = 0; r < 3; ++r) {
        float* row = &m->element[4 * r];
        // Both old values are read before either is written, because each result needs the pair.
        const float mi = row[i], mj = row[j];
        row[i] = mi * c + mj * s;
        row[j] = mj * c - mi * s;
    }
}
}  // namespace

void Matrix4RotateX(s_Matrix4* m, float a) { RotateColumns(m, 1, 2, a); }
void Matrix4RotateY(s_Matrix4* m, float a) { RotateColumns(m, 2, 0, a); }
void Matrix4RotateZ(s_Matrix4* m, float a) { RotateColumns(m, 0, 1, a); }

// Multiplies by a translation on the right, so the offset is measured along the matrix's own axes.
// Row 3 takes part as well, which keeps the result right for projection matrices; for an affine
// one it adds 0.
void Matrix4Translate(s_Matrix4* m, float x, float y, float z) {
    for (int r = 0; r < 4; ++r) {
        float* row = &m->element[4 * r];
        row[3] += row[0] * x + row[1] * y + row[2] * z;
    }
}

// Inverts a rotation and translation by transposing the 3x3 part and turning the negated
// translation through it. This holds only while the axes are perpendicular and of unit length;
// scaled matrices need Matrix4AffineInverse. The result is built aside, so out may be m.
void Matrix4InvertRot(s_Matrix4* out, const s_Matrix4* m) {
    const s_Vector3 back = {-m->element[3], -m->element[7], -m->element[11], 0.0f};
    s_Matrix4 result;
    for (int r = 0; r < 3; ++r) {
        const s_Vector3 column = {m->element[r], m->element[4 + r], m->element[8 + r], 0.0f};
        SetRow(&result, r, column, Dot3(column, back));
    }
    SetAffineBottomRow(&result);
    *out = result;
}

// Inverts an affine matrix, scale and skew included, from its cofactors and determinant. It
// returns 1 on success, or 0 with out untouched when the 3x3 part is singular. The bottom row of m
// is taken to be 0 0 0 1 and is not read.
int32_t Matrix4AffineInverse(s_Matrix4* out, const s_Matrix4* m) {
    const float* e = m->element;
    auto at = [e](int r, int c) { return e[4 * r + c]; };
    const float products[6] = {
        at(0, 0) * at(1, 1) * at(2, 2),  at(1, 0) * at(2, 1) * at(0, 2),  at(2, 0) * at(0, 1) * at(1, 2),
        -at(2, 0) * at(1, 1) * at(0, 2), -at(1, 0) * at(0, 1) * at(2, 2), -at(0, 0) * at(2, 1) * at(1, 2),
    };
    float pos = 0.0f, neg = 0.0f;
    for (float p : products) {
        if (p >= 0.0f)
            pos += p;
        else
            neg += p;
    }
    const float det = pos + neg;
    // Positive and negative products are summed apart so that pos - neg is their total size, and
    // the determinant is judged against that. A uniform scale of 0.001 has a determinant near 1e-9
    // but a ratio of 1, so it is accepted. Testing for zero first avoids 0 / 0 for an all-zero
    // matrix.
    if (det == 0.0f || std::fabs(det / (pos - neg)) < 1e-15f) return 0;
    s_Matrix4 result;
    float* o = result.element;
    o[0] = (at(1, 1) * at(2, 2) - at(2, 1) * at(1, 2)) / det;
    o[1] = -(at(0, 1) * at(2, 2) - at(2, 1) * at(0, 2)) / det;
    o[2] = (at(0, 1) * at(1, 2) - at(1, 1) * at(0, 2)) / det;
    o[4] = -(at(1, 0) * at(2, 2) - at(2, 0) * at(1, 2)) / det;
    o[5] = (at(0, 0) * at(2, 2) - at(2, 0) * at(0, 2)) / det;
    o[6] = -(at(0, 0) * at(1, 2) - at(1, 0) * at(0, 2)) / det;
    o[8] = (at(1, 0) * at(2, 1) - at(2, 0) * at(1, 1)) / det;
    o[9] = -(at(0, 0) * at(2, 1) - at(2, 0) * at(0, 1)) / det;
    o[10] = (at(0, 0) * at(1, 1) - at(1, 0) * at(0, 1)) / det;
    const s_Vector3 t = {e[3], e[7], e[11], 0.0f};
    // The rotation rows of result must be complete here, as the translation is the old one negated
    // and passed through them.
    for (int r = 0; r < 3; ++r) o[4 * r + 3] = -Dot3(RowVector(&result, r), t);
    SetAffineBottomRow(&result);
    *out = result;
    return 1;
}

// Not an inverse: the translation is negated but not rotated. Callers depend on exactly this
// (use Matrix4InvertRot for the inverse of a rotation and translation); do not change it.
void Matrix4Transpose(s_Matrix4* out, const s_Matrix4* m) {
    s_Matrix4 result;
    for (int r = 0; r < 3; ++r)
        SetRow(&result, r, {m->element[r], m->element[4 + r], m->element[8 + r], 0.0f}, -m->element[4 * r + 3]);
    SetAffineBottomRow(&result);
    *out = result;
}

// Swaps all sixteen elements, so a translation ends up in the bottom row.
void Matrix4TrueTranspose(s_Matrix4* out, const s_Matrix4* m) {
    s_Matrix4 result;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) result.element[4 * r + c] = m->element[4 * c + r];
    *out = result;
}

// Gives each of the three rows unit length and keeps the translation. The rows are treated
// separately, so any skew between them stays. Working in place is allowed, and the bottom row then
// needs no copy.
void Matrix4Unitize(s_Matrix4* out, const s_Matrix4* m) {
    for (int r = 0; r < 3; ++r) {
        s_Vector3 row = RowVector(m, r);
        Vect3Normal(&row, &row);
        SetRow(out, r, row, m->element[4 * r + 3]);
    }
    if (out != m) {
        for (int c = 12; c < 16; ++c) out->element[c] = m->element[c];
    }
}

// ---- Quaternions and coordinate systems ----

void AxisAndAngle2Quat(s_Quaternion* q, const s_Vector3* axis, float a) {
    s_Vector3 n = *axis;
    Vect3Normal(&n, &n);
    const int32_t index = MathTableIndex(a * 0.5f * RADIANS_TO_TABLE);
    const float s = MathTableSin(index);
    q->x = n.x * s;
    q->y = n.y * s;
    q->z = n.z * s;
    q->w = MathTableCos(index);
}

// Combines two rotations by multiplying the quaternions, not by adding them. Order matters: with
// QuatToMatrix4 and column vectors, a turns first and b second. Normalising the product keeps
// rounding from building up over repeated calls.
void QuatAdd(s_Quaternion* out, const s_Quaternion* a, const s_Quaternion* b) {
    s_Vector4 product = {
        a->w * b->x + b->w * a->x + (a->y * b->z - a->z * b->y),
        a->w * b->y + b->w * a->y + (a->z * b->x - a->x * b->z),
        a->w * b->z + b->w * a->z + (a->x * b->y - a->y * b->x),
        a->w * b->w - (a->x * b->x + a->y * b->y + a->z * b->z),
    };
    Vect4Normal(&product, &product);
    *out = {product.x, product.y, product.z, product.w};
}

// Writes only the 3x3 part; the caller fills in the translation and the bottom row. The quaternion
// must have unit length. A quarter turn about y gives e[2] = -1 and e[8] = 1, the transpose of
// what Matrix4RotateY makes of the identity for the same angle. Matrix4ToQuat relies on these
// signs.
void QuatToMatrix4(s_Matrix4* out, const s_Quaternion* q) {
    const float x2 = q->x + q->x, y2 = q->y + q->y, z2 = q->z + q->z;
    const float xx = q->x * x2, xy = q->x * y2, xz = q->x * z2;
    const float yy = q->y * y2, yz = q->y * z2, zz = q->z * z2;
    const float wx = q->w * x2, wy = q->w * y2, wz = q->w * z2;
    float* e = out->element;
    e[0] = 1.0f - (yy + zz);
    e[1] = xy + wz;
    e[2] = xz - wy;
    e[4] = xy - wz;
    e[5] = 1.0f - (xx + zz);
    e[6] = yz + wx;
    e[8] = xz + wy;
    e[9] = yz - wx;
    e[10] = 1.0f - (xx + yy);
}

void Matrix4ToQuat(s_Quaternion* q, const s_Matrix4* m) {
    const float* e = m->element;
    auto at = [e](int r, int c) { return e[4 * r + c]; };
    const float trace = at(0, 0) + at(1, 1) + at(2, 2);
    // Here s is twice w, safely above 1. The identity has trace 3, so s is 2, w is 1 and the rest
    // are 0.
    if (trace > 0.0f) {
        float s = QorSqrt(trace + 1.0f);
        q->w = s / 2.0f;
        s = 0.5f / s;
        q->x = (at(1, 2) - at(2, 1)) * s;
        q->y = (at(2, 0) - at(0, 2)) * s;
        q->z = (at(0, 1) - at(1, 0)) * s;
        return;
    }
    static const int kNext[3] = {1, 2, 0};
    int i = 0;
    // With w small or zero, dividing by it would lose precision, so the largest diagonal element
    // picks the component to solve first. A half turn about x has the diagonal 1, -1, -1: i stays
    // 0, s is 2, x becomes 1 and w is 0.
    if (at(1, 1) > at(0, 0)) i = 1;
    if (at(2, 2) > at(i, i)) i = 2;
    const int j = kNext[i], k = kNext[j];
    float v[3];
    float s = QorSqrt(at(i, i) - (at(j, j) + at(k, k)) + 1.0f);
    v[i] = s / 2.0f;
    if (s != 0.0f) s = 0.5f / s;
    q->w = (at(j, k) - at(k, j)) * s;
    v[j] = (at(i, j) + at(j, i)) * s;
    v[k] = (at(i, k) + at(k, i)) * s;
    q->x = v[0];
    q->y = v[1];
    q->z = v[2];
}

// Spherical interpolation of rotations: takes the shorter way round by negating the end quaternion when
// the two are more than a half turn apart, and blends linearly once they are within 1e-6 of each other.
// The pawn's vector slerp (GameEngineMathSlerpVectors) is a different rule: it flips only the cosine,
// never the end, blends linearly within 1e-5, and returns how far the result lies from the start.
void QuatSlerp(s_Quaternion* out, const s_Quaternion* a, const s_Quaternion* b, float t) {
    s_Quaternion to = *b;
    float cosom = a->x * to.x + a->y * to.y + a->z * to.z + a->w * to.w;
    if (cosom < 0.0f) {
        cosom = -cosom;
        to = {-to.x, -to.y, -to.z, -to.w};
    }
    float k0, k1;
    // The weights divide by the sine of the angle, which goes to zero as the ends meet. The test
    // also sends a cosine rounded just above 1 to the linear branch, keeping it away from acos.
    if (1.0f - cosom > 1e-6f) {
        const float omega = std::acos(cosom);
        const float sinom = std::sin(omega);
        k0 = std::sin((1.0f - t) * omega) / sinom;
        k1 = std::sin(t * omega) / sinom;
    } else {
        k0 = 1.0f - t;
        k1 = t;
    }
    *out = {k0 * a->x + k1 * to.x, k0 * a->y + k1 * to.y, k0 * a->z + k1 * to.z, k0 * a->w + k1 * to.w};
}

// Stores the axes as columns with right negated, so the identity matrix corresponds to right (-1,
// 0, 0), up (0, 1, 0) and forward (0, 0, 1). Only the 3x3 part is written, leaving an existing
// translation in place.
void CoordSys3ToRotMatrix4(s_Matrix4* out, const s_CoordSys3* cs) {
    SetColumn(out, 0, -cs->right.x, -cs->right.y, -cs->right.z);
    SetColumn(out, 1, cs->up.x, cs->up.y, cs->up.z);
    SetColumn(out, 2, cs->forward.x, cs->forward.y, cs->forward.z);
}

void CoordSys3ToMatrix4(s_Matrix4* out, const s_CoordSys3* cs) {
    CoordSys3ToRotMatrix4(out, cs);
    SetZeroTranslation(out);
    SetAffineBottomRow(out);
}

// Undoes CoordSys3ToRotMatrix4, including the negated right axis. The translation is dropped.
void Matrix4ToCoordSys3(s_CoordSys3* cs, const s_Matrix4* m) {
    const float* e = m->element;
    cs->right.x = -e[0];
    cs->right.y = -e[4];
    cs->right.z = -e[8];
    cs->up.x = e[1];
    cs->up.y = e[5];
    cs->up.z = e[9];
    cs->forward.x = e[2];
    cs->forward.y = e[6];
    cs->forward.z = e[10];
}

// Scales the columns after the rotation is written, so a point is scaled along its own axes, then
// turned, then moved. The translation itself is not scaled.
void QuatCoordSysToMatrix4(s_Matrix4* out, const s_QuatCoordSys* qcs) {
    QuatToMatrix4(out, &qcs->quat);
    const float scale[3] = {qcs->scale.x, qcs->scale.y, qcs->scale.z};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out->element[4 * r + c] *= scale[c];
    out->element[3] = qcs->trans.x;
    out->element[7] = qcs->trans.y;
    out->element[11] = qcs->trans.z;
    SetAffineBottomRow(out);
}

// The scale is set to 1 rather than measured, so the matrix should hold a pure rotation and
// translation; any scale in it would distort the quaternion.
void Matrix4ToQuatCoordSys(s_QuatCoordSys* qcs, const s_Matrix4* m) {
    qcs->scale = IDVector3;
    qcs->trans.x = m->element[3];
    qcs->trans.y = m->element[7];
    qcs->trans.z = m->element[11];
    Matrix4ToQuat(&qcs->quat, m);
}
