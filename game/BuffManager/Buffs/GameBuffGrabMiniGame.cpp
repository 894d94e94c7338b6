// The grab escape: the grabbed wrestler mashes against the grabber, optionally taking damage.
#include "game/AnimFSM/AnimFSM.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsBuffs.h"
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsMatch.h"
#include "game/BuffManager/Buffs/GameBuffKindsLocal.h"
#include "game/BuffManager/GameBuffs.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnCombat.h"
#include "game/GameSettings.h"

namespace {
const char* const kGrab = "GameBuffGrabMiniGame";
}  // namespace

GameBuffGrabMiniGame::GameBuffGrabMiniGame(AGamePawn* _pPawn)
    : GameBuffKind(_pPawn),
      m_GrabMiniGameWonTrigger(BuffNameNone()),
      m_GrabMiniGameLostTrigger(BuffNameNone()),
      m_Grab_In_Scene_Event(BuffNameNone()),
      m_Grab_Out_Scene_Event(BuffNameNone()),
      m_Grab_Button_Scene_Event(BuffNameNone()),
      m_Grab_Win_Scene_Event(BuffNameNone()),
      m_Grab_Lose_Scene_Event(BuffNameNone()) {
    m_ShakeStick.m_asInputSignalNames.Empty();
}

int GameBuffGrabMiniGame::InitGrab(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kGrab);
    auto& R = static_cast<UGameBuffGrabMiniGameParams&>(params);
    m_Grab_In = R.Grab_In;
    m_Grab_Out = R.Grab_Out;
    m_Grab_Button = R.Grab_Button;
    m_Grab_In_Scene_Event = R.Grab_In_Scene_Event;
    m_Grab_Out_Scene_Event = R.Grab_Out_Scene_Event;
    m_Grab_Button_Scene_Event = R.Grab_Button_Scene_Event;
    m_Grab_Win_Scene_Event = R.Grab_Win_Scene_Event;
    m_Grab_Lose_Scene_Event = R.Grab_Lose_Scene_Event;
    m_GrabMiniGameWonTrigger = R.GrabMiniGameWonTrigger;
    m_GrabMiniGameLostTrigger = R.GrabMiniGameLostTrigger;

    // The target is summed in 64 bits so that large record values cannot overflow;
    // SaturateShakeCount brings it back into range for the counter. If the health ramp gives 20,
    // with 5 extra per attempt and 10 when critical, the target is 25, or 35 at or below the
    // critical body health limit.
    int64_t Target = ShakeTargetForHealth(m_pPawn, R.ShakeStick.nShakeCount, R.nExtraShakesRampFromHealth);
    Target += R.nExtraShakesPerAttempt;
    if (float(m_pPawn->GetHealthPercentage(EHealthPart_Body)) <= g_GameSettings.fCriticalHealthLimit)
        Target += R.nExtraShakesPerAttemptWhileCrit;
    m_ShakeStick.InitShakeStick(m_pPawn, R.ShakeStick.fThreshhold, SaturateShakeCount(Target), 0, R.ShakeStick.InputSignalNames,
                                R.ShakeStick.nShakePPSPBLimit, R.ShakeStick.nOpponentBaseShakeCount,
                                R.ShakeStick.nOpponentPPSPBLimit, 1);

    m_bApplyDamage = R.bApplyDamage != 0 ? 1 : 0;
    if (m_bApplyDamage) {
        // The opening hit: the grabber's damage and stun for the combat type of its current move. A
        // grabber without a move or damage table deals none.
        AGamePawn* Grabber = m_pPawn->OwningPuppetMaster;
        if (Grabber != nullptr && Grabber->AnimFSM != nullptr && Grabber->AnimFSM->CurrentState != nullptr &&
            Grabber->AnimFSM->DamageSet != nullptr) {
            const FDamageSetterColumns Entry =
                DamageSetterColumns(Grabber->AnimFSM->DamageSet, Grabber->AnimFSM->CurrentState->CombatType);
            FGameAttackInfo Hit;
            Hit.DamageBody = Entry.Damage;
            Hit.StunDamage = Entry.Stun;
            Hit.AttackTrigger = nullptr;
            Hit.Attacker = m_pPawn;
            m_pPawn->SuccessfulHit(Hit);
        }
        // A bonus of 30 over a lifetime of 4 s gives 7.5 per second, which ApplyBonusDamage later
        // cuts to whole points.
        m_nTotalBonusDamage = R.nBonusDamage;
        // A grab without a lifetime spreads no bonus damage.
        m_fBonusDamagePerSecond = m_fLifeTime > 0.0f ? float(m_nTotalBonusDamage) / m_fLifeTime : 0.0f;
        m_fFrequencyTickBonusDamageInSeconds = R.fFrequencyTickBonusDamageInSeconds;
        m_fTimeSinceDamage = 0.0f;
    }
    m_bTimeBased = true;
    // Cleared on every Init, since a buff used again would otherwise skip the time-up branch in
    // TickGrab.
    m_bGameWon = 0;
    return 1;
}

