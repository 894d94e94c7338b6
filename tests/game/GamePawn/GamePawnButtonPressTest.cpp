// A human wrestler's button presses reach his buffs: each frame's pressed signals go to the buffs as
// button presses, and a running reaction counter opens its volume on its own button only.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/BuffManager/Buffs/GameBuffKinds.h"
#include "game/GameSettings.h"
#include "tests/game/BuffManager/BuffFixture.h"
#include "tests/game/GamePawn/PawnFixture.h"
#include "tests/support/ScriptedInput.h"
#include "tests/support/FrameSeconds.h"

namespace {

class PawnButtonPressTest : public BuffManagerTest {
protected:
    void SetUp() override {
        BuffManagerTest::SetUp();
        GetGamePhysicsWorldSingleton();
        GamePhysicsWorld::bpcData.Reset();
        m_Saved = g_GameSettings.m_Current;
        g_GameSettings.m_Current.iNumPlayers = 1;
        GiveMovementDefaults(m_Pawn);
        m_Pawn.PlayerNumber = 0;
        m_Signals = ScriptedSignals(m_Pawn);
    }
    void TearDown() override {
        g_GameSettings.m_Current = m_Saved;
        GamePhysicsWorld::bpcData.Reset();
        BuffManagerTest::TearDown();
    }
    // One frame with the given signals pressed.
    void Frame(std::initializer_list<int> pressed) {
        std::fill(m_Signals, m_Signals + INPUT_SIGNAL_COUNT, 0);
        for (int s : pressed) m_Signals[s] = 1;
        m_Pawn.TickSpecial(kFrameSeconds);
    }

    int32_t* m_Signals = nullptr;
    decltype(g_GameSettings.m_Current) m_Saved;
};

TEST_F(PawnButtonPressTest, EveryPressedSignalTheMachineIsOfferedReachesTheBuffsInTableOrder) {
    auto Record = MakeRecord(BT_CAGE_SHAKE);
    Install<EventLogHolder<BT_CAGE_SHAKE>>(1);
    m_Manager->StartBuffFromParams(Record.get(), &m_Pawn);
    ProbeLog().clear();
    // The kick, a d-pad direction, a signal the machine is not offered and the last one of the table.
    Frame({EButton_DB_LB_RB, EButton_DPAD_DOWN, EButton_KICK, EButton_UP_STRIKE});
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"0 3 1", "0 3 109", "0 3 126"}));
    ProbeLog().clear();
    Frame({});
    EXPECT_TRUE(ProbeLog().empty());
}

TEST_F(PawnButtonPressTest, AReactionCounterOpensItsVolumeOnlyOnItsOwnButton) {
    auto Record = MakeRecord(BT_REACTION_COUNTER);
    auto* Counter = static_cast<UGameBuffReactionCounterParams*>(Record.get());
    new (Counter->Buttons) uint8_t(EButton_KICK);
    new (Counter->Buttons) uint8_t(EButton_COUNTER);
    GiveCounterVolume(*Counter);
    ASSERT_EQ(m_Manager->StartBuffFromParams(Record.get(), &m_Pawn), 1);

    Frame({EButton_PUNCH, EButton_GRAB});
    EXPECT_EQ(m_Pawn.CounterVolumeSize.x, 0.0f);
    EXPECT_EQ(m_Pawn.CounterVolumeRotationOffset, 0.0f);
    EXPECT_EQ(m_Pawn.CounterVolumeLocationOffset.z, 0.0f);

    Frame({EButton_COUNTER});
    EXPECT_EQ(m_Pawn.CounterVolumeSize.x, 10.0f);
    EXPECT_EQ(m_Pawn.CounterVolumeSize.y, 20.0f);
    EXPECT_EQ(m_Pawn.CounterVolumeSize.z, 30.0f);
    EXPECT_EQ(m_Pawn.CounterVolumeRotationOffset, 0.5f);
    EXPECT_EQ(m_Pawn.CounterVolumeLocationOffset.x, 1.0f);
    EXPECT_EQ(m_Pawn.CounterVolumeLocationOffset.y, 2.0f);
    EXPECT_EQ(m_Pawn.CounterVolumeLocationOffset.z, 3.0f);
    EXPECT_EQ(m_Manager->GetNumActiveInstances(BT_REACTION_COUNTER, &m_Pawn), 1);

    // Once the window has ended a press changes nothing.
    m_Pawn.RecieveBuffEvent(BuffEvent_COUNTER_VOLUME_HIT, nullptr);
    ASSERT_EQ(m_Manager->GetNumActiveInstances(BT_REACTION_COUNTER, &m_Pawn), 0);
    m_Pawn.CounterVolumeSize = FVector(0.0f, 0.0f, 0.0f);
    Frame({EButton_KICK});
    EXPECT_EQ(m_Pawn.CounterVolumeSize.x, 0.0f);
}

}  // namespace
