// The commentary system's creation, its set-up for a match and its release at the teardown, and the
// category map's look-ups.
#include <cstdio>
#include <new>

#include "engine/Draw.h"
#include "engine/Stream.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"
#include "game/LevelMgrTables.h"
#include "game/Sound/GameCommentarySystem.h"

namespace {

// Creates the commentary object on first use, fills it for a match and gives everything back at
// the teardown. PreBeginPlay rebuilds the category map, keyed by the CRC of each category's name,
// and FindCategory and CheckDuplicates look records up by that same key. It also copies pawn
// pointers and names out of g_Pawns into one entry per player. Release deletes the tables and
// records before the object that lists them, and stops the speech channels before it frees their
// stream file.
AGameCommentarySystem* s_System = nullptr;

// "CHR%d" with the roster wrestler's id, or "Player%d" with the created-player number; a roster index
// outside 1 to 30 counts as a created player.
FName CommentaryNameOf(AGamePawn* pawn) {
    // The longest text, "Player" with an 11-character number, takes 18 bytes with its terminator,
    // so nothing is cut.
    char text[32];
    // Roster indexes start at 1 and the table at 0: index 1 reads entry 0, index 30 reads entry
    // 29.
    if (pawn->PlayerIdx >= 1 && pawn->PlayerIdx <= 30)
        std::snprintf(text, sizeof text, "CHR%d", int(PlayerDataSet[pawn->PlayerIdx - 1].wrestlerId));
    else
        std::snprintf(text, sizeof text, "Player%d", pawn->GetCharID());
    return FName(text);
}

template <class T>
int32_t AppendZeroed(TArrayNoInit<T>& list) {
    return list.AddZeroed(1, sizeof(T));
}

}  // namespace

AGameCommentarySystem* AGameCommentarySystem::Singleton() {
    // Every member starts empty, every time and count at 0, both switches on and the override off.
    if (!s_System) s_System = new AGameCommentarySystem();
    return s_System;
}

// Find yields a pointer to the map's slot, null when the key is missing. The record returned still
// belongs to the map.
FCommentaryCategoryPlayData* AGameCommentarySystem::FindCategory(const FName& Name) {
    FCommentaryCategoryPlayData** record = CategoryPlayData.Find(int32_t(Name.GetCRC()));
    return record ? *record : nullptr;
}

// Only the CRC is compared, so two names with the same CRC count as one category.
bool AGameCommentarySystem::CheckDuplicates(UGameCommentaryCategoryData* Category) {
    return CategoryPlayData.Find(int32_t(Category->CommentaryCategoryName.GetCRC())) != nullptr;
}

void AGameCommentarySystem::PreBeginPlay() {
    LoadCommentary();
    // The play records of a previous set-up are this system's own.
    for (TMap<int32_t, FCommentaryCategoryPlayData*>::TIterator it(CategoryPlayData); it; ++it) delete it.Value();
    CategoryPlayData.Empty();

    int32_t players = g_GameSettings.m_Current.iNumPlayers;
    if (players > 4) players = 4;
    if (players < 0) players = 0;
    UGameCommentaryDataTable* first = CurrentTable();
    const int32_t commentators = first ? first->NumCommentators : -1;
    // Without a table (-1) or a commentator the set-up ends here, with the category map emptied
    // and the queue, player entries and timers not yet touched.
    if (commentators < 1) return;

    for (int32_t t = 0; t < CommentaryDataTable.Num(); ++t) {
        UGameCommentaryDataTable* table = CommentaryDataTable(t);
        for (int32_t c = 0; c < table->CommentaryCategories.Num(); ++c) {
            UGameCommentaryCategoryData* category = table->CommentaryCategories(c);
            // The first table that holds a name wins; later entries with that name are skipped.
            if (!category || CheckDuplicates(category)) continue;
            FCommentaryCategoryPlayData* record = new FCommentaryCategoryPlayData();
            record->SetCategory(*category);
            record->SetLastTimePlayed(0.0f);
            record->ResetAllEvents(commentators);
            CategoryPlayData.Set(int32_t(category->CommentaryCategoryName.GetCRC()), record);
        }
    }

    CommentQueue.Reset();
    PlayingComment.ClearData();
    TimeLastLowHealthCommentPlayed.Empty();
    TimeLastLowHealthCommentEnded.Empty();
    PlayerCollisions.Empty();
    // The three arrays grow together, so index i means the same player slot in each. The next loop
    // relies on these entries existing.
    for (int32_t i = 0; i < players; ++i) {
        TimeLastLowHealthCommentPlayed(AppendZeroed(TimeLastLowHealthCommentPlayed)) = 0.0f;
        TimeLastLowHealthCommentEnded(AppendZeroed(TimeLastLowHealthCommentEnded)) = 0.0f;
        AppendZeroed(PlayerCollisions);
    }
    for (int32_t i = 0; i < players; ++i) {
        AGamePawn* pawn = g_Pawns[i];
        FCollisionTrackingData& entry = PlayerCollisions(i);
        entry.Pawn = pawn;
        entry.StreakStartTime = 0.0f;
        entry.LastHitTime = 0.0f;
        entry.StreakHitCount = 0;
        entry.CommentaryName = pawn ? CommentaryNameOf(pawn) : FName_NONE;
        entry.bWinningStreak = 0;
        entry.bStreakCommented = 0;
        entry.CharacterInfo = nullptr;
        // An empty slot keeps its entry, with no name or character info, so later indexes do not
        // shift.
        if (!pawn) continue;
        // Only the first table's character list is searched, and the entry borrows the info from
        // that table.
        for (int32_t k = 0; k < first->CharacterSettingsArray.Num(); ++k) {
            UGameCommentaryCharacterInfo* info = first->CharacterSettingsArray(k);
            if (info && info->CharacterName == entry.CommentaryName) {
                entry.CharacterInfo = info;
                break;
            }
        }
    }

    const float now = GameTime;
    TimeLastBackToBackCommentWasUsed = now;
    TimeLastCommentEnded = now;
    TimeMatchStarted = 0.0f;
    LastCommentaryGroupPlayed = 3;
    GBCommentCount = 0;
    MSCommentCount = 0;
}

void AGameCommentarySystem::Release() {
    if (s_System) {
        // The tables and play records were made for this match; the system gives them back with itself.
        for (int32_t t = 0; t < s_System->CommentaryDataTable.Num(); ++t) delete s_System->CommentaryDataTable(t);
        s_System->CommentaryDataTable.Empty();
        s_System->PlayerCollisions.Empty();
        s_System->TimeLastLowHealthCommentEnded.Empty();
        s_System->TimeLastLowHealthCommentPlayed.Empty();
        s_System->CommentQueue.Empty();
        for (TMap<int32_t, FCommentaryCategoryPlayData*>::TIterator it(s_System->CategoryPlayData); it; ++it)
            delete it.Value();
        s_System->CategoryPlayData.Empty();
        delete s_System;
        s_System = nullptr;
    }
    FreeCommentaryPools();
    // The channels are globals, so they are stopped even when no system was made.
    for (USoundCommponet& channel : gPlayingCommentComponent) channel.Stop();
    if (streamfileComm) {
        StreamFreeFile(streamfileComm);
        streamfileComm = nullptr;
    }
}
