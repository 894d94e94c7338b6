// The older buff commands: which wrestler receives the buff they build, the compositions by name, and
// the kill-on-state lists the first command builds.
#include <gtest/gtest.h>

#include <string>

#include "engine/QorMalloc.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsPlayerBuffs.h"
#include "game/BuffManager/GameBuffsKinds.h"
#include "game/BuffManager/GameBuffsMiniGames.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "tools/lib/AnimScriptCompiler.h"
#include "tests/engine/memory/MemoryTestSupport.h"
#include "tests/game/Animation/AnimScriptFixture.h"
#include "tests/game/BuffManager/OldMiniGameFixture.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"
#include "tests/support/FrameSeconds.h"

namespace {

// Runs the two buff commands on a pair of wrestlers, then checks who holds which buff and with
// what settings. A command goes from the script player to its mesh and on to the mesh's owner,
// picks a receiver there and attaches the composition built for its name. Other tests call
// CreatePlayerBuff directly, read the settings of a buff nobody holds, and delete it themselves.
// The state lists are globals that outlast a single test and that the buffs point into, so the
// fixture runs the start-up first and a test that replaces the lists has to put the old ones back.
constexpr const char* kInRing = "Game_Buffs.GameBuff_TagTeamInRing";

// The report of a fatal check without an explanation.
std::string Fatal(const std::string& Expression, const std::string& File) {
    // EXPECT_DEATH treats its text as a pattern, so the dots, parentheses and other special
    // characters of the message are escaped to match literally. The line break after the file name
    // is part of the match, so nothing may follow the name on that line.
    return EscapeRegex("Assertion Failure: \"" + Expression + "\"\n  File: " + File + "\n");
}

// Adds a script player and a mesh to the two wrestlers of the base fixture. m_Pawn is the one
// whose script runs, and m_Other is the target it may hand a buff to.
class PlayerBuffCommandTest : public OldMiniGameTest {
protected:
    void SetUp() override {
        OldMiniGameTest::SetUp();
        // Runs before each test, yet the lists are built only once per program: a repeated call
        // leaves the existing lists alone, as TheStartUpBuildsTheListsOnce checks.
        AnimScriptPlayerBuffsStaticInit();
        // These two links are the path a command takes to its wrestler: m_Player, then m_Mesh,
        // then m_Pawn. Tests cut one of them to reach the cases without a wrestler.
        m_Mesh.Owner = &m_Pawn;
        m_Player.SkelComponent = &m_Mesh;
    }
    void TearDown() override {
        // The script player lets go of the mesh before the base fixture takes down the wrestlers
        // that the mesh's owner points to.
        m_Player.SkelComponent = nullptr;
        OldMiniGameTest::TearDown();
    }
    // Builds the older command with two independent flags. They are not symmetrical: with both set
    // the player's flag wins and the target gets nothing.
    ZQ_AnimScriptCmd_ApplyGameBuff Apply(int32_t ToPlayer, int32_t ToTarget, const char* Name) {
        ZQ_AnimScriptCmd_ApplyGameBuff Cmd;
        Cmd.mApplyToPlayer = ToPlayer;
        Cmd.mApplyToTarget = ToTarget;
        Cmd.mBuff = FName(Name);
        return Cmd;
    }
    // Builds the newer command, where one type number chooses the receiver. The subtype matters
    // for type 1, where 1 picks the target and 0 picks nobody; types 0 and 3 give the buff to the
    // player even with subtype 1.
    ZQ_AnimScriptCmd_ApplyGameBuffNEW ApplyNew(int32_t Type, int32_t SubType, const char* Name) {
        ZQ_AnimScriptCmd_ApplyGameBuffNEW Cmd;
        Cmd.mTargetType = Type;
        Cmd.mTargetSubType = SubType;
        Cmd.mBuff = FName(Name);
        return Cmd;
    }
    // The buff a wrestler holds under a name, or null.
    static UGamePlayerBuff* Held(AGamePawn& Pawn, const char* Name) {
        // Returns the first match only. A stackable buff can be in the list twice under one name,
        // so tests that care about copies look at CurrentBuffs.Num() instead.
        for (int32_t i = 0; i < Pawn.CurrentBuffs.Num(); ++i)
            if (Pawn.CurrentBuffs(i)->InitializedFromName == FName(Name)) return Pawn.CurrentBuffs(i);
        return nullptr;
    }
    // Builds a composition without attaching it, so the caller owns the result and deletes it. The
    // cast is unchecked: T must be the class that belongs to the name, or the fields read
    // afterwards are meaningless.
    template <class T>
    static T* Build(const char* Name) {
        FName N(Name);
        return static_cast<T*>(CreatePlayerBuff(N));
    }

    USkeletalMeshComponent m_Mesh;
    UZQ_AnimNodeScriptPlayer m_Player;
};

// ---- Receivers

struct ReceiverCase {
    const char* what;
    // Chooses the command class, and with it the meaning of first and second.
    bool isNew;
    int32_t first, second;  // ApplyGameBuff: to player, to target; ApplyGameBuffNEW: type, subtype
    bool hasTarget;
    int32_t self, target;  // the buffs each wrestler holds afterwards
};

// Googletest finds this overload through the namespace of ReceiverCase, so it has to stay beside
// the type. Without it a failure would print the bytes of the struct.
void PrintTo(const ReceiverCase& c, std::ostream* os) { *os << c.what; }

class PlayerBuffReceiverTest : public PlayerBuffCommandTest, public testing::WithParamInterface<ReceiverCase> {};

TEST_P(PlayerBuffReceiverTest, TheBuffGoesToTheChosenWrestlerOrNowhere) {
    const ReceiverCase& c = GetParam();
    // The target is removed after SetUp and before the command runs, so the target flag is set but
    // has nobody to point to.
    if (!c.hasTarget) m_Pawn.TargetPawn = nullptr;
    if (c.isNew)
        ApplyNew(c.first, c.second, kInRing).Run(&m_Player);
    else
        Apply(c.first, c.second, kInRing).Run(&m_Player);
    // Both wrestlers are counted in each case, so a buff that reaches the wrong one fails twice:
    // once as missing and once as unexpected.
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), c.self) << c.what;
    EXPECT_EQ(m_Other.CurrentBuffs.Num(), c.target) << c.what;
    // A buff must also know its holder. In the case with type 1 and subtype 1 the counts are 0 and
    // 1, so only m_Other's buff is compared here; where nobody receives a buff the loop checks
    // nothing.
    for (AGamePawn* P : {&m_Pawn, &m_Other})
        if (UGamePlayerBuff* B = Held(*P, kInRing)) {
            EXPECT_EQ(B->pPawn, P) << c.what;
        }
}

