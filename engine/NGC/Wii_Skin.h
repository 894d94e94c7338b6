// The skinning routines: a run of skinned vertices (16-byte big-endian records: u, v, then position and
// normal as signed 16-bit fixed point) blended by one to four bone matrices into output vertices. The
// positions and normals are dequantised with the model's fraction bits, the weights (unsigned 16-bit,
// 15 fraction bits) are read per vertex; the matrices are loaded once per run.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Model.h"

// The factor that turns a stored component into a float: 2^-fractionBits, from the top byte of the
// model's quantisation word.
float SkinDequantScale(uint32_t vertNormGQR);

// out[i] = M0 v[i] (positions with translation, normals with the 3x3 part).
void SkinRun1(const s_Matrix4* m0, const uint8_t* verts, s_vert_pair* out, uint32_t count, float scale);
// out[i] = w0 M0 v[i] + w1 M1 v[i]; the weights of vertex i are entries 0 and 1 of its 8-byte record.
void SkinRun2(const s_Matrix4* m0, const s_Matrix4* m1, const uint8_t* verts, const uint8_t* weights,
              s_vert_pair* out, uint32_t count, float scale);
// out[slot[i]] += w M v[i], with the weight entry `entry` (2 or 3) of each vertex: the third and fourth
// contributions of a three- or four-bone run, through the output slot table.
void SkinRunAdd(const s_Matrix4* m, uint32_t entry, const uint8_t* verts, const uint8_t* weights, s_vert_pair* out,
                const uint16_t* slot, uint32_t count, float scale);
