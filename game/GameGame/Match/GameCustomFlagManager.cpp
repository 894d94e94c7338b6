// The custom-flag manager and its two compiled-in name lists.
#include "game/GameGame/Match/GameCustomFlagManager.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/GamePawn/GamePawn.h"

// Turns flag names into single bits and reads or writes those bits in a pawn's own word arrays.
// The name maps are filled when Singleton first builds the manager; AllocateFlags must then size a
// pawn's arrays before SetFlag touches them. SetFlag and the name form of GetFlag both go through
// GetFlagLocation, which yields a position and the list it belongs to. The position divided by 32
// picks the word, and the remainder picks the bit.
GameCustomFlagManager* g_GameCustomFlagManager = nullptr;

const char* const GCustomFlagNames[] = {
    "TestCustomFlag",      "EventHorizon_Reset",   "EventHorizon_Rotate", "Finisher_Aerial_Out2In",
    "Player1_Flag",        "Player2_Flag",         "Player3_Flag",        "Player4_Flag",
    "FinisherFxVictimHit", "SignatureFxVictimHit", "NoPin",               "Uppercut_Combo",
    "CounterFlag",         "FinisherCharging",     "GrabCounterFlag",     "Brawler_Charge_Strike",
};
const int32_t GCustomFlagNameCount = int32_t(sizeof(GCustomFlagNames) / sizeof(GCustomFlagNames[0]));

// The two lists number their bits separately: position 7 here (DQ_Eliminated) and position 7 in
// the resettable list (Player4_Flag) are different bits in different arrays.
const char* const GCustomFlagNames_NoReset[] = {
    "TestCustomFlag_NoReset", "Finisher_Charged_NoReset", "Player1_Flag_NoReset", "Player2_Flag_NoReset",
    "Player3_Flag_NoReset",   "Player4_Flag_NoReset",     "FxEliminate",          "DQ_Eliminated",
    "FxPowerFists",           "StunLimiter",              "TransitionLimiter",    "EventHorizon",
    "FinisherFx",             "FinisherFxVictimHit",      "SignatureFxVictimHit", "DQElimWalkout",
    "OutOfRing_NoReset",      "KnockOut_NoReset",         "Finisher_TBGrab_NoReset", "StunFX_ON_NoReset",
};
const int32_t GCustomFlagNameCount_NoReset =
    int32_t(sizeof(GCustomFlagNames_NoReset) / sizeof(GCustomFlagNames_NoReset[0]));

namespace {

constexpr const char* kFile = "GameCustomFlagManager";

// The words a list of Count names needs.
int32_t WordsFor(int32_t Count) { return Count / 32 + 1; }

}  // namespace

GameCustomFlagManager* GameCustomFlagManager::Singleton() {
    if (!g_GameCustomFlagManager) {
        g_GameCustomFlagManager = new GameCustomFlagManager;
        g_GameCustomFlagManager->FindNamesFromIni();
    }
    return g_GameCustomFlagManager;
}

void GameCustomFlagManager::Release() {
    delete g_GameCustomFlagManager;
    g_GameCustomFlagManager = nullptr;
}

void GameCustomFlagManager::FindNamesFromIni() {
    m_asCustomFlagNames.Empty();
    m_asCustomFlagNames_NoReset.Empty();
    // A name's array index is its bit position, so inserting or moving an entry shifts the bits of
    // the names after it.
    for (int32_t i = 0; i < GCustomFlagNameCount; ++i) m_asCustomFlagNames.Set(FName(GCustomFlagNames[i]), i);
    for (int32_t i = 0; i < GCustomFlagNameCount_NoReset; ++i)
        m_asCustomFlagNames_NoReset.Set(FName(GCustomFlagNames_NoReset[i]), i);
}

