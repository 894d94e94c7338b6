// The script file loader, the sets and scripts it builds, their lookups, and its fatal cases.
#include <gtest/gtest.h>

#include "GameTables.h"
#include "game/AnimFSM/AnimFSMUpdate.h"
#include "game/GamePawn/GamePawn.h"
#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"

namespace {

// The tests in this group write a script file to a temporary disc, load it and read back the sets,
// scripts, command table and memory pool that the load filled. The fixture's Load does the writing
// and the startup together, while tests that need a damaged or absent file call AnimScriptStartup
// themselves. A test that loads twice shuts down in between, because the tables are globals shared
// by both loads. Fatal cases run as death tests in a child process, so the tables that a failing
// load half fills never reach the parent. Their expected text is put together here from the failed
// expression and the message.
std::string Loader(const std::string& expression, const std::string& message) {
    return BareAssert(expression, "ZQ_AnimScript", message);
}

// The End tag serves as the plain filler record wherever a test needs a valid command without
// parameters.
constexpr int32_t kEnd = ZQ_AnimScriptCmd_End::Tag;

TEST_F(AnimScriptTest, LoadPrintsItsLinesAndBuildsSetsScriptsAndCommands) {
    // A record's position is its id: 0 is the End command and 1 the velocity command. Script A
    // therefore runs the velocity at frame 0 and End at frame 5.
    AnsFileData file = OneSet({Rec(kEnd), Rec(ZQ_AnimScriptCmd_SetXYVelocity::Tag, {FF(3), FF(4), FI(0)})},
                              {Script("A", {Ref(0, 1), Ref(5, 0)}), Script("B", {Ref(2, 0)}, true)});
    ReportCapture report;
    Load(file);
    // The top is 2 because the table counts records, not the three references that the scripts
    // make to them.
    EXPECT_EQ(report.Text(),
              "Loading AnimScript file ANS.BIN\nParsing AnimScript file ANS.BIN\ncommandArrayTop: 2\n");
    EXPECT_EQ(UZQ_AnimScriptsCount, 1);
    EXPECT_EQ(AnimScriptSets.Num(), 1);
    EXPECT_EQ(AnimScriptSets(0), UZQ_AnimScripts[0]);
    FName a("A");
    ZQ_AnimScript* script = FindAnimScript(a);
    ASSERT_NE(script, nullptr);
    EXPECT_EQ(script->mList.Num(), 2);
    EXPECT_EQ(script->mListTime(1), 5);
    // No animation is named "A", and that leaves the index at -1 without stopping the load.
    EXPECT_EQ(script->mAnimResourceIndex, -1);
    auto* vel = static_cast<ZQ_AnimScriptCmd_SetXYVelocity*>(script->mList(0));
    EXPECT_EQ(vel->mXVelocity, 3.0f);
    EXPECT_EQ(vel->mYVelocity, 4.0f);
    // One shared record serves every script that refers to it.
    FName b("B");
    EXPECT_EQ(FindAnimScript(b)->mList(0), script->mList(1));
    EXPECT_EQ(FindAnimScript(b)->m_bIsMirrored, 1);
    EXPECT_EQ(script->mUSet, UZQ_AnimScripts[0]);
    EXPECT_EQ(UZQ_AnimScripts[0]->GetSet()->mVersion, 0x01000830);
    // TearDown shuts down once more after this, so a shutdown with nothing loaded has to be
    // harmless.
    AnimScriptShutdown();
    EXPECT_EQ(FindAnimScript(a), nullptr);
    EXPECT_EQ(AnimScriptSets.Num(), 0);
}

// The walk runner keeps the walk script it found until the scripts go: after a shutdown and another
// load (the next match's, or the same match restarted) it runs the new load's script, never the freed one.
TEST_F(AnimScriptTest, TheWalkRunnerLooksItsScriptUpAgainAfterAShutdown) {
    AGamePawn Pawn;  // without a script player: the runner finds its script and runs nothing
    FName walk("WalkFwd_01");
    Load(OneSet({Rec(kEnd)}, {Script("WalkFwd_01", {Ref(0, 0)})}));
    RunScriptCommandsForWalk(&Pawn);
    // Without this check the comparison below would also pass with both pointers null.
    ASSERT_NE(FindAnimScript(walk), nullptr);
    EXPECT_EQ(ScriptRef, FindAnimScript(walk));
    AnimScriptShutdown();
    EXPECT_EQ(ScriptRef, nullptr);
    // The extra script in front moves the walk script to another place in the pool. With the same
    // file again, a stale pointer could equal the new address and the test would prove nothing.
    Load(OneSet({Rec(kEnd)}, {Script("Before", {Ref(0, 0)}), Script("WalkFwd_01", {Ref(0, 0)})}));
    RunScriptCommandsForWalk(&Pawn);
    EXPECT_EQ(ScriptRef, FindAnimScript(walk));
}

TEST_F(AnimScriptTest, RecordsWithoutSetsLoadAndReadTheCurrentVersion) {
    AnsFileData file;
    file.records = {Rec(kEnd), Rec(ZQ_AnimScriptCmd_SetXYVelocity::Tag, {FF(1), FF(2), FI(0)})};
    Load(file);
    EXPECT_EQ(UZQ_AnimScriptsCount, 0);
    EXPECT_EQ(commandArrayTop, 2u);
    // This load built no set for slot 0, yet the version query still has to answer for it.
    EXPECT_EQ(AnimScriptSetVersion(UZQ_AnimScripts[0]), 0x01000830);
    FName none("Anything");
    EXPECT_EQ(FindAnimScript(none), nullptr);
}

TEST_F(AnimScriptTest, ScriptsFindTheirAnimationInTheAnimationTable) {
    AnsScript walk = Script("Walk", {});
    // Script() gives the script and its animation the same name. Changing one of them shows that
    // the table is searched by the animation's name, not the script's.
    walk.anim = "WalkFwd_01";
    Load(OneSet({}, {walk, Script("NoSuchAnimation", {})}));
    FName name("Walk"), missing("NoSuchAnimation");
    FName anim("WalkFwd_01");
    EXPECT_EQ(FindAnimScript(name)->mAnimResourceIndex, FindAnimationIndex(anim));
    EXPECT_STREQ(FindAnimScript(name)->mAnimName.GetName(), "WalkFwd_01");
    // This rules out that the equality above held because both lookups returned -1.
    EXPECT_GE(FindAnimScript(name)->mAnimResourceIndex, 0);
    EXPECT_EQ(QorAnims[FindAnimScript(name)->mAnimResourceIndex].GameName, anim.GetCRC());
    EXPECT_EQ(FindAnimScript(missing)->mAnimResourceIndex, -1);
}

TEST_F(AnimScriptTest, LookupsTakeTheLowerSlotAndTheFirstInFileOrder) {
    AnsFileData file;
    file.records = {Rec(kEnd), Rec(ZQ_AnimScriptCmd_PlayRateReset::Tag)};
    // Slot 0 stays empty, slot 1 holds two scripts named A and slot 2 a third. The expected winner
    // is the first one in slot 1.
    file.sets.resize(3);
    file.sets[1].scripts = {Script("A", {Ref(0, 0)}), Script("A", {Ref(0, 0), Ref(1, 0)})};
    file.sets[2].scripts = {Script("A", {Ref(0, 1)})};
    Load(file);
    FName a("A");
    ZQ_AnimScript* found = FindAnimScript(a);
    EXPECT_EQ(found, UZQ_AnimScripts[1]->GetSet()->mList(0));
    // The entry count tells the duplicates of slot 1 apart: the first has one entry, the second
    // two.
    EXPECT_EQ(found->mList.Num(), 1);
    EXPECT_EQ(UZQ_AnimScripts[0]->GetSet()->mList.Num(), 0);
}

// One row of the bone table test; Rule is the readable text that RuleName uses to name the case.
struct BoneCase {
    const char* Rule;
    const char* name;
    long id;
};
class BoneIds : public AnimScriptTest, public testing::WithParamInterface<BoneCase> {};
TEST_P(BoneIds, MapNamesToBones) {
    FName name(GetParam().name);
    EXPECT_EQ(GetBoneId(name), GetParam().id);
}
// Two names may share a bone, as torso and spine1 do with id 3, and the "(NULL)" name gives -1
// where an unknown name is fatal.
INSTANTIATE_TEST_SUITE_P(Cases, BoneIds,
                         testing::Values(BoneCase{"torso is spine1", "torso", 3}, BoneCase{"spine1", "spine1", 3},
                                         BoneCase{"the misspelt ring", "lefthandrign2", 14},
                                         BoneCase{"the position locator", "position_locator", 35},
                                         BoneCase{"a row after the locator", "rightuplegroll", 31},
                                         BoneCase{"the null row", "(NULL)", -1}),
                         RuleName<BoneCase>);

TEST_F(AnimScriptTest, AnUnknownBoneIsFatal) {
    FName name("tail");
    EXPECT_DEATH(GetBoneId(name), BareAssert("0", "ZQ_AnimScript", "Unable to GetBoneId() for tail\n"));
}

TEST_F(AnimScriptTest, EntryCountsInlineConditionalsAndStrings) {
    AnsFileData file = OneSet({Rec(kEnd), Rec(ZQ_AnimScriptCmd_GotoScript::Tag, {FS("")})},
                              {Script("M", {Ref(0, 0), Ref(0, 0), Ref(0, 0), Ref(0, 0), Ref(0, 0)}, true),
                               Script("Z", {}),
                               Script("C", {Inline(0, ZQ_AnimScriptCmd_ExecuteIfRand::Tag, 'I', 1, 25.0f), Ref(0, 0),
                                            Inline(0, ZQ_AnimScriptCmd_ExecuteIfRand::Tag, 'E', 0, 50.0f), Ref(1, 1)})});
    Load(file);
    FName m("M"), z("Z"), c("C");
    EXPECT_EQ(FindAnimScript(m)->mList.Num(), 5);
    EXPECT_EQ(FindAnimScript(m)->m_bIsMirrored, 1);
    EXPECT_EQ(FindAnimScript(z)->mList.Num(), 0);
    EXPECT_EQ(FindAnimScript(z)->m_bIsMirrored, 0);
    ZQ_AnimScript* cond = FindAnimScript(c);
    auto* first = static_cast<ZQ_AnimScriptCmd_ExecuteIfRand*>(cond->mList(0));
    auto* second = static_cast<ZQ_AnimScriptCmd_ExecuteIfRand*>(cond->mList(2));
    // The type letter 'I' loads as branch type 1 and 'E' as 2.
    EXPECT_EQ(first->GetBranchType(), 1);
    EXPECT_EQ(second->GetBranchType(), 2);
    EXPECT_EQ(first->mCmdsOwned, 1);
    EXPECT_EQ(first->mPercent, 25.0f);
    EXPECT_EQ(second->mPercent, 50.0f);
    // Inline conditionals are appended after the last record.
    EXPECT_EQ(commandArray[2], first);
    // Two shared records in slots 0 and 1 plus two inline conditionals in slots 2 and 3 make 4.
    EXPECT_EQ(commandArrayTop, 4u);
    // A string of length 0 is the none name; a jump to no loaded script keeps a null target.
    auto* jump = static_cast<ZQ_AnimScriptCmd_GotoScript*>(cond->mList(3));
    EXPECT_EQ(jump->mScriptName.Index, 0);
    EXPECT_EQ(jump->mBranchScript, nullptr);
}

TEST_F(AnimScriptTest, GotoScriptTargetsResolveAfterTheLoad) {
    // First jumps to a script that stands after it in the file, so the target can't be found while
    // First itself is being read.
    AnsFileData file = OneSet({Rec(ZQ_AnimScriptCmd_GotoScript::Tag, {FS("Later")}),
                               Rec(ZQ_AnimScriptCmd_GotoScript::Tag, {FS("Nowhere")}), Rec(kEnd)},
                              {Script("First", {Ref(0, 0), Ref(0, 1)}), Script("Later", {Ref(0, 2)})});
    Load(file);
    FName first("First"), later("Later");
    ZQ_AnimScript* script = FindAnimScript(first);
    EXPECT_EQ(static_cast<ZQ_AnimScriptCmd_GotoScript*>(script->mList(0))->mBranchScript, FindAnimScript(later));
    EXPECT_EQ(static_cast<ZQ_AnimScriptCmd_GotoScript*>(script->mList(1))->mBranchScript, nullptr);
}

TEST_F(AnimScriptTest, FortyThreeSetsLoadAndFortyFourAreFatal) {
    AnsFileData file;
    // The check is entries - 1 >= sets, so with 43 sets accepted and 44 refused the table has 44
    // entries, one more than the sets it takes.
    file.sets.resize(43);
    Load(file);
    EXPECT_EQ(UZQ_AnimScriptsCount, 43);
    AnimScriptShutdown();
    file.sets.resize(44);
    EXPECT_DEATH(Load(file), Loader("(sizeof(ScriptFiles)/sizeof(char *))-1>=NumScriptSets",
                                     "More script sets to input than entries in UZQ_AnimScripts! Needs to be >= 44"));
}

TEST_F(AnimScriptTest, TwoLoadsBuildEqualObjectsAtEqualOffsets) {
    AnsFileData file = OneSet({Rec(kEnd), Rec(ZQ_AnimScriptCmd_Sleep::Tag, {FF(20)})},
                              {Script("A", {Ref(0, 0), Ref(3, 1)}), Script("B", {Inline(0, ZQ_AnimScriptCmd_Else::Tag, 'I', 0)})});
    Load(file);
    FName a("A"), b("B");
    // Offsets from the pool's start are compared rather than addresses. The three cover a script,
    // a command from a shared record and an inline command.
    const ptrdiff_t aAt = reinterpret_cast<uint8_t*>(FindAnimScript(a)) - AnimScriptMemoryPool;
    const ptrdiff_t sleepAt = reinterpret_cast<uint8_t*>(FindAnimScript(a)->mList(1)) - AnimScriptMemoryPool;
    const ptrdiff_t elseAt = reinterpret_cast<uint8_t*>(FindAnimScript(b)->mList(0)) - AnimScriptMemoryPool;
    // The use has to be noted before the shutdown, while the first load still occupies the pool.
    const uint32_t used = AnimScriptMemoryPoolSize;
    AnimScriptShutdown();
    Load(file);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(FindAnimScript(a)) - AnimScriptMemoryPool, aAt);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(FindAnimScript(a)->mList(1)) - AnimScriptMemoryPool, sleepAt);
    EXPECT_EQ(reinterpret_cast<uint8_t*>(FindAnimScript(b)->mList(0)) - AnimScriptMemoryPool, elseAt);
    EXPECT_EQ(AnimScriptMemoryPoolSize, used);
    EXPECT_EQ(static_cast<ZQ_AnimScriptCmd_Sleep*>(FindAnimScript(a)->mList(1))->mFrames, 20.0f);
}

