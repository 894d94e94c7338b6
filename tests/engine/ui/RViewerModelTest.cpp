// The resource viewer's model view: its animation list, the dialogs' steps, the menus' check marks, the
// toolbar's buttons and, on the sample disc, a costume's model shown, turned with the trackball and left
// with Cancel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Data.h"
#include "engine/Font.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/ModelGroup.h"
#include "engine/RViewer.h"
#include "engine/RViewerModel.h"
#include "engine/QorMaterial.h"
#include "engine/StructEdit.h"
#include "engine/Texture.h"
#include "engine/TrackBall.h"
#include "tests/engine/model/ModelFixture.h"
#include "tests/engine/ui/RViewerFixture.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/PhaWriter.h"

namespace {

class RViewerModelTest : public RViewerScriptTest {
protected:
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

// A model with a spatial tree is a static model: the view flies a free camera through it from
// (0, 2, 1.2 x radius), and the View items a skinned model needs are disabled.
TEST_F(RViewerModelTest, AStaticModelIsFlownThroughWithTheSkinnedItemsDisabled) {
    ReportCapture report;
    Picture shown, inView;
    VIHostSetDisplay(Picture::Read, &shown);
    bool cameraMode = false;
    float radius = 0.0f;
    s_Vector3 pos{}, eye{};
    uint32_t enabled = 0;  // bit per View item id
    Script({Post(RV_EVENT_OPEN_WAD), Choose("[data]"), Choose("[levels]"), Choose("arenaw.wad"),
            [] { return RViewerWadCount == 1; }, Post(RV_EVENT_VIEW_MODEL),
            [] {
                if (!OpenFileDialogPtr || ListDialogState != LIST_DIALOG_STATE_IDLE) return false;
                for (long i = 0; i < OpenFileDialogFileListSize; ++i) {
                    std::string row = OpenFileDialogFileList[i];
                    for (char& c : row) c = char(std::toupper(uint8_t(c)));
                    if (row.find("SCENE") == std::string::npos) continue;
                    ListDialogSelection = int32_t(i);
                    ListDialogState = LIST_DIALOG_STATE_SELECT;
                    return true;
                }
                return false;
            },
            Wait(3),
            [&] {
                const s_rvlocals& l = RVModelLocals;
                if (!l.model) return false;
                cameraMode = l.uiMode == UI_MODE_CAMERA && !l.hmodel;
                radius = l.model->radius;
                pos = l.pos;
                DrawGetCamera(nullptr, &eye);
                inView = shown;
                for (const s_menu_item& item : ViewMenuItems)
                    if (item.id <= 10 && (item.flags & MENU_ITEM_ENABLED) && item.name[0] != '-') enabled |= 1u << item.id;
                return true;
            },
            Wait(2), Cancel(), [] { return OpenFileDialogPtr != nullptr; }, CancelList(), Wait(2), Quit()});
    EXPECT_EQ(ViewResource(), -1);
    EXPECT_EQ(Remaining(), 0u) << report.Text();
    EXPECT_TRUE(cameraMode);
    EXPECT_GT(radius, 1.0f);
    EXPECT_NEAR(pos.x, 0.0f, 1e-5f);
    EXPECT_NEAR(pos.y, 2.0f, 1e-5f);
    EXPECT_NEAR(pos.z, 1.2f * radius, 1e-3f);
    EXPECT_NEAR(eye.y, 2.0f, 1e-3f);
    EXPECT_NEAR(eye.z, 1.2f * radius, 1e-3f);
    const uint32_t skinnedOnly = 1u << RV_VIEW_ANIMATION | 1u << RV_VIEW_EXPORT_TRANS | 1u << RV_VIEW_COLLISION_SPHERES |
                                 1u << RV_VIEW_COLLISION_POLYS | 1u << RV_VIEW_LINK_POINTS;
    EXPECT_EQ(enabled & skinnedOnly, 0u);
    EXPECT_EQ(enabled & (1u << RV_VIEW_BONES | 1u << RV_VIEW_BOUNDS | 1u << RV_VIEW_VERTEX_NORMALS),
              1u << RV_VIEW_BONES | 1u << RV_VIEW_BOUNDS | 1u << RV_VIEW_VERTEX_NORMALS);
    inView.SaveForLooking("static_model.ppm");
    // The arena seen from above its edge: the frame holds more than the clear colour.
    ASSERT_GT(inView.width, 0u);
    EXPECT_GT(inView.Count(0, 0, inView.width, inView.height, false), 1000);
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

// A model group of a two-bone bar (two strips, rows 0-1 and 1-2) and, as its "Damage 3" variant, a wider
// bar; one bank of two animations. The group stands 10 units ahead of the default camera, from one unit
// down to one unit up.
class RViewerModelDrawTest : public RViewerModelTest {
protected:
    static constexpr int32_t kGroupId = 77, kBankId = 9;
    void SetUp() override {
        RViewerModelTest::SetUp();
        DeltaTime = RealDeltaTime = 1.0f / 60.0f;
        PhmSpec bar = SkinnedBar(0.25f);
        bar.meshes[0].commands = {{phm::MCMD_MATERIAL, 0, 0, 0}, {phm::MCMD_MATRIX2, 0, 1, 0},
                                  {phm::MCMD_STRIP, 0, 2, 0}, {phm::MCMD_STRIP, 0, 2, 2}};
        m_Bar = LoadPhm("BAR", bar);
        m_Wide = LoadPhm("BARD3", SkinnedBar(0.6f));
        ASSERT_NE(m_Bar, nullptr);
        ASSERT_NE(m_Wide, nullptr);
        GrpSpec group;
        group.name = "BARGROUP";
        group.groupId = kGroupId;
        group.defs = {{"BAR", 0, MODEL_TYPE_NORMAL, 0, 0, 0.0f, 1000.0f}, {"BARD3", 0, MODEL_TYPE_DAMAGE3, 0, 0, 0.0f, 1000.0f}};
        const std::vector<uint8_t> grp = GrpBytes(group);
        ASSERT_NE(ModelGroupLoad("BARGROUP", ChunkBlock(grp), uint32_t(grp.size())), nullptr);
        DataRegister("BARGROUP", "GRP", kGroupId);
        PhaBank bank;
        bank.anims.push_back({"a_stand", HANIM_Repeat, 0.0f, 1.0f, 0.0f, {}});
        bank.anims.push_back({"a_sway", HANIM_Repeat, 0.0f, 1.0f, 0.0f, {}});
        const std::vector<uint8_t> pha = PhaBytes(bank);
        m_Bank = HAnimLoad("BARANIM", ChunkBlock(pha), 0, uint32_t(pha.size()));
        ASSERT_NE(m_Bank, nullptr);
        DataRegister("BARANIM", "PHA", kBankId);

        s_rvlocals& l = RVModelLocals;
        l.hmodel = HModelLoad("BARGROUP", 0);
        ASSERT_NE(l.hmodel, nullptr);
        s_Matrix4 place = IDMatrix4;
        place.element[7] = -1.0f, place.element[11] = -10.0f;
        HModelUpdateMatrix(l.hmodel, &place);
        l.polyDrawMode = DC_POLY_DRAW_FILL;
        l.prevModelIndex = -1;
        const s_viewport* vp = DrawContext.viewport;
        TestEdit = m_Projection = {vp->fov, vp->nearZ, vp->farZ};
        // Plain white drawing: nothing of the Draw and View menus ticked.
        for (s_menu_item& item : ModeMenuItems) item.flags &= ~MENU_ITEM_CHECKED;
        for (s_menu_item& item : ViewMenuItems) item.flags &= ~MENU_ITEM_CHECKED;
        GroupMenuModelTypeFunc(&GroupMenuItems[0]);
    }
    void TearDown() override {
        for (s_menu_item& item : ModeMenuItems) item.flags &= ~MENU_ITEM_CHECKED;
        for (s_menu_item& item : ViewMenuItems) item.flags &= ~MENU_ITEM_CHECKED;
        GroupMenuModelTypeFunc(&GroupMenuItems[0]);
        DrawSetNearZ(m_Projection.nearZ);
        DrawSetFarZ(m_Projection.farZ);
        if (RVModelLocals.hmodel) HModelFree(RVModelLocals.hmodel);
        RVModelLocals.hmodel = nullptr;
        RViewerModelTest::TearDown();
    }

    // One frame of the view's drawing task over a black frame.
    static void DrawFrame() {
        const uint32_t projection = DrawSetProjection(DC_PROJ_ORTHO);
        const uint32_t z = DrawSetZBufferMode(DC_ZMODE_ALWAYS);
        const int zwrite = DrawSetZBufferWrite(0);
        DrawSetTexture(nullptr, 0);
        DrawSetFlatColor(0x000000FF);
        const s_Irect16 all = {0, 0, 640, 480};
        DrawFilledIrect(&all);
        DrawSetZBufferWrite(zwrite);
        DrawSetZBufferMode(z);
        DrawSetProjection(projection);
        // The view's controls place the model every frame.
        GameTime += 1.0f / 60.0f;
        s_hmodel* h = RVModelLocals.hmodel;
        const s_Matrix4 place = h->worldMatrix;
        HModelUpdateMatrix(h, &place);
        RViewerViewModelThread(nullptr, nullptr);
    }
    // The frame's colour (0xRRGGBB) where the world point (x, y) of the bar's plane shows.
    static uint32_t At(float x, float y) {
        DrawSetProjection(DC_PROJ_3D);
        s_Vector3 screen;
        const s_Vector3 w = {x, y, -10.0f, 0.0f};
        DrawWorld2Screen(&screen, &w);
        return Peek(uint16_t(std::lround(screen.x)), uint16_t(std::lround(screen.y))) & 0xFFFFFF;
    }

    s_model* m_Bar = nullptr;
    s_model* m_Wide = nullptr;
    s_hanim_header* m_Bank = nullptr;
    s_test_edit m_Projection{};
};

TEST_F(RViewerModelDrawTest, ChoosingDamage3ShowsThatVariantFromTheNextFrame) {
    DrawFrame();
    EXPECT_EQ(RVModelLocals.hmodel->model, m_Bar);
    EXPECT_EQ(At(0.0f, -0.5f), 0xFFFFFFu) << "the bar";
    EXPECT_EQ(At(0.45f, -0.5f), 0x000000u) << "beside the narrow bar";
    GroupMenuModelTypeFunc(&GroupMenuItems[4]);
    DrawFrame();
    EXPECT_EQ(RVModelLocals.hmodel->model, m_Wide);
    EXPECT_EQ(RVModelLocals.hmodel->modelType, uint32_t(MODEL_TYPE_DAMAGE3));
    // The variant is bound in the drawing task, after the frame's model update: it is skinned and seen from
    // the next frame.
    DrawFrame();
    EXPECT_EQ(At(0.45f, -0.5f), 0xFFFFFFu) << "the wide bar";
    GroupMenuModelTypeFunc(&GroupMenuItems[0]);
    DrawFrame();
    EXPECT_EQ(RVModelLocals.hmodel->model, m_Bar);
}

TEST_F(RViewerModelDrawTest, TriStripsColoursEachStripAndCollisionPolysHidesTheModel) {
    ModeMenuItems[6].flags |= MENU_ITEM_CHECKED;  // Draw / TriStrips
    DrawFrame();
    FramePicture().SaveForLooking("tristrips.ppm");
    const uint32_t lower = At(0.0f, -0.5f), upper = At(0.0f, 0.5f);
    EXPECT_NE(lower, 0xFFFFFFu);
    EXPECT_NE(lower, 0x000000u);
    EXPECT_NE(upper, 0x000000u);
    EXPECT_NE(lower, upper) << "neighbouring strips differ";
    EXPECT_EQ(DebugDrawStrips, 0) << "the strips are coloured for the view's model only";
    ModeMenuItems[6].flags &= ~MENU_ITEM_CHECKED;
    DrawFrame();
    EXPECT_EQ(At(0.0f, -0.5f), 0xFFFFFFu);
    EXPECT_EQ(At(0.0f, 0.5f), 0xFFFFFFu);
    // The bar has no collision faces: with "Collision Polys" ticked nothing shows.
    ViewMenuFunc(&ViewMenuItems[RV_VIEW_COLLISION_POLYS]);
    DrawFrame();
    EXPECT_EQ(At(0.0f, -0.5f), 0x000000u);
    EXPECT_EQ(At(0.0f, 0.5f), 0x000000u);
}

TEST_F(RViewerModelDrawTest, TheEditedClipDistancesApplyWhileTheyMakeAProjection) {
    const s_viewport* vp = DrawContext.viewport;
    const struct {
        float nearZ, farZ;
        bool applied;
    } cases[] = {{0.5f, 40.0f, true}, {2.0f, 9.0f, true}, {0.0f, 50.0f, false}, {30.0f, 20.0f, false}, {20.0f, 60.0f, true}};
    for (const auto& c : cases) {
        const float nearBefore = vp->nearZ, farBefore = vp->farZ;
        TestEdit.nearZ = c.nearZ, TestEdit.farZ = c.farZ;
        DrawFrame();
        EXPECT_EQ(vp->nearZ, c.applied ? c.nearZ : nearBefore) << c.nearZ << " " << c.farZ;
        EXPECT_EQ(vp->farZ, c.applied ? c.farZ : farBefore) << c.nearZ << " " << c.farZ;
        for (float e : vp->projectionMatrix.element) EXPECT_TRUE(std::isfinite(e)) << c.nearZ << " " << c.farZ;
    }
    // A far distance short of the bar hides it; the whole bar shows again once it is back in reach.
    EXPECT_EQ(At(0.0f, -0.5f), 0x000000u) << "beyond the near plane at 20";
    TestEdit.nearZ = 1.0f, TestEdit.farZ = 9.0f;
    DrawFrame();
    EXPECT_EQ(At(0.0f, -0.5f), 0x000000u) << "beyond the far plane at 9";
    TestEdit.farZ = 100.0f;
    DrawFrame();
    EXPECT_EQ(At(0.0f, -0.5f), 0xFFFFFFu);
}

// The refracting material mode lays its pass's texture over the whole frame before the model; the
// other modes leave the frame around the model alone.
TEST_F(RViewerModelDrawTest, TheRefractModeFillsTheFrameWithItsTextureFirst) {
    s_texture* texture = TextureAlloc(16, 16, 32);
    ASSERT_NE(texture, nullptr);
    ASSERT_EQ(DrawStartRenderToTexture(texture, nullptr), 1);
    DrawClearTexture(texture, 0x0000FFFF);
    DrawEndRenderToTexture(0, 0, -1.0f);
    s_TEXTURE_PASS* pass = &MaterialModes[MATERIAL_MODE_REFRACT].texturePassList[0];
    const uint32_t kept = pass->texture;
    MaterialSetPassTexture(pass, texture);
    for (const long mode : {long(MATERIAL_MODE_DEFAULT), long(MATERIAL_MODE_REFRACT), long(MATERIAL_MODE_ALPHA)}) {
        RVModelLocals.materialNum = mode;
        DrawFrame();
        const bool refract = mode == MATERIAL_MODE_REFRACT;
        EXPECT_EQ(Peek(20, 20) & 0xFFFFFF, refract ? 0x0000FFu : 0x000000u) << mode;
        EXPECT_EQ(Peek(620, 430) & 0xFFFFFF, refract ? 0x0000FFu : 0x000000u) << mode;
    }
    pass->texture = kept;
    RVModelLocals.materialNum = 0;
    TextureFree(texture);
}

// The animation dialog's frame: seven buttons along its bottom (Close in the debug font, the six play
// controls as icons), each a face with its glyph on it, and the time-scale strip while one plays.
TEST_F(RViewerModelDrawTest, TheAnimationDialogDrawsItsButtonsAlongTheBottom) {
    s_rvlocals& l = RVModelLocals;
    l.hanimBank = m_Bank;
    l.animDialogX = 40, l.animDialogY = 160;
    s_window_obj* win = AnimationDialogOpen(&l);
    ASSERT_NE(win, nullptr);
    PlayAnimButtonFunc(nullptr);
    Frame();
    const s_Irect16 w = win->obj.rect;
    int buttons = 0, bottom = 0;
    for (s_ui_object* o = win->obj.childNext; o; o = o->next) {
        if (o->type != UI_OBJ_BUTTON) continue;
        ++buttons;
        const s_Irect16 r = o->rect;
        bottom = std::max(bottom, r.y + r.h);
        // The face and the glyph drawn on it: more than one colour inside the button.
        std::vector<uint32_t> colours;
        for (int y = w.y + r.y + 2; y < w.y + r.y + r.h - 2; ++y)
            for (int x = w.x + r.x + 2; x < w.x + r.x + r.w - 2; ++x) {
                const uint32_t c = Peek(uint16_t(x), uint16_t(y)) & 0xFFFFFF;
                if (std::find(colours.begin(), colours.end(), c) == colours.end()) colours.push_back(c);
            }
        EXPECT_GE(colours.size(), 2u) << "button at " << r.x;
        EXPECT_GT(r.y, w.h / 2) << "button at " << r.x << " along the bottom";
    }
    EXPECT_EQ(buttons, 7);
    EXPECT_LE(bottom, int(w.h));
    // The time-scale text lies inside its strip, below the buttons: dark text pixels there.
    const int line = int(FontCharHeight()) + 2, stripTop = w.y + w.h - 10 - line;
    int text = 0;
    for (int y = stripTop; y < stripTop + line; ++y)
        for (int x = w.x + 14; x < w.x + 100; ++x) text += (Peek(uint16_t(x), uint16_t(y)) & 0xFFFFFF) == 0x000000u;
    EXPECT_GT(text, 20);
    EXPECT_GT(stripTop, w.y + bottom);
    FramePicture().SaveForLooking("animation_dialog.ppm");
    AnimationDialogClose(&l);
    HModelStopAnim(l.hmodel);
    l.hanimBank = nullptr;
}

// Slow pressed 21 times while an animation plays at 1.0 leaves its time scale at -0.05: it runs backwards.
TEST_F(RViewerModelDrawTest, SlowPressedTwentyOneTimesPlaysTheAnimationBackwards) {
    s_rvlocals& l = RVModelLocals;
    l.hanimBank = m_Bank;
    l.animNum = 1;
    SlowAnimButtonFunc(nullptr);  // nothing plays yet: this starts it
    ASSERT_NE(l.hmodel->layer[ANIM_LAYER_PRIMARY].hanim, nullptr);
    EXPECT_FLOAT_EQ(HModelGetAnimScale(l.hmodel), 1.0f);
    for (int i = 0; i < 21; ++i) SlowAnimButtonFunc(nullptr);
    EXPECT_NEAR(HModelGetAnimScale(l.hmodel), -0.05f, 1e-5f);
    HModelSetAnimTime(l.hmodel, 0.5f);
    for (int i = 0; i < 3; ++i) DrawFrame();
    EXPECT_LT(HModelGetAnimTime(l.hmodel), 0.5f);
    EXPECT_GT(HModelGetAnimTime(l.hmodel), 0.49f);
    l.hanimBank = nullptr;
}

}  // namespace
