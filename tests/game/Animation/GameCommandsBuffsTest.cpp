// The typed buff starts and the damage, stun and impact commands, run through a script player on
// pawns bound to the buff manager.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "game/AnimFSM/AnimFSM.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/Animation/Src/ZQ_AnimScriptVolumeCommands.h"
#include "game/BuffManager/SerializeGameBuffs.h"
#include "game/GameGame/Match/GameCharacterData.h"
#include "game/GameGame/Match/ZQ_DamageSetter.h"
#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/game/BuffManager/BuffFixture.h"
#include "tests/support/ReportCapture.h"

namespace {

// Runs the buff, damage, stun and impact commands from a script player whose mesh belongs to
// m_Pawn, and reads the outcome from the probe log, the captured reports and the pawns' fields.
// The buff tests register records by name in the global gBuffParams; a command looks its record up
// by that name and has the manager start a probe, which logs a line such as "add 0".
// DamageCommands adds m_Other as the attacker, with a damage table and a state machine. The
// fixture owns the records, so TearDown empties the name table before it frees them.
class GameBuffCommands : public BuffManagerTest {
protected:
    void SetUp() override {
        BuffManagerTest::SetUp();
        FName::bExternalMemory = 0;
        AnimScriptStaticInit();
        mesh.Owner = &m_Pawn;
        player.SkelComponent = &mesh;
        gBuffParams.AllocHash();
    }
    void TearDown() override {
        gBuffParams.Empty();
        for (auto& free : m_Records) free();
        AnimScriptShutdown();
        BuffManagerTest::TearDown();
    }
    // Registers a record under a name; the test keeps it.
    template <class R = UGameBuffParametersBase>
    R* Record(const char* name, BuffTypes kind, int32_t cooldown = 0) {
        auto* r = new R();
        r->BuffType = kind;
        r->Lifetime = 600;
        r->TimeBased = 1;
        r->TicksToCooldown = cooldown;
        m_Records.push_back([r] { delete r; });  // freed as the class made
        gBuffParams.Add(FName(name), r);
        return r;
    }
    // Makes a typed buff start whose operands are the record's name and the reset word; 0 asks to
    // leave an active buff alone, 1 to start again.
    template <class T>
    T* Typed(const char* buff, int32_t bReset) {
        BeWriter w = Image();
        return MakeCmd<T>(Str(w, buff).S32(bReset).Bytes());
    }

    USkeletalMeshComponent mesh;
    UZQ_AnimNodeScriptPlayer player;
    std::vector<std::function<void()>> m_Records;
};

TEST_F(GameBuffCommands, ResetZeroLeavesAnActiveBuffAloneAndRestartsACoolingOne) {
    // Two slots, so that a forced start can add a second instance beside the active one.
    auto* holder = Install<ProbeMultiHolder<BT_DOT>>(2);
    // The cooldown of 3 ticks makes the killed buff cool down instead of ending at once.
    UGameBuffParametersBase* rec = Record("DOT", BT_DOT, 3);
    auto* keep = Typed<ZQ_AnimScriptCmd_ApplyGameBuffDamageOverTime>("DOT", 0);
    keep->Run(&player);
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"add 0"}));
    keep->Run(&player);  // active: nothing
    EXPECT_EQ(ProbeLog().size(), 1u);
    Typed<ZQ_AnimScriptCmd_ApplyGameBuffDamageOverTime>("DOT", 1)->Run(&player);  // a second instance
    EXPECT_EQ(ProbeLog().back(), "add 1");
    m_Manager->KillBuffsFromParams(rec, &m_Pawn);
    ASSERT_EQ(Probe<BT_DOT>(holder, 0)->GetStatus(), BuffStatus_CoolingDown);
    // Cooling down: the start is asked for again (the holder itself keeps a cooling buff waiting).
    ReportCapture capture;
    keep->Run(&player);
    // The report comes from a start being refused, which shows that the command did ask for one
    // even with a reset word of 0.
    EXPECT_EQ(capture.Text(), "GameActiveBuff: Buff was not activated because it is on cooldown. Ticks remainig: 0.000000");
}

