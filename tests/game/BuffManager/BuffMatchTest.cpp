// End to end: the torvane program on the sample disc, driven through the debug selector into two singles
// matches one after the other. Each match loads the buff parameter file without a complaint and builds
// one buff manager (its nodes are made between the two heap reports), from nothing each time; two runs
// into a match print the same lines.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/GameGame/Match/ZQ_DamageSetter.h"
#include "game/GamePawn/GamePawn.h"
#include "tests/game/GameGame/DiscFolderFixture.h"
#include "tests/support/ProgramRun.h"
#include "tests/support/SelectorScript.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> Matching(const std::string& text, const char* what) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.find(what) != std::string::npos) lines.push_back(line);
    return lines;
}

// Runs torvane through the selector into the matches answered at `starts`, `frames` frames.
ProgramRun RunMatches(std::initializer_list<int> starts, int frames) {
    char pattern[] = "/tmp/torvane-buffmatch-XXXXXX";
    if (mkdtemp(pattern) == nullptr) return ProgramRun();
    const fs::path dir = pattern;
    std::ofstream(dir / "selector.txt") << SelectorMatchScript(starts);
    const ProgramRun run = RunCommand(TorvaneCommand() + " --frames " + std::to_string(frames) + " --input " +
                                      (dir / "selector.txt").string());
    fs::remove_all(dir);
    return run;
}

// The frames of a run up to a few frames into the match the selector answered after the
// first match (and its loading screen) starts, and into
// the one answered at 100.
constexpr int kSecondMatchFrames = 1290 + 2 * kLoadingScreenFrames, kFirstMatchFrames = 390 + kLoadingScreenFrames;

TEST(BuffMatch, EveryMatchLoadsTheParametersAndBuildsOneFreshManager) {
    const ProgramRun first = RunMatches({100, 1000 + kLoadingScreenFrames}, kSecondMatchFrames);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(first.out.find("Buff import"), std::string::npos) << first.out;
    EXPECT_EQ(first.out.find("BPRMS_BE.BIN"), std::string::npos) << first.out;  // no open failure
    EXPECT_EQ(first.out.find("Buffs were already created"), std::string::npos);
    const std::vector<std::string> managers = Matching(first.out, "Adding Player Buffs");
    ASSERT_EQ(managers.size(), 8u) << first.out;  // BEGIN and END, main and extra heap, per match
    // The second match builds from the same heap as the first: nothing of the first match is left.
    EXPECT_EQ(std::vector<std::string>(managers.begin(), managers.begin() + 4),
              std::vector<std::string>(managers.begin() + 4, managers.end()));
    EXPECT_EQ(Matching(first.out, "LevelFlow: type").size(), 2u) << first.out;
}

// Two runs into a match print the same, the buff manager's building included.
TEST(BuffMatch, AMatchLoadsTheParametersAndBuildsItsManagerTheSameEveryRun) {
    SKIP_UNLESS_RUNS_REPEAT();
    const ProgramRun first = RunMatches({100}, kFirstMatchFrames);
    const ProgramRun second = RunMatches({100}, kFirstMatchFrames);
    ASSERT_EQ(first.status, 0) << first.out;
    EXPECT_EQ(Matching(first.out, "Adding Player Buffs").size(), 4u) << first.out;
    EXPECT_EQ(second.out, first.out);
}

// The wrestler's start of a match binds a node of the manager to it; its end gives the node up.
class PawnBuffBindingTest : public DiscFolderTest {
protected:
    void TearDown() override {
        for (AGamePawn* Pawn : {&m_First, &m_Second}) delete Pawn->DamageSetter;
        delete GameActiveBuffManager::m_pInstance;
        delete GameBuffImpactReady::s_pDefaultParams;
        delete GameBuffStunNative::s_pDefaultParams;
        GameActiveBuffManager::ResetStatics();
        DiscFolderTest::TearDown();
    }
    AGamePawn m_First, m_Second;
};

TEST_F(PawnBuffBindingTest, InitBindsEachWrestlerToItsOwnNode) {
    m_First.Init();
    m_Second.Init();
    GameActiveBuffManager* Manager = GameActiveBuffManager::m_pInstance;
    ASSERT_NE(Manager, nullptr);
    ASSERT_EQ(Manager->m_PawnBuffs.Num(), 14);
    EXPECT_EQ(Manager->m_PawnBuffs(0).m_pPawn, &m_First);
    EXPECT_EQ(Manager->m_PawnBuffs(1).m_pPawn, &m_Second);
    EXPECT_EQ(Manager->GetBuffHolderByType(&m_Second, BT_TAUNT)->m_pOwner, &m_Second);
}

}  // namespace
