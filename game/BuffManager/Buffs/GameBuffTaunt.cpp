// The taunt: regeneration while it plays, an attack bonus and momentum when it runs to its end.
#include "game/BuffManager/Buffs/GameBuffKindsLocal.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/GameGame/Match/GameCharacterData.h"
#include "game/GamePawn/GamePawn.h"

namespace {
// Runs one taunt from start to finish. InitTaunt turns the record into the buff's own numbers and
// starts a separate damage-over-time buff with negative damage, which does the healing. The bonus
// factors and momentum amounts wait in members until ReceiveTaunt sees the finished animation,
// starts an outgoing-damage buff, moves the momentum and deactivates the taunt. HealthCap links
// successive taunts through a running total for each body part.
const char* const kTaunt = "GameBuffTaunt";

// The record's lifetime in ticks stretched by the stamina table entry of the wrestler's stamina level.
int32_t StaminaLifetime(AGamePawn* Pawn, int32_t Lifetime) {
    const UGameCharacterData* Data = Pawn->CharacterDataAsset;
    if (Data == nullptr) return Lifetime;
    // Five stamina points share one entry, so 47 reads entry 9 and 99 reads entry 19. A stamina
    // outside 0 to 99 is reported and then uses entry 0.
    int32_t Index = 0;
    if (Data->nStamina >= 0 && Data->nStamina <= 99)
        Index = Data->nStamina / 5;
    else
        DEBUG_PRINT("Stamina is out of range for Stamina Attribute Table. Range: %d-%d", 0, 99);
    const UGameAttributeTable* Table = Data->aStaminaTable;
    if (Table == nullptr || Index >= Table->Table.Num()) return Lifetime;
    // The product is formed in 64 bits and then clamped, since a long lifetime times an entry can
    // pass the int32_t range. 600 ticks with an entry of 2 give 1200.
    int64_t Stretched = int64_t(Lifetime) * BuffTruncate(Table->Table(Index));
    if (Stretched > INT32_MAX) Stretched = INT32_MAX;
    if (Stretched < INT32_MIN) Stretched = INT32_MIN;
    return int32_t(Stretched);
}
}  // namespace

int GameBuffTaunt::InitTaunt(UGameBuffParametersBase& params) {
    const auto& R = static_cast<const UGameBuffTauntParams&>(params);
    const int32_t Lifetime = StaminaLifetime(m_pPawn, params.Lifetime);
    InitFromParams(params);
    // Written after InitFromParams so that the stretched lifetime is the one that stands; 1200
    // ticks become 20.0.
    m_fLifeTime = float(Lifetime) / 60.0f;
    BUFF_CHECK_KIND(params, kTaunt);

    m_fDamage = R.Damage;
    m_fStun = R.Stun;
    m_fMomentum = R.Momentum;
    if (m_bShouldDiminish) {
        const float Bonus = R.DiminishedAttackBonusPecentage / 100.0f;
        m_fDamage *= Bonus;
        m_fStun *= Bonus;
        m_fMomentum *= Bonus;
    }
    m_fHeadPercentCap = R.HeadPercentCap;
    m_fBodyPercentCap = R.BodyPercentCap;
    m_fArmsPercentCap = R.ArmsPercentCap;
    m_fLegsPercentCap = R.LegsPercentCap;

    float Body = R.BodyRegen, Head = R.HeadRegen, Arms = R.ArmsRegen, Legs = R.LegsRegen;
    if (R.OverrideHealthOverTime) {
        Body = 0.01f * R.BodyPercentRegen * float(m_pPawn->GetHealthTotal(EHealthPart_Body));
        Head = 0.01f * R.HeadPercentRegen * float(m_pPawn->GetHealthTotal(EHealthPart_Head));
        Arms = 0.01f * R.ArmsPercentRegen * float(m_pPawn->GetHealthTotal(EHealthPart_Arms));
        Legs = 0.01f * R.LegsPercentRegen * float(m_pPawn->GetHealthTotal(EHealthPart_Legs));
    }
    // Each call may lower its amount and adds what is left to that part's total at once, so the
    // total counts the healing even if the taunt is cut short.
    HealthCap(Body, m_fTotalHealedBody, m_fBodyPercentCap, 0);
    HealthCap(Head, m_fTotalHealedHead, m_fHeadPercentCap, 1);
    HealthCap(Arms, m_fTotalHealedArms, m_fArmsPercentCap, 2);
    HealthCap(Legs, m_fTotalHealedLegs, m_fLegsPercentCap, 3);
    // This scaling follows HealthCap, so the totals keep the amount before it: with 30 allowed and
    // a percentage of 50, 15 is passed on while the total grew by 30.
    if (m_bShouldDiminish) {
        const float Health = R.DiminishedHealthPecentage / 100.0f;
        Body *= Health;
        Head *= Health;
        Arms *= Health;
        Legs *= Health;
    }

    if (Head != 0.0f || Body != 0.0f || Arms != 0.0f || Legs != 0.0f) {
        UGameBuffDamageOverTimeParams Regen;
        Regen.BuffType = BT_DOT;
        Regen.TimeBased = R.TimeBased;
        Regen.ShouldKillOnState = R.ShouldKillOnState;
        Regen.TicksToCooldown = R.TicksToCooldown;
        Regen.KillOn_StateNames = R.KillOn_StateNames;
        Regen.KillOnHitAmount = R.KillOnHitAmount;
        Regen.Lifetime = Lifetime;
        Regen.ShouldKillOnHit = 1;
        Regen.TicksBetweenDamaging = R.TicksBetweenDamaging;
        // Healing is passed as negative damage. UsePercent stays 0 because percentages were
        // already turned into amounts above.
        Regen.HeadDamage = -Head;
        Regen.BodyDamage = -Body;
        Regen.ArmsDamage = -Arms;
        Regen.LegsDamage = -Legs;
        Regen.StunDamage = -R.StunRegen;
        Regen.UsePercent = 0;
        GameActiveBuffManager::GetInstance()->StartBuffFromParams(&Regen, m_pPawn);
    }

    m_bTimeBased = false;
    m_iAttackerGain = R.AttackerGain;
    m_iVictimLoss = R.VictimLoss;
    if (m_bShouldDiminish) {
        m_iAttackerGain = BuffTruncate(float(m_iAttackerGain) * R.DiminishedMomentumPecentage / 100.0f);
        m_iVictimLoss = BuffTruncate(float(m_iVictimLoss) * R.DiminishedMomentumPecentage / 100.0f);
    }
    m_fAttackBonusDuation = R.AttackBonusDuation;
    return 1;
}