// The tests are named by index because the descriptions contain spaces and colons, which
// googletest does not accept in test names. The description still appears in failures through
// PrintTo and the streamed text.
INSTANTIATE_TEST_SUITE_P(
    Commands, PlayerBuffReceiverTest,
    testing::Values(ReceiverCase{"both flags: the player only", false, 1, 1, true, 1, 0},
                    ReceiverCase{"target flag: the target", false, 0, 1, true, 0, 1},
                    ReceiverCase{"target flag without a target: nobody", false, 0, 1, false, 0, 0},
                    ReceiverCase{"no flag: nobody", false, 0, 0, true, 0, 0},
                    ReceiverCase{"NEW type 0: the player", true, 0, 1, true, 1, 0},
                    ReceiverCase{"NEW type 3: the player", true, 3, 1, true, 1, 0},
                    ReceiverCase{"NEW type 1 by the target selector", true, 1, 1, true, 0, 1},
                    ReceiverCase{"NEW type 1, the selector picks nobody", true, 1, 0, true, 0, 0},
                    ReceiverCase{"NEW type 2 unarmed: nobody", true, 2, 0, true, 0, 0}),
    [](const testing::TestParamInfo<ReceiverCase>& info) { return "Case" + std::to_string(info.index); });

// The two broken links behave differently: a script player without a mesh is skipped quietly,
// while a mesh without an owner stops the program.
TEST_F(PlayerBuffCommandTest, AScriptPlayerWithoutAMeshAttachesNothingAndAMeshWithoutOwnerIsFatal) {
    m_Player.SkelComponent = nullptr;
    Apply(1, 0, kInRing).Run(&m_Player);
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 0);
    m_Player.SkelComponent = &m_Mesh;
    m_Mesh.Owner = nullptr;
    // The death runs in a child process, so the failed check leaves this process and its wrestlers
    // as they were.
    EXPECT_DEATH(Apply(1, 0, kInRing).Run(&m_Player), Fatal("pawn", "ZQ_AnimScriptGameCommands"));
}

TEST_F(PlayerBuffCommandTest, ANonStackableCompositionIsHeldOnceAndTheStackableBonusTwice) {
    // Runs the same command object twice, so both runs carry an identical name and the second one
    // meets the stacking rule.
    auto Twice = [&](const char* Name) {
        ZQ_AnimScriptCmd_ApplyGameBuff Cmd = Apply(1, 0, Name);
        Cmd.Run(&m_Player);
        Cmd.Run(&m_Player);
    };
    Twice("Game_Buffs.GameAttackBonusBuff");
    // The second run was refused because the wrestler already holds a buff of this name that does
    // not stack.
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 1);
    Twice("Game_Buffs.Default__GameAttackBonusBuff");
    // One buff from before plus two copies of the stackable bonus makes 3. The two compositions
    // are of the same kind but have different names, so the first does not block the second.
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 3);
    // A name in another letter case is the same composition (and the same name for the stacking rule).
    Apply(1, 0, "game_buffs.gameattackbonusbuff").Run(&m_Player);
    // Still 3: the lower-case name counts as the GameAttackBonusBuff already held. Had case
    // mattered, the name would have been unknown or a fourth buff would have appeared.
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 3);
}

// Type 0 sends the buff to the player, so a receiver is always there and an empty list can only
// come from the name. The weapon names are known compositions that build nothing, hence no message
// for them.
TEST_F(PlayerBuffCommandTest, UnknownNamesPrintAtEveryRunAndTheWeaponNamesBuildNothingSilently) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"GameBuff_Taunt", "Apply PlayerBuff - Depricated Buff? GameBuff_Taunt\n"},  // without its prefix
        {"Game_Buffs.Nothing", "Apply PlayerBuff - Depricated Buff? Game_Buffs.Nothing\n"},
        {"Game_Buffs.Game_Weapon_Buff", ""},
        {"Game_Buffs.Game_Weapon_Break_Buff", ""},
    };
    for (const auto& c : cases)
        for (int run = 0; run < 2; ++run) {
            // A new capture for each run expects the full message both times, so a warning printed
            // only the first time would fail on the second run.
            ReportCapture capture;
            ApplyNew(0, 0, c.name).Run(&m_Player);
            EXPECT_EQ(capture.Text(), c.text) << c.name;
        }
    EXPECT_EQ(m_Pawn.CurrentBuffs.Num(), 0);
}

