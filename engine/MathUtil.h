// Engine math utilities. Random numbers: the Mersenne Twister MT19937 in its countdown form, with two
// independent generator states ("lists") of which one is current. Numbers are 31-bit. Below them the
// vector, matrix and quaternion routines over plain float records, with the cosine table; the
// products, point transforms, normals and the square root are the console half, in NGC/Wii_Math.
#pragma once

#include <cstdint>

constexpr int QOR_RANDOM_N = 624;
constexpr uint32_t QOR_RANDOM_DEFAULT_SEED = 5489;

struct s_qor_random {
    uint32_t state[QOR_RANDOM_N];
    int32_t left;       // numbers left before the next regeneration
    int32_t seeded;
    uint32_t* next;     // the next word to temper
    uint32_t lastSeed;
};

// The generator core, shared by the engine's generators and by CQorRand: `pair` is the two lists,
// `current` the one drawn from.
void QorRandomSeedPair(s_qor_random pair[2], uint32_t seed);
void QorRandomRegenerate(s_qor_random pair[2], s_qor_random* current);
uint32_t QorRandomDraw(s_qor_random pair[2], s_qor_random* current);

// The engine's generators.
extern s_qor_random QorRandom[2];
extern s_qor_random* QorRandomPtr;
extern int32_t QorRandomListIdx;

void QorSRand(uint32_t seed);
int32_t QorRandSetList(int32_t index);
uint32_t QorRand();
void QorRandNextState();

// ---- Vectors, matrices and quaternions ----
// Plain records of single-precision floats. Routines write their result through an output argument;
// outputs may alias inputs unless a routine says otherwise. Angles are radians; every sine and cosine
// of an angle is read from CosTable.

struct s_Vector2 {
    float x, y;
};

// Four floats so that the console's paired loads work; 3-vector routines use x, y, z.
struct s_Vector3 {
    float x, y, z, w;
};

struct s_Vector4 {
    float x, y, z, w;
};

// w is the scalar part.
struct s_Quaternion {
    float x, y, z, w;
};

// Row-major: the element of row r and column c is element[4r + c]. Points are column vectors
// multiplied on the right (p' = M p); the translation sits in column 3 (elements 3, 7, 11).
struct s_Matrix4 {
    float element[16];
};

struct s_CoordSys3 {
    s_Vector3 right, up, forward, trans;
};

struct s_QuatCoordSys {
    s_Quaternion quat;
    s_Vector3 trans;
    s_Vector3 scale;
};

static_assert(sizeof(s_Vector3) == 16 && sizeof(s_Vector4) == 16 && sizeof(s_Quaternion) == 16);
static_assert(sizeof(s_Matrix4) == 64);

extern const s_Matrix4 IDMatrix4;
extern const s_Vector3 IDVector3;  // (1, 1, 1, 0)

// The cosine table: entry i is cos(2*pi*i / 16384) rounded to six decimal places.
constexpr int32_t COS_TABLE_SIZE = 16384;
constexpr uint32_t COS_TABLE_MASK = 16383;
constexpr uint32_t COS_TABLE_QUARTER = 4096;  // the sine is the cosine a quarter turn back
extern const float (&CosTable)[COS_TABLE_SIZE];

// Table steps per radian (16384 / 6.2832).
constexpr float RADIANS_TO_TABLE = 2607.5872f;

// The table index of an angle already multiplied into table steps: the integer part, truncated
// toward zero. Beyond the int32 range it saturates and a value that is not a number gives 0, so
// any float yields a defined index; the mask then wraps it like every other angle.
inline int32_t MathTableIndex(float steps) {
    if (steps > -2147483648.0f && steps < 2147483648.0f) return int32_t(steps);
    if (steps >= 2147483648.0f) return INT32_MAX;
    if (steps <= -2147483648.0f) return INT32_MIN;
    return 0;  // not a number
}
inline float MathTableCos(int32_t index) { return CosTable[uint32_t(index) & COS_TABLE_MASK]; }
inline float MathTableSin(int32_t index) {
    return CosTable[(uint32_t(index) - COS_TABLE_QUARTER) & COS_TABLE_MASK];
}
inline float MathCos(float radians) { return MathTableCos(MathTableIndex(radians * RADIANS_TO_TABLE)); }
inline float MathSin(float radians) { return MathTableSin(MathTableIndex(radians * RADIANS_TO_TABLE)); }

// The engine's square root: a reciprocal-square-root estimate refined by one Newton step. Every
// engine square root goes through it; the C library's sqrt stays the C library's. A negative
// argument has no root and gives 0.
float QorSqrt(float x);

