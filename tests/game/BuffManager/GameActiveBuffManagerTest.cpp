// The single- and multi-instance holders, the manager (nodes, binding, update, the by-pawn entry
// points) and the teardown of holders and their buffs.
#include "game/BuffManager/GameActiveBuffManager.h"

#include "engine/NGC/NGC_Main.h"
#include "tests/game/BuffManager/BuffFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

using Log = std::vector<std::string>;

// ---------------------------------------------------------------------------------------------------
// The single-instance holder.

class SingleHolderTest : public BuffManagerTest {
protected:
    // A one-slot holder whose buff writes its callbacks to the probe log. m_Buff is borrowed from
    // slot 0 and stays the same object over restarts, so a test can go on reading it after the
    // buff has ended.
    void SetUp() override {
        BuffManagerTest::SetUp();
        m_Holder = Install<ProbeSingleHolder<BT_IMPACT>>(1);
        m_Buff = Probe<BT_IMPACT>(m_Holder, 0);
    }
    ProbeSingleHolder<BT_IMPACT>* m_Holder = nullptr;
    ProbeBuff<BT_IMPACT>* m_Buff = nullptr;
};

TEST_F(SingleHolderTest, ASecondRecordResetsTheRunningBuffAndStartsItAnew) {
    auto First = MakeRecord(BT_IMPACT);
    auto Second = MakeRecord(BT_IMPACT);
    ASSERT_EQ(m_Manager->StartBuffFromParams(First.get(), &m_Pawn), 1);
    // Gives the first run some elapsed time, so that the zero checked below can only come from a
    // new start.
    m_Holder->UpdateHolder(0.5f);
    ASSERT_EQ(m_Manager->StartBuffFromParams(Second.get(), &m_Pawn), 1);
    // The old run is closed in full, reset and then remove, before the new one is added.
    EXPECT_EQ(ProbeLog(), (Log{"add 0", "reset 0", "remove 0", "add 0"}));
    EXPECT_EQ(m_Buff->m_fElapsedTime, 0.0f);
    // The one buff now belongs to the second record, so a query by the first finds nothing and
    // answers inactive.
    EXPECT_EQ(m_Manager->GetBuffStatusFromParams(First.get(), &m_Pawn), BuffStatus_Inactive);
    EXPECT_EQ(m_Manager->GetBuffStatusFromParams(Second.get(), &m_Pawn), BuffStatus_Active);
    EXPECT_EQ(m_Holder->m_aoBuffList(0).m_bInUse, 1);
}

TEST_F(SingleHolderTest, AStartOnACoolingBuffReportsSuccessButStartsNothing) {
    auto Record = MakeRecord(BT_IMPACT, 600, true, 3);
    m_Holder->AttachBuff(Record.get());
    m_Manager->KillBuffsFromParams(Record.get(), &m_Pawn);
    // The buff handed itself back before its cooldown began: it cools in a free slot.
    EXPECT_EQ(m_Holder->m_aoBuffList(0).m_bInUse, 0);
    EXPECT_EQ(m_Buff->GetStatus(), BuffStatus_CoolingDown);
    ProbeLog().clear();
    ReportCapture Capture;
    // The result of 1 says that the holder took the request, not that a buff is running. A caller
    // that needs to know has to ask for the status.
    EXPECT_EQ(m_Holder->AttachBuff(Record.get()), 1);
    EXPECT_EQ(Capture.Text(), "GameActiveBuff: Buff was not activated because it is on cooldown. Ticks remainig: 0.000000");
    EXPECT_TRUE(ProbeLog().empty());
    EXPECT_EQ(m_Buff->GetStatus(), BuffStatus_CoolingDown);
    // The refused start has claimed the slot all the same. The update below ends the cooldown and
    // gives it back; without that, the slot would stay taken with nothing running in it.
    EXPECT_EQ(m_Holder->m_aoBuffList(0).m_bInUse, 1);
    m_Holder->UpdateHolder(1.0f / 60.0f);
    EXPECT_EQ(m_Buff->GetStatus(), BuffStatus_Inactive);
    EXPECT_EQ(m_Holder->m_aoBuffList(0).m_bInUse, 0);
}

