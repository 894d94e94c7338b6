// The task list: order of a pass, creation and kills during a pass, nested passes, exhaustion.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/QorThread.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

std::vector<std::string> g_Ran;

void Record(s_thread* t, void*) { g_Ran.emplace_back(t->name, strnlen(t->name, THREAD_NAME_LENGTH)); }

class TaskListTest : public EngineKernelTest {
protected:
    void SetUp() override {
        EngineKernelTest::SetUp();
        g_Ran.clear();
    }
    s_thread* Add(const char* name, uint32_t priority, ThreadFunc f = Record, void* record = nullptr) {
        return ThreadInsertPriorityDebug(name, nullptr, record, f, nullptr, priority);
    }
    std::vector<std::string> Pass() {
        g_Ran.clear();
        ThreadProcess(nullptr);
        return g_Ran;
    }
};

using Names = std::vector<std::string>;

TEST_F(TaskListTest, HigherPriorityRunsFirstAndEqualPrioritiesRunNewestFirst) {
    Add("A", 5000);
    Add("B", 6000);
    Add("C", 5000);
    EXPECT_EQ(Pass(), (Names{"B", "C", "A"}));
}

TEST_F(TaskListTest, TaskThatKillsItselfLetsThePassGoOnWithItsSuccessor) {
    Add("last", 100);
    Add("suicide", 200, [](s_thread* t, void*) {
        g_Ran.push_back("suicide");
        ThreadKill(t);
    });
    Add("first", 300);
    EXPECT_EQ(Pass(), (Names{"first", "suicide", "last"}));
    EXPECT_EQ(Pass(), (Names{"first", "last"}));
}

// A task created during a pass runs in the same pass only when it lands after the task the pass goes
// on with.
struct CreatedDuringPassCase {
    uint32_t newPriority;
    Names firstPass;
    Names secondPass;
};

class CreatedDuringPassTest : public TaskListTest, public testing::WithParamInterface<CreatedDuringPassCase> {};

uint32_t g_NewPriority;

TEST_P(CreatedDuringPassTest, RunsThisPassOnlyWhenAfterTheRememberedNext) {
    g_NewPriority = GetParam().newPriority;
    Add("next", 500);
    Add("creator", 900, [](s_thread* t, void*) {
        g_Ran.push_back("creator");
        if (t->record == nullptr) {
            ThreadInsertPriorityDebug("new", nullptr, nullptr, Record, nullptr, g_NewPriority);
            t->record = t;  // create only once
        }
    });
    EXPECT_EQ(Pass(), GetParam().firstPass);
    EXPECT_EQ(Pass(), GetParam().secondPass);
}

INSTANTIATE_TEST_SUITE_P(
    Placement, CreatedDuringPassTest,
    testing::Values(CreatedDuringPassCase{100, {"creator", "next", "new"}, {"creator", "next", "new"}},
                    CreatedDuringPassCase{700, {"creator", "next"}, {"creator", "new", "next"}},
                    CreatedDuringPassCase{2000, {"creator", "next"}, {"new", "creator", "next"}}));

TEST_F(TaskListTest, KilledRecordIsTheNextOneHandedOut) {
    s_thread* a = Add("A", 10);
    ThreadKill(a);
    EXPECT_EQ(Add("B", 20), a);
}

TEST_F(TaskListTest, KillingATaskTwiceIsFatal) {
    s_thread* a = Add("A", 10);
    ThreadKill(a);
    char expected[128];
    std::snprintf(expected, sizeof expected,
                  "Assertion Failure: \"FALSE\"\n  File: QorThread\n  Line: 366\n  Thread %lx already removed!",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(a)));
    EXPECT_DEATH(ThreadKill(a), testing::HasSubstr(expected));
}

