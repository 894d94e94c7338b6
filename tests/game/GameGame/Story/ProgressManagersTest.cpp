// The progress managers: story scripts and progress, the Duelcast list, unlocks and badges.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "GameTables.h"
#include "game/GameGame/Story/DuelcastManager.h"
#include "game/GameGame/Story/OfflineBeltBadgeManager.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GameGame/Story/UnlockManager.h"

namespace {

// Takes an initializer_list so that a braced list can stand right in an expectation; Locked,
// declared with auto from braces, has that same type.
bool Contains(std::initializer_list<int> List, int Value) {
    return std::find(List.begin(), List.end(), Value) != List.end();
}

TEST(UnlockManager, DefaultsLockTenWrestlersAndThreeArenas) {
    auto U = std::make_unique<UnlockManager>();
    // The same ten indices decide two defaults: these wrestlers start locked, and their entrance
    // counters start at 0 where the others start at 1.
    const auto Locked = {7, 11, 13, 15, 16, 22, 23, 25, 28, 29};
    for (int w = 1; w <= 30; ++w) {
        EXPECT_EQ(U->IsWrestlerUnlocked(w), !Contains(Locked, w)) << w;
        EXPECT_EQ(U->m_unlockedItems.capEntrances[w], Contains(Locked, w) ? 0 : 1) << w;
        EXPECT_EQ(U->IsAlternateAttireUnlocked(w), 0) << w;
        EXPECT_EQ(U->IsCAPFinisherUnlocked(w), Contains({1, 3, 5, 8, 18, 21}, w)) << w;
    }
    for (int a = 1; a <= 7; ++a) EXPECT_EQ(U->IsArenaUnlocked(a), !Contains({3, 5, 6}, a)) << a;
    // An open finisher is stored as 255, yet IsCAPFinisherUnlocked answers 1 for the same
    // wrestler, so the raw field must not be compared with 1.
    EXPECT_EQ(U->m_unlockedItems.capFinishers[1], 255);
    EXPECT_EQ(U->IsDuelcastLevelUnlocked(0), 1);
    EXPECT_EQ(U->IsDuelcastLevelUnlocked(1), 0);
    // Outside the valid indices.
    EXPECT_EQ(U->IsWrestlerUnlocked(0), 0);
    // Wrestlers are numbered 1 to 30 and arenas 1 to 7; an invalid number gets the same 0 as a
    // locked item.
    EXPECT_EQ(U->IsWrestlerUnlocked(31), 0);
    EXPECT_EQ(U->IsArenaUnlocked(0), 0);
    EXPECT_EQ(U->IsArenaUnlocked(8), 0);
}

TEST(UnlockManager, UnlocksAnswerWhetherTheItemWasLocked) {
    auto U = std::make_unique<UnlockManager>();
    EXPECT_EQ(U->UnlockWrestlerByIndex(7), 1);
    EXPECT_EQ(U->UnlockWrestlerByIndex(7), 0);
    EXPECT_EQ(U->IsWrestlerUnlocked(7), 1);
    // An index out of range also answers 0, which a caller cannot tell from an item that is open
    // already.
    EXPECT_EQ(U->UnlockWrestlerByIndex(31), 0);
    EXPECT_EQ(U->UnlockArenaByIndex(5), 1);
    EXPECT_EQ(U->UnlockArenaByIndex(5), 0);
    EXPECT_EQ(U->UnlockArenaByIndex(8), 0);
    EXPECT_EQ(U->UnlockAlternateAttire(30), 1);
    EXPECT_EQ(U->UnlockAlternateAttire(30), 0);
}

TEST(UnlockManager, DuelcastLevelsOpenUpToTheLevelGiven) {
    auto U = std::make_unique<UnlockManager>();
    // The argument is a number of levels, not an index: 1 asks for level 0 alone, which is open
    // from the start, so nothing changes. Likewise 3 opens indices 0, 1 and 2.
    EXPECT_EQ(U->UnlockDuelcastLevel(1), 0);
    EXPECT_EQ(U->UnlockDuelcastLevel(3), 1);
    for (int level = 0; level < 3; ++level) EXPECT_EQ(U->IsDuelcastLevelUnlocked(level), 1) << level;
    EXPECT_EQ(U->IsDuelcastLevelUnlocked(3), 0);
    EXPECT_EQ(U->UnlockDuelcastLevel(3), 0);
    EXPECT_EQ(U->UnlockDuelcastLevel(2), 0);
    // Sixteen is the largest number taken. 17 is refused and not cut down to 16, or the next call
    // would find nothing left to open.
    EXPECT_EQ(U->UnlockDuelcastLevel(17), 0);
    EXPECT_EQ(U->UnlockDuelcastLevel(16), 1);
}

TEST(UnlockManager, TheNinthEntranceUnlockFromOneOpensTheEntrance) {
    auto U = std::make_unique<UnlockManager>();
    // Wrestler 4 is not locked by default, so the counter starts at 1. Eight calls bring it to 9
    // and the ninth to 10, where the entrance opens and the counter stops.
    for (int call = 1; call <= 8; ++call) EXPECT_EQ(U->UnlockCAPEntranceByIndex(4), 0) << call;
    EXPECT_EQ(U->UnlockCAPEntranceByIndex(4), 1);
    EXPECT_EQ(U->m_unlockedItems.capEntrances[4], 10);
    EXPECT_EQ(U->UnlockCAPEntranceByIndex(4), 0);
    EXPECT_EQ(U->m_unlockedItems.capEntrances[4], 10);
    EXPECT_EQ(U->UnlockCAPEntranceByIndex(0), 0);
}

TEST(UnlockManager, CountersCoverEveryWrestlerIndexButNotCreatedPlayers) {
    auto U = std::make_unique<UnlockManager>();
    // Index 0 is valid for the counters, although IsWrestlerUnlocked rejects it.
    U->SetNumMatchesWon(0, 4);
    U->SetNumFinishersPerformed(30, 9);
    U->SetNumMatchesWon(-1, 5);
    U->SetNumFinishersPerformed(31, 5);
    EXPECT_EQ(U->GetNumMatchesWon(0), 4);
    EXPECT_EQ(U->GetNumFinishersPerformed(30), 9);
    // Reads out of range give 0, whatever was passed to the setter.
    EXPECT_EQ(U->GetNumMatchesWon(-1), 0);
    EXPECT_EQ(U->GetNumFinishersPerformed(31), 0);
}

TEST(UnlockManager, UnlockAllOpensEverything) {
    auto U = std::make_unique<UnlockManager>();
    U->UnlockAll();
    for (int w = 1; w <= 30; ++w) {
        EXPECT_EQ(U->IsWrestlerUnlocked(w), 1);
        EXPECT_EQ(U->IsAlternateAttireUnlocked(w), 1);
        EXPECT_EQ(U->IsCAPFinisherUnlocked(w), 1);
        EXPECT_EQ(U->GetNumMatchesWon(w), 10);
    }
    for (int a = 1; a <= 7; ++a) EXPECT_EQ(U->IsArenaUnlocked(a), 1);
    EXPECT_EQ(U->IsDuelcastLevelUnlocked(15), 1);
    // The progress is held by value, so SetDefaults cannot touch it. Wrestler 7 is locked by
    // default, so the last check needs the copy to have been written back.
    const UNLOCK_PROGRESS Saved = U->GetUnlockProgress();
    U->SetDefaults();
    U->SetUnlockProgress(Saved);
    EXPECT_EQ(U->IsWrestlerUnlocked(7), 1);
}

TEST(StoryModeManager, EachStoryTypeSelectsItsScript) {
    StoryModeManager S;
    EXPECT_EQ(S.GetLastProgress(), -1);
    EXPECT_EQ(S.PeekNextStoryEvent(), nullptr);
    for (int Type = 0; Type < eStoryType_MAX; ++Type) {
        S.SetStoryType(Type);
        // The list is a global, so choosing a type on one manager changes it for other code that
        // reads it.
        EXPECT_EQ(g_StoryModeEventList, g_StoryScripts[Type].events);
        EXPECT_EQ(S.GetLastProgress(), g_StoryScripts[Type].lastProgress);
    }
    S.SetStoryType(eStoryType_Superstars);
    // The type is stored even when it selects no script, so m_StoryType and the script in use can
    // disagree.
    S.SetStoryType(18);
    EXPECT_EQ(S.m_StoryType, 18);
    EXPECT_EQ(S.GetLastProgress(), 62) << "a type above 17 keeps the script";
    S.SetStoryType(eStoryType_None);
    EXPECT_EQ(S.GetLastProgress(), 62);
}

TEST(StoryModeManager, ProgressStopsAfterTheLastEvent) {
    StoryModeManager S;
    S.SetStoryType(eStoryType_Legends);
    // A refused value leaves the progress alone; it is not clamped to the nearest valid one.
    S.SetProgress(62);
    EXPECT_EQ(S.m_CurrentProfile.storyProgress, 0);
    S.SetProgress(-1);
    EXPECT_EQ(S.m_CurrentProfile.storyProgress, 0);
    S.SetProgress(61);
    EXPECT_EQ(S.PeekNextStoryEventType(), eStoryEvent_End);
    // Peeking left the progress at 61. This call hands out event 61 and then moves to 62, a value
    // SetProgress itself refuses.
    const s_StoryEventGeneric* Last = S.GetNextStoryEvent();
    ASSERT_NE(Last, nullptr);
    EXPECT_EQ(Last, &g_StoryScripts[0].events[61]);
    EXPECT_EQ(S.m_CurrentProfile.storyProgress, 62);
    EXPECT_EQ(S.GetNextStoryEvent(), nullptr);
    EXPECT_EQ(S.m_CurrentProfile.storyProgress, 62);
    EXPECT_EQ(S.PeekNextStoryEventType(), 0);
    EXPECT_EQ(S.GetNumMatchesRemaining(), 0);
}

TEST(StoryModeManager, WithoutAHubTheStoryGoesBackToProgressThree) {
    StoryModeManager S;
    S.SetStoryType(eStoryType_DuelcastFirst);
    S.SetProgress(6);
    S.ReturnToLastHub(0);
    EXPECT_EQ(S.m_CurrentProfile.storyProgress, 3);
}

TEST(StoryModeManager, MatchesRemainingCountsPlayMatchEventsToTheEnd) {
    StoryModeManager S;
    S.SetStoryType(eStoryType_TagTeam);
    int Matches = 0;
    // The comparison adds 1 for an event of type 7. lastProgress is itself the index of an event,
    // so the loop includes it.
    for (int i = 0; i <= g_StoryScripts[2].lastProgress; ++i) Matches += g_StoryScripts[2].events[i].eventType == 7;
    // Without a match in the script, the comparison below could pass as 0 against 0.
    EXPECT_GT(Matches, 0);
    EXPECT_EQ(S.GetNumMatchesRemaining(), Matches);
}

TEST(StoryModeManager, LockedWrestlersAreNotSelectable) {
    StoryModeManager S;
    S.SetStoryType(eStoryType_Legends);
    S.GetNonSelectableCharacters();
    // Wrestlers 4 and 5 are both unlocked by default, so this entry is what sets them apart. It is
    // written after the call above, which therefore cannot replace it.
    S.m_NonSelectableCharacters[1] = 4;
    EXPECT_EQ(S.IsNonSelectableCharacter(4), 1);
    EXPECT_EQ(S.IsNonSelectableCharacter(7), 1) << "wrestler 7 starts locked";
    EXPECT_EQ(S.IsNonSelectableCharacter(5), 0);
}

TEST(DuelcastManager, EventsOutsideTheListGiveNothing) {
    DuelcastManager D;
    EXPECT_EQ(D.GetNumEvents(), 15);
    EXPECT_EQ(D.GetEvent(14), &g_DuelcastRows[14]);
    for (int i : {-1, 15}) {
        EXPECT_EQ(D.GetEvent(i), nullptr);
        EXPECT_EQ(D.GetEventName(i), nullptr);
        EXPECT_EQ(D.GetEventArenaID(i), 0);
        EXPECT_EQ(D.GetEventMatchType(i), 0);
        EXPECT_EQ(D.GetEventNumWrestlers(i), 0);
        EXPECT_EQ(D.GetEventWrestlerID(i, 0), 0);
    }
    for (int i = 0; i < 15; ++i) {
        const FDuelcastRow& Row = g_DuelcastRows[i];
        // The size follows from the ids: a row with both set gives 2, and one with wrestlerID2 at
        // 0 gives 1.
        EXPECT_EQ(D.GetEventNumWrestlers(i), (Row.wrestlerID1 != 0) + (Row.wrestlerID2 != 0));
        EXPECT_EQ(D.GetEventWrestlerID(i, 1), Row.wrestlerID2);
        EXPECT_EQ(D.GetEventWrestlerID(i, 2), 0);
    }
}

TEST(OfflineBeltBadgeManager, DefaultBadgeHolders) {
    OfflineBeltBadgeManager B;
    for (int w = 1; w <= 30; ++w) {
        // Entries 1 to 30 belong to the wrestler of the same number; 31 to 40 are the created
        // players' slots.
        EXPECT_EQ(B.m_CurrentData.m_Entries[w].m_BadgeHolder, w);
        EXPECT_EQ(B.GetPlayerHasBadge(w, EBadgeType_Legends), w == 19) << w;
        EXPECT_EQ(B.GetPlayerHasBadge(w, EBadgeType_Superstars), w == 18) << w;
        EXPECT_EQ(B.GetPlayerHasBadge(w, EBadgeType_TagTeam), w == 7 || w == 17) << w;
    }
    for (int slot = 0; slot < 10; ++slot) EXPECT_EQ(B.m_CurrentData.m_Entries[31 + slot].m_BadgeHolder, 0);
    EXPECT_EQ(B.GetPlayerHasBadge(0, EBadgeType_Legends), 0);
    // Wrestler 19 holds the Legends badge, so this 0 comes from the badge type and not from the
    // wrestler.
    EXPECT_EQ(B.GetPlayerHasBadge(19, 3), 0);
}

TEST(OfflineBeltBadgeManager, ACreatedPlayerSlotWithoutHolderHasNoBadges) {
    OfflineBeltBadgeManager B;
    // Setting a badge also marks the slot as held: the holder of entry 31 goes from 0 to -1.
    B.SetCAPPlayerHasBadge(0, EBadgeType_TagTeam, 1);
    EXPECT_EQ(B.m_CurrentData.m_Entries[31].m_BadgeHolder, -1);
    EXPECT_EQ(B.GetCAPPlayerHasBadge(0, EBadgeType_TagTeam), 1);
    B.ClearCAPPlayerBadges(0);
    EXPECT_EQ(B.GetCAPPlayerHasBadge(0, EBadgeType_TagTeam), 0);
    // Writing the flag directly bypasses the setter that marks the holder, so the flag alone does
    // not count as a badge.
    B.m_CurrentData.m_Entries[31].m_Badges[EBadgeType_Legends] = 1;
    EXPECT_EQ(B.GetCAPPlayerHasBadge(0, EBadgeType_Legends), 0);
    EXPECT_EQ(B.GetCAPPlayerHasBadge(10, EBadgeType_Legends), 0);
}

}  // namespace
