// The resource viewer on the sample disc: its names, its views' controls, and its frame loop driven
// through the menus' events and the pickers' answers from inside the frames.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Debug.h"
#include "engine/Fade.h"
#include "engine/QorCutScene.h"
#include "engine/Wad.h"
#include "engine/NGC/NGC_File.h"
#include "engine/RViewer.h"
#include "engine/RViewerViews.h"
#include "engine/SceneLights.h"
#include "engine/Sfx.h"
#include "engine/Stream.h"
#include "engine/Texture.h"
#include "engine/Data.h"
#include "tests/engine/ui/RViewerFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

using RViewerTest = RViewerScriptTest;

// The name is cut at its first dot, not its last, and put in upper case: "a.b.c" gives "A", and a
// leading dot leaves nothing.
TEST_F(RViewerTest, NamesBecomeResourceNames) {
    struct Case {
        const char* in;
        const char* out;
    };
    for (const Case& c : {Case{"player.tim", "PLAYER"}, Case{"a.b.c", "A"}, Case{"Crowd_01", "CROWD_01"},
                          Case{".hidden", ""}, Case{"", ""}}) {
        // The name is changed in place, so each literal is first copied into a writable buffer.
        char name[32];
        std::snprintf(name, sizeof name, "%s", c.in);
        RViewerFixName(name);
        EXPECT_STREQ(name, c.out) << c.in;
    }
}

TEST_F(RViewerTest, SoundNamesSortWithoutCaseAndTiesKeepBankOrder) {
    s_sfx_remap_rviewer entries[] = {{"bell", 0}, {"Back", 1}, {"SELECT", 2}, {"BELL", 3}, {"back", 4}, {"a", 5}};
    // qsort promises no order for equal elements, so the comparison itself has to settle ties by
    // bank index: "Back" (1) before "back" (4), "bell" (0) before "BELL" (3).
    std::qsort(entries, 6, sizeof entries[0], SfxNameSort);
    const uint32_t order[] = {5, 1, 4, 0, 3, 2};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(entries[i].index, order[i]) << i;
}

TEST_F(RViewerTest, TheMipBiasStopsAtTenEitherWayAndResetRestoresTheTexturesOwn) {
    // With no mouse connected, the pad alone drives the controls.
    Mouse.connected = 0;
    TextureLODBiasKOrig = 1.5f;
    TextureLODBiasK = 1.5f;
    s_Vector3 pos = {0.0f, 0.0f, 0.0f, 0.0f}, rot = {0.0f, 0.0f, 0.0f, 0.0f};
    float newz = 0.0f;
    s_Matrix4 m = IDMatrix4;
    struct Case {
        uint32_t key;
        float limit;
    };
    for (const Case& c : {Case{0x800, 10.0f}, Case{0x400, -10.0f}}) {
        // Enough repeats to reach the limit and press against it. The second case starts from the
        // first one's 10 and has 20 to cover, so a step must be at least 0.05.
        for (int i = 0; i < 400; ++i) {
            Pad[0].brepeat = c.key;
            RViewerViewTextureUI(nullptr, &pos, &rot, &newz, &m);
        }
        EXPECT_EQ(TextureLODBiasK, c.limit);
    }
    // The pad state is written by hand and stays until changed; a repeat left set would move the
    // bias again in the reset call below.
    Pad[0].brepeat = 0;
    pos.z = 2.0f;
    // The reset button brings back more than the bias: the picture's distance goes from 2 to 0, in
    // the position and in the matrix's z translation.
    Pad[0].bnew = 0x00200000;
    RViewerViewTextureUI(nullptr, &pos, &rot, &newz, &m);
    Pad[0].bnew = 0;
    EXPECT_EQ(TextureLODBiasK, 1.5f);
    EXPECT_EQ(pos.z, 0.0f);
    EXPECT_EQ(m.element[11], 0.0f);
}

