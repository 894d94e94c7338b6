// The composed player buffs by name, their kill-on-state lists, and the two commands that attach them.
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsPlayerBuffs.h"

#include <strings.h>

#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/BuffManager/GameBuffsKinds.h"
#include "game/BuffManager/GameBuffsMiniGames.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GameWeapon.h"

// Turns a buff name from an animation script into a newly built buff object and hands it to a
// pawn. Start-up code fills the global names first and then the state lists, because the lists
// copy the names. When a command runs, it makes sure the lists exist, looks its name up in a set
// of constant tables, builds the matching buff with fresh behaviour objects, and lets a small
// chooser pick the receiver. The tables hold addresses of names and lists instead of values, so
// they can be constant while their targets are filled in later.
#define PLAYER_BUFF_DEFINE_NAME(Own) FName GPB_##Own;
// One entry in the list macro yields the variable here, the text below and the assignment at
// start-up. A new entry also needs a table row or a branch in BuildComposition; without one its
// text passes the check, but CreatePlayerBuff prints its message and returns null.
PLAYER_BUFF_COMPOSITIONS(PLAYER_BUFF_DEFINE_NAME)
#undef PLAYER_BUFF_DEFINE_NAME

#define PLAYER_BUFF_TEXT(Own) "Game_Buffs." #Own,
const char* const GPlayerBuffCompositionTexts[] = {PLAYER_BUFF_COMPOSITIONS(PLAYER_BUFF_TEXT)};
#undef PLAYER_BUFF_TEXT
// Taken from the array itself, so it follows the list macro when entries are added or removed.
const int32_t GPlayerBuffCompositionCount =
    int32_t(sizeof(GPlayerBuffCompositionTexts) / sizeof(GPlayerBuffCompositionTexts[0]));

// Compares the whole text, prefix included: "game_buffs.gamebuff_taunt" matches, while
// "GameBuff_Taunt" alone does not. Text must not be null, since strcasecmp reads it at once.
bool IsPlayerBuffCompositionText(const char* Text) {
    for (const char* Known : GPlayerBuffCompositionTexts)
        if (strcasecmp(Known, Text) == 0) return true;
    return false;
}

TArray<FName>* KOSCI_TArray_Count_Damage_Over_Time = nullptr;
TArray<FName>* KOSCI_TArray_Chair_Count_Damage = nullptr;
TArray<FName>* KOSCI_TArray_Holding_Chair_Count_Damage = nullptr;
TArray<FName>* KOSCI_TArray_PinMiniGame = nullptr;
TArray<FName>* KOSCI_TArray_Test_Damage_Over_Time_Buff = nullptr;
TArray<FName>* KOSCI_TArray_CDOT_KnockdownToSitting = nullptr;
TArray<FName>* KOSCI_TArray_FName_Idle = nullptr;
// Set at the end of initStaticTArrays and tested by BuildStateListsOnce; it is what keeps a second
// build from appending the same entries again.
bool bKOSCI_TArrays_Inited = false;

