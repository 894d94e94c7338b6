// Custom flags: named on/off bits kept per pawn in two lists, resettable ones (cleared when an
// AI-controlled pawn enters one of its controller's breakout states) and persistent ones (kept for the
// whole match). The manager owns the compiled-in name lists and maps each name to its bit; each pawn
// carries the bits themselves.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnTemplate.h"

// The bits themselves, kept by each pawn (game/GamePawn/GamePawn.h).
struct FGamePawnCustomFlags;

class GameCustomFlagManager {
public:
    // The manager, made (and its names entered) on the first call.
    static GameCustomFlagManager* Singleton();
    // Destroys the manager when there is one.
    static void Release();

    // Empties both maps and enters the two compiled-in lists with their bit positions.
    void FindNamesFromIni();
    // Gives both arrays of the pawn's flags zeroed words for their lists.
    void AllocateFlags(FGamePawnCustomFlags& oFlags);
    // The bit of a name: its position (or -1 when it is in neither list) and whether it is persistent.
    void GetFlagLocation(FName sFlagName, int& iBitLocationOut, int& bNoResetOut);
    void SetFlag(FGamePawnCustomFlags& oFlags, FName sFlagName, int bSetting);
    int GetFlag(FGamePawnCustomFlags& oFlags, FName sFlagName);
    int GetFlag(FGamePawnCustomFlags& oFlags, int iFlagLoc, int bIsNoReset);

    TMap<FName, int32_t> m_asCustomFlagNames;
    TMap<FName, int32_t> m_asCustomFlagNames_NoReset;
};

extern GameCustomFlagManager* g_GameCustomFlagManager;

// The compiled-in lists, in bit order.
extern const char* const GCustomFlagNames[];
extern const int32_t GCustomFlagNameCount;
extern const char* const GCustomFlagNames_NoReset[];
extern const int32_t GCustomFlagNameCount_NoReset;
