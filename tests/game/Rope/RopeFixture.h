// The rope system of a match on the engine brought up as the game does it: start-up and shut-down around
// each test, the strips' particles by level and side, and the rope primitives a test hands the solver.
#pragma once

#include <cmath>
#include <cstring>

#include "engine/MathUtil.h"
#include "game/Rope/Rope.h"
#include "tests/engine/draw/DrawFixture.h"

class RopeTest : public DrawEngineTest {
protected:
    void SetUp() override {
        DrawEngineTest::SetUp();
        RopeSystemStartup(nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(RopeSysThreadLocals.ropeSysPtr, nullptr);
    }
    void TearDown() override { RopeSystemShutdown(); }

    RopeSys& Sys() { return *RopeSysThreadLocals.ropeSysPtr; }
    s_Vector4& At(long level, long particle) { return Sys().Particle(level, particle); }
    // The particle of segment point pnt (0 to 20) of a side.
    s_Vector4& OnSide(long level, long side, long pnt) { return At(level, Sys().Line(level, side).points[pnt].pointId); }
    const s_Vector3& Rest(long level, long side, long pnt) { return Sys().Line(level, side).points[pnt].attachedPoint; }

    // Every particle's position, to compare a frame with another.
    struct Snapshot {
        float y[ROPE_LEVELS][ROPE_SIDES * ROPE_SEGMENTS];
        float xz[ROPE_LEVELS][ROPE_SIDES * ROPE_SEGMENTS][2];
        bool operator==(const Snapshot& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
    };
    Snapshot Take() {
        Snapshot s;
        for (long l = 0; l < ROPE_LEVELS; ++l)
            for (long p = 0; p < ROPE_SIDES * ROPE_SEGMENTS; ++p) {
                s.y[l][p] = At(l, p).y;
                s.xz[l][p][0] = At(l, p).x;
                s.xz[l][p][1] = At(l, p).z;
            }
        return s;
    }

    // The collision primitives the solver reads this frame, as the pawns' would be.
    s_collisonsprim* Prims() { return reinterpret_cast<s_collisonsprim*>(Sys().RopeCollision.collision_objs); }
    s_collisonsprim& AddPrim() {
        s_collisonsprim& p = Prims()[Sys().RopeCollision.num_collision_objs++];
        std::memset(&p, 0, sizeof p);
        return p;
    }
    // A body capsule from a to b of the given radius, touching the rope side `side` (128: none).
    s_collisonsprim& AddBody(const s_Vector3& a, const s_Vector3& b, float radius, uint8_t side) {
        s_collisonsprim& p = AddPrim();
        p.type = 7;
        p.pram1 = side;
        const s_Vector3 d = {b.x - a.x, b.y - a.y, b.z - a.z, 0.0f};
        const float L = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
        p.c.points[0] = a;
        p.c.points[1] = b;
        p.c.normal = {d.x / L, d.y / L, d.z / L, 0.0f};
        p.c.length = L;
        p.c.radius = radius;
        return p;
    }
    // A rope-locked bone at centre.
    s_collisonsprim& AddLock(const s_Vector3& centre) {
        s_collisonsprim& p = AddPrim();
        p.type = 1;
        p.s.center = centre;
        p.s.radius = 0.25f;
        return p;
    }

    // Looks from eye at target with the draw layer's camera.
    static void Look(const s_Vector3& eye, const s_Vector3& target) {
        s_Matrix4 m;
        Matrix4LookAt(&m, &eye, &target);
        DrawSetCamera(&m, &eye, &target);
    }
    // Lit pixels in the screen's middle column.
    static int LitInMiddleColumn() {
        int n = 0;
        for (uint16_t y = 0; y < 480; ++y)
            if ((Peek(320, y) & 0xFFFFFF) != 0) ++n;
        return n;
    }
};

inline s_Vector3 V3(float x, float y, float z) { return s_Vector3{x, y, z, 0.0f}; }
