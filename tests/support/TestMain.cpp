// The entry of every test program. Reports go to stderr, where death tests read them.
#include <gtest/gtest.h>

#include "engine/QorMalloc.h"
#include "game/StateMgrs/InstallMatchHooks.h"
#include "platform/gx/gx.h"
#include "platform/pad/controllers.h"
#include "platform/os/os.h"
#include "game/UnMiniCore/UnFName.h"
#include "tests/support/OnceARun.h"

#include <deque>
#include <string>

namespace {

// The short cases of a suite share a process, each setting the engine up afresh in its fixture. The
// game's name table lives for the whole program, as in the game: the names earlier cases made stay,
// with their indices (the game's function-local static names hold them). But their texts in the
// console's memory (the name pool, loaded files) lie in heaps the next case's boot paints over: they are
// copied out, and the pool starts afresh in the case's own heaps, as in a process of its own.
class NamesOutlastTheirHeaps : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        for (int32_t i = 1; i < FName::NamesCount; ++i) {
            FNameEntry& entry = FName::Names[i];
            if (!entry.Name || QorMallocIsHostBlock(entry.Name)) continue;
            texts_.emplace_back(entry.Name);
            entry.Name = texts_.back().c_str();
        }
        g_FNameMemPool = g_FNameMemPoolPtr = nullptr;
        g_FNameDynCharLength = 0;
        g_FNameDynCount = 0;
        FName::bExternalMemory = externalMemory_;
    }

private:
    const uint8_t externalMemory_ = FName::bExternalMemory;
    std::deque<std::string> texts_;  // a deque: the texts never move
};

// Each case starts as a process of its own would: the host's controllers unplugged (a case that leaves a
// remote connected with its buttons down would otherwise press them in the next case), and none of what
// the game keeps for a whole run made yet.
class EachCaseStartsAsAProcess : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override {
        ControllerHostReset();
        ForgetWhatTheGameKeepsForARun();
    }
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The program has no threads: a death test's child is a plain fork and sees the same addresses.
    GTEST_FLAG_SET(death_test_style, "fast");
    OSHostSetReportStream(stderr);
    // The match hooks as the program installs them at its start.
    InstallMatchHooks();
    // CTest runs a test on every core already: the rasteriser's workers would only contend with the other
    // tests. A test of the pool sets its own count.
    GXHostSetThreads(1);
    testing::UnitTest::GetInstance()->listeners().Append(new NamesOutlastTheirHeaps);
    testing::UnitTest::GetInstance()->listeners().Append(new EachCaseStartsAsAProcess);
    return RUN_ALL_TESTS();
}
