// The script command pool, the command base's value reads and both command factories.
#include <gtest/gtest.h>

#include <cstring>

#include "AnimScriptCmdTables.h"
#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"

namespace {

// The text names CMD_POOL_SIZE, yet the tests below expect the same message when the pool runs
// into its larger host limit, so one string serves both.
const char* const kPoolFull = "(AnimScriptMemoryPoolSize + size) < CMD_POOL_SIZE";

// EXPECT_DEATH matches a regular expression, and the condition holds parentheses and a plus sign,
// so the whole text is escaped before it is compared.
std::string PoolDeath() {
    return EscapeRegex(std::string("Assertion Failure: \"") + kPoolFull + "\"\n  File: ZQ_AnimScript\n");
}

TEST_F(AnimScriptTest, PoolIsMadeByASizeOfZeroAndStartsAgainAfterShutdown) {
    ASSERT_EQ(AnimScriptMemoryPool, nullptr);
    // A request for zero bytes creates the pool but leaves its offset at 0, so the address
    // returned here is handed out again by the next request.
    void* start = MallocAnimScript(0);
    ASSERT_NE(AnimScriptMemoryPool, nullptr);
    EXPECT_EQ(start, AnimScriptMemoryPool);
    EXPECT_EQ(AnimScriptMemoryPoolSize, 0u);
    EXPECT_EQ(MallocAnimScript(4), AnimScriptMemoryPool);
    // The next object starts on an aligned offset, right after the first.
    EXPECT_EQ(MallocAnimScript(20), AnimScriptMemoryPool + CMD_POOL_ALIGN);
    // The used size ends exactly behind the last object. Rounding up happens when the next object
    // is placed: 4 bytes leave the offset at 4, the 20-byte object starts at CMD_POOL_ALIGN, and
    // the total is not rounded.
    EXPECT_EQ(AnimScriptMemoryPoolSize, CMD_POOL_ALIGN + 20);
    AnimScriptShutdown();
    EXPECT_EQ(AnimScriptMemoryPool, nullptr);
    EXPECT_EQ(AnimScriptMemoryPoolSize, 0u);
    // After a shutdown no separate set-up call is needed: the first request makes the pool anew
    // and takes its 8 bytes from offset 0.
    MallocAnimScript(8);
    EXPECT_EQ(AnimScriptMemoryPoolSize, 8u);
}

TEST_F(AnimScriptTest, PoolRefusesTheRemainingBytesAndGrantsOneLess) {
    // The limit is a variable, lowered here to CMD_POOL_SIZE so that the boundary can be tested at
    // that size.
    AnimScriptMemoryPoolLimit = CMD_POOL_SIZE;
    MallocAnimScript(1000);
    // The next object would start at 1008, which is 1000 rounded up to a multiple of 16. Adding
    // CMD_POOL_SIZE - 1008 gives exactly the limit, and the comparison is strict, so the request
    // is refused.
    EXPECT_DEATH(MallocAnimScript(long(CMD_POOL_SIZE - 1008)), PoolDeath());
    // The death test ran in a child process, so this pool still holds 1000 bytes and the last byte
    // below the limit can be granted.
    EXPECT_NE(MallocAnimScript(long(CMD_POOL_SIZE - 1008 - 1)), nullptr);
    EXPECT_EQ(AnimScriptMemoryPoolSize, CMD_POOL_SIZE - 1);
    // A negative size wraps to a huge request, as in 32-bit arithmetic.
    AnimScriptShutdown();
    // The pool has been emptied, so the request alone decides the sum: 0 plus -16 is 0xFFFFFFF0 in
    // 32 bits, which is above the limit.
    EXPECT_DEATH(MallocAnimScript(-16), PoolDeath());
}

TEST_F(AnimScriptTest, HostPoolKeepsTheRuleAtItsOwnSize) {
    EXPECT_NE(MallocAnimScript(long(CMD_POOL_SIZE)), nullptr);
    // The pool already holds CMD_POOL_SIZE bytes from the request above, and the host size would
    // reach the limit even without them.
    EXPECT_DEATH(MallocAnimScript(long(CMD_POOL_HOST_SIZE)), PoolDeath());
}

// The word is what the image stores in 32 bits, the enabled value is the byte the command must
// keep of it.
struct EnabledCase {
    const char* Rule;
    int32_t word;
    uint8_t enabled;
};
class EnabledWord : public AnimScriptTest, public testing::WithParamInterface<EnabledCase> {};
TEST_P(EnabledWord, KeepsItsLowEightBits) {
    BeWriter image;
    image.S32(GetParam().word);
    ZQ_AnimScriptCmd_End* end = MakeCmd<ZQ_AnimScriptCmd_End>(image.Bytes());
    ASSERT_NE(end, nullptr);
    // Cutting to a byte differs from testing for nonzero: 256 is 0x100 and leaves 0, while 257 is
    // 0x101 and leaves 1.
    EXPECT_EQ(end->mEnabled, GetParam().enabled);
}
INSTANTIATE_TEST_SUITE_P(Cases, EnabledWord,
                         testing::Values(EnabledCase{"zero disables", 0, 0}, EnabledCase{"256 disables", 256, 0},
                                         EnabledCase{"one enables", 1, 1}, EnabledCase{"257 enables", 257, 1}),
                         RuleName<EnabledCase>);

TEST_F(AnimScriptTest, ValueReadsFollowTheArchivesByteOrder) {
    // A command without parameters takes exactly the enabled word.
    TArray<uint8_t> bytes;
    // Placement new on a TArray appends one element. The two bytes behind the enabled word are
    // there to show a read that goes too far.
    for (uint8_t b : {0, 0, 0, 1, 0xAA, 0xBB}) new (bytes) uint8_t(b);
    FMemoryReader reader(bytes);
    ZQ_AnimScriptCmd* end = ZQ_AnimScriptCmd::Create(nullptr, ZQ_AnimScriptCmd_End::Tag);
    end->Serialize(reader, nullptr);
    EXPECT_EQ(reader.Tell(), 4);
    // 00 00 00 02 is 2 in a loader's archive and 0x02000000 in a persistent one.
    TArray<uint8_t> two;
    for (uint8_t b : {0, 0, 0, 2}) new (two) uint8_t(b);
    int32_t value = 0;
    FMemoryReader plain(two);
    AnimScriptReadInt(plain, value);
    EXPECT_EQ(value, 2);
    FMemoryReader persistent(two);
    // Both readers start at offset 0 of the same four bytes, so the flag alone accounts for the
    // different value.
    persistent.ArIsPersistent = 1;
    AnimScriptReadInt(persistent, value);
    EXPECT_EQ(value, 0x02000000);
    // A string count of 1 (the terminator alone) or 0 gives the none name.
    for (int32_t count : {1, 0}) {
        BeWriter w;
        w.S32(count);
        if (count) w.U8(0);
        TArray<uint8_t> s;
        for (uint8_t b : w.Bytes()) new (s) uint8_t(b);
        FMemoryReader r(s);
        // The name starts with a real value, so a read that returned early without assigning it
        // would fail the check.
        FName name("Something");
        AnimScriptReadName(r, name);
        EXPECT_EQ(name.Index, 0) << count;
    }
}

TEST_F(AnimScriptTest, ReadingPastTheImageIsFatal) {
    BeWriter image = Image();
    // The image carries no frame number, so reading GotoFrame's one parameter asks for bytes
    // behind the end of the array.
    EXPECT_DEATH(MakeCmd<ZQ_AnimScriptCmd_GotoFrame>(image.Bytes()),
                 EscapeRegex("Assertion Failure: \"\"Offset+Num<=Bytes.Num()\"\""));
}

TEST_F(AnimScriptTest, GroundNames) {
    EXPECT_STREQ(GetGroundNames(0)->GetName(), "Env_Template_Mat_Mesh");
    EXPECT_STREQ(GetGroundNames(1)->GetName(), "Floor_Collision");
    EXPECT_EQ(GetGroundNames(2)->Index, 0);
    const std::string death = EscapeRegex("Assertion Failure: \"ind<sizeof( Ground_Names )/ sizeof( Ground_Names[0] )\"\n  File: ZQ_AnimScriptCommands");
    // The index is compared with a sizeof quotient, which is unsigned. That is how -1 fails the
    // same upper-bound check as 3: it converts to a huge value.
    EXPECT_DEATH(GetGroundNames(3), death);
    EXPECT_DEATH(GetGroundNames(-1), death);
}

TEST_F(AnimScriptTest, EveryTagOfBothFactoriesBuildsItsClass) {
    int32_t built = 0;
    for (const AnimScriptCmdDef& def : g_AnimScriptCmdDefs) {
        ZQ_AnimScriptCmd* cmd = ZQ_AnimScriptCmd::Create(nullptr, def.mTag);
        // A definition without a factory or with an empty class name has nothing to build, and
        // Create must answer null for its tag.
        if (def.mFactory == 0 || def.mClass[0] == 0) {
            EXPECT_EQ(cmd, nullptr) << def.mKeyword;
            continue;
        }
        ASSERT_NE(cmd, nullptr) << def.mKeyword;
        EXPECT_EQ(cmd->GetTag(), def.mTag) << def.mKeyword;
        EXPECT_EQ(cmd->mEnabled, 1) << def.mKeyword;
        EXPECT_EQ(cmd->GetBranchType() != 0, def.mCond != 0) << def.mKeyword;
        // Each class reads its signature (conditionals their block prefix first) and no more.
        BeWriter image = Image();
        if (def.mCond == 1) image.S32(0).S32(1);
        if (def.mCond == 2) image.S32(0);
        for (const char* k = def.mArgs; *k; ++k) {
            if (*k == 'S')
                Str(image, def.mTag == 0x09FE6500 ? "None" : "");  // an attack trigger must name a row or none
            else if (*k == 'I')
                image.S32(def.mTag == 0x09EC4725 ? 0 : 1);
            else
                image.F32(1.0f);
        }
        image.S32(0x7EADBEEF);  // a value beyond the signature stays unread
        TArray<uint8_t> bytes;
        for (uint8_t b : image.Bytes()) new (bytes) uint8_t(b);
        FMemoryReader reader(bytes);
        cmd->Serialize(reader, nullptr);
        // The 4 is the size of the extra word. A class that reads one value too few stops short of
        // this position, and one that reads too many passes it.
        EXPECT_EQ(reader.Tell(), bytes.Num() - 4) << def.mKeyword;
        ++built;
    }
    // The sum leaves out one entry of the first factory's count. Adding a class to a factory
    // without its definition, or the reverse, shows up here.
    EXPECT_EQ(built, g_AnimScriptFactoryFirstCount - 1 + g_AnimScriptFactoryGameCount);
    // Two creations are two objects.
    EXPECT_NE(ZQ_AnimScriptCmd::Create(nullptr, ZQ_AnimScriptCmd_End::Tag),
              ZQ_AnimScriptCmd::Create(nullptr, ZQ_AnimScriptCmd_End::Tag));
}

TEST_F(AnimScriptTest, FactoryAnswersForNamedTags) {
    ReportCapture report;
    // These tags yield null silently; the empty report is part of the rule.
    for (int32_t tag : {0x04924920, 0, 0x0ba3cc84}) EXPECT_EQ(ZQ_AnimScriptCmd::Create(nullptr, tag), nullptr) << tag;
    EXPECT_EQ(report.Text(), "");
    ZQ_AnimScriptCmd* q = ZQ_AnimScriptCmd::Create(nullptr, 0x0a870aa8);
    EXPECT_EQ(q->GetTag(), 0x0a870aa8);
    EXPECT_EQ(q->GetType(), ANIMSCRIPT_TYPE_INTERPOLATE);
    ZQ_AnimScriptCmd* sleep = ZQ_AnimScriptCmd::Create(nullptr, 0x0bb77920);
    EXPECT_EQ(sleep->GetType(), ANIMSCRIPT_TYPE_SLEEP);
    // Nothing has been serialized yet, so the single frame is the value a Sleep is constructed
    // with.
    EXPECT_EQ(static_cast<ZQ_AnimScriptCmd_Sleep*>(sleep)->mFrames, 1.0f);
    // The game factory knows only its own tags.
    EXPECT_EQ(ZQ_AnimScriptCmdCreateGame(nullptr, 0x0AD86244), nullptr);
    ZQ_AnimScriptCmd* status = ZQ_AnimScriptCmdCreateGame(nullptr, 0x0BA0B66C);
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->GetTag(), 0x0BA0B66C);
    EXPECT_STREQ(AnimScriptFindCmdDef(0x0BA0B66C)->mClass, "ZQ_AnimScriptCmd_SetPawnStatus");
    // The keyword tables close with an empty record.
    EXPECT_EQ(cmdInfo[195].mName, nullptr);
    EXPECT_STREQ(cmdInfo[194].mName, "SetSpecialMoveCooldown");
    EXPECT_EQ(gAnimScriptCmdInfoGame[24].mName, nullptr);
    EXPECT_STREQ(gAnimScriptCmdInfoGame[22].mName, "AllowRun");
}

}  // namespace
