// Overlays: which are loaded and in what order, variant chains, replaced and appended transitions,
// match-type overlays, and the overlay loader's fatal reports.
#include <gtest/gtest.h>

#include "GameTables.h"
#include "game/CAP/CAPModelInfo.h"
#include "game/GameSettings.h"
#include "tests/game/AnimFSM/AnimFSMFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"

namespace {

// Loads a small base machine with overlays picked by a style mask, a character mask and the match
// type, then checks what the loader reported and how the merged machine behaves. Load takes the
// base text, a map from overlay code to overlay text, and the two masks. Its results are read
// through m_Machine and the loader's globals overlayMachines and overlayMachineCount. Pawns are
// then built on the merged machine to show which variant of a state they play. The fatal cases
// skip Load where needed: they write the machine files themselves and call CreateAnimFSM inside
// the death test.
const char* kBase =
    "machine: {StartingState: Idle}\n"
    "states: [{name: Idle, scripts: [Idle_01]}, {name: Walk}, {name: C}]\n"
    "transitions:\n"
    "  - {from: Idle, to: Walk, OrigName: 1, triggers: [{class: UZQ_AnimFSMTrigger, name: Go}]}\n"
    "  - {from: Idle, to: C, OrigName: 2, triggers: [{class: UZQ_AnimFSMTrigger, name: Cee}]}\n";

// Builds the expected report text: the code "MTYP" becomes the line for ANIMFSM/MTYPAN.BIN. An
// empty list gives an empty string, which matches a report without overlay lines.
std::string Lines(const std::vector<std::string>& codes) {
    std::string out;
    for (const std::string& code : codes) out += "Loading AnimFSM Overlay ANIMFSM/" + code + "AN.BIN\n";
    return out;
}

// Keeps just the overlay lines of a captured report, in their order, so that other messages of the
// load do not disturb the comparison with Lines.
std::string OverlayLines(const std::string& report) {
    std::string out;
    size_t at = 0;
    while ((at = report.find("Loading AnimFSM Overlay", at)) != std::string::npos) {
        const size_t end = report.find('\n', at);
        // The + 1 takes the newline along, as Lines ends each entry with one.
        out += report.substr(at, end - at + 1);
        // The search goes on from the newline, behind the match just taken; otherwise the same
        // line would be found again without end.
        at = end;
    }
    return out;
}

// One selection and the order it must give. Style and Chars are bit masks handed to Load; Codes
// holds the overlay codes in loading order, and its length is also the number of machines
// expected.
struct OrderCase {
    const char* Rule;
    unsigned long Style, Chars;
    int MatchType;
    std::vector<std::string> Codes;
};

// AnimFSMTest is already a gtest fixture, so the parameter comes in through WithParamInterface;
// TestWithParam would add a second testing::Test base.
class OverlayOrderTest : public AnimFSMTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(OverlayOrderTest, OverlaysLoadInTheirOrder) {
    // The match type has to stand before Load, because the overlays are chosen while the machine
    // is being built.
    UGameMatchManager::Singleton()->MatchType = uint8_t(GetParam().MatchType);
    ReportCapture report;
    Load(kBase, {}, GetParam().Style, GetParam().Chars);
    EXPECT_EQ(OverlayLines(report.Text()), Lines(GetParam().Codes));
    // Each reported overlay must also have become a machine of its own, so a line reported without
    // a loaded machine fails here.
    EXPECT_EQ(overlayMachineCount, int32_t(GetParam().Codes.size()));
}

// File code of the wrestler with this type bit. The underscore belongs to the file name here,
// while a created player's overlay uses a leading "C" and no underscore. The lookup's result is
// dereferenced at once, so the bit must have a row.
std::string Wrestler(uint32_t bit) { return std::string(AnimFSMOverlayCodeForType(bit)->code) + "_"; }

// The match type's overlay leads, then one for the special match, then styles, then wrestlers.
// Style mask 0x30 is 0x10 | 0x20 and gives ACRO, then BRAW. Wrestlers do not follow their bit
// order: with bits 0x1, 0x2, 0x10 and 0x20 set, the fifth bit, 0x10, loads ahead of 0x2.
INSTANTIATE_TEST_SUITE_P(
    Overlay, OverlayOrderTest,
    testing::Values(OrderCase{"two styles after the match type", 0x30, 0, EMatchType_Standard, {"MTYP", "ACRO", "BRAW"}},
                    OrderCase{"the steel cage right after the match type", 0x10, 0, EMatchType_SteelCage,
                              {"MTYP", "MCAG", "ACRO"}},
                    OrderCase{"tag teams", 0x80, 0, EMatchType_TagTeamTornado, {"MTYP", "MTAG", "BIGM"}},
                    OrderCase{"tables", 0x40, 0, EMatchType_TablesMatch, {"MTYP", "MTAB", "GRAP"}},
                    OrderCase{"the fifth wrestler comes second", 0, 0x1 | 0x2 | 0x10 | 0x20, EMatchType_Standard,
                              {"MTYP", Wrestler(0x1), Wrestler(0x10), Wrestler(0x2), Wrestler(0x20)}}),
    RuleName<OrderCase>);

// Overlay text that redefines Idle with one script. The pointer leads into a static string which
// the next call overwrites, so a caller needing two texts must copy the first before asking for
// the second.
const char* kIdleOf(const char* script) {
    static std::string text;
    text = std::string("states: [{name: Idle, scripts: [") + script + "]}]\n";
    return text.c_str();
}

// A match of two with a created player in slot 1 whose record chooses the alphabetical rows given.
class CreatedPlayerOverlayTest : public AnimFSMTest {
protected:
    void SetUp() override {
        AnimFSMTest::SetUp();
        // Saved before the changes below, so that TearDown can put back the whole settings block
        // in one assignment.
        m_Settings = g_GameSettings.m_Current;
        g_GameSettings.m_Current.iNumPlayers = 2;
        g_GameSettings.m_Current.selectedCharacter[0] = 2;
        // The -1 marks slot 1 as the created player, in contrast to slot 0 with its ordinary
        // selection.
        g_GameSettings.m_Current.selectedCharacter[1] = -1;
    }
    // The settings and the created player's record are globals that outlive the fixture, so both
    // are reset before the base class tears down.
    void TearDown() override {
        g_GameSettings.m_Current = m_Settings;
        g_GlobalCapModelInfo.SetDefaults();
        AnimFSMTest::TearDown();
    }
    // Both arguments are row indices into AlphabetizedPlayerTable, not type bits; the type bit is
    // the row's remap.
    static void Choose(int32_t style, int32_t finisher) {
        g_GlobalCapModelInfo.wrestlingstyle = style;
        g_GlobalCapModelInfo.fin_finisher = finisher;
    }
    decltype(g_GameSettings.m_Current) m_Settings;
};

TEST_F(CreatedPlayerOverlayTest, TheFinisherWrestlersCreatedOverlayGivesTheCreatedPlayerItsStates) {
    const CAPFinRemapTableEntry& finisher = AlphabetizedPlayerTable[4];
    const std::string code = std::string("C") + AnimFSMOverlayCodeForPlayer(finisher.player)->code;
    // Style row 7 and finisher row 4 differ, so the two wrestlers' overlays can be told apart in
    // the report.
    Choose(7, 4);
    // The level manager puts the style wrestler's bit into the masks.
    const uint32_t styleBit = AlphabetizedPlayerTable[7].remap;
    ReportCapture report;
    // The character mask carries the style wrestler's bit alone. The finisher's "C" overlay is
    // therefore chosen through the created player's record, and it loads last.
    Load(kBase, {{code, kIdleOf("Idle_Created")}}, 0, styleBit);
    EXPECT_EQ(OverlayLines(report.Text()), Lines({"MTYP", Wrestler(styleBit), code}));
    AnimFSMState* slot = m_Machine->FindState(FName("Idle"));
    ASSERT_NE(slot, nullptr);
    // The overlay's variant now heads the slot. The top style bit marks it as a created player's
    // state, and the character type ties it to the finisher wrestler.
    EXPECT_EQ(slot->templateStyle, 0x80000000u);
    EXPECT_EQ(slot->templateCharType, finisher.remap);
    // The created player (his pawn carries the finisher wrestler's remap) plays the overlay's state; a
    // wrestler of another type the base's.
    AGamePawn* created = Pawn(1, 0, 0, finisher.remap);
    // The second pawn must differ in type from the finisher: 0x2 serves unless the finisher has
    // that bit, in which case 0x4 is taken.
    AGamePawn* other = Pawn(0, 0, finisher.remap == 0x2 ? 0x4 : 0x2);
    EXPECT_EQ(Script(created).Name, FName("Idle_Created"));
    EXPECT_EQ(Script(other).Name, FName("Idle_01"));
}

// An unusable finisher row is reported but not fatal. The rest of the selection still loads, here
// MTYP and BRAW, and Idle keeps no variant beside the base's state.
TEST_F(CreatedPlayerOverlayTest, AFinisherChoiceNamingNoWrestlerIsReportedAndLoadsNothing) {
    Choose(0, kCapAlphabetizedRows);
    ReportCapture report;
    Load(kBase, {}, 0x20, 0);
    EXPECT_NE(report.Text().find("Unknown CAP FSM!\n"), std::string::npos);
    EXPECT_EQ(OverlayLines(report.Text()), Lines({"MTYP", "BRAW"}));
    EXPECT_EQ(m_Machine->FindState(FName("Idle"))->linkedState, nullptr);
}

TEST_F(AnimFSMTest, TwoStylesRedefiningAStateMakeAChainOfThree) {
    // Copied into std::string because the second kIdleOf call reuses the buffer of the first.
    const std::string braw = kIdleOf("Idle_Brawler");
    const std::string grap = kIdleOf("Idle_Grappler");
    Load(kBase, {{"BRAW", braw}, {"GRAP", grap}}, 0x20 | 0x40, 0);
    AnimFSMState* slot = m_Machine->FindState(FName("Idle"));
    ASSERT_NE(slot, nullptr);
    // A later overlay goes to the head of the chain: GRAP (0x40), then BRAW (0x20), then the base
    // with style 0. FindState returns the head, so following linkedState walks back through the
    // loading order.
    EXPECT_EQ(slot->templateStyle, 0x40u);
    ASSERT_NE(slot->linkedState, nullptr);
    EXPECT_EQ(slot->linkedState->templateStyle, 0x20u);
    ASSERT_NE(slot->linkedState->linkedState, nullptr);
    EXPECT_EQ(slot->linkedState->linkedState->templateStyle, 0u);
    EXPECT_EQ(slot->linkedState->linkedState->linkedState, nullptr);

    AGamePawn* brawler = Pawn(0, 0x20);
    AGamePawn* grappler = Pawn(1, 0x40);
    // Style 0x10 matches neither variant, so this pawn falls through the chain to the base state
    // at its end.
    AGamePawn* other = Pawn(2, 0x10);
    EXPECT_EQ(Script(brawler).Name, FName("Idle_Brawler"));
    EXPECT_EQ(Script(grappler).Name, FName("Idle_Grappler"));
    EXPECT_EQ(Script(other).Name, FName("Idle_01"));
    // Every variant has its own copy of the base's transitions.
    EXPECT_EQ(slot->NumOutTransitions, 2);
    EXPECT_NE(slot->transitionsOut, slot->linkedState->linkedState->transitionsOut);
    // The overlays bring no transitions at all; the brawler can reach Walk solely through the base
    // transitions copied to his variant.
    brawler->AnimFSM->ProcessTriggerName(FName("Go"), -1.0f, nullptr);
    brawler->AnimFSM->Tick(0.0f);
    EXPECT_EQ(StateOf(brawler), "Walk");
}

TEST_F(AnimFSMTest, AVariantWithoutScriptsPlaysThoseOfItsBase) {
    // The overlay sets a timer and no scripts. The remaining time of 2.0 proves that the variant
    // was entered, although the script still comes from the base.
    Load(kBase, {{"ACRO", "states: [{name: Idle, TimerLength: 2.0}]\n"}}, 0x10, 0);
    AGamePawn* acrobat = Pawn(0, 0x10);
    EXPECT_EQ(Script(acrobat).Name, FName("Idle_01"));
    EXPECT_FLOAT_EQ(acrobat->AnimFSM->TimeRemaining, 2.0f);
}

// A transition's identity here is its source, target and OrigName. The first overlay entry matches
// Idle -> Walk with OrigName 1 and takes that slot; the second, with OrigName 3, matches nothing
// and goes to the end.
TEST_F(AnimFSMTest, AnOverlayTransitionReplacesItsIdentityInPlaceAndANewOneIsAppended) {
    Load(kBase,
         {{"BRAW",
           "states: [{name: D}]\n"
           "transitions:\n"
           "  - {from: Idle, to: Walk, OrigName: 1, triggers: [{class: UZQ_AnimFSMTrigger, name: Step}]}\n"
           "  - {from: Idle, to: D, OrigName: 3, triggers: [{class: UZQ_AnimFSMTrigger, name: Dee}]}\n"}},
         0x20, 0);
    AnimFSMState* idle = m_Machine->FindState(FName("Idle"));
    // Index 0 holds the match type's overlay, which loads even without text given for it, so BRAW
    // is at index 1.
    AnimFSMMachine* overlay = overlayMachines[1];
    ASSERT_EQ(idle->NumOutTransitions, 3);
    EXPECT_EQ(idle->transitionsOut[0], &overlay->Transitions[0]);
    EXPECT_EQ(idle->transitionsOut[1], &m_Machine->Transitions[1]);
    EXPECT_EQ(idle->transitionsOut[2], &overlay->Transitions[1]);
    EXPECT_EQ(idle->overlayTransitionsOut[0], &overlay->Transitions[0]);
    AnimFSMState* walk = m_Machine->FindState(FName("Walk"));
    // The target's in-list is changed as well: Walk still has one entry, now the overlay's.
    // Leaving the base's entry there would make the two directions disagree.
    ASSERT_EQ(walk->NumInTransitions, 1);
    EXPECT_EQ(walk->transitionsIn[0], &overlay->Transitions[0]);
    // Base lists 4, D's own in-list 1, Idle's appended run 3 (its old run of 2 stays taken).
    EXPECT_EQ(AnimFSMPointerSlotsFree(), ANIMFSM_POINTER_SLOTS - 8);

    AGamePawn* pawn = Pawn(0);
    // The replacement listens for "Step", so the base's "Go" has no effect any more.
    pawn->AnimFSM->ProcessTriggerName(FName("Go"), -1.0f, nullptr);
    pawn->AnimFSM->Tick(0.0f);
    EXPECT_EQ(StateOf(pawn), "Idle");
    pawn->AnimFSM->ProcessTriggerName(FName("Dee"), -1.0f, nullptr);
    pawn->AnimFSM->Tick(0.0f);
    EXPECT_EQ(StateOf(pawn), "D");
}

TEST_F(AnimFSMTest, AMatchTypeStateOfABaseNameIsNotLinkedButItsTransitionsAreMerged) {
    Load(kBase,
         {{"MTYP",
           "states: [{name: Idle, scripts: [Ignored]}, {name: Ring}]\n"
           "transitions: [{from: Idle, to: Ring, triggers: [{class: UZQ_AnimFSMTrigger, name: Ring}]},"
           " {from: None, to: Ring, triggers: [{class: UZQ_AnimFSMTrigger, name: Anywhere}]},"
           " {from: Idle, to: C, Disable: 1, OrigName: 2}]\n"}},
         0x10, 0);
    // In contrast to a style overlay, the match type's Idle does not become a variant: the base
    // state keeps style 0 and its own script, and "Ignored" is not played.
    AnimFSMState* idle = m_Machine->FindState(FName("Idle"));
    EXPECT_EQ(idle->linkedState, nullptr);
    EXPECT_EQ(idle->templateStyle, 0u);
    // States of the match type carry all style bits, where the base's carry none.
    EXPECT_EQ(overlayMachines[0]->States[1].templateStyle, 0xFFFFFFFFu);
    // The transition from None has no source state to hang on, so it is kept in the machine's list
    // of free transitions.
    EXPECT_EQ(m_Machine->FreeTransitions.Num(), 1);
    AGamePawn* pawn = Pawn(0);
    EXPECT_EQ(Script(pawn).Name, FName("Idle_01"));
    pawn->AnimFSM->ProcessTriggerName(FName("Ring"), -1.0f, nullptr);
    pawn->AnimFSM->Tick(0.0f);
    EXPECT_EQ(StateOf(pawn), "Ring");
    // The replaced Idle -> C of the match type is disabled: "Cee" no longer leaves Idle.
    AGamePawn* other = Pawn(1);
    other->AnimFSM->ProcessTriggerName(FName("Cee"), -1.0f, nullptr);
    other->AnimFSM->Tick(0.0f);
    EXPECT_EQ(StateOf(other), "Idle");
}

// The match type, the four styles of 0xF0 and ten wrestler bits ask for 1 + 4 + 10 = 15 overlays,
// one more than the loader accepts.
TEST_F(AnimFSMTest, AFifteenthOverlayStops) {
    uint32_t chars = 0;
    for (int i = 0; i < 10; ++i) chars |= 1u << i;
    EXPECT_DEATH(Load(kBase, {}, 0xF0, chars),
                 BareAssert("overlayMachineCount < MAX_OVERLAYMACHINES", "AnimFSM", "overlayMachineCount > MAX_OVERLAYMACHINES\n"));
}

TEST_F(AnimFSMTest, AnExhaustedPointerPoolStops) {
    // Built in code because ten thousand transitions would be unwieldy as text.
    AfMachine base;
    base.startingState = "A";
    base.states.resize(1);
    base.states[0].name = "A";
    for (int i = 0; i < 10000; ++i) {
        AfTransition t;
        // A transition from A to itself needs a pointer in A's out-list and another in its
        // in-list, so the base alone asks for twenty thousand slots.
        t.source = t.target = "A";
        base.transitions.push_back(t);
    }
    std::map<std::string, AfMachine> overlays;
    // Redefining A adds a variant that needs its own copy of those lists. The second argument of
    // Parse is true for overlays and false for a base.
    overlays["BRAW"] = Parse("states: [{name: A}]\n", true);
    WriteMachines(base, overlays);
    EXPECT_DEATH(CreateAnimFSM(0x20, 0),
                 BareAssert("\"state->transitionsIn != NULL\"", "AnimFSM",
                            "Need to increase the number of Transitions in AnimFSMTransitionPointerList"));
}

TEST_F(AnimFSMTest, OverlayTransitionsBetweenUnknownStatesStop) {
    const AfMachine base = Parse(kBase, false);
    // The writer is given a machine that knows "Elsewhere", so it accepts the overlays, while the
    // base on disc lacks that state. Only in this way does the bad name get as far as the loader.
    AfMachine wider = base;
    wider.states.push_back(AfState());
    wider.states.back().name = "Elsewhere";
    // The base set is written first, so that the two overlay pairs written below are what the
    // loader finds.
    WriteMachines(base);
    std::vector<uint8_t> an, str;
    std::string error;
    ASSERT_TRUE(AfWriteMachine(Parse("transitions: [{from: Elsewhere, to: Idle}]\n", true), &wider, &an, &str, &error));
    Write("ANIMFSM/ACROAN.BIN", an);
    Write("ANIMFSM/ACROSTR.BIN", str);
    ASSERT_TRUE(AfWriteMachine(Parse("transitions: [{from: Idle, to: Elsewhere}]\n", true), &wider, &an, &str, &error));
    Write("ANIMFSM/BRAWAN.BIN", an);
    Write("ANIMFSM/BRAWSTR.BIN", str);
    // Each mask selects one of the two bad overlays: 0x10 the ACRO file with the unknown source,
    // 0x20 the BRAW file with the unknown target. Death tests run in a child process, so the first
    // stop leaves nothing behind for the second.
    EXPECT_DEATH(CreateAnimFSM(0x10, 0), BareAssert("srcState", "AnimFSM", "Unknown Source State"));
    EXPECT_DEATH(CreateAnimFSM(0x20, 0), BareAssert("dstState", "AnimFSM", "Unknown Destination State"));
}

TEST_F(AnimFSMTest, AMissingOverlayFileStops) {
    WriteMachines(Parse(kBase, false));
    // Only the grappler overlay is taken away, and the mask 0x40 below is the one that asks for
    // it.
    std::filesystem::remove(std::filesystem::path(m_Disc) / "ANIMFSM/GRAPAN.BIN");
    EXPECT_DEATH(CreateAnimFSM(0x40, 0),
                 BareAssert("file > 0", "AnimFSM", "Unknown AnimFSMOverlay File: ANIMFSM/GRAPAN.BIN\n"));
}

}  // namespace