TEST_F(RViewerTest, FontCellsWrapByCellWidth) {
    s_Vector2 at[RVIEWER_FONT_CHAR_COUNT];
    RViewerFontLayout(32.0f, 16.0f, 20.0f, 640.0f, at);
    EXPECT_EQ(at[0].x, 72.0f);
    EXPECT_EQ(at[0].y, 112.0f);
    EXPECT_EQ(at[30].x, 552.0f);
    EXPECT_EQ(at[30].y, 112.0f);
    EXPECT_EQ(at[31].x, 72.0f) << "31 characters on a line";
    EXPECT_EQ(at[31].y, 132.0f);
}

TEST_F(RViewerTest, CloseAllWithNothingLoadedThenQuitFadesOut) {
    Script({Wait(2), Post(RV_EVENT_CLOSE_WAD), Wait(2), Quit()});
    EXPECT_EQ(ViewResource(), -1);
    EXPECT_EQ(Remaining(), 0u);
    EXPECT_EQ(RViewerWadCount, 0);
    EXPECT_EQ(UIObjectFirst(), nullptr) << "no menu bar or list is left";
    // The two waits give 4 frames, and the fade at 60 frames a second another 30.
    EXPECT_GE(Frames(), 4 + 30) << "half a second of fade before the return";
}

TEST_F(RViewerTest, ArchivesLoadAndOtherFilesAreRefused) {
    ReportCapture report;
    // The load finishes some frames after the choice, so the script waits for the count before it
    // goes on. The second picker opens in the directory the first was left in, hence the step up
    // to reach symtable.bin.
    Script({Post(RV_EVENT_OPEN_WAD), Choose("[data]"), Choose("uisfx.wad"),
            [] { return RViewerWadCount == 1; }, Post(RV_EVENT_OPEN_WAD), Choose("[..]"), Choose("symtable.bin"),
            Wait(3), Post(RV_EVENT_CLOSE_WAD), Wait(2), Quit()});
    EXPECT_EQ(ViewResource(), -1);
    EXPECT_EQ(Remaining(), 0u);
    EXPECT_NE(report.Text().find("Unsupported file type symtable.bin!\n"), std::string::npos);
    EXPECT_EQ(RViewerWadCount, 0);
}

TEST_F(RViewerTest, TheSoundViewListsSortedPlaysTheBankPositionAndQuitLeavesAtOnce) {
    ReportCapture report;
    std::vector<std::string> listed;
    bool played = false;
    s_sfx_bank* viewed = nullptr;
    Script({Post(RV_EVENT_OPEN_WAD), Choose("[data]"), Choose("uisfx.wad"), [] { return RViewerWadCount == 1; },
            Post(RV_EVENT_VIEW_SFX),
            [] {
                // A step that returns false is tried again in a later frame, so this one waits
                // until the list is open and filled.
                if (!OpenFileDialogPtr || OpenFileDialogFileListSize < 1) return false;
                ListDialogSelection = 0;
                ListDialogState = LIST_DIALOG_STATE_SELECT;
                return true;
            },
            [&] {
                if (!PlayDialog || !SfxRemap) return false;
                // The bank and the names are noted while the view is open, since the view releases
                // its string table when it leaves.
                viewed = SfxDefaultBank;
                for (long i = 0; i < SfxListBox.numItems; ++i) listed.emplace_back(SfxStrings[i]);
                // SfxIndex holds a position in the bank, not a row of the sorted list, so the
                // second row goes through the remap table first.
                SfxIndex = long(SfxRemap[1].index);
                EXPECT_EQ(PlaySfxButtonFunc(nullptr), 1);
                // The sound counts as played when a channel carries both this bank and this
                // position; the id alone could belong to another bank.
                for (const s_channel_status& c : ChannelStatus)
                    if (c.header.bank == viewed && c.header.id == SfxIndex) played = true;
                return true;
            },
            Quit()});
    EXPECT_EQ(ViewResource(), -1);
    EXPECT_EQ(Remaining(), 0u);
    ASSERT_GE(listed.size(), 2u);
    for (size_t i = 1; i < listed.size(); ++i) EXPECT_LE(strcasecmp(listed[i - 1].c_str(), listed[i].c_str()), 0);
    EXPECT_TRUE(played) << report.Text();
    EXPECT_EQ(OpenFileDialogPtr, nullptr) << "Quit does not reopen the list";
    EXPECT_EQ(SfxStrings, nullptr);
    EXPECT_EQ(RViewerWadCount, 0);
}