TEST_F(GameBuffCommands, TheRecordsKindStartsWhateverTheCommandNames) {
    // Only a taunt holder is installed, so "add 0" can come only from the record's kind, BT_TAUNT,
    // and not from the impact kind the command is named for.
    Install<ProbeSingleHolder<BT_TAUNT>>(1);
    Record<UGameBuffTauntParams>("TAUNT_STD", BT_TAUNT);
    ReportCapture capture;
    Typed<ZQ_AnimScriptCmd_ApplyGameBuffImpact>("TAUNT_STD", 1)->Run(&player);
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"add 0"}));
    EXPECT_EQ(capture.Text(), "");
    // Two members read their values and never act.
    Typed<ZQ_AnimScriptCmd_ApplyGameBuffModifyAttributes>("TAUNT_STD", 1)->Run(&player);
    Typed<ZQ_AnimScriptCmd_ApplyGameBuffCountDamage>("TAUNT_STD", 1)->Run(&player);
    EXPECT_EQ(ProbeLog().size(), 1u);
}

TEST_F(GameBuffCommands, MessagesNameTheCommandAndTheKindAndTwoMembersAreSilent) {
    Record<UGameBuffTauntParams>("TAUNT_STD", BT_TAUNT);
    // Switches the taunt kind off for this pawn, so the record is found but its start is refused.
    m_Manager->EnableBuffType(BT_TAUNT, 0, &m_Pawn);
    const struct {
        ZQ_AnimScriptCmd* cmd;
        const char* text;
    } cases[] = {
        {Typed<ZQ_AnimScriptCmd_ApplyGameBuffWeapon>("NOPE", 1), "Improper buff parameters given to ApplyGameBuffWeapon command"},
        {Typed<ZQ_AnimScriptCmd_ApplyGameBuffTaunt>("TAUNT_STD", 1), "BT_TAUNT type does not exist in the buff manager for this pawn"},
        {Typed<ZQ_AnimScriptCmd_ApplyGameBuffStunMiniGame>("TAUNT_STD", 1), "BT_STUN_GAME type does not exist in the buff manager for this pawn"},
        {Typed<ZQ_AnimScriptCmd_ApplyGameBuffCockyPin>("NOPE", 1), ""},
        {Typed<ZQ_AnimScriptCmd_ApplyGameBuffGrabMiniGame>("TAUNT_STD", 1), ""},
    };
    // A fresh capture for each row keeps one row's report out of the next. The stun command
    // reports its own kind, BT_STUN_GAME, though the record it names is a taunt.
    for (const auto& c : cases) {
        ReportCapture capture;
        c.cmd->Run(&player);
        EXPECT_EQ(capture.Text(), c.text);
    }
    // The record is looked up before the pawn: a missing one is reported even without a pawn.
    ReportCapture capture;
    UZQ_AnimNodeScriptPlayer alone;
    Typed<ZQ_AnimScriptCmd_ApplyGameBuffTaunt>("", 1)->Run(&alone);
    EXPECT_EQ(capture.Text(), "Improper buff parameters given to ApplyGameBuffTaunt command");
}

TEST_F(GameBuffCommands, OutgoingDamageWritesTheRecordsIconEvenWhenItStartsNothing) {
    Install<ProbeMultiHolder<BT_OUTGOING_DAMAGE>>(2);
    auto* rec = Record<UGameBuffOutgoingDamageParams>("OD_PUNCH", BT_OUTGOING_DAMAGE);
    BeWriter a = Image();
    MakeCmd<ZQ_AnimScriptCmd_ApplyGameBuffOutgoingDamage>(Str(a, "OD_PUNCH").S32(0).S32(1).Bytes())->Run(&player);
    EXPECT_EQ(rec->ShowIcon, 1);
    // The buff is active by now and reset is 0, so these runs start nothing, yet each writes the
    // icon. The field is one byte: 257 is stored as 1 and 256 as 0.
    for (int32_t icon : {0, 257, 256}) {
        BeWriter w = Image();
        MakeCmd<ZQ_AnimScriptCmd_ApplyGameBuffOutgoingDamage>(Str(w, "OD_PUNCH").S32(0).S32(icon).Bytes())->Run(&player);
        EXPECT_EQ(rec->ShowIcon, uint8_t(icon)) << icon;
    }
    EXPECT_EQ(ProbeLog(), (std::vector<std::string>{"add 0"}));
    // A record of another kind keeps its own layout.
    auto* taunt = Record<UGameBuffTauntParams>("TAUNT_STD", BT_TAUNT);
    BeWriter w = Image();
    MakeCmd<ZQ_AnimScriptCmd_ApplyGameBuffOutgoingDamage>(Str(w, "TAUNT_STD").S32(1).S32(0).Bytes())->Run(&player);
    EXPECT_EQ(taunt->OverrideHealthOverTime, 0);
}