// A cap already passed by earlier taunts heals nothing more (never a negative heal).
void GameBuffTaunt::HealthCap(float& fToHeal, float& fTotalHealed, float fPercentCap, int iBodyPart) {
    // No cap means no limit, yet the total still grows, so a later record with a cap counts this
    // healing.
    if (fPercentCap <= 0.0f) {
        fTotalHealed += fToHeal;
        return;
    }
    const float Cap = 0.01f * fPercentCap * float(m_pPawn->GetHealthTotal((unsigned char)iBodyPart));
    // With a cap of 100 and 90 already healed, a request for 30 is cut to 10; with 120 healed the
    // remainder is -20 and becomes 0.
    if (fTotalHealed + fToHeal > Cap) {
        fToHeal = Cap - fTotalHealed;
        if (fToHeal < 0.0f) fToHeal = 0.0f;
    }
    fTotalHealed += fToHeal;
}

// The taunt animation ran to its end: the attack bonus starts (its values are factors), momentum is
// gained and the target loses some. A bonus that cannot start is reported and the rest still runs.
void GameBuffTaunt::ReceiveTaunt(unsigned char Event, void* Data) {
    CountHit(Event, Data);
    if (m_eStatus != BuffStatus_Active || Event != BuffEvent_ANIM_FINISHED_SENT) return;
    UGameBuffOutgoingDamageParams Bonus;
    Bonus.BuffType = BT_OUTGOING_DAMAGE;
    Bonus.TimeBased = 1;
    Bonus.ShouldKillOnState = 0;
    Bonus.ShouldKillOnHit = 0;
    Bonus.Lifetime = BuffTruncate(m_fAttackBonusDuation);
    Bonus.TicksToCooldown = 0;
    Bonus.Damage = m_fDamage;
    Bonus.Stun = m_fStun;
    Bonus.Momentum = m_fMomentum;
    Bonus.ShowIcon = 0;
    Bonus.Icon = 0;
    // Zero comes back when the pawn has no holder for this kind or the holder is disabled. A full
    // pool is no refusal: the holder reuses the buff with the least lifetime left.
    if (!GameActiveBuffManager::GetInstance()->StartBuffFromParams(&Bonus, m_pPawn))
        DEBUG_PRINT("GameBuffTaunt: the attack bonus could not start");
    m_pPawn->AddMomentum(m_iAttackerGain);
    if (AGamePawn* Target = m_pPawn->CurrentTarget.TargetPawn) Target->RemoveMomentum(m_iVictimLoss);
    Deactivate(1);
}