// The data holds the two integers in field order, followed by the name. The values 0 and 1 are the
// reverse of the older command's defaults, so a field left unread would show.
TEST_F(PlayerBuffCommandTest, BothCommandsReadTwoIntegersAndTheName) {
    BeWriter a = Image();
    auto* Old = MakeCmd<ZQ_AnimScriptCmd_ApplyGameBuff>(Str(a.S32(0).S32(1), kInRing).Bytes());
    ASSERT_NE(Old, nullptr);
    EXPECT_EQ(Old->mApplyToPlayer, 0);
    EXPECT_EQ(Old->mApplyToTarget, 1);
    EXPECT_STREQ(Old->mBuff.GetName(), kInRing);
    BeWriter b = Image();
    auto* New = MakeCmd<ZQ_AnimScriptCmd_ApplyGameBuffNEW>(Str(b.S32(2).S32(5), "").Bytes());
    ASSERT_NE(New, nullptr);
    EXPECT_EQ(New->mTargetType, 2);
    EXPECT_EQ(New->mTargetSubType, 5);
    // An empty string in the script becomes the name with index 0.
    EXPECT_EQ(New->mBuff.Index, 0);
    // A command that has read no script data gives the buff to the player: the older one by its
    // flags 1 and 0, the newer one by type 0.
    ZQ_AnimScriptCmd_ApplyGameBuff Fresh;
    EXPECT_EQ(Fresh.mApplyToPlayer, 1);
    EXPECT_EQ(Fresh.mApplyToTarget, 0);
    ZQ_AnimScriptCmd_ApplyGameBuffNEW FreshNew;
    EXPECT_EQ(FreshNew.mTargetType, 0);
}

// ---- The kill-on-state lists

TEST_F(PlayerBuffCommandTest, TheStartUpBuildsTheListsOnce) {
    // SetUp has already called the start-up, so the lists must exist before this test does
    // anything.
    ASSERT_TRUE(bKOSCI_TArrays_Inited);
    TArray<FName>* Pin = KOSCI_TArray_PinMiniGame;
    ASSERT_NE(Pin, nullptr);
    EXPECT_EQ(Pin->Num(), 24);
    // Another call must keep the same array and also leave its length at 24. Appending the names
    // again would keep the pointer but give 48.
    AnimScriptPlayerBuffsStaticInit();
    EXPECT_EQ(KOSCI_TArray_PinMiniGame, Pin);
    EXPECT_EQ(Pin->Num(), 24);
}

// Covers the fallback in which a command finds no lists and builds them while a match's heaps are
// current. The lists live as long as the program and a match's heaps do not, so their storage has
// to come from the main heaps.
TEST_F(PlayerBuffCommandTest, WithoutTheListsTheFirstCommandBuildsThemOnceOutsideTheMatchHeaps) {
    // This test's own program state: the lists as if the start-up had not built them.
    TArray<FName>** Lists[] = {&KOSCI_TArray_Count_Damage_Over_Time, &KOSCI_TArray_Chair_Count_Damage,
                               &KOSCI_TArray_Holding_Chair_Count_Damage, &KOSCI_TArray_PinMiniGame,
                               &KOSCI_TArray_Test_Damage_Over_Time_Buff, &KOSCI_TArray_CDOT_KnockdownToSitting,
                               &KOSCI_TArray_FName_Idle};
    // Holds the lists of the real start-up while this test works on its own; they go back at the
    // end because later tests in this process use the same globals.
    TArray<FName>* Kept[7];
    for (int i = 0; i < 7; ++i) {
        Kept[i] = *Lists[i];
        *Lists[i] = nullptr;
    }
    // The flag is cleared together with the pointers. One without the other would be a state that
    // does not occur before the start-up.
    bKOSCI_TArrays_Inited = false;
    memtest::BringUpSystemHeaps();
    CMallocHeap** Match = QorAllocNewHeapGroup(16 * 1024, 16 * 1024);
    ASSERT_NE(Match, nullptr);
    // From here on the match group is current, so an allocation that does not choose its heap
    // lands in it. That is what makes the Contains checks below meaningful.
    QorHeapGroupPush(Match);
    Apply(0, 0, kInRing).Run(&m_Player);  // builds, then attaches nothing
    // Popped before the checks, so that later allocations, googletest's own included, do not go to
    // the small match heaps.
    QorHeapGroupPop();
    EXPECT_TRUE(bKOSCI_TArrays_Inited);
    // In the same order as Lists: 8 is the general count-damage list, 24 the pin game and 1 the
    // idle list. A list added to one array needs its place in the other and in the loops' bound of
    // 7.
    const int32_t Counts[7] = {8, 2, 3, 24, 2, 3, 1};
    TArray<FName>* Built[7];
    for (int i = 0; i < 7; ++i) {
        Built[i] = *Lists[i];
        ASSERT_NE(Built[i], nullptr);
        EXPECT_EQ(Built[i]->Num(), Counts[i]) << "list " << i;
        // Looks at the storage of the names, Data, since that is what the running command
        // allocates as the list grows. It must lie in neither match heap and in one of the two
        // main heaps.
        EXPECT_FALSE(Match[0]->Contains(Built[i]->Data)) << "list " << i;
        EXPECT_FALSE(Match[1]->Contains(Built[i]->Data)) << "list " << i;
        EXPECT_TRUE(MainHeapGroup[0]->Contains(Built[i]->Data) || MainHeapGroup[1]->Contains(Built[i]->Data))
            << "list " << i;
    }
    // Entries 2 and 4 differ only in Grnd and Ground. Both spellings are separate states and must
    // stay, so the pair is not a duplicate to be merged.
    EXPECT_TRUE((*KOSCI_TArray_PinMiniGame)(2) == FName("GrndPinReleaseLeft_V"));
    EXPECT_TRUE((*KOSCI_TArray_PinMiniGame)(4) == FName("GroundPinReleaseLeft_V"));
    EXPECT_FALSE((*KOSCI_TArray_PinMiniGame)(2) == (*KOSCI_TArray_PinMiniGame)(4));
    // Later runs neither rebuild nor extend them.
    Apply(1, 0, kInRing).Run(&m_Player);
    for (int i = 0; i < 7; ++i) {
        // The same pointer rules out a rebuild, and the same count rules out names added to the
        // old list.
        EXPECT_EQ(*Lists[i], Built[i]);
        EXPECT_EQ(Built[i]->Num(), Counts[i]);
    }
    // The buff attached above goes first. Compositions point to these lists instead of copying
    // them, so no buff should be left when they are deleted.
    m_Pawn.FreePlayerBuffs();
    for (int i = 0; i < 7; ++i) {
        // Deletes only the lists built in this test; the kept ones then return to the globals. The
        // flag may stay true, as lists are in place again.
        delete Built[i];
        *Lists[i] = Kept[i];
    }
    // The group is compared with the main heaps slot by slot, because a slot that holds a main
    // heap must not be deleted: the rest of the program still allocates from it.
    if (Match[0] != MainHeapGroup[0]) delete Match[0];
    if (Match[1] != MainHeapGroup[1]) delete Match[1];
}

