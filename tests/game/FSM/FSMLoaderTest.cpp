// The AI state-machine loader: the asset and move-list files, record byte counts, indices, invalid codes
// and damaged files.
#include "game/AI/Src/ZQ_AIFSMLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/os/ByteOrder.h"
#include "platform/os/Sanitized.h"
#include "tests/game/FSM/FSMLoaderFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"

#if defined(TORVANE_SANITIZED)
#include <sanitizer/lsan_interface.h>
// A list replaced by a later one of the same name is left to the match's heap group, as in the game.
#define LEAVES_REPLACED_LISTS __lsan::ScopedDisabler ReplacedLists
#else
#define LEAVES_REPLACED_LISTS
#endif

namespace {

// Fixes the source name in the expected assertion text, so each test gives just the failed
// expression and its message.
std::string Loader(const std::string& Expression, const std::string& Message) {
    return BareAssert(Expression, "ZQ_FSMLoader", Message);
}

TEST_F(FSMLoaderTest, AMissingAssetGivesNullAndOnlyTheFileLayersLine) {
    // A moves file with no lists is written so that the asset is the one file missing. The report
    // is compared whole, and a second missing file could add a line of its own.
    Write("AIFSM/AIMOVES.BIN", AiWriteMoves({}));
    ReportCapture report;
    EXPECT_EQ(Create("AIFSM/MWFSM.BIN"), nullptr);
    EXPECT_EQ(report.Text(), "Fileopen: Unable to open file \"AIFSM/MWFSM.BIN\"\n");
    // The move-list map is made even though the asset could not be opened, so a null asset does
    // not mean there is nothing to free. The fixture's Create notes the map for TearDown.
    EXPECT_NE(gMoveLists, nullptr);
}

TEST_F(FSMLoaderTest, LoadsMachinesStatesAndTheHeapLine) {
    ReportCapture report;
    UZQ_AIFSM* asset = Load(OneStateAsset());
    ASSERT_NE(asset, nullptr);
    // Load writes the asset but no moves file, and without that file no map is made.
    EXPECT_EQ(gMoveLists, nullptr);
    // The text is searched, not compared whole, because the heap figure follows this prefix and
    // differs from run to run.
    EXPECT_NE(report.Text().find("CreateZQ_FSM: AIFSM/MWFSM.BIN - main heap usage: "), std::string::npos);
    ASSERT_EQ(asset->Machines.Num(), 1);
    UZQ_FSMMachine* m = asset->Machines(0);
    EXPECT_EQ(m->States.Num(), 1);
    EXPECT_EQ(m->StartingState, m->States(0));
    EXPECT_STREQ(m->States(0)->Name.GetName(), "S");
    EXPECT_EQ(m->LogicBlocks[3], nullptr);
    DeleteZQ_FSM(asset);
}

TEST_F(FSMLoaderTest, DuplicateListsReplaceAndHighCrcKeysAreFound) {
    LEAVES_REPLACED_LISTS;
    std::string high;
    // Looks for a name whose CRC has its top bit set. Where long has 64 bits, 0x80000000 widens to
    // 2147483648 as an unsigned value but to -2147483648 as a signed one, and those are two
    // different map keys. Storing and finding must widen the same way.
    for (int i = 0; high.empty(); ++i) {
        std::string name = "HIGH" + std::to_string(i);
        if (FName(name.c_str()).GetCRC() >= 0x80000000u) high = name;
    }
    AiMoveList first{"STRIKE", {AiMove{1.0f, {}}}};
    // The two STRIKE lists differ in length, one move against two, so the count read back tells
    // which of them the map kept.
    AiMoveList second{"STRIKE", {AiMove{2.0f, {AiStep{0, 0}}}, AiMove{3.0f, {}}}};
    AiMoveList highList{high, {}};
    Write("AIFSM/AIMOVES.BIN", AiWriteMoves({first, second, highList}));
    DeleteZQ_FSM(Load(OneStateAsset()));
    // The map stays allocated after the delete; take it again from a new load.
    DeleteZQ_FSM(Load(OneStateAsset()));
    Write("AIFSM/AIMOVES.BIN", AiWriteMoves({first, second, highList}));
    UZQ_AIFSM* asset = Load(OneStateAsset());
    ASSERT_NE(gMoveLists, nullptr);
    // The key is widened from the unsigned CRC straight to long. A cast through a signed 32-bit
    // type would miss names with a high CRC.
    UGameAIMovesList** strike = gMoveLists->Find(long(FName("STRIKE").GetCRC()));
    ASSERT_NE(strike, nullptr);
    EXPECT_EQ((*strike)->Moves.Num(), 2);
    EXPECT_EQ((*strike)->Moves(0).Move.Num(), 1);
    EXPECT_EQ((*strike)->Moves(0).Move(0).EmulateJoystick, 0);

    // The record holds nothing but the four big-endian bytes of the CRC, so ZQ_AIReadListKey has
    // to find the list by that key alone. The list is empty of moves, which must not make it count
    // as missing.
    BeWriter key;
    key.U32(FName(high.c_str()).GetCRC());
    long file = Open(key.Bytes());
    FZQ_RecordReader reader(file, GZQStateLogicLayout[0], nullptr);
    UGameAIMovesList* list = nullptr;
    ZQ_AIReadListKey(reader, list);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->mName, FName(high.c_str()));
    FileClose(int32_t(file));
    DeleteZQ_FSM(asset);
    // Deleting the asset clears the global pointer. That is why the fixture saves the map right
    // after each load: afterwards the global no longer leads to it.
    EXPECT_EQ(gMoveLists, nullptr);
}

