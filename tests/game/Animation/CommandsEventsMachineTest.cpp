// The trigger commands offering their names to the animation state machines of the playing pawn and
// of the pawn a target selector gives.
#include <gtest/gtest.h>

#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommands.h"
#include "tests/game/AnimFSM/AnimFSMFixture.h"
#include "tests/game/Animation/AnimScriptFixture.h"

namespace {

// Runs the trigger commands against loaded state machines in which the trigger Go leads from state
// A to B. The script player's mesh belongs to pawn 0, so that pawn is the sender, and pawn 1
// becomes its target later on. A command offers the name to a machine, and the tests tick that
// machine before they read its state.
class TriggerCommands : public AnimFSMTest {
protected:
    void SetUp() override {
        AnimFSMTest::SetUp();
        AnimScriptStaticInit();
        Load("machine: {StartingState: A}\n"
             "states: [{name: A}, {name: B}]\n"
             "transitions:\n"
             "  - {from: A, to: B, Priority: 1, triggers: [{class: UZQ_AnimFSMTrigger, name: Go}]}\n");
        actor = Pawn(0);
        other = Pawn(1);
        mesh.Owner = actor;
        actor->Mesh = &mesh;
        player.SkelComponent = &mesh;
    }
    void TearDown() override {
        AnimScriptShutdown();
        AnimFSMTest::TearDown();
    }

    AGamePawn* actor = nullptr;
    AGamePawn* other = nullptr;
    USkeletalMeshComponent mesh;
    UZQ_AnimNodeScriptPlayer player;
};

TEST_F(TriggerCommands, TheTriggerReachesTheOwnMachineOrTheSelectedPawnsAsItsOwn) {
    BeWriter own = Image();
    MakeCmd<ZQ_AnimScriptCmd_SendTrigger>(Str(own, "Go").Bytes())->Run(&player);
    actor->AnimFSM->Tick(0.0f);
    // Ticked as well, so its staying in A shows that it was offered nothing, not that a trigger is
    // still waiting.
    other->AnimFSM->Tick(0.0f);
    EXPECT_EQ(StateOf(actor), "B");
    EXPECT_EQ(StateOf(other), "A");
    actor->TargetPawn = other;
    BeWriter toTarget = Image();
    // Receiver kind 0, then selector 1 for the current target; the name follows.
    toTarget.S32(0).S32(1);
    MakeCmd<ZQ_AnimScriptCmd_SendTriggerToOther>(Str(toTarget, "Go").Bytes())->Run(&player);
    other->AnimFSM->Tick(0.0f);
    EXPECT_EQ(StateOf(other), "B");
}

}  // namespace