// One composition and one state the wrestler enters while holding it; ends tells whether that
// state is on the composition's list.
struct StateEndCase {
    const char* composition;
    const char* state;
    bool ends;
};

void PrintTo(const StateEndCase& c, std::ostream* os) { *os << c.composition << " in " << c.state; }

class PlayerBuffStateEndTest : public PlayerBuffCommandTest, public testing::WithParamInterface<StateEndCase> {};

TEST_P(PlayerBuffStateEndTest, AListedStateEndsTheBuffAtItsNextTick) {
    const StateEndCase& c = GetParam();
    Apply(1, 0, c.composition).Run(&m_Player);
    ASSERT_EQ(m_Pawn.CurrentBuffs.Num(), 1);
    // The state is entered after the buff is attached, and then a single tick follows, so the buff
    // has to notice the state at its first chance.
    EnterState(c.state);
    m_Pawn.TickPlayerBuffs(kFrameSeconds);
    // Ending only marks the buff. It is still in the list after this tick, which is why index 0
    // can be read; the removal comes at a later tick.
    EXPECT_EQ(m_Pawn.CurrentBuffs(0)->bDeleteMe, c.ends ? 1 : 0) << c.composition << " in " << c.state;
}

// IDLE shows that state names match in any letter case. The ground composition lists only Idle, so
// Grounded leaves it running, and the corner composition has no list at all, so even Idle does not
// end it.
INSTANTIATE_TEST_SUITE_P(
    Compositions, PlayerBuffStateEndTest,
    testing::Values(StateEndCase{"Game_Buffs.GameBuff_Apron_Count_Damage", "Idle", true},
                    StateEndCase{"Game_Buffs.GameBuff_Ground_Count_Damage", "IDLE", true},
                    StateEndCase{"Game_Buffs.GameBuff_Ground_Count_Damage", "Grounded", false},
                    StateEndCase{"Game_Buffs.GameBuff_Corner_Count_Damage", "Idle", false},
                    StateEndCase{"Game_Buffs.GameBuff_Chair_Count_Damage", "WeaponReactHitBackMid_Knockdown", true},
                    StateEndCase{"Game_Buffs.GameBuff_TagTeamRegen", "Idle", true}),
    [](const testing::TestParamInfo<StateEndCase>& info) { return "Case" + std::to_string(info.index); });

// ---- The compositions

struct KindCase {
    const char* name;
    // One of the PLAYERBUFF_ kinds, compared with the BuffType of the buff that was built.
    int32_t type;
    float timer;  // the timer's seconds; 0 where the table below does not look
};

void PrintTo(const KindCase& c, std::ostream* os) { *os << c.name; }

class PlayerBuffCompositionTest : public PlayerBuffCommandTest, public testing::WithParamInterface<KindCase> {};

// The timer of a composition, for the kinds that hold one under a name the test knows.
float TimerOf(UGamePlayerBuff* B) {
    // BuffType decides the cast, since static_cast checks nothing itself. The instant stun keeps
    // its time in TimeStunned where the other kinds here use GameTimer. A kind without a case
    // yields 0, so its row in the table must have timer 0 or the test fails.
    switch (B->BuffType) {
        case PLAYERBUFF_REACTION_COUNTER: return static_cast<UGameReactionCounterBuff*>(B)->GameTimer->fTime;
        case PLAYERBUFF_INSTANT_STUN: return static_cast<UGameInstantStunBuff*>(B)->TimeStunned->fTime;
        case PLAYERBUFF_COUNT_DAMAGE: return static_cast<UGameCountDamageOverTimeBuff*>(B)->GameTimer->fTime;
        case PLAYERBUFF_ATTACK_BONUS: return static_cast<UGameAttackBonusBuff*>(B)->GameTimer->fTime;
        case PLAYERBUFF_IRISH_WHIP_TIMER: return static_cast<UGameIrishWhipTimer*>(B)->GameTimer->fTime;
        case PLAYERBUFF_PIN_MINIGAME: return static_cast<UGamePinMiniGameBuff*>(B)->GameTimer->fTime;
        case PLAYERBUFF_TAG_TEAM_IN_RING: return static_cast<UGameTagTeamInRingBuff*>(B)->GameTimer->fTime;
        case PLAYERBUFF_TAG_TEAM_REGEN: return static_cast<UGameTagTeamRegenBuff*>(B)->GameTimer->fTime;
        default: return 0.0f;
    }
}

