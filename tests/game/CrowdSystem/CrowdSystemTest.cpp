// The crowd: sectors, start-up from crowd graphs, rows, the light map, the drawing order, the sprite
// groups and the frame's animation, black-out and spotlights; the fatal limits.
#include "game/CrowdSystem/CrowdSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/NGC/NGC_Main.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "game/LevelMgr.h"
#include "tests/game/CrowdSystem/CrowdFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"

namespace {

struct SectorCase {
    const char* Rule;
    float x, z;
    uint32_t sector;
};

// Measured as atan2(z, x), the angle plus pi, divided by a quarter of pi, gives the wedge: angle 0
// gives 4 and half pi gives 6. Pi itself would give 8, one past the last sector, so it has to be
// held at 7.
TEST(CrowdSector, EightWedgesFromTheNegativeXAxis) {
    const SectorCase Cases[] = {
        {"angle pi is the last wedge", -1.0f, 0.0f, 7},  {"just below pi", -1.0f, 0.01f, 7},
        {"just past minus pi", -1.0f, -0.01f, 0},        {"angle 0", 1.0f, 0.0f, 4},
        {"angle minus half pi", 0.0f, -1.0f, 2},         {"angle half pi", 0.0f, 1.0f, 6},
        {"just below 0", 1.0f, -0.01f, 3},
    };
    for (const SectorCase& c : Cases) EXPECT_EQ(CrowdSectorOf(c.x, c.z), c.sector) << c.Rule;
}

// Cases either hand CrowdSys a crowd from the heap, which TearDown shuts down, or keep a local
// one. A case that points CrowdSys at a local crowd must clear it again before it ends.
class CrowdSystemTest : public CrowdTest {
protected:
    // Also runs after cases that never set CrowdSys or have already shut it down, so the shutdown
    // has to accept there being no crowd.
    void TearDown() override {
        CrowdSystemShutdown();
        CrowdTest::TearDown();
    }
    // A person written straight into the buffer, resting unless told otherwise.
    static s_crowd_elem& Person(CrowdSystem& crowd, float x, float y, float z, long set = 0) {
        // Nothing checks the capacity here: the count given to the crowd's constructor must cover
        // the people a case adds. A sprite set must be registered before the crowd is made as
        // well, since without one there is no buffer. The returned reference names a slot, so
        // after a sort it may stand for another person.
        s_crowd_elem& e = crowd.m_CrowdElemBuffer[crowd.m_CrowdElemCount++];
        e = {};
        e.x = x, e.y = y, e.z = z;
        e.sizeX = e.sizeY = uint16_t(0.5f * CROWD_SIZE_FIXED_SCALE);
        e.color = 0xFFFFFFFFu;
        // So long a frame time that the person never changes frame by itself. Cases that want a
        // step on each update set it to 0.
        e.animSpeed = 1e9f;
        e.SetSectorSet(CrowdSectorOf(x, z), uint32_t(set));
        return e;
    }
    // Lays the row parallel to the x axis. Minimum and maximum are equal for size and speed, so
    // those come out the same for each person and can be compared exactly; spacing and depth vary
    // only when asked for.
    static s_crowd_row_def Row(float x0, float x1, float z, uint32_t type, float scale, float spacing = 0.0f,
                               float depth = 0.0f) {
        s_crowd_row_def row = {};
        row.startPos = {x0, 0.0f, z, 0.0f};
        row.endPos = {x1, 0.0f, z, 0.0f};
        row.minAnimSpeed = row.maxAnimSpeed = 0.05f;
        row.type = type;
        row.spacingScale = spacing;
        row.depth = depth;
        row.minScaleX = row.maxScaleX = row.minScaleY = row.maxScaleY = scale;
        return row;
    }
    // Whether the group holding `e` is queued for drawing this frame.
    static bool Queued(const s_crowd_elem& e) {
        // The group is recognised by whether the person's sprite lies inside its element block, so
        // BuildSpriteGroups must have set e.sprite first. The cast relies on the generic group
        // being the first member of s_crowd_sprite_group.
        for (int32_t i = 0; i < SpriteGroupDrawCount; ++i) {
            auto* g = reinterpret_cast<s_crowd_sprite_group*>(SpriteGroupDrawList[i].group);
            if (e.sprite >= &g->elements[0] && e.sprite < &g->elements[SPRITE_GROUP_BLOCK]) return true;
        }
        return false;
    }
};

// Nodes are taken in pairs, each pair giving the two ends of a row. LONELY has no pair and is
// reported; ROW gives one row from W0 to W1, and W2 adds nobody although it counts among the 3
// nodes reported.
TEST_F(CrowdSystemTest, StartupLaysOutTheGraphsRowsAndReportsEachGraph) {
    RegisterSet("CRD_TM_F_T01A", 6);
    GamGraph lonely;
    lonely.name = "LONELY";
    lonely.nodes = {{"W0", {}}};
    GamGraph row;
    row.name = "ROW";
    row.crowd = {0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f};
    row.nodes = {{"W0", {}}, {"W1", {}}, {"W2", {}}};  // the third node has no partner
    GamPlaceholder w0, w1, w2;
    w0.name = "W0", w0.pos = {-2, 0, 15, 1};
    w1.name = "W1", w1.pos = {2, 0, 15, 1};
    w2.name = "W2", w2.pos = {2, 0, -15, 1};
    CGameData* level = LevelWith({lonely, row}, {w0, w1, w2});
    ASSERT_NE(level, nullptr);
    ReportCapture Report;
    CrowdSystemStartup(1000, level, nullptr, 20.0f, 0);
    EXPECT_NE(Report.Text().find("Insufficient nodes found in crowd graph \"LONELY\".\n"), std::string::npos);
    EXPECT_NE(Report.Text().find("Crowd graph \"ROW\" has 3 nodes, type 0, spacingScale 0.00, depth 0.00, "
                                 "scaleX[0.50-0.50], scaleY[0.50-0.50]\n"),
              std::string::npos);
    ASSERT_NE(CrowdSys, nullptr);
    // Side by side along the 4 m row at (screen-squeezed) widths of 0.5 x the aspect factor.
    const float width = 0.5f * DrawContext.screenAspectRatio.y;
    // The cast drops the fraction, as a person who doesn't fit whole is not placed: with a factor
    // of 0.75 the width would be 0.375, and 4 / 0.375 = 10.67 gives 10 people.
    EXPECT_EQ(CrowdSys->m_CrowdElemCount, long(4.0f / width));
    for (long i = 0; i < CrowdSys->m_CrowdElemCount; ++i) {
        const s_crowd_elem& e = CrowdSys->m_CrowdElemBuffer[i];
        EXPECT_NE(e.sprite, nullptr) << i;
        // At z near 15 a negative x puts the angle just past half pi, in sector 6; otherwise it is
        // just below, in sector 5.
        EXPECT_EQ(e.Sector(), e.x < 0.0f ? 6u : 5u) << i;
    }
    ASSERT_NE(CrowdSys->m_UpdateThread, nullptr);
    EXPECT_STREQ(CrowdSys->m_UpdateThread->name, "CrowdUpdateThread");
    EXPECT_EQ(CrowdSys->m_UpdateThread->priority, 6100u);
    // The level goes while the crowd still exists, so the shutdown in TearDown must not need it.
    GameDataFree(level);
}

TEST_F(CrowdSystemTest, LevelDataWithoutGraphsOrASetLeavesTheCrowdEmpty) {
    CGameData* bare = LevelWith({}, {});
    ReportCapture Report;
    CrowdSystemStartup(1000, bare, nullptr, 20.0f, 0);
    EXPECT_EQ(Report.Text(), "No crowd (graphs) found in game data.\n");
    // The first crowd has to go before the second start-up, which sets CrowdSys anew.
    CrowdSystemShutdown();
    // No sprite set at all: the graph is read but nobody is placed, and no buffer is made.
    GamGraph row;
    row.name = "ROW";
    row.crowd = {0.0f, 0.0f, 0.5f, 0.5f, 0.5f, 0.5f};
    row.nodes = {{"W0", {}}, {"W1", {}}};
    GamPlaceholder w0, w1;
    w0.name = "W0", w0.pos = {-2, 0, 15, 1};
    w1.name = "W1", w1.pos = {2, 0, 15, 1};
    CGameData* level = LevelWith({row}, {w0, w1});
    CrowdSystemStartup(1000, level, nullptr, 20.0f, 0);
    EXPECT_EQ(CrowdSys->m_NumSprSets, 0);
    EXPECT_EQ(CrowdSys->m_CrowdElemBuffer, nullptr);
    EXPECT_EQ(CrowdSys->m_CrowdElemCount, 0);
    GameDataFree(level);
    GameDataFree(bare);
}

TEST_F(CrowdSystemTest, SetsLoadByCrowdTypeAndIndexSkippingEmptyOnes) {
    RegisterSet("CRD_TM_F_T01A", 0);  // no frames: skipped, the next index still loads
    s_sprite_set* second = RegisterSet("CRD_TM_F_T02A", 2);
    s_sprite_set* back = RegisterSet("CRD_JP_B_A01A", 1);
    RegisterSet("CRD_JP_B_A03A", 1);  // after a gap: never reached
    RegisterSet("CRD_JP_B_T02A", 1);  // a back set takes the A form of name
    // An empty set and a missing one differ: the empty T01A is passed over and T02A still loads,
    // but the missing A02A ends the search before A03A. Skipped sets take no slot, so the list
    // stays packed and its index is what people store as their set.
    CrowdSys = new CrowdSystem(10, 0, 20.0f);
    ASSERT_EQ(CrowdSys->m_NumSprSets, 2);
    EXPECT_EQ(CrowdSys->m_SprSetList[0], second);
    EXPECT_EQ(CrowdSys->m_SprSetType[0], CROWD_SET_FRONT);
    EXPECT_EQ(CrowdSys->m_SprSetList[1], back);
    EXPECT_EQ(CrowdSys->m_SprSetType[1], CROWD_SET_BACK);
    EXPECT_EQ(CrowdSys->m_ActivityPercentage, 100u);
    EXPECT_EQ(CrowdSys->m_GlobalAnimSpeed, 1.0f);
    EXPECT_EQ(CrowdSys->m_UpdateEnabled, 0);
}

// A case whose colours are given as {} expects zeros, which is black for the four lights.
struct SlotCase {
    const char* Rule;
    e_arena_idx arena;
    float colours[4][3];
};

TEST_F(CrowdSystemTest, SpotlightsTakeTheArenasColoursAndStayWithinTheLightRadius) {
    RegisterSet("CRD_TM_F_T01A", 1);
    const SlotCase Cases[] = {
        {"arena slot 3 alternates two colours", 3, {{0.13f, 0.27f, 1}, {1, 0, 0.61f}, {0.13f, 0.27f, 1}, {1, 0, 0.61f}}},
        {"arena slot 1", 1, {{1, 0.31f, 0.56f}, {1, 0.31f, 0.56f}, {1, 0.31f, 0.56f}, {1, 0.31f, 0.56f}}},
        {"the capture arena has black lights", 7, {}},
        {"no arena has black lights", 0, {}},
    };
    for (const SlotCase& c : Cases) {
        LevelMgr Mgr(nullptr);
        Mgr.m_ArenaIdx = c.arena;
        // The arena is read while the crowd is being constructed, so the manager is needed just
        // for that line. It is cleared before the first ASSERT, which could otherwise leave the
        // global pointing at a local object.
        GameLevelMgr = &Mgr;
        CrowdSystem crowd(10, 4, 20.0f);
        GameLevelMgr = nullptr;
        ASSERT_EQ(crowd.m_NumSpotlights, 4) << c.Rule;
        for (int i = 0; i < 4; ++i) {
            const s_crowd_spotlight& l = crowd.m_Spotlights[i];
            EXPECT_EQ(l.color.x, c.colours[i][0]) << c.Rule << " light " << i;
            EXPECT_EQ(l.color.y, c.colours[i][1]) << c.Rule << " light " << i;
            EXPECT_EQ(l.color.z, c.colours[i][2]) << c.Rule << " light " << i;
            // The light's position is a point on the floor plane: its y holds the world's z. With
            // a light radius of 20 the distance from the centre runs from 11 to 20, and the bounds
            // leave 0.01 for rounding.
            const float distance = std::sqrt(l.position.x * l.position.x + l.position.y * l.position.y);
            EXPECT_GE(distance, 10.99f) << c.Rule;
            EXPECT_LE(distance, 20.01f) << c.Rule;
            EXPECT_GE(l.rad, 5.0f);
            EXPECT_LT(l.rad, 6.0f);
            EXPECT_FLOAT_EQ(l.radSqrRecip, 1.0f / (l.rad * l.rad));
            // The pair is the turn applied to the light's position. Were its squares not to sum to
            // 1, the light would drift towards or away from the centre as it sweeps.
            EXPECT_NEAR(l.cosine * l.cosine + l.sine * l.sine, 1.0f, 1e-4f);
            EXPECT_GT(std::fabs(l.sine), 0.001f);  // every light turns
        }
    }
}

TEST_F(CrowdSystemTest, RowsPlacePeopleSideBySideWithAlternatingDepthOffsets) {
    RegisterSet("CRD_TM_F_T01A", 6);  // 8 x 8 frames: a front person stands twice as tall as its scale
    CrowdSys = new CrowdSystem(100, 0, 20.0f);
    const s_crowd_row_def row = Row(-2.0f, 2.0f, 15.0f, CROWD_SET_FRONT, 0.5f);
    CrowdSys->AddRow(&row);
    const float width = 0.5f * DrawContext.screenAspectRatio.y;
    ASSERT_EQ(CrowdSys->m_CrowdElemCount, long(4.0f / width));
    // Without depth every offset would be 0: the first steps back to -0.1, and the next differs by 0.1.
    for (long i = 0; i < CrowdSys->m_CrowdElemCount; ++i) {
        const s_crowd_elem& e = CrowdSys->m_CrowdElemBuffer[i];
        // People stand at the middle of their width, so the first is half a width in from the
        // row's start and the next a whole width further.
        EXPECT_NEAR(e.x, -2.0f + width * (float(i) + 0.5f), 1e-4f) << i;
        EXPECT_FLOAT_EQ(e.y, 0.5f) << i;  // raised by half its height of 1
        EXPECT_FLOAT_EQ(e.z, i % 2 ? 15.0f : 14.9f) << i;
        EXPECT_EQ(e.sizeX, uint16_t(width * CROWD_SIZE_FIXED_SCALE)) << i;
        EXPECT_EQ(e.sizeY, uint16_t(1.0f * CROWD_SIZE_FIXED_SCALE)) << i;
        EXPECT_EQ(e.color, 0xFFFFFFFFu);
        EXPECT_EQ(e.sprIdxAdd, 1);
        EXPECT_LT(e.curSprIdx, 6);
        EXPECT_FLOAT_EQ(e.animSpeed, 0.05f);
    }
    // With depth and random spacing, neighbours still differ in depth by 0.1 or more.
    const long first = CrowdSys->m_CrowdElemCount;
    // This row is 20 long, with its people scattered in spacing and depth, so the exact places
    // can't be predicted and only the gap between neighbours is checked.
    const s_crowd_row_def deep = Row(-10.0f, 10.0f, 15.0f, CROWD_SET_FRONT, 0.5f, 0.8f, 0.6f);
    CrowdSys->AddRow(&deep);
    ASSERT_GT(CrowdSys->m_CrowdElemCount, first + 10);
    // Starts at the second person of the new row, because the one before the first belongs to the
    // old row. The limit is just under 0.1 to allow for rounding.
    for (long i = first + 1; i < CrowdSys->m_CrowdElemCount; ++i)
        EXPECT_GE(std::fabs(CrowdSys->m_CrowdElemBuffer[i].z - CrowdSys->m_CrowdElemBuffer[i - 1].z), 0.0999f) << i;
}

// An empty message means that the row must be passed over without a report.
struct RowCase {
    const char* Rule;
    float x0, x1, scale;
    uint32_t type;
    long people;
    std::string message;
};

// The first case relies on 0.3 being less than one person's width of 0.5 times the aspect factor,
// so it holds for factors above 0.6. The number in the last case's message is the row's type.
TEST_F(CrowdSystemTest, RowsThatHoldNobody) {
    RegisterSet("CRD_TM_F_T01A", 2);
    const RowCase Cases[] = {
        {"a row shorter than one person", 0.0f, 0.3f, 0.5f, CROWD_SET_FRONT, 0, ""},
        {"a row of no length", 1.0f, 1.0f, 0.5f, CROWD_SET_FRONT, 0, ""},
        {"a type no set has", -2.0f, 2.0f, 0.5f, CROWD_SET_MIDDLE, 0, "No sprite set found for this row type (1).\n"},
    };
    for (const RowCase& c : Cases) {
        CrowdSystem crowd(100, 0, 20.0f);
        const s_crowd_row_def row = Row(c.x0, c.x1, 15.0f, c.type, c.scale);
        ReportCapture Report;
        crowd.AddRow(&row);
        EXPECT_EQ(crowd.m_CrowdElemCount, c.people) << c.Rule;
        EXPECT_EQ(Report.Text(), c.message) << c.Rule;
    }
}

TEST_F(CrowdSystemTest, AFullBufferEndsTheRowAndRefusesTheNext) {
    RegisterSet("CRD_TM_F_T01A", 2);
    // Room for three, while the row of length 10 has space for far more. The row that fills the
    // buffer keeps the people already placed; the next is turned away before placing anyone, with
    // a message of its own.
    CrowdSys = new CrowdSystem(3, 0, 20.0f);
    const s_crowd_row_def row = Row(-5.0f, 5.0f, 15.0f, CROWD_SET_FRONT, 0.5f);
    ReportCapture Report;
    CrowdSys->AddRow(&row);
    EXPECT_EQ(CrowdSys->m_CrowdElemCount, 3);
    EXPECT_EQ(Report.Text(), "AddRow: Out of Crowd Sprites!\n");
    // A fresh capture, so that the first row's message is not part of the text compared.
    ReportCapture Again;
    CrowdSys->AddRow(&row);
    EXPECT_EQ(CrowdSys->m_CrowdElemCount, 3);
    EXPECT_EQ(Again.Text(), "AddRow: Failed! - Out of Crowd Sprites!\n");
}

TEST_F(CrowdSystemTest, SizesBeyondTenUnitsHoldAtTheLargestFixedPointValue) {
    RegisterSet("CRD_TM_F_T01A", 1);
    CrowdSys = new CrowdSystem(10, 0, 20.0f);
    const s_crowd_row_def row = Row(-30.0f, 30.0f, 15.0f, CROWD_SET_FRONT, 12.0f);
    CrowdSys->AddRow(&row);
    ASSERT_GT(CrowdSys->m_CrowdElemCount, 0);
    const s_crowd_elem& e = CrowdSys->m_CrowdElemBuffer[0];
    EXPECT_EQ(e.sizeX, uint16_t(12.0f * DrawContext.screenAspectRatio.y * CROWD_SIZE_FIXED_SCALE));
    // Converting a float beyond the range of uint16_t is undefined in C++, so the height must be
    // held at the limit before the cast. The width needs no limit here, as the aspect factor
    // brings it down far enough.
    EXPECT_EQ(e.sizeY, 65535);  // 24 units tall
}

TEST_F(CrowdSystemTest, TheLightMapColoursEachPersonFromItsPixel) {
    RegisterSet("CRD_TM_F_T01A", 1);
    // 4 x 2 pixels over x and z from -20 to 20, mirrored: +x at column 0, +z at row 0.
    Write("CRWD/LIGHT.TGA", Targa(4, 2, {0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x102030, 0x000007, 0xA0B0C0}));
    CrowdSystem crowd(10, 0, 20.0f);
    Person(crowd, 10.0f, 1.0f, 0.0f);     // column 2 - 1 = 1, row 1 - 0 = 1
    Person(crowd, -20.0f, 1.0f, -20.0f);  // column 4 and row 2, held to 3 and 1
    Person(crowd, 20.0f, 1.0f, 20.0f);    // column 0, row 0
    crowd.LightWithMap("LIGHT", 20.0f);
    // Pixels are found at row * 4 + column: the first person takes 1 * 4 + 1 = 5, which is
    // 0x102030, the second 1 * 4 + 3 = 7 and the third 0. The map has no opacity, so FF is added
    // at the end.
    EXPECT_EQ(crowd.m_CrowdElemBuffer[0].color, 0x102030FFu);  // stored blue-green-red, read as red-green-blue
    EXPECT_EQ(crowd.m_CrowdElemBuffer[1].color, 0xA0B0C0FFu);
    EXPECT_EQ(crowd.m_CrowdElemBuffer[2].color, 0x000001FFu);
}

// An empty file means that none is written to the disc folder.
struct MapCase {
    const char* Rule;
    std::vector<uint8_t> file;
    float radius;
};

TEST_F(CrowdSystemTest, AMissingShortOrUnplaceableLightMapLeavesThePeopleWhite) {
    RegisterSet("CRD_TM_F_T01A", 1);
    std::vector<uint8_t> shortPixels = Targa(4, 2, std::vector<uint32_t>(8, 0x123456));
    // One byte less than the eight pixels need, so even the smallest shortage must be noticed
    // before reading.
    shortPixels.resize(shortPixels.size() - 1);
    std::vector<uint8_t> withId = Targa(2, 1, {0x123456, 0x123456});
    withId[CrowdTargaHeader.idLength.offset] = 200;  // an ID field that runs past the file
    const MapCase Cases[] = {
        {"no file", {}, 20.0f},
        {"a header cut short", std::vector<uint8_t>(10, 0), 20.0f},
        {"pixels cut short", shortPixels, 20.0f},
        {"an ID field past the end", withId, 20.0f},
        {"no pixels", Targa(0, 0, {}), 20.0f},
        {"a radius of 0", Targa(2, 1, {0x123456, 0x123456}), 0.0f},
        {"a negative radius", Targa(2, 1, {0x123456, 0x123456}), -5.0f},
    };
    for (const MapCase& c : Cases) {
        // Clears away the map of the case before. Removing a file that isn't there is no error,
        // which the first case relies on.
        std::filesystem::remove(std::filesystem::path(m_Disc) / "CRWD/LIGHT.TGA");
        if (!c.file.empty()) Write("CRWD/LIGHT.TGA", c.file);
        CrowdSystem crowd(10, 0, 20.0f);
        Person(crowd, 5.0f, 1.0f, 5.0f);
        ReportCapture Report;
        crowd.LightWithMap("LIGHT", c.radius);
        // The radius cases give the same message although their file is readable: with 0 or less
        // there is no span to spread the pixels over, so the map counts as failed. Nobody's colour
        // may have changed by then.
        EXPECT_NE(Report.Text().find("Failed to load file: CRWD/LIGHT.TGA."), std::string::npos) << c.Rule;
        EXPECT_EQ(crowd.m_CrowdElemBuffer[0].color, 0xFFFFFFFFu) << c.Rule;
    }
}

TEST_F(CrowdSystemTest, TheDrawingOrderGoesByTypeTextureSectorAndDistance) {
    RegisterSet("CRD_TM_F_T01A", 1);  // texture "TCRD_TM_F_T01A"
    RegisterSet("CRD_TM_F_T02A", 1);  // texture "TCRD_TM_F_T02A"
    RegisterSet("CRD_TM_B_A01A", 1);
    CrowdSystem crowd(20, 0, 20.0f);
    // The comparison receives just two people and finds their sets' types and texture names
    // through the global crowd.
    CrowdSys = &crowd;
    // Returns a copy, so the people in the table below stay as they were made while more are added
    // to the buffer.
    auto P = [&](float x, float z, long set) { return Person(crowd, x, 1.0f, z, set); };
    struct {
        const char* Rule;
        s_crowd_elem a, b;
        int order;
    } Cases[] = {
        {"front before back", P(0, 15, 0), P(0, 15, 2), -1},
        {"by texture name", P(0, 15, 1), P(0, 15, 0), 1},
        {"by sector", P(15, -1, 0), P(0, 15, 0), -1},  // sector 3 before 6
        {"front people nearest first", P(0, 13, 0), P(0, 15, 0), -1},
        {"back people farthest first", P(0, 13, 2), P(0, 15, 2), 1},
        {"equal people tie", P(0, 15, 0), P(0, 15, 0), 0},
    };
    for (const auto& c : Cases) {
        const int order = CompareCrowdElements(&c.a, &c.b);
        EXPECT_EQ(order < 0 ? -1 : order > 0 ? 1 : 0, c.order) << c.Rule;
        // A sort needs the comparison to agree with itself when the two are swapped, so each case
        // is also tried the other way round; only the sign counts.
        const int reverse = CompareCrowdElements(&c.b, &c.a);
        EXPECT_EQ(reverse < 0 ? -1 : reverse > 0 ? 1 : 0, -c.order) << c.Rule;
    }
    // The crowd is a local object, and TearDown would otherwise try to shut it down.
    CrowdSys = nullptr;
    // Sorting keeps equal people in the order they were placed.
    crowd.m_CrowdElemCount = 0;
    // The colour serves as a tag of the order of placing. Even tags stand at 14 and odd ones at
    // 15; these are front people, so the nearer come first: 0, 2, 4 and then 1, 3, 5.
    for (uint32_t i = 0; i < 6; ++i) Person(crowd, 0.0f, 1.0f, i % 2 ? 15.0f : 14.0f).color = i;
    crowd.SortCrowdElements();
    const uint32_t Expected[] = {0, 2, 4, 1, 3, 5};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(crowd.m_CrowdElemBuffer[i].color, Expected[i]) << i;
}

TEST_F(CrowdSystemTest, GroupsHoldSixteenPeopleOfOneTextureAndSector) {
    RegisterSet("CRD_TM_F_T01A", 3);
    RegisterSet("CRD_TM_B_A01A", 1);
    CrowdSystem crowd(40, 0, 20.0f);
    for (int i = 0; i < 20; ++i) Person(crowd, -0.1f - 0.2f * float(i), 1.0f, 15.0f);
    for (int i = 0; i < 3; ++i) Person(crowd, 15.0f, 1.0f, -3.0f + float(i));  // sector 3
    for (int i = 0; i < 2; ++i) Person(crowd, -1.0f - float(i), 2.0f, 18.0f, 1);
    // Sorting has to come before building: it brings people of one texture and sector together, so
    // that they can share groups. The 20 in sector 6 fill one group of 16 and leave 4 for a
    // second.
    crowd.SortCrowdElements();
    crowd.BuildSpriteGroups();
    const struct {
        uint8_t sector;
        uint32_t flags, combine;
        float topRatio;
        int people;
    } Expected[] = {{3, 0x207, DC_COMBINE_STENCIL, 0.5f, 3},
                    {6, 0x207, DC_COMBINE_STENCIL, 0.5f, 16},
                    {6, 0x207, DC_COMBINE_STENCIL, 0.5f, 4},
                    {6, 0x217, DC_COMBINE_ALPHA, 0.0f, 2}};
    const s_crowd_sprite_group* g = crowd.m_SpriteGroups;
    // Follows the chain from group to group; the sector array runs in the same order. The cast
    // back is valid only while the generic group is the first member.
    for (int k = 0; k < 4; ++k, g = reinterpret_cast<const s_crowd_sprite_group*>(g->group.next)) {
        ASSERT_NE(g, nullptr) << k;
        EXPECT_EQ(crowd.m_SpriteGroupSectors[k], Expected[k].sector) << k;
        EXPECT_EQ(g->group.flags, Expected[k].flags) << k;
        EXPECT_EQ(g->group.combineMode, Expected[k].combine) << k;
        EXPECT_EQ(g->header.topRatio, Expected[k].topRatio) << k;
        // The flags tell the two kinds apart here: 0x217 marks the back set, which loaded second
        // and so has index 1.
        const s_sprite_set* set = crowd.m_SprSetList[Expected[k].flags == 0x217 ? 1 : 0];
        EXPECT_EQ(g->group.texture, set->textures[0].texture) << k;
        // Slots beyond the group's people must have no width, so that a partly filled block shows
        // nothing there.
        for (int i = 0; i < SPRITE_GROUP_BLOCK; ++i)
            EXPECT_EQ(g->elements[i].size.x != 0.0f, i < Expected[k].people) << k << " slot " << i;
    }
    for (long i = 0; i < crowd.m_CrowdElemCount; ++i) {
        const s_crowd_elem& e = crowd.m_CrowdElemBuffer[i];
        ASSERT_NE(e.sprite, nullptr);
        EXPECT_EQ(e.sprite->coord.x, e.x);
        EXPECT_EQ(e.sprite->coord.z, e.z);
        EXPECT_FLOAT_EQ(e.sprite->size.x, float(e.sizeX) / CROWD_SIZE_FIXED_SCALE);
        // Nobody has moved yet, so each sprite must carry the texture corner of frame 0 of its
        // set.
        const s_sprite_uv& first = *crowd.m_SprSetList[e.SprSet()]->sprites[0];
        EXPECT_EQ(e.sprite->u1, first.uv[2].u);
        EXPECT_EQ(e.sprite->v1, first.uv[2].v);
        EXPECT_EQ(e.sprite->bottomv1, first.uv[2].v);
    }
}

// shown lists the frame number expected after each update, and loops is the repeat count given to
// the person beforehand.
struct AnimCase {
    const char* Rule;
    int frames;
    uint8_t loops;
    std::vector<int> shown;
};

// With six frames and two repeats the person climbs 1 to 5, plays 4, 3, 4, 5 twice, then steps
// down to 0 and stays. With four frames it turns at the last one and goes straight down, whatever
// the repeat count says.
TEST_F(CrowdSystemTest, ARousedPersonSwingsThroughItsFramesThenRests) {
    const AnimCase Cases[] = {
        {"six frames swing 4, 3, 4, 5 once per repeat", 6, 2, {1, 2, 3, 4, 5, 4, 3, 4, 5, 4, 3, 4, 5, 4, 3, 2, 1, 0, 0, 0}},
        {"four frames turn at frame 3 and never repeat", 4, 2, {1, 2, 3, 2, 1, 0, 0}},
        {"one frame turns and rests at once", 1, 2, {0, 0, 0}},
    };
    LookAt({0, 2, 0, 0}, {0, 1, 15, 0});
    for (const AnimCase& c : Cases) {
        const std::string name = "CRD_TM_F_T01A";
        s_sprite_set* set = RegisterSet(name, c.frames);
        {
            // The inner block ends the crowd's life before its sprite set is freed, since the
            // crowd keeps a pointer to that set.
            CrowdSystem crowd(4, 0, 20.0f);
            // With no activity a person who has come to rest is not roused again, which keeps the
            // closing zeros of the sequences steady.
            crowd.m_ActivityPercentage = 0;
            crowd.m_UpdateEnabled = 1;
            s_crowd_elem& e = Person(crowd, -0.5f, 1.0f, 15.0f);
            crowd.BuildSpriteGroups();
            e.sprIdxAdd = 1;
            e.loopCounter = c.loops;
            e.animSpeed = 0.0f;
            for (size_t f = 0; f < c.shown.size(); ++f) {
                crowd.Update();
                EXPECT_EQ(e.curSprIdx, c.shown[f]) << c.Rule << " frame " << f;
                EXPECT_EQ(e.sprite->u0, set->sprites[e.curSprIdx]->uv[0].u) << c.Rule << " frame " << f;
            }
            EXPECT_EQ(e.sprIdxAdd, 0) << c.Rule;
        }
        SpriteFree(set);  // its registration goes, so the next case registers afresh
    }
}

TEST_F(CrowdSystemTest, ActivityIsThePercentChanceOfRousingARestingPerson) {
    RegisterSet("CRD_TM_F_T01A", 6);
    LookAt({0, 2, 0, 0}, {0, 1, 15, 0});
    CrowdSystem crowd(4, 0, 20.0f);
    crowd.m_UpdateEnabled = 1;
    s_crowd_elem& e = Person(crowd, -0.5f, 1.0f, 15.0f);
    crowd.BuildSpriteGroups();
    crowd.m_ActivityPercentage = 0;
    for (int f = 0; f < 500; ++f) crowd.Update();
    EXPECT_EQ(e.sprIdxAdd, 0);
    // At 100 a resting person stays at rest only when the draw of 0 to 100 is exactly 100.
    crowd.m_ActivityPercentage = 100;
    // The updates are replayed below from the same seed, so Update must draw in exactly this
    // order: one number to decide on rousing, then one for the repeat count if roused. One more
    // draw anywhere in Update would shift the sequence.
    QorSRand(17);
    std::vector<int> roused, loops;
    for (int f = 0; f < 1010; ++f) {
        // Puts the person back to rest, as only a resting one is considered for rousing.
        e.sprIdxAdd = 0;
        crowd.Update();
        roused.push_back(e.sprIdxAdd);
        loops.push_back(e.sprIdxAdd ? e.loopCounter : -1);
    }
    QorSRand(17);
    std::vector<int> expectRoused, expectLoops;
    for (int f = 0; f < 1010; ++f) {
        const bool rouse = QorRand() % 101 < 100;
        expectRoused.push_back(rouse ? 1 : 0);
        expectLoops.push_back(rouse ? int(MIN_LOOP_COUNT + QorRand() % 101) : -1);
    }
    EXPECT_EQ(roused, expectRoused);
    EXPECT_EQ(loops, expectLoops);
    // A draw of 100 comes about once in 101, so some ten are expected in 1010 updates. This makes
    // sure that the rare case really occurred.
    EXPECT_NE(std::count(roused.begin(), roused.end(), 0), 0);
}

TEST_F(CrowdSystemTest, OnlySectorsInViewAnimateAndDrawAndAPauseFreezesWhatIsDrawn) {
    RegisterSet("CRD_TM_F_T01A", 6);
    LookAt({0, 2, 0, 0}, {0, 1, 15, 0});
    CrowdSystem crowd(4, 1, 20.0f);
    s_crowd_elem& seen = Person(crowd, -0.5f, 1.0f, 15.0f);
    s_crowd_elem& behind = Person(crowd, -0.5f, 1.0f, -15.0f);
    crowd.BuildSpriteGroups();
    // Both are roused and due for a new frame, so the view alone decides which of them moves.
    for (s_crowd_elem* e : {&seen, &behind}) e->sprIdxAdd = 1, e->animSpeed = 0.0f;
    // Switched off, nothing moves and nothing is queued.
    SpriteGroupDrawCount = 0;
    crowd.Update();
    EXPECT_EQ(SpriteGroupDrawCount, 0);
    EXPECT_EQ(seen.curSprIdx, 0);
    const s_crowd_spotlight still = crowd.m_Spotlights[0];
    crowd.m_UpdateEnabled = 1;
    crowd.Update();
    EXPECT_EQ(seen.curSprIdx, 1);
    EXPECT_EQ(behind.curSprIdx, 0);
    EXPECT_TRUE(Queued(seen));
    EXPECT_FALSE(Queued(behind));
    EXPECT_NE(crowd.m_Spotlights[0].position.x, still.position.x);  // the light sweeps on
    const s_crowd_spotlight light = crowd.m_Spotlights[0];
    // A pause differs from switching the update off: people are still queued for drawing, but
    // their frames and the light stay where they were.
    SetGamePause(1);
    SpriteGroupDrawCount = 0;
    crowd.Update();
    EXPECT_EQ(seen.curSprIdx, 1);
    EXPECT_TRUE(Queued(seen));
    EXPECT_EQ(crowd.m_Spotlights[0].position.x, light.position.x);
    // The pause is global and would carry over into later cases.
    SetGamePause(0);
}

TEST_F(CrowdSystemTest, PeopleBetweenTheCameraAndItsTargetAreBlackedOut) {
    RegisterSet("CRD_TM_F_T01A", 1);
    LookAt({0, 5, -25, 0}, {0, 0, 0, 0});  // the railing point lies at z -8.915
    CrowdSystem crowd(8, 0, 20.0f);
    crowd.m_UpdateEnabled = 1;
    // Without lighting a sprite shows the person's own white, so a colour of 0 can come only from
    // the black-out.
    crowd.m_LightingEnabled = 0;
    const struct {
        const char* Rule;
        float x, z;
        bool black;
    } Cases[] = {
        {"in line before the railing", 0.3f, -10.0f, true},
        {"a little aside", 3.0f, -10.0f, true},
        {"too far aside", 8.0f, -10.0f, false},
        {"behind the railing point", 0.3f, -8.0f, false},
    };
    std::vector<s_crowd_elem*> people;
    // The four share one set and stand in sector 2, so they can be grouped without a sort, which
    // would make these pointers name other people.
    for (const auto& c : Cases) people.push_back(&Person(crowd, c.x, 1.0f, c.z));
    crowd.BuildSpriteGroups();
    crowd.Update();
    for (size_t i = 0; i < people.size(); ++i) {
        // Blocking people must still be drawn, as black shapes with full opacity, and not be left
        // out.
        ASSERT_TRUE(Queued(*people[i])) << Cases[i].Rule;
        const s_Vector4& c = people[i]->sprite->rgba;
        EXPECT_EQ(c.x, Cases[i].black ? 0.0f : 1.0f) << Cases[i].Rule;
        EXPECT_EQ(c.w, 1.0f) << Cases[i].Rule;
    }
    // The sprite's colour is worked out again at each update, so with the switch off the next one
    // brings the white back.
    crowd.m_DarkenCrowdBlockingCamera = 0;
    crowd.Update();
    EXPECT_EQ(people[0]->sprite->rgba.x, 1.0f);
}

TEST_F(CrowdSystemTest, SpotlightsBrightenPeopleWithinTheirReach) {
    RegisterSet("CRD_TM_F_T01A", 1);
    CrowdSystem crowd(8, 0, 20.0f);
    const s_Vector3 centre = crowd.m_SectorSpheresPositions[2 * 6];  // sector 6's inner sphere
    LookAt({0, 2, 0, 0}, {centre.x, 1.0f, centre.z, 0});
    crowd.m_UpdateEnabled = 1;
    crowd.m_DarkenCrowdBlockingCamera = 0;
    // The crowd was made without lights, so this one is written by hand to have a known place and
    // reach.
    crowd.m_NumSpotlights = 1;
    s_crowd_spotlight& l = crowd.m_Spotlights[0];
    // The reach is 2, with its square 4 and the reciprocal 0.25 beside it; these must agree. A
    // cosine of 1 and a sine of 0 keep the light in place. Its colour is added in the share 1 -
    // distance squared * 0.25: a unit away that is 0.75, so red gains 0.375 and blue 0.1875. Right
    // below, red would reach 1.002 and is held at 1.
    l = {{0.5f, 0.0f, 0.25f, 0.0f}, {centre.x, centre.z}, 2.0f, 4.0f, 0.25f, 1.0f, 0.0f};
    const struct {
        const char* Rule;
        float dx;
        uint32_t color;
        float red, blue;
    } Cases[] = {
        {"under the light, held at 1", 0.0f, 0x808080FF, 1.0f, 128.0f / 255.0f + 0.25f},
        {"a unit away", 1.0f, 0x808080FF, 128.0f / 255.0f + 0.375f, 128.0f / 255.0f + 0.1875f},
        {"beyond its reach", 3.0f, 0x808080FF, 128.0f / 255.0f, 128.0f / 255.0f},
        {"too dark to light", 0.0f, 0x0A8080FF, 10.0f / 255.0f, 128.0f / 255.0f},
    };
    std::vector<s_crowd_elem*> people;
    for (const auto& c : Cases) {
        s_crowd_elem& e = Person(crowd, centre.x + c.dx, 1.0f, centre.z);
        // The last case has a red of 10 beside a blue of 128 and gets no light at all, so its blue
        // stays as it was too.
        e.color = c.color;
        people.push_back(&e);
    }
    crowd.BuildSpriteGroups();
    crowd.Update();
    for (size_t i = 0; i < people.size(); ++i) {
        // The offset of up to 3 must not carry a person into another sector, which might be out of
        // view and then not be lit.
        EXPECT_EQ(people[i]->Sector(), 6u) << Cases[i].Rule;
        EXPECT_FLOAT_EQ(people[i]->sprite->rgba.x, Cases[i].red) << Cases[i].Rule;
        EXPECT_FLOAT_EQ(people[i]->sprite->rgba.z, Cases[i].blue) << Cases[i].Rule;
    }
}

// ---- Fatal limits ----

TEST_F(CrowdSystemTest, FatalLimitsStopWithTheirMessages) {
    // The death tests run their statement in a child process, so the sets registered in the later
    // ones don't reach the parent or each other.
    EXPECT_DEATH(CrowdSystemStartup(1000, nullptr, nullptr, 20.0f, 4), BareAssert("gameData", "CrowdSystem", "NULL gameData."));
    EXPECT_DEATH(CrowdSystem(10, 17, 20.0f),
                 BareAssert("numSpotlights <= CROWD_MAX_SPOTLIGHTS", "CrowdSystem", "Too many spotlights requested."));
    // Frame numbers are kept in a byte, so 256 frames are one too many. Cells of 4 x 4 keep the
    // strip's texture at 1024 texels wide.
    EXPECT_DEATH(
        {
            RegisterSet("CRD_TM_F_T01A", 256, 4, 4);
            CrowdSystem crowd(10, 0, 20.0f);
        },
        BareAssert("m_SprSetList[m_NumSprSets]->numSprite <= 255", "CrowdSystem", "Too many sprites for byte indices."));
    EXPECT_DEATH(
        {
            for (int i = 1; i <= 21; ++i) {
                // The numbers run from 01 without a gap, since a gap would end the search before
                // the limit is passed. The longest name has 13 characters.
                char name[16];
                std::snprintf(name, sizeof name, "CRD_TM_M_T%02dA", i);
                RegisterSet(name, 1);
            }
            CrowdSystem crowd(10, 0, 20.0f);
        },
        BareAssert("m_NumSprSets <= CROWD_MAX_SPRITE_SETS", "CrowdSystem",
                   "Too many sprite sets; increase CROWD_MAX_SPRITE_SETS."));
}

// The colour map is refused by a check of its own. Image type and depth share the other check, so
// the run-length and the 32-bit case stop with the same message.
TEST_F(CrowdSystemTest, LightMapsThatAreNotPlainRgbAreFatal) {
    RegisterSet("CRD_TM_F_T01A", 1);
    const struct {
        const char* Rule;
        std::vector<uint8_t> file;
        std::string death;
    } Cases[] = {
        {"colour-mapped", Targa(1, 1, {0}, 1),
         BareAssert("mapType == 0", "CrowdSystem", "Color-mapped Targas are not supported (raw RGBs only).")},
        {"run-length coded", Targa(1, 1, {0}, 0, 10),
         BareAssert("imageType == 2 && depth == 3", "CrowdSystem", "Targa must be uncompressed RGB.")},
        {"32 bits a pixel", Targa(1, 1, {0}, 0, 2, 32),
         BareAssert("imageType == 2 && depth == 3", "CrowdSystem", "Targa must be uncompressed RGB.")},
    };
    for (const auto& c : Cases) {
        // Written by the parent process, so the file is there when the child of the death test
        // loads it.
        Write("CRWD/LIGHT.TGA", c.file);
        EXPECT_DEATH(
            {
                CrowdSystem crowd(10, 0, 20.0f);
                crowd.LightWithMap("LIGHT", 20.0f);
            },
            c.death)
            << c.Rule;
    }
}

TEST_F(CrowdSystemTest, GroupsThatCannotBeMadeAreFatal) {
    RegisterSet("CRD_TM_F_T01A", 1);
    // The crowd and its person are made before the heaps are drained, so that only the sprite
    // group fails. Halving the request from 1 MiB down to 32 bytes uses up the large blocks first
    // and then the gaps between them. The child process keeps the drained heaps away from other
    // cases.
    EXPECT_DEATH(
        {
            CrowdSystem crowd(4, 0, 20.0f);
            Person(crowd, 0.0f, 1.0f, 15.0f);
            // The heaps run dry, and the allocator hands out nothing instead of stopping.
            mmIgnoreNull = 1;
            for (uint32_t size = 1u << 20; size >= 32; size /= 2)
                while (QorMalloc(size, "Malloc", "CrowdSystemTest", __LINE__) != nullptr) {
                }
            crowd.BuildSpriteGroups();
        },
        BareAssert("group", "CrowdSystem", "Too few sprite groups!"));
}

}  // namespace