TEST_F(FSMLoaderTest, NoMachinesIsFatal) {
    AiAsset empty;
    EXPECT_DEATH(Load(empty), Loader("(numMachines > 0)", "No machines!"));
}

TEST_F(FSMLoaderTest, APriorityClassOrBehaviourTypeOutOfRangeIsFatalNamingTheMachine) {
    AiAsset asset = OneStateAsset();
    asset.machines[0].name = "Striker";
    // 8 and 2 are the largest values accepted, and the asset loads with both. The checks below use
    // the next ones up, 9 and 3.
    asset.machines[0].priorityClass = 8;
    asset.machines[0].behaviorType = 2;
    UZQ_AIFSM* loaded = Load(asset);
    ASSERT_NE(loaded, nullptr);
    DeleteZQ_FSM(loaded);
    asset.machines[0].priorityClass = 9;
    EXPECT_DEATH(Load(asset), Loader("(PriorityClass < aibp_priority_MAX)", "Invalid priority class 9 in machine Striker.\n"));
    // The priority class goes back to a valid value, so the behaviour type is the one field left
    // that can stop the load.
    asset.machines[0].priorityClass = 0;
    asset.machines[0].behaviorType = 3;
    EXPECT_DEATH(Load(asset), Loader("(BehaviorType < aifsm_bt_MAX)", "Invalid behavior type 3 in machine Striker.\n"));
}

TEST_F(FSMLoaderTest, ANegativeLogicBlockCountIsFatal) {
    AiAsset asset = OneStateAsset();
    asset.machines[0].logicCounts[2] = -1;
    EXPECT_DEATH(Load(asset), Loader("(numMachineLogicBlocks[k] >= 0)", "Invalid number of logic blocks."));
    // Starts from a fresh asset, since the machine's own -1 would still be there and could stop
    // the load before the state's count is checked.
    asset = OneStateAsset();
    asset.machines[0].states[0].logicCounts[0] = -1;
    EXPECT_DEATH(Load(asset), Loader("(numLogicBlocks[k] >= 0)", "Invalid number of logic blocks."));
}

TEST_F(FSMLoaderTest, NegativeIndicesAreNoneAndTheLargestStateBlockWins) {
    AiAsset asset = OneStateAsset();
    AiMachine& m = asset.machines[0];
    m.start = -1;
    // The larger block comes first, 8 bytes before 4. A loader that kept the last state's size
    // would give 4, so the expected 8 proves that the maximum is taken.
    m.states[0].varsSize = 8;
    AiState second;
    second.name = "T";
    second.varsSize = 4;
    m.states.push_back(second);
    AiTransition t;
    t.name = "Out";
    t.target = -1;
    m.post.push_back(t);
    // Each pair is a state index and a transition index, and either may be -1 on its own. Here
    // {-1, 0} gives no state with transition 0; below, {1, -1} gives state T with no transition.
    m.postPairs.push_back({-1, 0});
    m.eventPairs.push_back({1, -1});
    const std::string sixty(60, 'E');
    asset.entitySize = 4;
    asset.entity.push_back({sixty, 0});
    UZQ_AIFSM* loaded = Load(asset);
    UZQ_FSMMachine* lm = loaded->Machines(0);
    EXPECT_EQ(lm->StartingState, nullptr);
    EXPECT_EQ(lm->PostStepTransitions(0)->TargetState, nullptr);
    EXPECT_EQ(lm->PossiblePostStepTransitions(0).State, nullptr);
    EXPECT_EQ(lm->PossiblePostStepTransitions(0).Transition, lm->PostStepTransitions(0));
    EXPECT_EQ(lm->PossibleEventTransitions(0).State, lm->States(1));
    EXPECT_EQ(lm->PossibleEventTransitions(0).Transition, nullptr);
    EXPECT_EQ(lm->StateVarsStorageSize, 8);
    // The lookup returns a pointer to the offset, so a variable at offset 0 can be told from an
    // unknown name. Finding it also shows that all 60 characters were read, as a shortened name
    // would be a different FName.
    ASSERT_NE(loaded->GetByteOffsetForEntityVariable(FName(sixty.c_str())), nullptr);
    DeleteZQ_FSM(loaded);
}

