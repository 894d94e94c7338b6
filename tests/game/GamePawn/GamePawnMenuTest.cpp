// The pawn debug overlay drawn into the frame with the default camera (at the origin, looking down -z):
// which pawns it visits, where its labels stack, and the world points.
#include <gtest/gtest.h>

#include "engine/Debug.h"
#include "engine/Font.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTrigger.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnMenu.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/Object.h"
#include "platform/dvd/dvd.h"
#include "tests/engine/draw/DrawFixture.h"

namespace {

// Colours as red, green and blue bytes. Frame pixels are masked with 0xFFFFFF before they are
// compared, so the fourth byte plays no part.
constexpr uint32_t kBox = 0x000040, kRed = 0xFF0000, kBlue = 0x0000FF;

// Prepares four pawns with their objects but seats only the first two in g_Pawns. Tests then set
// the option bits, run one pass of the overlay and read back either the global show flags or
// pixels of the frame.
class GamePawnMenuTest : public DrawEngineTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
        DrawEngineTest::SetUp();
        // The name table is global to the process and may already be there from an earlier test,
        // so it is built only once.
        if (!FName::GetIsInitialized()) FName::StaticInit();
        DrawSetCombineMode(DC_COMBINE_OVERWRITE);
        GamePawnMenuStartup();
        for (int i = 0; i < 4; ++i) {
            // Spreads the objects over x = -1.2, -0.4, 0.4 and 1.2, four units in front of the
            // camera, so that the labels of different pawns stand apart.
            m_Objects[i].centerPos = {-1.2f + 0.8f * float(i), -0.8f, -4.0f, 0.0f};
            m_Pawns[i].QorObject = &m_Objects[i];
            m_Pawns[i].PlayerNumber = i;
        }
        // Slots 2 and 3 stay empty on purpose: the gap and startup tests depend on a slot without
        // a pawn.
        g_Pawns[0] = &m_Pawns[0];
        g_Pawns[1] = &m_Pawns[1];
    }
    void TearDown() override {
        GamePawnMenuShutdown();
        // The slots point into this fixture, so they must be emptied before its pawns are
        // destroyed. The world points and the chosen point are global too and would otherwise show
        // up in the next test.
        for (AGamePawn*& p : g_Pawns) p = nullptr;
        for (AGameWorldPoint& p : g_WorldPoints) p.Location = FVector(0.0f, 0.0f, 0.0f);
        g_ColorWorldPoint = -1;
        DrawResetMatrixStack();
    }

    static void Overlay() { GamePawnMenuUpdateThread(nullptr, nullptr); }
    // Paints the frame black.
    static void DrawClear() {
        const uint32_t projection = DrawSetProjection(DC_PROJ_ORTHO);
        // With the depth test always passing, the fill covers whatever an earlier pass left in the
        // frame. The old depth mode and projection are put back afterwards, because the overlay
        // draws next.
        const uint32_t z = DrawSetZBufferMode(DC_ZMODE_ALWAYS);
        DrawSetTexture(nullptr, 0);
        DrawSetFlatColor(0x000000FF);
        const s_Irect16 all = {0, 0, 640, 480};
        DrawFilledIrect(&all);
        DrawSetZBufferMode(z);
        DrawSetProjection(projection);
    }

    // Whether a label with `text` was drawn for the anchor `rise` above pawn `slot`'s: its box's
    // bottom-left padding holds the box colour.
    bool LabelAt(int slot, float rise, const char* text) const {
        s_Vector3 anchor = m_Objects[slot].centerPos;
        // Anchors sit 0.8 above the object's centre. With the centre at -0.8, a rise of 0.18 puts
        // the anchor at y = 0.18.
        anchor.y += 0.8f + rise;
        s_Vector3 screen;
        DrawWorld2Screen(&screen, &anchor);
        s_font* old = FontSet(SystemFont);
        float sx = 1.0f, sy = 1.0f;
        FontGetScale(&sx, &sy);
        // The width must be measured with the system font at scale 1 to match the drawn label. The
        // former font and scale are restored, so that looking for a label does not change later
        // drawing.
        FontSetScale(1.0f, 1.0f);
        const float w = FontStringWidth(text);
        FontSetScale(sx, sy);
        FontSet(old);
        // The label is centred on its anchor, so the sampled pixel depends on the width of the
        // text: 40 wide at screen x 320 gives x = 320 - 20 - 2 = 298. A text of another width
        // samples another place.
        return (Peek(uint16_t(screen.x - w / 2.0f - 2.0f), uint16_t(screen.y - 1.0f)) & 0xFFFFFF) == kBox;
    }
    // The pixels of the frame within (one of) `colors`.
    static int Pixels(uint32_t color) {
        int n = 0;
        for (uint16_t y = 0; y < 448; ++y)
            for (uint16_t x = 0; x < 640; ++x) n += (Peek(x, y) & 0xFFFFFF) == color;
        return n;
    }

    AGamePawn m_Pawns[4];
    s_object m_Objects[4] = {};
};

