// The script commands of the match: named scene events and the match and tag-team control commands.
#include "game/Animation/Src/ZQ_AnimScriptGameCommandsMatch.h"

#include "engine/Draw.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorRand.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/BuffManager/BuffTypes.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/GameSettings.h"
#include "game/LevelMgr.h"
#include "game/Sound.h"
#include "game/Main.h"

// Carries out match-level script commands: scene events chosen by name, and small commands that
// end the match, mark deaths and winners, or pass tag-team roles and control between pawns. A
// scene event goes first to the special camera and then, by the CRC of its name, to a fixed table
// of effects. Game code can send the same events without a script. Apart from AttemptMatchEnd and
// StartCrosswireTimer, the commands look up the pawn behind the script player and do nothing
// without one. Their results land in shared state: the pawns, the match manager and the level
// manager.
FName Trigger_Winner[Trigger_Winner_Size] = {FName("CelebrateBig_01"), FName("CelebrateExhausted_01"),
                                             FName("CelebrateOnKnees_01")};
// Both array sizes come from the header, and SendToWinners draws an index below that size. Raise
// the constant together with the list: a larger constant alone would leave default names that
// could be drawn.
FName Trigger_Dejected[Trigger_Dejected_Size] = {FName("DejectedBig_01"), FName("DejectedBigGuy_01"),
                                                 FName("DejectedGeneric_01"), FName("DejectedOnKnees_01")};

