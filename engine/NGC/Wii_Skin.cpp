// Portable skinning: each vertex's components are read from the big-endian record and dequantised, then
// transformed by the run's matrices in plain float arithmetic.
#include "engine/NGC/Wii_Skin.h"

#include <bit>

#include "platform/os/ByteOrder.h"

namespace {

constexpr float WEIGHT_SCALE = 1.0f / 32768.0f;

struct Vert {
    float x, y, z, nx, ny, nz;
};

inline Vert Load(const uint8_t* v, float scale) {
    return {float(BeReadS16(v + 4)) * scale,  float(BeReadS16(v + 6)) * scale,  float(BeReadS16(v + 8)) * scale,
            float(BeReadS16(v + 10)) * scale, float(BeReadS16(v + 12)) * scale, float(BeReadS16(v + 14)) * scale};
}

// The matrix's rows 0 to 2, loaded once per run.
struct Rows {
    float a0, a1, a2, a3, b0, b1, b2, b3, c0, c1, c2, c3;
    explicit Rows(const s_Matrix4* m)
        : a0(m->element[0]), a1(m->element[1]), a2(m->element[2]), a3(m->element[3]), b0(m->element[4]),
          b1(m->element[5]), b2(m->element[6]), b3(m->element[7]), c0(m->element[8]), c1(m->element[9]),
          c2(m->element[10]), c3(m->element[11]) {}
    inline void Apply(const Vert& v, s_vert_pair& o) const {
        o.x = a0 * v.x + a1 * v.y + a2 * v.z + a3;
        o.y = b0 * v.x + b1 * v.y + b2 * v.z + b3;
        o.z = c0 * v.x + c1 * v.y + c2 * v.z + c3;
        o.nx = a0 * v.nx + a1 * v.ny + a2 * v.nz;
        o.ny = b0 * v.nx + b1 * v.ny + b2 * v.nz;
        o.nz = c0 * v.nx + c1 * v.ny + c2 * v.nz;
    }
};

inline float Weight(const uint8_t* weights, uint32_t i, uint32_t entry) {
    return float(BeRead16(weights + i * 8 + entry * 2)) * WEIGHT_SCALE;
}

}  // namespace

float SkinDequantScale(uint32_t vertNormGQR) {
    // 2^-bits for bits 0..63, made from its exponent: a normal float, the very value 1.0 halved bits times
    // (each halving is exact). The rigid models' strips ask for it at every vertex.
    const uint32_t bits = (vertNormGQR >> 24) & 0x3F;
    return std::bit_cast<float>((127u - bits) << 23);
}

void SkinRun1(const s_Matrix4* m0, const uint8_t* verts, s_vert_pair* out, uint32_t count, float scale) {
    const Rows r(m0);
    for (uint32_t i = 0; i < count; ++i) r.Apply(Load(verts + i * 16, scale), out[i]);
}

void SkinRun2(const s_Matrix4* m0, const s_Matrix4* m1, const uint8_t* verts, const uint8_t* weights,
              s_vert_pair* out, uint32_t count, float scale) {
    const Rows r0(m0), r1(m1);
    for (uint32_t i = 0; i < count; ++i) {
        const Vert v = Load(verts + i * 16, scale);
        const float w0 = Weight(weights, i, 0), w1 = Weight(weights, i, 1);
        s_vert_pair p, q;
        r0.Apply(v, p);
        r1.Apply(v, q);
        out[i] = {w0 * p.x + w1 * q.x,   w0 * p.y + w1 * q.y,   w0 * p.z + w1 * q.z,
                  w0 * p.nx + w1 * q.nx, w0 * p.ny + w1 * q.ny, w0 * p.nz + w1 * q.nz};
    }
}

void SkinRunAdd(const s_Matrix4* m, uint32_t entry, const uint8_t* verts, const uint8_t* weights, s_vert_pair* out,
                const uint16_t* slot, uint32_t count, float scale) {
    const Rows r(m);
    for (uint32_t i = 0; i < count; ++i) {
        const float w = Weight(weights, i, entry);
        s_vert_pair p;
        r.Apply(Load(verts + i * 16, scale), p);
        s_vert_pair& o = out[slot[i]];
        o.x += w * p.x;
        o.y += w * p.y;
        o.z += w * p.z;
        o.nx += w * p.nx;
        o.ny += w * p.ny;
        o.nz += w * p.nz;
    }
}
