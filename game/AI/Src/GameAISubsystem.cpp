// The AI subsystem: life cycle, participants and the frame update; aggro, distance order, scoring and
// the target queries; the rope distances around computer-controlled wrestlers.
#include "game/AI/Src/GameAISubsystem.h"

#include <cmath>

#include "engine/MathUtil.h"
#include "engine/NGC/NGC_Debug.h"
#include "game/AI/Src/AINamedTriggersManager.h"
#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/GameAIMath.h"
#include "game/AI/Src/GameAITargeting.h"
#include "game/AI/Src/GamePSDS.h"
#include "game/AI/Src/GamePathfinding.h"
#include "game/GameGame/Match/GameCombatHistogram.h"
#include "game/GamePawn/GameDotLogger.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnEvents.h"
#include "game/Logic/Src/ZQ_Formula.h"

// Keeps one targeting record per pair of opposing wrestlers and turns those records into target
// choices. AddParticipant builds the records in both directions. Hits then raise their aggro
// through HitHandler, while each enabled Tick lowers it again, ranks the peers by distance and
// refreshes the rope distances of computer-controlled wrestlers. The target queries read what the
// last tick left, except that scores are worked out on demand with the criteria list in force.
// Init has to run before the first enabled tick, because the rope distances go through Pathfinder.
// The records hold raw logger pointers, so the loggers must be freed before a map is emptied.
UGameAISubsystem* g_GameAISubsystem = nullptr;

namespace {

constexpr const char* kFile = "GameAISubsystem";
// The cosine table's entries for 315 degrees (cos) and 225 degrees (cos 225 = sin 315): one step of
// -45 degrees about the vertical axis.
constexpr int32_t kCos315 = 14336;
constexpr int32_t kCos225 = 10240;

// The flag alone is not enough: callers such as HitHandler go on to read through Controller, so it
// must be set as well.
bool ComputerControlled(const AGamePawn* Pawn) { return Pawn->bIsAIControlled && Pawn->Controller != nullptr; }

// Both have a team and it is the same one.
bool TeamMates(const AGamePawn* A, const AGamePawn* B) {
    // Team 0 means no team, so two wrestlers with 0 are opponents and get records of each other.
    return A->TeamNumber != 0 && B->TeamNumber != 0 && A->TeamNumber == B->TeamNumber;
}

}  // namespace

// ---- life cycle and participants ----

UGameAISubsystem* UGameAISubsystem::GetSubsystem() {
    // Creation on demand also means that a call after ShutdownSubsystem makes a fresh object:
    // disabled, without participants, and with a null Pathfinder until Init.
    if (!g_GameAISubsystem) g_GameAISubsystem = new UGameAISubsystem;
    return g_GameAISubsystem;
}

void UGameAISubsystem::ShutdownSubsystem() {
    if (!g_GameAISubsystem) return;
    // The global still points at the object while its destructor runs and is cleared only
    // afterwards. Criteria lists destroyed later test it for null, so they may outlive the
    // subsystem.
    delete g_GameAISubsystem;
    g_GameAISubsystem = nullptr;
}

UGameAISubsystem::~UGameAISubsystem() {
    // This has to come before Participants.Empty, since the records hold the only pointers to the
    // loggers and destroying a record does not delete its logger.
    FreeAggroLoggers();
    // Cleanup destroys the pathfinder singleton itself.
    if (Pathfinder) Pathfinder->Cleanup();
    Pathfinder = nullptr;
    Participants.Empty();
}

