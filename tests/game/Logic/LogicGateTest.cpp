// Gates: short-circuit evaluation in array order, the results of empty gates, and the three-valued test.
#include "game/Logic/Src/ZQ_Logic.h"

#include <gtest/gtest.h>

#include <memory>

#include "tests/game/Logic/LogicTestSupport.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// Checks the gates and the identity leaf along two separate paths: Process, which answers 0 or 1,
// and TestState, which answers true, false or unknown. The children are FixedLogic nodes whose
// answers for the two paths are set independently, so a result on one path says nothing about the
// other. Given a log, a child adds its name whenever either path reaches it, which shows how far a
// gate went before it settled.
TEST(LogicGate, EmptyGatesProcessAndTestAsTheirNeutralAnswers) {
    UZQ_LogicGateAnd And;
    UZQ_LogicGateOr Or;
    UZQ_LogicGateNor Nor;
    UZQ_LogicGateNot Not;
    EXPECT_EQ(And.Process(nullptr), 1);
    EXPECT_EQ(Or.Process(nullptr), 0);
    EXPECT_EQ(Nor.Process(nullptr), 1);
    EXPECT_EQ(Not.Process(nullptr), 0);
    EXPECT_EQ(And.TestState(nullptr), LTR_True);
    EXPECT_EQ(Or.TestState(nullptr), LTR_False);
    EXPECT_EQ(Nor.TestState(nullptr), LTR_True);
    // An empty Not answers differently on the two paths: 0 from Process, but LTR_True here.
    EXPECT_EQ(Not.TestState(nullptr), LTR_True);
}

// One log runs through all three gates, so its order shows which children were reached. The And
// passes a (1) and stops at b (0), the Or passes d (0) and stops at e (1), and the Not settles on
// g; c, f and h must stay out of the log.
TEST(LogicGate, EvaluationStopsAtTheFirstDecisiveChild) {
    std::vector<std::string> log;
    std::unique_ptr<UZQ_LogicGateAnd> And(WithChildren(new UZQ_LogicGateAnd, new FixedLogic(1, LTR_True, &log, "a"),
                                                       new FixedLogic(0, LTR_True, &log, "b"),
                                                       new FixedLogic(1, LTR_True, &log, "c")));
    EXPECT_EQ(And->Process(nullptr), 0);
    std::unique_ptr<UZQ_LogicGateOr> Or(WithChildren(new UZQ_LogicGateOr, new FixedLogic(0, LTR_True, &log, "d"),
                                                     new FixedLogic(1, LTR_True, &log, "e"),
                                                     new FixedLogic(1, LTR_True, &log, "f")));
    EXPECT_EQ(Or->Process(nullptr), 1);
    std::unique_ptr<UZQ_LogicGateNot> Not(WithChildren(new UZQ_LogicGateNot, new FixedLogic(1, LTR_True, &log, "g"),
                                                       new FixedLogic(0, LTR_True, &log, "h")));
    EXPECT_EQ(Not->Process(nullptr), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "d", "e", "g"}));
}

// An unknown child does not end the search: Unknown then False still makes an And false, and
// Unknown then True makes an Or true. The gate answers unknown only when no child decides it, as
// with True and Unknown under an And. The null logs switch off the children's recording.
TEST(LogicGate, UnknownAnswersYieldOnlyWithoutADecisiveOne) {
    std::unique_ptr<UZQ_LogicGateAnd> TrueUnknown(WithChildren(
        new UZQ_LogicGateAnd, new FixedLogic(1, LTR_True, nullptr, ""), new FixedLogic(1, LTR_Unknown, nullptr, "")));
    EXPECT_EQ(TrueUnknown->TestState(nullptr), LTR_Unknown);
    std::unique_ptr<UZQ_LogicGateAnd> UnknownFalse(WithChildren(
        new UZQ_LogicGateAnd, new FixedLogic(1, LTR_Unknown, nullptr, ""), new FixedLogic(0, LTR_False, nullptr, "")));
    EXPECT_EQ(UnknownFalse->TestState(nullptr), LTR_False);
    std::unique_ptr<UZQ_LogicGateOr> UnknownTrue(WithChildren(
        new UZQ_LogicGateOr, new FixedLogic(1, LTR_Unknown, nullptr, ""), new FixedLogic(1, LTR_True, nullptr, "")));
    EXPECT_EQ(UnknownTrue->TestState(nullptr), LTR_True);
    std::unique_ptr<UZQ_LogicGateNor> NorTrue(WithChildren(new UZQ_LogicGateNor, new FixedLogic(1, LTR_True, nullptr, "")));
    EXPECT_EQ(NorTrue->TestState(nullptr), LTR_False);
    std::unique_ptr<UZQ_LogicGateNot> NotUnknown(WithChildren(new UZQ_LogicGateNot, new FixedLogic(1, LTR_Unknown, nullptr, "")));
    EXPECT_EQ(NotUnknown->TestState(nullptr), LTR_Unknown);
}

// The cast makes a value that is none of the three answers. The gate must stop on it with an
// assertion and not read it as true, false or unknown.
TEST(LogicGate, AnAnswerOutsideTheThreeIsFatal) {
    std::unique_ptr<UZQ_LogicGateOr> Or(
        WithChildren(new UZQ_LogicGateOr, new FixedLogic(1, ELogicTestResult(7), nullptr, "")));
    EXPECT_DEATH(Or->TestState(nullptr), QuotedAssert("false", "ZQ_Logic"));
}

TEST(LogicGate, IdentityAnswersItsValue) {
    // Off keeps its default IdentityValue, so the test also pins that default as 0.
    UZQ_LogicIdentity On, Off;
    On.IdentityValue = 1;
    EXPECT_EQ(On.Process(nullptr), 1);
    EXPECT_EQ(On.TestState(nullptr), LTR_True);
    EXPECT_EQ(Off.Process(nullptr), 0);
    EXPECT_EQ(Off.TestState(nullptr), LTR_False);
}

}  // namespace
