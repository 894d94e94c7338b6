// The player-skill tracker: per player slot, a skill value and the last 30 recorded attacks, so that AI
// states can react to the skill tier of the player they face. One tracker per match, made on first use;
// the match's end forgets it with the match's memory.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"

class PSDS {
public:
    struct SAttackInfo {
        int32_t m_successful;
        int32_t m_points;
    };
    struct SPlayerInfo {
        int32_t m_skill = 0;
        int32_t m_skillLocked = 0;
        int32_t m_minSkillTier = 0;
        int32_t m_maxSkillTier = 0;
        TArray<SAttackInfo> AtttackQueue;
    };
    struct SSkillTier {
        int32_t min;
        int32_t max;
    };

    static constexpr int32_t NumPlayers = 4;
    static constexpr int32_t NumSkillTiers = 5;
    static constexpr int32_t maxQueueLen = 30;
    static SSkillTier skillTiers[NumSkillTiers];
    static int32_t startingSkill;
    static float failedAttackCoefficient;
    static PSDS* pInstance;

    static PSDS* GetInstance();
    static void Init();
    static int32_t CalculateSkillTier(int32_t skill);

    void Reset();
    void Reset(int32_t player);
    int32_t GetPlayerSkillTier(int32_t player);
    void SetPlayerSkill(int32_t player, int32_t skill);
    void AddAttack(int32_t player, int32_t points, int32_t successful);
    // Records a missed attack of a human player at a fifth of its points.
    void OnFailedAttack(int32_t player, int32_t points);
    bool WasLastAttackSuccesful(int32_t player);
    void Tick(float, int) {}  // the skill data changes with attacks, not with time

    SPlayerInfo m_playerSkill[NumPlayers];
};
