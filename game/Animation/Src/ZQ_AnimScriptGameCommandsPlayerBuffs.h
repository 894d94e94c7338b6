// The commands that attach a composed player buff to a wrestler, the compositions they build by name,
// and the state-name lists some compositions end on.
#pragma once

#include <cstdint>

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"

class UGamePlayerBuff;

// ---- The compositions

// Every composition name the scripts may give, in one list: its own name after "Game_Buffs.". The two
// weapon names at the end build nothing.
#define PLAYER_BUFF_COMPOSITIONS(X)          \
    X(Corner_Slump_Counter_Buff)             \
    X(Reaction_Counter_Buff_Long)            \
    X(Reaction_Counter_Buff_Short)           \
    X(Reaction_Ground_Counter_Buff_Short)    \
    X(Reaction_Punch_Buff_Long)              \
    X(Reaction_XRope_Behind_Counter_Buff)    \
    X(Reaction_XRope_Counter_Buff)           \
    X(Stun_Ground_Idle)                      \
    X(Stun_Standing_Idle)                    \
    X(Game_Instant_Stun_Buff_Long)           \
    X(Game_Instant_Stun_Buff_Medium)         \
    X(Game_Instant_Stun_Buff_Short)          \
    X(Game_Instant_Stun_Buff_Whipped_Into_Ring) \
    X(Game_Count_Damage_Over_Time_Buff)      \
    X(GameBuff_Apron_Count_Damage)           \
    X(GameBuff_Chair_Count_Damage)           \
    X(GameBuff_Corner_Count_Damage)          \
    X(GameBuff_Ground_Count_Damage)          \
    X(GameBuff_Holding_Chair_Count_Damage)   \
    X(GameBuff_TB_Count_Damage)              \
    X(Test_Damage_Over_Time_Buff)            \
    X(GameBuff_CDOT_KnockdownToSitting)      \
    X(GameAttackBonusBuff)                   \
    X(Default__GameAttackBonusBuff)          \
    X(GameBuff_Rope_Bounce_Bonus)            \
    X(GameBuff_TBAttack_Bonus)               \
    X(GameBuff_IrishWhip_Outside_Timer)      \
    X(GameBuff_IrishWhipTimer)               \
    X(GameBuff_StunMiniGameBuff)             \
    X(GameBuff_StunMiniGameBuff_Medium)      \
    X(GameBuff_StunMiniGameBuff_Long)        \
    X(GameBuff_SimonSaysSubmissionMiniGame)  \
    X(GameBuff_SubmissionMiniGame)           \
    X(GameBuff_PinMiniGame)                  \
    X(GameBuff_TagTeamInRing)                \
    X(GameBuff_TagTeamRegen)                 \
    X(GameBuff_Taunt)                        \
    X(GameBuff_CrosswireMiniGameBuff)        \
    X(Game_Weapon_Break_Buff)                \
    X(Game_Weapon_Buff)

// The composition names ("Game_Buffs.GameBuff_Taunt" in GPB_GameBuff_Taunt), made at start-up.
#define PLAYER_BUFF_DECLARE_NAME(Own) extern FName GPB_##Own;
PLAYER_BUFF_COMPOSITIONS(PLAYER_BUFF_DECLARE_NAME)
#undef PLAYER_BUFF_DECLARE_NAME

// The full texts of the composition names, in list order, for the script compiler's check.
extern const char* const GPlayerBuffCompositionTexts[];
extern const int32_t GPlayerBuffCompositionCount;
// True when Text is one of them, in any letter case (as the game's names compare).
bool IsPlayerBuffCompositionText(const char* Text);

// A new buff of the composition named Name, with new behaviour objects; the caller owns it. Null for
// the weapon names (silently) and for any other name ("Apply PlayerBuff - Depricated Buff? %s\n").
// The kill-on-state lists must be built first.
UGamePlayerBuff* CreatePlayerBuff(FName& Name);

// ---- The kill-on-state lists

// Seven lists of animation-state names that end the compositions holding them. They are built once,
// from the engine-wide heaps (a match's heaps go when it ends; the lists serve every later match), at
// start-up or else at the first run of either command, and are never freed. Null until then.
extern TArray<FName>* KOSCI_TArray_Count_Damage_Over_Time;
extern TArray<FName>* KOSCI_TArray_Chair_Count_Damage;
extern TArray<FName>* KOSCI_TArray_Holding_Chair_Count_Damage;
extern TArray<FName>* KOSCI_TArray_PinMiniGame;
extern TArray<FName>* KOSCI_TArray_Test_Damage_Over_Time_Buff;
extern TArray<FName>* KOSCI_TArray_CDOT_KnockdownToSitting;
extern TArray<FName>* KOSCI_TArray_FName_Idle;
extern bool bKOSCI_TArrays_Inited;
// Appends every entry to its list and sets the flag; it does not look at the flag itself, so callers
// call it only while the flag is clear.
void initStaticTArrays();

// Builds the lists from the engine-wide heaps unless they are built.
void BuildStateListsOnce();

// Makes the composition and trigger names and builds the lists; once, at program start.
void AnimScriptPlayerBuffsStaticInit();

// ---- The commands

// Attaches a new buff of the composition mBuff to the wrestler playing the script (mApplyToPlayer) or
// else to its current target (mApplyToTarget); with neither the buff is built and deleted.
class ZQ_AnimScriptCmd_ApplyGameBuff : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09969BB6;
    ZQ_AnimScriptCmd_ApplyGameBuff() : mBuff(AnimScriptNoneName()) {}
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;

    int32_t mApplyToPlayer = 1;
    int32_t mApplyToTarget = 0;
    FName mBuff;
};

// The same by target type: 1 the pawn the target selector mTargetSubType picks, 2 the weapon the
// wrestler holds, any other value the wrestler itself.
class ZQ_AnimScriptCmd_ApplyGameBuffNEW : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x09969B9D;
    ZQ_AnimScriptCmd_ApplyGameBuffNEW() : mBuff(AnimScriptNoneName()) {}
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;

    int32_t mTargetType = 0;
    int32_t mTargetSubType = 0;
    FName mBuff;
};
