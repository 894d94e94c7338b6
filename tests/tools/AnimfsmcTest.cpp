// The machine compiler: the sample sources on the disc, empty overlays for every code, and refusals.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "tests/game/UnMiniCore/AssertText.h"
#include "tools/lib/AnimFsmYaml.h"

namespace {

// Exercises the machine compiler at two levels. AfCompileFolder turns a folder with a manifest, a
// base machine and overlays into disc files, which are checked for complete AN and STR pairs and
// for manifest errors. Small inline machines go through AfParseMachineYaml and, in the refusal
// cases, on to AfWriteMachine, where an overlay is written against an already parsed base. The
// last test takes values at the ends of the permitted ranges, next to the refused ones.
TEST(Animfsmc, TheSampleSourcesGiveTheBasePairAndAPairForEveryOverlayCode) {
    std::vector<AfDiscFile> files;
    std::string error;
    ASSERT_TRUE(AfCompileFolder(std::string(TORVANE_DATA_DIR) + "/animfsm", &files, &error)) << error;
    std::set<std::string> paths;
    for (const AfDiscFile& f : files) paths.insert(f.path);
    // The set drops duplicates, so equal sizes prove that no path was produced twice.
    EXPECT_EQ(paths.size(), files.size());
    EXPECT_TRUE(paths.count("ANIMFSM/FSM_AN.BIN") && paths.count("ANIMFSM/FSM_STR.BIN"));
    const std::vector<std::string> codes = AfAllOverlayCodes();
    // That makes 68 codes, and with two files for each code the overlays account for 136 paths
    // beside the base pair.
    EXPECT_EQ(codes.size(), 8u + 2 * 30u);
    for (const std::string& code : codes) {
        EXPECT_TRUE(paths.count("ANIMFSM/" + code + "AN.BIN")) << code;
        EXPECT_TRUE(paths.count("ANIMFSM/" + code + "STR.BIN")) << code;
    }
    // Files are taken two at a time, which relies on each AN file sitting at an even index with
    // its STR file right after it.
    for (size_t i = 0; i + 1 < files.size(); i += 2) {
        if (files[i].path != "ANIMFSM/MCAGAN.BIN") continue;
        // An overlay with nothing in it still has both files: an AN file of 32 zero bytes and an
        // STR file of no bytes.
        EXPECT_EQ(files[i].bytes, std::vector<uint8_t>(32, 0));
        EXPECT_TRUE(files[i + 1].bytes.empty());
    }
}

// A manifest that names no base machine, or an overlay without a code or file, is refused with the
// manifest's name; nothing is compiled.
TEST(Animfsmc, ABadManifestIsRefusedWithItsName) {
    struct Case {
        const char* Rule;
        const char* Text;
        const char* Error;
    };
    const Case Cases[] = {
        {"an empty manifest", "", ":1: the file's top level must be a mapping"},
        {"no base", "overlays: []\n", "no base machine"},
        {"a base that is a list", "base: [base.yaml]\n", "no base machine"},
        {"an overlay code of three letters", "base: base.yaml\noverlays: [{code: MTY, file: mtyp.yaml}]\n",
         "line 2: overlay code MTY is not four characters"},
        {"an overlay without a file", "base: base.yaml\noverlays: [{code: MTYP}]\n", "line 2: overlay MTYP names no file"},
    };
    for (const Case& c : Cases) {
        SCOPED_TRACE(c.Rule);
        char pattern[] = "/tmp/torvane-animfsmc-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        const std::filesystem::path dir = pattern;
        // The sample's base machine is copied in, so in the overlay cases the named base exists
        // and the overlay entry is what is at fault.
        std::filesystem::copy(std::filesystem::path(TORVANE_DATA_DIR) / "animfsm" / "base.yaml", dir / "base.yaml");
        std::ofstream(dir / "manifest.yaml") << c.Text;
        std::vector<AfDiscFile> files;
        std::string error;
        EXPECT_FALSE(AfCompileFolder(dir.string(), &files, &error));
        // A refusal must leave no partial output for a caller to write to the disc.
        EXPECT_TRUE(files.empty());
        // Searching backwards from position 0 can only match at the start, so this tests that the
        // error begins with the manifest's path and a colon.
        EXPECT_EQ(error.rfind((dir / "manifest.yaml").string() + ":", 0), 0u) << error;
        EXPECT_NE(error.find(c.Error), std::string::npos) << error;
        std::filesystem::remove_all(dir);
    }
}

// Overlay chooses both the parsing mode and whether the writer receives the base machine. Message
// is a fragment, so a case can pin the line number and range or just the key words.
struct AnimfsmRefusalCase {
    const char* Rule;
    const char* Yaml;
    bool Overlay;
    const char* Message;
};

class AnimfsmcRefusal : public testing::TestWithParam<AnimfsmRefusalCase> {};

TEST_P(AnimfsmcRefusal, DataTheLoaderWouldMisreadIsRefused) {
    AfMachine base;
    std::string error;
    // Overlay cases resolve state names against this base. A transition from Q to A therefore
    // fails on Q alone, because A exists here.
    ASSERT_TRUE(AfParseMachineYaml("machine: {StartingState: A}\nstates: [{name: A}, {name: B}]\n", false, &base, &error));
    AfMachine m;
    std::vector<uint8_t> an, str;
    // A fault may be caught while parsing or while writing. The writer runs only after a
    // successful parse, so the error comes from the first step that refused.
    bool ok = AfParseMachineYaml(GetParam().Yaml, GetParam().Overlay, &m, &error);
    if (ok) ok = AfWriteMachine(m, GetParam().Overlay ? &base : nullptr, &an, &str, &error);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find(GetParam().Message), std::string::npos) << error;
}

