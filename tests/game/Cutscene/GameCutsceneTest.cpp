// The game's side of cut scenes on the sample disc: the match intro without items or light, the camera
// command, the entrance's items and sections, the items hidden under a faded screen, the update task's
// life, and the spooled-animation limit.
#include "game/Cutscene/GameCutscene.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/Draw.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/QorThread.h"
#include "engine/Wad.h"
#include "tests/support/GameBoot.h"
#include "tools/lib/CsfWriter.h"

namespace {

constexpr uint32_t BASE_BANK = 1;
constexpr uint32_t Base(uint32_t index) { return BASE_BANK << 16 | index; }

int CountTasks(const char* name) {
    int n = 0;
    for (s_thread* t = ThreadFirst(); t; t = t->Next())
        if (std::strncmp(t->name, name, THREAD_NAME_LENGTH) == 0 && !(t->flags & THREAD_FLAG_KILLED)) ++n;
    return n;
}

class GameCutsceneTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(BootGameOnDisc(TORVANE_DEFAULT_DISC));
        m_Anims = WadLoad("ANIM/BASEANIM", 0);
        m_Chars = WadLoad("CHARS/MANA1", 0);
        ASSERT_NE(m_Anims, nullptr);
        ASSERT_NE(m_Chars, nullptr);
        m_Saved = CutsceneDataSet[4];
        CsfScene s;
        s.commands = {CsfCommand{CS_CMD_TYPE_END, 30.0f, 0, {}}};
        m_Image = CsfBuild(s);
    }
    void TearDown() override {
        Stop();
        CutsceneDataSet[4] = m_Saved;
        if (m_Model) HModelFree(m_Model);
        WadFree(m_Chars);
        WadFree(m_Anims);
    }
    s_qor_cut_scene* Open() {
        m_Scene = QorCutScenePlay(reinterpret_cast<const char*>(m_Image.data()), -1.0f, 0, 1.0f);
        return m_Scene;
    }
    void Stop() {
        GameCutsceneStop(m_Scene);
        QorCutSceneStop(m_Scene);
        m_Scene = nullptr;
    }
    // A command as the player queues it.
    template <class R> int32_t Command(int32_t type, const R& record) {
        const std::vector<uint8_t> data = CsfRecord(record);
        s_cs_cmd_queue e{};
        e.cmd = s_cs_cmd{type, 0.0f, int32_t(data.size()), 0};
        e.data = const_cast<uint8_t*>(data.data());
        if (type == CS_CMD_TYPE_SET_CAMERA) return GameCutsceneCmdPreHandler(m_Scene, &e, CS_FUNC_CMD, &e.cmd);
        return GameCutsceneCmdHandler(m_Scene, &e, CS_FUNC_CMD, &e.cmd);
    }

    s_wad* m_Anims = nullptr;
    s_wad* m_Chars = nullptr;
    s_hmodel* m_Model = nullptr;
    s_cutscene_info m_Saved{};
    std::vector<uint8_t> m_Image;
    s_qor_cut_scene* m_Scene = nullptr;
};

// A match intro has no items and no light; its camera command is the game's: the view of a camera at
// (1, 2, 3) and the horizontal field of view.
TEST_F(GameCutsceneTest, AMatchIntroHasNoItemsOrLightAndSetsTheCameraItself) {
    GameCutscenePlay(Open(), nullptr, 0);
    const GameCutsceneState& g = GameCutsceneGetState();
    EXPECT_EQ(g.cutsceneInfoId, -1);
    EXPECT_EQ(g.currentItemCount, 0);
    EXPECT_EQ(g.spotlight, nullptr);
    EXPECT_EQ(m_Scene->cmdPreHandler, GameCutsceneCmdPreHandler);
    EXPECT_EQ(Command(CS_CMD_TYPE_SET_CAMERA, s_CS_CMD_SET_CAMERA{{1, 2, 3}, 50.0f, {0, 0, 0, 1}}), 1);
    s_Matrix4 view;
    DrawGetCamera(&view, nullptr);
    EXPECT_EQ(view.element[3], -1.0f);
    EXPECT_EQ(view.element[7], -2.0f);
    EXPECT_EQ(view.element[11], -3.0f);
    EXPECT_EQ(view.element[0], 1.0f);
    EXPECT_EQ(DrawSetHorizontalFOV(60.0f), 50.0f);
    EXPECT_EQ(g.currentCameraPos.y, 2.0f);
    // Without a wrestler the animation commands have nothing to play; the sections still advance.
    EXPECT_EQ(Command(CS_CMD_TYPE_CHANGE_INTRO_ANIM, s_CS_CMD_CHANGE_INTRO_ANIM{int32_t(Base(0)), 0.0f}), 1);
    EXPECT_EQ(g.cinAnim, nullptr);
    EXPECT_EQ(g.currentAnimSection, 1);
    // The stop frees no light it never made.
    Stop();
    EXPECT_EQ(g.spotlight, nullptr);
}