void GameBuffGrabMiniGame::AddGrab() {
    GameActiveBuff::OnAdd();
    PlayBuffSoundEvent(m_pPawn, m_Grab_In);
    ZQ_UtilitySendZQ_AnimScriptEvent(m_Grab_In_Scene_Event, nullptr);
    // Stays set for the whole run; RemoveGrab clears it.
    m_pPawn->bSubmissionVictim = 1;
}

void GameBuffGrabMiniGame::TickGrab(float fDeltaTime) {
    TickLifetime(fDeltaTime);
    // The count is taken before the stick ticks, so the comparison below finds shakes added in
    // this frame. Several shakes in one frame still give one sound and one event.
    const int32_t Count = m_ShakeStick.m_iCurrentShakeCount;
    m_ShakeStick.TickShakeStick(fDeltaTime, m_pPawn);
    if (m_ShakeStick.m_iCurrentShakeCount > Count) {
        PlayBuffSoundEvent(m_pPawn, m_Grab_Button);
        ZQ_UtilitySendZQ_AnimScriptEvent(m_Grab_Button_Scene_Event, nullptr);
    }
    if (m_bApplyDamage) {
        m_fTimeSinceDamage += fDeltaTime;
        if (m_fTimeSinceDamage > m_fFrequencyTickBonusDamageInSeconds) {
            ApplyBonusDamage();
            // The timer restarts from zero and drops the excess: with a period of 0.5 s and frames
            // of 0.3 s, a hit falls every 0.6 s.
            m_fTimeSinceDamage = 0.0f;
        }
    }
    // The loss is declared at 59/60 of the lifetime, 2.95 s for a grab of 3 s, while the buff
    // still has time left to run. Despite its name, m_bGameWon marks that this branch has run, so
    // the loss is sent once; an escape is known by the stick's m_bMiniGameComplete.
    if (!m_bGameWon && m_fElapsedTime > m_fLifeTime * 59.0f / 60.0f) {
        // Time is up: the grab is lost; the buff lives on to the end of its lifetime.
        m_bGameWon = 1;
        m_ShakeStick.OnRemoveShakeStick(m_pPawn);
        SendMiniGameTrigger(m_pPawn, m_GrabMiniGameLostTrigger);
        ZQ_UtilitySendZQ_AnimScriptEvent(m_Grab_Lose_Scene_Event, nullptr);
        // The trigger names are seen from the wrestler who receives them, so the grabber gets the
        // won trigger when the victim loses. RemoveGrab sends the opposite pair.
        SendMiniGameTrigger(m_pPawn->OwningPuppetMaster, m_GrabMiniGameWonTrigger);
        ApplyBonusDamage();
    }
    // Only ends the buff; the triggers and events for the escape are sent by RemoveGrab.
    if (m_ShakeStick.m_bMiniGameComplete) Deactivate(1);
}

void GameBuffGrabMiniGame::RemoveGrab() {
    // Removal without a completed escape sends neither trigger: a loss on time was already sent by
    // TickGrab, and a grab cut short has no result. The flag is read before the stick is taken
    // down below.
    if (m_ShakeStick.m_bMiniGameComplete) {
        SendMiniGameTrigger(m_pPawn, m_GrabMiniGameWonTrigger);
        PlayBuffSoundEvent(m_pPawn, m_Grab_Out);
        ZQ_UtilitySendZQ_AnimScriptEvent(m_Grab_Win_Scene_Event, nullptr);
        SendMiniGameTrigger(m_pPawn->OwningPuppetMaster, m_GrabMiniGameLostTrigger);
    }
    // After a loss on time this is the second call for the same run, so the stick's removal must
    // tolerate being repeated.
    m_ShakeStick.OnRemoveShakeStick(m_pPawn);
    ZQ_UtilitySendZQ_AnimScriptEvent(m_Grab_Out_Scene_Event, nullptr);
    m_pPawn->bSubmissionVictim = 0;
    GameActiveBuff::OnRemove();
}

void GameBuffGrabMiniGame::ApplyBonusDamage() {
    if (!m_bApplyDamage || m_pPawn->OwningPuppetMaster == nullptr) return;
    FGameAttackInfo Hit;
    // Truncation drops the fraction, so 7.5 hits for 7 and a rate below 1 hits for 0.
    Hit.DamageBody = BuffTruncate(m_fBonusDamagePerSecond);
    Hit.AttackTrigger = nullptr;
    Hit.Attacker = m_pPawn;
    m_pPawn->SuccessfulHit(Hit);
}
