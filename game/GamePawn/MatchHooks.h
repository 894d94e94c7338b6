// The match's calls from the wrestlers, their scripts and their state machines up to the systems above
// them: the HUD, help and marquee, the interface sounds, the camera and its flashes, the level flow's
// end of the match, and the AI that drives a computer wrestler. The pawn side calls through this table
// and never includes those systems; they fill their entries in at start-up (InstallMatchHooks, in
// game/StateMgrs/InstallMatchHooks.h), and a call to an entry nobody filled stops the program naming it.
//
//     MATCH_HOOK(PlayerHit)(PlayerNumber, RealBodyDamage);
#pragma once

#include <cstdint>

#include "engine/NGC/NGC_Debug.h"
#include "game/HelpSystem/GameMatchNamedFlags.h"
#include "game/HelpSystem/GameNamedTimers.h"
#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnMath.h"

class AGameAIController;
class AGamePawn;
class GameBuffBouncingBallInterface;
class GameSpecialCamera;
class UGameBouncingBarMiniGameInterface;
class UZQ_FSMMachine;
class UZQ_FSMState;

// The running behaviours of a computer wrestler's AI (latent, tactics, normal), as its trace shows them.
constexpr int32_t MATCH_HOOK_AI_BEHAVIOURS = 3;
// The bytes of one AI debug text (a behaviour's machine and state names).
constexpr int32_t MATCH_HOOK_AI_TEXT_BYTES = 128;

struct FMatchHooks {
    // The HUD: a player's panel hears of a landed hit (the body damage) and redraws the health bars; the
    // reversal icon; the cinematic letterbox; a player's count of tables broken; the style points a
    // player scored and the reversal notice on his panel.
    void (*PlayerHit)(int32_t Player, long Damage);
    void (*UpdatePawnHealth)(int32_t Player);
    void (*ShowReversalIcon)(int32_t Player);
    void (*HideReversalIcon)(int32_t Player);
    void (*AddLetterbox)(float Time, AGamePawn* Pawn);
    void (*RemoveLetterbox)(float Time, AGamePawn* Pawn);
    void (*SetTableCount)(int32_t Player, long Count);
    void (*DisplayStylePoints)(int32_t Player, int Points);
    void (*DisplayReversal)(int32_t Player);
    // The in-match help: every message window fades out; a player's help flag and stopwatch.
    void (*HideAllMessages)();
    void (*HelpSetFlag)(int32_t Player, EGameMatchNamedFlags Flag, uint32_t Value);
    void (*HelpStartTimer)(int32_t Player, EGameTimerType Timer);
    // The marquee's end with the match; an interface sound (an EUISound_ role).
    void (*MarqueeDeinit)();
    void (*PlayUISound)(int Sound);

    // The match camera: a scripted shake and zoom (nothing without a match camera); the special-move
    // camera's shot for a scene event (-1 for none) and its skip events; the crowd's camera flashes
    // (nothing without the flash system).
    void (*CameraShake)(float TimeDuration, float FOVAmplitude, float FOVFrequency);
    void (*CameraZoom)(float Destination, float InInterp, float OutInterp, float Duration);
    long (*SpecialCameraID)(GameSpecialCamera* Camera, FName Event);
    int (*IsSpecialCameraSkip)(GameSpecialCamera* Camera, FName Event);
    void (*SetLowFlashes)(bool On);
    void (*HighFlashesOff)();

    // The level flow: the match is over (Quit 0: to the post-match boards).
    void (*SetGameOver)(int Quit);

    // The AI. InitAI makes the pawn's controller (Pawn->Controller) and starts its AI; the pawn frees it
    // through ReleaseAIController. The rest is what the pawn and its triggers tell and ask a controller.
    void (*InitAI)(AGamePawn* Pawn);
    void (*ReleaseAIController)(AGameAIController* Controller);
    void (*AITick)(AGameAIController* Controller, float DeltaSeconds, int LevelTick);
    void (*AIAnimEnd)(AGameAIController* Controller);
    void (*AIReset)(AGameAIController* Controller);
    int (*AIInBreakOutState)(AGameAIController* Controller, FName State);
    // One special input of a computer wrestler (the trigger's input kinds): its press, consumed.
    int (*AIReadSpecialInput)(AGameAIController* Controller, uint8_t Kind);
    FVector (*AIDesiredDirectionLastFrame)(const AGameAIController* Controller);
    // The target override timer raised to at least Time.
    void (*AIKeepTargetOverride)(AGameAIController* Controller, float Time);
    void (*AIStartBouncingBar)(AGameAIController* Controller, const UGameBouncingBarMiniGameInterface* Game);
    void (*AIStopBouncingBar)(AGameAIController* Controller);
    void (*AIStartBouncingBarLean)(AGameAIController* Controller, const GameBuffBouncingBallInterface* Game);
    void (*AIStopBouncingBarLean)(AGameAIController* Controller);
    void (*AIStartShakeStick)(AGameAIController* Controller);
    void (*AIStopShakeStick)(AGameAIController* Controller);
    void (*AIStartSimonSays)(AGameAIController* Controller);
    void (*AIStopSimonSays)(AGameAIController* Controller);
    // The running behaviours and their states of a computer wrestler's AI; false without an AI instance.
    bool (*AIBehaviours)(const AGameAIController* Controller, const UZQ_FSMMachine* (&Machines)[MATCH_HOOK_AI_BEHAVIOURS],
                         const UZQ_FSMState* (&States)[MATCH_HOOK_AI_BEHAVIOURS]);
    // "%s %s": running behaviour `Behaviour`'s machine and state ("NULL" without one), empty without it.
    void (*AIBehaviourText)(const AGameAIController* Controller, int32_t Behaviour,
                            char (&Out)[MATCH_HOOK_AI_TEXT_BYTES]);
    // The pawn debug overlay: a player's AI debug text (0 latent, 1 tactics, 2 normal) and the
    // pathfinding nodes.
    const char* (*AIDebugText)(int32_t Player, int32_t Which);
    void (*DrawPathfindingNodes)();
    // Named AI triggers, the PSDS's failed attacks, and the AI's participants.
    bool (*AINamedTriggerActive)(int32_t Player, FName& Name);
    void (*PSDSFailedAttack)(int32_t Player, int32_t Points);
    void (*AddAIParticipant)(AGamePawn* Pawn);
};

// The installed table; every entry is null until InstallMatchHooks.
extern FMatchHooks g_MatchHooks;

// The entry, or the stop that names it when it is not installed.
template <typename Hook>
Hook MatchHook(Hook Entry, const char* Name) {
    QOR_ASSERT_MSG(Entry != nullptr, "MatchHooks installed", "MatchHooks", __LINE__,
                   "Match hook %s called before InstallMatchHooks\n", Name);
    return Entry;
}

#define MATCH_HOOK(Name) MatchHook(g_MatchHooks.Name, #Name)
