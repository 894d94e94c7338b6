// End to end: singles matches with a human wrestler and an "AI On" one. The computer wrestler's fight
// behaviour walks up to the human, presses the punch through its animation state machine, and after the
// punch waits a while drawn between its AI variable file's two attack delays before it walks up again;
// the same run gives the same lines, and each match gives back everything it took, the AI subsystem and
// its ring pathfinder included.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/NGC/NGC_Main.h"
#include "game/AI/Src/GameAIController.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/GamePawn/GamePawn.h"
#include "game/StateMgrs/MainFlow.h"
#include "platform/gx/gx.h"
#include "platform/host/InputScript.h"
#include "platform/pad/controllers.h"
#include "tests/game/MatchHeapBlocks.h"
#include "tests/support/GameBoot.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"

namespace {

// The selector's singles answers from frame 100 (the second wrestler on AI); the development shortcut
// gives the match to the human at frame 900 and the loading screen's frames, after a few strikes. The
// program's run plays a second match, selected once the selector is back, and stops shortly after its own
// shortcut.
constexpr int kShortcutAt = 900 + kLoadingScreenFrames;
constexpr int kSecondStart = kShortcutAt + 400;
constexpr int kSecondShortcutAt = kSecondStart + 800 + kLoadingScreenFrames;
// The sample's computer wrestler (roster slot 9, short name MA, class BIGM) keeps the base delays.
constexpr float kDelayMin = 1.0f, kDelayMax = 2.0f;

std::string StrikeScript(bool secondMatch = false) {
    std::ostringstream s;
    s << "1 remote 0 connect\n";
    SelectorSinglesAnswers(s, 100, true);
    s << kShortcutAt << " remote 0 hold minus 1 z\n" << kShortcutAt + 4 << " remote 0 hold\n";
    PostMatchExit(s, kShortcutAt + kShortcutBoardsShown, false);
    if (secondMatch) {
        SelectorSinglesAnswers(s, kSecondStart, true);
        s << kSecondShortcutAt << " remote 0 hold minus 1 z\n" << kSecondShortcutAt + 4 << " remote 0 hold\n";
        PostMatchExit(s, kSecondShortcutAt + kShortcutBoardsShown, false);
    }
    return s.str();
}

std::vector<std::string> LinesFrom(const std::string& text, const std::string& prefix) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(prefix, 0) == 0) out.push_back(line);
    return out;
}

// The frame of a trace line "<who> <slot> at <frame>: ...".
int TraceFrameOf(const std::string& line) {
    const size_t at = line.find(" at ");
    return at == std::string::npos ? -1 : std::atoi(line.c_str() + at + 4);
}

// Every figure of the heap line "Heap LevelFlow: <what>: ...", in order.
std::vector<std::string> HeapFigures(const std::string& text, const std::string& what) {
    const std::string key = "Heap LevelFlow: " + what + ": ";
    std::vector<std::string> out;
    for (const std::string& line : LinesFrom(text, key)) out.push_back(line.substr(key.size()));
    return out;
}

ProgramRun RunStrikeMatch(const std::string& script) {
    return RunCommand(TorvaneCommand() + " --trace-pawns --frames " + std::to_string(kSecondShortcutAt + 400) +
                      " --input " + script);
}