namespace {

const char* const FILE_NAME = "ZQ_AnimScriptGameCommandsMatch";

// The events known by the CRC of their name.
enum : uint32_t {
    // RunSceneCase compares these values with EventFName.GetCRC(), so renaming an event in the
    // scripts needs a new value here.
    SCENE_LETTERBOX_ON = 0x740BF369,
    SCENE_LETTERBOX_OFF = 0x739D49E1,
    SCENE_FADE_OUT = 0xCCB374F1,
    SCENE_FADE_IN = 0x38A50624,
    SCENE_TRIGGER_WINNER = 0x91014C19,
    SCENE_TRIGGER_DEJECTED = 0xE0619694,
    SCENE_LOW_FLASHES_ON = 0x927B2E46,
    SCENE_LOW_FLASHES_ON_2 = 0xD74B31A9,
    SCENE_LOW_FLASHES_OFF = 0x9B821305,
    SCENE_HIGH_FLASHES_OFF = 0x8DD06F7A,
    SCENE_ALL_FLASHES_OFF = 0x6621B8DE,
    SCENE_TIMESCALE_SOUND_IN = 0x3CF361E8,
    SCENE_TIMESCALE_SOUND_OUT = 0x8957F248,
    SCENE_PLACE_RIGHT = 0xAB71900C,
    SCENE_PLACE_LEFT = 0x020CAB97,
    SCENE_MATCH_END = 0xE19EA066,
    SCENE_VICTORY_MUSIC = 0x0EDDC1A6,
    SCENE_VICTORY_FADE_OUT = 0x46082AA9,
    SCENE_TIMESCALE_CANCEL = 0x409CF8F1,
    SCENE_NOTHING_1 = 0x140BA56D,
    SCENE_NOTHING_2 = 0x2AB0FFB3,
    SCENE_NOTHING_3 = 0x7F6251E6,
    SCENE_NOTHING_4 = 0x8F87290F,
};

// Every winner's machine gets one of the names, each drawn on its own.
void SendToWinners(const FName* Names, int32_t Count) {
    for (AGamePawn* Pawn : g_Pawns) {
        if (!Pawn || !Pawn->bWinner) continue;
        // The draw comes before the machine test, so a winner without an AnimFSM still uses up one
        // random number. Two winners may draw the same name.
        const FName Name = Names[GameRand.Rand() % Count];
        if (Pawn->AnimFSM) Pawn->AnimFSM->ProcessTriggerName(Name, -1.0f, nullptr);
    }
}

// Settles the winner before the game-over hook runs. A winner already stored, for example by
// SetCrosswireWinner, is kept and the slot search is skipped. Otherwise the last winning pawn in
// slot order stays: with winners in slots 1 and 3, slot 3 ends up as MatchWinner and its team is
// the last one set.
void SceneMatchEnd() {
    UGameMatchManager* M = UGameMatchManager::Singleton();
    if (!M->MatchWinner) {
        // At most four slots are searched, fewer when the match has fewer players.
        for (int32_t i = 0; i < 4 && i < g_GameSettings.m_Current.iNumPlayers; ++i) {
            AGamePawn* Pawn = g_Pawns[i];
            if (!Pawn || !Pawn->bWinner) continue;
            M->MatchWinner = Pawn;
            M->SetMatchWinningTeam(Pawn->TeamNumber);
        }
    }
    MATCH_HOOK(SetGameOver)(0);
    MATCH_HOOK(MarqueeDeinit)();
}

// The case of the event's CRC; false when the CRC is none of them.
bool RunSceneCase(uint32_t Crc, AGamePawn* Pawn) {
    switch (Crc) {
        case SCENE_LETTERBOX_ON: MATCH_HOOK(AddLetterbox)(0.75f, Pawn); return true;
        case SCENE_LETTERBOX_OFF: MATCH_HOOK(RemoveLetterbox)(0.75f, nullptr); return true;
        case SCENE_FADE_OUT: DrawFade(FADE_OUT, 0.5f, 0x000000FF, 0); return true;
        case SCENE_FADE_IN: DrawFade(FADE_IN, 0.5f, 0x000000FF, 0); return true;
        case SCENE_TRIGGER_WINNER: SendToWinners(Trigger_Winner, Trigger_Winner_Size); return true;
        case SCENE_TRIGGER_DEJECTED: SendToWinners(Trigger_Dejected, Trigger_Dejected_Size); return true;
        case SCENE_LOW_FLASHES_ON:
        case SCENE_LOW_FLASHES_ON_2:
            MATCH_HOOK(SetLowFlashes)(true);
            return true;
        case SCENE_LOW_FLASHES_OFF:
            MATCH_HOOK(SetLowFlashes)(false);
            return true;
        case SCENE_HIGH_FLASHES_OFF:
            MATCH_HOOK(HighFlashesOff)();
            return true;
        case SCENE_ALL_FLASHES_OFF:
            MATCH_HOOK(SetLowFlashes)(false);
            MATCH_HOOK(HighFlashesOff)();
            return true;
        case SCENE_TIMESCALE_SOUND_IN:
            SoundAdjustTimescaleIn();
            PlaySoundGroup(SFX_TIMESCALE_IN_GROUP, SOUND_KIND_GAME, nullptr);
            return true;
        case SCENE_TIMESCALE_SOUND_OUT:
            SoundAdjustTimescaleOut();
            PlaySoundGroup(SFX_TIMESCALE_OUT_GROUP, SOUND_KIND_GAME, nullptr);
            return true;
        // Pawn is used without a test here, so callers must pass a valid one; SceneEvent's Run
        // returns early when it has none.
        case SCENE_PLACE_RIGHT: Pawn->Location = FVector(300.0f, 105.0f, -300.0f); return true;
        case SCENE_PLACE_LEFT: Pawn->Location = FVector(-300.0f, 105.0f, -300.0f); return true;
        case SCENE_MATCH_END: SceneMatchEnd(); return true;
        case SCENE_VICTORY_MUSIC: PlayVictoryMusic(Pawn); return true;
        case SCENE_VICTORY_FADE_OUT:
            if (GameLevelMgr) GameLevelMgr->VictoryFadeOut();
            return true;
        // These names are recognised but have no effect here; returning true keeps them from being
        // reported as unknown.
        case SCENE_TIMESCALE_CANCEL:
        case SCENE_NOTHING_1:
        case SCENE_NOTHING_2:
        case SCENE_NOTHING_3:
        case SCENE_NOTHING_4: return true;
        default: return false;
    }
}

}  // namespace

ZQ_AnimScriptCmd_SceneEvent::ZQ_AnimScriptCmd_SceneEvent() : EventFName(AnimScriptNoneName()) {}

// The order of the reads is the stored layout: the name, then the five floats. Changing it would
// shift each value that follows.
void ZQ_AnimScriptCmd_SceneEvent::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadName(Ar, EventFName);
    AnimScriptReadFloat(Ar, m_param1);
    AnimScriptReadFloat(Ar, m_param2);
    AnimScriptReadFloat(Ar, m_param3);
    AnimScriptReadFloat(Ar, m_param4);
    AnimScriptReadFloat(Ar, m_param5);
}