namespace {

// ---- Kill-on-state lists

const char* const kCountDamageOverTimeStates[] = {"XRope_Release",        "Idle",
                                                  "X_ReactKnockdownFrnt", "X_ReactKnockdownBack",
                                                  "PullDownFrnt",         "PullDownBack",
                                                  "Bulldog_V",            "Rope2RopeDoubleKick_V"};
const char* const kChairCountDamageStates[] = {"WeaponReactHitFrntMid_Knockdown", "WeaponReactHitBackMid_Knockdown"};
const char* const kHoldingChairCountDamageStates[] = {"Idle", "HoldingChair_DamageCap_Reached",
                                                      "HoldingChair_DamageCap_Reached_Behind"};
// Look-alike entries ("GrndPin..." and "GroundPin...", "..._FaceUp_..." and "Weapon_..._Faceup_...") are
// distinct states of the animation data.
const char* const kPinMiniGameStates[] = {"PinSlave_BreakUp_Left",
                                          "PinSlave_BreakUp_Reaction_Right",
                                          "GrndPinReleaseLeft_V",
                                          "GrndPinReleaseRight_V",
                                          "GroundPinReleaseLeft_V",
                                          "GroundPinReleaseRight_V",
                                          "OnGround_breakup",
                                          "PinMaster_Breakup_Left",
                                          "PinMaster_Breakup_Right",
                                          "PinMaster_Back",
                                          "PinMaster_Front",
                                          "PinMaster_Strike_Breakup",
                                          "PinMaster_Strike_Breakup_Weapon",
                                          "React_Grnd_FaceUp_Leg",
                                          "React_Grnd_FaceUp_Torso",
                                          "React_Grnd_FaceUp_Head",
                                          "Weapon_React_Grnd_Faceup_Legs",
                                          "Weapon_React_Grnd_Faceup_Torso",
                                          "Weapon_React_Grnd_Faceup_Head",
                                          "Weapon_React_Grnd_Faceup_Stunned",
                                          "React_Grnd_Faceup_Stunned",
                                          "React_Grnd_Aerial_Faceup_Head",
                                          "React_Grnd_Aerial_Faceup_Torso",
                                          "React_Grnd_Aerial_Faceup_Leg"};
const char* const kTestDamageOverTimeStates[] = {"Knockdown_Front_High", "OnGroundFaceUp_Idle"};
const char* const kKnockdownToSittingStates[] = {"TreeOfWoeCyc", "HandsAndKnees_Idle", "CornerIdle"};
const char* const kIdleStates[] = {"Idle"};

// Ties a list to its source texts. List is the address of the global pointer, not the pointer's
// value, because the array does not exist yet when this table is set up and initStaticTArrays has
// to store it there.
struct FStateList {
    TArray<FName>** List;
    const char* const* Names;
    int32_t Count;
};

// Names must be a true array, not a pointer, or the sizeof division would give a wrong count.
#define STATE_LIST(List, Names) {&List, Names, int32_t(sizeof(Names) / sizeof(Names[0]))}
// The row order fixes each list's slice of StateNames, since both the filling and the copying walk
// this table with one running index. The counts 8, 2, 3, 24, 2, 3 and 1 put the pin list at 13 to
// 36 and the idle list at 42, the last of 43 slots. A new list needs a row here and its own term
// in the size of StateNames, or the index runs past the end.
const FStateList kStateLists[] = {
    STATE_LIST(KOSCI_TArray_Count_Damage_Over_Time, kCountDamageOverTimeStates),
    STATE_LIST(KOSCI_TArray_Chair_Count_Damage, kChairCountDamageStates),
    STATE_LIST(KOSCI_TArray_Holding_Chair_Count_Damage, kHoldingChairCountDamageStates),
    STATE_LIST(KOSCI_TArray_PinMiniGame, kPinMiniGameStates),
    STATE_LIST(KOSCI_TArray_Test_Damage_Over_Time_Buff, kTestDamageOverTimeStates),
    STATE_LIST(KOSCI_TArray_CDOT_KnockdownToSitting, kKnockdownToSittingStates),
    STATE_LIST(KOSCI_TArray_FName_Idle, kIdleStates),
};
#undef STATE_LIST

// The state names as names, made at start-up with the others (the lists copy them at their build).
FName StateNames[sizeof(kCountDamageOverTimeStates) / sizeof(char*) + sizeof(kChairCountDamageStates) / sizeof(char*) +
                 sizeof(kHoldingChairCountDamageStates) / sizeof(char*) + sizeof(kPinMiniGameStates) / sizeof(char*) +
                 sizeof(kTestDamageOverTimeStates) / sizeof(char*) + sizeof(kKnockdownToSittingStates) / sizeof(char*) +
                 sizeof(kIdleStates) / sizeof(char*)];

// ---- Trigger names sent by the compositions

FName TriggerApron, TriggerChair, TriggerCorner, TriggerGround, TriggerHoldingChair, TriggerIrishWhipTimeOut,
    TriggerTB, TriggerKnockdownToSitting, TriggerDamageTest;

// ---- Composition tables

UGameTimerInterface* Timer(float Seconds) { return new UGameTimerInterface(Seconds, 1); }

// Name points at the global because the name gets its value only in
// AnimScriptPlayerBuffsStaticInit; a copy taken here would keep the value from before that. The
// other row types do the same.
struct FReactionCounterRow {
    FName* Name;
    float Timer, Width, Length, Height, OffsetX, OffsetZ;
};
const FReactionCounterRow kReactionCounters[] = {
    {&GPB_Corner_Slump_Counter_Buff, 0.5f, 0.125f, 0.4f, 0.75f, 40.0f, 25.0f},
    {&GPB_Reaction_Counter_Buff_Long, 0.6f, 0.125f, 0.25f, 0.75f, 50.0f, 25.0f},
    {&GPB_Reaction_Counter_Buff_Short, 0.4f, 0.125f, 0.25f, 0.75f, 50.0f, 25.0f},
    {&GPB_Reaction_Ground_Counter_Buff_Short, 0.4f, 0.5f, 0.25f, 0.2f, 10.0f, 40.0f},
    {&GPB_Reaction_Punch_Buff_Long, 0.6f, 0.125f, 0.25f, 0.75f, 50.0f, 25.0f},
    {&GPB_Reaction_XRope_Behind_Counter_Buff, 5.0f, 0.125f, 0.25f, 0.75f, 20.0f, 300.0f},
    {&GPB_Reaction_XRope_Counter_Buff, 0.5f, 0.125f, 0.25f, 0.75f, 20.0f, 280.0f},
};

// Times is passed on as five separate arguments in this order, so the order of the entries
// matters.
struct FInstantStunRow {
    FName* Name;
    float Timer;
    int32_t DamageToCount;
    int32_t Times[5];  // healthiest .. critically injured
};
const FInstantStunRow kInstantStuns[] = {
    {&GPB_Stun_Ground_Idle, 5.0f, 300, {7, 8, 9, 10, 11}},
    {&GPB_Stun_Standing_Idle, 5.0f, 30, {6, 7, 8, 10, 12}},
    {&GPB_Game_Instant_Stun_Buff_Long, 10.0f, 100, {5, 6, 6, 7, 8}},
    {&GPB_Game_Instant_Stun_Buff_Medium, 10.0f, 100, {4, 5, 5, 6, 7}},
    {&GPB_Game_Instant_Stun_Buff_Short, 10.0f, 100, {2, 3, 2, 2, 4}},
    {&GPB_Game_Instant_Stun_Buff_Whipped_Into_Ring, 10.0f, 100, {4, 5, 5, 5, 6}},
};

// States has two levels of pointer so that the list is fetched when the buff is built, after the
// arrays have been allocated.
struct FCountDamageRow {
    FName* Name;
    TArray<FName>** States;  // null: a kill-on-state behaviour without a list
    FName* Trigger;          // null: the buff's own "DamageCapReached"
    float Timer;
    int32_t DamageToCount;
    float ExtraTimePerHit, ResetTime;
};
// Timer and ResetTime are equal in all rows but the last, which starts at 10 and resets with 8, so
// neither can be derived from the other. The apron, ground and TB rows share the one idle list,
// and a change to that list reaches all three as well as the tag team regeneration buff.
const FCountDamageRow kCountDamages[] = {
    {&GPB_Game_Count_Damage_Over_Time_Buff, &KOSCI_TArray_Count_Damage_Over_Time, nullptr, 6.0f, 18, 0.0f, 6.0f},
    {&GPB_GameBuff_Apron_Count_Damage, &KOSCI_TArray_FName_Idle, &TriggerApron, 5.0f, 15, 1.0f, 5.0f},
    {&GPB_GameBuff_Chair_Count_Damage, &KOSCI_TArray_Chair_Count_Damage, &TriggerChair, 10.0f, 75, 1.0f, 10.0f},
    {&GPB_GameBuff_Corner_Count_Damage, nullptr, &TriggerCorner, 5.0f, 27, 0.0f, 5.0f},
    {&GPB_GameBuff_Ground_Count_Damage, &KOSCI_TArray_FName_Idle, &TriggerGround, 6.0f, 55, 1.0f, 6.0f},
    {&GPB_GameBuff_Holding_Chair_Count_Damage, &KOSCI_TArray_Holding_Chair_Count_Damage, &TriggerHoldingChair, 10.0f,
     10, 1.0f, 10.0f},
    {&GPB_GameBuff_TB_Count_Damage, &KOSCI_TArray_FName_Idle, &TriggerTB, 5.0f, 30, 1.0f, 5.0f},
    {&GPB_Test_Damage_Over_Time_Buff, &KOSCI_TArray_Test_Damage_Over_Time_Buff, &TriggerDamageTest, 10.0f, 30, 1.0f,
     10.0f},
    {&GPB_GameBuff_CDOT_KnockdownToSitting, &KOSCI_TArray_CDOT_KnockdownToSitting, &TriggerKnockdownToSitting, 10.0f,
     26, 1.0f, 8.0f},
};

// Impact goes into a multiplier object of its own, while Damage and Stun together fill a second
// one.
struct FAttackBonusRow {
    FName* Name;
    float Impact, Damage, Stun, Timer;
    int32_t Stackable;
};
// The first row has the same numbers as the bonus inside BuildTaunt, but that one is written out
// separately; changing one leaves the other as it was.
const FAttackBonusRow kAttackBonuses[] = {
    {&GPB_GameAttackBonusBuff, 1.5f, 1.5f, 1.5f, 5.0f, 0},
    {&GPB_Default__GameAttackBonusBuff, 1.0f, 2.0f, 2.0f, 10.0f, 1},
    {&GPB_GameBuff_Rope_Bounce_Bonus, 1.2f, 1.5f, 1.3f, 1.5f, 0},
    {&GPB_GameBuff_TBAttack_Bonus, 1.2f, 2.0f, 2.0f, 3.0f, 0},
};

struct FTimedRow {
    FName* Name;
    float Timer;
};
const FTimedRow kIrishWhipTimers[] = {
    {&GPB_GameBuff_IrishWhip_Outside_Timer, 1.3f},
    {&GPB_GameBuff_IrishWhipTimer, 2.5f},
};

struct FShakeRow {
    FName* Name;
    int32_t Shakes;
};
const FShakeRow kStunMiniGames[] = {
    {&GPB_GameBuff_StunMiniGameBuff, 40},
    {&GPB_GameBuff_StunMiniGameBuff_Medium, 60},
    {&GPB_GameBuff_StunMiniGameBuff_Long, 80},
};

struct FSubmissionRow {
    FName* Name;
    int32_t Buttons, Advantage;
};
const FSubmissionRow kSubmissions[] = {
    {&GPB_GameBuff_SimonSaysSubmissionMiniGame, 3, 0},
    {&GPB_GameBuff_SubmissionMiniGame, 4, 1},
};

// The pin's cues per stage: count 1, count 2, count 3, kick-out, match over.
struct FPinStage {
    const char* Event;
    const char* Stinger;
    int32_t Commentary;
};
// The row index is the stage, and BuildPin uses it for all three cue arrays, so rows must stay in
// the order count 1, 2, 3, kick-out, match over.
const FPinStage kPinStages[5] = {
    {"", "SFX_Game_Crowds.Master.Count1", 104},
    {"", "SFX_Game_Crowds.Master.Count2", 105},
    {"", "SFX_Game_Crowds.Master.Count3", 106},
    {"", "SFX_Game_Crowds.Master.Oohahh", 36},
    {"Audio_SFX_Bell.Master.SFX.SFX_BELL_TRIPLE_03", "SFX_Game_Crowds.Master.Cheer_Heavy", 103},
};

const char* const kCheerHeavy = "SFX_Game_Crowds.Master.Cheer_Heavy";
const char* const kBellTriple = "Audio_SFX_Bell.Master.SFX.SFX_BELL_TRIPLE_03";

// Returns a pointer into the constant table, or null so that BuildComposition can go on to the
// next table. The size N is deduced from the array. Names are compared through the row's pointer,
// so the lookup is useful only after the start-up code has made the names.
template <class Row, size_t N>
const Row* FindRow(const Row (&Rows)[N], const FName& Name) {
    for (const Row& R : Rows)
        if (*R.Name == Name) return &R;
    return nullptr;
}

// Gives each stage one event, one stinger and one commentary object, so the same index means the
// same stage in all three arrays. The arrays themselves end with this call; only the objects they
// point to live on.
UGamePlayerBuff* BuildPin() {
    UGameFModEventInterface* Events[5];
    UGameFModStingerEventInterface* Stingers[5];
    UGameFModCommentaryEventInterface* Commentaries[5];
    for (int32_t Stage = 0; Stage < 5; ++Stage) Events[Stage] = new UGameFModEventInterface(FString(kPinStages[Stage].Event));
    for (int32_t Stage = 0; Stage < 5; ++Stage)
        Stingers[Stage] = new UGameFModStingerEventInterface(FString(kPinStages[Stage].Stinger));
    for (int32_t Stage = 0; Stage < 5; ++Stage)
        Commentaries[Stage] = new UGameFModCommentaryEventInterface(kPinStages[Stage].Commentary);
    // The list pointer is read at this moment, so the lists must have been built before; otherwise
    // the behaviour would be given null.
    return new UGamePinMiniGameBuff(Timer(3.5f), new UGameKillOnStateChangeInterface(KOSCI_TArray_PinMiniGame),
                                    new UGameShakeStickMiniGameInterface(50), new UGameThreeCountInterface(5.0f, 0.0f),
                                    Events, Stingers, Commentaries,
                                    new UGameSendTriggerInterface(FName_TimerOverTrigger), nullptr);
}

// Nests a complete attack bonus buff in the taunt buff. The inner one is built directly, not
// through CreatePlayerBuff, so ApplyPlayerBuff sets pPawn and InitializedFromName on the outer
// buff only.
UGamePlayerBuff* BuildTaunt() {
    auto* Bonus = new UGameAttackBonusBuff(new UGameImpactMultiplierInterface(1.5f),
                                           new UGameDamageMultiplierInterface(1.5f, 1.5f), Timer(5.0f),
                                           new UGameShowIconInterface(0), 0);
    return new UGameTauntBuff(Bonus, new UGameDamageOverTimeInterface(-3.5f, -3.5f, -3.5f, -3.5f, -10.0f, 0.016667f, 0));
}

// The composition of Name, or null when Name is none of them (the weapon names included).
UGamePlayerBuff* BuildComposition(const FName& Name) {
    // No name stands in more than one table, so the order of these lookups does not affect the
    // result. The 58 and the two zeros are the same for all reaction counters and therefore are
    // not columns of the table.
    if (const FReactionCounterRow* R = FindRow(kReactionCounters, Name))
        return new UGameReactionCounterBuff(Timer(R->Timer), new UGameKillOnHitTakenInterface(),
                                            new UGameKillOnStateChangeInterface(), 58, R->Width, R->Length, R->Height,
                                            0.0f, R->OffsetX, 0.0f, R->OffsetZ);
    // For example, GPB_Stun_Standing_Idle gets a timer of 5, a damage count of 30 and the times 6,
    // 7, 8, 10 and 12.
    if (const FInstantStunRow* R = FindRow(kInstantStuns, Name))
        return new UGameInstantStunBuff(
            Timer(R->Timer), new UGameCountDamageInterface(R->DamageToCount, 0, BuffEvent_TOOK_HIT),
            new UGameStunInterface(R->Times[0], R->Times[1], R->Times[2], R->Times[3], R->Times[4]));
    // A null States still gives a behaviour object, made with a null list, whereas a null Trigger
    // gives no trigger object at all. The chair row, for example, gets its two knockdown states,
    // the chair trigger, a timer of 10, a damage count of 75, 1 extra per hit and a reset time of
    // 10.
    if (const FCountDamageRow* R = FindRow(kCountDamages, Name))
        return new UGameCountDamageOverTimeBuff(
            new UGameKillOnStateChangeInterface(R->States != nullptr ? *R->States : nullptr),
            R->Trigger != nullptr ? new UGameSendTriggerInterface(*R->Trigger) : nullptr, Timer(R->Timer),
            new UGameCountDamageInterface(R->DamageToCount, 0, BuffEvent_TOOK_HIT), R->ExtraTimePerHit, R->ResetTime);
    if (const FAttackBonusRow* R = FindRow(kAttackBonuses, Name))
        return new UGameAttackBonusBuff(new UGameImpactMultiplierInterface(R->Impact),
                                        new UGameDamageMultiplierInterface(R->Damage, R->Stun), Timer(R->Timer),
                                        new UGameShowIconInterface(0), R->Stackable);
    if (const FTimedRow* R = FindRow(kIrishWhipTimers, Name))
        return new UGameIrishWhipTimer(Timer(R->Timer), new UGameKillOnHitTakenInterface(),
                                       new UGameSendTriggerInterface(TriggerIrishWhipTimeOut));
    if (const FShakeRow* R = FindRow(kStunMiniGames, Name))
        return new UGameStunMiniGameBuff(new UGameShakeStickMiniGameInterface(R->Shakes),
                                         new UGameSendTriggerInterface(FName_TimerOverTrigger));
    if (const FSubmissionRow* R = FindRow(kSubmissions, Name))
        return new UGameSubmissionMiniGameBuff(new UGameSimonSaysMiniGameInterface(R->Buttons, R->Advantage),
                                               new UGameFModCommentaryEventInterface(34),
                                               new UGameFModStingerEventInterface(FString(kCheerHeavy)),
                                               new UGameFModEventInterface(FString(kBellTriple)),
                                               new UGameShowIconInterface(2));
    if (Name == GPB_GameBuff_PinMiniGame) return BuildPin();
    if (Name == GPB_GameBuff_TagTeamInRing) return new UGameTagTeamInRingBuff(Timer(10.0f), 30);
    if (Name == GPB_GameBuff_TagTeamRegen)
        return new UGameTagTeamRegenBuff(Timer(30.0f),
                                         new UGameDamageOverTimeInterface(-0.75f, -0.75f, -0.75f, -0.75f, -1.0f, 1.0f, 1),
                                         new UGameKillOnStateChangeInterface(KOSCI_TArray_FName_Idle));
    if (Name == GPB_GameBuff_Taunt) return BuildTaunt();
    // The prize buff makes its bar, meter and cues itself: nothing is built here for it to ignore.
    if (Name == GPB_GameBuff_CrosswireMiniGameBuff) return new UGameCrosswireMiniGameBuff();
    // Weapon names and unknown names both end here; CreatePlayerBuff tells them apart.
    return nullptr;
}

// ---- The commands' common run

// The wrestler whose script runs; null when the player has no skeletal component or its owner is no
// wrestler. A component without an owner is fatal.
AGamePawn* ActingPawn(UZQ_AnimNodeScriptPlayer* player) {
    USkeletalMeshComponent* Skel = player != nullptr ? player->SkelComponent : nullptr;
    if (Skel == nullptr) return nullptr;
    // Checked only once a component is known to exist, so a player without one returns null
    // quietly instead of stopping here.
    QOR_ASSERT(Skel->Owner != nullptr, "pawn", "ZQ_AnimScriptGameCommands", __LINE__);
    return Cast<AGamePawn>(Skel->Owner);
}

// Builds the buff of Name and hands it to the receiver Choose picks for the acting pawn; a buff with
// nowhere to go is deleted.
template <class ChooseFn>
void ApplyPlayerBuff(UZQ_AnimNodeScriptPlayer* player, FName& Name, ChooseFn Choose) {
    // Must come before the buff is created, because the compositions take the list pointers as
    // they are at that moment.
    BuildStateListsOnce();
    // The buff is built before a receiver is looked for, so a run with no receiver still does the
    // full work, and an unknown name is reported even then.
    UGamePlayerBuff* Buff = CreatePlayerBuff(Name);
    if (Buff == nullptr) return;
    // Both fields are set before AddBuff, so the receiver gets a buff that already carries its
    // name and has no pawn yet.
    Buff->pPawn = nullptr;
    Buff->InitializedFromName = Name;
    AGamePawn* Pawn = ActingPawn(player);
    AGamePawn* Receiver = Pawn != nullptr ? Choose(Pawn) : nullptr;
    // Reached when there is no acting pawn or when the chooser returns null, for example for a
    // wrestler without a target. The buff still belongs to this function here, so it has to be
    // deleted.
    if (Receiver == nullptr) {
        delete Buff;
        return;
    }
    // From here on the buff is the receiver's; this function must not touch or delete it any more.
    Receiver->AddBuff(Buff);
}

// Shared by both commands, whose data has the same layout: the base part, two integers, then the
// buff name. The reads must keep that order to stay in step with the archive.
void ReadParameters(FArchive& Ar, UZQ_AnimScript* uSet, ZQ_AnimScriptCmd* Cmd, int32_t& First, int32_t& Second,
                    FName& Buff) {
    // The qualified name calls the base version directly. A plain virtual call would land in the
    // command's own Serialize, which calls this function again without end.
    Cmd->ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, First);
    AnimScriptReadInt(Ar, Second);
    AnimScriptReadName(Ar, Buff);
}

}  // namespace

