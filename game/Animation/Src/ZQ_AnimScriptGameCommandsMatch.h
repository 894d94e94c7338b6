// The script commands of the match: the named scene events (also sent by game code through
// ZQ_UtilitySendZQ_AnimScriptEvent) and the match and tag-team control commands.
#pragma once

#include "game/Animation/Src/ZQ_AnimScriptCommands.h"

class AGamePawn;

// Runs the named event at once for pawn (the pawn of slot 0 when null). The command lives for the call
// only and takes nothing from the script command pool.
void ZQ_UtilitySendZQ_AnimScriptEvent(const FName& name, AGamePawn* pawn);

// The celebration and dejected trigger names the scene events hand to the winners' machines.
constexpr int32_t Trigger_Winner_Size = 3;
constexpr int32_t Trigger_Dejected_Size = 4;
extern FName Trigger_Winner[Trigger_Winner_Size];
extern FName Trigger_Dejected[Trigger_Dejected_Size];

class ZQ_AnimScriptCmd_SceneEvent : public ZQ_AnimScriptCmd {
public:
    static constexpr int32_t Tag = 0x0AD86244;
    ZQ_AnimScriptCmd_SceneEvent();
    int32_t GetTag() const override { return Tag; }
    void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;
    void Run(UZQ_AnimNodeScriptPlayer* player) override;
    FName EventFName;
    float m_param1 = 0.0f, m_param2 = 0.0f, m_param3 = 0.0f, m_param4 = 0.0f, m_param5 = 0.0f;
};

// A command without parameters whose Run is its only part.
#define ZQ_MATCH_COMMAND(Class, TagValue)                                  \
    class Class : public ZQ_AnimScriptCmd {                               \
    public:                                                               \
        static constexpr int32_t Tag = TagValue;                          \
        int32_t GetTag() const override { return Tag; }                   \
        void Run(UZQ_AnimNodeScriptPlayer* player) override;              \
    };
// A command with one parameter read after the enabled word.
#define ZQ_MATCH_COMMAND_1(Class, TagValue, Type, Member, Default)         \
    class Class : public ZQ_AnimScriptCmd {                               \
    public:                                                               \
        static constexpr int32_t Tag = TagValue;                          \
        int32_t GetTag() const override { return Tag; }                   \
        void Serialize(FArchive& Ar, UZQ_AnimScript* uSet) override;      \
        void Run(UZQ_AnimNodeScriptPlayer* player) override;              \
        Type Member = Default;                                            \
    };

ZQ_MATCH_COMMAND(ZQ_AnimScriptCmd_AttemptMatchEnd, 0x09FCACA0)
ZQ_MATCH_COMMAND_1(ZQ_AnimScriptCmd_ForceMatchManagerDeath, 0x0A2C1C28, int32_t, mDeathType, 2)
ZQ_MATCH_COMMAND(ZQ_AnimScriptCmd_SetCrosswireWinner, 0x0BA0C856)
ZQ_MATCH_COMMAND_1(ZQ_AnimScriptCmd_StartCrosswireTimer, 0x0BE03CFA, float, mRateValue, 1.0f)
ZQ_MATCH_COMMAND(ZQ_AnimScriptCmd_StopCrosswireTimer, 0x0BE0BCFA)
ZQ_MATCH_COMMAND(ZQ_AnimScriptCmd_StartCrosswireUntie, 0x0BFFD376)
ZQ_MATCH_COMMAND(ZQ_AnimScriptCmd_StopCrosswireUntie, 0x0BFFD436)
ZQ_MATCH_COMMAND(ZQ_AnimScriptCmd_SwapControlToTeammate, 0x0BE69DDC)
ZQ_MATCH_COMMAND_1(ZQ_AnimScriptCmd_SetTagTeamStatus, 0x0BAA3D5C, int32_t, mStatus, 0)
ZQ_MATCH_COMMAND(ZQ_AnimScriptCmd_SetMaidenHumanControl, 0x0BA0A7F6)
ZQ_MATCH_COMMAND_1(ZQ_AnimScriptCmd_AITakeOver, 0x097350C2, int32_t, m_enabled, 1)

#undef ZQ_MATCH_COMMAND
#undef ZQ_MATCH_COMMAND_1