TEST_F(FSMLoaderTest, IndexZeroIntoAnEmptyListIsFatalNamingTheMachine) {
    AiAsset asset = OneStateAsset();
    // The state index -1 is allowed, but transition 0 needs at least one pre-step transition and
    // the machine has none. Zero gets no special treatment as an empty value.
    asset.machines[0].prePairs.push_back({-1, 0});
    EXPECT_DEATH(Load(asset), "CreateZQ_FSM: machine Main has no transitions for index 0");
}

TEST_F(FSMLoaderTest, RecordByteCounts) {
    long file = Open(NodeBytes(AiNone(ZQT_TransitionLogic)));
    // The pointer starts as a non-null dummy, so the null check below proves that the reader wrote
    // the result itself. An empty chain is just its four-byte code.
    UZQ_AsyncLogic* logic = reinterpret_cast<UZQ_AsyncLogic*>(1);
    EXPECT_EQ(ReadTransitionLogicChain(file, &logic, nullptr), 4);
    EXPECT_EQ(logic, nullptr);
    FileClose(int32_t(file));

    AiNode gate = AiMakeNode(ZQT_TransitionLogic, "And");
    AiNode on = AiMakeNode(ZQT_TransitionLogic, "Identity");
    on.Field("IdentityValue").i = 1;
    gate.Field("Children").nodes = {on, on};
    // The gate takes 8 bytes, code and child count, and each identity 8 more, code and value: 8 +
    // 8 + 8 = 24. The second identity's value therefore lies at bytes 20 to 23.
    std::vector<uint8_t> bytes = NodeBytes(gate);
    bytes[20] = 0;  // the second identity's bytes 00 00 00 01: the first byte counts
    bytes[23] = 1;
    file = Open(bytes);
    EXPECT_EQ(ReadTransitionLogicChain(file, &logic, nullptr), 24);
    FileClose(int32_t(file));
    TArray<UZQ_AsyncLogic*>& children = *logic->GetChildren();
    // The first identity keeps the value the writer gave it and is true. The second would also be
    // true if its four bytes were read as one integer, which would be 1.
    EXPECT_EQ(children(0)->Process(nullptr), 1);
    EXPECT_EQ(children(1)->Process(nullptr), 0);
    delete logic;

    AiNode product = AiMakeNode(ZQT_Formula, "Multiply");
    AiNode two = AiMakeNode(ZQT_Formula, "ConstantInt");
    two.Field("ConstantValue").i = 2;
    product.Field("Left").nodes = {two};
    product.Field("Right").nodes = {two};
    file = Open(NodeBytes(product));
    UZQ_Formula* formula = nullptr;
    // Four bytes of code for the product and 8 for each constant, code and value, make 4 + 8 + 8 =
    // 20. Unlike the gate, the product stores no child count.
    EXPECT_EQ(ReadFormula(file, &formula), 20);
    FileClose(int32_t(file));
    delete formula;

    AiNode withDefault = AiMakeNode(ZQT_Formula, "FloatVariableWithDefault");
    withDefault.Field("HasBeenSetName").text = "SetOnce";
    file = Open(NodeBytes(withDefault));
    EXPECT_EQ(ReadFormula(file, &formula), 184);
    FileClose(int32_t(file));
    delete formula;
}