// Walks kStateLists with one running index, exactly as the start-up code does when it fills
// StateNames, so each list receives its own slice.
void initStaticTArrays() {
    int32_t Next = 0;
    for (const FStateList& L : kStateLists) {
        if (*L.List == nullptr) *L.List = new TArray<FName>();
        // This form of new appends an element to the array and constructs the name in it; it does
        // not allocate a separate object.
        for (int32_t i = 0; i < L.Count; ++i) new (**L.List) FName(StateNames[Next++]);
    }
    bKOSCI_TArrays_Inited = true;
}

void BuildStateListsOnce() {
    if (bKOSCI_TArrays_Inited) return;
    // Remembered in a local so that the pop below matches the push. If the main group does not
    // exist yet, the arrays come from whichever heaps are current.
    const bool MainGroup = MainHeapGroup[0] != nullptr;
    if (MainGroup) QorHeapGroupPush(MainHeapGroup);
    initStaticTArrays();
    if (MainGroup) QorHeapGroupPop();
}

// Returns a buff that is not attached to anything; the caller has to hand it on or delete it.
UGamePlayerBuff* CreatePlayerBuff(FName& Name) {
    if (UGamePlayerBuff* Buff = BuildComposition(Name)) return Buff;
    // These two names are valid in scripts but have no composition, so they leave before the
    // message is printed.
    if (Name == GPB_Game_Weapon_Break_Buff || Name == GPB_Game_Weapon_Buff) return nullptr;
    DEBUG_PRINT("Apply PlayerBuff - Depricated Buff? %s\n", Name.GetName());
    return nullptr;
}