// The sign of the cooldown left decides. With 2.5 left the slot stays taken and the buff turns to
// cooling. With -0.1 the slot is freed and the time to cooldown drops from 4 to 0. With exactly 0
// the slot is freed and that time stays at 4.
TEST_F(SingleHolderTest, ReleaseKeepsTheSlotWhileCooldownIsLeftAndClearsANegativeOne) {
    struct Case {
        float Left;
        int InUse;
        BuffStatus Status;
        float TimeToCooldown;
    };
    for (const Case& C : {Case{2.5f, 1, BuffStatus_CoolingDown, 4.0f}, Case{-0.1f, 0, BuffStatus_Active, 0.0f},
                          Case{0.0f, 0, BuffStatus_Active, 4.0f}}) {
        // The state is set by hand so that ReleaseBuff alone accounts for what is read afterwards.
        m_Buff->m_eStatus = BuffStatus_Active;
        m_Buff->m_fCooldownLeft = C.Left;
        m_Buff->m_fTimeToCooldown = 4.0f;
        m_Holder->m_aoBuffList(0).m_bInUse = 1;
        EXPECT_EQ(m_Holder->ReleaseBuff(m_Buff), 1);
        EXPECT_EQ(m_Holder->m_aoBuffList(0).m_bInUse, C.InUse) << C.Left;
        EXPECT_EQ(m_Buff->GetStatus(), C.Status) << C.Left;
        EXPECT_EQ(m_Buff->GetTimeLeftInCooldown(), C.Left) << C.Left;
        EXPECT_EQ(m_Buff->m_fTimeToCooldown, C.TimeToCooldown) << C.Left;
    }
    // A buff of the right kind that is not in the holder's list is refused, and the slot is left
    // as it was.
    ProbeBuff<BT_IMPACT> Stranger(&m_Pawn);
    EXPECT_EQ(m_Holder->ReleaseBuff(&Stranger), 0);
    EXPECT_EQ(m_Holder->m_aoBuffList(0).m_bInUse, 0);
}

TEST_F(SingleHolderTest, RefusedStartsChangeNothing) {
    auto Record = MakeRecord(BT_IMPACT);
    auto Other = MakeRecord(BT_WEAPON);
    m_Holder->AttachBuff(Record.get());
    ProbeLog().clear();
    EXPECT_EQ(m_Holder->AttachBuff(Other.get()), 0);
    EXPECT_EQ(m_Holder->AttachBuff(nullptr), 0);
    EXPECT_EQ(m_Holder->RemoveBuffByParams(Other.get()), 0);
    // Switching the holder off blocks new starts and reservations but does not end what already
    // runs, as the last check shows.
    m_Holder->m_bEnabled = 0;
    EXPECT_EQ(m_Holder->AttachBuff(Record.get()), 0);
    EXPECT_EQ(m_Holder->ReserveBuff(), nullptr);
    EXPECT_TRUE(ProbeLog().empty());
    EXPECT_EQ(m_Buff->IsBasedOnParams(Record.get()), 1);
    EXPECT_EQ(m_Buff->GetStatus(), BuffStatus_Active);
}

TEST_F(SingleHolderTest, AFailedInitKeepsTheSlotAndRemovingAnEndedBuffRestartsItsCooldown) {
    auto Record = MakeRecord(BT_IMPACT, 600, true, 2);
    // Makes the probe's Init fail. AttachBuff still returns 1, and the slot is left taken by an
    // inactive buff.
    m_Buff->InitResult = 0;
    EXPECT_EQ(m_Holder->AttachBuff(Record.get()), 1);
    EXPECT_EQ(m_Buff->GetStatus(), BuffStatus_Inactive);
    EXPECT_EQ(m_Holder->m_aoBuffList(0).m_bInUse, 1);
    // The failed buff is still tied to its record, so removal finds it and puts it into its
    // cooldown of 2. It was not added, so no remove callback is logged.
    EXPECT_EQ(m_Holder->RemoveBuffByParams(Record.get()), 1);
    EXPECT_EQ(m_Buff->GetStatus(), BuffStatus_CoolingDown);
    EXPECT_EQ(m_Buff->GetTimeLeftInCooldown(), 2.0f);
    EXPECT_TRUE(ProbeLog().empty());
}

TEST_F(SingleHolderTest, AReservationResetsTheRunningBuffAndHandsItOverUnstarted) {
    auto Record = MakeRecord(BT_IMPACT);
    m_Holder->AttachBuff(Record.get());
    // The running buff gets its reset and remove callbacks, yet its status and record are left as
    // they were. Whoever reserves it has to start it; an active status here does not mean that a
    // new run has begun.
    EXPECT_EQ(m_Holder->ReserveBuff(), m_Buff);
    EXPECT_EQ(m_Buff->GetStatus(), BuffStatus_Active);
    EXPECT_EQ(m_Buff->IsBasedOnParams(Record.get()), 1);
    EXPECT_EQ(m_Holder->m_aoBuffList(0).m_bInUse, 1);
    EXPECT_EQ(ProbeLog(), (Log{"add 0", "reset 0", "remove 0"}));
}