void UGameAISubsystem::Init() {
    // CalculateRopeDistances uses this pointer without a test, so it must be fetched before the
    // subsystem is enabled and ticked.
    Pathfinder = GamePathfinder::GamePathfinderSingleton();
    SafeRopeShrinkPercentage = 0.25f;
    AIDirectionDampening = 4;
    AIDirectionIgnoreThreshold = 20.0f;
    Participants.Empty();
    bExecutingPin = 0;
    bExecutingSubmission = 0;
    SPVictim = nullptr;
    SPAttacker = nullptr;
    // Taken off every aggro value once per update and not scaled by the frame time: an aggro of 10
    // is gone after 39 updates.
    AggroDecayRate = 0.26f;
    RetargetCooldown = 1.0f;
    // While no list is in force every score is 0, and GetHighestScoringTarget then returns null.
    pCurrentTargetingCriteriaList = nullptr;
    LoadTargetingCriteriaLists();
}

void UGameAISubsystem::FreeAggroLoggers() {
    for (int32_t p = 0; p < Participants.Num(); ++p) {
        TMap<AGamePawn*, FGameAIPawnTargetingInfo, 8>& Peers = Participants.Pairs(p).Value.Peers;
        for (int32_t q = 0; q < Peers.Num(); ++q) {
            delete Peers.Pairs(q).Value.AggroLogger;
            // Nulled so that a second pass over the same records deletes nothing twice.
            Peers.Pairs(q).Value.AggroLogger = nullptr;
        }
    }
}

void UGameAISubsystem::Reset() {
    FreeAggroLoggers();
    Participants.Empty();
}

void UGameAISubsystem::AddParticipant(AActor* Actor) {
    if (!Actor) return;
    // The cast checks nothing at run time, so the caller must pass an actor that really is an
    // AGamePawn.
    AGamePawn* New = static_cast<AGamePawn*>(Actor);
    // A second add would make the wrestler its own peer and drop the loggers of its old records.
    if (Participants.Find(New)) return;
    FGameAIParticipantInfo Record;
    // Appends the eight entries that CalculateRopeDistances later overwrites by index; it never
    // grows the array itself.
    for (int32_t i = 0; i < AIRD_MAX; ++i) new (Record.RopeDistances) float(0.0f);
    for (int32_t p = 0; p < Participants.Num(); ++p) {
        AGamePawn* Other = Participants.Pairs(p).Key;
        // No record in either direction means that team-mates are never scored, ranked or given
        // aggro. With teams 1, 1 and 2, the first two wrestlers each have one peer and the third
        // has two.
        if (TeamMates(New, Other)) continue;
        FGameAIPawnTargetingInfo Theirs, Mine;
        // Theirs and Mine are constructed separately because each direction needs a logger of its
        // own; a shared one would be deleted twice.
        ConstructAIPawnTargetingInfo(Theirs);
        Participants.Pairs(p).Value.Peers.Set(New, Theirs);
        ConstructAIPawnTargetingInfo(Mine);
        Record.Peers.Set(Other, Mine);
    }
    // Stored only after the loop, so the loop over the participants does not meet the new wrestler
    // and pair it with itself.
    Participants.Set(New, Record);
}

