// The reaction counter, the Irish-whip timer, the cocky pin and the cage shake.
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTriggerClasses.h"
#include "game/BuffManager/Buffs/GameBuffKindsLocal.h"
#include "game/BuffManager/GameBuffs.h"
#include "game/GamePawn/GamePawn.h"
#include "game/Main.h"

namespace {
const char* const kReactionCounter = "GameBuffReactionCounter";
const char* const kIrishWhipTimer = "GameBuffIrishWhipTimer";
const char* const kCockyPin = "GameBuffCockyPin";
const char* const kCageShake = "GameBuffCageShake";

// A null pawn, or one without a state machine, is skipped, so callers need not test for either.
void SendTrigger(AGamePawn* Pawn, FName Name) {
    if (Pawn != nullptr && Pawn->AnimFSM != nullptr) Pawn->AnimFSM->ProcessTriggerName(Name, -1.0f, nullptr);
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Reaction counter.

int GameBuffReactionCounter::InitReactionCounter(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kReactionCounter);
    const auto& R = static_cast<const UGameBuffReactionCounterParams&>(params);
    m_fWidth = R.mWidth;
    m_fLength = R.mLength;
    m_fHeight = R.mHeight;
    m_fRotation = R.mRotation;
    m_fOffsetX = R.mOffsetX;
    m_fOffsetY = R.mOffsetY;
    m_fOffsetZ = R.mOffsetZ;
    m_bUseHitVolumesForCounterVolumes = R.mUseHitVolumesForCounterVolumes;
    // The placement new appends to the array and does not replace what is there. The list has to
    // be empty at this point, which RemoveReactionCounter sees to when the previous use ends.
    for (int32_t i = 0; i < R.Buttons.Num(); ++i) new (m_Buttons) int32_t(R.Buttons(i));
    return 1;
}

void GameBuffReactionCounter::ReceiveReactionCounter(unsigned char Event, void* Data) {
    // For a hit this may already end the buff. The Deactivate further down then does not run
    // OnRemove again.
    CountHit(Event, Data);
    if (Event == BuffEvent_BUTTON_PRESS) {
        const auto* Trigger = static_cast<const UZQ_AnimFSMButtonTriggerBase*>(Data);
        if (Trigger == nullptr) return;
        for (int32_t i = 0; i < m_Buttons.Num(); ++i) {
            // The box read from the record has no effect until one of the listed buttons is
            // pressed.
            if (m_Buttons(i) != int32_t(Trigger->Button)) continue;
            // The counter uses either the pawn's own hit volumes or the box from the record; in
            // the first case the size, rotation and offset are ignored.
            if (m_bUseHitVolumesForCounterVolumes) {
                m_pPawn->mUseHitVolumesForCounterVolumes = uint8_t(m_bUseHitVolumesForCounterVolumes);
            } else {
                m_pPawn->SetCounterCollisionVolume(1);
                m_pPawn->CounterVolumeSize = FVector(m_fWidth, m_fLength, m_fHeight);
                m_pPawn->CounterVolumeRotationOffset = m_fRotation;
                m_pPawn->CounterVolumeLocationOffset = FVector(m_fOffsetX, m_fOffsetY, m_fOffsetZ);
            }
            // One match is enough, so a button listed twice changes nothing.
            break;
        }
    } else if (Event == BuffEvent_COUNTER_VOLUME_HIT || Event == BuffEvent_TOOK_HIT) {
        Deactivate(1);
    }
}

void GameBuffReactionCounter::RemoveReactionCounter() {
    m_pPawn->SetCounterCollisionVolume(0);
    // The object is reused, so buttons left here would be added to those of the next start.
    m_Buttons.Reset();
    GameActiveBuff::OnRemove();
}

// ---------------------------------------------------------------------------------------------------
// Irish-whip timer.

int GameBuffIrishWhipTimer::InitIrishWhipTimer(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kIrishWhipTimer);
    m_TriggerName = static_cast<const UGameBuffIrishWhipTimerParams&>(params).triggerName;
    return 1;
}

void GameBuffIrishWhipTimer::StartRun() { m_pPawn->bInIrishWhipRun = 1; }