// One bad code: Kind picks the reader that meets it, Message is the text it must stop with, and
// Rule is the label shown for the case.
struct InvalidCase {
    const char* Rule;
    EZQ_TreeKind Kind;
    int32_t Code;
    const char* Message;
    friend void PrintTo(const InvalidCase& c, std::ostream* os) { *os << c.Rule; }
};

class InvalidCodes : public FSMLoaderTest, public testing::WithParamInterface<InvalidCase> {};

TEST_P(InvalidCodes, StopTheLoadWithTheReadersMessage) {
    const InvalidCase& c = GetParam();
    BeWriter out;
    // The zeros after the code give the reader enough bytes to go on with, so a stop comes from
    // the code and not from the end of the file.
    out.S32(c.Code).Zeros(64);
    long file = Open(out.Bytes());
    EXPECT_DEATH(
        {
            UZQ_StateLogic* s = nullptr;
            UZQ_AsyncLogic* t = nullptr;
            UZQ_Formula* f = nullptr;
            // A valid code is made classless here, in the dying process only, whatever the game builds.
            if (std::strncmp(c.Message, "No class", 8) == 0) {
                // Formulas need no such line, because none of the formula cases expects a missing
                // class.
                if (c.Kind == ZQT_StateLogic) ZQ_FSMRegisterStateLogic(c.Code, nullptr);
                if (c.Kind == ZQT_TransitionLogic) ZQ_FSMRegisterTransitionLogic(c.Code, nullptr);
            }
            if (c.Kind == ZQT_StateLogic) ReadStateLogicChain(file, &s, 0);
            if (c.Kind == ZQT_TransitionLogic) ReadTransitionLogicChain(file, &t, nullptr);
            if (c.Kind == ZQT_Formula) ReadFormula(file, &f);
        },
        Loader("FALSE", c.Message));
}

// Codes are taken past the end, below zero and from gaps inside the range: 31 and 56 are invalid
// although 58 and 65 have layout rows. Transitions are tried with -2 because -1 validly ends a
// chain, while for a formula -1 is already an error. Codes 2 and 11 are valid and fail just
// because their class is taken away.
INSTANTIATE_TEST_SUITE_P(
    Cases, InvalidCodes,
    testing::Values(InvalidCase{"formula 13", ZQT_Formula, 13, "Invalid formula type."},
                    InvalidCase{"formula minus one", ZQT_Formula, -1, "Invalid formula type."},
                    InvalidCase{"state 49", ZQT_StateLogic, 49, "Invalid state-logic type."},
                    InvalidCase{"state minus two", ZQT_StateLogic, -2, "Invalid state-logic type."},
                    InvalidCase{"transition 31", ZQT_TransitionLogic, 31, "Invalid transition-logic type."},
                    InvalidCase{"transition 40", ZQT_TransitionLogic, 40, "Invalid transition-logic type."},
                    InvalidCase{"transition 56", ZQT_TransitionLogic, 56, "Invalid transition-logic type."},
                    InvalidCase{"transition 82", ZQT_TransitionLogic, 82, "Invalid transition-logic type."},
                    InvalidCase{"transition minus two", ZQT_TransitionLogic, -2, "Invalid transition-logic type."},
                    InvalidCase{"state without a class", ZQT_StateLogic, 2, "No class for state-logic type 2."},
                    InvalidCase{"transition without a class", ZQT_TransitionLogic, 11,
                                "No class for transition-logic type 11."}),
    RuleName<InvalidCase>);

TEST_F(FSMLoaderTest, NegationCountsAndGateCounts) {
    BeWriter none;
    // A formula of code 12 with a count of -5 is read as having no children: 4 bytes of code and 4
    // of count, 8 in all.
    none.S32(12).S32(-5);
    long file = Open(none.Bytes());
    UZQ_Formula* formula = nullptr;
    EXPECT_EQ(ReadFormula(file, &formula), 8);
    EXPECT_EQ(formula->GetChildren()->Num(), 0);
    FileClose(int32_t(file));
    delete formula;
    BeWriter gate;
    gate.S32(0).S32(-1);
    file = Open(gate.Bytes());
    UZQ_AsyncLogic* logic = nullptr;
    // The gate passes its count on to the array, so the stop is the array's own assertion and not
    // a loader message. Formula and gate differ here on purpose of the test.
    EXPECT_DEATH(ReadTransitionLogicChain(file, &logic, nullptr), QuotedAssert("Count>=0", "UnArray"));
}