TEST_F(GameBuffCommands, ToTagPartnerNeedsAPartnerAndPrintsOnlyForAMissingRecord) {
    Install<ProbeSingleHolder<BT_TAUNT>>(1);
    Record<UGameBuffTauntParams>("TAUNT_STD", BT_TAUNT);
    // The two words after the reset word swap between 0 and 1; without a partner neither
    // combination starts or reports anything.
    for (int32_t out : {0, 1}) {
        ReportCapture capture;
        BeWriter w = Image();
        Str(w, "TAUNT_STD").S32(1).S32(out).S32(1 - out).S32(0).S32(0);
        MakeCmd<ZQ_AnimScriptCmd_ApplyGameBuffToTagPartner>(w.Bytes())->Run(&player);
        EXPECT_EQ(capture.Text(), "");
    }
    EXPECT_TRUE(ProbeLog().empty());
    ReportCapture capture;
    BeWriter w = Image();
    Str(w, "NOPE").S32(1).S32(0).S32(0).S32(0).S32(0);
    MakeCmd<ZQ_AnimScriptCmd_ApplyGameBuffToTagPartner>(w.Bytes())->Run(&player);
    EXPECT_EQ(capture.Text(), "Improper buff parameters given to ZQ_AnimScriptCmd_ApplyGameBuffToTagPartner command");
}

// A stun mini-game probe that logs the events it is sent.
class EventProbe final : public ProbeBase<BT_STUN_GAME> {
public:
    using ProbeBase::ProbeBase;
    // Logs the event number and then the probe's number before passing the event on, so "event 1
    // 0" is event 1 at probe 0.
    void RecieveEvent(unsigned char Event, void* Data) override {
        ProbeLog().push_back("event " + std::to_string(Event) + " " + std::to_string(Number));
        ProbeBase::RecieveEvent(Event, Data);
    }
};
using EventProbeHolder = GameBuffKindHolder<GameBuffHolder_SingleInstance<EventProbe>, BT_STUN_GAME>;

TEST_F(GameBuffCommands, ResetMiniGameSendsTheResetToThePawnAndItsTarget) {
    Install<EventProbeHolder>(1);
    auto* target = Install<EventProbeHolder>(1, &m_Other);
    static_cast<EventProbe*>(target->m_aoBuffList(0).m_pBuff)->Number = 1;  // the target's probe
    Record("STUN_GAME", BT_STUN_GAME);
    FName name("STUN_GAME");
    m_Manager->StartBuffFromParams(FindBuffParam(name), &m_Pawn);
    m_Manager->StartBuffFromParams(FindBuffParam(name), &m_Other);
    ProbeLog().clear();
    const struct {
        int32_t toPawn, toTarget;
        bool hasTarget;
        std::vector<std::string> log;
    } cases[] = {
        {1, 0, true, {"event 1 0"}},
        {1, 1, true, {"event 1 0", "event 1 1"}},
        {0, 1, false, {}},
    };
    // The last row asks for the target when there is none: nothing is sent, and nothing goes to
    // the pawn instead.
    for (const auto& c : cases) {
        ProbeLog().clear();
        m_Pawn.TargetPawn = c.hasTarget ? &m_Other : nullptr;
        MakeCmd<ZQ_AnimScriptCmd_ResetMiniGame>(Image().S32(c.toPawn).S32(c.toTarget).Bytes())->Run(&player);
        EXPECT_EQ(ProbeLog(), c.log) << c.toPawn << " " << c.toTarget;
    }
    m_Pawn.TargetPawn = nullptr;
}

// ---- Damage, stun and impact