TEST_P(PlayerBuffCompositionTest, EachNameBuildsItsKindWithItsTimer) {
    const KindCase& c = GetParam();
    FName Name(c.name);
    UGamePlayerBuff* B = CreatePlayerBuff(Name);
    ASSERT_NE(B, nullptr) << c.name;
    EXPECT_EQ(B->BuffType, c.type) << c.name;
    // Of all the names in the table only the Default__ bonus may stack; the plain
    // GameAttackBonusBuff, of the same kind, may not.
    EXPECT_EQ(B->bStackable, std::string(c.name) == "Game_Buffs.Default__GameAttackBonusBuff" ? 1 : 0) << c.name;
    if (c.timer > 0.0f) {
        EXPECT_FLOAT_EQ(TimerOf(B), c.timer) << c.name;
    }
    // Two calls: two buffs with behaviours of their own.
    UGamePlayerBuff* Again = CreatePlayerBuff(Name);
    EXPECT_NE(Again, B);
    if (B->BuffType == PLAYERBUFF_COUNT_DAMAGE) {
        auto* X = static_cast<UGameCountDamageOverTimeBuff*>(B);
        auto* Y = static_cast<UGameCountDamageOverTimeBuff*>(Again);
        // Each buff has its own behaviour object, but both objects point to the same global list.
        // For the corner composition the two list pointers are equal because both are null.
        EXPECT_NE(X->kosc, Y->kosc);
        EXPECT_EQ(X->kosc->StateNames, Y->kosc->StateNames);
    }
    // Neither buff was attached to a wrestler, so nothing else will free them.
    delete B;
    delete Again;
}

// A row with timer 0 checks the kind and the stacking flag but not the time. The 38 rows leave out
// the two weapon names, which build no buff and would fail the null check.
INSTANTIATE_TEST_SUITE_P(
    Compositions, PlayerBuffCompositionTest,
    testing::Values(KindCase{"Game_Buffs.Corner_Slump_Counter_Buff", PLAYERBUFF_REACTION_COUNTER, 0.5f},
                    KindCase{"Game_Buffs.Reaction_Counter_Buff_Long", PLAYERBUFF_REACTION_COUNTER, 0.6f},
                    KindCase{"Game_Buffs.Reaction_Counter_Buff_Short", PLAYERBUFF_REACTION_COUNTER, 0.4f},
                    KindCase{"Game_Buffs.Reaction_Ground_Counter_Buff_Short", PLAYERBUFF_REACTION_COUNTER, 0.4f},
                    KindCase{"Game_Buffs.Reaction_Punch_Buff_Long", PLAYERBUFF_REACTION_COUNTER, 0.6f},
                    KindCase{"Game_Buffs.Reaction_XRope_Behind_Counter_Buff", PLAYERBUFF_REACTION_COUNTER, 5.0f},
                    KindCase{"Game_Buffs.Reaction_XRope_Counter_Buff", PLAYERBUFF_REACTION_COUNTER, 0.5f},
                    KindCase{"Game_Buffs.Stun_Ground_Idle", PLAYERBUFF_INSTANT_STUN, 5.0f},
                    KindCase{"Game_Buffs.Stun_Standing_Idle", PLAYERBUFF_INSTANT_STUN, 5.0f},
                    KindCase{"Game_Buffs.Game_Instant_Stun_Buff_Long", PLAYERBUFF_INSTANT_STUN, 10.0f},
                    KindCase{"Game_Buffs.Game_Instant_Stun_Buff_Medium", PLAYERBUFF_INSTANT_STUN, 10.0f},
                    KindCase{"Game_Buffs.Game_Instant_Stun_Buff_Short", PLAYERBUFF_INSTANT_STUN, 10.0f},
                    KindCase{"Game_Buffs.Game_Instant_Stun_Buff_Whipped_Into_Ring", PLAYERBUFF_INSTANT_STUN, 10.0f},
                    KindCase{"Game_Buffs.Game_Count_Damage_Over_Time_Buff", PLAYERBUFF_COUNT_DAMAGE, 6.0f},
                    KindCase{"Game_Buffs.GameBuff_Apron_Count_Damage", PLAYERBUFF_COUNT_DAMAGE, 5.0f},
                    KindCase{"Game_Buffs.GameBuff_Chair_Count_Damage", PLAYERBUFF_COUNT_DAMAGE, 10.0f},
                    KindCase{"Game_Buffs.GameBuff_Corner_Count_Damage", PLAYERBUFF_COUNT_DAMAGE, 5.0f},
                    KindCase{"Game_Buffs.GameBuff_Ground_Count_Damage", PLAYERBUFF_COUNT_DAMAGE, 6.0f},
                    KindCase{"Game_Buffs.GameBuff_Holding_Chair_Count_Damage", PLAYERBUFF_COUNT_DAMAGE, 10.0f},
                    KindCase{"Game_Buffs.GameBuff_TB_Count_Damage", PLAYERBUFF_COUNT_DAMAGE, 5.0f},
                    KindCase{"Game_Buffs.Test_Damage_Over_Time_Buff", PLAYERBUFF_COUNT_DAMAGE, 10.0f},
                    KindCase{"Game_Buffs.GameBuff_CDOT_KnockdownToSitting", PLAYERBUFF_COUNT_DAMAGE, 10.0f},
                    KindCase{"Game_Buffs.GameAttackBonusBuff", PLAYERBUFF_ATTACK_BONUS, 5.0f},
                    KindCase{"Game_Buffs.Default__GameAttackBonusBuff", PLAYERBUFF_ATTACK_BONUS, 10.0f},
                    KindCase{"Game_Buffs.GameBuff_Rope_Bounce_Bonus", PLAYERBUFF_ATTACK_BONUS, 1.5f},
                    KindCase{"Game_Buffs.GameBuff_TBAttack_Bonus", PLAYERBUFF_ATTACK_BONUS, 3.0f},
                    KindCase{"Game_Buffs.GameBuff_IrishWhip_Outside_Timer", PLAYERBUFF_IRISH_WHIP_TIMER, 1.3f},
                    KindCase{"Game_Buffs.GameBuff_IrishWhipTimer", PLAYERBUFF_IRISH_WHIP_TIMER, 2.5f},
                    KindCase{"Game_Buffs.GameBuff_StunMiniGameBuff", PLAYERBUFF_STUN_MINIGAME, 0.0f},
                    KindCase{"Game_Buffs.GameBuff_StunMiniGameBuff_Medium", PLAYERBUFF_STUN_MINIGAME, 0.0f},
                    KindCase{"Game_Buffs.GameBuff_StunMiniGameBuff_Long", PLAYERBUFF_STUN_MINIGAME, 0.0f},
                    KindCase{"Game_Buffs.GameBuff_SimonSaysSubmissionMiniGame", PLAYERBUFF_SUBMISSION_MINIGAME, 0.0f},
                    KindCase{"Game_Buffs.GameBuff_SubmissionMiniGame", PLAYERBUFF_SUBMISSION_MINIGAME, 0.0f},
                    KindCase{"Game_Buffs.GameBuff_PinMiniGame", PLAYERBUFF_PIN_MINIGAME, 3.5f},
                    KindCase{"Game_Buffs.GameBuff_TagTeamInRing", PLAYERBUFF_TAG_TEAM_IN_RING, 10.0f},
                    KindCase{"Game_Buffs.GameBuff_TagTeamRegen", PLAYERBUFF_TAG_TEAM_REGEN, 30.0f},
                    KindCase{"Game_Buffs.GameBuff_Taunt", PLAYERBUFF_TAUNT, 0.0f},
                    KindCase{"Game_Buffs.GameBuff_CrosswireMiniGameBuff", PLAYERBUFF_CROSSWIRE_MINIGAME, 0.0f}),
    [](const testing::TestParamInfo<KindCase>& info) {
        // Cuts the 11 characters of the common prefix, because its dot is not allowed in a test
        // name. What remains is unique for each row, as googletest requires.
        return std::string(info.param.name).substr(std::string("Game_Buffs.").size());
    });

