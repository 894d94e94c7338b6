// Cloth simulation: Verlet steps with damping, then a few passes over the constraints.
#include "engine/Cloth.h"

#include <cstring>

#include "engine/NGC/NGC_QorMaterial.h"
#include "engine/QorMalloc.h"

namespace {

template <typename T>
T* ClothArray(int32_t count) {
    void* p = QorAlignedMalloc(uint32_t(count) * uint32_t(sizeof(T)), 32, "MallocAligned", "Cloth", __LINE__);
    if (p) std::memset(p, 0, size_t(count) * sizeof(T));
    return static_cast<T*>(p);
}

void ClothRelease(void*& p) {
    if (p) QorMallocFree(p);
    p = nullptr;
}

void AddDistance(s_cloth* c, int32_t kind, int32_t a, int32_t b) {
    if (c->num_constraints >= c->max_constraints) return;
    s_constraint& k = c->constraints[c->num_constraints++];
    std::memset(&k, 0, sizeof k);
    k.kind = kind;
    k.particle = a;
    k.other = b;
    const s_Vector4& pa = c->draw_vert[a].coord;
    const s_Vector4& pb = c->draw_vert[b].coord;
    const s_Vector3 d = {pb.x - pa.x, pb.y - pa.y, pb.z - pa.z, 0.0f};
    k.restLength = QorSqrt(d.x * d.x + d.y * d.y + d.z * d.z);
}

void SatisfyDistance(s_cloth* c, const s_constraint& k, float stiffness) {
    s_Vector4& pa = c->draw_vert[k.particle].coord;
    s_Vector4& pb = c->draw_vert[k.other].coord;
    const float dx = pb.x - pa.x, dy = pb.y - pa.y, dz = pb.z - pa.z;
    const float len = QorSqrt(dx * dx + dy * dy + dz * dz);
    if (len <= 1e-9f) return;
    const float f = stiffness * 0.5f * (len - k.restLength) / len;
    pa.x += dx * f; pa.y += dy * f; pa.z += dz * f;
    pb.x -= dx * f; pb.y -= dy * f; pb.z -= dz * f;
}

}  // namespace

int ClothCollisionAlloc(s_cloth_collision* collision, int32_t maxObjects) {
    collision->num_collision_objs = 0;
    collision->max_num_collision_objs = maxObjects;
    collision->collision_objs = ClothArray<uint8_t>(maxObjects * 128);
    return collision->collision_objs != nullptr;
}

void ClothCollisionFree(s_cloth_collision* collision) {
    void* p = collision->collision_objs;
    ClothRelease(p);
    collision->collision_objs = nullptr;
    collision->num_collision_objs = 0;
    collision->max_num_collision_objs = 0;
}

int ClothAlloc(s_cloth* cloth, int32_t columns, int32_t rows, int32_t constraintsPerParticle) {
    std::memset(cloth, 0, sizeof *cloth);
    cloth->cstrip_width = columns;
    cloth->cstrip_height = rows;
    cloth->num_particles = columns * rows;
    cloth->num_iterations = 1;
    cloth->num_vertical_iterations = 3;
    cloth->bend = 0.05f;
    cloth->damping = {0.99f, 0.99f, 0.99f, 0.0f};
    cloth->mass = 1.0f;
    cloth->uScale = cloth->vScale = 0.99f;
    cloth->max_constraints = cloth->num_particles * (constraintsPerParticle ? constraintsPerParticle : 6);
    cloth->cverts = ClothArray<s_cloth_vert>(cloth->num_particles);
    cloth->constraints = ClothArray<s_constraint>(cloth->max_constraints);
    cloth->draw_vert = ClothArray<s_draw_vertex>(cloth->num_particles);
    cloth->draw_vert_old_pos = ClothArray<s_Vector3>(cloth->num_particles);
    if (!cloth->cverts || !cloth->constraints || !cloth->draw_vert || !cloth->draw_vert_old_pos) {
        ClothFree(cloth);
        return 0;
    }
    ClothClearForce(cloth);
    return 1;
}

void ClothFree(s_cloth* cloth) {
    void* p[4] = {cloth->cverts, cloth->constraints, cloth->draw_vert, cloth->draw_vert_old_pos};
    for (void*& q : p) ClothRelease(q);
    cloth->cverts = nullptr;
    cloth->constraints = nullptr;
    cloth->draw_vert = nullptr;
    cloth->draw_vert_old_pos = nullptr;
    cloth->num_constraints = 0;
}