// The holder is made without a pool. Each fatal call dies in a child process, so the list here is
// still empty for the two calls that expect exactly one slot.
TEST_F(SingleHolderTest, ABrokenPoolIsFatal) {
    GameBuffImpactHolder Holder(&m_Pawn);
    EXPECT_DEATH(Holder.AllocateBuffPool(2), "Assertion Failure: \"uNumBuffs == 1\"");
    auto Record = MakeRecord(BT_IMPACT);
    EXPECT_DEATH(Holder.AttachBuff(Record.get()), "Assertion Failure: \"m_aoBuffList.Num\\(\\) == 1\"");
    EXPECT_DEATH(Holder.ReserveBuff(), "Assertion Failure: \"m_aoBuffList.Num\\(\\) == 1\"");
}

// ---------------------------------------------------------------------------------------------------
// The multi-instance holder.

class MultiHolderTest : public BuffManagerTest {
protected:
    void SetUp() override {
        BuffManagerTest::SetUp();
        m_Holder = Install<ProbeMultiHolder<BT_OUTGOING_DAMAGE>>(10);
    }
    ProbeBuff<BT_OUTGOING_DAMAGE>* Buff(int32_t Slot) { return Probe<BT_OUTGOING_DAMAGE>(m_Holder, Slot); }
    ProbeMultiHolder<BT_OUTGOING_DAMAGE>* m_Holder = nullptr;
};

TEST_F(MultiHolderTest, StartsTakeTheLowestFreeSlotAndAFullPoolEvictsTheBuffNearestItsEnd) {
    std::vector<BuffRecordPtr> Records;
    // Lifetimes from 10 s to 20 s in steps of one, so no two buffs have the same time left.
    for (int i = 0; i < 11; ++i) Records.push_back(MakeRecord(BT_OUTGOING_DAMAGE, 600 + 60 * i));
    for (int i = 0; i < 10; ++i) {
        ASSERT_EQ(m_Holder->AttachBuff(Records[size_t(i)].get()), 1);
        EXPECT_EQ(Buff(i)->IsBasedOnParams(Records[size_t(i)].get()), 1) << i;
    }
    Buff(6)->m_fElapsedTime = 9.5f;  // 10 + 6 s of life, 6.5 s left: the least
    ProbeLog().clear();
    EXPECT_EQ(m_Holder->AttachBuff(Records[10].get()), 1);
    // The newcomer takes over the evicted slot, so the order in the log is the same as for a
    // restart, and the number of active buffs stays at 10.
    EXPECT_EQ(ProbeLog(), (Log{"reset 6", "remove 6", "add 6"}));
    EXPECT_EQ(Buff(6)->IsBasedOnParams(Records[10].get()), 1);
    EXPECT_EQ(m_Holder->GetNumActiveInstances(), 10);
}

TEST_F(MultiHolderTest, EvictionTieGoesToTheLowerSlotAndOverdueUntimedBuffsGoFirst) {
    auto Record = MakeRecord(BT_OUTGOING_DAMAGE, 600);
    for (int i = 0; i < 10; ++i) m_Holder->AttachBuff(Record.get());
    ProbeLog().clear();
    // Each of the ten has the full 10 s left; the first slot found with the least time keeps its
    // place as the choice.
    m_Holder->AttachBuff(Record.get());  // all equal: slot 0
    EXPECT_EQ(ProbeLog().front(), "reset 0");
    // Not being time-based does not spare a buff. Its time left is still worked out from the
    // nominal lifetime and may go below zero.
    Buff(8)->m_bTimeBased = false;
    Buff(8)->m_fElapsedTime = 12.0f;  // past its nominal 10 s: -2 s left
    // 1 s left, which would make slot 3 the choice if slot 8 were passed over.
    Buff(3)->m_fElapsedTime = 9.0f;
    ProbeLog().clear();
    m_Holder->AttachBuff(Record.get());
    EXPECT_EQ(ProbeLog().front(), "reset 8");
}

TEST_F(MultiHolderTest, AnInUseSlotWhoseBuffIsNotActiveIsTakenOverWithoutReset) {
    auto Record = MakeRecord(BT_OUTGOING_DAMAGE, 600);
    for (int i = 0; i < 10; ++i) m_Holder->AttachBuff(Record.get());
    Buff(4)->m_eStatus = BuffStatus_Inactive;  // like a build-up buff whose Init failed
    // 10 - 20 = -10 s left, the least in the pool, so this slot is the one picked.
    Buff(4)->m_fElapsedTime = 20.0f;
    ProbeLog().clear();
    EXPECT_EQ(m_Holder->ReserveBuff(), Buff(4));
    // Reset and remove belong to a buff that is active; this one is not, so it is handed over
    // without either.
    EXPECT_TRUE(ProbeLog().empty());
}

