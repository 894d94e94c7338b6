// The AI subsystem: participants and peers, the frame update (enabled only, pins and submissions,
// rope distances for computer-controlled wrestlers only), aggro from hits and its decay, distance
// ranks, the target queries and the rope distances around a wrestler.
#include "game/AI/Src/GameAISubsystem.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/AI/Src/AINamedTriggersManager.h"
#include "game/AI/Src/GameAIController.h"
#include "game/AI/Src/GameAITargeting.h"
#include "game/AI/Src/GamePSDS.h"
#include "game/GamePawn/GameDotLogger.h"
#include "game/GamePawn/GamePawn.h"
#include "engine/Draw.h"
#include "game/GameGame/Match/GameCombatHistogram.h"
#include "game/GameSettings.h"
#include "game/Logic/Src/ZQ_Formula.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/FrameSeconds.h"

namespace {

// Values for CurrentReactionState. Neither is enough for a pin by itself: 27 also needs a puppet
// in the wrestler's list, and 28 needs a puppet master.
constexpr uint8_t kPinMaster = 27, kPinSlave = 28;
// The inside of the ring: a square of half side 342.8 about the origin.
constexpr float kRingHalf = 342.8f;

// Fixture with four wrestlers in the match's global slots and a freshly initialised subsystem that
// has no participants and is still disabled. A test adds the participants it wants and calls
// Enable before it expects Tick to do anything.
class AISubsystemTest : public testing::Test {
protected:
    void SetUp() override {
        for (int i = 0; i < 4; ++i) {
            g_Pawns[i] = &P[i];
            P[i].PlayerNumber = i;
            P[i].Rotation = FRotator(0.0f, 0.0f, 0.0f);
            // They stand 100 apart along +X, from 0 to 300, all within the ropes at 342.8 and
            // facing +X.
            P[i].Location = FVector(100.0f * float(i), 100.0f, 0.0f);
        }
        g_GameSettings.m_Current.iNumPlayers = 4;
        Sub = UGameAISubsystem::GetSubsystem();
        Sub->Init();
    }
    void TearDown() override {
        // The subsystem goes first, while the wrestlers it holds pointers to still exist. The
        // global slots are emptied next because P dies with the fixture.
        UGameAISubsystem::ShutdownSubsystem();
        for (AGamePawn*& Pawn : g_Pawns) Pawn = nullptr;
        // Controllers is declared after P and is therefore destroyed before it, so these pointers
        // would dangle while the wrestlers are being destroyed.
        for (AGamePawn& Pawn : P) Pawn.Controller = nullptr;
        AINamedTriggersManager::Release();
        // Deleting null does nothing, so this also suits tests in which no instance was made.
        // Resetting the pointer matters to the first test, which expects to find none.
        delete PSDS::pInstance;
        PSDS::pInstance = nullptr;
    }
    // Adds the first Count wrestlers in index order. That order decides the order of the peer
    // lists, which several tests rely on.
    void AddAll(int Count = 4) {
        for (int i = 0; i < Count; ++i) Sub->AddParticipant(&P[i]);
    }
    // The pawn is computer-controlled, with a controller of its own.
    void MakeAI(int i) {
        P[i].bIsAIControlled = 1;
        P[i].Controller = &Controllers[i];
    }
    // Both lookups are dereferenced unchecked: From must be a participant and Towards one of its
    // peers, so this cannot be used for team-mates.
    FGameAIPawnTargetingInfo& Record(int From, int Towards) { return *Sub->Participants.Find(&P[From])->Peers.Find(&P[Towards]); }
    // Lists the peers in stored order. A wrestler who is not a participant gives an empty list,
    // since the loop tests Info before using it.
    std::vector<AGamePawn*> PeersOf(int i) {
        std::vector<AGamePawn*> Out;
        FGameAIParticipantInfo* Info = Sub->Participants.Find(&P[i]);
        for (int32_t q = 0; Info && q < Info->Peers.Num(); ++q) Out.push_back(Info->Peers.Pairs(q).Key);
        return Out;
    }