void UGameAISubsystem::Tick(float DeltaSeconds, int LevelTick) {
    // Returns before the pin and submission fields are cleared, so a disabled subsystem keeps
    // their last values; the three ticks at the end are skipped too.
    if (!bEnabled) return;
    // The fields are rebuilt from nothing each frame, so a pin or submission that has ended
    // disappears without anyone having to report it.
    bExecutingPin = 0;
    bExecutingSubmission = 0;
    SPVictim = nullptr;
    SPAttacker = nullptr;
    for (int32_t p = 0; p < Participants.Num(); ++p) {
        AGamePawn* Pawn = Participants.Pairs(p).Key;
        FGameAIParticipantInfo& Record = Participants.Pairs(p).Value;
        if (ComputerControlled(Pawn)) {
            CalculateRopeDistances(Pawn, Record);
            // A one-shot request: it is honoured only while the wrestler is computer-controlled,
            // and is cleared after the switch so that it does not repeat.
            if (Record.bFlaggedForPlayerControl) {
                Pawn->SwitchToPlayerControl();
                Record.bFlaggedForPlayerControl = 0;
            }
        }
        UpdatePeersTargetingInfo(DeltaSeconds, Pawn, Record);
        // Submissions and pins share SPVictim and SPAttacker. The pin tests come later and
        // overwrite them for the same wrestler, and a later participant overwrites an earlier one.
        if (Pawn->bSubmissionVictim) {
            bExecutingSubmission = 1;
            SPVictim = Pawn;
            SPAttacker = Pawn->OwningPuppetMaster;
        }
        const uint8_t Reaction = Pawn->GetCurrentReactionSet();
        // A pin needs both wrestlers: a pinned wrestler without its master makes none.
        if (Reaction == EReact_PIN_SLAVE && Pawn->OwningPuppetMaster) {
            bExecutingPin = 1;
            SPVictim = Pawn;
            SPAttacker = Pawn->OwningPuppetMaster;
        }
        // The same pin can be found from either side, and the master's side names the first
        // wrestler in its slave list as the victim.
        if (Reaction == EReact_PIN_MASTER && Pawn->PuppetSlavesList.Num() > 0 && Pawn->PuppetSlavesList(0)) {
            bExecutingPin = 1;
            SPAttacker = Pawn;
            SPVictim = Pawn->PuppetSlavesList(0);
        }
    }
    PSDS::GetInstance()->Tick(DeltaSeconds, LevelTick);
    AINamedTriggersManager::GetInstance()->Tick(DeltaSeconds, LevelTick);
    CombatHistogram::GetInstance()->Tick(DeltaSeconds, LevelTick);
}

void GameAISubsystemFrameTick(float RealDeltaTime) {
    UGameAISubsystem::GetSubsystem()->Tick(RealDeltaTime, LEVELTICK_SingleStep);
}

// ---- aggro, distance order and scores ----

void UGameAISubsystem::ConstructAIPawnTargetingInfo(FGameAIPawnTargetingInfo& Info) {
    // The caller must put the filled record into a peer map, because FreeAggroLoggers finds the
    // loggers only there.
    UGameDotLogger* Logger = new UGameDotLogger;
    Logger->Init();
    Info.AggroLogger = Logger;
    Info.DistanceValue = -1;
    Info.Aggro = 0.0f;
    Info.TargetingScore = 0;
}

void SortDistances(PawnDistanceData (&Table)[AI_DISTANCE_TABLE_ENTRIES], int First, int End) {
    // With distances 9, 4, 1 the first pass swaps twice and leaves 1, 9, 4; the second gives 1, 4,
    // 9. An empty or one-entry range never enters the loop.
    for (; First < End - 1; ++First)
        for (int i = First + 1; i < End; ++i)
            if (Table[i].distance < Table[First].distance) {
                const PawnDistanceData Swap = Table[i];
                Table[i] = Table[First];
                Table[First] = Swap;
            }
}

void UGameAISubsystem::UpdatePeersTargetingInfo(float DeltaSeconds, AGamePawn* Pawn, FGameAIParticipantInfo& Info) {
    PawnDistanceData Table[AI_DISTANCE_TABLE_ENTRIES] = {};
    int Count = 0;
    for (int32_t q = 0; q < Info.Peers.Num(); ++q) {
        AGamePawn* Peer = Info.Peers.Pairs(q).Key;
        FGameAIPawnTargetingInfo& Record = Info.Peers.Pairs(q).Value;
        Record.AggroLogger->Tick(DeltaSeconds);
        // Decay comes before the table-size test, so peers that are not ranked still lose aggro;
        // the clamp below keeps the value from going negative.
        Record.Aggro -= AggroDecayRate;
        if (Record.Aggro <= 0.0f) Record.Aggro = 0.0f;
        // Peers past the table's size keep their place unranked.
        if (Count >= AI_DISTANCE_TABLE_ENTRIES) continue;
        const float dx = Peer->Location.x - Pawn->Location.x;
        const float dz = Peer->Location.z - Pawn->Location.z;
        Table[Count].pawn = Peer;
        // The squared distance gives the same order as the true one and saves the square root;
        // height is ignored.
        Table[Count].distance = dx * dx + dz * dz;
        ++Count;
    }
    SortDistances(Table, 0, Count);
    for (int i = 0; i < Count; ++i) {
        // Sorting moved the table entries away from the map's order, so each record is looked up
        // again by its wrestler.
        FGameAIPawnTargetingInfo* Record = Info.Peers.Find(Table[i].pawn);
        QOR_ASSERT(Record, "\"PeerInfo\"", kFile, __LINE__);
        Record->DistanceValue = i;
    }
}

