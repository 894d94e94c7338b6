// The sample AI asset run by two AI instances at once: each tick is deterministic from a fixed seed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AI/Src/ZQ_AIFSMInstance.h"
#include "tests/game/FSM/FSMLoaderFixture.h"
#include "tools/lib/AifsmYaml.h"

namespace {

// The names of both instances' current states after each of 600 ticks.
std::vector<std::string> RunSample(UZQ_AIFSM* asset) {
    GSRandSeed = 12345;
    UZQ_AIFSMInstance first, second;
    first.FSMAsset = second.FSMAsset = asset;
    first.BuildInstance();
    second.BuildInstance();
    std::vector<std::string> states;
    for (int tick = 0; tick < 600; ++tick) {
        for (UZQ_AIFSMInstance* instance : {&first, &second}) {
            instance->Tick(1.0f / 60.0f);
            std::string line;
            for (int32_t m = 0; m < instance->ScriptExecutionContexts.Num(); ++m) {
                UZQ_FSMState* state = instance->ScriptExecutionContexts.Pairs(m).Value->CurrentState;
                line += state ? state->Name.GetName() : "-";
                line += ' ';
            }
            states.push_back(line);
        }
    }
    return states;
}

TEST_F(FSMLoaderTest, TheSampleRunsTheSameTwice) {
    std::vector<uint8_t> moves, bytes;
    std::string error;
    ASSERT_TRUE(AiCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/ai", &moves, &bytes, &error)) << error;
    Write("AIFSM/AIMOVES.BIN", moves);
    Write("AIFSM/MWFSM.BIN", bytes);
    UZQ_AIFSM* asset = Create("AIFSM/MWFSM.BIN");
    ASSERT_NE(asset, nullptr);
    const std::vector<std::string> once = RunSample(asset);
    const std::vector<std::string> again = RunSample(asset);
    ASSERT_EQ(once.size(), again.size());
    for (size_t i = 0; i < once.size(); ++i) ASSERT_EQ(once[i], again[i]) << "tick " << i / 2;
    // The machines move: every state of the sample is visited.
    std::string all;
    for (const std::string& line : once) all += line;
    for (const char* state : {"Idle", "Busy", "Rest", "Watching", "Alert"})
        EXPECT_NE(all.find(state), std::string::npos) << state;
    DeleteZQ_FSM(asset);
}

}  // namespace