TEST_F(AnimScriptTest, AnIdOnlyAnEarlierLoadHadIsFatal) {
    // The first load fills id 1 and the second file has only id 0. If the shutdown left the old
    // table entry in place, the reference would pass the check and reach a command of the earlier
    // load.
    Load(OneSet({Rec(kEnd), Rec(kEnd)}, {Script("A", {Ref(0, 1)})}));
    AnimScriptShutdown();
    EXPECT_DEATH(Load(OneSet({Rec(kEnd)}, {Script("A", {Ref(0, 1)})})), EscapeRegex("Assertion Failure: \"commandArray[commandId]\""));
}

TEST_F(AnimScriptTest, AReferenceMayNameOnlyASharedRecord) {
    // Record 1 is empty, so the inline conditional takes table slot 1; a reference to 1 still fails.
    AnsFileData file = OneSet({Rec(kEnd), Rec(0)},
                              {Script("A", {Inline(0, ZQ_AnimScriptCmd_Else::Tag, 'I', 0), Ref(0, 1)})});
    EXPECT_DEATH(Load(file), EscapeRegex("Assertion Failure: \"commandArray[commandId]\""));
    // A negative id has to stop at the same check instead of indexing in front of the table.
    EXPECT_DEATH(Load(OneSet({Rec(kEnd)}, {Script("A", {Ref(0, -7)})})), EscapeRegex("Assertion Failure: \"commandArray[commandId]\""));
}