TEST_F(MultiHolderTest, AFreeCoolingSlotIsTakenAndFreedAgainByTheNextUpdate) {
    auto Record = MakeRecord(BT_OUTGOING_DAMAGE, 600, true, 5);
    m_Holder->AttachBuff(Record.get());
    m_Holder->RemoveBuffByParams(Record.get());
    ASSERT_EQ(Buff(0)->GetStatus(), BuffStatus_CoolingDown);
    ASSERT_EQ(m_Holder->m_aoBuffList(0).m_bInUse, 0);
    // The search looks at whether a slot is taken, not at whether its buff is cooling. Slot 0 is
    // therefore chosen although slots 1 to 9 are idle, and the start reports 1 while nothing
    // begins to run.
    EXPECT_EQ(m_Holder->AttachBuff(Record.get()), 1);
    EXPECT_EQ(Buff(0)->GetStatus(), BuffStatus_CoolingDown);
    // An update that finds the cooldown over makes the buff inactive and frees the slot that the
    // start had claimed.
    m_Holder->UpdateHolder(0.01f);
    EXPECT_EQ(m_Holder->m_aoBuffList(0).m_bInUse, 0);
    EXPECT_EQ(Buff(0)->GetStatus(), BuffStatus_Inactive);
}

TEST_F(MultiHolderTest, ByRecordQueriesAndRemovalsSeeEverySlotStartedFromTheRecord) {
    auto Record = MakeRecord(BT_OUTGOING_DAMAGE, 600);
    auto Other = MakeRecord(BT_OUTGOING_DAMAGE, 600);
    for (int i = 0; i < 3; ++i) m_Holder->AttachBuff(Record.get());
    Buff(0)->Deactivate(1);  // slot 0 ended, slots 1 and 2 still active
    // The first slot with the record decides the answer. Slot 0 has ended, so the result is
    // inactive although slots 1 and 2 still run from the same record.
    EXPECT_EQ(m_Holder->GetBuffStatusFromParams(Record.get()), BuffStatus_Inactive);
    // A record that was not started gives the same answer as one that has ended, so the status
    // cannot tell them apart.
    EXPECT_EQ(m_Holder->GetBuffStatusFromParams(Other.get()), BuffStatus_Inactive);
    EXPECT_EQ(m_Holder->RemoveBuffByParams(Other.get()), 0);
    ProbeLog().clear();
    EXPECT_EQ(m_Holder->RemoveBuffByParams(Record.get()), 1);
    // Removal does not stop at the first match as the query does. Slot 0 had already ended and
    // gets no second remove callback.
    EXPECT_EQ(ProbeLog(), (Log{"remove 1", "remove 2"}));
    EXPECT_EQ(m_Holder->GetNumActiveInstances(), 0);
    ProbeBuff<BT_OUTGOING_DAMAGE> Stranger(&m_Pawn);
    EXPECT_EQ(m_Holder->ReleaseBuff(&Stranger), 0);
}

// The two ways in differ on an empty pool: a reservation returns null for the caller to handle,
// while a start is a fatal error. A caller of ReserveBuff therefore has to check the result.
TEST_F(MultiHolderTest, AnEmptyPoolRefusesReservationsAndIsFatalForStarts) {
    GameBuffOutgoingDamageHolder Holder(&m_Pawn);
    EXPECT_EQ(Holder.FindAvailableSlot(), -1);
    EXPECT_EQ(Holder.ReserveBuff(), nullptr);
    auto Record = MakeRecord(BT_OUTGOING_DAMAGE);
    EXPECT_DEATH(Holder.AttachBuff(Record.get()), "Assertion Failure: \"m_aoBuffList.Num\\(\\) > 0\"");
}

// ---------------------------------------------------------------------------------------------------
// The manager.