TEST_F(RViewerTest, AnEmptyTypeAlertsAndReturnsToTheMenuBar) {
    // No archive is open, so there is no world to list. The step after the wait holds the script
    // until the alert is the topmost window.
    Script({Post(RV_EVENT_VIEW_WORLD), Wait(2), [] {
                s_ui_object* top = UIObjectFirst();
                return top && !std::strcmp(reinterpret_cast<s_window_obj*>(top)->title, "Alert");
            },
            Quit()});
    EXPECT_EQ(ViewResource(), -1);
    EXPECT_EQ(Remaining(), 0u);
}

TEST_F(RViewerTest, TheStreamViewLabelsTheFileAndLoopsWithFlagTwo) {
    // The view is called directly here, without ViewResource around it, so the test does the
    // viewer's startup and shutdown itself and enters the directory that holds the stream.
    RViewerStartup();
    FileChangeDirectory("data");
    uint32_t flags = 0;
    std::string label;
    long tracks = -1;
    Script({Wait(3),
            [&] {
                label = PlayDialogString;
                tracks = StreamPlayScrollbar ? long(StreamPlayScrollbar->maxValue) : -1;
                // Looping is set before Play is pressed, because the flags belong to the stream
                // that Play opens; they are read one step later.
                StreamLooping = 1;
                StreamPlayButtonFunc(nullptr);
                return true;
            },
            [&] {
                flags = RViewerStream ? RViewerStream->flags : 0xFFFFFFFF;
                return true;
            },
            Cancel()});
    char name[] = "crwdloop";
    RViewerViewStream(name);
    RViewerShutdown();
    EXPECT_EQ(label, "CRWDLOOP.ASF");
    EXPECT_GE(tracks, 1);
    EXPECT_EQ(flags & 2u, 2u);
    EXPECT_EQ(RViewerStream, nullptr);
    EXPECT_EQ(StreamFile, nullptr);
}

TEST_F(RViewerTest, TheTextureViewFollowsItsListAndClosingItReturnsToTheMenuBar) {
    std::string first, second;
    s_ui_object* after = nullptr;
    // The debug fonts keep their textures loaded, so the one shown last can be read after the view.
    s_texture* shown = nullptr;
    float biasShown = 0.0f;
    Script({Post(RV_EVENT_VIEW_TEXTURE),
            [&] {
                // Two rows are needed, as the step goes on to highlight the second.
                if (!RVTexture || !OpenFileDialogExists() || OpenFileDialogFileListSize < 2) return false;
                first = RVTexture->dataEntry->name;
                // The highlight moves down one row.
                s_ui_object* list = ChildOfType(&OpenFileDialogPtrGet()->obj, UI_OBJ_LISTBOX);
                if (!list) return false;
                // This moves the highlight without choosing the row; the view has to change its
                // texture for that alone.
                ListboxSetSelection(reinterpret_cast<s_listbox_obj*>(list), 1);
                return true;
            },
            Wait(2), Do([] { TextureLODBiasK = 2.0f; }), Wait(2),
            [&] {
                if (RVTexture) second = RVTexture->dataEntry->name;
                shown = RVTexture;
                // Read while the texture is still shown, when it carries the viewer's bias of 2.
                // The same field is read again after the view, when it must be back at 0.
                biasShown = RVTexture ? RVTexture->mipBias : 0.0f;
                // Closes the list itself instead of using Cancel, which in other views leads back
                // to the list.
                ListDialogState = LIST_DIALOG_STATE_CLOSE;
                return true;
            },
            Wait(3), Do([&] { after = UIObjectFirst(); }), Quit()});
    EXPECT_EQ(ViewResource(), -1);
    EXPECT_EQ(Remaining(), 0u);
    EXPECT_FALSE(first.empty());
    EXPECT_FALSE(second.empty());
    EXPECT_NE(first, second) << "the next row's texture is shown without leaving the view";
    ASSERT_NE(after, nullptr);
    EXPECT_EQ(after->type, UI_OBJ_MENUBAR);
    EXPECT_EQ(after->next, nullptr) << "the main menu bar alone: no list reopened";
    EXPECT_EQ(RVTexture, nullptr);
    EXPECT_EQ(biasShown, 2.0f);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->mipBias, 0.0f) << "the bias is set back before the texture is freed";
}

