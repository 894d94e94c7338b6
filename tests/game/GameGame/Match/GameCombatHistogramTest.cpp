// The combat histogram: counting and de-duplication, registration, combos and their time-out, the
// bounded queue, the two counting walks, the overwhelmed test, and the fatal and non-fatal bad input.
#include "game/GameGame/Match/GameCombatHistogram.h"

#include <gtest/gtest.h>

#include "engine/Draw.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/GameSettings.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"

namespace {

// Puts the expected text together from the failed expression and the source name. It is escaped
// because EXPECT_DEATH takes a regular expression, and expressions such as
// ARRAY_COUNT(m_combatHistogram) hold parentheses.
std::string HistogramAssert(const std::string& Expression) {
    return EscapeRegex("Assertion Failure: \"" + Expression + "\"\n  File: GameCombatHistogram\n");
}

// Every test starts with a new histogram, two configured players and GameTime at 100. The
// histogram, the settings and the clock are process-wide, so TearDown puts them back. The pawns
// are fixture members and outlive the histogram, which TearDown destroys before they go.
class HistogramTest : public testing::Test {
protected:
    void SetUp() override {
        // Whatever instance an earlier test left is dropped first, so the GetInstance call at the
        // end of SetUp builds an empty one.
        CombatHistogram::DestroyInstance();
        m_SavedPlayers = g_GameSettings.m_Current.iNumPlayers;
        g_GameSettings.m_Current.iNumPlayers = 2;
        GameTime = 100.0f;
        // Events are filed under the attacker's PlayerNumber. Giving P[i] the number i lets the
        // tests use one index for the pawn, its counters and its queue.
        for (int i = 0; i < 4; ++i) P[i].PlayerNumber = i;
        H = CombatHistogram::GetInstance();
    }
    void TearDown() override {
        CombatHistogram::DestroyInstance();
        g_GameSettings.m_Current.iNumPlayers = m_SavedPlayers;
        GameTime = 0.0f;
    }
    // Files one event through the same entry the game uses. A negative Victim passes a null
    // victim; damage and registration default to 0.
    void Event(int Attacker, int Victim, ECombatEvent Kind, int Damage = 0, int Register = 0) {
        H->OnCombatEvent(&P[Attacker], Victim < 0 ? nullptr : &P[Victim], Kind, Damage, Register);
    }
    const SComboStatus& Combo(int p) const { return H->Player(unsigned(p)).m_ComboStatus; }
    size_t Queued(int p) const { return H->Player(unsigned(p)).CombatEventQueue.size(); }