TEST_F(BuffManagerTest, AFreshManagerHasFourPlayerNodesThenTenWeaponNodes) {
    // The running manager and both default records are deleted while their static pointers still
    // lead to them. ResetStatics follows, so that GetInstance builds a new manager.
    delete GameActiveBuffManager::m_pInstance;
    delete GameBuffImpactReady::s_pDefaultParams;
    delete GameBuffStunNative::s_pDefaultParams;
    GameActiveBuffManager::ResetStatics();
    GameActiveBuffManager* Fresh = GameActiveBuffManager::GetInstance();
    // The fixture's pointer would otherwise lead to the manager deleted above.
    m_Manager = Fresh;
    ASSERT_EQ(Fresh->m_PawnBuffs.Num(), 14);
    int Buffs = 0;
    for (int32_t n = 0; n < 14; ++n) {
        const PawnBuffNode& Node = Fresh->m_PawnBuffs(n);
        EXPECT_EQ(Node.m_pPawn, nullptr);
        EXPECT_EQ(Node.m_bIsWeapon, n >= 4 ? 1 : 0);
        // A wrestler's node has one entry for each kind number from 0 to 30, and entry 0 stays
        // null. A weapon's node has a single holder.
        ASSERT_EQ(Node.m_BuffHolders.Num(), n < 4 ? 31 : 1);
        if (n < 4) {
            EXPECT_EQ(Node.m_BuffHolders(0), nullptr);
        }
        for (int32_t h = n < 4 ? 1 : 0; h < Node.m_BuffHolders.Num(); ++h) {
            GameBuffHolderBase* Holder = Node.m_BuffHolders(h);
            ASSERT_NE(Holder, nullptr);
            // In a wrestler's node the position is the kind, so the holders must be made in the
            // order of the enumeration. In a weapon's node entry 0 is the weapon-break holder, so
            // an index by kind does not work there.
            EXPECT_EQ(Holder->GetBuffType(), n < 4 ? BuffTypes(h) : BT_WEAPON_BREAK);
            EXPECT_EQ(uint32_t(Holder->m_aoBuffList.Num()), GameActiveBuffManager::GetPoolSize(Holder->GetBuffType()));
            EXPECT_EQ(Holder->m_pOwner, nullptr);
            Buffs += Holder->m_aoBuffList.Num();
        }
    }
    // Each wrestler has 7 kinds with 10 buffs and 23 with one, which makes 93. Four wrestlers give
    // 372, and ten weapon nodes with one buff each bring it to 382.
    EXPECT_EQ(Buffs, 382);
    EXPECT_EQ(UGamePinRopeBreakInterface::s_fAllowableDistanceFromRopes, 100.0f);
    // Both default records come into being with the manager, before a wrestler is bound or a buff
    // is started.
    ASSERT_NE(GameBuffImpactReady::s_pDefaultParams, nullptr);
    EXPECT_EQ(GameBuffImpactReady::s_pDefaultParams->BuffType, BT_IMPACT_READY);
    EXPECT_EQ(GameBuffImpactReady::s_pDefaultParams->TimeBased, 1);
    ASSERT_NE(GameBuffStunNative::s_pDefaultParams, nullptr);
    EXPECT_EQ(GameBuffStunNative::s_pDefaultParams->BuffType, BT_STUN_NATIVE);
    EXPECT_EQ(GameBuffStunNative::s_pDefaultParams->HealthiestStunTime, 9.0f);
    EXPECT_EQ(GameBuffStunNative::s_pDefaultParams->CriticallyInjuredStunTime, 13.0f);
}

TEST_F(BuffManagerTest, PoolSizesByKind) {
    for (int32_t Kind = 0; Kind < BT_MAX; ++Kind) {
        // These are positions in the enumeration. A kind inserted before one of them shifts the
        // numbers, and this list then has to follow.
        const bool Multi = Kind == 1 || Kind == 2 || Kind == 4 || Kind == 22 || Kind == 25 || Kind == 26 || Kind == 29;
        EXPECT_EQ(GameActiveBuffManager::GetPoolSize(BuffTypes(Kind)), Kind == 0 ? 0u : Multi ? 10u : 1u) << Kind;
    }
    EXPECT_DEATH(GameActiveBuffManager::GetPoolSize(BT_MAX), "Assertion Failure: \"type < BT_MAX\"");
}

TEST_F(BuffManagerTest, BindingGivesEveryHolderAndBuffTheWrestler) {
    const PawnBuffNode& Node = m_Manager->m_PawnBuffs(0);
    ASSERT_EQ(Node.m_pPawn, &m_Pawn);
    EXPECT_EQ(m_Manager->m_PawnBuffs(1).m_pPawn, &m_Other);
    // Starts at 1 because entry 0 holds no holder. The wrestler is written both to the holder and
    // to each pooled buff, as buffs read their own m_pPawn and do not go through the holder.
    for (int32_t h = 1; h < BT_MAX; ++h) {
        EXPECT_EQ(Node.m_BuffHolders(h)->m_pOwner, &m_Pawn) << h;
        for (int32_t s = 0; s < Node.m_BuffHolders(h)->m_aoBuffList.Num(); ++s)
            EXPECT_EQ(Node.m_BuffHolders(h)->m_aoBuffList(s).m_pBuff->m_pPawn, &m_Pawn) << h;
    }
    // Binding leaves both of these counters at 10000 rather than 0, so a newly bound wrestler does
    // not look as if it had just used the kind.
    EXPECT_EQ(static_cast<GameBuffMomentumChangeHolder*>(Node.m_BuffHolders(BT_MOMENTUM_CHANGE))->m_fTimeSinceLastActivation,
              10000.0f);
    EXPECT_EQ(static_cast<GameBuffTauntHolder*>(Node.m_BuffHolders(BT_TAUNT))->m_fTimeSinceLastActivation, 10000.0f);
}