// The table is a local built at each run, so it reads the list pointers after SetUp has filled
// them. Made static at file level, it would hold the null pointers from before the start-up.
TEST_F(PlayerBuffCommandTest, TheCountDamageCompositionsSendTheirTriggersAndEndOnTheirLists) {
    const struct {
        const char* name;
        TArray<FName>* list;
        const char* trigger;
        int32_t damage;
        float extra, reset;
    } cases[] = {
        {"Game_Buffs.Game_Count_Damage_Over_Time_Buff", KOSCI_TArray_Count_Damage_Over_Time, "DamageCapReached", 18,
         0.0f, 6.0f},
        {"Game_Buffs.GameBuff_Apron_Count_Damage", KOSCI_TArray_FName_Idle, "DamageCapReached_Apron", 15, 1.0f, 5.0f},
        {"Game_Buffs.GameBuff_Chair_Count_Damage", KOSCI_TArray_Chair_Count_Damage, "DamageCapReached_Chair", 75, 1.0f,
         10.0f},
        {"Game_Buffs.GameBuff_Corner_Count_Damage", nullptr, "DamageCapReached_Corner", 27, 0.0f, 5.0f},
        {"Game_Buffs.GameBuff_Ground_Count_Damage", KOSCI_TArray_FName_Idle, "DamageCapReached_Ground", 55, 1.0f, 6.0f},
        {"Game_Buffs.GameBuff_Holding_Chair_Count_Damage", KOSCI_TArray_Holding_Chair_Count_Damage,
         "DamageCapReached_Holding_Chair", 10, 1.0f, 10.0f},
        {"Game_Buffs.GameBuff_TB_Count_Damage", KOSCI_TArray_FName_Idle, "TBDamageCapReached", 30, 1.0f, 5.0f},
        {"Game_Buffs.Test_Damage_Over_Time_Buff", KOSCI_TArray_Test_Damage_Over_Time_Buff, "DamageTest", 30, 1.0f,
         10.0f},
        {"Game_Buffs.GameBuff_CDOT_KnockdownToSitting", KOSCI_TArray_CDOT_KnockdownToSitting,
         "DamageCapReached_KnockdowntoSitting", 26, 1.0f, 8.0f},
    };
    for (const auto& c : cases) {
        auto* B = Build<UGameCountDamageOverTimeBuff>(c.name);
        // Compares addresses, not contents: the buff must use the shared list itself. For the
        // corner composition this expects null.
        EXPECT_EQ(B->kosc->StateNames, c.list) << c.name;
        EXPECT_TRUE(B->GameSendTrigger->triggerName == FName(c.trigger)) << c.name;
        EXPECT_EQ(B->DamageCount->DamageToCount, c.damage) << c.name;
        EXPECT_EQ(B->DamageCount->CurrentAccumulatedDamage, 0) << c.name;
        EXPECT_EQ(B->ExtraTimePerHit, c.extra) << c.name;
        // The reset time is a setting apart from the timer's seconds. They agree for most of these
        // compositions, but GameBuff_CDOT_KnockdownToSitting starts with 10 seconds and resets to
        // 8.
        EXPECT_EQ(B->ResetTime, c.reset) << c.name;
        delete B;
    }
}

