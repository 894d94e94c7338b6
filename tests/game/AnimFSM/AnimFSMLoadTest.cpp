// The base machine files: index padding, transition texts, slave names, masks, and damaged files.
#include <gtest/gtest.h>

#include <cstring>

#include "tests/game/AnimFSM/AnimFSMFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "tools/lib/AnimScriptWriter.h"
#include "tools/lib/BeWriter.h"

namespace {

// Two states A and B; `ab` transitions A -> B on "Go" and `global` global ones into B.
AfMachine TwoStates(int ab, int global) {
    AfMachine m;
    m.startingState = "A";
    m.states.resize(2);
    m.states[0].name = "A";
    m.states[1].name = "B";
    // The A -> B transitions come first and the global ones after them, and the index checks of
    // the padding test rely on that order.
    for (int i = 0; i < ab + global; ++i) {
        AfTransition t;
        t.source = i < ab ? "A" : "None";
        t.target = "B";
        t.triggers.push_back(AfMakeTrigger(35, "Go"));
        m.transitions.push_back(t);
    }
    return m;
}

// Padding is in bytes, not entries. An entry takes four bytes, so seven entries lack one, which is
// 4 bytes.
struct PaddingCase {
    const char* Rule;
    int Ab, Global;
    uint32_t Padding;
};

class IndexPaddingTest : public AnimFSMTest, public testing::WithParamInterface<PaddingCase> {};

// Measures the written file first, then loads the same machine, so the writer and the loader have
// to agree on the padding.
TEST_P(IndexPaddingTest, IndexListsArePaddedToEightEntries) {
    const AfMachine m = TwoStates(GetParam().Ab, GetParam().Global);
    std::vector<uint8_t> an, str;
    std::string error;
    ASSERT_TRUE(AfWriteMachine(m, nullptr, &an, &str, &error)) << error;
    // An A -> B transition is listed twice, in A's out-list and in B's in-list, while a global one
    // is only in B's in-list. Three and one give 2 * 3 + 1 = 7.
    const uint32_t total = uint32_t(2 * GetParam().Ab + GetParam().Global);
    const size_t transitions = m.transitions.size();
    // The sum is a 32-byte header, two states of 64, the padded index lists, and 96 bytes for each
    // transition with its one trigger. For the first case that is 32 + 128 + 28 + 4 + 384 = 576.
    EXPECT_EQ(an.size(), 32 + 2 * 64 + 4 * total + GetParam().Padding + transitions * (64 + 32));
    WriteMachines(m);
    m_Machine = CreateAnimFSM(0, 0);
    ASSERT_EQ(m_Machine->NumTransitions, transitions);
    AnimFSMState& a = m_Machine->States[0];
    AnimFSMState& b = m_Machine->States[1];
    EXPECT_EQ(a.NumOutTransitions, GetParam().Ab);
    EXPECT_EQ(b.NumInTransitions, total - uint32_t(GetParam().Ab));
    // An empty list loads as a null pointer, so code that walks one must go by the count.
    EXPECT_EQ(a.transitionsIn, nullptr);
    EXPECT_EQ(b.transitionsOut, nullptr);
    // Holds because every transition here targets B and the in-list keeps file order.
    for (uint32_t i = 0; i < b.NumInTransitions; ++i) EXPECT_EQ(b.transitionsIn[i], &m_Machine->Transitions[i]);
    EXPECT_EQ(m_Machine->FreeTransitions.Num(), GetParam().Global);
    EXPECT_EQ(m_Machine->Transitions[0].TargetState, &b);
}

// The totals are 2 * 3 + 1 = 7, 2 * 4 = 8 and 1. The last lacks seven entries of four bytes, hence
// 28.
INSTANTIATE_TEST_SUITE_P(Load, IndexPaddingTest,
                         testing::Values(PaddingCase{"seven entries take four bytes of padding", 3, 1, 4},
                                         PaddingCase{"eight entries take none", 4, 0, 0},
                                         PaddingCase{"one entry takes seven words", 0, 1, 28}),
                         RuleName<PaddingCase>);

// Global is the expected length of the machine's list of free transitions, 0 or 1 since the file
// holds one transition. Disabled is the expected Disable flag.
struct TextCase {
    const char* Rule;
    const char* Text;
    const char* Source;
    const char* Target;
    int Global;
    int Disabled;
};

class TransitionTextTest : public AnimFSMTest, public testing::WithParamInterface<TextCase> {};

// Writes a valid machine and then replaces only the transition's text in the string file, so any
// difference after the load comes from parsing that text.
TEST_P(TransitionTextTest, TheTextNamesTheStatesAndMarksGlobalAndDisabledTransitions) {
    std::vector<uint8_t> an, str;
    std::string error;
    ASSERT_TRUE(AfWriteMachine(TwoStates(1, 0), nullptr, &an, &str, &error)) << error;
    // The transition text follows the two states' texts (name, inherited name).
    const size_t at = 2 * (96 + 64);
    // Clears the old text so that a shorter new one ends in a zero. Otherwise "AB" could keep the
    // tail of the longer text it replaces.
    std::memset(&str[at], 0, 256);
    std::memcpy(&str[at], GetParam().Text, std::strlen(GetParam().Text));
    Write("ANIMFSM/FSM_AN.BIN", an);
    Write("ANIMFSM/FSM_STR.BIN", str);
    m_Machine = CreateAnimFSM(0, 0);
    AnimFSMTransition& t = m_Machine->Transitions[0];
    EXPECT_EQ(t.Name, FName(GetParam().Text));
    EXPECT_EQ(t.SourceStateName, FName(GetParam().Source));
    EXPECT_EQ(t.TargetStateName, FName(GetParam().Target));
    EXPECT_EQ(m_Machine->FreeTransitions.Num(), GetParam().Global);
    EXPECT_EQ(t.Disable, GetParam().Disabled);
}

// The literals are split after \xBB because a hex escape takes every hex digit that follows, and
// the B of the state name is one. The marks are looked for in the whole text and stay in the
// names: "BNone" makes its transition global yet remains the target, and "DEBUG_A" remains the
// source.
INSTANTIATE_TEST_SUITE_P(Load, TransitionTextTest,
                         testing::Values(TextCase{"source and target around the separator", "A\xBB" "B", "A", "B", 0, 0},
                                         TextCase{"no separator names no states", "AB", "None", "None", 0, 0},
                                         TextCase{"a None source is global", "None\xBB" "B", "None", "B", 1, 0},
                                         TextCase{"None anywhere is global", "A\xBB" "BNone", "A", "BNone", 1, 0},
                                         TextCase{"DEBUG_ anywhere disables", "DEBUG_A\xBB" "B", "DEBUG_A", "B", 0, 1}),
                         RuleName<TextCase>);

// State A gives one name, so its slots 1 and 2 must read as none, and B gives none at all, so its
// first slot does too.
TEST_F(AnimFSMTest, SlaveNamesBeyondTheCountAreNone) {
    Load("machine: {StartingState: A}\nstates: [{name: A, slaveNames: [Grab]}, {name: B}]\n");
    EXPECT_EQ(m_Machine->States[0].SlaveTriggerName[0], FName("Grab"));
    EXPECT_EQ(m_Machine->States[0].SlaveTriggerName[1], FName_NONE);
    EXPECT_EQ(m_Machine->States[0].SlaveTriggerName[2], FName_NONE);
    EXPECT_EQ(m_Machine->States[1].SlaveTriggerName[0], FName_NONE);
}

TEST_F(AnimFSMTest, MasterStatesReadTheirSlaveTriggersAndOthersDoNot) {
    Load("machine: {StartingState: A}\n"
         "states:\n"
         "  - {name: A}\n"
         "  - {name: M, StateType: 5, slaves: [{class: UZQ_AnimFSMTrigger, name: S1}],"
         " secondarySlaves: [{class: UZQ_AnimFSMTrigger, name: S2}, {code: 104}]}\n"
         "  - {name: P, StateType: 13, slaves: [{class: UZQ_AnimFSMTrigger, name: S3}]}\n");
    const AnimFSMState& m = m_Machine->States[1];
    ASSERT_EQ(m.SlaveTriggers.Num(), 1);
    EXPECT_EQ(const_cast<AnimFSMState&>(m).SlaveTriggers(0)->InternalName, FName("S1"));
    ASSERT_EQ(m.SecondarySlaveTriggers.Num(), 2);
    // The trigger with code 104 loads as a null entry but still counts, so the list has length 2
    // and whoever walks it must expect null.
    EXPECT_EQ(const_cast<AnimFSMState&>(m).SecondarySlaveTriggers(1), nullptr);
    ASSERT_EQ(m_Machine->States[2].SlaveTriggers.Num(), 1);
}

TEST_F(AnimFSMTest, WithoutMasksNoOverlayIsLoaded) {
    // The capture has to exist before the load, whose messages are what is checked.
    ReportCapture report;
    Load("machine: {StartingState: A}\nstates: [{name: A}]\n");
    EXPECT_EQ(report.Text().find("Loading AnimFSM Overlay"), std::string::npos);
    EXPECT_NE(report.Text().find("AnimFSM Load"), std::string::npos);
    EXPECT_NE(report.Text().find("AnimFSM Exit"), std::string::npos);
    EXPECT_EQ(overlayMachineCount, 0);
    // The machine has this trigger although the YAML names no trigger at all.
    EXPECT_STREQ(m_Machine->THEPuppetTrigger->InternalName.GetName(), "PuppetTrigger");
    EXPECT_EQ(m_Machine->THEPuppetTrigger->qorTriggerType, 35);
}

TEST_F(AnimFSMTest, DeleteReleasesThePoolAndTheOverlays) {
    Load("machine: {StartingState: A}\nstates: [{name: A}]\n", {}, 0x10, 0);
    EXPECT_EQ(overlayMachineCount, 2);
    DeleteAnimFSM(m_Machine);
    // TearDown deletes any machine still set here, so the pointer is cleared to prevent a second
    // delete.
    m_Machine = nullptr;
    EXPECT_EQ(overlayMachineCount, 0);
    EXPECT_EQ(AnimFSMTransitionPointerList, nullptr);
}

// Builds the expected assertion text. The message begins with both file names, so each case passes
// only the problem itself.
std::string Damage(const std::string& what) { return BareAssert("FALSE", "AnimFSM", "ANIMFSM/FSM_AN.BIN / ANIMFSM/FSM_STR.BIN: " + what); }

// Each case damages its own copy of a good file in one place, so the message can only come from
// the matching check. The string file stays intact throughout.
TEST_F(AnimFSMTest, DamagedFilesStopTheLoadNamingTheProblem) {
    std::vector<uint8_t> an, str;
    std::string error;
    ASSERT_TRUE(AfWriteMachine(TwoStates(1, 0), nullptr, &an, &str, &error)) << error;
    Write("ANIMFSM/FSM_STR.BIN", str);

    // The whole file is 32 + 128 + 8 + 24 + 96 = 288 bytes, so 248 remain and the last records are
    // incomplete.
    std::vector<uint8_t> cut(an.begin(), an.end() - 40);
    Write("ANIMFSM/FSM_AN.BIN", cut);
    EXPECT_DEATH(CreateAnimFSM(0, 0), Damage("file ends early"));

    std::vector<uint8_t> trees = an;
    // Offset 84 lies in the first state's record, 52 bytes past the 32-byte header. The value 40
    // is above the limit of 32.
    BeWrite32(&trees[32 + 52], 40);
    Write("ANIMFSM/FSM_AN.BIN", trees);
    EXPECT_DEATH(CreateAnimFSM(0, 0), Damage("NumAnimTrees outside 0 to 32"));

    std::vector<uint8_t> index = an;
    // The machine has a single transition, so 0 is the only valid index.
    BeWrite32(&index[32 + 64], 7);  // A's out-list entry
    Write("ANIMFSM/FSM_AN.BIN", index);
    EXPECT_DEATH(CreateAnimFSM(0, 0), Damage("transition index out of range"));

    std::vector<uint8_t> count = an;
    // Claims 268435456 records in a file of 288 bytes.
    BeWrite32(&count[4], 0x10000000);
    Write("ANIMFSM/FSM_AN.BIN", count);
    EXPECT_DEATH(CreateAnimFSM(0, 0), Damage("more states and transitions than the file holds"));
}

// A flipped inherited name in the string file names no state: reported, and the state inherits nothing.
TEST_F(AnimFSMTest, AnInheritedNameThatNoStateCarriesIsReported) {
    ReportCapture report;
    Load("machine: {StartingState: A}\nstates: [{name: A, inherits: Ghost}, {name: B, inherits: A}]\n");
    EXPECT_NE(report.Text().find("ANIMFSM/FSM_AN.BIN / ANIMFSM/FSM_STR.BIN: state A inherits the unknown state Ghost\n"),
              std::string::npos)
        << report.Text();
    EXPECT_EQ(report.Text().find("state B inherits"), std::string::npos);
    EXPECT_EQ(m_Machine->States[0].inheritedState, nullptr);
    // The unknown name does not end the load: B's link to A is still resolved after A's own has
    // failed.
    EXPECT_EQ(m_Machine->States[1].inheritedState, &m_Machine->States[0]);
}

// With the script sets loaded, a script name that no set holds (a flipped byte in the string file) is
// reported with both files; names the sets hold are not.
TEST_F(AnimFSMTest, AScriptNameThatNoSetHoldsIsReported) {
    // One set with one script that holds nothing but an end command, which is enough for "Known"
    // to be found.
    AnsFileData scripts;
    scripts.records = {AnsRecord{ZQ_AnimScriptCmd_End::Tag, {}}};
    scripts.sets.resize(1);
    scripts.sets[0].scripts.resize(1);
    scripts.sets[0].scripts[0].name = "Known";
    Write("ANS/ANS_BE.BIN", AnsWriteFile(scripts));
    AnimScriptStaticInit();
    AnimScriptStartup();
    ReportCapture report;
    Load("machine: {StartingState: A}\nstates: [{name: A, scripts: [Known]}, {name: B, scripts: [Known, Knowo]}]\n");
    EXPECT_NE(report.Text().find("ANIMFSM/FSM_AN.BIN / ANIMFSM/FSM_STR.BIN: state B names the unknown script Knowo\n"),
              std::string::npos)
        << report.Text();
    EXPECT_EQ(report.Text().find("state A names"), std::string::npos);
    EXPECT_NE(m_Machine->States[1].ScriptId[0], nullptr);
    // The unknown script leaves a null in its own slot, so the slots keep the order of the names
    // in the YAML.
    EXPECT_EQ(m_Machine->States[1].ScriptId[1], nullptr);
    // The states hold pointers to the loaded scripts, so the machine goes before the scripts shut
    // down. TearDown's delete would come after that.
    DeleteAnimFSM(m_Machine);
    m_Machine = nullptr;
    AnimScriptShutdown();
}

// SetUp leaves the disc folder empty and nothing is written here, so opening the base file is the
// step that fails.
TEST_F(AnimFSMTest, AMissingBaseFileStops) {
    EXPECT_DEATH(CreateAnimFSM(0, 0), BareAssert("file > 0", "AnimFSM", "AnimFSM - File did not open."));
}

}  // namespace
