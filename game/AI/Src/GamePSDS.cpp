// The player-skill tracker.
#include "game/AI/Src/GamePSDS.h"

#include "engine/NGC/NGC_Debug.h"
#include "game/AI/Src/GameAIMath.h"
#include "game/GamePawn/GamePawn.h"

namespace {
constexpr const char* kFile = "GamePSDS";
// Slots come from pawns' player numbers; anything else is passed over.
bool ValidSlot(int32_t player) { return player >= 0 && player < PSDS::NumPlayers; }
}  // namespace

PSDS::SSkillTier PSDS::skillTiers[PSDS::NumSkillTiers] = {};
int32_t PSDS::startingSkill = 0;
float PSDS::failedAttackCoefficient = 0.0f;

// The ranges are inclusive and join without gaps from 1 to 15000; the starting skill of 200 falls
// in tier 0.
void PSDS::Init() {
    const SSkillTier Tiers[NumSkillTiers] = {{1, 400}, {401, 800}, {801, 1200}, {1201, 1600}, {1601, 15000}};
    for (int32_t i = 0; i < NumSkillTiers; ++i) skillTiers[i] = Tiers[i];
    startingSkill = 200;
    failedAttackCoefficient = 0.2f;
}

PSDS* PSDS::GetInstance() {
    if (!pInstance) {
        pInstance = new PSDS;
        // The constants must be set before Reset, which copies startingSkill into every slot.
        Init();
        pInstance->Reset();
    }
    return pInstance;
}

void PSDS::Reset() {
    for (int32_t i = 0; i < NumPlayers; ++i) Reset(i);
}

void PSDS::Reset(int32_t player) {
    if (!ValidSlot(player)) return;
    SPlayerInfo& Info = m_playerSkill[player];
    Info.m_skill = startingSkill;
    Info.m_skillLocked = 0;
    // Tiers 0 to 4 are the full span, so a lock set without narrowing them only limits the skill
    // to 1 to 15000.
    Info.m_minSkillTier = 0;
    Info.m_maxSkillTier = 4;
    Info.AtttackQueue.Empty();
}

int32_t PSDS::CalculateSkillTier(int32_t skill) {
    for (int32_t i = 0; i < NumSkillTiers; ++i)
        if (skill >= skillTiers[i].min && skill <= skillTiers[i].max) return i;
    // A skill outside every range, such as 0 or 15001, counts as the middle tier.
    return 2;
}

int32_t PSDS::GetPlayerSkillTier(int32_t player) {
    return ValidSlot(player) ? CalculateSkillTier(m_playerSkill[player].m_skill) : 2;
}

void PSDS::SetPlayerSkill(int32_t player, int32_t skill) {
    if (!ValidSlot(player)) return;
    SPlayerInfo& Info = m_playerSkill[player];
    if (Info.m_skillLocked) {
        // The limits run from the bottom of the lowest tier to the top of the highest. Locked to
        // tiers 1 and 2, a skill of 300 becomes 401 and 1500 becomes 1200. Both tier numbers must
        // be valid indices.
        const int32_t Low = skillTiers[Info.m_minSkillTier].min;
        const int32_t High = skillTiers[Info.m_maxSkillTier].max;
        skill = skill < Low ? Low : skill > High ? High : skill;
    }
    Info.m_skill = skill;
}

// Skill is the sum of the queued points, so the first attack replaces the starting value: one of
// 50 points turns 200 into 50.
void PSDS::AddAttack(int32_t player, int32_t points, int32_t successful) {
    if (!ValidSlot(player)) return;
    TArray<SAttackInfo>& Queue = m_playerSkill[player].AtttackQueue;
    QOR_ASSERT(Queue.Num() <= maxQueueLen, "\"m_playerSkill[player].AtttackQueue.Num() <= maxQueueLen\"", kFile, __LINE__);
    // The oldest entry goes before the new one is added, which keeps the queue within its limit.
    if (Queue.Num() == maxQueueLen) Queue.Remove(0);
    new (Queue) SAttackInfo{successful, points};
    int32_t Skill = 0;
    for (int32_t i = 0; i < Queue.Num(); ++i) Skill += Queue(i).m_points;
    SetPlayerSkill(player, Skill);
}

void PSDS::OnFailedAttack(int32_t player, int32_t points) {
    if (!ValidSlot(player)) return;
    AGamePawn* Pawn = g_Pawns[player];
    if (!Pawn || (Pawn->bIsAIControlled && Pawn->Controller)) return;
    // Adding 0.5 before the floor rounds to the nearest whole: 12 points give 2.4 and record 2, 13
    // give 2.6 and record 3.
    AddAttack(player, AISaturatingInt(std::floor(float(points) * failedAttackCoefficient + 0.5f)), 0);
}

bool PSDS::WasLastAttackSuccesful(int32_t player) {
    if (!ValidSlot(player)) return false;
    const TArray<SAttackInfo>& Queue = m_playerSkill[player].AtttackQueue;
    // With no attack recorded yet the answer is false.
    return Queue.Num() > 0 && Queue(Queue.Num() - 1).m_successful != 0;
}
