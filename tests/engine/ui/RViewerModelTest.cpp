// The resource viewer's model view: its animation list, the dialogs' steps, the menus' check marks, the
// toolbar's buttons and, on the sample disc, a costume's model shown, turned with the trackball and left
// with Cancel.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/RViewer.h"
#include "engine/RViewerModel.h"
#include "engine/StructEdit.h"
#include "engine/TrackBall.h"
#include "tests/engine/ui/ToolScript.h"
#include "tests/support/ReportCapture.h"

namespace {

class RViewerModelTest : public ToolScriptTest {
protected:
    void SetUp() override {
        ToolScriptTest::SetUp();
        RViewerEvent = RV_EVENT_NONE;
        RViewerCancel = 0;
        UIQuitFlag = 0;
        OpenFileDialogPath[0] = 0;
        std::memset(&RVModelLocals, 0, sizeof RVModelLocals);
    }
    void TearDown() override {
        OpenFileDialogPath[0] = 0;
        Mouse.connected = 0;
        ToolScriptTest::TearDown();
    }
    static Step Post(e_rv_event event) {
        return Do([event] { RViewerEvent = event; });
    }
    // A bank of animations with these names (no animation data: the dialog reads names only).
    struct Bank {
        std::vector<s_hanim_data> list;
        s_hanim_header header{};
        explicit Bank(std::initializer_list<const char*> names) {
            for (const char* n : names) {
                s_hanim_data d{};
                d.name = n;
                list.push_back(d);
            }
            header.numAnim = int16_t(list.size());
            header.animList = list.data();
        }
    };
};

TEST_F(RViewerModelTest, TheAnimationListDropsVariantsAndTheSharedPrefixAndSorts) {
    struct Case {
        std::initializer_list<const char*> names;
        std::vector<std::string> rows;
        std::vector<uint32_t> positions;
    };
    const Case cases[] = {
        {{"a_walk", "a_run", "a_idle", "a_walk_x1"}, {"idle", "run", "walk"}, {2, 1, 0}},
        // The prefix is measured against the first name only; names differing only in case keep bank order.
        {{"Punch", "punch", "Kick", "PUNCH"}, {"Kick", "Punch", "punch", "PUNCH"}, {2, 0, 1, 3}},
        {{"single"}, {"single"}, {0}},
        {{"ab", "ax", "zx1"}, {"ab", "ax"}, {0, 1}},
    };
    for (const Case& c : cases) {
        Bank bank(c.names);
        std::vector<s_anim_index_remap> remap(bank.list.size());
        const long n = RViewerAnimRemap(&bank.header, remap.data());
        ASSERT_EQ(size_t(n), c.rows.size()) << *c.names.begin();
        for (long i = 0; i < n; ++i) {
            EXPECT_EQ(remap[size_t(i)].name, c.rows[size_t(i)]) << *c.names.begin() << " row " << i;
            EXPECT_EQ(remap[size_t(i)].index, c.positions[size_t(i)]) << *c.names.begin() << " row " << i;
        }
    }
}

TEST_F(RViewerModelTest, TheAnimationDialogListsTheLoadedBankAndRemembersWhereItWas) {
    Bank bank({"a_walk", "a_run", "a_idle", "a_walk_x1"});
    Bank own({"b_only"});
    RVModelLocals.animDialogX = 40, RVModelLocals.animDialogY = 60;
    EXPECT_EQ(AnimationDialogOpen(&RVModelLocals), nullptr) << "no bank, no dialog";
    // The model's own bank is listed while no other bank is loaded.
    RVModelLocals.hanim = &own.header;
    ASSERT_NE(AnimationDialogOpen(&RVModelLocals), nullptr);
    EXPECT_STREQ(RVModelLocals.animStrings[0], "b_only");
    AnimationDialogClose(&RVModelLocals);
    RVModelLocals.hanimBank = &bank.header;
    s_window_obj* win = AnimationDialogOpen(&RVModelLocals);
    ASSERT_NE(win, nullptr);
    EXPECT_STREQ(win->title, "Select Animation to Play");
    EXPECT_EQ(AnimationDialogOpen(&RVModelLocals), win) << "one dialog at a time";
    ASSERT_NE(RVModelLocals.animStrings, nullptr);
    EXPECT_STREQ(RVModelLocals.animStrings[0], "idle");
    EXPECT_STREQ(RVModelLocals.animStrings[2], "walk");
    // Choosing "run" takes its bank position.
    s_ui_object* list = ChildOfType(&win->obj, UI_OBJ_LISTBOX);
    ASSERT_NE(list, nullptr);
    ListboxSetSelection(reinterpret_cast<s_listbox_obj*>(list), 1);
    AnimListFunc(list, UI_OBJ_EVENT_IDLE);
    EXPECT_EQ(RVModelLocals.animNum, 1);
    win->obj.rect.x = 100, win->obj.rect.y = 120;
    CloseAnimButtonFunc(nullptr);
    EXPECT_EQ(RVModelLocals.animDialog, nullptr);
    EXPECT_EQ(RVModelLocals.animStrings, nullptr);
    EXPECT_EQ(RVModelLocals.animDialogX, 100);
    EXPECT_EQ(RVModelLocals.animDialogY, 120);
    Frame();
}

TEST_F(RViewerModelTest, StepAndBackWrapAtEitherEndOfTheAnimation) {
    const float d = 2.0f;
    struct Case {
        float time, delta, expected;
    };
    for (const Case& c : {Case{1.0f, 1.0f / 60.0f, 1.0f + 1.0f / 60.0f}, Case{d - 0.005f, 1.0f / 60.0f, 1.0f / 60.0f - 0.005f},
                          Case{0.0f, -1.0f / 60.0f, d - 1.0f / 60.0f}, Case{d, 0.0f, d}})
        EXPECT_NEAR(RViewerWrapAnimTime(c.time, c.delta, d), c.expected, 1e-5f) << c.time << " " << c.delta;
}

TEST_F(RViewerModelTest, MenusCheckOneOfTheirSetAndTheToolbarFollowsItsButtons) {
    // Group: Damage 3 alone is checked and becomes the variant; the sub-type set is left alone.
    GroupMenuItems[10].flags |= MENU_ITEM_CHECKED;
    GroupMenuModelTypeFunc(&GroupMenuItems[4]);
    EXPECT_EQ(RVModelLocals.modelType, MODEL_TYPE_DAMAGE3);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(bool(GroupMenuItems[i].flags & MENU_ITEM_CHECKED), i == 4) << i;
    EXPECT_TRUE(GroupMenuItems[10].flags & MENU_ITEM_CHECKED);

    // The toolbar from the debug archive: 16 buttons along the bottom, four of them on at the start.
    ASSERT_EQ(RViewerModelCreateToolBar(), 1) << "the icon sheet is on the sample disc";
    s_toolbar& t = ModelViewerToolBar;
    for (long icon : {15L, 16L, 14L, 5L, 4L, 13L})
        EXPECT_EQ(RViewerToolBarGetIconState(&t, icon), icon == 4 || icon == 13 ? 0 : 1) << icon;
    EXPECT_EQ(RViewerToolBarGetIconState(&t, 99), 0);
    auto click = [&](long button) {
        Mouse.connected = 1;
        Mouse.analog[0] = int32_t(t.position.x) + int32_t(button * 32) + 5;
        Mouse.analog[1] = int32_t(t.position.y) + 5;
        Mouse.buttonNew = Mouse.buttonDown = MOUSE_BUTTON_LEFT;
        EXPECT_EQ(RViewerGetToolBarButtonId(&t), button);
        RViewerUpdateToolBar(&t);
        Mouse.buttonNew = Mouse.buttonDown = 0;
    };
    // "Polyline Display" (the eighth button) switches "Polygon Display" off and the Draw tick to PolyLines.
    click(7);
    EXPECT_EQ(RViewerToolBarGetIconState(&t, 13), 1);
    EXPECT_EQ(RViewerToolBarGetIconState(&t, 14), 0);
    EXPECT_EQ(RVModelLocals.polyDrawMode, uint32_t(DC_POLY_DRAW_LINE));
    EXPECT_TRUE(ModeMenuItems[1].flags & MENU_ITEM_CHECKED);
    EXPECT_FALSE(ModeMenuItems[0].flags & MENU_ITEM_CHECKED);
    // "Bounding Box" ticks the View item; "Enable X Rotation" turns Y off and waits for the release.
    click(13);
    EXPECT_TRUE(RViewerViewItemChecked(RV_VIEW_BOUNDS));
    RViewerToolBarSetIconState(&t, 11, 1);
    click(2);
    EXPECT_EQ(RViewerToolBarGetIconState(&t, 10), 1);
    EXPECT_EQ(RViewerToolBarGetIconState(&t, 11), 0);
    EXPECT_EQ(DisableUiUntilMouseRelease, 1);
    DisableUiUntilMouseRelease = 0;
    // The pointer past the last button or above the bar is over none.
    Mouse.analog[0] = int32_t(t.position.x) + 16 * 32 + 2;
    EXPECT_EQ(RViewerGetToolBarButtonId(&t), -1);
    Mouse.analog[0] = int32_t(t.position.x) + 2, Mouse.analog[1] = int32_t(t.position.y) - 2;
    EXPECT_EQ(RViewerGetToolBarButtonId(&t), -1);
    RViewerModelFreeToolBar(&t);
    // Without the sheet the toolbar is inactive.
    EXPECT_EQ(RViewerGetToolBarButtonId(&t), -1);
    ViewMenuFunc(ViewMenuItems + 1);
}

TEST_F(RViewerModelTest, TheCameraModeSpeedCyclesThroughThreeLevelsAndPlusLeaves) {
    Mouse.connected = 0;
    s_rvlocals l{};
    s_pad& pad = Pad[0];
    const long expected[] = {1, 2, 0};
    for (long e : expected) {
        pad.bnew = 0x00200000;
        RViewerViewWorldUI(&l);
        EXPECT_EQ(l.cursorSpeed, e);
    }
    EXPECT_EQ(RViewerCancel, 0);
    pad.bnew = 0x00100000;
    RViewerViewWorldUI(&l);
    EXPECT_EQ(RViewerCancel, 1);
    pad.bnew = 0;
}

TEST_F(RViewerModelTest, ACostumesModelIsShownTurnedByADragAndCancelReturnsToTheList) {
    ReportCapture report;
    s_Matrix4 before{}, after{};
    s_Vector3 camera{};
    float farZ = 0.0f;
    bool listedAgain = false;
    std::string shown;
    Script({Post(RV_EVENT_OPEN_WAD), Choose("[data]"), Choose("[chars]"), Choose("mana1.wad"),
            [] { return RViewerWadCount == 1; }, Post(RV_EVENT_VIEW_MODEL),
            [] {
                if (!OpenFileDialogPtr || OpenFileDialogFileListSize < 1) return false;
                ListDialogSelection = 0;
                ListDialogState = LIST_DIALOG_STATE_SELECT;
                return true;
            },
            Wait(3),
            [&] {
                if (!RVModelLocals.hmodel || !RVModelLocals.hmodel->model) return false;
                shown = RVModelLocals.hmodel->model->dataEntry ? RVModelLocals.hmodel->model->dataEntry->name : "";
                DrawGetCamera(nullptr, &camera);
                farZ = DrawContext.viewport->farZ;
                before = RVModelLocals.hmodel->worldMatrix;
                Mouse.connected = 1;
                Mouse.analog[0] = int32_t(RVModelLocals.screenPos.x);
                Mouse.analog[1] = int32_t(RVModelLocals.screenPos.y);
                return true;
            },
            // Button 1 pressed at the model's centre on the screen, then dragged 80 pixels right.
            Do([] { Mouse.buttonNew = Mouse.buttonDown = MOUSE_BUTTON_LEFT; }),
            Do([] {
                Mouse.buttonNew = 0;
                Mouse.analog[0] += 80;
            }),
            Wait(2),
            [&] {
                after = RVModelLocals.hmodel->worldMatrix;
                Mouse.buttonDown = 0;
                Mouse.connected = 0;
                CancelMenuFunc(nullptr);
                return true;
            },
            [&] {
                if (!OpenFileDialogPtr) return false;
                listedAgain = true;
                return true;
            },
            CancelList(), Wait(2), Do([] { QuitMenuFunc(nullptr); })});
    EXPECT_EQ(ViewResource(), -1);
    EXPECT_EQ(Remaining(), 0u) << report.Text();
    EXPECT_FALSE(shown.empty());
    EXPECT_EQ(report.Text().find("RViewer: unable to load"), std::string::npos) << report.Text();
    // The camera sits in front of the model, 2.5 radii away, inside the far distance.
    EXPECT_NEAR(camera.x, 0.0f, 1e-4f);
    EXPECT_GT(camera.z, 0.0f);
    EXPECT_GT(farZ, camera.z);
    // The drag turned the model about the vertical: its front (+z) swung to the right.
    EXPECT_NEAR(before.element[2], 0.0f, 1e-4f);
    EXPECT_GT(after.element[2], 0.2f);
    EXPECT_NEAR(after.element[6], 0.0f, 1e-3f);
    EXPECT_TRUE(listedAgain) << "Cancel goes back to the model list";
    EXPECT_EQ(RVModelLocals.hmodel, nullptr);
    EXPECT_EQ(ModelViewerToolBar.texture, nullptr);
}

// Edit / Projection opens the structure editor on the view's projection: its three fields, written back
// into TestEdit when the window closes.
TEST_F(RViewerModelTest, TheProjectionItemEditsTheViewsFieldOfViewAndDepths) {
    TestEdit = {45.0f, 1.0f, 150.0f};
    ProjectionMenuFunc(nullptr);
    ASSERT_EQ(StructEditStackDepth, 1);
    ASSERT_NE(StructEditPtr, nullptr);
    EXPECT_EQ(StructEditPtr->variable, static_cast<void*>(&TestEdit));
    EXPECT_EQ(StructEditPtr->numVars, 3);
    EXPECT_STREQ(StructEditPtr->varList[0].name, "Field of View");
    EXPECT_EQ(StructEditPtr->varList[2].offset, offsetof(s_test_edit, farZ));
    EXPECT_EQ(StructEditPtr->varList[2].type, TYPE_FLOAT32);
    UIObjectCloseAll();
    StructEditWarmReset();
}

}  // namespace