TEST(AIMatch, TheComputerWrestlerStrikesAtIntervalsWithinItsDelaysTheSameEveryRun) {
    SKIP_MATCH_RUN_CHECKED_IN_PROCESS();
    char dir[] = "/tmp/torvane-aimatch-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string script = std::string(dir) + "/strike.txt";
    FILE* f = std::fopen(script.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(StrikeScript(true).c_str(), f);
    std::fclose(f);
    const ProgramRun first = RunStrikeMatch(script);
    const ProgramRun second = RunStrikeMatch(script);
    std::remove(script.c_str());
    rmdir(dir);
    ASSERT_EQ(first.status, 0) << first.out;
    const std::string& out = first.out;

    size_t switched = 0;
    for (size_t at = out.find("Switched to AI Control\n"); at != std::string::npos; at = out.find("Switched to AI Control\n", at + 1))
        ++switched;
    EXPECT_EQ(switched, 2u);  // once in each match

    const std::vector<std::string> ai = LinesFrom(out, "AI 1 at ");
    const std::vector<std::string> pawn = LinesFrom(out, "Pawn 1 at ");
    std::vector<int> strikes, waits;
    for (size_t i = 0; i < ai.size(); ++i) {
        const std::string& line = ai[i];
        if (TraceFrameOf(line) >= kShortcutAt) break;
        if (line.find(": Fight Strike |") != std::string::npos &&
            (strikes.empty() || TraceFrameOf(line) > strikes.back() + 1) &&
            (i == 0 || ai[i - 1].find(": Fight Strike |") == std::string::npos))
            strikes.push_back(TraceFrameOf(line));
        // A wait runs from its first line to the approach that follows it, within this match.
        if (line.find(": Fight Wait |") != std::string::npos && (i == 0 || ai[i - 1].find(": Fight Wait |") == std::string::npos))
            for (size_t j = i + 1; j < ai.size() && ai[j].find(": Fight Strike |") == std::string::npos; ++j)
                if (ai[j].find(": Fight Approach |") != std::string::npos) {
                    if (TraceFrameOf(ai[j]) < kShortcutAt) waits.push_back(TraceFrameOf(ai[j]) - TraceFrameOf(line));
                    break;
                }
    }
    ASSERT_GE(strikes.size(), 3u) << out;
    ASSERT_GE(waits.size(), 2u) << out;
    // Each strike is a punch of the wrestler in the same frame.
    for (int frame : strikes) {
        bool punched = false;
        for (const std::string& line : pawn) punched = punched || (TraceFrameOf(line) == frame && line.find("state Punch") != std::string::npos);
        EXPECT_TRUE(punched) << "frame " << frame;
    }
    // Each wait lasts the drawn delay, in whole frames.
    for (size_t i = 0; i < waits.size(); ++i) {
        EXPECT_GE(waits[i], int(60 * kDelayMin)) << i;
        EXPECT_LE(waits[i], int(60 * kDelayMax) + 2) << i;
    }
    // Both matches end, and each leaves the heap as it found it.
    const std::vector<std::string> starts = HeapFigures(out, "Start"), exits = HeapFigures(out, "Exit Level");
    ASSERT_EQ(exits.size(), 2u) << out;
    ASSERT_FALSE(starts.empty());
    for (const std::string& exit : exits) EXPECT_EQ(exit, starts[0]);
    size_t secondStrikes = 0;
    for (const std::string& line : ai)
        secondStrikes += TraceFrameOf(line) > kSecondStart && line.find(": Fight Strike |") != std::string::npos;
    EXPECT_GE(secondStrikes, 3u) << "the computer wrestler fights the second match too";
    // The second run prints the same trace.
    EXPECT_EQ(ai, LinesFrom(second.out, "AI 1 at "));
    EXPECT_EQ(pawn, LinesFrom(second.out, "Pawn 1 at "));
}

// The same match played in the test process: the computer wrestler's controller runs the fight
// behaviour, whose strike puts the wrestler into "Punch".
class AIMatchInProcess : public testing::Test {
protected:
    void SetUp() override {
        GXHostEnablePixels(GX_FALSE);
        ASSERT_TRUE(BootGameOnDisc(TORVANE_DEFAULT_DISC));
        std::string error;
        ASSERT_TRUE(m_Script.Parse(StrikeScript(), &error)) << error;
        m_Script.Install();
    }
    void TearDown() override {
        ControllerHostSetSampleHook(nullptr, nullptr);
        GXHostEnablePixels(GX_TRUE);
    }
    InputScript m_Script;
};

TEST_F(AIMatchInProcess, TheFightBehaviourPunches) {
    LEAVES_MATCH_HEAP_BLOCKS;
    int strikeFrame = -1, punchFrame = -1;
    for (int i = 1; i <= 800 && punchFrame < 0; ++i) {
        if (g_MainFlow.run()) break;
        EventWait(1);
        AGamePawn* pawn = g_Pawns[1];
        if (!pawn || !pawn->bIsAIControlled || !pawn->Controller || !pawn->AnimFSM || !pawn->AnimFSM->CurrentState) continue;
        UZQ_AIFSMInstance* instance = pawn->Controller->AIFSMComponent->FSMInstance;
        ASSERT_NE(instance, nullptr);
        char text[AI_DEBUG_TEXT_BYTES];
        GameAIBehaviourText(instance, aifsm_bt_Normal, text);
        if (strikeFrame < 0 && std::strcmp(text, "Fight Strike") == 0) strikeFrame = i;
        const char* state = pawn->AnimFSM->CurrentState->InternalName.GetName();
        if (strikeFrame > 0 && state && std::strcmp(state, "Punch") == 0) punchFrame = i;
    }
    ASSERT_GT(strikeFrame, 0);
    EXPECT_EQ(punchFrame, strikeFrame);
    // Leave the match as the program would at its end.
    for (int i = 0; i < 400; ++i) {
        if (g_MainFlow.run()) break;
        EventWait(1);
    }
}

}  // namespace
