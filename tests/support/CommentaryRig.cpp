// Commentary tables made in memory for tests.
#include "tests/support/CommentaryRig.h"

#include "engine/Draw.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GameSettings.h"

namespace {

// Sound ids of the test lines: symbols from the speech stream's range.
constexpr int32_t kFirstSymbol = 36962;

}  // namespace

// Sets the tuning straight in the public Table, so a case can change any value afterwards, as long
// as it does so before Install takes its copy.
CommentaryTestTables::CommentaryTestTables() {
    // Matches the two commentators AddCategory fills for each category.
    Table.NumCommentators = 2;
    Table.NumSecondsBetweenBackToBackComments = 0.0f;
    Table.NumSecondsBeforeMatchSlowDown1Comment = 1000.0f;
    Table.NumSecondsBeforeMatchSlowDown2Comment = 1000.0f;
    Table.GeneralBanterDelaySeconds = 1000.0f;
    Table.GeneralBanter1Timer = 1000.0f;
    Table.LowHealthPercentage = 0.0f;
    Table.LowHealthMinRepeat = 0.0f;
    Table.CategoryPriority1 = 0;
    Table.CategoryPriority2 = 0;
    Table.GeneralBanterVWinningStreakCheck = 0.0f;
    Table.ABCConvVGeneralBanterPercentage = 100.0f;
    Table.WinningStreakMoveCount = 3;
    Table.WinningStreakTime = 4.0f;
    Table.EventPackageName = FName("TESTGEN");
}

// The system is released in the destructor's body, before the members go, because what it was
// given refers to categories and lines owned here. Clearing g_Pawns keeps a later test from seeing
// this one's pawns.
CommentaryTestTables::~CommentaryTestTables() {
    AGameCommentarySystem::Release();
    for (AGamePawn*& Pawn : g_Pawns) Pawn = nullptr;
}

void CommentaryTestTables::AddLines(FCommentaryLineList& List, const std::string& Prefix, int Count) {
    for (int i = 0; i < Count; ++i) {
        auto Line = std::make_unique<FGameCommentaryLine>();
        // The text goes into a deque because adding to its end never moves earlier strings, so the
        // pointers handed to FName stay good as more names are made.
        m_Texts.push_back(Prefix + "_" + std::to_string(i));
        Line->CommentaryLineName = FName(m_Texts.back().c_str());
        // The id is the top bit plus a symbol counted over the lines of all categories, so no two
        // lines share one: the first is 0x80009062, the next 0x80009063. The size is read before
        // this line is stored, and with the top bit set no id is 0.
        Line->CommentaryLineSound = int32_t(0x80000000u | uint32_t(kFirstSymbol + int32_t(m_Lines.size())));
        // This form of new appends a raw pointer to the list; m_Lines takes the ownership just
        // after.
        new (List) FGameCommentaryLine*(Line.get());
        m_Lines.push_back(std::move(Line));
    }
}

// Builds the category and its lines for both commentators, then lists it in Table. With the name
// "HIT" and default counts the lines are HIT_A0_0, HIT_A0_1, HIT_A1_0 and HIT_A1_1. The returned
// pointer stays good while more categories are added, since the vector moves only the owning
// pointers, and it lasts as long as these tables.
UGameCommentaryCategoryData* CommentaryTestTables::AddCategory(const char* Name, const FCommentaryTestSettings& S,
                                                               const FCommentaryTestLines& L) {
    auto Category = std::make_unique<UGameCommentaryCategoryData>();
    Category->CommentaryCategoryName = FName(m_Texts.emplace_back(Name).c_str());
    Category->PlayPercentage = S.PlayPercentage;
    Category->PlayMinRepeat = S.PlayMinRepeat;
    Category->ACommentPlayPercent = S.ACommentPlayPercent;
    Category->CCommentPlayPercent = S.CCommentPlayPercent;
    Category->ResponsePercentage = S.ResponsePercentage;
    Category->ResponseMinDelay = S.ResponseMinDelay;
    Category->ResponseMaxDelay = S.ResponseMaxDelay;
    Category->Priority = S.Priority;
    Category->MatchTrackingMax = S.MatchTrackingMax;
    Category->TimeTrackingSeconds = S.TimeTrackingSeconds;
    Category->TimeTrackingMax = S.TimeTrackingMax;
    Category->CCommentMTPlayPercent = S.CCommentMTPlayPercent;
    for (int c = 0; c < 2; ++c) {
        FCommentaryLineSet& Set = Category->Commentators[c];
        const std::string Prefix = std::string(Name) + "_";
        const std::string Who = std::to_string(c);
        AddLines(Set.CommentaryLinesA, Prefix + "A" + Who, L.A[c]);
        AddLines(Set.CommentaryLinesB, Prefix + "B" + Who, L.B[c]);
        AddLines(Set.CommentaryLinesC, Prefix + "C" + Who, L.C[c]);
        AddLines(Set.MatchTrackingLines, Prefix + "M" + Who, L.MatchTracking[c]);
        AddLines(Set.TimeTrackingLines, Prefix + "T" + Who, L.TimeTracking[c]);
    }
    new (Table.CommentaryCategories) UGameCommentaryCategoryData*(Category.get());
    m_Categories.push_back(std::move(Category));
    return m_Categories.back().get();
}