// Vectors.
float Vect3Normal(s_Vector3* out, const s_Vector3* v);  // 0 (out untouched) when the length < 1e-9
float Vect4Normal(s_Vector4* out, const s_Vector4* v);  // 0 (out untouched) when the length is 0
void Vect3Cross(s_Vector3* out, const s_Vector3* a, const s_Vector3* b);
void Vect3Interpolate(s_Vector3* out, const s_Vector3* a, const s_Vector3* b, float t);
void Vect4Interpolate(s_Vector4* out, const s_Vector4* a, const s_Vector4* b, float t);
// Moves *a toward b by t once per retrace of the last frame, so easing does not depend on the
// frame rate; returns the new *a.
float Float32Interpolate(float* a, float b, float t);
float InterpolateOverTime(float elapsed, float duration, float max);
float AngleNormUnipolar(float a);  // into 0 .. 2 pi
uint32_t InterpolateRGB(uint32_t c0, uint32_t c1, float t);

// Matrix builders.
void Matrix4CreateScale(s_Matrix4* out, float sx, float sy, float sz, float sw);
void Matrix4CreateXYZ(s_Matrix4* out, float ax, float ay, float az);  // Rz * Ry * Rx
// `c` is the cosine of the angle; the axis must be normalised by the caller.
void Matrix4CreateFromAxisAndAngle(s_Matrix4* out, const s_Vector3* axis, float c);
void Matrix4CreateProjection(s_Matrix4* out, s_Matrix4* outInverse, float left, float right, float bottom,
                             float top, float near, float far, float scaleX, float scaleY);
void Matrix4CreateOrtho(s_Matrix4* out, float left, float right, float bottom, float top, float near, float far);
void Matrix4CreateCameraMatrix(s_Matrix4* out, const s_Vector3* position, const s_Vector3* rotation);
void Matrix4LookAt(s_Matrix4* out, const s_Vector3* eye, const s_Vector3* target);
void Matrix4LookUp(s_Matrix4* out, const s_Vector3* eye, const s_Vector3* target, const s_Vector3* up);

// Matrix operations. Products are written (out, a, b) and yield b * a: a is applied first.
void Matrix4RotateX(s_Matrix4* m, float a);  // m = m * Rx(a), rows 0-2
void Matrix4RotateY(s_Matrix4* m, float a);
void Matrix4RotateZ(s_Matrix4* m, float a);
void Matrix4Translate(s_Matrix4* m, float x, float y, float z);
void Matrix4MultMatrix4x4(s_Matrix4* out, const s_Matrix4* a, const s_Matrix4* b);
void Matrix4MultMatrix3x4(s_Matrix4* out, const s_Matrix4* a, const s_Matrix4* b);
void Matrix4MultMatrix3x3(s_Matrix4* out, const s_Matrix4* a, const s_Matrix4* b);
void Matrix4InvertRot(s_Matrix4* out, const s_Matrix4* m);
int32_t Matrix4AffineInverse(s_Matrix4* out, const s_Matrix4* m);  // 0 (out untouched) when singular
void Matrix4Transpose(s_Matrix4* out, const s_Matrix4* m);         // not an inverse: see the source
void Matrix4TrueTranspose(s_Matrix4* out, const s_Matrix4* m);
void Matrix4Unitize(s_Matrix4* out, const s_Matrix4* m);

// Transforming points; arrays of count points are read and written one after the other.
void Matrix4MultVector4(const s_Matrix4* m, s_Vector4* out, const s_Vector4* v);
void Matrix4MultPointH(const s_Matrix4* m, s_Vector4* out, const s_Vector3* p);
void Matrix4MultPoints(const s_Matrix4* m, s_Vector3* out, const s_Vector3* in, int32_t count);
void Matrix4RotPoints(const s_Matrix4* m, s_Vector3* out, const s_Vector3* in, int32_t count);
void Matrix4BackRotPoint(const s_Matrix4* m, s_Vector3* out, const s_Vector3* p);
void Matrix4MultPointTranspose(const s_Matrix4* m, s_Vector3* out, const s_Vector3* p);

// Quaternions and coordinate systems.
void AxisAndAngle2Quat(s_Quaternion* q, const s_Vector3* axis, float a);
void QuatAdd(s_Quaternion* out, const s_Quaternion* a, const s_Quaternion* b);  // a b, normalised
void QuatToMatrix4(s_Matrix4* out, const s_Quaternion* q);                       // the 3x3 part only
void Matrix4ToQuat(s_Quaternion* q, const s_Matrix4* m);
void QuatSlerp(s_Quaternion* out, const s_Quaternion* a, const s_Quaternion* b, float t);
void CoordSys3ToMatrix4(s_Matrix4* out, const s_CoordSys3* cs);
void CoordSys3ToRotMatrix4(s_Matrix4* out, const s_CoordSys3* cs);
void Matrix4ToCoordSys3(s_CoordSys3* cs, const s_Matrix4* m);
void QuatCoordSysToMatrix4(s_Matrix4* out, const s_QuatCoordSys* qcs);
void Matrix4ToQuatCoordSys(s_QuatCoordSys* qcs, const s_Matrix4* m);