TEST_F(AnimScriptTest, FatalCasesOfTheLoader) {
    // Nothing has been written to the disc yet, so this must stay ahead of the cases that call
    // Load: a death test's child writes to the same folder, and its file remains.
    EXPECT_DEATH(AnimScriptStartup(), Loader("fid", "Unable to open ANS.BIN!"));
    EXPECT_DEATH(Load(OneSet({Rec(0x0ba3cc84)}, {})), Loader("cmd!=NULL", "Unknown Script command"));
    AnsRecord badType = Rec(kEnd, {FI(1)});
    // The type is changed after building because FI sets a valid one.
    badType.fields[0].type = 'Q';
    EXPECT_DEATH(Load(OneSet({badType}, {})), Loader("0", "ANS binary file reading - Unknown Data Type"));
    // For an inline entry an unknown tag fails at the table slot check, not with the "Unknown
    // Script command" text that a record gets.
    EXPECT_DEATH(Load(OneSet({Rec(kEnd)}, {Script("A", {Inline(0, kEnd + 1, 'I', 0)})})),
                 EscapeRegex("Assertion Failure: \"commandArray[commandArrayTop]\""));
    EXPECT_DEATH(Load(OneSet({Rec(kEnd)}, {Script("A", {Inline(0, ZQ_AnimScriptCmd_Else::Tag, 'X', 0)})})),
                 EscapeRegex("Assertion Failure: \"0\"\n  File: ZQ_AnimScript"));
    // A record with tag 0 loads without complaint but leaves its slot empty, so the failure comes
    // from the script that refers to it.
    EXPECT_DEATH(Load(OneSet({Rec(0)}, {Script("A", {Ref(0, 0)})})), EscapeRegex("Assertion Failure: \"commandArray[commandId]\""));
    // A string parameter whose length byte reads negative.
    AnsRecord longString = Rec(ZQ_AnimScriptCmd_Comment::Tag, {FS(std::string(200, 'x'))});
    EXPECT_DEATH(Load(OneSet({longString}, {})), Loader("0", "ANS binary file reading - Unknown Data Type"));
    // A conditional whose block runs past its script.
    EXPECT_DEATH(Load(OneSet({Rec(kEnd)}, {Script("Loop", {Inline(0, ZQ_AnimScriptCmd_Else::Tag, 'I', 3), Ref(0, 0)})})),
                 Loader("0", "Bad conditional block length in script Loop\n"));
    EXPECT_DEATH(Load(OneSet({Rec(kEnd)}, {Script("Back", {Inline(0, ZQ_AnimScriptCmd_Else::Tag, 'I', -1)})})),
                 Loader("0", "Bad conditional block length in script Back\n"));
}