void UGameAISubsystem::AddAggro(AGamePawn* From, AGamePawn* Towards, float Amount) {
    FGameAIParticipantInfo* Participant = Participants.Find(From);
    FGameAIPawnTargetingInfo* Record = Participant ? Participant->Peers.Find(Towards) : nullptr;
    // There is no record when either wrestler is not a participant or when both are on one team,
    // so hits between team-mates leave no aggro.
    if (!Record) return;
    Record->AggroLogger->AddDamage(Amount);
    Record->Aggro += Amount;
}

void UGameAISubsystem::HitHandler(AGamePawn* Attacker, AGamePawn* Victim, float Damage) {
    // For a hit of 20 the attacker gains 10 towards the victim, and the victim gains 20 towards
    // the attacker, or 40 in the doubled case below.
    AddAggro(Attacker, Victim, 0.5f * Damage);
    // A computer-controlled victim that was after someone else turns on its attacker twice as hard.
    if (Victim && ComputerControlled(Victim) && Victim->Controller->CurrentTarget != Attacker)
        AddAggro(Victim, Attacker, 2.0f * Damage);
    else
        AddAggro(Victim, Attacker, Damage);
}

void UGameAISubsystem::CalculateTargetingScore(AGamePawn* Scorer, AGamePawn* Peer, FGameAIPawnTargetingInfo& Info,
                                               int NumPeers) {
    // The score is rebuilt from 0 on each call, so it doesn't pile up over repeated queries; rules
    // with negative scores can pull the sum below 0.
    Info.TargetingScore = 0;
    if (!pCurrentTargetingCriteriaList) return;
    TArray<UGameAITargetingRule*>& Rules = pCurrentTargetingCriteriaList->Rules;
    for (int32_t r = 0; r < Rules.Num(); ++r) Info.TargetingScore += Rules(r)->Evaluate(Scorer, Peer, &Info, NumPeers);
}

AGamePawn* UGameAISubsystem::GetHighestScoringTarget(AGamePawn* Pawn) {
    FGameAIParticipantInfo* Participant = Participants.Find(Pawn);
    if (!Participant) return nullptr;
    TMap<AGamePawn*, FGameAIPawnTargetingInfo, 8>& Peers = Participant->Peers;
    const int NumPeers = Peers.Num();
    for (int32_t q = 0; q < NumPeers; ++q)
        if (!Peers.Pairs(q).Key->bDead) CalculateTargetingScore(Pawn, Peers.Pairs(q).Key, Peers.Pairs(q).Value, NumPeers);
    // Starting at 0 with a strict comparison means that a peer needs a positive score to be chosen
    // and that ties go to the earlier one: scores 30, 50, 50 pick the second peer.
    int32_t Best = 0;
    AGamePawn* Result = nullptr;
    for (int32_t q = 0; q < NumPeers; ++q) {
        // Dead peers were not scored above and may still carry an old score, so they have to be
        // excluded here as well.
        if (Peers.Pairs(q).Value.TargetingScore > Best && !Peers.Pairs(q).Key->bDead) {
            Best = Peers.Pairs(q).Value.TargetingScore;
            Result = Peers.Pairs(q).Key;
        }
    }
    return Result;
}

