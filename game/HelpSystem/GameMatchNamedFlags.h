// Per-player named flags of the in-match help: mostly "this hint was shown" or "this hint is no longer
// needed", set by the rule book and by gameplay code.
#pragma once

#include <cstdint>

enum EGameMatchNamedFlags : int32_t {
    EGMNF_FailedMetronomeMiniGame = 0,
    EGMNF_SeenAttackFromTopCageHelp = 1,
    EGMNF_SeenAttackOutsideRingHelp = 2,
    EGMNF_SeenAttackWhileRunningHelp = 3,
    EGMNF_SeenChargedMoveHelp = 4,
    EGMNF_SeenClimbCageHelp = 5,
    EGMNF_SeenClimbLadderHelp = 6,
    EGMNF_SeenClimbTBHelp = 7,
    EGMNF_SeenDangerZoneHelp = 8,
    EGMNF_SeenDQHelp = 9,
    EGMNF_SeenEnterRingHelp = 10,
    EGMNF_SeenEscapeCageHelp = 11,
    EGMNF_SeenEscapeMiniGameHelp = 12,
    EGMNF_SeenExitRingHelp = 13,
    EGMNF_SeenExtremeMovesHelp = 14,
    EGMNF_SeenFinisherHelp = 15,
    EGMNF_SeenIrishWhipHelp = 16,
    EGMNF_SeenLadderPrizeHelp = 17,
    EGMNF_SeenLockUpTransitionHelp = 18,
    EGMNF_SeenOpponentPinHelp = 19,
    EGMNF_SeenPickUpWeaponHelp = 20,
    EGMNF_SeenPinKickOutHelp = 21,
    EGMNF_SeenPinBreakUpHelp = 22,
    EGMNF_SeenPlaceLadderHelp = 23,
    EGMNF_SeenPullingOpponentOffCageHelp = 24,
    EGMNF_SeenPuttingOpponentThroughTableHelp = 25,
    EGMNF_SeenRopeSpringHelp = 26,
    EGMNF_SeenTBAttackHelp = 27,
    EGMNF_SeenTurnbuckleHelp = 28,
    EGMNF_SeenUseCageAsWeaponHelp = 29,
    EGMNF_UsedExtremeEnergy = 30,
    EGMNF_UsedFinisher = 31,
    EGMNF_MAX = 32,
};

class GameMatchNamedFlags {
public:
    GameMatchNamedFlags();

    // No keys in use, every value 0.
    void Reset();
    // The value of key f; a new key takes a slot (while one is free) with value 0.
    uint32_t GetFlags(EGameMatchNamedFlags f);
    // Stores v under key f, taking a slot for a new key while one is free.
    void SetFlags(EGameMatchNamedFlags f, uint32_t v);

    uint32_t flags[EGMNF_MAX];
    EGameMatchNamedFlags FlagMap[EGMNF_MAX];
    int32_t iNumFlags;
    int32_t assignedPawnID;
};