class DamageCommands : public GameBuffCommands {
protected:
    void SetUp() override {
        GameBuffCommands::SetUp();
        for (AGamePawn* p : {&m_Pawn, &m_Other}) {
            // Full health of 100 and multipliers of 1 let the checks read the commands' amounts
            // directly: a loss of 12 leaves 88.
            for (FGameHealthPart* part : {&p->m_Body, &p->m_Head, &p->m_Arms, &p->m_Legs}) *part = {100, 100};
            p->MaximumMomentum = 100.0f;
            p->ImpactMultiplier = 1.0f;
            p->DamageMultiplier = p->StunMultiplier = p->MomentumDamageMultiplier = p->MomentumStunMultiplier = 1.0f;
            p->IncomingDamageMultiplier = p->IncomingStunMultiplier = 1.0f;
            p->StunLimit = 1000;  // no stun mini-game from these amounts
        }
        m_Pawn.StatTracker = &stats;
        m_Other.StatTracker = &attackerStats;  // credits the attacker's momentum
        m_Pawn.ReactInfo.Attacker = &m_Other;  // the victim plays the script
        m_Pawn.DamageSetter = &victimSetter;
        // The script value is scaled by 0.5 for the attacker's gain and by 0.25 for the victim's
        // loss, so a value of 40 moves 20 and 10.
        victimSetter.Script_Momentum_Multiplier_Attack = 0.5f;
        victimSetter.Script_Momentum_Multiplier_Victim = 0.25f;
        m_Other.DamageSetter = &attackerSetter;
        attackerSetter.Strike = 12;
        attackerSetter.Strike_Stun = 4;
        attackerSetter.Strike_StylePoints = 2;
        m_Other.StylePointValues[2] = 7;
        m_Other.AnimFSM = &machine;
        machine.CurrentState = &state;
        state.CombatType = 1;  // a strike
        state.InternalName = FName("Strike_Test");
    }
    void TearDown() override {
        // The machine and the trackers are members of this class and are destroyed before the
        // pawns of the base fixture, so the pawns must let go of them first.
        for (AGamePawn* p : {&m_Pawn, &m_Other}) {
            p->AnimFSM = nullptr;
            p->StatTracker = nullptr;
            p->CharacterDataAsset = nullptr;
        }
        GameBuffCommands::TearDown();
    }
    void Reset() {
        for (AGamePawn* p : {&m_Pawn, &m_Other}) {
            for (FGameHealthPart* part : {&p->m_Body, &p->m_Head, &p->m_Arms, &p->m_Legs}) part->Current = 100;
            p->Momentum = 0.0f;
            p->CurrentStunDamage = 0;
        }
        m_Pawn.Momentum = 50.0f;  // the victim's momentum falls by its share
        attackerStats.ResetStatCounter();  // no earlier landing of the move diminishes this one
    }
    // Operands in reading order: part, value, override switch and stun. With the switch on, value
    // and stun are dealt as given; with it off, damage and stun come from the attacker's table and
    // the value only feeds momentum.
    void Damage(int32_t part, int32_t value, int32_t overRide, int32_t stun) {
        MakeCmd<ZQ_AnimScriptCmd_ApplyDamage>(Image().S32(part).S32(value).S32(overRide).S32(stun).S32(99).Bytes())
            ->Run(&player);
    }

    UZQ_DamageSetter victimSetter, attackerSetter;
    UGamePawnStatTracker stats;
    UGamePawnStatTracker attackerStats{&m_Other};
    AnimFSMMachineInstance machine;
    AnimFSMState state;
};

