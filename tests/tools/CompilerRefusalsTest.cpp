// The data compilers run as programs on a copy of data/ with one source damaged: each refuses with the
// file and the line, exits with 1 and writes nothing into its output folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ProgramRun.h"
#include "tests/support/FileBytes.h"

namespace {

namespace fs = std::filesystem;

struct ToolCase {
    const char* Rule;
    const char* Tool;     // the program, beside capc
    const char* Source;   // the folder the tool is given, under the copy of data/ ("" for data/ itself)
    const char* File;     // the damaged source, under data/
    const char* Find;     // the text replaced (null: the whole file)
    const char* Replace;  // what replaces it
    int Line;             // the line named: 0 for the line of Find plus LineAfter
    int LineAfter;
    const char* Message;  // after the file and line
    // The file named, under data/, when the refusal falls on another file than the damaged one, and the
    // text of that file whose line is named (null: the damaged file, and the line of Find).
    const char* Named = nullptr;
    const char* LineOf = nullptr;
};

const ToolCase kCases[] = {
    {"ansc: a scalar as the top level", "ansc", "ans/scripts", "ans/scripts/pin.yaml", nullptr, "just words\n", 1, 0,
     "the file's top level must be a mapping"},
    {"ansc: a list as the top level", "ansc", "ans/scripts", "ans/scripts/pin.yaml", nullptr, "- sets\n", 1, 0,
     "the file's top level must be a mapping"},
    {"aifsmc: a probability too large for any roll", "aifsmc", "ai", "ai/moves.yaml", "probability: 100",
     "probability: 99999999999999999999", 0, 0, "probability 99999999999999999999 is outside 0 to 100"},
    {"aifsmc: a probability below any int", "aifsmc", "ai", "ai/moves.yaml", "probability: 100",
     "probability: -2147483649", 0, 0, "probability -2147483649 is outside 0 to 100"},
    {"aifsmc: a priority that is not a number", "aifsmc", "ai", "ai/mwfsm.yaml", "initial_priority: 10.0",
     "initial_priority: .nan", 0, 0, "\".nan\" is not a finite number"},
    {"aifsmc: a duplicated key", "aifsmc", "ai", "ai/moves.yaml", "probability: 100",
     "probability: 100\n        probability: 5", 0, 1, "duplicated key \"probability\""},
    {"aifsmc: a byte field past 255", "aifsmc", "ai", "ai/mwfsm.yaml", "initial_priority: 10.0",
     "initial_priority: 10.0\n    behavior_stat: 256", 0, 1, "behavior_stat 256 is outside 0 to 255"},
    {"buffc: a value that is not a number", "buffc", "", "buffs/minigames.yaml", "Lifetime: 210",
     "Lifetime: .nan", 0, 0, "\".nan\" is not a finite number"},
    {"buffc: a duplicated key", "buffc", "", "buffs/minigames.yaml", "Lifetime: 210",
     "Lifetime: 210\n    Lifetime: 300", 0, 1, "duplicated key \"Lifetime\""},
    {"tuningc: a scale that is not a number", "tuningc", "", "tuning/characters.yaml", "groundLengthScale: 1.0",
     "groundLengthScale: .nan", 0, 0, "\".nan\" is not a finite number"},
    {"aifsmc: a machine whose only entry is disabled", "aifsmc", "ai", "ai/mwfsm.yaml",
     "      - name: Begin\n        from: none\n        target: Watching\n",
     "      - name: Begin\n        from: none\n        target: Watching\n        disabled: 1\n", 0, 0,
     "machine Watch: no entry", nullptr, "  - name: Watch\n"},
    {"aifsmc: a button past the signal table", "aifsmc", "ai", "ai/moves.yaml", "{button: PUNCH, delay: 0}",
     "{button: 300, delay: 0}", 0, 0, "move list Strike: button 300 out of range"},
    {"aifsmc: a move list the machines name but moves.yaml lacks", "aifsmc", "ai", "ai/moves.yaml",
     "  - name: Strike\n", "  - name: Strikes\n", 0, 0, "move list Strike is not in moves.yaml", "ai/mwfsm.yaml",
     "          type: PerformMove\n          MovesList: Strike\n"},
    {"aifsmc: an AI value for no entity variable", "aifsmc", "ai", "ai/aivars.yaml", "  AttackDelayMin: 1.0",
     "  AttackDelayMinimum: 1.0", 0, 0, "base: AttackDelayMinimum is not an entity variable of mwfsm.yaml"},
    {"commc: a misspelt key", "commc", "commentary", "commentary/general.yaml", "CategoryPriority1:",
     "CategoryPriorty1:", 0, 0, "unknown key \"CategoryPriorty1\""},
    {"commc: a table cut short of its categories", "commc", "commentary", "commentary/general.yaml",
     "CategoryPriority2: 4\n", "", 5, 0, "missing \"categories\""},
    {"commc: a duplicated key", "commc", "commentary", "commentary/general.yaml", "CategoryPriority2: 4",
     "CategoryPriority2: 4\nCategoryPriority2: 5", 0, 1, "duplicated key \"CategoryPriority2\""},
    {"animfsmc: a scalar manifest", "animfsmc", "", "animfsm/manifest.yaml", nullptr, "base\n", 1, 0,
     "the file's top level must be a mapping"},
    {"capc: a duplicated key", "capc", "", "cap/labels.yaml", nullptr, "a: 1\na: 2\n", 2, 0,
     "duplicated key \"a\""},
};

TEST(CompilerRefusals, EachToolNamesFileAndLineExitsWithOneAndWritesNothing) {
    char pattern[] = "/tmp/torvane-refusals-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const fs::path dir = pattern;
    const fs::path tools = fs::path(CAPC_BIN).parent_path();
    for (const ToolCase& c : kCases) {
        SCOPED_TRACE(c.Rule);
        const fs::path data = dir / "data", out = dir / "out";
        fs::remove_all(data);
        fs::remove_all(out);
        fs::copy(TORVANE_DATA_DIR, data, fs::copy_options::recursive);
        fs::create_directories(out);
        const fs::path file = data / c.File, named = data / (c.Named ? c.Named : c.File);
        std::string text = FileText(file);
        int line = c.Line;
        if (c.LineOf) {
            const std::string namedText = FileText(named);
            const size_t at = namedText.find(c.LineOf);
            ASSERT_NE(at, std::string::npos) << c.LineOf;
            line = 1 + int(std::count(namedText.begin(), namedText.begin() + at, '\n')) + c.LineAfter;
        }
        if (c.Find) {
            const size_t at = text.find(c.Find);
            ASSERT_NE(at, std::string::npos) << c.Find;
            if (!line) line = 1 + int(std::count(text.begin(), text.begin() + at, '\n')) + c.LineAfter;
            // Cut short: the rest of the file goes with the text found.
            text = *c.Replace ? text.replace(at, std::strlen(c.Find), c.Replace) : text.substr(0, at);
        } else {
            text = c.Replace;
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
        const ProgramRun run =
            RunCommand((tools / c.Tool).string() + " " + (*c.Source ? data / c.Source : data).string() + " " + out.string());
        EXPECT_EQ(run.status, 1) << run.out;
        // "<file>:<line>: " or, from the state-machine compilers, "<file>: line <line>: ".
        const std::string where = named.string() + ":" + std::to_string(line) + ": ";
        const std::string whereLine = named.string() + ": line " + std::to_string(line) + ": ";
        EXPECT_TRUE(run.out.find(where + c.Message) != std::string::npos ||
                    run.out.find(whereLine + c.Message) != std::string::npos)
            << where << c.Message << "\n" << run.out;
        EXPECT_TRUE(fs::is_empty(out)) << run.out;
    }
    fs::remove_all(dir);
}

}  // namespace
