// tools/check-layers.sh on a tiny tree built here: a table with a low and a high layer, one allowed
// upward include, and one case per fault the check reports.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// A file to create, with its path relative to the root of the temporary tree.
struct SourceFile {
    const char* path;
    const char* text;
};

// One run of the script: what is added to the base tree and table, whether the script should
// succeed, and a text it must print in either case.
struct LayerCase {
    const char* name;
    std::vector<SourceFile> extra;  // files added to the base tree
    const char* extraTable;         // lines added to the base table
    bool passes;
    const char* says;  // a text the output holds
};

// GoogleTest finds this by its argument type and prints the case's name in place of the raw bytes
// of the struct.
void PrintTo(const LayerCase& c, std::ostream* os) { *os << c.name; }

const char* const kTable =
    "layer engine 1\n"
    "layer pawn 2\n"
    "layer hud 3\n"
    "map engine engine\n"
    "map game/Pawn pawn\n"
    "map game/Hud hud\n"
    "allow game/Pawn/Allowed.cpp game/Hud/Hud.h\n";

// The base tree has to pass by itself. Hud.h (rank 3) includes Pawn.h (rank 2), which is downward;
// Allowed.cpp goes from 2 up to 3 and is covered by the allow line. The <vector> include shows
// that system headers need no mapping.
const std::vector<SourceFile> kBase = {
    {"engine/Math.h", "#pragma once\n"},
    {"game/Pawn/Pawn.h", "#pragma once\n#include \"engine/Math.h\"\n"},
    {"game/Pawn/Allowed.cpp", "#include \"game/Pawn/Pawn.h\"\n#include \"game/Hud/Hud.h\"\n"},
    {"game/Hud/Hud.h", "#pragma once\n#include \"game/Pawn/Pawn.h\"\n#include <vector>\n"},
};

class CheckLayersTest : public ::testing::TestWithParam<LayerCase> {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/torvane-layers-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        root = pattern;
    }
    void TearDown() override { fs::remove_all(root); }
    // Parent folders are created as needed, so a case can name a file in a folder that the base
    // tree lacks, such as docs.
    void Write(const std::string& path, const std::string& text) {
        fs::create_directories((root / path).parent_path());
        std::ofstream(root / path) << text;
    }
    fs::path root;
};

// The extra files are written after the base ones, so a case could also replace a base file by
// using its path. The table lies inside the tree but is passed by its own option.
TEST_P(CheckLayersTest, ReportsWhatTheTableDoesNotAllow) {
    const LayerCase& c = GetParam();
    for (const SourceFile& f : kBase) Write(f.path, f.text);
    for (const SourceFile& f : c.extra) Write(f.path, f.text);
    Write("layers.txt", std::string(kTable) + c.extraTable);
    const ProgramRun run = RunCommand("bash " + std::string(TORVANE_SOURCE_ROOT) + "/tools/check-layers.sh --root " +
                                      root.string() + " --table " + (root / "layers.txt").string());
    // Any exit code other than 0 counts as a failure, so the text tested next is what tells one
    // fault from another.
    EXPECT_EQ(run.status == 0, c.passes) << run.out;
    EXPECT_NE(run.out.find(c.says), std::string::npos) << run.out;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CheckLayersTest,
    ::testing::Values(
        LayerCase{"AllowedEdgePasses", {}, "", true, "0 upward include(s) not in the table"},
        LayerCase{"AnUpwardEdgeCannotBeLeftForLater",
                  {{"game/Pawn/Wanted.cpp", "#include \"game/Hud/Hud.h\"\n"}},
                  "hook-wanted game/Pawn/Wanted.cpp game/Hud/Hud.h\n", false, "layers.txt:8: bad table line"},
        LayerCase{"LowerToHigherFailsWithLineLayersAndTableLine",
                  {{"game/Pawn/Up.cpp", "// the HUD\n#include \"game/Hud/Hud.h\"\n"}}, "", false,
                  "game/Pawn/Up.cpp:2: includes game/Hud/Hud.h: layer pawn (rank 2) up to layer hud (rank 3); "},
        LayerCase{"UnmappedFolderFails", {{"game/Crowd/Crowd.h", "#pragma once\n"}}, "", false,
                  "game/Crowd: unmapped folder"},
        LayerCase{"EngineToGameFailsWhateverTheTableAllows",
                  {{"engine/Uses.cpp", "#include \"game/Pawn/Pawn.h\"\n"}}, "allow engine game/Pawn\n", false,
                  "engine/Uses.cpp:1: engine/ includes game/Pawn/Pawn.h: engine/ never includes game/"},
        LayerCase{"BadTableLineFails", {}, "allow game/Pawn\n", false, "layers.txt:8: bad table line"},
        LayerCase{"StaleMapOnThePageFails",
                  {{"docs/architecture.md",
                    "<!-- layer-map begin -->\n```\n    rank  layer\n```\n<!-- layer-map end -->\n"}},
                  "", false, "run tools/check-layers.sh --map"},
        LayerCase{"StaleAllowLineFails", {}, "allow game/Pawn/Gone.cpp game/Hud/Hud.h\n", false,
                  "matches no include any more"}),
    [](const ::testing::TestParamInfo<LayerCase>& info) { return std::string(info.param.name); });

// Without --root and --table the script uses its own defaults, so a forbidden include in the
// source tree fails here with the script's output shown.
TEST(CheckLayers, TheRepositoryKeepsItsLayers) {
    const ProgramRun run = RunCommand("bash " + std::string(TORVANE_SOURCE_ROOT) + "/tools/check-layers.sh");
    EXPECT_EQ(run.status, 0) << run.out;
}


// The architecture page's paths: tools/check-docs.sh --paths fails on a path that does not exist.
TEST(CheckDocsPaths, FailsOnAPathThePageNamesThatDoesNotExist) {
    char pattern[] = "/tmp/torvane-docpaths-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path root = pattern;
    fs::create_directories(root / "docs");
    fs::create_directories(root / "game");
    std::ofstream(root / "game/Here.h") << "#pragma once\n";
    // The same command is run on both versions of the page, so the different results come from the
    // page's text alone.
    const std::string command =
        "bash " + std::string(TORVANE_SOURCE_ROOT) + "/tools/check-docs.sh --paths --root " + root.string();
    // The folder build/disc isn't created in this tree, yet the page must pass: a path of the
    // build's output may be named before it exists.
    std::ofstream(root / "docs/architecture.md") << "The pawn is in `game/Here.h`; the build in `build/disc`.\n";
    const ProgramRun present = RunCommand(command);
    EXPECT_EQ(present.status, 0) << present.out;
    std::ofstream(root / "docs/architecture.md") << "The pawn is in `game/Here.h` and `game/Gone.h`.\n";
    const ProgramRun missing = RunCommand(command);
    EXPECT_NE(missing.status, 0) << missing.out;
    EXPECT_NE(missing.out.find("docs/architecture.md:1 names game/Gone.h, which does not exist"), std::string::npos)
        << missing.out;
    fs::remove_all(root);
}

}  // namespace