TEST_F(PlayerBuffCommandTest, TheStunCounterAndBonusCompositionsCarryTheirSettings) {
    auto* Stun = Build<UGameInstantStunBuff>("Game_Buffs.Game_Instant_Stun_Buff_Short");
    const UGameStunInterface& P = *Stun->StunProperties;
    // The five times run from the healthiest condition to the critical one and do not rise
    // steadily: 2, 3, 2, 2, 4. Comparing them as one vector shows the whole row when one differs.
    EXPECT_EQ((std::vector<int32_t>{P.HealthiestStunTime, P.HealthyStunTime, P.SlightlyInjuredStunTime,
                                    P.SeverelyInjuredStunTime, P.CriticallyInjuredStunTime}),
              (std::vector<int32_t>{2, 3, 2, 2, 4}));
    EXPECT_EQ(Stun->WhileStunnedDamageLimit->DamageToCount, 100);
    delete Stun;
    auto* Counter = Build<UGameReactionCounterBuff>("Game_Buffs.Reaction_Ground_Counter_Buff_Short");
    EXPECT_EQ(Counter->Button, 58);
    EXPECT_EQ((std::vector<float>{Counter->mWidth, Counter->mLength, Counter->mHeight, Counter->mRotation,
                                  Counter->mOffsetX, Counter->mOffsetY, Counter->mOffsetZ}),
              (std::vector<float>{0.5f, 0.25f, 0.2f, 0.0f, 10.0f, 0.0f, 40.0f}));
    EXPECT_EQ(Counter->GameKOSC->StateNames, nullptr);
    delete Counter;
    auto* Bonus = Build<UGameAttackBonusBuff>("Game_Buffs.GameBuff_Rope_Bounce_Bonus");
    EXPECT_EQ(Bonus->ImpactMultiplier->fImpactMultiplier, 1.2f);
    EXPECT_EQ(Bonus->DamageMultiplier->DamageMultiplier, 1.5f);
    EXPECT_EQ(Bonus->DamageMultiplier->StunMultiplier, 1.3f);
    EXPECT_EQ(Bonus->ShowIcon->nIcon, 0);
    delete Bonus;
    auto* Whip = Build<UGameIrishWhipTimer>("Game_Buffs.GameBuff_IrishWhipTimer");
    EXPECT_TRUE(Whip->GameSendTrigger->triggerName == FName("IrishWhipTimeOut"));
    delete Whip;
    auto* Shake = Build<UGameStunMiniGameBuff>("Game_Buffs.GameBuff_StunMiniGameBuff_Medium");
    // The number of shakes sets the variants apart: 60 here, 40 for the plain composition used in
    // the stun test below.
    EXPECT_EQ(Shake->GameMiniGame->nShakeCount, 60);
    EXPECT_EQ(Shake->GameMiniGame->fThreshhold, 0.75f);
    EXPECT_TRUE(Shake->GameSendTrigger->triggerName == FName("TimerOverTrigger"));
    delete Shake;
    auto* Sub = Build<UGameSubmissionMiniGameBuff>("Game_Buffs.GameBuff_SimonSaysSubmissionMiniGame");
    EXPECT_EQ(Sub->GameMiniGame->nButtonCount, 3);
    EXPECT_EQ(Sub->GameMiniGame->nButtonAdvantage, 0);
    EXPECT_EQ(Sub->GameMiniGame->fTimeOut, 15.0f);
    EXPECT_EQ(Sub->SubWinCommentary->Commentary, 34);
    EXPECT_EQ(Sub->GameTagTeamWarningIcon->nIcon, 2);
    delete Sub;
}

TEST_F(PlayerBuffCommandTest, TheCompositionsOfTheMiniGamesTauntAndTagTeam) {
    auto* Pin = Build<UGamePinMiniGameBuff>("Game_Buffs.GameBuff_PinMiniGame");
    EXPECT_EQ(Pin->GameKOSC->StateNames, KOSCI_TArray_PinMiniGame);
    EXPECT_EQ(Pin->GameMiniGame->nShakeCount, 50);
    // The three count has its own time of 5 seconds, separate from the buff's GameTimer, which is
    // 3.5 in the table above. It starts at 0.
    EXPECT_EQ(Pin->GameThreeCount->fCountTime, 5.0f);
    EXPECT_EQ(Pin->GameThreeCount->fCurrentTime, 0.0f);
    // The order is count one, two, three, kick-out, match over. The three counts are consecutive
    // numbers and the other two are not, so an exchange of lines shows up here.
    EXPECT_EQ((std::vector<int32_t>{Pin->PinCount1.Commentary->Commentary, Pin->PinCount2.Commentary->Commentary,
                                    Pin->PinCount3.Commentary->Commentary, Pin->PinKickOut.Commentary->Commentary,
                                    Pin->PinMatchOver.Commentary->Commentary}),
              (std::vector<int32_t>{104, 105, 106, 36, 103}));
    EXPECT_TRUE(Pin->GameSendTrigger->triggerName == FName("TimerOverTrigger"));
    EXPECT_EQ(Pin->GameTagTeamWarningIcon->nIcon, 2);
    delete Pin;
    auto* Taunt = Build<UGameTauntBuff>("Game_Buffs.GameBuff_Taunt");
    // The taunt holds a complete bonus buff inside it, whose parent must point back to the taunt
    // that contains it.
    EXPECT_EQ(Taunt->Bonus->parent, Taunt);
    EXPECT_EQ(Taunt->Bonus->bStackable, 0);
    EXPECT_EQ(Taunt->Bonus->GameTimer->fTime, 5.0f);
    EXPECT_EQ(Taunt->Bonus->DamageMultiplier->StunMultiplier, 1.5f);
    EXPECT_EQ(Taunt->Regen->fHeadDamage, -3.5f);
    EXPECT_EQ(Taunt->Regen->fStunDamage, -10.0f);
    // About one frame at 60 frames a second. The amounts are negative because the regeneration is
    // written as damage below zero.
    EXPECT_EQ(Taunt->Regen->fTimeToDamage, 0.016667f);
    EXPECT_EQ(Taunt->Regen->bUsePercent, 0);
    delete Taunt;
    auto* Regen = Build<UGameTagTeamRegenBuff>("Game_Buffs.GameBuff_TagTeamRegen");
    EXPECT_EQ(Regen->Regen->fLegsDamage, -0.75f);
    EXPECT_EQ(Regen->Regen->fStunDamage, -1.0f);
    EXPECT_EQ(Regen->Regen->fTimeToDamage, 1.0f);
    // The percent flag is set here and clear for the taunt, and the interval is 1.0 instead of
    // 0.016667, so the amounts of the two compositions cannot be compared directly.
    EXPECT_EQ(Regen->Regen->bUsePercent, 1);
    EXPECT_EQ(Regen->GameKOSC->StateNames, KOSCI_TArray_FName_Idle);
    delete Regen;
    auto* InRing = Build<UGameTagTeamInRingBuff>(kInRing);
    // The cool-down of 30 is separate from the 10 seconds of the buff's own timer in the table
    // above.
    EXPECT_EQ(InRing->coolDownTime, 30.0f);
    delete InRing;
}

