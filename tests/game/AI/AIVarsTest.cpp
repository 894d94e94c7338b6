// AI variable files: the base, class and character files read into an AI instance's entity variables,
// and what happens to files that are missing, empty, cut short or damaged.
#include "game/AI/Src/GameAIVars.h"

#include <gtest/gtest.h>

#include <cstring>

#include "GameTables.h"
#include "game/AI/Src/ZQ_AIFSMInstance.h"
#include "tests/game/FSM/FSMLoaderFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"
#include "tools/lib/AivarsFile.h"

namespace {

// Gives each test a freshly built AI instance over a small asset whose entity variables are known
// by name. A test writes variable files, loads them into the instance and reads the results back
// through Value.
class AIVarsTest : public FSMLoaderTest {
protected:
    void SetUp() override {
        FSMLoaderTest::SetUp();
        AiAsset source = OneStateAsset();
        // Three four-byte floats at offsets 0, 4 and 8 fill the twelve bytes exactly, so a
        // variable added here needs a larger size as well as its own offset.
        source.entitySize = 12;
        source.entity = {{"AttackDelayMin", 0}, {"AttackDelayMax", 4}, {"Aggression", 8}};
        asset = Load(source);
        ASSERT_NE(asset, nullptr);
        instance.FSMAsset = asset;
        // Building needs FSMAsset set first; it makes the script context that Value reads, with
        // the variables at zero.
        instance.BuildInstance();
    }
    void TearDown() override {
        // The instance points at the asset, so it goes first, and the base fixture is torn down
        // last.
        instance.DestroyInstance();
        DeleteZQ_FSM(asset);
        FSMLoaderTest::TearDown();
    }
    // Reads a variable back by name, entity scope and float type, with no offset filled in, from
    // the instance's first script context.
    float Value(const char* name) {
        FZQ_FSMVariable var;
        var.VarName = FName(name);
        var.VarScope = fsm_vs_Entity;
        var.VarType = fsm_vtype_Float;
        return instance.ScriptExecutionContexts.Pairs(0).Value->GetFloatVariable(var);
    }
    std::string Path(const char* code) {
        char name[AIVARS_FILE_NAME_BYTES];
        GameAIVarsFileName(name, code);
        return name;
    }