INSTANTIATE_TEST_SUITE_P(
    Animfsmc, AnimfsmcRefusal,
    testing::Values(
        AnimfsmRefusalCase{"an unknown target", "machine: {StartingState: A}\nstates: [{name: A}]\ntransitions: [{from: A, to: Z}]\n",
                    false, "unknown state: Z"},
        AnimfsmRefusalCase{"an unknown source in an overlay", "transitions: [{from: Q, to: A}]\n", true, "unknown state: Q"},
        AnimfsmRefusalCase{"a state name that would make transitions global",
                    "machine: {StartingState: NoneSuch}\nstates: [{name: NoneSuch}]\n", false, "global or disabled"},
        AnimfsmRefusalCase{"an intermediate starting state", "machine: {StartingState: A}\nstates: [{name: A, StateType: 7}]\n",
                    false, "intermediate"},
        AnimfsmRefusalCase{"a code that builds nothing",
                    "machine: {StartingState: A}\nstates: [{name: A}]\ntransitions: [{from: A, to: A, triggers: [{code: 100}]}]\n",
                    false, "code 100"},
        AnimfsmRefusalCase{"the created-player slot kind, which has no test",
                    "machine: {StartingState: A}\nstates: [{name: A}]\ntransitions: [{from: A, to: A, triggers: [{code: 94}]}]\n",
                    false, "kind 94"},
        AnimfsmRefusalCase{"an unknown trigger field",
                    "machine: {StartingState: A}\nstates: [{name: A}]\n"
                    "transitions: [{from: A, to: A, triggers: [{class: UZQ_AnimFSMTrigger, Colour: 3}]}]\n",
                    false, "has no field Colour"},
        AnimfsmRefusalCase{"slave triggers outside a paired state",
                    "machine: {StartingState: A}\nstates: [{name: A, slaves: [{code: 35}]}]\n", false, "slave triggers"},
        AnimfsmRefusalCase{"a slave record of a type-13 state in an overlay",
                    "states: [{name: P, StateType: 13, slaves: [{code: 35}]}]\n", true, "slave triggers"},
        AnimfsmRefusalCase{"a name too long for its field",
                    "machine: {StartingState: A}\nstates: [{name: A, scripts: "
                    "[ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNOPQRSTUVWXYZ]}]\n",
                    false, "too long"},
        AnimfsmRefusalCase{"a body-zone point above five",
                    "machine: {StartingState: A}\nstates: [{name: A}]\n"
                    "transitions: [{from: A, to: A, triggers: [{code: 54, ClosestRegistrationPoint: 6}]}]\n",
                    false, "ClosestRegistrationPoint 6 is outside 1 to 5"},
        AnimfsmRefusalCase{"a body-zone point of zero",
                    "machine: {StartingState: A}\nstates: [{name: A}]\n"
                    "transitions: [{from: A, to: A, triggers: [{code: 54, ClosestRegistrationPoint: 0}]}]\n",
                    false, "ClosestRegistrationPoint 0 is outside 1 to 5"},
        AnimfsmRefusalCase{"a world point type beyond the table",
                    "machine: {StartingState: A}\nstates: [{name: A}]\n"
                    "transitions: [{from: A, to: A, triggers: [{code: 37, TargetType: 1, PointTargetType: 36}]}]\n",
                    false, "PointTargetType 36 is outside 0 to 35"},
        AnimfsmRefusalCase{"a byte field beyond a byte", "machine: {StartingState: A}\nstates: [{name: A, ReactionState: 266}]\n",
                    false, "line 2: ReactionState 266 is outside 0 to 255"},
        AnimfsmRefusalCase{"a negative unsigned field",
                    "machine: {StartingState: A}\nstates: [{name: A}]\ntransitions: [{from: A, to: A, nStartSide: -5}]\n",
                    false, "line 3: nStartSide -5 is outside 0 to 4294967295"},
        AnimfsmRefusalCase{"a signed field beyond its word (priorities compare signed)",
                    "machine: {StartingState: A}\nstates: [{name: A}]\ntransitions: [{from: A, to: A, Priority: 3000000000}]\n",
                    false, "line 3: Priority 3000000000 is outside -2147483648 to 2147483647"},
        AnimfsmRefusalCase{"a number no word holds",
                    "machine: {StartingState: A}\nstates: [{name: A}]\ntransitions: [{from: A, to: A, Priority: 1e20}]\n",
                    false, "line 3: Priority 1e20 is outside"},
        AnimfsmRefusalCase{"a trigger byte beyond a byte",
                    "machine: {StartingState: A}\nstates: [{name: A}]\n"
                    "transitions: [{from: A, to: A, triggers: [{code: 37, TargetType: 1, PointTargetType: 257}]}]\n",
                    false, "line 3: PointTargetType 257 is outside 0 to 255"},
        AnimfsmRefusalCase{"a value that is no number", "machine: {StartingState: A}\nstates: [{name: A, ReactionState: high}]\n",
                    false, "line 2: high is not a number"},
        AnimfsmRefusalCase{"a transition without its target", "machine: {StartingState: A}\nstates: [{name: A}]\ntransitions: [{from: A}]\n",
                    false, "line 3: a transition needs the state it goes to"},
        AnimfsmRefusalCase{"a state without a name", "machine: {StartingState: A}\nstates: [{name: A}, {StateType: 1}]\n",
                    false, "line 2: a state needs a name"}),
    RuleName<AnimfsmRefusalCase>);

// Takes both ends of each range, 1 and 5 for the body-zone point and 0 and 35 for the world point
// type. With 0, 6 and 36 refused above, a limit that moves by one in either direction at those
// places fails a test.
TEST(Animfsmc, BodyZonePointsAndWorldPointTypesInsideTheirRangesAreTaken) {
    for (const char* Trigger : {"{code: 54, ClosestRegistrationPoint: 1}", "{code: 54, ClosestRegistrationPoint: 5}",
                                "{code: 37, PointTargetType: 0}", "{code: 37, PointTargetType: 35}"}) {
        AfMachine m;
        std::string error;
        const std::string Yaml = std::string("machine: {StartingState: A}\nstates: [{name: A}]\n"
                                             "transitions: [{from: A, to: A, triggers: [") +
                                 Trigger + "]}]\n";
        // Only parsing is checked here; these machines are not passed to the writer.
        EXPECT_TRUE(AfParseMachineYaml(Yaml, false, &m, &error)) << Trigger << ": " << error;
    }
}

}  // namespace