TEST_F(PlayerBuffCommandTest, AStunFillsThePanelsStunTimerWhichTheStunShakeOffDrains) {
    Apply(1, 0, "Game_Buffs.Stun_Standing_Idle").Run(&m_Player);  // 6 s at full health
    EXPECT_EQ(m_Pawn.bStunned, 1);
    // The time is 6 once the buff is on the wrestler, although TimeStunned holds 5 in a freshly
    // built Stun_Standing_Idle.
    EXPECT_EQ(m_Pawn.StunTime, 6.0f);
    EXPECT_EQ(Panel(m_Pawn).m_StunTimer, 6.0f);
    Apply(1, 0, "Game_Buffs.GameBuff_StunMiniGameBuff").Run(&m_Player);  // 40 shakes
    // Looked up by name, because the stun buff applied first is in the list as well.
    UGamePlayerBuff* ShakeOff = Held(m_Pawn, "Game_Buffs.GameBuff_StunMiniGameBuff");
    ASSERT_NE(ShakeOff, nullptr);
    Press(0);  // a button held counts a shake every frame
    for (int i = 0; i < 39; ++i) m_Pawn.TickPlayerBuffs(kFrameSeconds);
    // Each of the 40 shakes takes 6 / 40 = 0.15 seconds off the panel, so after 39 of them 6 -
    // 5.85 = 0.15 is left. The tolerance allows for rounding in the repeated subtraction.
    EXPECT_NEAR(Panel(m_Pawn).m_StunTimer, 0.15f, 1e-4f);
    EXPECT_EQ(ShakeOff->bDeleteMe, 0);
    m_Pawn.TickPlayerBuffs(kFrameSeconds);
    // The fortieth shake marks the buff as finished, but the stun is lifted and the buff removed
    // only at the next tick, which is why one more follows.
    EXPECT_EQ(ShakeOff->bDeleteMe, 1);
    m_Pawn.AnimFSM = nullptr;  // the win's trigger goes nowhere here
    m_Pawn.TickPlayerBuffs(kFrameSeconds);
    EXPECT_EQ(m_Pawn.bStunned, 0);
    EXPECT_EQ(Held(m_Pawn, "Game_Buffs.GameBuff_StunMiniGameBuff"), nullptr);
}

// The sample scripts that give player buffs, played on a wrestler: the grounded loop's second copy of
// the count-damage buff is refused, the older pin's loop gives its buff once.
class SamplePlayerBuffScripts : public AnimScriptTest {};

TEST_F(SamplePlayerBuffScripts, TheGroundedAndPinnedLoopsEachLeaveOneBuff) {
    GamePawnStaticInit();
    AnsFileData file;
    std::string error;
    ASSERT_TRUE(AnsCompileFolder(std::string(TORVANE_SOURCE_ROOT) + "/data/ans/scripts", &file, &error)) << error;
    // The compiled scripts have to be loaded before FindAnimScript can return them by name.
    Load(file);
    const struct {
        const char* script;
        const char* buff;
    } cases[] = {{"Grounded_01", "Game_Buffs.GameBuff_Ground_Count_Damage"},
                 {"PinnedOld_01", "Game_Buffs.GameBuff_PinMiniGame"}};
    for (const auto& c : cases) {
        // A new wrestler for each script, so a buff from the first cannot be counted for the
        // second.
        PawnRig rig;
        // Current and total health are set to the same value, so the wrestler starts the script
        // unhurt.
        for (FGameHealthPart* Part : {&rig.pawn.m_Body, &rig.pawn.m_Head, &rig.pawn.m_Arms, &rig.pawn.m_Legs})
            Part->Current = Part->total = 1000;
        FName Name(c.script);
        ZQ_AnimScript* Script = FindAnimScript(Name);
        ASSERT_NE(Script, nullptr) << c.script;
        FName None = AnimScriptNoneName();
        rig.player.SetScript(None, 0, Script);
        // 150 ticks of 1/60 second are 2.5 seconds of play. The restart gives the loop a chance to
        // apply its buff again, which must not leave a second copy.
        for (int tick = 0; tick < 150; ++tick) {  // past the loop's restart at frame 118
            float delta = 1.0f / 60.0f;
            rig.player.Tick(delta);
        }
        // Asserted, not merely expected, because the next line reads index 0.
        ASSERT_EQ(rig.pawn.CurrentBuffs.Num(), 1) << c.script;
        EXPECT_TRUE(rig.pawn.CurrentBuffs(0)->InitializedFromName == FName(c.buff)) << c.script;
        // The buffs are freed while the wrestler in the rig still exists; the rig ends with this
        // pass of the loop.
        rig.pawn.FreePlayerBuffs();
    }
}

// Needs no fixture: the names can be checked without wrestlers, heaps or the state lists.
TEST(PlayerBuffCompositionNames, TheListHoldsFortyNamesAndMatchesInAnyCase) {
    // The 38 compositions of the table above and the two weapon names make 40. A new composition
    // changes this number and needs a row in the table.
    EXPECT_EQ(GPlayerBuffCompositionCount, 40);
    EXPECT_TRUE(IsPlayerBuffCompositionText("Game_Buffs.GameBuff_PinMiniGame"));
    EXPECT_TRUE(IsPlayerBuffCompositionText("GAME_BUFFS.GAME_WEAPON_BUFF"));
    // The prefix is part of the name, so the bare form is rejected here just as GameBuff_Taunt is
    // when a command runs.
    EXPECT_FALSE(IsPlayerBuffCompositionText("GameBuff_PinMiniGame"));
    EXPECT_FALSE(IsPlayerBuffCompositionText(""));
}

}  // namespace