// Call before Install, which looks the names up in Table. The winning and losing categories are
// left at none, so the record names only a history category.
void CommentaryTestTables::AddCharacter(const char* CharacterName, const char* HistoryCategoryName) {
    auto Info = std::make_unique<UGameCommentaryCharacterInfo>();
    Info->CharacterName = FName(m_Texts.emplace_back(CharacterName).c_str());
    Info->HistoryCategoryName = FName(m_Texts.emplace_back(HistoryCategoryName).c_str());
    Info->WinningCategoryName = Info->LosingCategoryName = FName_NONE;
    new (Table.CharacterSettingsArray) UGameCommentaryCharacterInfo*(Info.get());
    m_Characters.push_back(std::move(Info));
}

void CommentaryTestTables::AddMatchType(UGameCommentaryCategoryData* Category, std::initializer_list<uint8_t> Types) {
    auto Info = std::make_unique<UGameCommentaryMatchTypeInfo>();
    Info->Category = Category;
    for (uint8_t Type : Types) new (Info->MatchTypes) uint8_t(Type);
    new (Table.MatchSettingsArray) UGameCommentaryMatchTypeInfo*(Info.get());
    m_MatchTypes.push_back(std::move(Info));
}

// Copies the table, makes the play records, then binds the pawns and sets the clocks. Categories,
// characters and match types must all be added before this call. Entries are appended slot by
// slot, so their indices match the slots only if the system starts fresh.
AGameCommentarySystem* CommentaryTestTables::Install(std::initializer_list<AGamePawn*> Pawns,
                                                     std::initializer_list<const char*> CommentaryNames) {
    AGameCommentarySystem* System = AGameCommentarySystem::Singleton();
    new (System->CommentaryDataTable) UGameCommentaryDataTable*(new UGameCommentaryDataTable(Table));
    for (const auto& Category : m_Categories) {
        // Play records are keyed by the CRC of the category name, so a category reported as a
        // duplicate gets no second record.
        if (System->CheckDuplicates(Category.get())) continue;
        FCommentaryCategoryPlayData* Record = new FCommentaryCategoryPlayData();
        Record->SetCategory(*Category);
        Record->SetLastTimePlayed(0.0f);
        Record->ResetAllEvents(Table.NumCommentators);
        System->CategoryPlayData.Set(int32_t(Category->CommentaryCategoryName.GetCRC()), Record);
    }
    System->FlushCommentQueue();
    System->PlayingComment.ClearData();
    const std::vector<AGamePawn*> Slots(Pawns);
    const std::vector<const char*> Names(CommentaryNames);
    // At most four pawns are placed; g_Pawns slots beyond those given are left as they were.
    for (size_t i = 0; i < Slots.size() && i < 4; ++i) {
        g_Pawns[i] = Slots[i];
        new (System->TimeLastLowHealthCommentPlayed) float(0.0f);
        new (System->TimeLastLowHealthCommentEnded) float(0.0f);
        FCollisionTrackingData Entry{};
        Entry.Pawn = Slots[i];
        // Names may be fewer than pawns: with two pawns and one name, the second slot gets
        // FName_NONE.
        Entry.CommentaryName = i < Names.size() ? FName(Names[i]) : FName_NONE;
        // The first character record of that name wins; without a match CharacterInfo keeps its
        // initial value.
        for (int32_t j = 0; j < Table.CharacterSettingsArray.Num(); ++j)
            if (Table.CharacterSettingsArray(j)->CharacterName == Entry.CommentaryName) {
                Entry.CharacterInfo = Table.CharacterSettingsArray(j);
                break;
            }
        new (System->PlayerCollisions) FCollisionTrackingData(Entry);
    }
    g_GameSettings.m_Current.iNumPlayers = int32_t(Slots.size());
    // Both times start at the current GameTime rather than zero, so time since the last comment is
    // counted from the installation.
    System->TimeLastBackToBackCommentWasUsed = GameTime;
    System->TimeLastCommentEnded = GameTime;
    System->TimeMatchStarted = 0.0f;
    System->LastCommentaryGroupPlayed = 3;
    System->GBCommentCount = 0;
    System->MSCommentCount = 0;
    return System;
}

// Compares the full id, top bit included, so a bare symbol number finds nothing.
const FGameCommentaryLine* CommentaryTestTables::LineOfSound(int32_t Sound) const {
    for (const auto& Line : m_Lines)
        if (Line->CommentaryLineSound == Sound) return Line.get();
    return nullptr;
}

std::string CommentaryTestTables::NameOfSound(int32_t Sound) const {
    // Both special values are settled before the search. Afterwards "?" stands for an id no line
    // here has, or for a line whose name gives no text.
    if (Sound == 0) return "none";
    if (Sound == -1) return "no sound";
    const FGameCommentaryLine* Line = LineOfSound(Sound);
    return Line != nullptr && Line->CommentaryLineName.GetName() != nullptr ? Line->CommentaryLineName.GetName() : "?";
}