// A task that kills the task after it (whose record a new task then takes) must not make the pass run
// the new task out of order, nor run the killed one.
TEST_F(TaskListTest, KillingTheNextTaskKeepsThePassOnLiveTasks) {
    static s_thread* s_Victim;
    Add("tail", 100);
    s_Victim = Add("victim", 200);
    Add("killer", 300, [](s_thread* t, void*) {
        g_Ran.push_back("killer");
        if (s_Victim) {
            ThreadKill(s_Victim);
            s_Victim = nullptr;
            // Reuses the victim's record, far ahead of the pass.
            ThreadInsertPriorityDebug("reborn", nullptr, nullptr, Record, nullptr, 1000);
        }
        (void)t;
    });
    EXPECT_EQ(Pass(), (Names{"killer", "tail"}));
    EXPECT_EQ(Pass(), (Names{"reborn", "killer", "tail"}));
}

// A task running frames itself runs a whole nested pass, itself included; the outer pass then goes on.
TEST_F(TaskListTest, NestedPassRunsEveryTaskAndTheOuterPassResumes) {
    static int s_Depth;
    s_Depth = 0;
    Add("low", 100);
    Add("nester", 200, [](s_thread*, void*) {
        g_Ran.push_back("nester");
        if (s_Depth++ == 0) ThreadProcess(nullptr);
    });
    Add("high", 300);
    EXPECT_EQ(Pass(), (Names{"high", "nester", "high", "nester", "low", "low"}));
}

TEST_F(TaskListTest, TimerSkipsPassesAndSuspendKeepsATaskFromRunning) {
    s_thread* waiting = Add("waiting", 10);
    waiting->timer = 3;
    s_thread* suspended = Add("suspended", 20);
    suspended->suspend = 1;
    EXPECT_EQ(Pass(), Names{});
    EXPECT_EQ(Pass(), Names{});
    EXPECT_EQ(Pass(), (Names{"waiting"}));
    EXPECT_EQ(Pass(), (Names{"waiting"}));
}

TEST_F(TaskListTest, PoolExhaustionReportsAndDumpsTheList) {
    for (int i = 0; i < 64; ++i) ASSERT_NE(Add("filler", 10), nullptr);
    ReportCapture report;
    EXPECT_EQ(Add("one too many", 10), nullptr);
    std::string expected = "ThreadInsertPriorityDebug: RAN OUT OF THREADS!\n";
    for (int i = 0; i < 64; ++i) expected += "filler\n";
    EXPECT_EQ(report.Text(), expected);
    report.Clear();
    EXPECT_EQ(ThreadAppendDebug("appended", nullptr, nullptr, Record, nullptr), nullptr);
    EXPECT_EQ(report.Text(), "ThreadAppendDebug: OUT OF THREADS!\n");
}

TEST_F(TaskListTest, DumpPrintsFullLengthNamesWithoutReadingPastThem) {
    Add("0123456789012345678901234567890123456789", 10);  // longer than the field
    ReportCapture report;
    ThreadDumpList(nullptr);
    EXPECT_EQ(report.Text(), "01234567890123456789012345678901\n");
}

// An object's own chain: appended tasks take the priority of the node before them, and killing the chain
// from its first task empties the owner's head.
TEST_F(TaskListTest, OwnerChainAppendsAndKillsWhole) {
    s_linked_list chain = {nullptr, nullptr, 0};
    s_thread* a = ThreadAppendDebug("a", &chain, nullptr, Record, nullptr);
    s_thread* b = ThreadAppendDebug("b", &chain, nullptr, Record, nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->priority, 0u);
    EXPECT_EQ(b->priority, 0u);
    g_Ran.clear();
    ThreadProcess(a);
    EXPECT_EQ(g_Ran, (Names{"a", "b"}));
    EXPECT_TRUE(Pass().empty());  // not in the main list
    ThreadKillList(a);
    EXPECT_EQ(chain.next, nullptr);
    EXPECT_EQ(SystemThreadCount, 0);
}

TEST_F(TaskListTest, KillFunctionRunsWithTheTaskAndItsRecord) {
    static void* s_Seen;
    int payload = 7;
    s_thread* t = ThreadInsertPriorityDebug("k", nullptr, &payload, Record,
                                            [](s_thread*, void* record) { s_Seen = record; }, 10);
    ThreadKill(t);
    EXPECT_EQ(s_Seen, &payload);
    EXPECT_TRUE(t->flags & THREAD_FLAG_KILLED);
    EXPECT_EQ(SystemThreadCount, 0);
}

}  // namespace