TEST_F(FSMLoaderTest, TheEmptyStateLogicTakesNoChildren) {
    BeWriter ok;
    // The 77 lies beyond the record. A result of 8 shows that the reader stopped after the code
    // and the zero count.
    ok.S32(19).S32(0).S32(77);
    long file = Open(ok.Bytes());
    UZQ_StateLogic* logic = reinterpret_cast<UZQ_StateLogic*>(1);
    EXPECT_EQ(ReadStateLogicChain(file, &logic, 0), 8);
    // Code 19 makes no object: the dummy pointer is overwritten with null, though the record's 8
    // bytes are still counted.
    EXPECT_EQ(logic, nullptr);
    FileClose(int32_t(file));
    BeWriter bad;
    // A child count of 1 is refused even when that child is itself empty.
    bad.S32(19).S32(1).S32(-1);
    file = Open(bad.Bytes());
    EXPECT_DEATH(ReadStateLogicChain(file, &logic, 0), Loader("FALSE", "Invalid state-logic type."));
}

TEST_F(FSMLoaderTest, TreesDeeperThanTheLimitAreInvalid) {
    // Builds a chain of nested nodes: each level is code 1 with one child, and the final -1 closes
    // the innermost. A depth of 255 gives 255 * 8 + 4 = 2044 bytes.
    auto Nots = [](int depth) {
        BeWriter out;
        for (int i = 0; i < depth; ++i) out.S32(1).S32(1);
        out.S32(-1);
        return out.Bytes();
    };
    // 255 levels are the deepest chain that loads. One more stops with the same message as an
    // unknown code, so that message can also mean too much nesting.
    long file = Open(Nots(255));
    UZQ_AsyncLogic* logic = nullptr;
    ReadTransitionLogicChain(file, &logic, nullptr);
    FileClose(int32_t(file));
    delete logic;
    file = Open(Nots(256));
    EXPECT_DEATH(ReadTransitionLogicChain(file, &logic, nullptr), Loader("FALSE", "Invalid transition-logic type."));
}

// The compiled sample asset, cut at many places: every cut ends in the truncation report.
TEST_F(FSMLoaderTest, ATruncatedFileIsFatalWhereverItIsCut) {
    AiAsset asset = OneStateAsset();
    // The state gets a logic block and the machine a transition, so that cuts also fall inside
    // tree records and not just in the headers.
    AiNode timer = AiMakeNode(ZQT_StateLogic, "SetTimer");
    timer.Field("Timer").var = {"t", 1, 0, 0};
    asset.machines[0].states[0].varsSize = 4;
    asset.machines[0].states[0].blocks[0] = timer;
    AiTransition t;
    t.name = "Stay";
    t.logic = AiMakeNode(ZQT_TransitionLogic, "Identity");
    asset.machines[0].post.push_back(t);
    const std::vector<uint8_t> whole = AiWriteAsset(asset);
    // A step of 7 moves the cut through every position within a four-byte group: 0, 7, 14 and 21
    // leave remainders 0, 3, 2 and 1. Cut 0 is an empty file, and the whole file is never tried,
    // since it would load.
    for (size_t cut = 0; cut < whole.size(); cut += 7) {
        Write("AIFSM/MWFSM.BIN", std::vector<uint8_t>(whole.begin(), whole.begin() + long(cut)));
        EXPECT_DEATH(Create("AIFSM/MWFSM.BIN"),
                     Loader("FALSE", "CreateZQ_FSM: AIFSM/MWFSM.BIN is truncated\n"))
            << "cut at " << cut;
    }
}

// The combat-history condition counts by latest events or seconds, at least or at most: any other
// code is refused at load with the file's name, never met in the middle of a match.
TEST_F(FSMLoaderTest, ACombatHistoryConditionWithAnUnknownCodeIsRefusedWithTheFile) {
    struct Case {
        const char* Field;
        int32_t Value;
    };
    // Each case sets one field and leaves the other as the writer made it, so the message must
    // name exactly the field that was changed. 2 is the first value past the valid pair.
    for (const Case& c : {Case{"Units", 2}, Case{"Comparison", 255}}) {
        AiAsset asset = OneStateAsset();
        AiTransition t;
        t.name = "Stay";
        t.logic = AiMakeNode(ZQT_TransitionLogic, "CombatHistogram");
        t.logic.Field(c.Field).i = c.Value;
        asset.machines[0].post.push_back(t);
        EXPECT_DEATH(Load(asset), Loader("FALSE", std::string("CreateZQ_FSM: AIFSM/MWFSM.BIN: CombatHistogram ") +
                                                      c.Field + " " + std::to_string(c.Value) + " is not 0 or 1\n"))
            << c.Field;
    }
    AiAsset good = OneStateAsset();
    AiTransition t;
    t.name = "Stay";
    t.logic = AiMakeNode(ZQT_TransitionLogic, "CombatHistogram");
    // Both fields take 1, the highest value allowed, to show that the check does not refuse valid
    // codes.
    t.logic.Field("Units").i = 1;
    t.logic.Field("Comparison").i = 1;
    good.machines[0].post.push_back(t);
    UZQ_AIFSM* loaded = Load(good);
    ASSERT_NE(loaded, nullptr);
    DeleteZQ_FSM(loaded);
}