TEST_F(AnimScriptTest, ATableOverflowIsFatal) {
    AnsFileData file = OneSet({}, {});
    // Records with tag 0 create no command, yet one more of them than the table holds is enough to
    // trip the limit.
    file.records.assign(COMMAND_ARRAY_SIZE + 1, Rec(0));
    EXPECT_DEATH(Load(file), Loader("commandArrayTop<COMMAND_ARRAY_SIZE",
                                     "Allocate a bigger buffer for AnimScriptCommands, needs to be > 7731"));
    AnsFileData inlines = OneSet({}, {Script("A", {})});
    // Here the records fill the table exactly, which is allowed, and the single inline conditional
    // is the one too many. Both ways of adding a command need the check.
    inlines.records.assign(COMMAND_ARRAY_SIZE, Rec(kEnd));
    inlines.sets[0].scripts[0].entries.assign(1, Inline(0, ZQ_AnimScriptCmd_Else::Tag, 'I', 0));
    EXPECT_DEATH(Load(inlines), Loader("commandArrayTop<COMMAND_ARRAY_SIZE",
                                       "Allocate a bigger buffer for AnimScriptCommands, needs to be > 7731"));
}

// A file cut anywhere stops the load with the truncation message; nothing past the buffer is read.
class Truncation : public AnimScriptTest, public testing::WithParamInterface<int> {};
// The parameter is the number of bytes kept from the start of the file.
TEST_P(Truncation, StopsTheLoad) {
    // 8 header + 20 + 8 record bytes, then 4 + 44 bytes of the set: 84 bytes of content.
    AnsFileData file = OneSet({Rec(ZQ_AnimScriptCmd_Comment::Tag, {FS("abc")}), Rec(kEnd)},
                              {Script("Sc", {Inline(0, ZQ_AnimScriptCmd_Else::Tag, 'I', 1), Ref(0, 1)})});
    std::vector<uint8_t> bytes = AnsWriteFile(file);
    bytes.resize(size_t(GetParam()));
    WriteBytes(bytes);
    EXPECT_DEATH(AnimScriptStartup(),
                 "Damaged data file: ANS/ANS_BE.BIN\n" + Loader("0", "ANS binary file reading - Truncated file"));
}
// The cuts run 2, 6, 10 and so on up to 82, all short of the 84 bytes of content. None is a
// multiple of four; 2 and 6 fall in the header, 10 to 34 in the records and 38 onwards in the set.
INSTANTIATE_TEST_SUITE_P(Cuts, Truncation, testing::Range(2, 84, 4));

TEST_F(AnimScriptTest, CountsAFileCannotHoldAreTruncation) {
    BeWriter huge;
    // The file is these 8 bytes, and the second word claims 0x40000000 items. Times four bytes
    // that is 2 to the power of 32, which wraps to 0 in 32 bits, so a size check on such a product
    // would let it through.
    huge.S32(0).S32(0x40000000);
    WriteBytes(huge.Bytes());
    EXPECT_DEATH(AnimScriptStartup(), Loader("0", "ANS binary file reading - Truncated file"));
    AnsFileData file = OneSet({Rec(kEnd)}, {Script("A", {Ref(0, 0)})});
    std::vector<uint8_t> bytes = AnsWriteFile(file);
    // The entry count of script A (after 8 + 8 + 4 + 4 + 4 bytes) made enormous.
    bytes[28] = 0x7F;
    WriteBytes(bytes);
    EXPECT_DEATH(AnimScriptStartup(), Loader("0", "ANS binary file reading - Truncated file"));
}

}  // namespace
