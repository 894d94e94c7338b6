// End to end: a singles match, wrestler 1 human on the first remote (with its nunchuk). Minus shows the
// tool kit and a second minus gives the edit menu bar the pad; right three times reaches "Pawn", whose
// "AnimFSM" and "Animation" are chosen with A; a third minus puts the kit away. From then on the overlay
// labels each wrestler with its animation state and script on dark blue boxes; the stick walks
// wrestler 1 and its label reads "Walk".
// Checked in the test process (the options, the check marks, the names the labels show) and as torvane
// runs (the boxes in the frames).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/NGC/NGC_Main.h"
#include "engine/QorThread.h"
#include "engine/UIObject.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/GameEdit.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnMenu.h"
#include "game/QorLib.h"
#include "game/StateMgrs/MainFlow.h"
#include "platform/gx/gx.h"
#include "platform/host/InputScript.h"
#include "platform/pad/controllers.h"
#include "tests/game/MatchHeapBlocks.h"
#include "tests/support/GameBoot.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/RunPictures.h"
#include "tests/support/SelectorScript.h"

namespace {

namespace fs = std::filesystem;

// Frames of the script once the selector has started the match: the kit and the bar, the Pawn menu's
// two items, the walk, the end.
constexpr int kMenuMatch = 600 + kLoadingScreenFrames;
constexpr int kKitOn = kMenuMatch, kBarFocused = kMenuMatch + 8, kPawnMenu = kMenuMatch + 16, kItemsFrom = kMenuMatch + 40;
constexpr int kChosen = kItemsFrom + 8 * 6 + 24;
constexpr int kWalkFrom = kChosen + 40, kWalkFrames = 60, kLastFrame = kWalkFrom + kWalkFrames + 60;

std::string PawnMenuScript() {
    std::string selector = SelectorMatchScript({100}, false);
    selector = selector.substr(0, selector.find(std::to_string(kMenuMatch) + " remote 0 hold minus"));
    selector.replace(0, selector.find('\n'), "1 remote 0 connect nunchuk");
    std::ostringstream s;
    s << selector;
    PressRemote(s, kKitOn, 0, "minus");
    PressRemote(s, kBarFocused, 0, "minus");
    PressInTurn(s, kPawnMenu, {"right", "right", "right"});
    // "AnimFSM" is the ninth item, "Animation" the tenth.
    PressInTurn(s, kItemsFrom, {"down", "down", "down", "down", "down", "down", "down", "down"}, 6);
    PressRemote(s, kItemsFrom + 8 * 6, 0, "a");
    PressRemote(s, kItemsFrom + 8 * 6 + 8, 0, "down");
    PressRemote(s, kItemsFrom + 8 * 6 + 16, 0, "a");
    // A third minus puts the tool windows away; the labels stay.
    PressRemote(s, kChosen, 0, "minus");
    s << kWalkFrom << " remote 0 stick 0 1\n" << kWalkFrom + kWalkFrames << " remote 0 stick 0 0\n";
    s << kLastFrame << " remote 0 hold minus 1 z\n" << kLastFrame + 4 << " remote 0 hold\n";
    PostMatchExit(s, kLastFrame + kShortcutBoardsShown, true);
    return s.str();
}

bool TaskRuns(const char* name) {
    for (s_thread* t = ThreadFirst(); t; t = t->Next())
        if (std::strncmp(t->name, name, THREAD_NAME_LENGTH) == 0) return true;
    return false;
}

std::string Text(const FName& name) {
    const char* text = name.GetName();
    return text ? text : "";
}

const s_menu_item* PawnItem(const char* name) {
    const s_menu& pawn = PlayModeMenus[3];
    for (int i = 0; i < pawn.numItems; ++i)
        if (std::strcmp(pawn.itemList[i].name, name) == 0) return &pawn.itemList[i];
    return nullptr;
}

class PawnMenuMatchTest : public testing::Test {
protected:
    void SetUp() override {
        GXHostEnablePixels(GX_FALSE);
        ASSERT_TRUE(BootGameOnDisc(TORVANE_DEFAULT_DISC));
        std::string error;
        ASSERT_TRUE(m_Script.Parse(PawnMenuScript(), &error)) << error;
        m_Script.Install();
    }
    void TearDown() override {
        ControllerHostSetSampleHook(nullptr, nullptr);
        GXHostEnablePixels(GX_TRUE);
    }
    InputScript m_Script;
};

TEST_F(PawnMenuMatchTest, TheBarsPawnItemsTurnOnTheStateAndScriptLabelsOfEachWrestler) {
    LEAVES_MATCH_HEAP_BLOCKS;
    uint32_t optionsAtWalk = 0;
    bool barUp = false, overlayRuns = false;
    std::set<std::string> states, scripts, secondStates;
    for (int i = 1; i <= kLastFrame + 200; ++i) {
        if (g_MainFlow.run()) break;
        EventWait(1);
        if (!g_Pawns[0] || !g_Pawns[1]) continue;
        barUp = barUp || (GameEditEnabled && GameEditMenuBar && UIGetEnabled());
        overlayRuns = overlayRuns || TaskRuns("GamePawnMenuUpdateThread");
        if (g_Pawns[0]->AnimFSM && g_Pawns[0]->AnimFSM->CurrentState) {
            const std::string state = Text(g_Pawns[0]->AnimFSM->CurrentState->InternalName);
            if (state == "Walk") optionsAtWalk = g_PawnMenuOptions;
        }
        states.insert(Text(g_FSMStateName[0]));
        scripts.insert(Text(g_ScriptName[0]));
        secondStates.insert(Text(g_FSMStateName[1]));
    }
    EXPECT_TRUE(barUp);
    EXPECT_TRUE(overlayRuns);
    // Exactly the two bits, and their items checked; the other pawn items as the bar starts them.
    EXPECT_EQ(optionsAtWalk, (1u << PAWN_MENU_ANIM_FSM) | (1u << PAWN_MENU_ANIMATION));
    ASSERT_TRUE(PawnItem("AnimFSM") && PawnItem("Animation") && PawnItem("Pawn 1"));
    EXPECT_TRUE(PawnItem("AnimFSM")->flags & MENU_ITEM_CHECKED);
    EXPECT_TRUE(PawnItem("Animation")->flags & MENU_ITEM_CHECKED);
    EXPECT_TRUE(PawnItem("Pawn 1")->flags & MENU_ITEM_CHECKED);
    EXPECT_FALSE(PawnItem("Position")->flags & MENU_ITEM_CHECKED);
    // The names the labels show: both wrestlers' states, wrestler 1 idle and walking, with scripts.
    EXPECT_TRUE(states.count("Idle"));
    EXPECT_TRUE(states.count("Walk"));
    std::string seen;
    for (const std::string& n : secondStates) seen += n + " ";
    EXPECT_TRUE(secondStates.count("Idle")) << seen;
    scripts.erase("NONE");
    scripts.erase("");
    EXPECT_FALSE(scripts.empty());
    // The match is over: the bar and the overlay went with it.
    EXPECT_FALSE(GameEditEnabled);
    EXPECT_FALSE(TaskRuns("GamePawnMenuUpdateThread"));
    EXPECT_FALSE(TaskRuns("GameEditThread"));
}

// ---- the torvane program on the same script ----

constexpr int kBeforeChosenShown = kItemsFrom - 4, kIdleShown = kWalkFrom - 4, kWalkShown = kWalkFrom + 40;

bool LabelBox(const uint8_t* p) { return p[0] == 0x00 && p[1] == 0x00 && p[2] == 0x40; }

// The label boxes' pixels in the left and the right half of the picture.
std::pair<int, int> BoxPixels(const Picture& p) {
    const int half = int(p.width) / 2;
    return {p.CountIn(0, 0, half, int(p.height), LabelBox), p.CountIn(half, 0, int(p.width), int(p.height), LabelBox)};
}

TEST(PawnMenuMatchRun, TheLabelsAppearOverBothWrestlersOnceTheItemsAreChosen) {
    char pattern[] = "/tmp/torvane-pawnmenu-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    std::ofstream(dir / "pawnmenu.txt") << PawnMenuScript();
    const std::string shots = std::to_string(kBeforeChosenShown) + "," + std::to_string(kIdleShown) + "," +
                              std::to_string(kWalkShown);
    const ProgramRun run = RunCommand(TorvaneCommand() + " --frames " + std::to_string(kWalkShown + 1) + " --input " +
                                      (dir / "pawnmenu.txt").string() + ScreenshotArgs(dir.string(), shots));
    const Picture before = ReadPicture(dir, kBeforeChosenShown);
    const Picture idle = ReadPicture(dir, kIdleShown);
    const Picture walk = ReadPicture(dir, kWalkShown);
    if (!std::getenv("TORVANE_KEEP_PAWNMENU_FRAMES")) fs::remove_all(dir);
    ASSERT_EQ(run.status, 0) << run.out;
    ASSERT_FALSE(before.Empty() || idle.Empty() || walk.Empty());
    const auto none = BoxPixels(before);
    EXPECT_EQ(none.first + none.second, 0);
    // The wrestlers face each other across the ring: one label pair in each half.
    for (const Picture* p : {&idle, &walk}) {
        const auto boxes = BoxPixels(*p);
        EXPECT_GT(boxes.first, 200);
        EXPECT_GT(boxes.second, 200);
    }
}

}  // namespace