TEST_F(DamageCommands, OverridesAndTheAttackersTableGiveDamageStunAndMomentum) {
    // Row one: 30 off the head leaves 70, the attacker gains 15 and the victim loses 7.5, cut to
    // 7. Row three: type 12 finds no column, so the stun of 9 is ignored too, while the value 40
    // still yields 20 and 10. Row four: the strike column takes 12 from the body and adds 4 stun,
    // and a value of 0 gives no momentum.
    const struct {
        int32_t part, value, overRide, stun;
        uint8_t combatType;
        int32_t head, body, stunTotal, attackerMomentum, victimMomentum;
    } cases[] = {
        {1, 30, 1, 5, 1, 70, 100, 5, 15, 7},  // head 30, stun 5
        {7, 30, 1, 5, 1, 100, 100, 5, 15, 7},  // no such part: stun only
        {0, 40, 0, 9, 12, 100, 100, 0, 20, 10},  // a wide weapon has no column
        {0, 0, 0, 0, 1, 100, 88, 4, 0, 0},  // the strike column, no momentum
    };
    for (const auto& c : cases) {
        Reset();
        state.CombatType = c.combatType;
        Damage(c.part, c.value, c.overRide, c.stun);
        EXPECT_EQ(m_Pawn.m_Head.Current, c.head) << c.part << " " << c.value;
        EXPECT_EQ(m_Pawn.m_Body.Current, c.body);
        EXPECT_EQ(m_Pawn.CurrentStunDamage, c.stunTotal);
        EXPECT_EQ(m_Other.Momentum, float(c.attackerMomentum));
        EXPECT_EQ(m_Pawn.Momentum, 50.0f - float(c.victimMomentum));
    }
}

TEST_F(DamageCommands, TheHitVolumesMomentumIsTheSaturatedProductOfDamageAndImpact) {
    // For a hit volume the acting pawn is the attacker, so it needs the state machine and the
    // strike table itself.
    m_Pawn.AnimFSM = &machine;
    m_Pawn.DamageSetter = &attackerSetter;
    // 12 times 3 is 36. The other products do not fit 32 bits and are held at the nearer limit:
    // the largest value times 2 stays at the maximum, times -2 becomes INT32_MIN, and INT32_MIN
    // times itself becomes the maximum.
    const struct {
        int32_t damage, impact, momentum;
    } cases[] = {
        {12, 3, 36},
        {0x7FFFFFFF, 2, 0x7FFFFFFF},
        {0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF},
        {0x7FFFFFFF, -2, INT32_MIN},
        {INT32_MIN, INT32_MIN, 0x7FFFFFFF},
    };
    for (const auto& c : cases) {
        attackerSetter.Strike = c.damage;
        attackerSetter.Strike_Impact = c.impact;
        BeWriter w = Image();
        Str(w, "RightHand");
        w.F32(1.0f).F32(1.0f);
        MakeCmd<ZQ_AnimScriptCmd_EnableHitVolume>(Str(w, "None").Bytes())->Run(&player);
        EXPECT_EQ(m_Pawn.RigidBodyAttackInfos.DamageBody, c.damage) << c.damage << " " << c.impact;
        EXPECT_EQ(m_Pawn.RigidBodyAttackInfos.MomentumAmountAttacker, c.momentum) << c.damage << " " << c.impact;
        EXPECT_EQ(m_Pawn.RigidBodyAttackInfos.MomentumAmountVictim, c.momentum);
    }
    // Each command replaced the last one's trigger; the fixture's pawn does not free the one it holds.
    delete m_Pawn.RigidBodyAttackInfos.AttackTrigger;
    m_Pawn.RigidBodyAttackInfos.AttackTrigger = nullptr;
}

TEST_F(DamageCommands, AHumanAttackerConsumesTheVictimsStylePointOverride) {
    m_Pawn.bOverrideStylePoints = 1;
    m_Pawn.nOverrideStylePointsValue = 50;
    Damage(1, 30, 1, 0);  // no body damage: the override stays
    EXPECT_EQ(m_Pawn.bOverrideStylePoints, 1);
    // Without an override the strike column takes 12 from the body; that landing uses up the style
    // point override and clears both its flag and its value.
    Damage(0, 0, 0, 0);
    EXPECT_EQ(m_Pawn.bOverrideStylePoints, 0);
    EXPECT_EQ(m_Pawn.nOverrideStylePointsValue, 0);
}