    AGamePawn P[4];
    CombatHistogram* H = nullptr;
    int32_t m_SavedPlayers = 0;
};

// Two counters 1/60 s apart (about 0.017) fall inside the 1/30 s window and count as 1; at 1/20 s
// (0.05) they count as 2. The queue takes both events either way, so queue length and counter may
// differ.
TEST_F(HistogramTest, CountersWithinAThirtiethOfASecondAreQueuedBothButCountedOnce) {
    struct Case {
        float Gap;
        int Count;
    };
    for (const Case& c : {Case{1.0f / 60.0f, 1}, Case{1.0f / 20.0f, 2}}) {
        // Both cases share one histogram, so counts, queue and clock go back to their start;
        // otherwise the second case would add to the first.
        H->Reset();
        GameTime = 100.0f;
        Event(0, 1, ECombatEvent_Counter);
        GameTime += c.Gap;
        Event(0, 1, ECombatEvent_Counter);
        EXPECT_EQ(Queued(0), 2u) << c.Gap;
        EXPECT_EQ(H->GetCombatEventCount(0, ECombatEvent_Counter), c.Count) << c.Gap;
    }
}

// With Register set to 1, a repeat of the same blocker and attacker pair reaches neither the
// counter nor the queue. Unregistering the blocker opens the pair again.
TEST_F(HistogramTest, ARegisteredBlockIsRecordedOnceUntilTheBlockerIsUnregistered) {
    Event(1, 0, ECombatEvent_Strike);  // the attacker's combo runs
    Event(0, 1, ECombatEvent_Block, 0, 1);
    Event(0, 1, ECombatEvent_Block, 0, 1);
    EXPECT_EQ(H->GetCombatEventCount(0, ECombatEvent_Block), 1);
    EXPECT_EQ(Queued(0), 1u);
    EXPECT_EQ(H->CombatEventIsRegistered(&P[0], &P[1]), 1);
    // A block leaves the blocked attacker's combo running and is no hit on it.
    EXPECT_EQ(Combo(1).m_ComboCounter, 1u);

    // Unregistering takes only the blocker and removes the pair but not what was recorded, so the
    // next block brings the count from 1 to 2.
    H->UnregisterCombatEvent(&P[0]);
    EXPECT_EQ(H->CombatEventIsRegistered(&P[0], &P[1]), 0);
    Event(0, 1, ECombatEvent_Block, 0, 1);
    EXPECT_EQ(H->GetCombatEventCount(0, ECombatEvent_Block), 2);
    EXPECT_EQ(Queued(0), 2u);
}

// The limit is inclusive: the last strike is at 100, so a tick at 105 keeps the combo and one at
// 105.01 ends it. Three events make it a medium combo, and the ended status has a last attack time
// of -1.
TEST_F(HistogramTest, ACombosLatestEventExactlyFiveSecondsOldKeepsItOpenAndLaterEndsIt) {
    for (int i = 0; i < 3; ++i) Event(0, 1, ECombatEvent_Strike);
    GameTime += 5.0f;
    // The first argument is 0, so the combo ages only because the test moved GameTime.
    H->Tick(0.0f, 0);
    EXPECT_EQ(Combo(0).m_ComboCounter, 3u);
    GameTime += 0.01f;
    H->Tick(0.0f, 0);
    EXPECT_EQ(Combo(0).m_ComboCounter, 0u);
    EXPECT_EQ(Combo(0).m_LastComboAttackTime, -1.0f);
    EXPECT_EQ(H->GetMediumComboCount(0), 1);
    EXPECT_EQ(H->GetLongComboCount(0), 0);
}

// The bounds are 0 for no combo, up to 2 for short, 3 and 4 for medium, and 5 or more for long.
// The status is used on its own here, without the histogram around it.
TEST_F(HistogramTest, EndedCombosAreShortMediumOrLongByTheirCountedEvents) {
    struct Case {
        int Events;
        eComboType Type;
    };
    for (const Case& c : {Case{0, kNoCombo}, Case{2, kShortCombo}, Case{3, kMediumCombo}, Case{4, kMediumCombo},
                          Case{5, kLongCombo}, Case{9, kLongCombo}}) {
        SComboStatus s;
        for (int i = 0; i < c.Events; ++i) s.HandleCombatEvent(ECombatEvent_Strike, nullptr);
        // The preset value makes a Reset that writes nothing fail in the no, medium and long
        // cases.
        eComboType Ended = kShortCombo;
        s.Reset(&Ended);
        EXPECT_EQ(Ended, c.Type) << c.Events;
    }
}

// A grab sets the start time and the grapple mark but leaves the counter at 0. The first counted
// attack then moves the start time from 100 to 101 and keeps the mark.
TEST_F(HistogramTest, AGrabOpensAComboWithoutCountingAndNothingAfterItEndsAsNoCombo) {
    Event(0, 1, ECombatEvent_Grab);
    EXPECT_EQ(Combo(0).m_ComboCounter, 0u);
    EXPECT_EQ(Combo(0).m_StartedWithGrapple, 1);
    EXPECT_EQ(Combo(0).m_FirstComboAttackTime, 100.0f);
    GameTime = 101.0f;
    Event(0, 1, ECombatEvent_AttackFromGrab);
    EXPECT_EQ(Combo(0).m_ComboCounter, 1u);
    EXPECT_EQ(Combo(0).m_FirstComboAttackTime, 101.0f);
    EXPECT_EQ(Combo(0).m_StartedWithGrapple, 1);

    // A grab at 10 is six seconds old at 16, past the five-second limit. The status ends with a
    // count of 0, so the preset kLongCombo must be overwritten with kNoCombo.
    SComboStatus s;
    GameTime = 10.0f;
    s.HandleCombatEvent(ECombatEvent_Grab, nullptr);
    GameTime = 16.0f;
    eComboType Ended = kLongCombo;
    s.EvaluateLastTimeStamp(&Ended);
    EXPECT_EQ(Ended, kNoCombo);
    EXPECT_EQ(s.m_LastComboAttackTime, -1.0f);
}

// Four strikes would be a medium combo if it ran out by time. When the attacker is hit himself,
// the combo is cleared and no combo count rises.
TEST_F(HistogramTest, BeingHitEndsTheVictimsComboUncounted) {
    for (int i = 0; i < 4; ++i) Event(1, 0, ECombatEvent_Strike);
    Event(0, 1, ECombatEvent_Strike);
    EXPECT_EQ(Combo(1).m_ComboCounter, 0u);
    EXPECT_EQ(H->GetMediumComboCount(1), 0);
}

// One grab and 100 strikes make 101 events for a queue of 100, so the grab falls out. The counters
// are kept apart from the queue: 1 grab plus 100 strikes still give 101 successes.
TEST_F(HistogramTest, TheHundredAndFirstEventDropsTheOldestAndKeepsTheCounts) {
    Event(0, 1, ECombatEvent_Grab);
    for (int i = 0; i < 100; ++i) Event(0, 1, ECombatEvent_Strike);
    EXPECT_EQ(Queued(0), 100u);
    EXPECT_EQ(H->CountEventsInQueue(ECombatEvent_Grab, 0, 0), 0u);
    EXPECT_EQ(H->GetCombatEventCount(0, ECombatEvent_Grab), 1);
    EXPECT_EQ(H->GetCombatEventCount(0, ECombatEvent_Strike), 100);
    EXPECT_EQ(H->GetCombatSuccessCount(0), 101);
}

// The queue holds a strike at 100, then a strike and a grab at 102. A length of 2 covers the grab
// and the later strike, hence one strike.
TEST_F(HistogramTest, CountingWalksFromTheNewestEvent) {
    Event(0, 1, ECombatEvent_Strike);
    GameTime = 102.0f;
    Event(0, 1, ECombatEvent_Strike);
    Event(0, 1, ECombatEvent_Grab);
    // Length 0 is the whole queue, 1 the newest event only.
    EXPECT_EQ(H->CountEventsInQueue(ECombatEvent_Strike, 0, 0), 2u);
    EXPECT_EQ(H->CountEventsInQueue(ECombatEvent_Strike, 1, 0), 0u);
    EXPECT_EQ(H->CountEventsInQueue(ECombatEvent_Grab, 1, 0), 1u);
    EXPECT_EQ(H->CountEventsInQueue(ECombatEvent_Strike, 2, 0), 1u);
    // The interval starts at GameTime - interval, inclusive.
    EXPECT_EQ(H->CountEventsInTimeInterval(ECombatEvent_Strike, 1.0f, 0), 1u);
    // With GameTime at 102, an interval of 2 starts at exactly 100 and takes in the first strike;
    // an interval of 1 starts at 101 and misses it.
    EXPECT_EQ(H->CountEventsInTimeInterval(ECombatEvent_Strike, 2.0f, 0), 2u);
}

// Either total is enough, but it must be above its threshold, not equal to it. The third argument
// chooses between the named attacker's hits (1) and those of everyone else (0); then come the
// look-back, the damage threshold and the hit threshold.
TEST_F(HistogramTest, OverwhelmedNeedsMoreThanTheThresholds) {
    g_GameSettings.m_Current.iNumPlayers = 4;
    Event(0, 1, ECombatEvent_Strike, 10);
    Event(2, 1, ECombatEvent_Strike, 10);   // a team-mate's hit
    Event(3, 2, ECombatEvent_Strike, 50);   // on someone else
    // By the attacker alone: 10 damage, 1 hit against thresholds 10 and 1.
    EXPECT_EQ(H->IsPlayerOverwhelmed(&P[1], &P[0], 1, 5.0f, 10, 1), 0);
    // Damage stays at 10, but the hits go from 1 to 2 and pass the threshold of 1, which flips the
    // answer.
    Event(0, 1, ECombatEvent_Block);   // a queued block naming the victim is a hit too
    EXPECT_EQ(H->IsPlayerOverwhelmed(&P[1], &P[0], 1, 5.0f, 10, 1), 1);
    // By everyone else: only player 2's hit.
    EXPECT_EQ(H->IsPlayerOverwhelmed(&P[1], &P[0], 0, 5.0f, 10, 1), 0);
    // Player 2's 10 damage passes a threshold of 9, though his single hit does not pass 1.
    EXPECT_EQ(H->IsPlayerOverwhelmed(&P[1], &P[0], 0, 5.0f, 9, 1), 1);
    // Outside the look-back.
    GameTime += 6.0f;
    // The events are six seconds old and the look-back is five, so both totals are 0, and 0 is not
    // above a threshold of 0.
    EXPECT_EQ(H->IsPlayerOverwhelmed(&P[1], &P[0], 1, 5.0f, 0, 0), 0);
    EXPECT_EQ(H->IsPlayerOverwhelmed(nullptr, &P[0], 1, 5.0f, 0, 0), 0);
    EXPECT_EQ(H->IsPlayerOverwhelmed(&P[1], nullptr, 1, 5.0f, 0, 0), 0);
}

// A weapon has no player number of its own, so the count and the queue entry go to its LastOwner,
// here player 1, with the damage kept.
TEST_F(HistogramTest, AWeaponsEventIsFiledUnderItsLastOwner) {
    AGameWeapon Chair;
    Chair.LastOwner = &P[1];
    H->OnCombatEvent(&Chair, &P[0], ECombatEvent_WeaponAttack, 30, 0);
    EXPECT_EQ(H->GetCombatEventCount(1, ECombatEvent_WeaponAttack), 1);
    ASSERT_EQ(Queued(1), 1u);
    EXPECT_EQ(H->Player(1).CombatEventQueue[0].m_DamageDealt, 30);
    Chair.LastOwner = nullptr;
}

// The kind equal to ECombatEvent_MAX is printed as 13 and still queued, but it touches no counter
// and no combo. Asking for the count of that kind is fatal instead, as the death test below shows.
TEST_F(HistogramTest, AnInvalidKindIsReportedAndQueuedWithoutCounts) {
    ReportCapture Report;
    Event(0, 1, ECombatEvent_MAX, 7);
    EXPECT_NE(Report.Text().find("CombatHistogram hit invalid event 13\n"), std::string::npos);
    ASSERT_EQ(Queued(0), 1u);
    EXPECT_EQ(H->Player(0).CombatEventQueue[0].m_EventType, ECombatEvent_MAX);
    EXPECT_EQ(H->GetCombatSuccessCount(0), 0);
    EXPECT_EQ(Combo(0).m_ComboCounter, 0u);
}

// Reset clears the queue, the counters and the registered pairs while keeping the instance.
TEST_F(HistogramTest, ResetEmptiesEverythingAndDestroyStartsAfresh) {
    Event(0, 1, ECombatEvent_Block, 0, 1);
    Event(0, 1, ECombatEvent_Strike);
    H->Reset();
    EXPECT_EQ(Queued(0), 0u);
    EXPECT_EQ(H->GetCombatEventCount(0, ECombatEvent_Block), 0);
    EXPECT_EQ(H->CombatEventIsRegistered(&P[0], &P[1]), 0);
    CombatHistogram::DestroyInstance();
    // Existing looks without creating, so it can show that the instance is gone. H dangles from
    // the destroy until it is assigned again below.
    EXPECT_EQ(CombatHistogram::Existing(), nullptr);
    CombatHistogram::DestroyInstance();  // nothing to destroy
    H = CombatHistogram::GetInstance();
    EXPECT_EQ(Queued(0), 0u);
}

using HistogramDeathTest = HistogramTest;

// Each EXPECT_DEATH statement runs in a child process, so the fatal call leaves this test's
// histogram as it was.
TEST_F(HistogramDeathTest, BrokenCallersStop) {
    AGameWeapon Chair;
    EXPECT_DEATH(H->OnCombatEvent(nullptr, &P[1], ECombatEvent_Strike, 0, 0), HistogramAssert("FALSE"));
    // A weapon that was given no LastOwner leads to no player and stops on the same check as a
    // null attacker.
    EXPECT_DEATH(H->OnCombatEvent(&Chair, &P[1], ECombatEvent_Strike, 0, 0), HistogramAssert("FALSE"));
    // Player slots run from 0 to 3, so 4 is the first number outside, both for a pawn that acts
    // and for a direct query.
    P[3].PlayerNumber = 4;
    EXPECT_DEATH(Event(3, 1, ECombatEvent_Strike), HistogramAssert("player < ARRAY_COUNT(m_combatHistogram)"));
    EXPECT_DEATH(H->GetCombatEventCount(4, ECombatEvent_Strike),
                 HistogramAssert("player < ARRAY_COUNT(m_combatHistogram)"));
    EXPECT_DEATH(H->GetCombatEventCount(0, ECombatEvent_MAX), HistogramAssert("event >= 0 && event < ECombatEvent_MAX"));
}

}  // namespace