// A stop on a damaged record of the whole file names the file before the record's message.
TEST_F(FSMLoaderTest, AnInvalidRecordOfTheFileStopsNamingTheFile) {
    AiAsset asset = OneStateAsset();
    AiTransition t;
    t.name = "Stay";
    t.logic = AiMakeNode(ZQT_TransitionLogic, "Identity");
    asset.machines[0].post.push_back(t);
    std::vector<uint8_t> bytes = AiWriteAsset(asset);
    // The transition's logic code follows its name, priority, two flags and target.
    const std::string name = "Stay";
    // The other names in this asset are Main and S, so the first match for Stay is the
    // transition's name field.
    const auto at = std::search(bytes.begin(), bytes.end(), name.begin(), name.end());
    ASSERT_NE(at, bytes.end());
    // Four bytes are overwritten in place and the file keeps its length, so the load stops on the
    // code and not on truncation. The write is big-endian, like the rest of the file.
    BeWrite32(&*at + ZQ_TRANSITION_NAME_BYTES + 4 + 1 + 1 + 4, 31);  // no transition logic has this code
    Write("AIFSM/MWFSM.BIN", bytes);
    EXPECT_DEATH(Create("AIFSM/MWFSM.BIN"),
                 "Damaged data file: AIFSM/MWFSM.BIN\n" + Loader("FALSE", "Invalid transition-logic type."));
}

// Reads just the static layout tables, so it needs no disc folder. A changed field in one of these
// rows changes the number of bytes the loader consumes for that record.
TEST(FSMLayout, RowSizesFollowTheirFields) {
    EXPECT_EQ(ZQ_FSMRecordFixedBytes(ZQT_StateLogic, GZQStateLogicLayout[10]), 188);
    EXPECT_EQ(ZQ_FSMRecordFixedBytes(ZQT_StateLogic, GZQStateLogicLayout[12]), 357);
    EXPECT_EQ(ZQ_FSMRecordFixedBytes(ZQT_StateLogic, GZQStateLogicLayout[38]), 228);
    EXPECT_EQ(ZQ_FSMRecordFixedBytes(ZQT_TransitionLogic, GZQTransitionLogicLayout[11]), 164);
    EXPECT_EQ(ZQ_FSMRecordFixedBytes(ZQT_TransitionLogic, GZQTransitionLogicLayout[58]), 304);
    // The fixed part of this row is 7 bytes; two blocks of 64 that it does not include bring the
    // total to 135.
    EXPECT_EQ(ZQ_FSMRecordFixedBytes(ZQT_TransitionLogic, GZQTransitionLogicLayout[65]) + 2 * 64, 135);
    for (int32_t code : {14, 18, 20, 44, 45}) EXPECT_EQ(ZQ_FSMRecordFixedBytes(ZQT_StateLogic, GZQStateLogicLayout[code]), 8);
    EXPECT_EQ(ZQ_FSMRecordFixedBytes(ZQT_StateLogic, GZQStateLogicLayout[47]), 12);
    // 18 is not a multiple of four, so record sizes must not be rounded up to an aligned size.
    EXPECT_EQ(ZQ_FSMRecordFixedBytes(ZQT_TransitionLogic, GZQTransitionLogicLayout[9]), 18);
    // These two codes have no row, which fits the invalid-code cases above, where both stop the
    // load.
    EXPECT_EQ(ZQ_FSMLayoutRow(ZQT_TransitionLogic, 31), nullptr);
    EXPECT_EQ(ZQ_FSMLayoutRow(ZQT_TransitionLogic, 56), nullptr);
}

}  // namespace
