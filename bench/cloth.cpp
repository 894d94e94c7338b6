// One step of the background cloth: 50 x 35 particles, stretch constraints across and down, the border
// held in x and y, two relaxation passes and the normals, as the cloth background solves it every frame
// while shown. The baseline is a bare loop doing the same work with each constraint kind in a loop of its
// own (no per-constraint type dispatch). Goal: ClothSolve within 1.5 times the baseline.
#include <benchmark/benchmark.h>

#include <cmath>

#include "engine/Cloth.h"

namespace {

constexpr int32_t kColumns = 50, kRows = 35;

// The background's sheet: spacing 1, no bend or diagonals, the border pinned in x and y (the bottom row
// and the right column pulled one unit out), two passes, no gravity, a push on one inner particle.
void MakeBackgroundCloth(s_cloth* c) {
    ClothAlloc(c, kColumns, kRows, 0);
    ClothInit(c, 1.0f, 1.0f, 1.0f / 60.0f, CLOTH_INIT_NO_BEND | CLOTH_INIT_NO_DIAGONALS);
    c->num_iterations = 2;
    c->num_vertical_iterations = 0;
    const s_Vector3 none = {0.0f, 0.0f, 0.0f, 0.0f};
    ClothSetGravity(c, &none);
    auto pin = [&](int32_t i, float x, float y) {
        s_constraint& k = c->constraints[c->num_constraints++];
        k = {};
        k.type = CLOTH_CONS_PIN_XY;
        k.a = i;
        k.attached_point = {x, y, 0.0f, 0.0f};
    };
    for (int32_t x = 0; x < kColumns; ++x) pin(x, float(x), float(kRows));
    for (int32_t x = 0; x < kColumns; ++x) pin((kRows - 1) * kColumns + x, float(x), -1.0f);
    for (int32_t y = 0; y < kRows; ++y) pin(kColumns * y, 0.0f, float(kRows - y));
    for (int32_t y = 0; y < kRows; ++y) pin(kColumns * y + kColumns - 1, float(kColumns), float(kRows - y));
    c->cverts[10 * kColumns + 10].force.z = -0.001f;
}

void BM_ClothSolve(benchmark::State& state) {
    s_cloth c = {};
    MakeBackgroundCloth(&c);
    for (auto _ : state) {
        ClothSolve(&c, nullptr, nullptr);
        benchmark::DoNotOptimize(c.draw_vert[17 * kColumns + 25].coord.z);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * c.num_particles);
    ClothFree(&c);
}
BENCHMARK(BM_ClothSolve);

// The same step written straight out: integrate, then per pass the stretch constraints and the pins in
// loops of their own, then the normals.
void BareStep(s_cloth* c, int32_t stretchCount) {
    const float dt2 = RealDeltaTime * RealDeltaTime;
    s_draw_vertex* v = c->draw_vert;
    for (int32_t i = 0; i < c->num_particles; ++i) {
        s_Vector4& p = v[i].coord;
        s_Vector3& o = c->draw_vert_old_pos[i];
        const s_Vector3& f = c->cverts[i].force;
        const float m = c->mass[i];
        const float sx = (p.x - o.x) * 0.99f + c->gravityDir.x * 9.8f * dt2 * m + f.x;
        const float sy = (p.y - o.y) * 0.99f + c->gravityDir.y * 9.8f * dt2 * m + f.y;
        const float sz = (p.z - o.z) * 0.99f + c->gravityDir.z * 9.8f * dt2 * m + f.z;
        o = {p.x, p.y, p.z, 0.0f};
        p.x += sx;
        p.y += sy;
        p.z += sz;
    }
    for (int32_t it = 0; it < c->num_iterations; ++it) {
        for (int32_t k = 0; k < stretchCount; ++k) {
            const s_constraint& s = c->constraints[k];
            s_Vector4& a = v[s.a].coord;
            s_Vector4& b = v[s.b].coord;
            const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
            const float D = dx * dx + dy * dy + dz * dz;
            if (D <= s.lengthsq) continue;
            const float m = s.lengthsq / (D + s.lengthsq) - 0.5f;
            a.x += dx * m, a.y += dy * m, a.z += dz * m;
            b.x -= dx * m, b.y -= dy * m, b.z -= dz * m;
        }
        for (int32_t k = stretchCount; k < c->num_constraints; ++k) {
            const s_constraint& s = c->constraints[k];
            v[s.a].coord.x = s.attached_point.x;
            v[s.a].coord.y = s.attached_point.y;
        }
    }
    const int32_t W = c->cstrip_width, H = c->cstrip_height;
    for (int32_t y = 0; y + 1 < H; ++y) {
        for (int32_t x = 0; x + 1 < W; ++x) {
            const int32_t i = y * W + x;
            const s_Vector4 &p = v[i].coord, &d = v[i + W].coord, &r = v[i + 1].coord;
            const float ax = d.x - p.x, ay = d.y - p.y, az = d.z - p.z;
            const float bx = r.x - p.x, by = r.y - p.y, bz = r.z - p.z;
            const float nx = ay * bz - az * by, ny = az * bx - ax * bz, nz = ax * by - ay * bx;
            const float len = std::sqrt(nx * nx + ny * ny + nz * nz);
            if (len > 0.0f) v[i].normal = {nx / len, ny / len, nz / len, 0.0f};
        }
        v[y * W + W - 1].normal = v[y * W + W - 2].normal;
    }
    for (int32_t x = 0; x < W; ++x) v[(H - 1) * W + x].normal = v[(H - 2) * W + x].normal;
}

void BM_ClothBareLoopBaseline(benchmark::State& state) {
    s_cloth c = {};
    MakeBackgroundCloth(&c);
    const int32_t stretchCount = c.VertAttachedConstraints;
    for (auto _ : state) {
        BareStep(&c, stretchCount);
        benchmark::DoNotOptimize(c.draw_vert[17 * kColumns + 25].coord.z);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * c.num_particles);
    ClothFree(&c);
}
BENCHMARK(BM_ClothBareLoopBaseline);

}  // namespace