AGamePawn* UGameAISubsystem::GetRandomTarget(AGamePawn* Pawn) {
    FGameAIParticipantInfo* Participant = Participants.Find(Pawn);
    if (!Participant || Participant->Peers.Num() == 0) return nullptr;
    const int32_t NumPeers = Participant->Peers.Num();
    int32_t Index = 0;
    // One or two peers: always the first, and no draw.
    if (NumPeers > 2) Index = AISaturatingInt(0.5f + float(NumPeers - 1) * appRandFraction());
    return Participant->Peers.Pairs(Index).Key;
}

// The nearest peer still in the match: a dead (eliminated) peer is no target, however near he lies, so
// the nearest is the live peer with the lowest place (the first in peer order on equal places).
AGamePawn* UGameAISubsystem::GetClosestPeer(AGamePawn* Pawn) {
    FGameAIParticipantInfo* Participant = Participants.Find(Pawn);
    if (!Participant) return nullptr;
    AGamePawn* Closest = nullptr;
    int32_t ClosestPlace = 0;
    for (int32_t q = 0; q < Participant->Peers.Num(); ++q) {
        AGamePawn* Peer = Participant->Peers.Pairs(q).Key;
        const int32_t Place = Participant->Peers.Pairs(q).Value.DistanceValue;
        // A place of -1 means not ranked yet, so before the first update no peer qualifies and the
        // result is null. With place 0 dead and places 1 and 2 alive, the peer at place 1 wins.
        if (Place < 0 || Peer->bDead || (Closest && Place >= ClosestPlace)) continue;
        Closest = Peer;
        ClosestPlace = Place;
    }
    return Closest;
}

int UGameAISubsystem::GetNumPotentialTargets(AGamePawn* Pawn) {
    FGameAIParticipantInfo* Participant = Participants.Find(Pawn);
    // Dead peers count too; this is the same number that the rules receive as NumPeers.
    return Participant ? Participant->Peers.Num() : 0;
}

// ---- rope distances ----

void UGameAISubsystem::CalculateRopeDistances(AGamePawn* Pawn, FGameAIParticipantInfo& Info) {
    const FVector Position = Pawn->Location;
    FVector d = Pawn->Rotation.Vector();
    // Here c is about 0.707 and s about -0.707.
    const float c = CosTable[kCos315], s = CosTable[kCos225];
    for (int32_t i = 0; i < AIRD_MAX; ++i) {
        Info.RopeDistances(i) = Pathfinder->CalcDistanceToRopeSquared(Position, d);
        // From a facing of (1, 0, 0) the first step gives about (0.707, 0, 0.707) and the second
        // (0, 0, 1), which is the AIRD_Right ray. Y is carried along unchanged.
        d = FVector(d.x * c + d.z * s, d.y, d.z * c - d.x * s);
    }
}

float UGameAISubsystem::GetRopeDistanceSquared(AActor* Participant, GameAIRaycastDirections Direction) {
    AGamePawn* Pawn = Cast<AGamePawn>(Participant);
    FGameAIParticipantInfo* Record = Pawn ? Participants.Find(Pawn) : nullptr;
    if (!Record) return AI_UNREACHABLE_DISTANCE_SQUARED;
    // Returns what the last CalculateRopeDistances left, or the zeros from AddParticipant before
    // that. Direction must be below AIRD_MAX.
    return Record->RopeDistances(Direction);
}

// The AI subsystem hears of the pawns' attack hits from the start.
namespace {
// Initialising this constant is what installs the handler, so no start-up call is needed; the
// comma operator drops the assignment's result and stores true.
const bool GHearsAttackHits = (GGamePawnEvents.AttackHit =
                                   [](AGamePawn* Attacker, AGamePawn* Victim, float BodyDamage) {
                                       // The subsystem is looked up at each hit and not captured,
                                       // so the handler keeps working after a shutdown. If the hit
                                       // itself creates the subsystem, there are no participants
                                       // and no aggro is recorded.
                                       UGameAISubsystem::GetSubsystem()->HitHandler(Attacker, Victim, BodyDamage);
                                   },
                               true);
}  // namespace