void GameBuffIrishWhipTimer::EndRun() {
    // The trigger goes out while bInIrishWhipRun is still 1, so whatever the state machine does in
    // response sees the pawn as still running. A reset ends the run without the trigger.
    if (!m_bIsInReset) SendTrigger(m_pPawn, m_TriggerName);
    m_pPawn->bInIrishWhipRun = 0;
    GameActiveBuff::OnRemove();
}

// ---------------------------------------------------------------------------------------------------
// Cocky pin.

int GameBuffCockyPin::InitCockyPin(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kCockyPin);
    const auto& R = static_cast<const UGameBuffCockyPinParams&>(params);
    m_PinCount1 = R.PinCount1;
    m_PinCount2 = R.PinCount2;
    m_PinCount3 = R.PinCount3;
    m_MatchOver = R.MatchOver;
    m_fSecondsBetweenCount = R.fSecondsBetweenCount;
    // The count decides the end, not the record's lifetime. The base's hit and state tests still
    // apply.
    m_bTimeBased = false;
    // Cleared on each start because the object is reused; a flag left set would silence that
    // count, and a stale third flag would end the pin on its first tick.
    m_bCalled2CountSound = 0;
    m_bCalled3CountSound = 0;
    return 1;
}

void GameBuffCockyPin::StartCount() { PlayBuffSoundEvent(m_pPawn, m_PinCount1); }

void GameBuffCockyPin::TickCount(float fDeltaTime) {
    TickLifetime(fDeltaTime);
    const float Elapsed = m_fElapsedTime;
    const float Between = m_fSecondsBetweenCount;
    // With 1.0 second between counts, the first sound plays at the start, the second once more
    // than 2.0 seconds have passed and the third after 3.0. The flags let each play once, and a
    // single long tick can play both.
    if (!m_bCalled2CountSound && 2.0f * Between < Elapsed) {
        m_bCalled2CountSound = 1;
        PlayBuffSoundEvent(m_pPawn, m_PinCount2);
    }
    if (!m_bCalled3CountSound && 3.0f * Between < Elapsed) {
        m_bCalled3CountSound = 1;
        PlayBuffSoundEvent(m_pPawn, m_PinCount3);
    }
    // This follows in the same tick as the third count, so both sounds are requested together and
    // the buff ends.
    if (m_bCalled3CountSound) {
        PlayBuffSoundEvent(m_pPawn, m_MatchOver);
        Deactivate(1);
    }
}

// ---------------------------------------------------------------------------------------------------
// Cage shake.

int GameBuffCageShake::InitCageShake(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kCageShake);
    const auto& R = static_cast<const UGameBuffCageShakeParams&>(params);
    m_ShakesAllowed = R.ShakesAllowed;
    m_ReactChance = R.ReactChance;
    m_ChanceSuccessTrigger = R.ChanceSuccessTriggerName;
    m_bTimeBased = false;
    // Kept apart because m_ShakesAllowed is counted down; climbing on or dismounting restores it
    // from here.
    m_InitialShakesAllowed = m_ShakesAllowed;
    return 1;
}

void GameBuffCageShake::ReceiveCageShake(unsigned char Event, void* Data) {
    CountHit(Event, Data);
    // CountHit may have just ended the buff, and events that reach an inactive or cooling buff are
    // ignored.
    if (GetStatus() != BuffStatus_Active) return;
    switch (Event) {
        case BuffEvent_CAGE_SHAKE:
            // The allowance is used up before chance comes in: with 2 allowed, the first two
            // shakes only count down and the third is the first to draw.
            if (m_ShakesAllowed == 0) {
                const uint32_t Draw = GameRand.Rand() % 100;
                // The draw is 0 to 99, so a chance of 25 succeeds on 0 to 24. A chance of 0 never
                // succeeds and 100 always does.
                if (float(Draw) < m_ReactChance) SendTrigger(m_pPawn, m_ChanceSuccessTrigger);
            } else {
                --m_ShakesAllowed;
            }
            break;
        case BuffEvent_CAGE_SHAKE_REMOVE:
            Deactivate(1);
            break;
        case BuffEvent_CAGE_CLIMB_ON:
        case BuffEvent_CAGE_DISMOUNT:
            m_ShakesAllowed = m_InitialShakesAllowed;
            break;
        default:
            break;
    }
}