TEST_F(BuffManagerTest, BindingTwiceChangesNothingAndAFifthWrestlerGetsANewNode) {
    ReportCapture Capture;
    m_Manager->AddPlayerBuffs(&m_Pawn);
    EXPECT_EQ(Capture.Text(), "Buffs were already created for this pawn!\n");
    EXPECT_EQ(m_Manager->m_PawnBuffs.Num(), 14);
    AGamePawn Third, Fourth, Fifth, Weapon;
    // The fixture's two wrestlers have nodes 0 and 1, so these take 2 and 3. The fifth finds no
    // free wrestler node and gets one appended at 14, behind the weapons. Wrestler nodes are
    // therefore not one unbroken run, and the weapon flag has to tell them apart.
    m_Manager->AddPlayerBuffs(&Third);
    m_Manager->AddPlayerBuffs(&Fourth);
    m_Manager->AddPlayerBuffs(&Fifth);
    ASSERT_EQ(m_Manager->m_PawnBuffs.Num(), 15);
    EXPECT_EQ(m_Manager->m_PawnBuffs(14).m_pPawn, &Fifth);
    EXPECT_EQ(m_Manager->m_PawnBuffs(14).m_BuffHolders(BT_GRAB_GAME)->m_pOwner, &Fifth);
    m_Manager->AddWeaponBuffs(&Weapon);
    EXPECT_EQ(m_Manager->m_PawnBuffs(4).m_pPawn, &Weapon);
    Capture.Clear();
    // The check for an existing binding also covers wrestler nodes: a pawn bound as a wrestler
    // cannot be bound again as a weapon.
    m_Manager->AddWeaponBuffs(&m_Pawn);
    EXPECT_EQ(Capture.Text(), "Buffs were already created for this weapon!\n");
    // The pawns made here give their nodes up as they go.
    for (AGamePawn* Pawn : {&Third, &Fourth, &Fifth}) m_Manager->PawnDestroyed(Pawn);
    // Weapon is a local, so its node is unbound by hand before the pawn goes out of scope.
    m_Manager->m_PawnBuffs(4).m_pPawn = nullptr;
}

TEST_F(BuffManagerTest, StartsStopsAndQueriesGoToThePawnsHolderOfTheKind) {
    auto Impact = MakeRecord(BT_IMPACT);
    AGamePawn Weapon, Stranger;
    m_Manager->AddWeaponBuffs(&Weapon);
    // The weapon's node holds nothing but a weapon-break holder, so a start of another kind
    // returns 0.
    EXPECT_EQ(m_Manager->StartBuffFromParams(Impact.get(), &Weapon), 0);
    EXPECT_EQ(m_Manager->StartBuffFromParams(Impact.get(), &m_Pawn), 1);
    EXPECT_EQ(m_Manager->GetNumActiveInstances(BT_IMPACT, &m_Pawn), 1);
    EXPECT_EQ(m_Manager->GetNumActiveInstances(BT_IMPACT, &m_Other), 0);
    // Stranger was not bound to a node. Queries and kills for such a pawn answer inactive or 0 and
    // do not stop the program, unlike the null arguments further down.
    EXPECT_EQ(m_Manager->GetBuffStatusFromParams(Impact.get(), &Stranger), BuffStatus_Inactive);
    EXPECT_EQ(m_Manager->GetNumActiveInstances(BT_IMPACT, &Stranger), 0);
    EXPECT_EQ(m_Manager->IsBuffTypeEnabled(BT_TAUNT, &Stranger), 0);
    EXPECT_EQ(m_Manager->KillBuffsFromParams(Impact.get(), &Stranger), 0);
    EXPECT_EQ(m_Manager->KillBuffsFromParams(Impact.get(), &m_Pawn), 1);
    EXPECT_EQ(m_Manager->GetNumActiveInstances(BT_IMPACT, &m_Pawn), 0);
    m_Manager->EnableBuffType(BT_TAUNT, 5, &m_Pawn);
    // The value is kept as it was given and not turned into 1, so callers should test for
    // non-zero.
    EXPECT_EQ(m_Manager->IsBuffTypeEnabled(BT_TAUNT, &m_Pawn), 5);
    EXPECT_EQ(m_Manager->GetBuffHolderByType(&Weapon, BT_WEAPON_BREAK), m_Manager->m_PawnBuffs(4).m_BuffHolders(0));
    EXPECT_EQ(m_Manager->GetBuffHolderByType(&m_Pawn, BT_INVALID), nullptr);
    EXPECT_DEATH(m_Manager->StartBuffFromParams(nullptr, &m_Pawn), "Assertion Failure: \"pParams && _pPawn\"");
    EXPECT_DEATH(m_Manager->GetBuffStatusFromParams(Impact.get(), nullptr), "Assertion Failure: \"pParams && _pPawn\"");
    m_Manager->m_PawnBuffs(4).m_pPawn = nullptr;
}

