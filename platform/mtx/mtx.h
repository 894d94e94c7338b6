// Matrix library stand-in: 3 x 4 and 4 x 4 row-major float matrices (row i, column j at m[i][j]; the
// translation in column 3). Plain float arithmetic in a fixed order, so results match in every build.
#pragma once

#include <cstdint>

typedef float Mtx[3][4];
typedef float Mtx44[4][4];
typedef float (*MtxPtr)[4];

struct Vec {
    float x, y, z;
};

void PSMTXIdentity(Mtx m);
void PSMTXCopy(const Mtx src, Mtx dst);
void PSMTXConcat(const Mtx a, const Mtx b, Mtx ab);  // ab = a * b (b applied first)
void PSMTXTrans(Mtx m, float x, float y, float z);
void PSMTXScale(Mtx m, float x, float y, float z);
uint32_t PSMTXInverse(const Mtx src, Mtx inv);  // 0 (inv untouched) when src is singular, else 1
void PSMTXTranspose(const Mtx src, Mtx xpose);   // of the 3 x 3 part; the translation becomes 0
void PSMTXMultVec(const Mtx m, const Vec* src, Vec* dst);
void PSMTXMultVecSR(const Mtx m, const Vec* src, Vec* dst);  // the rotation and scale part only
void PSMTX44Identity(Mtx44 m);
void PSMTX44Copy(const Mtx44 src, Mtx44 dst);
void PSMTX44Concat(const Mtx44 a, const Mtx44 b, Mtx44 ab);
// Projections for clip space z/w from -1 (near) to 0 (far), as the graphics processor takes them.
void C_MTXOrtho(Mtx44 m, float top, float bottom, float left, float right, float nearZ, float farZ);
void C_MTXFrustum(Mtx44 m, float top, float bottom, float left, float right, float nearZ, float farZ);
void C_MTXPerspective(Mtx44 m, float fovYDegrees, float aspect, float nearZ, float farZ);

// The library's portable names.
#define MTXIdentity PSMTXIdentity
#define MTXCopy PSMTXCopy
#define MTXConcat PSMTXConcat
#define MTXTrans PSMTXTrans
#define MTXScale PSMTXScale
#define MTXInverse PSMTXInverse
#define MTXTranspose PSMTXTranspose
#define MTXMultVec PSMTXMultVec
#define MTXMultVecSR PSMTXMultVecSR
#define MTX44Identity PSMTX44Identity
#define MTX44Copy PSMTX44Copy
#define MTX44Concat PSMTX44Concat
#define MTXOrtho C_MTXOrtho
#define MTXFrustum C_MTXFrustum
#define MTXPerspective C_MTXPerspective
