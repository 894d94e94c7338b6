// The submission game and its rope-break timer.
#include <cstdio>

#include "game/AnimFSM/AnimFSM.h"
#include "game/BuffManager/Buffs/GameBuffKindsLocal.h"
#include "game/BuffManager/GameBuffs.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GamePawn/GamePawn.h"
#include "game/ZQ_Input/input.h"

namespace {
// Plays a button contest between a held wrestler, m_pPawn, and the other players, chiefly its
// holder, OwningPuppetMaster, with a rope-break clock beside it. StartSubmission deals the
// buttons, TickSubmission judges each player's slot and ends the buff on a result, a cancel press
// or the time limit, and EndSubmission clears up. A ROPE_BREAK_BEGIN event arms the clock; when it
// runs out, both wrestlers get ROPE_BREAK, an event on which ReceiveSubmission ends the buff.
const char* const kSubmission = "GameBuffSubmissionMiniGame";
const char* const kRopeBreak = "SubmissionRopeBreak";

// A null pawn or one without a machine is ignored, so callers can pass empty player slots and a
// missing partner.
void SendTrigger(AGamePawn* Pawn, FName Name) {
    if (Pawn != nullptr && Pawn->AnimFSM != nullptr) Pawn->AnimFSM->ProcessTriggerName(Name, -1.0f, nullptr);
}

// The first wrestler a puppet master holds.
AGamePawn* FirstSlave(AGamePawn* Master) {
    // Empty entries are passed over; the result is null when the master holds nobody.
    for (int32_t i = 0; i < Master->PuppetSlavesList.Num(); ++i)
        if (Master->PuppetSlavesList(i) != nullptr) return Master->PuppetSlavesList(i);
    return nullptr;
}
}  // namespace

// ---------------------------------------------------------------------------------------------------
// Rope-break timer.

void SubmissionRopeBreak::InitSubmissionRopeBreak(float fTimeLimit) {
    m_fTimeLimit = fTimeLimit;
    // The reset clears the clock and disarms it but keeps the limit, so StartSubmission can reset
    // without setting the limit again.
    ResetSubmissionRopeBreak();
}

void SubmissionRopeBreak::ResetSubmissionRopeBreak() {
    m_fTimeAccumulated = 0.0f;
    m_bRopeBreakActive = false;
}

void SubmissionRopeBreak::ActivateSubmissionRopeBreak(bool bVal) {
    // Repeating the current state must leave the clock alone, or a second ROPE_BREAK_BEGIN after 2
    // seconds would start the count from 0 again.
    if (m_bRopeBreakActive == bVal) return;
    m_bRopeBreakActive = bVal;
    m_fTimeAccumulated = 0.0f;
}

// Finds both ends of the hold from either wrestler. Either result can be null, and the caller
// checks each before use.
void SubmissionRopeBreak::FindHoldPair(AGamePawn* pPawn, AGamePawn*& Grabber, AGamePawn*& Victim) {
    if (pPawn->bIsPuppetMaster) {
        Grabber = pPawn;
        Victim = FirstSlave(pPawn);
    } else {
        Grabber = pPawn->OwningPuppetMaster;
        Victim = pPawn;
    }
}