    AGamePawn P[4];
    AGameAIController Controllers[4];
    UGameAISubsystem* Sub = nullptr;
};

// Each part of the update is given something visible to change: a rank, a rope distance, a
// trigger's lifetime, a combo that is overdue and an instance that does not exist yet. All five
// must stay put while disabled and all five must move on the first enabled tick.
TEST_F(AISubsystemTest, ATickBeforeEnableChangesNothingAndTicksNothingElse) {
    AddAll(2);
    MakeAI(0);
    FName Trigger("Climb");
    AINamedTriggersManager::GetInstance()->AddTrigger(0, Trigger, 1.0f);
    // A combo whose latest event is long past ends only when the histogram is ticked.
    CombatHistogram::DestroyInstance();
    GameTime = 10.0f;
    // Three strikes at time 10 form the combo; moving the clock to 20 leaves it ten seconds
    // without an event.
    for (int i = 0; i < 3; ++i) CombatHistogram::GetInstance()->OnCombatEvent(&P[0], &P[1], ECombatEvent_Strike, 5, 0);
    GameTime = 20.0f;
    Sub->Tick(kFrameSeconds, LEVELTICK_SingleStep);
    EXPECT_EQ(Record(0, 1).DistanceValue, -1);
    EXPECT_EQ(Sub->GetRopeDistanceSquared(&P[0], AIRD_Forward), 0.0f);
    EXPECT_EQ(*AINamedTriggersManager::GetInstance()->m_triggers[0].Find(Trigger), 1.0f);
    EXPECT_EQ(PSDS::pInstance, nullptr);
    EXPECT_EQ(CombatHistogram::GetInstance()->GetMediumComboCount(0), 0);

    Sub->Enable();
    Sub->Tick(kFrameSeconds, LEVELTICK_SingleStep);
    EXPECT_EQ(Record(0, 1).DistanceValue, 0);
    EXPECT_GT(Sub->GetRopeDistanceSquared(&P[0], AIRD_Forward), 0.0f);
    // The enabled tick takes exactly one frame off the lifetime, which shows that the triggers are
    // updated once per tick.
    EXPECT_EQ(*AINamedTriggersManager::GetInstance()->m_triggers[0].Find(Trigger), 1.0f - kFrameSeconds);
    EXPECT_NE(PSDS::pInstance, nullptr);
    EXPECT_EQ(CombatHistogram::GetInstance()->GetMediumComboCount(0), 1);
    CombatHistogram::DestroyInstance();
    // GameTime is a global that the fixture does not restore, so the test puts it back itself.
    GameTime = 0.0f;
}

TEST_F(AISubsystemTest, InitGivesTheMatchTunablesAndTheLevelLoopTicksTheSubsystem) {
    EXPECT_EQ(Sub->bEnabled, 0);
    EXPECT_NE(Sub->Pathfinder, nullptr);
    EXPECT_EQ(Sub->SafeRopeShrinkPercentage, 0.25f);
    EXPECT_EQ(Sub->AIDirectionDampening, 4);
    EXPECT_EQ(Sub->AggroDecayRate, 0.26f);
    EXPECT_EQ(Sub->RetargetCooldown, 1.0f);
    EXPECT_EQ(Sub->pCurrentTargetingCriteriaList, nullptr);
    AddAll(2);
    Sub->Enable();
    // The free function is given no subsystem, so the rank of 0 shows that it reached the same
    // instance as Sub.
    GameAISubsystemFrameTick(kFrameSeconds);
    EXPECT_EQ(Record(1, 0).DistanceValue, 0);
}

// One team layout. Only the first `participants` wrestlers are added, so the later team numbers
// have no effect in a shorter row.
struct TeamCase {
    const char* name;
    int32_t teams[4];
    int participants;
    size_t peers;  // of every participant
};

TEST_F(AISubsystemTest, PeersAreTheOtherParticipantsOutsideTheOwnTeam) {
    const TeamCase Cases[] = {
        {"four without teams", {0, 0, 0, 0}, 4, 3},
        {"two teams of two", {1, 1, 2, 2}, 4, 2},
        {"no team against team one", {0, 1, 0, 0}, 2, 1},
    };
    for (const TeamCase& c : Cases) {
        // Participants are cleared between rows, and the team numbers are set before adding
        // because the peer lists are read without any tick in between.
        Sub->Reset();
        for (int i = 0; i < 4; ++i) P[i].TeamNumber = c.teams[i];
        AddAll(c.participants);
        for (int i = 0; i < c.participants; ++i) {
            const std::vector<AGamePawn*> Peers = PeersOf(i);
            EXPECT_EQ(Peers.size(), c.peers) << c.name << " pawn " << i;
            for (AGamePawn* Peer : Peers) {
                EXPECT_NE(Peer, &P[i]) << c.name;
                // Team 0 means no team: two wrestlers with 0 are opponents, although their numbers
                // are equal.
                EXPECT_TRUE(Peer->TeamNumber == 0 || Peer->TeamNumber != P[i].TeamNumber) << c.name;
            }
        }
    }
}

TEST_F(AISubsystemTest, PeersStandInTheOrderTheParticipantsWereAdded) {
    AddAll(3);
    // Wrestler 1 was added between the other two, so its list shows both directions: it receives
    // those already present, and it is extended when a later one joins.
    EXPECT_EQ(PeersOf(1), (std::vector<AGamePawn*>{&P[0], &P[2]}));
    // Adding a participant again and adding null change nothing.
    Sub->AddParticipant(&P[1]);
    Sub->AddParticipant(nullptr);
    EXPECT_EQ(Sub->Participants.Num(), 3);
    EXPECT_EQ(PeersOf(1), (std::vector<AGamePawn*>{&P[0], &P[2]}));
    // Reset leaves the tunables and the enabled state; the level flow adds the two in the ring again.
    Sub->Enable();
    Sub->Reset();
    Sub->AddParticipant(&P[0]);
    Sub->AddParticipant(&P[1]);
    EXPECT_EQ(Sub->bEnabled, 1);
    EXPECT_EQ(Sub->AggroDecayRate, 0.26f);
    EXPECT_EQ(PeersOf(0), (std::vector<AGamePawn*>{&P[1]}));
    EXPECT_EQ(Record(0, 1).Aggro, 0.0f);
}

// One row of inputs and expected roles. Wrestler 0 is the attacker when it holds the puppet and
// the victim when wrestler 1 is its master.
struct PinCase {
    const char* name;
    uint8_t reaction;     // of pawn 0
    bool slave;           // pawn 0 holds pawn 1 as its puppet
    bool master;          // pawn 1 is pawn 0's puppet master
    bool submission;      // pawn 0 is held in a submission
    uint8_t pin, held;    // bExecutingPin, bExecutingSubmission
    int attacker, victim; // -1 for none
};

TEST_F(AISubsystemTest, EachTickFindsThePinOrSubmissionInProgress) {
    const PinCase Cases[] = {
        {"pin master without slaves", kPinMaster, false, false, false, 0, 0, -1, -1},
        {"pin master with a slave", kPinMaster, true, false, false, 1, 0, 0, 1},
        {"pinned with its master", kPinSlave, false, true, false, 1, 0, 1, 0},
        {"pinned without a master", kPinSlave, false, false, false, 0, 0, -1, -1},
        {"held in a submission", 0, false, true, true, 0, 1, 1, 0},
        {"nothing going on", 0, false, false, false, 0, 0, -1, -1},
    };
    AddAll(2);
    Sub->Enable();
    // The subsystem is not reset between rows, so every input is set again each time. Rows without
    // a hold come straight after rows with one, which shows that a tick clears the earlier flags
    // and both pointers.
    for (const PinCase& c : Cases) {
        P[0].CurrentReactionState = c.reaction;
        P[0].PuppetSlavesList.Empty();
        if (c.slave) new (P[0].PuppetSlavesList) AGamePawn*(&P[1]);
        P[0].OwningPuppetMaster = c.master ? &P[1] : nullptr;
        P[0].bSubmissionVictim = c.submission;
        Sub->Tick(kFrameSeconds, LEVELTICK_SingleStep);
        EXPECT_EQ(Sub->bExecutingPin, c.pin) << c.name;
        EXPECT_EQ(Sub->bExecutingSubmission, c.held) << c.name;
        EXPECT_EQ(Sub->SPAttacker, c.attacker < 0 ? nullptr : &P[c.attacker]) << c.name;
        EXPECT_EQ(Sub->SPVictim, c.victim < 0 ? nullptr : &P[c.victim]) << c.name;
    }
    P[0].PuppetSlavesList.Empty();
}

TEST_F(AISubsystemTest, AHumanParticipantGetsNoRopeDistancesButItsTargetingUpdate) {
    AddAll(2);
    MakeAI(1);
    Sub->Enable();
    Sub->Tick(kFrameSeconds, LEVELTICK_SingleStep);
    for (int d = 0; d < AIRD_MAX; ++d) {
        // A participant whose distances were not computed reads 0, which differs from the
        // unreachable value that a non-participant gets.
        EXPECT_EQ(Sub->GetRopeDistanceSquared(&P[0], GameAIRaycastDirections(d)), 0.0f) << d;
        EXPECT_GT(Sub->GetRopeDistanceSquared(&P[1], GameAIRaycastDirections(d)), 0.0f) << d;
    }
    EXPECT_EQ(Record(0, 1).DistanceValue, 0);
    // A request to hand the wrestler back to the player is carried out by the next update.
    Sub->Participants.Find(&P[1])->bFlaggedForPlayerControl = 1;
    Sub->Tick(kFrameSeconds, LEVELTICK_SingleStep);
    EXPECT_EQ(P[1].bIsAIControlled, 0);
    EXPECT_EQ(Sub->Participants.Find(&P[1])->bFlaggedForPlayerControl, 0);
}

// One hit of 10 damage. victimTarget counts only when victimAI is set, because otherwise the
// victim has no controller.
struct HitCase {
    const char* name;
    bool victimAI;
    int victimTarget;  // pawn index of the AI victim's current target
    float attackerGain, victimGain;
};

TEST_F(AISubsystemTest, ALandedHitGivesHalfTheDamageOneWayAndTheDamageOrTwiceItBack) {
    const HitCase Cases[] = {
        {"AI victim after someone else", true, 2, 5.0f, 20.0f},
        {"AI victim already after the attacker", true, 0, 5.0f, 10.0f},
        {"human victim", false, 2, 5.0f, 10.0f},
    };
    for (const HitCase& c : Cases) {
        Sub->Reset();
        AddAll(3);
        // Undoes what an earlier row's MakeAI left behind; Reset is called on the subsystem, while
        // these fields belong to the wrestler.
        P[1].bIsAIControlled = 0;
        P[1].Controller = nullptr;
        if (c.victimAI) {
            MakeAI(1);
            Controllers[1].CurrentTarget = &P[c.victimTarget];
        }
        // For 10 damage the attacker gains 10 x 0.5 = 5 towards the victim. The victim gains 10 x
        // 2 = 20 if it is an AI busy with someone else, and a plain 10 if it is a human or already
        // after the attacker.
        Sub->HitHandler(&P[0], &P[1], 10.0f);
        EXPECT_EQ(Record(0, 1).Aggro, c.attackerGain) << c.name;
        EXPECT_EQ(Record(1, 0).Aggro, c.victimGain) << c.name;
        EXPECT_EQ(Record(0, 1).AggroLogger->DoTAmount, c.attackerGain) << c.name;
        EXPECT_EQ(Record(1, 0).AggroLogger->DoTAmount, c.victimGain) << c.name;
        EXPECT_EQ(Record(1, 2).Aggro, 0.0f) << c.name;
    }
    // Team-mates have no records of each other: a hit between them gives no aggro.
    Sub->Reset();
    P[0].TeamNumber = P[1].TeamNumber = 1;
    AddAll(2);
    Sub->HitHandler(&P[0], &P[1], 10.0f);
    // The hit must cope with the missing record and must not create one.
    EXPECT_EQ(Sub->Participants.Find(&P[0])->Peers.Num(), 0);
}

TEST_F(AISubsystemTest, AggroDecaysByAFixedAmountPerUpdateWhateverTheFrameTimeAndNeverBelowZero) {
    AddAll(2);
    Sub->Enable();
    // With 0.26 off per update, 1.0 goes to 0.74 and then 0.48, while 0.5 goes to 0.24 and then
    // stops at 0 instead of -0.02.
    Sub->AddAggro(&P[0], &P[1], 1.0f);
    Sub->AddAggro(&P[1], &P[0], 0.5f);
    Sub->Tick(1.0f / 60.0f, LEVELTICK_SingleStep);
    EXPECT_EQ(Record(0, 1).Aggro, 1.0f - 0.26f);
    EXPECT_EQ(Record(1, 0).Aggro, 0.5f - 0.26f);
    Sub->Tick(1.0f / 30.0f, LEVELTICK_SingleStep);
    // The second frame is twice as long, yet the loss is the same. The subtraction is spelled out
    // step by step because the comparison is exact and a single 0.52 might round differently.
    EXPECT_EQ(Record(0, 1).Aggro, 1.0f - 0.26f - 0.26f);
    EXPECT_EQ(Record(1, 0).Aggro, 0.0f);
    // The aggro log keeps the amounts for its window, apart from the decay.
    EXPECT_EQ(Record(0, 1).AggroLogger->DoTAmount, 1.0f);
}

// ranks[i] is the place expected for peer i, with 0 for the nearest.
struct RankCase {
    const char* name;
    float squared[3];  // squared horizontal distance of peers A, B, C
    int ranks[3];
};

// Ties show which order the sort leaves. In the first row A and C share 9 and keep their order
// behind B; in the second, A and B share 25 and come out reversed, with B at 1 and A at 2.
TEST_F(AISubsystemTest, PeersAreRankedByHorizontalDistanceWithTheUnstableSort) {
    const RankCase Cases[] = {
        {"9, 4, 9", {9.0f, 4.0f, 9.0f}, {1, 0, 2}},
        {"25, 25, 9", {25.0f, 25.0f, 9.0f}, {2, 1, 0}},
    };
    AddAll(4);
    EXPECT_EQ(Record(0, 1).DistanceValue, -1);
    // The closest peer is read from the stored ranks, so before the first enabled tick there is
    // none.
    EXPECT_EQ(Sub->GetClosestPeer(&P[0]), nullptr);
    Sub->Enable();
    for (const RankCase& c : Cases) {
        P[0].Location = FVector(0.0f, 0.0f, 0.0f);
        // Heights differ and do not count.
        for (int i = 0; i < 3; ++i) P[i + 1].Location = FVector(std::sqrt(c.squared[i]), 50.0f * float(i), 0.0f);
        Sub->Tick(kFrameSeconds, LEVELTICK_SingleStep);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(Record(0, i + 1).DistanceValue, c.ranks[i]) << c.name << " peer " << i;
        const int Nearest = c.ranks[0] == 0 ? 1 : c.ranks[1] == 0 ? 2 : 3;
        EXPECT_EQ(Sub->GetClosestPeer(&P[0]), &P[Nearest]) << c.name;
    }
}

// An eliminated wrestler lying nearest is passed over for the nearest one still in the match; with every
// peer out there is nobody.
TEST_F(AISubsystemTest, TheClosestPeerIsTheNearestOneStillInTheMatch) {
    AddAll(4);
    Sub->Enable();
    P[0].Location = FVector(0.0f, 0.0f, 0.0f);
    // Wrestlers 1, 2 and 3 stand 300, 200 and 100 away, so the highest index is nearest and the
    // answer cannot come from list order.
    for (int i = 1; i < 4; ++i) P[i].Location = FVector(0.0f, 0.0f, 100.0f * float(4 - i));
    Sub->Tick(kFrameSeconds, LEVELTICK_SingleStep);
    EXPECT_EQ(Sub->GetClosestPeer(&P[0]), &P[3]);
    // No tick follows the deaths: the ranks stay as they were, and bDead is looked at when the
    // question is asked.
    P[3].bDead = 1;
    EXPECT_EQ(Sub->GetClosestPeer(&P[0]), &P[2]);
    P[2].bDead = 1;
    EXPECT_EQ(Sub->GetClosestPeer(&P[0]), &P[1]);
    P[1].bDead = 1;
    EXPECT_EQ(Sub->GetClosestPeer(&P[0]), nullptr);
}

TEST(AISubsystemSort, EqualDistancesAreNeverSwapped) {
    // Made-up addresses serve as labels only; they are compared and must not be dereferenced.
    AGamePawn* A = reinterpret_cast<AGamePawn*>(uintptr_t(0x100));
    AGamePawn* B = reinterpret_cast<AGamePawn*>(uintptr_t(0x200));
    AGamePawn* C = reinterpret_cast<AGamePawn*>(uintptr_t(0x300));
    PawnDistanceData Table[AI_DISTANCE_TABLE_ENTRIES] = {{A, 25.0f}, {B, 25.0f}, {C, 9.0f}};
    // The end index is exclusive: entry 3 is zero-filled, and its distance of 0 would otherwise
    // come first. C changes places with A, giving C, B, A, and the equal pair B and A is then left
    // alone.
    SortDistances(Table, 0, 3);
    EXPECT_EQ(Table[0].pawn, C);
    EXPECT_EQ(Table[1].pawn, B);
    EXPECT_EQ(Table[2].pawn, A);
}

TEST_F(AISubsystemTest, PeersPastTheSixteenEntryTableKeepTheirPlaceUnranked) {
    std::vector<std::unique_ptr<AGamePawn>> Crowd;
    for (int i = 0; i < 18; ++i) {
        Crowd.push_back(std::make_unique<AGamePawn>());
        // The first wrestler stands at the origin and the others at 99 down to 83, each later one
        // nearer. The seventeenth peer, at 83, would rank first if the table had room for it.
        Crowd.back()->Location = FVector(i == 0 ? 0.0f : float(100 - i), 0.0f, 0.0f);
        Sub->AddParticipant(Crowd.back().get());
    }
    Sub->Enable();
    Sub->Tick(kFrameSeconds, LEVELTICK_SingleStep);
    FGameAIParticipantInfo* First = Sub->Participants.Find(Crowd[0].get());
    ASSERT_EQ(First->Peers.Num(), 17);
    // The first sixteen peers take the places 0 to 15; the seventeenth, though nearest of all, none.
    EXPECT_EQ(First->Peers.Find(Crowd[16].get())->DistanceValue, 0);
    EXPECT_EQ(First->Peers.Find(Crowd[1].get())->DistanceValue, 15);
    EXPECT_EQ(First->Peers.Find(Crowd[17].get())->DistanceValue, -1);
    // Crowd is destroyed when this body ends, before TearDown runs, so the subsystem must let go
    // of these wrestlers here.
    Sub->Reset();
}

TEST_F(AISubsystemTest, TheRandomTargetIsTheFirstPeerUnlessThereAreMoreThanTwo) {
    EXPECT_EQ(Sub->GetRandomTarget(&P[0]), nullptr);
    EXPECT_EQ(Sub->GetNumPotentialTargets(&P[0]), 0);
    // Two and three participants mean one and two peers. Even with two the first is taken, and the
    // unchanged seed proves that no random number was used.
    for (int n = 2; n <= 3; ++n) {
        Sub->Reset();
        AddAll(n);
        GSRandSeed = 77;
        EXPECT_EQ(Sub->GetRandomTarget(&P[0]), &P[1]) << n;
        EXPECT_EQ(GSRandSeed, 77u) << "no draw with " << n - 1 << " peers";
    }
    // Three peers: trunc(0.5 + 2f), so the ends come a quarter of the time each. Dead peers count.
    Sub->Reset();
    AddAll(4);
    P[3].bDead = 1;
    EXPECT_EQ(Sub->GetNumPotentialTargets(&P[0]), 3);
    int Seen[4] = {0, 0, 0, 0};
    GSRandSeed = 12345;
    for (int draw = 0; draw < 400; ++draw) {
        // Looks ahead at the next draw: the seed is saved, one fraction is taken and the seed is
        // put back, so the call below draws the same fraction.
        const uint32_t Seed = GSRandSeed;
        const float f = appRandFraction();
        GSRandSeed = Seed;
        AGamePawn* Target = Sub->GetRandomTarget(&P[0]);
        // A fraction below 0.25 gives 0, from 0.25 up to 0.75 gives 1, and from there on 2. For
        // instance 0.6 gives 1.7, cut to 1, which is wrestler 2, because the peers of wrestler 0
        // start at index 1.
        const int Expected = int(0.5f + 2.0f * f);
        ASSERT_EQ(Target, &P[Expected + 1]) << draw;
        ++Seen[Expected + 1];
    }
    // Of 400 draws about 100 should fall on each end and 200 on the middle, so 60 leaves a wide
    // margin; the fixed seed makes the counts repeatable.
    EXPECT_GT(Seen[3], 60);
    EXPECT_GT(Seen[2], Seen[1]);
    EXPECT_GT(Seen[2], Seen[3]);
}

TEST_F(AISubsystemTest, TheHighestScoringTargetMustScoreAboveZeroAndBeAlive) {
    AddAll(4);
    EXPECT_EQ(Sub->GetHighestScoringTarget(&P[0]), nullptr);  // no list in force
    UGameAITargetingCriteriaList List;
    // The factory returns the base type. The cast is valid only because the kind asked for is the
    // aggro rule, and it is needed to reach the multiplier.
    auto* Rule = static_cast<UGameAITargetingRule_Aggro*>(GameAIMakeTargetingRule(GAIT_Aggro));
    Rule->AggroMultiplier = 1.0f;
    new (List.Rules) UGameAITargetingRule*(Rule);
    Sub->pCurrentTargetingCriteriaList = &List;
    EXPECT_EQ(Sub->GetHighestScoringTarget(&P[0]), nullptr);  // every score 0
    // With a multiplier of 1 the score equals the aggro, so wrestlers 2 and 3 tie at 3.
    Record(0, 2).Aggro = 3.0f;
    Record(0, 3).Aggro = 3.0f;
    EXPECT_EQ(Sub->GetHighestScoringTarget(&P[0]), &P[2]);  // a tie goes to the earlier peer
    EXPECT_EQ(Record(0, 2).TargetingScore, 3);
    // The highest aggro of all goes to a dead wrestler, so choosing by aggro alone would give the
    // wrong answer.
    Record(0, 1).Aggro = 9.0f;
    P[1].bDead = 1;
    EXPECT_EQ(Sub->GetHighestScoringTarget(&P[0]), &P[2]);
    EXPECT_EQ(Record(0, 1).TargetingScore, 0);  // a dead peer is not scored
    // Aggro of 3 now scores -3, and a score that is not above zero cannot win even when it is the
    // best there is.
    Rule->AggroMultiplier = -1.0f;
    EXPECT_EQ(Sub->GetHighestScoringTarget(&P[0]), nullptr);
    EXPECT_EQ(Sub->GetHighestScoringTarget(nullptr), nullptr);
    // List is local to this body while the subsystem lives on until TearDown, so the pointer is
    // cleared before it can dangle.
    Sub->pCurrentTargetingCriteriaList = nullptr;
}

// One position and facing, with the squared distance expected along each of the four straight
// rays. The directions are relative to the facing, not to the world axes.
struct RayCase {
    const char* name;
    FVector at;
    float yaw;
    float squared[4];  // forward, right, backward, left
};

TEST_F(AISubsystemTest, EightRaysTurnFromTheFacingToTheRingsRopes) {
    const float a = kRingHalf;
    // In the first row the rope ahead is 342.8 - 100 = 242.8 away, squared about 58952, and the
    // one behind is 442.8 away. From the centre all four are equal, so a quarter turn must change
    // nothing.
    const RayCase Cases[] = {
        // Yaw 0 faces +X; the rays 2, 4 and 6 point along +Z, -X and -Z.
        {"yaw 0 off the centre", FVector(100.0f, 100.0f, 50.0f), 0.0f,
         {(a - 100) * (a - 100), (a - 50) * (a - 50), (a + 100) * (a + 100), (a + 50) * (a + 50)}},
        {"the centre facing a rope", FVector(0.0f, 100.0f, 0.0f), 90.0f, {a * a, a * a, a * a, a * a}},
    };
    AddAll(2);
    MakeAI(0);
    Sub->Enable();
    for (const RayCase& c : Cases) {
        P[0].Location = c.at;
        P[0].Rotation = FRotator(0.0f, c.yaw, 0.0f);
        Sub->Tick(kFrameSeconds, LEVELTICK_SingleStep);
        // Only the straight rays are compared; at these yaws each meets a rope at a right angle,
        // so its distance is a plain sum or difference.
        const GameAIRaycastDirections Four[4] = {AIRD_Forward, AIRD_Right, AIRD_Backward, AIRD_Left};
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(Sub->GetRopeDistanceSquared(&P[0], Four[i]), c.squared[i], c.squared[i] * 1e-4f) << c.name << " " << i;
    }
    // Anything that is not a participant wrestler is out of reach.
    AActor Weapon;
    EXPECT_EQ(Sub->GetRopeDistanceSquared(&Weapon, AIRD_Forward), AI_UNREACHABLE_DISTANCE_SQUARED);
    // Wrestler 3 sits in a match slot but was not added, and it is being a participant that
    // counts.
    EXPECT_EQ(Sub->GetRopeDistanceSquared(&P[3], AIRD_Forward), AI_UNREACHABLE_DISTANCE_SQUARED);
    EXPECT_EQ(Sub->GetRopeDistanceSquared(nullptr, AIRD_Forward), AI_UNREACHABLE_DISTANCE_SQUARED);
}

TEST_F(AISubsystemTest, AskingForTheDirectionPastTheLastIsTheArraysFatalCheck) {
    // The wrestler has to be a participant here, or the query would return the unreachable
    // distance without indexing the array.
    AddAll(1);
    EXPECT_DEATH(Sub->GetRopeDistanceSquared(&P[0], AIRD_MAX), QuotedAssert("i<ArrayNum||(i==0 && ArrayNum==0)", "UnArray"));
}

}  // namespace
