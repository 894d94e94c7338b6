// The sample AI asset run by two controllers' instances at once: each tick is deterministic from a
// fixed seed, and the behaviours that need no wrestler run (the fight and the mini-games play in the
// match tests).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/AI/Src/GameAIController.h"
#include "tests/game/FSM/FSMLoaderFixture.h"
#include "tools/lib/AifsmYaml.h"

namespace {

// Each instance's three behaviour slots ("machine state", "-" for an empty slot) after each of 600 ticks.
std::vector<std::string> RunSample(UZQ_AIFSM* asset) {
    GSRandSeed = 12345;
    UZQ_AIEventContext context;
    // Controllers without pawns: a controller without a wrestler may not move, so the fight waits "Down".
    AGameAIController first, second;
    for (AGameAIController* controller : {&first, &second}) {
        controller->DefaultAIEventContext = &context;
        controller->AIFSMComponent->Owner = controller;
        controller->AIFSMComponent->FSMAsset = asset;
        controller->AIFSMComponent->InitComponent();
        UZQ_AIFSMInstance* instance = controller->AIFSMComponent->FSMInstance;
        instance->InitializeEntityVariable<float>(FName("AttackDelayMin"), 0.25f);
        instance->InitializeEntityVariable<float>(FName("AttackDelayMax"), 0.5f);
    }
    std::vector<std::string> states;
    for (int tick = 0; tick < 600; ++tick) {
        for (AGameAIController* controller : {&first, &second}) {
            UZQ_AIFSMInstance* instance = controller->AIFSMComponent->FSMInstance;
            instance->Tick(1.0f / 60.0f);
            std::string line;
            for (UZQ_FSMMachine* machine : instance->CurrentBehavior) {
                UZQ_FSMState* state = machine ? instance->ContextOf(machine)->CurrentState : nullptr;
                line += machine ? std::string(machine->Name.GetName()) + " " + (state ? state->Name.GetName() : "NULL") : "-";
                line += " | ";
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
    // The tactics behaviour's states are visited; the fight stays down; nothing strikes, so the
    // targeting behaviour keeps the latent slot.
    std::string all;
    for (const std::string& line : once) all += line;
    for (const char* state : {"Watch Watching", "Watch Alert", "Targeting Choose"})
        EXPECT_NE(all.find(state), std::string::npos) << state;
    for (const std::string& line : once) EXPECT_EQ(line.rfind("Fight Down | ", 0), 0u) << line;
    EXPECT_EQ(all.find("Recover"), std::string::npos);
    EXPECT_EQ(once[0], "Fight Down | Watch Watching | Targeting Choose | ");
    DeleteZQ_FSM(asset);
}

}  // namespace