void SubmissionRopeBreak::TickSubmissionRopeBreak(AGamePawn* pPawn, float fDeltaTime) {
    QOR_ASSERT(pPawn != nullptr, "pPawn", kRopeBreak, __LINE__);
    if (!m_bRopeBreakActive) return;
    // The whole parts before and after the step show when a new second starts: going from 1.9 to
    // 2.1 shows "Rope Break: 2", while going from 2.1 to 2.3 shows nothing.
    const int32_t Before = BuffTruncate(m_fTimeAccumulated);
    m_fTimeAccumulated += fDeltaTime;
    const int32_t After = BuffTruncate(m_fTimeAccumulated);

    AGamePawn* Grabber;
    AGamePawn* Victim;
    // Both wrestlers are looked up before any event goes out, so the victim is still reached
    // whatever the grabber's events do to the hold.
    FindHoldPair(pPawn, Grabber, Victim);

    // Nothing in this branch disarms the clock; that is left to EndSubmission, once ROPE_BREAK has
    // ended the buff.
    if (m_fTimeAccumulated > m_fTimeLimit) {
        const FName RopeBreak = GameBuffSubmissionMiniGame::s_RopeBreakTriggerName;
        if (Grabber != nullptr) {
            UGameMatchManager* Manager = UGameMatchManager::Singleton();
            QOR_ASSERT(Manager != nullptr, "UGameMatchManager::Singleton()", kRopeBreak, __LINE__);
            Manager->IssueRopeBreakWarning(Grabber);
            Grabber->RecieveBuffEvent(BuffEvent_ROPE_BREAK, nullptr);
            SendTrigger(Grabber, RopeBreak);
        }
        if (Victim != nullptr) {
            Victim->RecieveBuffEvent(BuffEvent_ROPE_BREAK, nullptr);
            SendTrigger(Victim, RopeBreak);
        }
    } else if (Before != After && Grabber != nullptr) {
        char Text[32];
        // The text is 12 characters plus at most 11 for the number and the terminator, so 32 bytes
        // are enough.
        std::snprintf(Text, sizeof(Text), "Rope Break: %d", After);
        HUD.DisplayStandardMessage(Grabber->PlayerNumber, Text, 0xFFFFFFFFu);
    }
}

// ---------------------------------------------------------------------------------------------------
// Submission game.

FName GameBuffSubmissionMiniGame::s_WonTriggerName = BuffNameNone();
FName GameBuffSubmissionMiniGame::s_LostTriggerName = BuffNameNone();
FName GameBuffSubmissionMiniGame::s_MissedTriggerName = BuffNameNone();
FName GameBuffSubmissionMiniGame::s_RopeBreakTriggerName = BuffNameNone();
FName GameBuffSubmissionMiniGame::s_BreakUpTriggerName = BuffNameNone();
FName GameBuffSubmissionMiniGame::s_SubmissionCancelButton = BuffNameNone();

GameBuffSubmissionMiniGame::GameBuffSubmissionMiniGame(AGamePawn* _pPawn) : GameBuffKind(_pPawn) {
    // The buffs are built with each match's manager, once the name table runs.
    s_WonTriggerName = FName("SubmissionMiniGameWon");
    // The names are static, so each new instance writes the same values over them.
    s_LostTriggerName = FName("SubmissionMiniGameLost");
    s_MissedTriggerName = FName("SubmissionMiniGameMissed");
    s_RopeBreakTriggerName = FName("SubmissionRopeBreak");
    s_BreakUpTriggerName = FName("SubmissionBreakUp");
    s_SubmissionCancelButton = FName("COUNTER");
    m_SubSound.CommentaryName = BuffNameNone();
}

int GameBuffSubmissionMiniGame::InitSubmission(UGameBuffParametersBase& params) {
    InitFromParams(params);
    BUFF_CHECK_KIND(params, kSubmission);
    const auto& R = static_cast<const UGameBuffSubmissionMiniGameParams&>(params);
    m_SimonSays.InitSimonSays(m_pPawn, GameBuffSimonSaysType(R.nPlayersPlayers), R.nButtonCount, R.nButtonAdvantage,
                              R.bEveryoneSameButtons != 0, R.nMissCount);
    m_iMaxCount = R.MaxCount;
    m_iCount = 0;
    m_bTimeBased = true;
    m_oRopeBreak.InitSubmissionRopeBreak(R.SubmissionWarningTime);
    return 1;
}

void GameBuffSubmissionMiniGame::StartSubmission() {
    GameActiveBuff::OnAdd();
    // With a winner already declared, the buff ends before buttons are dealt or the victim flag is
    // set.
    if (HasWinnerBeenDeclared() == 1) {
        Deactivate(0);
        return;
    }
    m_SimonSays.GenerateButtons(m_pPawn, GameBuffSimonSaysGenerateButtons_ALL);
    m_pPawn->bSubmissionVictim = 1;
    m_pPawn->pAttemptedKiller = m_pPawn->OwningPuppetMaster;
    m_oRopeBreak.ResetSubmissionRopeBreak();
}