// The order matters: StateNames must be filled before the lists are built, since the lists copy
// the names and the flag then prevents a rebuild. Lists built earlier would keep the names as they
// were before this call.
void AnimScriptPlayerBuffsStaticInit() {
#define PLAYER_BUFF_MAKE_NAME(Own) GPB_##Own = FName("Game_Buffs." #Own);
    PLAYER_BUFF_COMPOSITIONS(PLAYER_BUFF_MAKE_NAME)
#undef PLAYER_BUFF_MAKE_NAME
    int32_t Next = 0;
    for (const FStateList& L : kStateLists)
        for (int32_t i = 0; i < L.Count; ++i) StateNames[Next++] = FName(L.Names[i]);
    // kCountDamages holds the addresses of most of these variables, so the values set here are
    // what a buff built later will send.
    TriggerApron = FName("DamageCapReached_Apron");
    TriggerChair = FName("DamageCapReached_Chair");
    TriggerCorner = FName("DamageCapReached_Corner");
    TriggerGround = FName("DamageCapReached_Ground");
    TriggerHoldingChair = FName("DamageCapReached_Holding_Chair");
    TriggerIrishWhipTimeOut = FName("IrishWhipTimeOut");
    TriggerTB = FName("TBDamageCapReached");
    TriggerKnockdownToSitting = FName("DamageCapReached_KnockdowntoSitting");
    TriggerDamageTest = FName("DamageTest");
    // Built here, before any match: a match's heaps go when it ends, the lists serve every match.
    BuildStateListsOnce();
}

