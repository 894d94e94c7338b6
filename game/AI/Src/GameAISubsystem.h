// The AI subsystem: the one per-match object that keeps, for every wrestler of the match, what the
// computer-controlled wrestlers need to know about each other. Every participant has a targeting record
// per peer (every other participant that is not a team-mate) with its aggro, its place in distance
// order and its last score; every computer-controlled participant has the squared distances to the ropes
// in eight directions around it. The subsystem also notes which pin or submission is in progress, scores
// peers with the criteria list in force, and answers the AI controllers' target queries. Its frame
// update also ticks the player-skill tracker, the AI named triggers and the combat histogram.
//
// The level manager creates and initialises it (GetSubsystem, Init), enables it when the players load,
// player creation adds every wrestler, the level loop ticks it once per frame before the task list and
// the level manager's teardown destroys it (ShutdownSubsystem).
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnTemplate.h"

class AActor;
class AGamePawn;
class GamePathfinder;
class UGameDotLogger;
class UGameAITargetingCriteriaList;

// What one participant knows about one peer. The aggro logger belongs to the AI subsystem; copies of
// the record share it.
struct FGameAIPawnTargetingInfo {
    UGameDotLogger* AggroLogger;
    int32_t DistanceValue;  // place among the owner's peers by distance, 0 nearest; -1 before the first update
    float Aggro;
    int32_t TargetingScore;
};

// One participant of the match. Copying copy-constructs (assigning assigns) both containers and copies
// the flag; destruction releases Peers and then RopeDistances.
struct FGameAIParticipantInfo {
    TArray<float> RopeDistances;
    TMap<AGamePawn*, FGameAIPawnTargetingInfo, 8> Peers;
    uint8_t bFlaggedForPlayerControl = 0;
};

// The eight rays around a wrestler, each turned 45 degrees further from its facing.
enum GameAIRaycastDirections : int32_t {
    AIRD_Forward = 0,
    AIRD_ForRight,
    AIRD_Right,
    AIRD_BackRight,
    AIRD_Backward,
    AIRD_BackLeft,
    AIRD_Left,
    AIRD_ForLeft,
    AIRD_MAX,
};

// A squared distance that stands for "unreachable": no rope on the ray, no record.
constexpr float AI_UNREACHABLE_DISTANCE_SQUARED = 3.4e12f;

// One entry of the scratch table that puts a participant's peers in distance order.
struct PawnDistanceData {
    AGamePawn* pawn;
    float distance;  // squared horizontal distance
};
constexpr int32_t AI_DISTANCE_TABLE_ENTRIES = 16;

// Sorts entries First .. End - 1 by ascending distance: each entry from First + 1 on that is strictly
// nearer than entry First swaps with it, then the rest is sorted the same way. Equal distances may change
// order.
void SortDistances(PawnDistanceData (&Table)[AI_DISTANCE_TABLE_ENTRIES], int First, int End);

// The level-tick kind the level loop passes.
constexpr int LEVELTICK_SingleStep = 3;

class UGameAISubsystem {
public:
    virtual ~UGameAISubsystem();
    // The match's tunables, an empty participant map, no pin, no list in force; fetches the pathfinder.
    virtual void Init();
    // Frees every aggro logger and empties the participants; nothing else changes.
    virtual void Reset();
    // The frame update; nothing at all while the subsystem is not enabled.
    virtual void Tick(float DeltaSeconds, int LevelTick);

    // The singleton, created disabled and empty on first use.
    static UGameAISubsystem* GetSubsystem();
    // Destroys the singleton, if any.
    static void ShutdownSubsystem();

    void Enable() { bEnabled = 1; }
    // Adds the wrestler and its targeting records with every existing participant that is not a
    // team-mate. Null does nothing; so does a wrestler that is already a participant.
    void AddParticipant(AActor* Actor);
    // The lists are read with the AI state machines; nothing to load here.
    void LoadTargetingCriteriaLists() {}

    // Aggro, distance order, scores and target queries.
    void ConstructAIPawnTargetingInfo(FGameAIPawnTargetingInfo& Info);
    void UpdatePeersTargetingInfo(float DeltaSeconds, AGamePawn* Pawn, FGameAIParticipantInfo& Info);
    void AddAggro(AGamePawn* From, AGamePawn* Towards, float Amount);
    void HitHandler(AGamePawn* Attacker, AGamePawn* Victim, float Damage);
    void CalculateTargetingScore(AGamePawn* Scorer, AGamePawn* Peer, FGameAIPawnTargetingInfo& Info, int NumPeers);
    AGamePawn* GetHighestScoringTarget(AGamePawn* Pawn);
    AGamePawn* GetRandomTarget(AGamePawn* Pawn);
    AGamePawn* GetClosestPeer(AGamePawn* Pawn);
    int GetNumPotentialTargets(AGamePawn* Pawn);

    // Rope distances.
    void CalculateRopeDistances(AGamePawn* Pawn, FGameAIParticipantInfo& Info);
    float GetRopeDistanceSquared(AActor* Participant, GameAIRaycastDirections Direction);

    uint8_t bEnabled = 0;
    GamePathfinder* Pathfinder = nullptr;
    float SafeRopeShrinkPercentage = 0.0f;
    int32_t AIDirectionDampening = 0;
    float AIDirectionIgnoreThreshold = 0.0f;
    TMap<AGamePawn*, FGameAIParticipantInfo, 8> Participants;
    uint8_t bExecutingPin = 0;
    uint8_t bExecutingSubmission = 0;
    AGamePawn* SPVictim = nullptr;
    AGamePawn* SPAttacker = nullptr;
    float AggroDecayRate = 0.0f;
    float RetargetCooldown = 0.0f;
    UGameAITargetingCriteriaList* pCurrentTargetingCriteriaList = nullptr;

private:
    UGameAISubsystem() {}
    // Deletes the aggro logger of every targeting record of every participant.
    void FreeAggroLoggers();
};

extern UGameAISubsystem* g_GameAISubsystem;

// The level loop's AI step: the subsystem's frame update with the real frame time.
void GameAISubsystemFrameTick(float RealDeltaTime);