    UZQ_AIFSM* asset = nullptr;
    UZQ_AIFSMInstance instance;
};

// AttackDelayMin is in all three files: 1 from the base, 2 from the class, then 4 and 3 from two
// records of the character file, so 3 remains. AttackDelayMax is only in the base file and keeps
// its 2, which shows that a later file replaces just the variables it names.
TEST_F(AIVarsTest, LaterFilesAndLaterRecordsWin) {
    Write("AIFSM/AIVBASE.BIN", AiWriteVarsFile({{"AttackDelayMin", 1.0f}, {"AttackDelayMax", 2.0f}}));
    Write(Path(GameAITypeFileCode(2)), AiWriteVarsFile({{"AttackDelayMin", 2.0f}}));
    Write(Path(GameAICharFileCode(2, 1)), AiWriteVarsFile({{"AttackDelayMin", 4.0f}, {"AttackDelayMin", 3.0f}}));
    EXPECT_EQ(Path(GameAITypeFileCode(2)), "AIFSM/AIVBRAW.BIN");
    EXPECT_EQ(Path(GameAICharFileCode(2, 1)), "AIFSM/AIVMB.BIN");
    ReportCapture report;
    for (const char* file : {"AIFSM/AIVBASE.BIN", "AIFSM/AIVBRAW.BIN", "AIFSM/AIVMB.BIN"})
        EXPECT_TRUE(GameAILoadVarsFile(&instance, file));
    EXPECT_EQ(Value("AttackDelayMin"), 3.0f);
    EXPECT_EQ(Value("AttackDelayMax"), 2.0f);
    EXPECT_EQ(report.Text(), "");
}

TEST_F(AIVarsTest, AMissingFileIsReportedAndTheOthersStillLoad) {
    Write("AIFSM/AIVBASE.BIN", AiWriteVarsFile({{"AttackDelayMin", 1.0f}}));
    Write("AIFSM/AIVMA.BIN", AiWriteVarsFile({{"AttackDelayMax", 5.0f}}));
    ReportCapture report;
    EXPECT_TRUE(GameAILoadVarsFile(&instance, "AIFSM/AIVBASE.BIN"));
    EXPECT_FALSE(GameAILoadVarsFile(&instance, Path(GameAITypeFileCode(3)).c_str()));
    EXPECT_TRUE(GameAILoadVarsFile(&instance, "AIFSM/AIVMA.BIN"));
    // The file layer's own line, then the loader's.
    EXPECT_EQ(report.Text(), "Fileopen: Unable to open file \"AIFSM/AIVGRAP.BIN\"\n"
                             "Could not open file AIFSM/AIVGRAP.BIN AI Variables not loaded\n");
    EXPECT_EQ(Value("AttackDelayMin"), 1.0f);
    EXPECT_EQ(Value("AttackDelayMax"), 5.0f);
}

// The good AttackDelayMax record stands last on purpose: its 7 arrives only if the loader steps
// over the bad records before it instead of stopping. A file with no records still counts as
// loaded.
TEST_F(AIVarsTest, EmptyUnknownAndNonFiniteRecordsChangeNothing) {
    const float infinity = std::numeric_limits<float>::infinity();
    Write("AIFSM/AIVBASE.BIN", AiWriteVarsFile({}));
    Write("AIFSM/AIVACRO.BIN", AiWriteVarsFile({{"Unknown", 9.0f}, {std::string(60, 'A'), 9.0f},
                                                {"Aggression", infinity}, {"AttackDelayMax", 7.0f}}));
    ReportCapture report;
    // Compared again before the first call of Value, because Value makes names itself and could
    // blur the count.
    const int32_t namesBefore = FName::NamesCount;
    EXPECT_TRUE(GameAILoadVarsFile(&instance, "AIFSM/AIVBASE.BIN"));
    EXPECT_TRUE(GameAILoadVarsFile(&instance, "AIFSM/AIVACRO.BIN"));
    EXPECT_EQ(report.Text(), "");
    // Unknown names are not added to the game's name table (a damaged file could fill it).
    EXPECT_EQ(FName::NamesCount, namesBefore);
    EXPECT_EQ(Value("AttackDelayMin"), 0.0f);
    EXPECT_EQ(Value("Aggression"), 0.0f);
    EXPECT_EQ(Value("AttackDelayMax"), 7.0f);
}

// The file is a four-byte count followed by records of 64 bytes, so the first value appears at
// length 68 and the second at 132. At 67 bytes the first record is one byte short and its variable
// stays zero. Even a file of no bytes loads with true.
TEST_F(AIVarsTest, AFileCutAtAnyByteAppliesOnlyItsWholeRecords) {
    const std::vector<uint8_t> whole = AiWriteVarsFile({{"AttackDelayMin", 1.5f}, {"AttackDelayMax", 2.5f}});
    for (size_t length = 0; length <= whole.size(); ++length) {
        // Puts the variables back to zero; otherwise the 1.5 set at length 68 would still be there
        // at later lengths and hide a failed load.
        instance.BuildInstance();
        Write("AIFSM/AIVBASE.BIN", std::vector<uint8_t>(whole.begin(), whole.begin() + long(length)));
        EXPECT_TRUE(GameAILoadVarsFile(&instance, "AIFSM/AIVBASE.BIN"));
        EXPECT_EQ(Value("AttackDelayMin"), length >= 4 + 64 ? 1.5f : 0.0f) << length;
        EXPECT_EQ(Value("AttackDelayMax"), length >= 4 + 128 ? 2.5f : 0.0f) << length;
    }
}

TEST_F(AIVarsTest, NegativeAndHugeCountsReadNoFurtherThanTheFile) {
    std::vector<uint8_t> file = AiWriteVarsFile({{"AttackDelayMin", 1.5f}});
    // As signed numbers the first two counts are negative and apply no record. The third is the
    // largest positive one: the single record is read, then the end of the file stops the loop.
    for (uint32_t count : {0x80000000u, 0xFFFFFFFFu, 0x7FFFFFFFu}) {
        instance.BuildInstance();
        // Replaces only the big-endian count at the front; the record behind it stays as written.
        BeWrite32(file.data(), count);
        Write("AIFSM/AIVBASE.BIN", file);
        EXPECT_TRUE(GameAILoadVarsFile(&instance, "AIFSM/AIVBASE.BIN"));
        EXPECT_EQ(Value("AttackDelayMin"), count == 0x7FFFFFFFu ? 1.5f : 0.0f) << count;
    }
}

// The variable starts inside the eight-byte block but ends past it: 6 + 4 = 10. Loading the asset
// and building the instance both succeed, and the check stops the program only when the file's
// value is stored.
TEST_F(AIVarsTest, AnEntityVariablePastTheBlockIsFatal) {
    AiAsset source = OneStateAsset();
    source.entitySize = 8;
    source.entity = {{"AttackDelayMin", 6}};
    UZQ_AIFSM* bad = Load(source);
    UZQ_AIFSMInstance badInstance;
    badInstance.FSMAsset = bad;
    badInstance.BuildInstance();
    Write("AIFSM/AIVBASE.BIN", AiWriteVarsFile({{"AttackDelayMin", 1.0f}}));
    EXPECT_DEATH(GameAILoadVarsFile(&badInstance, "AIFSM/AIVBASE.BIN"),
                 BareAssert("((*byteOffset)+GetVarTypeSize(VarType)) <= (UINT)EntityContextDataSize", "ZQ_FSMInstance",
                            "Entity variable AttackDelayMin access out of range (offset: 6 size: 4 context data table "
                            "size: 8"));
    // The death happens in a child process, so this process still holds the instance and its asset
    // and must free them in that order.
    badInstance.DestroyInstance();
    DeleteZQ_FSM(bad);
    // Without contexts there is nothing to set.
    UZQ_FSMInstance bare;
    EXPECT_FALSE(bare.InitializeEntityVariable<float>(FName("AttackDelayMin"), 1.0f));
}

TEST(AIVarsFileCodes, ClassAndRosterIndicesOutsideTheTablesNameNoFile) {
    EXPECT_STREQ(GameAITypeFileCode(0), "ACRO");
    EXPECT_STREQ(GameAITypeFileCode(3), "GRAP");
    // The class index is cut to its low byte, so 257 reads as 1, while 255 stays 255 and lies
    // outside the four classes.
    EXPECT_STREQ(GameAITypeFileCode(256 + 1), "BIGM");
    EXPECT_EQ(GameAITypeFileCode(4), nullptr);
    EXPECT_EQ(GameAITypeFileCode(255), nullptr);
    EXPECT_STREQ(GameAICharFileCode(1, 3), "MA");
    // Roster indices count from 1, so 30 reads table entry 29, and both 0 and 31 name nothing.
    // Index -1 is set apart for created players, which is why -2 stands for the negative ones
    // here.
    EXPECT_STREQ(GameAICharFileCode(30, 0), PlayerDataSet[29].shortName);
    for (int idx : {0, 31, -2}) EXPECT_EQ(GameAICharFileCode(idx, 0), nullptr) << idx;
    // A created player reads the file of its slot's created-player record, once that record has a name.
    char saved[3];
    // The created-player table is shared by the whole test program, so the three bytes changed
    // below are kept and put back before the test ends.
    std::memcpy(saved, CapPlayerDataSet[2].shortName, 3);
    std::memcpy(CapPlayerDataSet[2].shortName, "MB", 3);
    EXPECT_STREQ(GameAICharFileCode(-1, 2), "MB");
    // Copies just the terminator, which makes the name empty.
    std::memcpy(CapPlayerDataSet[2].shortName, "", 1);
    EXPECT_EQ(GameAICharFileCode(-1, 2), nullptr);
    std::memcpy(CapPlayerDataSet[2].shortName, saved, 3);
    for (int slot : {-1, 4}) EXPECT_EQ(GameAICharFileCode(-1, slot), nullptr) << slot;
}

}  // namespace