void ZQ_AnimScriptCmd_ApplyGameBuff::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ReadParameters(Ar, uSet, this, mApplyToPlayer, mApplyToTarget, mBuff);
}

// The player flag is tested first, so with both flags set only the wrestler playing the script
// gets the buff, never both pawns.
void ZQ_AnimScriptCmd_ApplyGameBuff::Run(UZQ_AnimNodeScriptPlayer* player) {
    ApplyPlayerBuff(player, mBuff, [this](AGamePawn* Pawn) -> AGamePawn* {
        if (mApplyToPlayer) return Pawn;
        if (mApplyToTarget) return Pawn->TargetPawn;
        return nullptr;
    });
}

void ZQ_AnimScriptCmd_ApplyGameBuffNEW::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ReadParameters(Ar, uSet, this, mTargetType, mTargetSubType, mBuff);
}

// The selector mTargetSubType counts only for type 1. If the selected opponent is no wrestler
// pawn, or no weapon is held for type 2, the chooser returns null and ApplyPlayerBuff deletes the
// buff; it does not fall back to the wrestler.
void ZQ_AnimScriptCmd_ApplyGameBuffNEW::Run(UZQ_AnimNodeScriptPlayer* player) {
    ApplyPlayerBuff(player, mBuff, [this](AGamePawn* Pawn) -> AGamePawn* {
        if (mTargetType == 1) return Cast<AGamePawn>(Pawn->GetOpponentFromTargetEnum(mTargetSubType));
        if (mTargetType == 2) return Pawn->GameWeapon;
        return Pawn;
    });
}