TEST_F(BuffManagerTest, TheTickUpdatesBoundWrestlersOnlyAndStandsStillWhilePaused) {
    auto Record = MakeRecord(BT_IMPACT, 600);
    auto Break = MakeRecord(BT_WEAPON_BREAK, 600);
    AGamePawn Weapon;
    m_Manager->AddWeaponBuffs(&Weapon);
    m_Manager->StartBuffFromParams(Record.get(), &m_Pawn);
    m_Manager->StartBuffFromParams(Break.get(), &Weapon);
    // The buff objects belong to the pools, so these pointers can be read across ticks, whatever
    // state the buffs are in.
    GameActiveBuff* Buff = m_Manager->GetBuffHolderByType(&m_Pawn, BT_IMPACT)->m_aoBuffList(0).m_pBuff;
    GameActiveBuff* WeaponBuff = m_Manager->GetBuffHolderByType(&Weapon, BT_WEAPON_BREAK)->m_aoBuffList(0).m_pBuff;
    ASSERT_EQ(WeaponBuff->GetStatus(), BuffStatus_Active);
    m_Manager->Tick(0.5f);
    EXPECT_EQ(Buff->m_fElapsedTime, 0.5f);
    EXPECT_EQ(WeaponBuff->m_fElapsedTime, 0.0f);  // weapon nodes are not ticked
    // The pause is global. It is lifted straight after the one tick that needs it, so that later
    // tests do not stand still.
    SetGamePause(1);
    m_Manager->Tick(0.5f);
    SetGamePause(0);
    EXPECT_EQ(Buff->m_fElapsedTime, 0.5f);
    m_Manager->m_PawnBuffs(4).m_pPawn = nullptr;
}

// A buff's callback can start or end other buffs, so the order of the nodes matters. m_Pawn is in
// node 0 and m_Other in node 1, and the higher node ends its buff first.
TEST_F(BuffManagerTest, TheTickWalksTheNodesFromTheLast) {
    auto* First = Install<ProbeSingleHolder<BT_IMPACT>>(1, &m_Pawn);
    auto* Second = Install<ProbeSingleHolder<BT_IMPACT>>(1, &m_Other);
    // Numbers set by hand tell the two probes apart in the shared log.
    Probe<BT_IMPACT>(First, 0)->Number = 1;
    Probe<BT_IMPACT>(Second, 0)->Number = 2;
    // One tick is 1/60 s, so the single update of 0.5 s ends both buffs.
    auto Record = MakeRecord(BT_IMPACT, 1);  // ends on its first tick
    First->AttachBuff(Record.get());
    Second->AttachBuff(Record.get());
    ProbeLog().clear();
    m_Manager->Tick(0.5f);
    EXPECT_EQ(ProbeLog(), (Log{"remove 2", "remove 1"}));
}

// A probe that counts the trigger names it is given.
class NameProbe final : public ProbeBase<BT_IMPACT> {
public:
    using ProbeBase::ProbeBase;
    void ProcessBuffTriggerName(FName Name) override {
        ++Names;
        Last = Name;
    }
    int Names = 0;
    FName Last = BuffNameNone();
};

TEST_F(BuffManagerTest, TriggerNamesReachTheHoldersOfThatPawnOnly) {
    using NameHolder = GameBuffKindHolder<GameBuffHolder_SingleInstance<NameProbe>, BT_IMPACT>;
    auto* Mine = Install<NameHolder>(1, &m_Pawn);
    auto* Theirs = Install<NameHolder>(1, &m_Other);
    auto Record = MakeRecord(BT_IMPACT);
    Mine->AttachBuff(Record.get());
    Theirs->AttachBuff(Record.get());
    // A null pawn is accepted and reaches nobody; if it went to every holder, the counts below
    // would be 2 and 1.
    m_Manager->ProcessBuffTriggerName(nullptr, FName("Go"));
    m_Manager->ProcessBuffTriggerName(&m_Pawn, FName("Go"));
    auto* MyProbe = static_cast<NameProbe*>(Mine->m_aoBuffList(0).m_pBuff);
    EXPECT_EQ(MyProbe->Names, 1);
    // Names compare without regard to case, so "Go" as sent equals "GO".
    EXPECT_EQ(MyProbe->Last, FName("GO"));
    EXPECT_EQ(static_cast<NameProbe*>(Theirs->m_aoBuffList(0).m_pBuff)->Names, 0);
}