// An entrance whose record has two items: each plays its own animation of the section, or the
// wrestler's; the sections run 1, 2, 0 over a change, a spool load and a change; a faded-out screen
// hides the items.
TEST_F(GameCutsceneTest, TwoItemsFollowTheSectionsAndHideUnderAFade) {
    s_cutscene_info& info = CutsceneDataSet[4];
    info = s_cutscene_info{5, 2, "MANA1", {}};
    std::strcpy(info.items[0].modelName, "MANAA");
    std::strcpy(info.items[1].modelName, "MANAA");
    info.items[0].animIds[0] = int32_t(Base(10));
    m_Model = HModelLoad("MANAA", 0);
    ASSERT_NE(m_Model, nullptr);
    GameCutscenePlay(Open(), m_Model, 5);
    const GameCutsceneState& g = GameCutsceneGetState();
    ASSERT_EQ(g.currentItemCount, 2);
    ASSERT_NE(g.cinHModelItems[0], nullptr);
    ASSERT_NE(g.cinHModelItems[1], nullptr);
    EXPECT_NE(g.spotlight, nullptr);

    EXPECT_EQ(Command(CS_CMD_TYPE_CHANGE_INTRO_ANIM, s_CS_CMD_CHANGE_INTRO_ANIM{int32_t(Base(2)), 0.0f}), 1);
    ASSERT_NE(g.cinAnim, nullptr);
    ASSERT_NE(g.cinAnimItems[0], nullptr);
    ASSERT_NE(g.cinAnimItems[1], nullptr);
    EXPECT_EQ(g.cinAnim->index, 2);
    EXPECT_EQ(g.cinAnimItems[0]->index, 10);  // its own
    EXPECT_EQ(g.cinAnimItems[1]->index, 2);   // the wrestler's
    EXPECT_EQ(g.currentAnimSection, 1);
    EXPECT_EQ(Command(CS_CMD_TYPE_ANIM_SPOOL_LOAD, s_CS_CMD_ANIM_SPOOL_LOAD{int32_t(Base(3)), 1}), 1);
    EXPECT_EQ(g.currentAnimSection, 2);
    EXPECT_EQ(Command(CS_CMD_TYPE_CHANGE_INTRO_ANIM, s_CS_CMD_CHANGE_INTRO_ANIM{int32_t(Base(4)), 0.0f}), 1);
    EXPECT_EQ(g.currentAnimSection, 0);

    // The task updates the items; the draw then shows them once, unless the screen is faded out.
    GameCutsceneThread(nullptr, nullptr);
    EXPECT_EQ(g.bRendered, 0);
    const uint32_t fade = DrawContext.viewport->fadeColor;
    DrawContext.viewport->fadeColor = 250;
    RenderCutsceneItems();
    EXPECT_EQ(g.bRendered, 1);
    DrawContext.viewport->fadeColor = fade;
    Stop();
    EXPECT_EQ(g.cinHModelItems[0], nullptr);
    EXPECT_EQ(g.spotlight, nullptr);
    EXPECT_EQ(g.SpooledAnimCount, 0);
}

// Play, stop and play again leave one update task; a stop ends it.
TEST_F(GameCutsceneTest, OneUpdateTaskAtATime) {
    GameCutscenePlay(Open(), nullptr, 0);
    EXPECT_EQ(CountTasks("GameCutsceneThread"), 1);
    Stop();
    EXPECT_EQ(CountTasks("GameCutsceneThread"), 0);
    GameCutscenePlay(Open(), nullptr, 0);
    GameCutscenePlay(m_Scene, nullptr, 0);
    EXPECT_EQ(CountTasks("GameCutsceneThread"), 1);
}

// A roster slot beyond the table's records is an entrance without items.
TEST_F(GameCutsceneTest, APlayerIdBeyondTheTableHasNoItems) {
    GameCutscenePlay(Open(), nullptr, 40);
    EXPECT_EQ(GameCutsceneGetState().cutsceneInfoId, -1);
    EXPECT_EQ(GameCutsceneGetState().currentItemCount, 0);
}

TEST_F(GameCutsceneTest, MoreThanTenSpooledAnimationsStop) {
    GameCutscenePlay(Open(), nullptr, 0);
    EXPECT_DEATH(
        {
            for (int i = 0; i < 11; ++i) Command(CS_CMD_TYPE_ANIM_SPOOL_LOAD, s_CS_CMD_ANIM_SPOOL_LOAD{int32_t(Base(0)), 1});
        },
        "Need to increase SpooledAnimCount!\n");
}

}  // namespace
