// The rope system: its start-up (closed strips, constraints, texture coordinates, tasks), the
// turnbuckles' frames, the shake, pausing and the drawing switch, a start-up that runs out of memory,
// the rope-shake script command and the shut-down.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/NGC/NGC_Main.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/UnMiniCore/UnTemplate.h"
#include "tools/lib/BeWriter.h"
#include "tests/game/Rope/RopeFixture.h"

namespace {

using RopeSystemTest = RopeTest;

const s_thread* FindTask(const char* name) {
    for (const s_thread* t = ThreadFirst(); t; t = t->Next()) {
        if (std::string(t->name, strnlen(t->name, THREAD_NAME_LENGTH)) == name) return t;
    }
    return nullptr;
}

TEST_F(RopeSystemTest, StartUpBuildsThreeClosedStripsOfSpringsSticksAndBendSticks) {
    for (long Level = 0; Level < ROPE_LEVELS; ++Level) {
        SCOPED_TRACE(Level);
        const s_cloth& Strip = Sys().Rope[Level];
        EXPECT_EQ(Strip.num_particles, 80);
        ASSERT_EQ(Strip.num_constraints, 240);
        EXPECT_EQ(Strip.VertAttachedConstraints, 240);
        for (int32_t k = 0; k < 240; ++k) {
            const s_constraint& C = Strip.constraints[k];
            const int32_t a = k % 80;
            EXPECT_EQ(C.type, k < 80 ? 7 : k < 160 ? 2 : 4) << k;
            EXPECT_EQ(C.a, a) << k;
            if (k >= 80) {
                EXPECT_EQ(C.b, (a + (k < 160 ? 1 : 2)) % 80) << k;  // closing on particle 0
            }
        }
        EXPECT_FLOAT_EQ(Strip.constraints[0].springK, 0.05f);
        // The stick from the last particle closes the loop at its rest length: one segment of a side.
        EXPECT_NEAR(Strip.constraints[159].length, 7.31f / 20.0f, 1e-5f);
        // Side 3 ends on particle 0, the first corner.
        const _rope_lines& Last = Sys().Line(Level, 3);
        EXPECT_EQ(Last.points[20].pointId, 0);
        EXPECT_EQ(Sys().Line(Level, 1).points[20].pointId, 40);
        EXPECT_FLOAT_EQ(At(Level, 0).y, TurnbucklePoints[Level][0].y);
    }
    EXPECT_EQ(DoRopeDraw, 0);  // hidden until the level shows them
}

TEST_F(RopeSystemTest, TheTextureRunsUpOneSideAndDownTheNextFromMinusTwelve) {
    const s_cloth& Strip = Sys().Rope[0];
    float Expected = -12.0f;
    for (int32_t x = 0; x < 80; ++x) {
        SCOPED_TRACE(x);
        EXPECT_NEAR(Strip.draw_vert[x].u, Expected, 1e-4f);
        EXPECT_NEAR(Strip.draw_vert[x + 80].u, Expected, 1e-4f);
        EXPECT_EQ(Strip.draw_vert[x].v, 0.0f);
        EXPECT_FLOAT_EQ(Strip.draw_vert[x + 80].v, 0.99f);
        Expected += (x / 20) % 2 == 0 ? 1.2f : -1.2f;
    }
    // The corners meet: 12 where sides 0 and 1 join, -12 where 1 and 2 do.
    EXPECT_NEAR(Strip.draw_vert[20].u, 12.0f, 1e-4f);
    EXPECT_NEAR(Strip.draw_vert[40].u, -12.0f, 1e-4f);
}

TEST_F(RopeSystemTest, BothTasksRunAtTheirPrioritiesWithTheSystemAsRecord) {
    const s_thread* Update = FindTask("RopeSysUpdateThread");
    const s_thread* Render = FindTask("RopeSysRenderThread");
    ASSERT_NE(Update, nullptr);
    ASSERT_NE(Render, nullptr);
    EXPECT_EQ(Update, RopeSysUpdateThreadPtr);
    EXPECT_EQ(Render, RopeSysRenderThreadPtr);
    EXPECT_EQ(Update->priority, 6400u);
    EXPECT_EQ(Render->priority, 5097u);
    EXPECT_EQ(Update->record, &RopeSysThreadLocals);
    RopeSystemShutdown();
    EXPECT_EQ(RopeSysThreadLocals.ropeSysPtr, nullptr);
    EXPECT_EQ(RopeSysUpdateThreadPtr, nullptr);
    EXPECT_EQ(FindTask("RopeSysUpdateThread"), nullptr);
    EXPECT_EQ(FindTask("RopeSysRenderThread"), nullptr);
    RopeShake(1.0f);  // no system: nothing happens
}

TEST_F(RopeSystemTest, TheTopCornerTurnbuckleAtRestFacesAwayFromTheRing) {
    const s_Matrix4& M = Sys().mTable[0];
    s_CoordSys3 Frame;
    Matrix4ToCoordSys3(&Frame, &M);
    const float h = std::sqrt(0.5f);
    const s_Vector3 Axes[3] = {Frame.forward, Frame.right, Frame.up};
    const float Expected[3][3] = {{h, 0.0f, h}, {-h, 0.0f, h}, {0.0f, 1.0f, 0.0f}};  // z, x, y
    for (int a = 0; a < 3; ++a) {
        EXPECT_NEAR(Axes[a].x, Expected[a][0], 1e-5f) << a;
        EXPECT_NEAR(Axes[a].y, Expected[a][1], 1e-5f) << a;
        EXPECT_NEAR(Axes[a].z, Expected[a][2], 1e-5f) << a;
    }
    EXPECT_FLOAT_EQ(M.element[3], 4.285f);
    EXPECT_FLOAT_EQ(M.element[7], 2.27f);
    EXPECT_FLOAT_EQ(M.element[11], 4.285f);
    // The model's +z end points at the post: its origin there, its -z back towards the ring.
    s_Vector4 Back = {0.0f, 0.0f, -0.891f, 1.0f}, Out;
    Matrix4MultVector4(&M, &Out, &Back);
    EXPECT_NEAR(Out.x, 3.655f, 1e-3f);
    EXPECT_NEAR(Out.z, 3.655f, 1e-3f);
}

TEST_F(RopeSystemTest, AVibrationLiftsEachSideInATentUnderTheCap) {
    Sys().ApplyVibration(200.0f);
    for (long Level = 0; Level < ROPE_LEVELS; ++Level) {
        SCOPED_TRACE(Level);
        EXPECT_NE(Sys().Rope[Level].flags.word & ROPE_COLLIDED, 0u);
        const float Rest = TurnbucklePoints[Level][0].y;
        for (long Side = 0; Side < ROPE_SIDES; ++Side) {
            // Ends up by 1/200, the middle by 10/200; the top rope is held at 2.32.
            EXPECT_NEAR(OnSide(Level, Side, 0).y, Rest + 0.005f, 1e-5f);
            EXPECT_NEAR(OnSide(Level, Side, 19).y, Rest + 0.005f, 1e-5f);
            EXPECT_NEAR(OnSide(Level, Side, 10).y, std::fmin(Rest + 0.05f, ROPE_VIBRATION_MAX_Y), 1e-5f);
            for (long p = 0; p < 20; ++p) EXPECT_LE(OnSide(Level, Side, p).y, ROPE_VIBRATION_MAX_Y);
        }
    }
}

TEST_F(RopeSystemTest, ShakesWithoutAPositiveStrengthDoNothing) {
    const Snapshot Before = Take();
    for (float Strength : {0.0f, -50.0f, NAN}) {
        Sys().ApplyVibration(Strength);
        EXPECT_TRUE(Take() == Before) << Strength;
    }
    RopeShake(0.0f);
    RopeShake(NAN);
    EXPECT_TRUE(Take() == Before);
    EXPECT_EQ(Sys().Rope[0].flags.word & ROPE_COLLIDED, 0u);
}

TEST_F(RopeSystemTest, EveryNonZeroShakeValueKicksAtOneStrength) {
    for (float Value : {1.0f, 3.0f, -2.0f}) {
        RopeSystemShutdown();
        RopeSystemStartup(nullptr, nullptr, nullptr, nullptr);
        RopeShake(Value);
        // The strength 100: the bottom rope's middle rises by 0.1, its ends by 0.01.
        EXPECT_NEAR(OnSide(2, 1, 10).y, 1.39f + 0.1f, 1e-5f) << Value;
        EXPECT_NEAR(OnSide(2, 1, 0).y, 1.39f + 0.01f, 1e-5f) << Value;
    }
}

TEST_F(RopeSystemTest, AKickBecomesAWobbleThatSettlesBack) {
    Sys().ApplyVibration(100.0f);
    float Highest = 0.0f, Lowest = 10.0f;
    for (int Frame = 0; Frame < 600; ++Frame) {
        RopeSysUpdateThread(nullptr, &RopeSysThreadLocals);
        Highest = std::fmax(Highest, OnSide(1, 0, 10).y);
        Lowest = std::fmin(Lowest, OnSide(1, 0, 10).y);
    }
    EXPECT_GT(Highest, 1.83f + 0.1f);  // it flies on past the kick
    EXPECT_LT(Lowest, 1.83f);          // and swings below the rest line
    EXPECT_NEAR(OnSide(1, 0, 10).y, 1.83f, 1e-3f);
}

TEST_F(RopeSystemTest, PausedRopesFreezeButAreStillDrawn) {
    EnableDrawRopes(1);
    Sys().ApplyVibration(100.0f);
    const Snapshot Kicked = Take();
    SceneFlags |= SCENEFLAG_PAUSED;
    RopeSysUpdateThread(nullptr, &RopeSysThreadLocals);
    EXPECT_TRUE(Take() == Kicked);
    Look(V3(0.0f, 1.9f, 0.0f), V3(3.655f, 1.9f, 0.0f));  // the middle and top ropes across the screen
    RopeSysRenderThread(nullptr, &RopeSysThreadLocals);
    EXPECT_GT(LitInMiddleColumn(), 0);
    SceneFlags &= ~SCENEFLAG_PAUSED;
    RopeSysUpdateThread(nullptr, &RopeSysThreadLocals);
    EXPECT_FALSE(Take() == Kicked);
}

TEST_F(RopeSystemTest, WithDrawingOffTheRopesMoveButNothingIsDrawn) {
    EnableDrawRopes(0);
    Sys().ApplyVibration(100.0f);
    const Snapshot Kicked = Take();
    RopeSysUpdateThread(nullptr, &RopeSysThreadLocals);
    EXPECT_FALSE(Take() == Kicked);
    Look(V3(0.0f, 1.9f, 0.0f), V3(3.655f, 1.9f, 0.0f));
    RopeSysRenderThread(nullptr, &RopeSysThreadLocals);
    EXPECT_EQ(LitInMiddleColumn(), 0);
}

TEST_F(RopeSystemTest, DrawnRopesAreThinRibbonsAtTheirHeights) {
    EnableDrawRopes(1);
    Look(V3(0.0f, 1.83f, 0.0f), V3(3.655f, 1.83f, 0.0f));
    RopeSysRenderThread(nullptr, &RopeSysThreadLocals);
    // The middle rope lies on the view's centre line and is drawn upwards from it: a few pixels just
    // above the middle; the top rope higher up, the bottom one lower down.
    std::vector<int> Rows;
    for (uint16_t y = 0; y < 480; ++y)
        if ((Peek(320, y) & 0xFFFFFF) != 0) Rows.push_back(y);
    ASSERT_FALSE(Rows.empty());
    int Bands = 1;
    for (size_t i = 1; i < Rows.size(); ++i)
        if (Rows[i] != Rows[i - 1] + 1) ++Bands;
    EXPECT_EQ(Bands, 3);
    EXPECT_LE(int(Rows.size()), 3 * 12);
}

TEST(RopeStartUp, RunningOutOfMemoryLeavesNoRopesAndSaysSo) {
    QorlibColdReset(kVideoMode640x480, nullptr);
    QorlibWarmReset(kVideoMode640x480, nullptr);
    // Every heap full: what is left cannot hold even a strip.
    mmIgnoreNull = 1;
    std::vector<void*> Held;
    for (uint32_t Size = 1u << 24; Size >= 16; Size /= 2)
        while (void* p = QorMalloc(Size, "Fill", "RopeSystemTest", __LINE__)) Held.push_back(p);
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    RopeSystemStartup(nullptr, nullptr, nullptr, nullptr);
    const std::string Said = testing::internal::GetCapturedStdout() + testing::internal::GetCapturedStderr();
    for (void* p : Held) QorFree(p);
    mmIgnoreNull = 0;
    EXPECT_EQ(RopeSysThreadLocals.ropeSysPtr, nullptr);
    EXPECT_EQ(RopeSysUpdateThreadPtr, nullptr);
    EXPECT_EQ(RopeSysRenderThreadPtr, nullptr);
    EXPECT_NE(Said.find("Unable to allocate the ropes"), std::string::npos) << Said;
    RopeShake(1.0f);
    RopeSystemShutdown();
}

// The rope-shake command read from its big-endian image.
TEST_F(RopeSystemTest, TheRopeShakeCommandShakesTheRopesWithItsForceValue) {
    ZQ_AnimScriptCmd_ExecuteRopeShake Cmd;
    TArray<uint8_t> Bytes;
    BeWriter Image;
    Image.S32(1).F32(1.0f);  // enabled, the force
    for (uint8_t b : Image.Bytes()) new (Bytes) uint8_t(b);
    FMemoryReader Reader(Bytes);
    Cmd.Serialize(Reader, nullptr);
    EXPECT_EQ(Cmd.forceValue, 1.0f);
    static_cast<ZQ_AnimScriptCmd&>(Cmd).Run(nullptr);
    EXPECT_NEAR(OnSide(1, 2, 10).y, 1.83f + 0.1f, 1e-5f);
    // A command read from a zero force leaves the ropes alone.
    ZQ_AnimScriptCmd_ExecuteRopeShake Still;
    static_cast<ZQ_AnimScriptCmd&>(Still).Run(nullptr);
    EXPECT_NEAR(OnSide(1, 2, 10).y, 1.83f + 0.1f, 1e-5f);
}

}  // namespace