// Particles in rows from (0, 0) going +x across and -y down; neighbours joined across and down, and every
// second particle joined for bending.
int32_t ClothInit(s_cloth* cloth, int32_t, float spacingX, float spacingY, float timeStep) {
    const int32_t w = cloth->cstrip_width, h = cloth->cstrip_height;
    cloth->timeStep = timeStep;
    for (int32_t r = 0; r < h; ++r) {
        for (int32_t c = 0; c < w; ++c) {
            const int32_t i = r * w + c;
            s_draw_vertex& v = cloth->draw_vert[i];
            DrawInitVertex(&v);
            v.coord = {float(c) * spacingX, -float(r) * spacingY, 0.0f, 0.0f};
            v.color = 0xFFFFFFFF;
            cloth->draw_vert_old_pos[i] = {v.coord.x, v.coord.y, v.coord.z, 0.0f};
            cloth->cverts[i].invMass = cloth->mass > 0.0f ? 1.0f / cloth->mass : 0.0f;
        }
    }
    cloth->num_constraints = 0;
    for (int32_t r = 0; r < h; ++r)
        for (int32_t c = 0; c < w; ++c) {
            const int32_t i = r * w + c;
            if (c + 1 < w) AddDistance(cloth, CLOTH_CONSTRAINT_DISTANCE, i, i + 1);
            if (r + 1 < h) AddDistance(cloth, CLOTH_CONSTRAINT_DISTANCE, i, i + w);
            if (c + 2 < w) AddDistance(cloth, CLOTH_CONSTRAINT_BEND, i, i + 2);
            if (r + 2 < h) AddDistance(cloth, CLOTH_CONSTRAINT_BEND, i, i + 2 * w);
        }
    return cloth->num_constraints;
}

void ClothDrawMultiTextureSetUV(s_cloth* cloth, const float (*rects)[4], const float (*uvs)[4], int32_t count) {
    for (int32_t k = 0; k < count; ++k) {
        const float x = rects[k][0], y = rects[k][1], w = rects[k][2], h = rects[k][3];
        for (int32_t r = int32_t(y); r <= int32_t(y + h) && r < cloth->cstrip_height; ++r)
            for (int32_t c = int32_t(x); c <= int32_t(x + w) && c < cloth->cstrip_width; ++c) {
                s_draw_vertex& v = cloth->draw_vert[r * cloth->cstrip_width + c];
                v.u = uvs[k][0] + uvs[k][2] * (float(c) - x) / w;
                v.v = uvs[k][1] + uvs[k][3] * (float(r) - y) / h;
            }
    }
}

void ClothSetGravity(s_cloth* cloth, const s_Vector3* gravity) { cloth->gravity = *gravity; }

void ClothClearForce(s_cloth* cloth) {
    for (int32_t i = 0; i < cloth->num_particles; ++i)
        for (float& f : cloth->cverts[i].force) f = 0.0f;
}

void ClothSolve(s_cloth* cloth, s_cloth_collision*, uint32_t) {
    const float dt2 = cloth->timeStep * cloth->timeStep;
    for (int32_t i = 0; i < cloth->num_particles; ++i) {
        s_Vector4& p = cloth->draw_vert[i].coord;
        s_Vector3& o = cloth->draw_vert_old_pos[i];
        const float* f = cloth->cverts[i].force;
        const float im = cloth->cverts[i].invMass;
        const s_Vector3 old = {p.x, p.y, p.z, 0.0f};
        p.x += (p.x - o.x) * cloth->damping.x + (f[0] * im + cloth->gravity.x) * dt2;
        p.y += (p.y - o.y) * cloth->damping.y + (f[1] * im + cloth->gravity.y) * dt2;
        p.z += (p.z - o.z) * cloth->damping.z + (f[2] * im + cloth->gravity.z) * dt2;
        o = old;
    }
    const int32_t passes = cloth->num_iterations + cloth->num_vertical_iterations;
    for (int32_t it = 0; it < passes; ++it) {
        for (int32_t k = 0; k < cloth->num_constraints; ++k) {
            const s_constraint& c = cloth->constraints[k];
            if (c.kind == CLOTH_CONSTRAINT_DISTANCE) SatisfyDistance(cloth, c, 1.0f);
            else if (c.kind == CLOTH_CONSTRAINT_BEND) SatisfyDistance(cloth, c, cloth->bend);
        }
        for (int32_t k = 0; k < cloth->num_constraints; ++k) {
            const s_constraint& c = cloth->constraints[k];
            if (c.kind != CLOTH_CONSTRAINT_FIXED || c.particle < 0 || c.particle >= cloth->num_particles) continue;
            s_Vector4& p = cloth->draw_vert[c.particle].coord;
            p.x = c.target[0]; p.y = c.target[1]; p.z = c.target[2];
        }
    }
    ClothClearForce(cloth);
}

void ClothDrawMultiTexture(s_cloth* cloth, s_texture* const* textures, const float (*rects)[4], const float (*)[4],
                           int32_t count) {
    const uint32_t cull = DrawSetCullMode(DC_CULL_NONE);
    const int32_t w = cloth->cstrip_width;
    for (int32_t k = 0; k < count; ++k) {
        DrawSetTexture(textures[k], 0);
        const int32_t x0 = int32_t(rects[k][0]), y0 = int32_t(rects[k][1]);
        const int32_t x1 = x0 + int32_t(rects[k][2]), y1 = y0 + int32_t(rects[k][3]);
        for (int32_t r = y0; r < y1 && r + 1 < cloth->cstrip_height; ++r) {
            DrawBegin(PRIM_TRIANGLE_STRIP);
            for (int32_t c = x0; c <= x1 && c < w; ++c) {
                DrawVertex(&cloth->draw_vert[r * w + c]);
                DrawVertex(&cloth->draw_vert[(r + 1) * w + c]);
            }
            DrawEnd();
        }
    }
    DrawSetCullMode(cull);
    DrawSetFlatColor(0xFFFFFFFF);
}