TEST_F(BuffManagerTest, EventsForTheWrestlerReachItsHoldersOnly) {
    auto Record = MakeRecord(BT_IMPACT, 600);
    Record->ShouldKillOnHit = 1;
    // The limit is inclusive: damage of 10 against an amount of 10 ends the buff. Both wrestlers
    // share the record and have the same damage set, so only the target of the event can make the
    // difference.
    Record->KillOnHitAmount = 10;
    m_Manager->StartBuffFromParams(Record.get(), &m_Pawn);
    m_Manager->StartBuffFromParams(Record.get(), &m_Other);
    m_Pawn.ReactInfo.DamageBody = 10;
    m_Other.ReactInfo.DamageBody = 10;
    m_Pawn.RecieveBuffEvent(BuffEvent_TOOK_HIT, nullptr);
    EXPECT_EQ(m_Manager->GetNumActiveInstances(BT_IMPACT, &m_Pawn), 0);
    EXPECT_EQ(m_Manager->GetNumActiveInstances(BT_IMPACT, &m_Other), 1);
}

TEST_F(BuffManagerTest, ADestroyedWrestlerGivesItsNodeUp) {
    auto Record = MakeRecord(BT_IMPACT, 600);
    {
        // The inner scope destroys the pawn while its buff is still running, so it is the pawn's
        // own destructor that has to release the node.
        AGamePawn Leaving;
        m_Manager->AddPlayerBuffs(&Leaving);
        m_Manager->StartBuffFromParams(Record.get(), &Leaving);
    }
    const PawnBuffNode& Node = m_Manager->m_PawnBuffs(2);
    // Node 2 was the first free one after the fixture's two wrestlers. Its holders and buffs stay
    // for reuse, but the owner is cleared and the running buff is ended.
    EXPECT_EQ(Node.m_pPawn, nullptr);
    EXPECT_EQ(Node.m_BuffHolders(BT_IMPACT)->m_pOwner, nullptr);
    EXPECT_EQ(Node.m_BuffHolders(BT_IMPACT)->m_aoBuffList(0).m_pBuff->GetStatus(), BuffStatus_Inactive);
    // One more tick over the node that was given up, which must not reach for the destroyed pawn.
    m_Manager->Tick(1.0f);
}

// ---------------------------------------------------------------------------------------------------
// Teardown.

TEST_F(BuffManagerTest, DestroyingHoldersFreesTheirBuffsWithoutCallbacksFirstSlotFirst) {
    auto Record = MakeRecord(BT_OUTGOING_DAMAGE, 600);
    {
        ProbeSingleHolder<BT_IMPACT> Unfilled(&m_Pawn);  // no pool: nothing asserted
    }
    auto* Single = new ProbeSingleHolder<BT_IMPACT>(&m_Pawn);
    // Probes take their numbers from this counter as the pools are filled: 0 for the single
    // holder's buff, then 1 to 10 for the others. The destroy entries can thus be told apart.
    ProbeCount() = 0;
    Single->AllocateBuffPool(1);
    auto Impact = MakeRecord(BT_IMPACT);
    Single->AttachBuff(Impact.get());
    auto* Multi = new ProbeMultiHolder<BT_OUTGOING_DAMAGE>(&m_Pawn);
    ProbeCount() = 1;
    Multi->AllocateBuffPool(10);
    for (int i = 0; i < 10; ++i) Multi->AttachBuff(Record.get());
    ProbeLog().clear();
    // Both holders still have active buffs. The log expected below holds destroy entries alone, so
    // destruction skips the remove callback that a normal end would make.
    delete Single;
    // The address is taken while the list exists, because it cannot be read once the holder is
    // gone.
    const void* Storage = Multi->m_aoBuffList.Data;
    // While this is set, each destroyed probe notes the list's size and storage at that moment. It
    // is cleared after the delete, since the list it points to has gone by then.
    WatchedSlots() = &Multi->m_aoBuffList;
    delete Multi;
    WatchedSlots() = nullptr;
    Log Expected{"destroy 0"};
    for (int i = 1; i <= 10; ++i) Expected.push_back("destroy " + std::to_string(i));
    EXPECT_EQ(ProbeLog(), Expected);
    // Each buff goes after its slot: the list keeps its storage while slots remain and lets it go with
    // the last one.
    ASSERT_EQ(SlotsSeen().size(), 10u);
    for (int32_t i = 0; i < 10; ++i) {
        // The first buff to go already sees 9 slots, and the last one sees 0. If a buff were
        // deleted before its slot was taken out, the numbers would run from 10 to 1.
        EXPECT_EQ(SlotsSeen()[size_t(i)].Num, 9 - i) << i;
        EXPECT_EQ(SlotsSeen()[size_t(i)].Data, i < 9 ? Storage : nullptr) << i;
    }
}

}  // namespace
