// The game's edit menu bar: start-up and shut-down, the menu handlers and the bloom editor.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/Pad.h"
#include "engine/QorScene.h"
#include "engine/QorThread.h"
#include "engine/UIObject.h"
#include "game/GameEdit.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GamePawn/GamePawnMenu.h"
#include "game/Object.h"
#include "platform/dvd/dvd.h"
#include "tests/engine/draw/DrawFixture.h"

namespace {

// Drives the edit menu bar through its own item handlers and checks what they leave behind. A test
// finds an item by menu index and name in PlayModeMenus, passes it to Choose, then reads the
// item's check flag and the global that its handler changes. The bloom editor is driven instead by
// setting Pad[0].bnew and calling EditBloomUpdate by hand. Menus, bloom rows and switches are
// global and outlive a test, so the tests put back much of what they change, by a second choice or
// from a saved value.
s_menu_item* Item(int menu, const char* name) {
    s_menu& m = PlayModeMenus[menu];
    for (int i = 0; i < m.numItems; ++i)
        if (std::strcmp(m.itemList[i].name, name) == 0) return &m.itemList[i];
    // Callers must give the name exactly as the menu holds it: Checked and Choose read the item
    // with no test for null.
    return nullptr;
}

bool Checked(const s_menu_item* item) { return (item->flags & MENU_ITEM_CHECKED) != 0; }

// A task that has been killed but is still on the thread list counts as not running. At most
// THREAD_NAME_LENGTH characters are compared.
bool TaskRuns(const char* name) {
    for (s_thread* t = ThreadFirst(); t; t = t->Next())
        if (std::strncmp(t->name, name, THREAD_NAME_LENGTH) == 0 && !(t->flags & THREAD_FLAG_KILLED)) return true;
    return false;
}

// Chooses an item as the kit does: only an enabled item's handler runs.
void Choose(s_menu_item* item) {
    // The check mark is left to the handler, so a changed mark also proves that the handler ran.
    if (item->func && (item->flags & MENU_ITEM_ENABLED)) item->func(item);
}

class GameEditTest : public DrawEngineTest {
protected:
    void SetUp() override {
        // If the root cannot be set, the assertion leaves SetUp here and gtest skips the test
        // body, but it still runs TearDown.
        ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
        DrawEngineTest::SetUp();
        GameEditWarmReset();
    }
    void TearDown() override {
        // This may be the second shut-down of a test, which the first test shows to be harmless.
        // The pause is global too and is cleared so that it cannot reach the next test.
        GameEditShutdown();
        SetGamePause(0);
    }
};

TEST_F(GameEditTest, StartupOpensTheBarOnceAndShutdownTakesItsTasksAndWindows) {
    GameEditStartup();
    ASSERT_TRUE(GameEditEnabled);
    ASSERT_NE(GameEditMenuBar, nullptr);
    EXPECT_EQ(GameEditMenuBar->numMenus, 6);
    EXPECT_STREQ(GameEditMenuBar->menuList[3].name, "Pawn");
    EXPECT_TRUE(TaskRuns("GameEditThread"));
    EXPECT_EQ(GameEditMode, EDIT_MODE_PLAY);
    // Kept to show that the second start-up neither replaces nor reopens the bar.
    s_menubar_obj* bar = GameEditMenuBar;
    GameEditStartup();
    EXPECT_EQ(GameEditMenuBar, bar) << "a second start-up changes nothing";
    // The task's function is called directly instead of through the scheduler; one pass takes the
    // mode from EDIT_MODE_PLAY to EDIT_MODE_NONE.
    GameEditThread(nullptr, nullptr);
    EXPECT_EQ(GameEditMode, EDIT_MODE_NONE);
    EXPECT_EQ(UIObjectFirst(), &bar->obj) << "the bar stays open";

    GameEditShutdown();
    EXPECT_FALSE(GameEditEnabled);
    EXPECT_FALSE(TaskRuns("GameEditThread"));
    EXPECT_EQ(UIObjectFirst(), nullptr);
    GameEditShutdown();
    EXPECT_FALSE(GameEditEnabled);
}

TEST_F(GameEditTest, TheSwitchesOfTheBarFollowTheirChecks) {
    GameEditStartup();
    s_menu_item* pause = Item(1, "Pause");
    Choose(pause);
    EXPECT_TRUE(GamePaused());
    EXPECT_TRUE(Checked(pause));
    Choose(pause);
    EXPECT_FALSE(GamePaused());
    EXPECT_FALSE(Checked(pause));

    // "Free Locked w-Input" cannot be unchecked.
    s_menu_item* locked = Item(1, "Free Locked w-Input");
    Choose(locked);
    Choose(locked);
    EXPECT_TRUE(Checked(locked));

    // The View modes are one radio group.
    Choose(Item(2, "PolyLines"));
    EXPECT_EQ(DrawContext.polygonMode, uint32_t(DC_POLY_DRAW_LINE));
    // Each check adds 1, so a sum of 1 proves that choosing one mode also took the mark from the
    // one before.
    int checked = 0;
    for (const char* mode : {"Polygons", "PolyLines", "Points"}) checked += Checked(Item(2, mode));
    EXPECT_EQ(checked, 1);
    EXPECT_TRUE(Checked(Item(2, "PolyLines")));
    Choose(Item(2, "Polygons"));
    EXPECT_EQ(DrawContext.polygonMode, uint32_t(DC_POLY_DRAW_FILL));

    s_menu_item* hud = Item(0, "HUD");
    Choose(hud);
    EXPECT_EQ(HUD.m_Enabled, 0);
    EXPECT_FALSE(Checked(hud));
    Choose(hud);
    EXPECT_EQ(HUD.m_Enabled, 1);

    // The item works in reverse: the first choice turns bloom off, the second turns it on again.
    Choose(Item(5, "Disable"));
    EXPECT_EQ(BloomEnabled, 0);
    Choose(Item(5, "Disable"));
    EXPECT_EQ(BloomEnabled, 1);
}

TEST_F(GameEditTest, PawnItemsFlipTheirBitAndCheckWhileTheOptionsClearAtEachMatch) {
    GameEditStartup();
    GamePawnMenuStartup();
    Choose(Item(3, "AnimFSM"));
    Choose(Item(3, "Pawn 1"));
    // Both bits are set, 0x100 | 0x2000 = 0x2100, although only one item ends up checked: "Pawn 1"
    // starts with its mark, and the flip removes it.
    EXPECT_EQ(g_PawnMenuOptions, 1u << 8 | 1u << 13);
    EXPECT_TRUE(Checked(Item(3, "AnimFSM")));
    EXPECT_FALSE(Checked(Item(3, "Pawn 1"))) << "unchecked: the first pawn's overlay is off";
    // "Draw Pawn?" is grey: choosing it does nothing.
    Choose(Item(3, "Draw Pawn?"));
    EXPECT_EQ(g_PawnMenuOptions & 1u << 12, 0u);
    EXPECT_FALSE(Checked(Item(3, "Draw Pawn?")));

    // The next match: options cleared, check marks kept.
    GameEditShutdown();
    GamePawnMenuShutdown();
    GameEditStartup();
    GamePawnMenuStartup();
    EXPECT_EQ(g_PawnMenuOptions, 0u);
    EXPECT_TRUE(Checked(Item(3, "AnimFSM")));
    GamePawnMenuShutdown();
    // The marks outlast both shut-downs, so each item is chosen once more to put its mark back.
    Choose(Item(3, "AnimFSM"));
    Choose(Item(3, "Pawn 1"));
}

TEST_F(GameEditTest, TheBloomEditorRaisesOneDigitWithoutCarryAndWritesTheValueAtOnce) {
    const float scaleX = BloomScaleX, scaleY = BloomScaleY;
    // An empty text makes the next update fill the row from its current value, as three whole
    // digits and three decimals. With no button pressed, that update does nothing else to the
    // first row.
    for (ItemInfo& item : Items) item.itemText[0] = '\0';
    selectedItem = 0;
    selectedItemDigit = 0;
    Pad[0].bnew = 0;
    EditBloomUpdate();
    EXPECT_STREQ(Items[0].itemText, "001.000");
    EXPECT_STREQ(Items[4].itemText, "150.000");

    struct Step {
        uint32_t pressed;
        const char* text;  // the first row after the step
    };
    const Step steps[] = {
        {PAD_RIGHT, "001.000"}, {PAD_RIGHT, "001.000"}, {PAD_RIGHT, "001.000"}, {PAD_RIGHT, "001.000"},
        {PAD_RIGHT, "001.000"}, {PAD_RIGHT, "001.000"},  // the cursor stops on the last digit
        {1u << 19, "001.001"},  {1u << 19, "001.002"},
        {PAD_LEFT, "001.002"},  {1u << 9, "001.002"},   // a 0 stays 0
    };
    for (const Step& s : steps) {
        Pad[0].bnew = s.pressed;
        EditBloomUpdate();
        EXPECT_STREQ(Items[0].itemText, s.text);
    }
    // The index counts digits and skips the point: six presses to the right stop at 5, the last
    // digit, and one to the left gives 4.
    EXPECT_EQ(selectedItemDigit, 4);
    EXPECT_FLOAT_EQ(BloomScaleX, 1.002f);

    // A 9 stays 9.
    std::strcpy(Items[1].itemText, "009.000");
    selectedItem = 1;
    selectedItemDigit = 2;
    Pad[0].bnew = 1u << 19;
    EditBloomUpdate();
    EXPECT_STREQ(Items[1].itemText, "009.000");
    Pad[0].bnew = PAD_DOWN;
    // The update does not clear bnew, so each call counts as a new press. From row 1, eight
    // presses would pass the end, but the selection stops at row 5.
    for (int i = 0; i < 8; ++i) EditBloomUpdate();
    EXPECT_EQ(selectedItem, 5);
    Pad[0].bnew = 0;
    BloomScaleX = scaleX;
    BloomScaleY = scaleY;
    for (ItemInfo& item : Items) item.itemText[0] = '\0';
}

TEST_F(GameEditTest, TheObjectViewHandlerCopiesItsCheckIntoTheSelectedObjectsFlags) {
    // A local item is enough here, because the handler works from the id and flags of the item it
    // is given.
    s_menu_item item = {MENU_ITEM_ENABLED, 6, "Collision", {}, ObjectViewMenuFunc, 0, 0};
    ObjectViewMenuFunc(&item);
    EXPECT_FALSE(Checked(&item)) << "no object selected: nothing changes";
    s_object object = {};
    SelectedObject = &object;
    ObjectViewMenuFunc(&item);
    EXPECT_TRUE(Checked(&item));
    EXPECT_EQ(object.debugFlags, ODF_Show_Collision_Cache | ODF_Show_Collision_Radius);
    ObjectViewMenuFunc(&item);
    EXPECT_EQ(object.debugFlags, 0u);
    item.id = 7;
    ObjectViewMenuFunc(&item);
    EXPECT_EQ(object.debugFlags, 0u);
    // SelectedObject points at a local object and must be cleared before that object goes out of
    // scope.
    SelectedObject = nullptr;
}

TEST_F(GameEditTest, TheBloomEditItemStartsAndStopsItsTask) {
    // No start-up is needed: the item's handler creates and kills the task itself. The second
    // choice leaves neither mark nor task behind.
    s_menu_item* edit = Item(5, "Edit..");
    Choose(edit);
    EXPECT_TRUE(Checked(edit));
    EXPECT_TRUE(TaskRuns("EditBloomThread"));
    Choose(edit);
    EXPECT_FALSE(Checked(edit));
    EXPECT_FALSE(TaskRuns("EditBloomThread"));
}

}  // namespace