void GameCustomFlagManager::AllocateFlags(FGamePawnCustomFlags& oFlags) {
    oFlags.m_aiCustomFlags.Empty();
    oFlags.m_aiCustomFlags_NoReset.Empty();
    // WordsFor gives at least one word: 16 names need 16 / 32 + 1 = 1, and 32 names would get 2.
    oFlags.m_aiCustomFlags.AddZeroed(WordsFor(m_asCustomFlagNames.Num()), sizeof(int32_t));
    oFlags.m_aiCustomFlags_NoReset.AddZeroed(WordsFor(m_asCustomFlagNames_NoReset.Num()), sizeof(int32_t));
}

void GameCustomFlagManager::GetFlagLocation(FName sFlagName, int& iBitLocationOut, int& bNoResetOut) {
    iBitLocationOut = -1;
    bNoResetOut = 0;
    if (const int32_t* Found = m_asCustomFlagNames.Find(sFlagName)) {
        iBitLocationOut = *Found;
        return;
    }
    // The resettable list has been searched by now, so a name held by both, such as
    // FinisherFxVictimHit, resolves to resettable bit 8. A name in neither leaves the position at
    // -1, which callers have to test before using it.
    bNoResetOut = 1;
    if (const int32_t* Found = m_asCustomFlagNames_NoReset.Find(sFlagName)) {
        iBitLocationOut = *Found;
        return;
    }
    const char* Text = sFlagName.GetName();
    DEBUG_PRINT("%s is not listed in the CustomFlags section of DefaultGame.ini\n", Text ? Text : "");
}

void GameCustomFlagManager::SetFlag(FGamePawnCustomFlags& oFlags, FName sFlagName, int bSetting) {
    static const FName DQ_Eliminated("DQ_Eliminated");
    if (sFlagName == DQ_Eliminated) DEBUG_PRINT("Found flag set\n");
    int Location, NoReset;
    GetFlagLocation(sFlagName, Location, NoReset);
    if (Location < 0) return;
    const int32_t iEntry = Location / 32;
    TArrayNoInit<int32_t>& Words = NoReset ? oFlags.m_aiCustomFlags_NoReset : oFlags.m_aiCustomFlags;
    if (NoReset)
        QOR_ASSERT(Words.Num() > iEntry, "\"oFlags.m_aiCustomFlags_NoReset.Num() > iEntry\"", kFile, __LINE__);
    else
        QOR_ASSERT(Words.Num() > iEntry, "\"oFlags.m_aiCustomFlags.Num() > iEntry\"", kFile, __LINE__);
    int32_t* pEntry = &Words(iEntry);
    QOR_ASSERT(pEntry != nullptr, "\"pEntry\"", kFile, __LINE__);
    // StunLimiter, position 9, lands in word 0 with mask 1 << 9 = 0x200; shifting an unsigned 1
    // keeps position 31 well defined.
    const int32_t Mask = int32_t(1u << (Location % 32));
    if (bSetting)
        *pEntry |= Mask;
    else
        *pEntry &= ~Mask;
}

int GameCustomFlagManager::GetFlag(FGamePawnCustomFlags& oFlags, FName sFlagName) {
    int Location, NoReset;
    GetFlagLocation(sFlagName, Location, NoReset);
    return GetFlag(oFlags, Location, NoReset);
}

int GameCustomFlagManager::GetFlag(FGamePawnCustomFlags& oFlags, int iFlagLoc, int bIsNoReset) {
    TArrayNoInit<int32_t>* pCurArray = bIsNoReset ? &oFlags.m_aiCustomFlags_NoReset : &oFlags.m_aiCustomFlags;
    // Reading is more lenient than writing: a pawn whose words were not allocated reads as off,
    // where SetFlag would assert, and an unknown name's -1 reads as off too.
    if (iFlagLoc < 0 || pCurArray->Num() == 0) return 0;
    const int32_t iEntry = iFlagLoc / 32;
    QOR_ASSERT(pCurArray->Num() > iEntry, "\"pCurArray->Num() > iEntry\"", kFile, __LINE__);
    // The final & 1 also drops the copies of the sign bit that a right shift of a negative word
    // brings in.
    return ((*pCurArray)(iEntry) >> (iFlagLoc % 32)) & 1;
}