void GameBuffSubmissionMiniGame::TickSubmission(float fDeltaTime) {
    // Each step that ends the buff ends this update too.
    auto Ended = [this] { return GetStatus() != BuffStatus_Active; };
    AGamePawn* Victim = m_pPawn;
    // The holder is read once, so the whole update judges the slots against the same wrestler.
    AGamePawn* Holder = Victim->OwningPuppetMaster;
    TickLifetime(fDeltaTime);
    if (Ended()) return;
    m_SimonSays.TickSimonSays(fDeltaTime, Victim);

    for (int slot = 0; slot < 4; ++slot) {
        GameBuffSimonSaysData& Slot = m_SimonSays.m_ValidPlayers[slot];
        AGamePawn* Player = Slot.m_pValidPlayer;
        if (Player == nullptr) continue;
        const auto Which = GameBuffSimonSaysGenerateButtons(slot);
        // A miss is looked at before a win, so a slot with both flags set counts as a miss. Only
        // that slot gets new buttons.
        if (Slot.m_bMissPressed) {
            m_SimonSays.GenerateButtons(Victim, Which);
            m_SimonSays.ReInitSimonSays(Victim, Which);
            // Only the holder's misses are counted; another player just gets new buttons. The
            // count is raised before the comparison, so with a maximum of 3 and 2 misses so far,
            // this one frees the victim.
            if (Player == Holder && ++Slot.m_iMissedCount == Slot.m_iMissedMax) {
                SendTrigger(Victim, s_WonTriggerName);
                Deactivate(1);
                return;
            }
        } else if (Player == Holder && Slot.m_bWin) {
            SendTrigger(Victim, s_MissedTriggerName);
            // The holder has to win m_iMaxCount rounds: with 3, the first two deal new buttons to
            // everyone and the third ends the game as lost for the victim.
            if (++m_iCount == m_iMaxCount) {
                SendTrigger(Victim, s_LostTriggerName);
                Deactivate(1);
            } else {
                m_SimonSays.GenerateButtons(Victim, GameBuffSimonSaysGenerateButtons_ALL);
                m_SimonSays.ReInitSimonSays(Victim, GameBuffSimonSaysGenerateButtons_ALL);
            }
            // The remaining slots are not judged after a round has been decided, and the
            // rope-break clock gains no time in this update.
            return;
        } else if (Player == Victim && Slot.m_bWin) {
            // One win is enough for the victim. If victim and holder both win in the same update,
            // the lower slot decides.
            SendTrigger(Victim, s_WonTriggerName);
            Deactivate(1);
            return;
        }
    }

    m_oRopeBreak.TickSubmissionRopeBreak(Victim, fDeltaTime);
    // The clock may just have sent ROPE_BREAK, which can end the buff from inside the call above.
    if (Ended()) return;
    // The cancel button works only while the wrestler is part of a hold, on either side of it.
    if ((Victim->bIsPuppetMaster || Victim->OwningPuppetMaster != nullptr) && Victim->InputHandler != nullptr &&
        Victim->InputHandler->Signal(s_SubmissionCancelButton) != 0) {
        Deactivate(1);
        return;
    }
    // The time limit comes last, so it decides only when nothing above has ended the update.
    if (m_fElapsedTime >= m_fLifeTime) Deactivate(1);
}

void GameBuffSubmissionMiniGame::EndSubmission() {
    m_oRopeBreak.ResetSubmissionRopeBreak();
    m_SimonSays.OnRemoveSimonSays(m_pPawn);
    m_pPawn->bSubmissionVictim = 0;
    for (GameBuffSimonSaysData& Slot : m_SimonSays.m_ValidPlayers)
        SendTrigger(Slot.m_pValidPlayer, s_BreakUpTriggerName);
    GameActiveBuff::OnRemove();
}

void GameBuffSubmissionMiniGame::ReceiveSubmission(unsigned char Event, void* Data) {
    CountHit(Event, Data);
    switch (Event) {
        case BuffEvent_PUPPET_BREAKUP:
        case BuffEvent_PIN_SUCCEEDED:
        case BuffEvent_CROSSWIRE_MATCH_WON:
        case BuffEvent_ROPE_BREAK:
            Deactivate(1);
            break;
        case BuffEvent_ROPE_BREAK_BEGIN:
            // This event only arms the clock; the hold goes on until the limit set in
            // InitSubmission has passed.
            m_oRopeBreak.ActivateSubmissionRopeBreak(true);
            break;
        default:
            break;
    }
}