TEST_F(GamePawnMenuTest, TheLabelsStackAboveEachVisitedPawnAndTheFlagsFollowTheBits) {
    struct Case {
        const char* name;
        uint32_t bits;
        bool state;  // the state names are set
        // Expected: slot 0's label at these rises (state, script), slot 1's state label.
        float zeroState, zeroScript;
        bool oneState;
    };
    // A negative rise marks a label that must not appear.
    const float kNone = -1.0f;
    const Case cases[] = {
        {"state and script", 1u << 8 | 1u << 9, true, 0.18f, 0.36f, true},
        {"no state yet: the script name alone, one step up", 1u << 8 | 1u << 9, false, kNone, 0.18f, false},
        {"first pawn hidden", 1u << 8 | 1u << 9 | 1u << 13, true, kNone, kNone, true},
        {"second pawn hidden", 1u << 8 | 1u << 14, true, 0.18f, kNone, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Startup zeroes the options and the show flags left by the case before, so the bits have
        // to be set after it. Without this a hidden pawn would still show the flag value of an
        // earlier case.
        GamePawnMenuStartup();
        DrawClear();
        g_FSMStateName[0] = c.state ? FName("Idle") : FName_NONE;
        g_FSMStateName[1] = c.state ? FName("Walk") : FName_NONE;
        g_ScriptName[0] = FName("a_idle");
        // The capsule bit is added to each case, so that the show flags can be checked along with
        // the labels.
        g_PawnMenuOptions = c.bits | 1u << PAWN_MENU_CAPSULE_COLLISION;
        Overlay();
        // An absent label is looked for at 0.36, the second step. In the case without a state name
        // the script label takes the first step, and its box could be mistaken for the state label
        // there.
        EXPECT_EQ(c.zeroState >= 0.0f, LabelAt(0, c.zeroState >= 0.0f ? c.zeroState : 0.36f, "Idle"));
        EXPECT_EQ(c.zeroScript >= 0.0f, LabelAt(0, c.zeroScript >= 0.0f ? c.zeroScript : 0.36f, "a_idle"));
        EXPECT_EQ(c.oneState, LabelAt(1, 0.18f, "Walk"));
        // A hidden pawn's flags keep their values; a visited one's follow the bits.
        EXPECT_EQ(g_ShowCapCollision[0], (c.bits & 1u << 13) ? 0 : 1);
        EXPECT_EQ(g_ShowCapCollision[1], (c.bits & 1u << 14) ? 0 : 1);
    }
}

// The names are those of the enumeration, by value; the label shows the pawn's current state.
TEST_F(GamePawnMenuTest, TheReactionLabelNamesThePawnsStateAsItsEnumerator) {
    // Mixes named enumerators with a raw value and ends with the last entry before EReact_MAX, so
    // a name missing or added in the middle of the table shifts at least that last one.
    const struct {
        uint8_t state;
        const char* name;
    } cases[] = {
        {EReact_IDLE, "EReact_IDLE"},
        {16, "EReact_NONE"},
        {EReact_IDLE_CAGE_TOP, "EReact_IDLE_CAGE_TOP"},
        {EReact_CAGE_HOLDINGIDLE, "EReact_CAGE_HOLDINGIDLE"},
        {EReact_ELIM_ELIMINATED, "EReact_ELIM_ELIMINATED"},
        {EReact_MAX - 1, "EReact_FACE_DOWN_IN_AIR"},
    };
    for (const auto& c : cases) EXPECT_STREQ(g_ERectNames[c.state], c.name);

    m_Pawns[0].CurrentReactionState = EReact_MRVN_CLIMBINGCAGE;
    g_PawnMenuOptions = 1u << PAWN_MENU_EREACT;
    DrawClear();
    Overlay();
    EXPECT_TRUE(LabelAt(0, 0.18f, "EReact_MRVN_CLIMBINGCAGE"));
    // The extra underscore makes the text wider and moves the sampled pixel left, off the box.
    // This shows that the box fits the exact name and that the check before it was not met by some
    // longer label.
    EXPECT_FALSE(LabelAt(0, 0.18f, "EReact_MRVN_CLIMBINGCAGE_"));
}

TEST_F(GamePawnMenuTest, AGapInThePawnSlotsEndsThePass) {
    // Slot 2 is empty, so the pass stops there and never reaches this pawn, although its slot and
    // state name are filled.
    g_Pawns[3] = &m_Pawns[3];
    g_FSMStateName[3] = FName("Idle");
    g_PawnMenuOptions = 1u << 8 | 1u << PAWN_MENU_BZD;
    Overlay();
    EXPECT_EQ(g_ShowBZD[0], 1);
    EXPECT_EQ(g_ShowBZD[1], 1);
    EXPECT_EQ(g_ShowBZD[3], 0);
    EXPECT_FALSE(LabelAt(3, 0.18f, "Idle"));
    // The flags are rewritten on each pass, so a cleared option bit switches a visited pawn's flag
    // off again.
    g_PawnMenuOptions = 0;
    Overlay();
    EXPECT_EQ(g_ShowBZD[0], 0);
}

// The match's pawns are made before the overlay starts and have entered their first state: their
// names stay; the slots without a pawn forget the last match's.
TEST_F(GamePawnMenuTest, StartupKeepsTheNamesOfThisMatchsPawnsAndClearsTheRest) {
    g_FSMStateName[0] = FName("Idle");
    g_ScriptName[0] = FName("a_idle");
    // Slot 2 has no pawn, so these names stand for leftovers of an earlier match, while slot 0 is
    // seated and must keep its own.
    g_FSMStateName[2] = FName("Walk");
    g_ScriptName[2] = FName("a_walk");
    g_PawnMenuOptions = 1u << 8;
    g_ShowBZD[2] = 1;
    GamePawnMenuStartup();
    EXPECT_EQ(g_PawnMenuOptions, 0u);
    EXPECT_EQ(g_ShowBZD[2], 0);
    EXPECT_STREQ(g_FSMStateName[0].GetName(), "Idle");
    EXPECT_STREQ(g_ScriptName[0].GetName(), "a_idle");
    EXPECT_TRUE(g_FSMStateName[2] == FName_NONE);
    EXPECT_TRUE(g_ScriptName[2] == FName_NONE);
}

TEST_F(GamePawnMenuTest, ALabelBehindTheCameraIsNotDrawn) {
    // The camera looks down -z, so z = +4 lies behind it.
    m_Objects[0].centerPos = {0.0f, -0.8f, 4.0f, 0.0f};
    // The second pawn is taken out because its label would add box pixels and spoil the count of
    // zero.
    g_Pawns[1] = nullptr;
    g_FSMStateName[0] = FName("Idle");
    g_ScriptName[0] = FName("a_idle");
    g_PawnMenuOptions = 1u << 8 | 1u << 9;
    DrawClear();
    Overlay();
    EXPECT_EQ(Pixels(kBox), 0);
}

TEST_F(GamePawnMenuTest, AChosenWorldPointIsDrawnAloneInBlue) {
    g_WorldPoints[5].Location = FVector(0.0f, 0.0f, -400.0f);
    // A second point is placed in view, so that the absence of red shows that choosing point 5
    // suppresses the others.
    g_WorldPoints[6].Location = FVector(100.0f, 0.0f, -400.0f);
    g_PawnMenuOptions = 1u << PAWN_MENU_WORLD_POINTS;
    g_ColorWorldPoint = 5;
    DrawClear();
    Overlay();
    EXPECT_GT(Pixels(kBlue), 0);
    EXPECT_EQ(Pixels(kRed), 0);
}

TEST_F(GamePawnMenuTest, AllWorldPointsAreRedAndDrawnInTheFirstPawnsPassOnly) {
    g_WorldPoints[6].Location = FVector(100.0f, 0.0f, -400.0f);
    // With the first pawn hidden the second is still visited, yet no point appears: the points
    // hang on the visit to slot 0 and not on the pass as a whole.
    g_PawnMenuOptions = 1u << PAWN_MENU_WORLD_POINTS | 1u << PAWN_MENU_HIDE_PAWN_1;
    DrawClear();
    Overlay();
    EXPECT_EQ(Pixels(kRed), 0);
    g_PawnMenuOptions &= ~(1u << PAWN_MENU_HIDE_PAWN_1);
    Overlay();
    EXPECT_GT(Pixels(kRed), 0);
    EXPECT_EQ(Pixels(kBlue), 0);
}

}  // namespace