TEST_F(DamageCommands, APairedMovesSlaveTakesWholeAttributeFactors) {
    UGameAttributeTable grappling, agility;
    // Placement new on the table appends an element, so grappling holds 1.5 and 2.0, and agility
    // the single entry 1.0.
    for (float v : {1.5f, 2.0f}) new (grappling.Table) float(v);
    new (agility.Table) float(1.0f);
    UGameCharacterData data;
    data.aGrapplingTable = &grappling;
    data.aAgilityTable = &agility;
    m_Pawn.CharacterDataAsset = &data;
    // Having an owning puppet master makes this pawn the slave of a paired move, the case in which
    // the attribute factors apply.
    m_Pawn.OwningPuppetMaster = &m_Other;
    // The strike column's 12 is multiplied by the factor cut to a whole number: 1.5 counts as 1
    // and leaves 88, 2.0 gives 24 and leaves 76. A level outside 0 to 99 is reported and its own
    // table skipped, so in the last row the grappling factor still doubles the damage.
    const struct {
        int32_t grappling, agility;
        int32_t body;
        const char* text;
    } cases[] = {
        {3, 0, 88, ""},    // entry 1.5: factor 1
        {7, 0, 76, ""},    // entry 2.0: doubled
        {12, 0, 88, ""},   // no entry for the level: unscaled
        {100, 4, 88, "Grappling is out of range for Grappling Attribute Table. Range: 0-99"},
        {7, -1, 76, "Agility is out of range for Agility Attribute Table. Range: 0-99"},
    };
    for (const auto& c : cases) {
        Reset();
        data.nGrappling = c.grappling;
        data.nAgility = c.agility;
        ReportCapture capture;
        Damage(0, 0, 0, 0);
        EXPECT_EQ(m_Pawn.m_Body.Current, c.body) << c.grappling;
        EXPECT_EQ(capture.Text(), c.text);
    }
    m_Pawn.OwningPuppetMaster = nullptr;
    m_Pawn.CharacterDataAsset = nullptr;
}

TEST_F(DamageCommands, WithoutAnAttackerOrItsPartsOnlyTheOverrideLands) {
    m_Pawn.ReactInfo.Attacker = nullptr;
    // The value 20 is not damage while the override is 0, and without an attacker there is no
    // table to read.
    Damage(0, 20, 0, 0);
    EXPECT_EQ(m_Pawn.m_Body.Current, 100);
    Damage(3, 20, 1, 2);
    EXPECT_EQ(m_Pawn.m_Legs.Current, 80);
    EXPECT_EQ(m_Other.Momentum, 0.0f);  // no statistics without an attacker
    // An attacker without a tracker and a victim without a setter: damage, no momentum.
    m_Pawn.ReactInfo.Attacker = &m_Other;
    m_Other.StatTracker = nullptr;
    m_Pawn.DamageSetter = nullptr;
    Reset();
    // The strike column still takes 12 and leaves 88; only the momentum is lost along with the
    // tracker and the setter.
    Damage(0, 20, 0, 0);
    EXPECT_EQ(m_Pawn.m_Body.Current, 88);
    EXPECT_EQ(m_Other.Momentum, 0.0f);
    // An attacker without a state machine is in no state: no table damage.
    m_Other.StatTracker = &stats;
    m_Other.AnimFSM = nullptr;
    Reset();
    Damage(0, 20, 0, 0);
    EXPECT_EQ(m_Pawn.m_Body.Current, 100);
}

TEST_F(DamageCommands, StunGoesToTheTargetAndImpactToTheActingPawn) {
    m_Pawn.TargetPawn = &m_Other;
    for (float multiplier : {0.5f, 1.0f}) {
        // Clears the stun of the previous turn, so the same operand gives 10 at 0.5 and 20 at 1.0.
        Reset();
        m_Pawn.StunMultiplier = multiplier;
        MakeCmd<ZQ_AnimScriptCmd_ApplyStun>(Image().S32(20).Bytes())->Run(&player);
        EXPECT_EQ(m_Other.CurrentStunDamage, int32_t(20 * multiplier));
        EXPECT_EQ(m_Pawn.CurrentStunDamage, 0);
    }
    m_Pawn.Momentum = 0.0f;
    MakeCmd<ZQ_AnimScriptCmd_ApplyImpact>(Image().S32(30).Bytes())->Run(&player);
    EXPECT_EQ(m_Pawn.Momentum, 30.0f);
    EXPECT_EQ(m_Other.Momentum, 0.0f);
    m_Pawn.TargetPawn = nullptr;
    MakeCmd<ZQ_AnimScriptCmd_ApplyStun>(Image().S32(20).Bytes())->Run(&player);
    // The 20 is left from the loop's last turn; with no target this run adds nothing to it.
    EXPECT_EQ(m_Other.CurrentStunDamage, 20);
}

}  // namespace