void ZQ_AnimScriptCmd_SceneEvent::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* Pawn = AnimScriptFindPawn(player);
    if (!Pawn) return;
    GameSpecialCamera* SpecialMoveCam = GameLevelMgr ? GameLevelMgr->m_SpecialCam : nullptr;
    QOR_ASSERT_MSG(SpecialMoveCam != nullptr, "SpecialMoveCam != NULL", FILE_NAME, __LINE__,
                   "Why isn't the Special Cam available?");
    bool bHandled = false;
    // An id of zero or more means the camera knows the event, so a running victory fade is ended
    // before the special move begins. The skip test is reached only for names without an id, and
    // it leads to the end check instead.
    if (MATCH_HOOK(SpecialCameraID)(SpecialMoveCam, EventFName) >= 0) {
        bHandled = true;
        if (GameLevelMgr->m_VictoryFade) GameLevelMgr->VictoryFadeEnd();
        GameLevelMgr->BeginSpecialMove(Pawn, EventFName);
    } else if (MATCH_HOOK(IsSpecialCameraSkip)(SpecialMoveCam, EventFName)) {
        bHandled = true;
        GameLevelMgr->EndSpecialMoveCheck(Pawn);
    }
    // RunSceneCase stands first in the condition on purpose: a name the camera has handled still
    // gets its scene case. With the operands swapped, bHandled would cut the call off. The message
    // appears only when both the camera and the table turn the name down.
    if (!RunSceneCase(EventFName.GetCRC(), Pawn) && !bHandled)
        DEBUG_PRINT("Unknown Scene Event (%s)!\n", EventFName.GetName());
}

// The event goes through the target's script player, and Run finds the pawn again from there.
// Nothing happens when pawn is null and slot 0 is empty.
void ZQ_UtilitySendZQ_AnimScriptEvent(const FName& name, AGamePawn* pawn) {
    AGamePawn* Target = pawn ? pawn : g_Pawns[0];
    if (!Target) return;
    ZQ_AnimScriptCmd_SceneEvent Event;
    Event.EventFName = name;
    Event.Run(Target->ScriptPlayer);
}

// Works on the match manager alone, so it needs neither a player nor a pawn.
void ZQ_AnimScriptCmd_AttemptMatchEnd::Run(UZQ_AnimNodeScriptPlayer*) { UGameMatchManager::Singleton()->AttemptMatchEnd(); }

void ZQ_AnimScriptCmd_ForceMatchManagerDeath::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mDeathType);
}

// The owner is taken through the class-bit test: a script played by anything but a pawn changes nothing.
void ZQ_AnimScriptCmd_ForceMatchManagerDeath::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* Pawn = AnimScriptFindPawn(player);
    if (!Pawn) return;
    Pawn->bDead = 1;
    // Only the low byte is kept: a value of 258 would be stored as 2.
    Pawn->DeathType = uint8_t(mDeathType);
}

void ZQ_AnimScriptCmd_SetCrosswireWinner::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* Pawn = AnimScriptFindPawn(player);
    // Only the pawn is stored, not its team. SceneMatchEnd later finds MatchWinner set and leaves
    // it alone.
    if (Pawn) UGameMatchManager::Singleton()->MatchWinner = Pawn;
}

void ZQ_AnimScriptCmd_StartCrosswireTimer::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadFloat(Ar, mRateValue);
}

// The prize match keeps no timer of its own: the rate is read and never used.
void ZQ_AnimScriptCmd_StartCrosswireTimer::Run(UZQ_AnimNodeScriptPlayer*) {}

void ZQ_AnimScriptCmd_StopCrosswireTimer::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* Pawn = AnimScriptFindPawn(player);
    // The minigame is ended by a buff event sent to the pawn; no timer value is touched here.
    if (Pawn) Pawn->RecieveBuffEvent(BuffEvent_END_CROSSWIRE_MINIGAME, nullptr);
}