TEST_F(RViewerTest, ASeventeenthArchiveIsRefused) {
    ReportCapture report;
    Script({Do([] {
                // Makes the table look full without loading sixteen archives. The slots are empty,
                // so the count is put back to 0 before Quit.
                for (s_wad*& w : RViewerWad) w = nullptr;
                RViewerWadCount = RVIEWER_MAX_WADS;
            }),
            Post(RV_EVENT_OPEN_WAD), Choose("[data]"), Choose("uisfx.wad"), Wait(3),
            Do([] { RViewerWadCount = 0; }), Quit()});
    EXPECT_EQ(ViewResource(), -1);
    EXPECT_EQ(Remaining(), 0u);
    EXPECT_NE(report.Text().find("RViewer: 16 archives are loaded already, uisfx.wad is not loaded\n"),
              std::string::npos);
    // The archive must be refused before its load begins. The text is spelt as the engine reports
    // it and has to be kept in step with that message.
    EXPECT_EQ(report.Text().find("Open WAD Aysnc uisfx"), std::string::npos);
}

TEST_F(RViewerTest, TheCutSceneViewPlaysOnAAndPlayRestartsIt) {
    RViewerStartup();
    FileChangeDirectory("data\\intros\\match");
    s_qor_cut_scene* started = nullptr;
    s_qor_cut_scene* restarted = nullptr;
    // The A press lasts one step: bnew is set by hand and would otherwise count as a new press in
    // each later frame.
    Script({Wait(2), Do([] { Pad[0].bnew = 0x2000; }), Do([] { Pad[0].bnew = 0; }),
            [&] {
                started = RViewerCutScene;
                return true;
            },
            Do([] { PlayCutSceneMenuFunc(nullptr); }),
            [&] {
                // Only checked for being present: a restarted cut scene may be allocated at the
                // address of the old one, so comparing the two pointers would prove nothing.
                restarted = RViewerCutScene;
                return true;
            },
            Wait(2), Cancel()});
    char name[] = "standard";
    // Taken before the view opens, to compare with the size it leaves behind. The check below that
    // it exceeds 1 makes sure that a pool left cut down to a single light would be noticed.
    const long lightsBefore = SceneLightsGetMax();
    RViewerViewCutscene(name);
    RViewerShutdown();
    EXPECT_STREQ(RViewerCutSceneName, "standard");
    EXPECT_NE(started, nullptr);
    EXPECT_NE(restarted, nullptr);
    EXPECT_EQ(RViewerCutScene, nullptr) << "leaving the view stops the cut scene";
    ASSERT_GT(lightsBefore, 1);
    EXPECT_EQ(SceneLightsGetMax(), lightsBefore) << "the engine's pool of scene lights comes back at its size";
    const s_Vector3 down = {0.0f, -1.0f, 0.0f, 0.0f};
    const s_Vector4 grey = {0.5f, 0.5f, 0.5f, 1.0f};
    // The size alone does not show that the pool works, so a light is really taken from it, and
    // handed back if there was one.
    scene_light* light = SceneLightsAddGlobal(&down, &grey);
    EXPECT_NE(light, nullptr) << "a level after the view can light its scene";
    if (light) SceneLightsFree(light);
}

}  // namespace
