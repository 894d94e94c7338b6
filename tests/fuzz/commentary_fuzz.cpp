// libFuzzer target: commentary table files fed to the match's commentary set-up (the general table
// "COMM/CDTGen01.BIN"); what loads is then spoken from: every category's lines are drawn through each
// kind of choice, and everything is released. Given an empty corpus folder, it first fills it with the
// tables the commentary compiler writes for the sample.
//
// The loader drops a damaged table with a message and goes on, so no input may stop the program: any
// panic, crash, leak or sanitizer report is a finding. The names a table brings are forgotten after each
// input (the name table is wound back to where it stood before the first), so that many inputs with
// new names do not fill it.
#include <cstdlib>
#include <string>
#include <vector>

#include "game/GameRand.h"
#include "game/GameSettings.h"
#include "game/Sound/GameCommentarySystem.h"
#include "tests/fuzz/FuzzSupport.h"
#include "tools/lib/CommentaryWriter.h"

namespace {

int32_t s_NamesCount = 0;
char* s_NamePoolPtr = nullptr;
int32_t s_NameDynCount = 0;

void RememberNames() {
    FName("COMMENTARY_FUZZ_MARK");  // a new name makes the name pool, so its start is kept
    s_NamesCount = FName::NamesCount;
    s_NamePoolPtr = g_FNameMemPoolPtr;
    s_NameDynCount = g_FNameDynCount;
}

// Newer names stand before older ones in every bucket, so unlinking the heads made after the mark
// winds the table back.
void ForgetNewNames() {
    for (FNameEntry*& head : FName::NameHash)
        while (head && head->Index >= s_NamesCount) head = head->HashNext;
    FName::NamesCount = s_NamesCount;
    g_FNameMemPoolPtr = s_NamePoolPtr;
    g_FNameDynCount = s_NameDynCount;
}

void SpeakFrom(FCommentaryCategoryPlayData* record, int commentators) {
    int last = -1;
    FName name = FName_NULLALINE_00;
    for (int round = 0; round < 6; ++round) {
        int who = -1;
        FName said = FName_NONE;
        if (record->GetInitialLine(last, who, said, commentators) > 0) name = said;
        record->GetFollowupBLine(last, name, who, commentators);
        record->GetFollowupBLine(-1, FName_NULLALINE_00, who, commentators);
        record->GetFollowupCLine(who, name, who, commentators);
        record->GetCLine(last, who, said, commentators);
        record->HasFollowUpBLines(commentators);
        record->HasFollowUpCLines(commentators);
        for (int c = -1; c <= 2; ++c) {
            if (record->HasMatchTrackingLines(commentators)) record->GetMatchTrackingLine(c, commentators);
            if (record->HasTimeTrackingLines(commentators)) record->GetTimeTrackingLine(c, commentators);
        }
        last = who;
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzEngineStart();
    FName::bExternalMemory = 0;
    CommSource source;
    std::string error;
    if (!CommSourceLoad(std::string(TORVANE_SOURCE_ROOT) + "/data/commentary", &source, &error)) std::abort();
    FuzzSeeds seeds;
    // The general table and two character tables.
    for (const CommSrcTable& t : source.tables)
        if (t.file == "CDTGen01.BIN" || t.file == "CDTHR201.BIN" || t.file == "CDTHR230.BIN")
            seeds.push_back(CommWriteTable(t, source.lines));
    FuzzInitialize(argc, argv, seeds);
    RememberNames();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 18)) return 0;
    FuzzWriteDiscFile("COMM/CDTGEN01.BIN", data, size);
    g_GameSettings.m_Current.iNumPlayers = 0;
    GameRand.SetSeed(1);
    AGameCommentarySystem* system = AGameCommentarySystem::Singleton();
    system->PreBeginPlay();
    if (UGameCommentaryDataTable* table = system->CurrentTable()) {
        for (TMap<int32_t, FCommentaryCategoryPlayData*>::TIterator it(system->CategoryPlayData); it; ++it)
            SpeakFrom(it.Value(), table->NumCommentators);
    }
    AGameCommentarySystem::Release();
    ForgetNewNames();
    return 0;
}
