// State-logic chains: depth-first actions and the positional branches of conditional nodes.
#include "game/Logic/Src/ZQ_StateLogic.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/game/Logic/LogicTestSupport.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// Runs state-logic nodes and compares the order in which their actions logged themselves. For a
// conditional node the position of a child decides its role: the first runs when the test passes,
// the second when it fails, the third either way and a fourth not at all. Each BranchCase gives
// the test's answer and the number of children, then the names expected in the log and how often
// the test may be called.
struct BranchCase {
    const char* Rule;
    int32_t Test;
    int Children;
    std::vector<std::string> Ran;
    int Calls;
    // GoogleTest finds this by argument-dependent lookup and prints the rule for a failing case.
    friend void PrintTo(const BranchCase& c, std::ostream* os) { *os << c.Rule; }
};

class ConditionalBranches : public testing::TestWithParam<BranchCase> {};

TEST_P(ConditionalBranches, RunThenElseAndAlwaysByPosition) {
    const BranchCase& c = GetParam();
    std::vector<std::string> log;
    std::unique_ptr<FixedCondition> Node(new FixedCondition(c.Test));
    const char* names[] = {"then", "else", "always", "fourth"};
    // Appending one child per pass keeps position and name in step; names has four entries, so
    // Children must not exceed 4.
    for (int i = 0; i < c.Children; ++i) WithChildren(Node.get(), new LoggedAction(&log, names[i]));
    Node->Process(nullptr, 0.0f);
    EXPECT_EQ(log, c.Ran);
    EXPECT_EQ(Node->Calls, c.Calls);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConditionalBranches,
    testing::Values(BranchCase{"no children never tests", 1, 0, {}, 0},
                    BranchCase{"one child and a failing test runs nothing", 0, 1, {}, 1},
                    BranchCase{"one child and a passing test runs it", 1, 1, {"then"}, 1},
                    BranchCase{"three children and a failing test run else then always", 0, 3, {"else", "always"}, 1},
                    BranchCase{"three children and a passing test run then then always", 1, 3, {"then", "always"}, 1},
                    BranchCase{"a fourth child never runs", 1, 4, {"then", "always"}, 1}),
    RuleName<BranchCase>);

TEST(StateLogic, AnActionRunsItselfThenEachChildsWholeSubtree) {
    std::vector<std::string> log;
    // The null child must be skipped without ending the walk, so b still runs after a and a1. The
    // cast gives the null a pointer type, without which WithChildren could not deduce its template
    // argument.
    std::unique_ptr<LoggedAction> Root(WithChildren(
        new LoggedAction(&log, "root"), WithChildren(new LoggedAction(&log, "a"), new LoggedAction(&log, "a1")),
        static_cast<LoggedAction*>(nullptr), new LoggedAction(&log, "b")));
    Root->Process(nullptr, 0.0f);
    EXPECT_EQ(log, (std::vector<std::string>{"root", "a", "a1", "b"}));
}

// The base class can be instantiated, so a node type that does not override Process is caught only
// when it runs.
TEST(StateLogic, TheBaseProcessIsFatal) {
    UZQ_StateLogic Base;
    EXPECT_DEATH(Base.Process(nullptr, 0.0f), BareAssert("0", "ZQ_StateLogic", "Undefined Process called\n"));
}

}  // namespace