void ZQ_AnimScriptCmd_StartCrosswireUntie::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* Pawn = AnimScriptFindPawn(player);
    // The flag stays set until something clears it, as StopCrosswireUntie does, so a script that
    // starts the untie should also reach the stop.
    if (Pawn) Pawn->bUntyingX = 1;
}

void ZQ_AnimScriptCmd_StopCrosswireUntie::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* Pawn = AnimScriptFindPawn(player);
    if (Pawn) Pawn->bUntyingX = 0;
}

namespace {
// Both parts are needed: a pawn flagged as AI but without a controller does not count as AI
// controlled.
bool AIControlled(const AGamePawn* Pawn) { return Pawn->bIsAIControlled && Pawn->Controller != nullptr; }
}  // namespace

// First queues new targets for the teammate coming in, then hands over control if a human is
// leaving an AI partner. The targets are queued even when control stays where it is.
void ZQ_AnimScriptCmd_SwapControlToTeammate::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* Pawn = AnimScriptFindPawn(player);
    if (!Pawn) return;
    AGamePawn* Mate = Cast<AGamePawn>(Pawn->GetOpponentFromTargetEnum(ETargetSelector_Teammate));
    if (Mate) {
        for (int32_t i = 0; i < 4 && i < g_GameSettings.m_Current.iNumPlayers; ++i) {
            AGamePawn* P = g_Pawns[i];
            // Only opponents with TagStatus 0 are paired. If several qualify, each one queues the
            // teammate, while the teammate keeps the last of them in slot order.
            if (!P || P == Mate || P->TeamNumber == Mate->TeamNumber || P->TagStatus != 0) continue;
            Mate->QueuedTargetPawn = P;
            P->QueuedTargetPawn = Mate;
        }
    }
    if (AIControlled(Pawn)) return;
    // With two human players, or with an AI pawn running the script, no swap takes place.
    if (Mate && AIControlled(Mate)) Pawn->SwapControlWithPawn(Mate);
}

void ZQ_AnimScriptCmd_SetTagTeamStatus::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, mStatus);
}

// Keeps the two partners opposite: status 0 is the tagged-in one, and the other gets 1 - mStatus.
// With mStatus 0 the pawn becomes 0 and its mate 1; with mStatus 1 the roles turn round. Only the
// partner that ends at 0 has its tag-in time stamped. Values other than 0 and 1 break the pairing,
// since 2 would give the mate -1.
void ZQ_AnimScriptCmd_SetTagTeamStatus::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* Pawn = AnimScriptFindPawn(player);
    if (!Pawn) return;
    Pawn->TagStatus = mStatus;
    if (mStatus == 0) Pawn->LastTimeTaggedIn = GameTime;
    AGamePawn* Mate = Cast<AGamePawn>(Pawn->GetOpponentFromTargetEnum(ETargetSelector_Teammate));
    if (!Mate) return;
    Mate->TagStatus = 1 - mStatus;
    if (Mate->TagStatus == 0) Mate->LastTimeTaggedIn = GameTime;
}

// Gives a pawn back to its player only if the AI was holding it temporarily. A pawn spawned as AI
// is left alone, and clearing bTempAIControl makes a second run do nothing.
void ZQ_AnimScriptCmd_SetMaidenHumanControl::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* Pawn = AnimScriptFindPawn(player);
    if (!Pawn || Pawn->bSpawnedAsAI) return;
    if (AIControlled(Pawn) && Pawn->bTempAIControl) {
        Pawn->SwitchToPlayerControl();
        Pawn->bTempAIControl = 0;
    }
}

void ZQ_AnimScriptCmd_AITakeOver::Serialize(FArchive& Ar, UZQ_AnimScript* uSet) {
    ZQ_AnimScriptCmd::Serialize(Ar, uSet);
    AnimScriptReadInt(Ar, m_enabled);
}

void ZQ_AnimScriptCmd_AITakeOver::Run(UZQ_AnimNodeScriptPlayer* player) {
    AGamePawn* Pawn = AnimScriptFindPawn(player);
    if (!Pawn) return;
    // Any non-zero value selects the AI. Unlike SetMaidenHumanControl, this does not check how the
    // pawn was spawned or whether its AI control was temporary.
    if (m_enabled)
        Pawn->SwitchToAIControl();
    else
        Pawn->SwitchToPlayerControl();
}
