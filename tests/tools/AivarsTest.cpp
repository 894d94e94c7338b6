// The AI data compiler's variable files: the sample's files, the source checks, and the files read back
// by the game's loader.
#include "tools/lib/AivarsFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "game/AI/Src/GameAIVars.h"
#include "game/AI/Src/ZQ_AIFSMInstance.h"
#include "tests/game/FSM/FSMLoaderFixture.h"
#include "tools/lib/AifsmYaml.h"

namespace {

// Compiles the AI variable sources in memory and checks the result from three sides: the path and
// record count of each file, the refusal of faulty sources, and the values the game reads after
// loading. The refusal cases pair the sample's mwfsm.yaml with a faulty aivars.yaml in a temporary
// folder, so the fault lies in the variables. The load test applies the files one after another to
// a single machine instance and then reads that instance's entity variables.
const std::string kAiDir = std::string(TORVANE_SOURCE_ROOT) + "/data/ai";

// Reduces the files to path and record count, so one comparison covers their order, their names
// and the files that hold no records.
std::vector<std::pair<std::string, size_t>> Shape(const std::vector<AiVarsFile>& files) {
    std::vector<std::pair<std::string, size_t>> shape;
    for (const AiVarsFile& f : files) shape.push_back({f.path, f.records.size()});
    return shape;
}

TEST(Aivars, TheSampleGivesEveryFileTheGameMayOpen) {
    std::vector<AiVarsFile> files;
    std::string error;
    // MA is passed twice but AIVMA.BIN is expected once, so a repeated short name must not give a
    // second file.
    ASSERT_TRUE(AiCompileVars(kAiDir, {"MA", "MB", "MA"}, &files, &error)) << error;
    EXPECT_EQ(Shape(files), (std::vector<std::pair<std::string, size_t>>{{"AIFSM/AIVBASE.BIN", 3},
                                                                         {"AIFSM/AIVACRO.BIN", 0},
                                                                         {"AIFSM/AIVBIGM.BIN", 0},
                                                                         {"AIFSM/AIVBRAW.BIN", 1},
                                                                         {"AIFSM/AIVGRAP.BIN", 0},
                                                                         {"AIFSM/AIVMA.BIN", 0},
                                                                         {"AIFSM/AIVMB.BIN", 2}}));
    // A file is its count and 64 bytes per record.
    EXPECT_EQ(AiWriteVarsFile(files[0].records).size(), 4u + 3 * 64);
    // An empty file still carries its count, four zero bytes; the three records above give 4 + 192
    // = 196 bytes.
    EXPECT_EQ(AiWriteVarsFile({}), (std::vector<uint8_t>{0, 0, 0, 0}));
}

// One faulty aivars.yaml: text is the whole file, reason a fragment the error must contain, and
// rule also becomes the test's name.
struct VarsRefusal {
    const char* rule;
    const char* text;
    const char* reason;
    friend void PrintTo(const VarsRefusal& c, std::ostream* os) { *os << c.rule; }
};

class AivarsRefusals : public testing::TestWithParam<VarsRefusal> {};

TEST_P(AivarsRefusals, RefuseWhatTheGameCannotUse) {
    // mkdtemp replaces the X characters in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/torvane-aivars-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::filesystem::path dir = pattern;
    std::filesystem::copy(kAiDir + "/mwfsm.yaml", dir / "mwfsm.yaml");
    // The unnamed stream is closed at the end of this statement, so the text is on disk before the
    // compiler opens it.
    std::ofstream(dir / "aivars.yaml") << GetParam().text;
    std::vector<AiVarsFile> files;
    std::string error;
    EXPECT_FALSE(AiCompileVars(dir.string(), {"MA", "MB"}, &files, &error));
    EXPECT_NE(error.find(GetParam().reason), std::string::npos) << error;
    std::filesystem::remove_all(dir);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AivarsRefusals,
    testing::Values(
        VarsRefusal{"not an entity variable", "base: {AttackDelay: 1.0}\n",
                    "base: AttackDelay is not an entity variable of mwfsm.yaml"},
        VarsRefusal{"a name longer than a record holds", "classes: {GRAP: {AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA: 1}}\n",
                    "name longer than 60 characters"},
        VarsRefusal{"an unknown class", "classes: {HEAVY: {AttackDelayMin: 1.0}}\n", "classes: unknown class HEAVY"},
        VarsRefusal{"a short name not on the roster", "characters: {ZZ: {AttackDelayMin: 1.0}}\n",
                    "characters: ZZ is no short name of the roster"},
        VarsRefusal{"an unknown key", "base: {}\nclass: {}\n", "unknown key class"},
        VarsRefusal{"a value that is no number", "base: {AttackDelayMin: fast}\n", "aivars.yaml"},
        VarsRefusal{"an infinite value", "base: {AttackDelayMin: .inf}\n", "not a finite number"}),
    [](const testing::TestParamInfo<VarsRefusal>& info) {
        // GoogleTest does not accept spaces in parameter names, so only letters and digits are
        // kept: "an unknown key" becomes anunknownkey. Two rules that differ only in spaces or
        // punctuation would clash.
        std::string name;
        for (const char* c = info.param.rule; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

class AivarsLoad : public FSMLoaderTest {};

TEST_F(AivarsLoad, TheSampleFilesLoadInOrderIntoTheSampleAsset) {
    std::vector<uint8_t> moves, bytes;
    std::vector<AiVarsFile> files;
    std::string error;
    ASSERT_TRUE(AiCompileFolder(kAiDir, &moves, &bytes, &error)) << error;
    ASSERT_TRUE(AiCompileVars(kAiDir, {"MA", "MB"}, &files, &error)) << error;
    Write("AIFSM/AIMOVES.BIN", moves);
    Write("AIFSM/MWFSM.BIN", bytes);
    for (const AiVarsFile& f : files) Write(f.path, AiWriteVarsFile(f.records));
    UZQ_AIFSM* asset = Create("AIFSM/MWFSM.BIN");
    ASSERT_NE(asset, nullptr);
    UZQ_AIFSMInstance instance;
    // The asset must be set before BuildInstance, and the variable files are applied to the built
    // instance.
    instance.FSMAsset = asset;
    instance.BuildInstance();
    // A brawler with the short name MB: base, then class, then character.
    for (const char* f : {"AIFSM/AIVBASE.BIN", "AIFSM/AIVBRAW.BIN", "AIFSM/AIVMB.BIN"})
        EXPECT_TRUE(GameAILoadVarsFile(&instance, f));
    FZQ_FSMVariable var;
    var.VarScope = fsm_vs_Entity;
    var.VarType = fsm_vtype_Float;
    UZQ_FSMScriptContext* context = instance.ScriptExecutionContexts.Pairs(0).Value;
    var.VarName = FName("AttackDelayMin");
    // Exact comparison works because 1.25 and 1.5 have exact binary float values.
    EXPECT_EQ(context->GetFloatVariable(var), 1.25f);
    var.VarName = FName("AttackDelayMax");
    EXPECT_EQ(context->GetFloatVariable(var), 1.5f);
    // The instance still points at the asset, so it is taken down first.
    instance.DestroyInstance();
    DeleteZQ_FSM(asset);
}

}  // namespace
