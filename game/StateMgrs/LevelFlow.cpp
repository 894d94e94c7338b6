// The match flow.
#include "game/StateMgrs/LevelFlow.h"

#include "game/AnimFSM/AnimFSM.h"

#include <cstdio>
#include <cstring>

#include "engine/Draw.h"
#include "engine/Fade.h"
#include "engine/HMatrix.h"
#include "engine/HModel.h"
#include "engine/Heap.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/NGC/Wii_Audio.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/NGC/Wii_HomeButton.h"
#include "engine/Pad.h"
#include "engine/QorMalloc.h"
#include "engine/QorScene.h"
#include "engine/Sfx.h"
#include "engine/Wad.h"
#include "game/Animation/Src/ZQ_AnimScript.h"
#include "game/BuffManager/GameActiveBuffManager.h"
#include "game/BuffManager/GameBuffsPlayer.h"
#include "game/CAP/CookedCapModels.h"
#include "game/BuffManager/SerializeGameBuffs.h"
#include "game/CameraFlashSystem/CameraFlashSystem.h"
#include "game/CrowdSystem/CrowdSystem.h"
#include "game/Engine/TrailRendering.h"
#include "game/GameCamera/GameFreeCamera.h"
#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/GameCamera/GameSpecialCamera.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GamePawn/GameWeapon.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GameGame/Presentation/LoadingScreen.h"
#include "game/GameGame/Presentation/ButtonBar.h"
#include "game/GameGame/Presentation/PauseMenu.h"
#include "game/GameGame/Presentation/PostGameStats.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "game/GamePawn/GameAimTemplates.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnUpdate.h"
#include "game/GameSettings.h"
#include "game/LoadSave/LoadSave.h"
#include "game/HelpSystem/IngameMessageManager.h"
#include "game/LevelMgr.h"
#include "game/Object.h"
#include "game/Player.h"
#include "game/Rope/Rope.h"
#include "game/Sound.h"
#include "game/Sound/GameCommentarySystem.h"
#include "game/ZQ_Input/PadBuffer.h"
#include "game/StateMgrs/FlowServices.h"
#include "game/Subtitles.h"
#include "game/Cutscene/GameCutscene.h"
#include "game/GameGame/Presentation/Marquee.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/LevelMgrTables.h"
#include "engine/InstanceList.h"
#include "engine/NGC/NGC_File.h"
#include "engine/QorCutScene.h"

// Runs one match as a state machine, from loading through entrances, play and statistics to the
// teardown. Each call of LevelFlow::run finds the handler of the current state and calls it once;
// the handler does a frame's work and names the following state through Next. The end of a match
// is only flagged, in m_bGameOver and m_bQuitOut, and OnPreMatch and OnMatch act on the flags. The
// globals below carry cutscene, entrance and capture progress from frame to frame. OnInit pushes
// the match's heap group, and Teardown pops it after releasing what the match loaded.
LevelFlow g_LevelFlow;
bool g_ApprovalBuildRun = false;
bool g_ApprovalBuildRunArena = false;
// A frame counter with two users: the player capture holds its pose for 60 frames, and the
// countdown before a match starts from 120.
int delay = 60;
s_Vector3 approvalplayercam = {0.0f, 0.0f, 0.0f, 0.0f};
s_Vector3 approvalplayercamrot = {0.0f, 0.0f, 0.0f, 0.0f};
// Counts down by 1/60 a frame. Only the pause between the two capture turns ends by it; the turns
// themselves end by approvalangle.
float approvaltimer = 4.0f;
// The step of the player capture: 1 is the first turn, 0 the pause after it and 2 the closer
// second turn.
int approvalstage = 1;
// The capture's own count of degrees, from -90 up to 270. It is kept apart from the pawn's yaw,
// which goes through FRotator::AddAngles, so that the end of a turn can be found with a plain
// comparison.
float approvalangle = 0.0f;

s_qor_cut_scene* cur_cutscene = nullptr;
int currentWrestlerIntro = 0;
int bUserCancelledIntro = 0;
// Seconds left for the fade-out after a skip; WaitCutscene sets it when the button is pressed.
float terminateIntroTime = 0.0f;
// Seconds for which WaitCutscene keeps flushing an ended cutscene before it reports the end. It
// has to be set again for each cutscene.
float flushIntroTime = 0.0f;

namespace {

s_wad* cutsceneWad = nullptr;
// Where the entering pawn stood, with savedRotation for its yaw. StartEntrance fills both and
// FinishEntrance puts the pawn back, so one pair serves one entrance at a time.
FVector savedPosition;
float savedRotation = 0.0f;
s_object* trussObj = nullptr;
constexpr uint32_t INTRO_SKIP_MASK = 0x00100000;

// Set from OnInit to Teardown and null otherwise; Teardown tests it before popping, so the group
// is popped once.
CMallocHeap** InGameHeapGroup = nullptr;
// The effects volume found at OnInit. The flow later sets the volume to 1 and, on leaving, to 0,
// so Teardown needs this value to put it back.
float SfxSoundVolumeDefault = 0.0f;

// The development shortcuts of the match: these pad-0 buttons held together give the match to pawn 0
// or pawn 1.
constexpr uint32_t SHORTCUT_PAWN0 = 0x00200000 | 0x00000100 | 0x00000200;
// The first mask is 0x00200300 and this one 0x002C0000. OnMatch compares the masked buttons with
// the whole mask, so one or two of the three buttons do nothing.
constexpr uint32_t SHORTCUT_PAWN1 = 0x00200000 | 0x00040000 | 0x00080000;

// Pawn slots count from 0 and teams from 1, so pawn 0 wins as team 1. m_bQuitOut is left alone, so
// a match won this way goes on to the statistics rather than straight out.
void GiveMatchTo(int PawnIndex) {
    UGameMatchManager* Match = UGameMatchManager::Singleton();
    g_LevelFlow.m_bGameOver = 1;
    Match->MatchWinner = g_Pawns[PawnIndex];
    Match->SetMatchWinningTeam(PawnIndex + 1);
    g_StoryModeManager.m_bWinningTeam = PawnIndex + 1;
}

// Takes the pointer by reference so that the owner's copy is cleared too; a bank that was not
// loaded, or is already freed, is passed over.
template <class T>
void FreeBank(T*& Bank) {
    if (Bank) SfxFree(Bank);
    Bank = nullptr;
}

void FreeArchive(s_wad*& Wad) {
    if (Wad) WadFree(Wad);
    Wad = nullptr;
}

}  // namespace

void LevelFlowPrintSetup() {
    UGameMatchManager* mm = UGameMatchManager::Singleton();
    const auto& s = g_GameSettings.m_Current;
    // Sixteen rule digits and the terminator, which the zero fill supplies.
    char rules[17] = {};
    for (int r = 0; r < 16; ++r) rules[r] = mm->IsMatchRuleOn(uint8_t(r)) ? '1' : '0';
    char line[512];
    int n = std::snprintf(line, sizeof line, "LevelFlow: type %d, mode %d, %d players, arena %d, rules %s",
                          int(mm->MatchType), int(mm->MatchMode), int(s.iNumPlayers), int(s.selectedArena), rules);
    const int players = s.iNumPlayers < 0 ? 0 : s.iNumPlayers > 4 ? 4 : s.iNumPlayers;
    // snprintf returns the length it wanted to write, so n can pass the size of the line once text
    // is cut. Testing n first keeps the unsigned subtraction below from wrapping round to a huge
    // size.
    for (int slot = 0; slot < players && n > 0 && size_t(n) < sizeof line; ++slot)
        n += std::snprintf(line + n, sizeof line - size_t(n), ", slot %d {%d, %d, AI %d, team %d, ctrl %d}", slot,
                           int(g_GameSettings.GetSelectedCharacter(slot)),
                           int(g_GameSettings.GetSelectedCharacterModel(slot)),
                           int(g_GameSettings.GetCharacterIsAI(slot)), int(g_GameSettings.GetCharacterTeamNumber(slot)),
                           int(s.controllerMap[slot]));
    DEBUG_PRINT("%s\n", line);
}

// Clears the whole object as raw bytes, so every flag and handle starts at 0. That suits plain
// members only: one with its own constructor or a virtual function would be overwritten here.
LevelFlow::LevelFlow() {
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
}

// Only raises the flags; the handler of the running state sees them on its next check. A non-zero
// Quit skips the statistics and, in story mode, records no winner.
void LevelFlow::SetGameOver(int Quit) {
    m_bGameOver = 1;
    m_bQuitOut = Quit;
}

// Records the wish and ends nothing by itself: OnTeardown reads it, so the match still has to
// reach its teardown. The introductions are marked to be skipped whatever value is passed.
void LevelFlow::SetRestart(int restart) {
    m_bRestartLevel = restart;
    m_bSkipIntros = 1;
}

void SetStickEnabledAllPawns(bool Enabled) {
    for (int32_t i = 0; i < g_GameSettings.m_Current.iNumPlayers && i < 4; ++i) {
        AGamePawn* Pawn = g_Pawns[i];
        if (Pawn == nullptr) continue;
        Pawn->SetStickEnabled(Enabled ? 1 : 0);
        // An AI pawn is held by marking it dead while the sticks are off. Enabling clears the mark
        // whatever had set it, so this should not be called with true while a dead AI pawn must
        // stay dead.
        if (Pawn->bIsAIControlled) Pawn->bDead = Enabled ? 0 : 1;
    }
}

// Undoes OnInit and the loading. It is also reached straight from a failed load and from the
// capture runs, which load fewer things, so much of what it frees is tested for null first. The
// heap group goes near the end because objects freed above may live in it.
void LevelFlow::Teardown() {
    if (GameLevelMgr) GameLevelMgr->EndTextureMovie();
    if (UGameMatchManager::Singleton()->MatchType != EMatchType_SteelCage) AGameWeapon::DespawnWeapons();
    // A popup still open is closed before anything it might show goes.
    if (GenPop.m_Mode != eDialogMode_Disabled) {
        GenPop.m_bForceClose = 1;
        GenPop.Run(eDialogStyle_CodeControlled, eDialogType_Normal, nullptr, nullptr, eDialogResult_None);
    }
    SfxSetSfxVolume(SfxSoundVolumeDefault);
    UnloadVicMusicStream();
    m_bIsLevelActive = 0;
    // Each created player's model came from the cooked slot of his player slot ("CAPModel<slot>"); the
    // slot forgets it so the next match can make it again.
    for (int Slot = 0; Slot < g_GameSettings.m_Current.iNumPlayers && Slot < kCapOutputSlots; ++Slot)
        if (g_GameSettings.GetSelectedCharacter(Slot) == e_player_idx(-1)) UnRemapCapHModel(Slot);
    ZQ_InputShutdown();
    EventWait(1);
    delete GameLevelMgr;
    // OnInit creates a level manager only when this is null, so clearing it is what gives the next
    // match a new one.
    GameLevelMgr = nullptr;
    UnloadGameStreams();
    AnimScriptShutdown();
    UnloadBuffParamInstances();
    GameBuffsShutdown();
    PauseMenu.Deinit();
    OptionsMenu.Deinit();
    // Normally done on the game-over frame; the help manager lives in the match's heaps going below.
    HUD.Deinit();
    FreeBank(mSfxIGSet);
    FreeBank(mSfxLeaSet);
    FreeBank(mSfxGroundSet);
    FreeBank(mSfxCrowdSet);
    FreeBank(mSfxCrowdLocSet);
    FreeArchive(m_IngameSFXWad);
    FreeArchive(m_GroundSFXWad);
    FreeArchive(m_LeaSFXWad);
    FreeArchive(m_CrowdTypeWad);
    SfxResume();
    SfxStopAll();
    AimBoneShutdown();
    SubtitleManager::DeInit();
    // This has to come before OnTeardown starts the restart's loading screen, which would
    // otherwise be closed here.
    if (g_LoadingScreen.m_Enabled) g_LoadingScreen.EndScreen(true);
    if (InGameHeapGroup) {
        // The group is popped before its heaps are deleted, so that it is no longer the current
        // one.
        QorHeapGroupPop();
        // An entry equal to the main group's is shared with it and must outlive the match; only
        // heaps made for this match are deleted.
        if (InGameHeapGroup[0] != MainHeapGroup[0]) delete InGameHeapGroup[0];
        if (InGameHeapGroup[1] != MainHeapGroup[1]) delete InGameHeapGroup[1];
        QorMallocFree(InGameHeapGroup);
        InGameHeapGroup = nullptr;
    }
    ResetSingltons();
    HeapPrintAvail("LevelFlow: Exit Level");
    const char* Screen = "mm_main.swf";
    // The strict comparison leaves room for the terminator.
    if (std::strlen(Screen) < sizeof g_GameSettings.m_ScreenTracker) std::strcpy(g_GameSettings.m_ScreenTracker, Screen);
    HomeButtonEnable(1);
}

void LoadTruss() {
    s_wad* Wad = WadLoad("TRUSS", 0);
    auto* Inst = static_cast<s_INSTANCE_OBJECT*>(CInstanceList::AllocDynamic(sizeof(s_INSTANCE_OBJECT), 0));
    if (Inst) {
        Inst->name = "Truss";
        Inst->type = INSTANCE_TYPE_INSTANCE_OBJECT;
        Inst->scale = {1.0f, 1.0f, 1.0f, 0.0f};
        std::strncpy(Inst->dataName, "TRUSSMODELGROUP", sizeof Inst->dataName);
        // One model to load: an object without a data count loads nothing, and the truss would not show.
        Inst->dataCount = 1;
        Inst->groupId = INSTANCE_GROUP_NONE;
        s_Matrix4 Matrix = IDMatrix4;
        QuatToMatrix4(&Matrix, &Inst->quat);
        // Elements 3, 7 and 11 hold x, y and z, as in PlacePawn, so this raises the truss to a
        // height of 13.399.
        Matrix.element[7] = 13.399f;
        trussObj = ObjectAdd(&Matrix, Inst->baseObjectId, Inst, nullptr, nullptr);
    }
    // The archive goes at once, while the object stays until UnloadTruss.
    if (Wad) WadFree(Wad);
}

void UnloadTruss() {
    // The object is flagged for removal rather than deleted here, and the pointer is dropped so
    // that a second call does nothing.
    if (trussObj) trussObj->sysFlags |= OSF_Auto_Remove;
    trussObj = nullptr;
}

namespace {

// The crowd animates and draws only while the level is in play.
void SetCrowdUpdate(int on) {
    if (g_GameSettings.m_Current.bCrowdOn && CrowdSys) CrowdSys->m_UpdateEnabled = on;
}

// Hides every pawn of the match but `Shown` (-1: all of them).
void HidePawnsBut(int Shown) {
    for (int i = 0; i < g_GameSettings.m_Current.iNumPlayers && i < 4; ++i) {
        AGamePawn* Pawn = g_Pawns[i];
        if (!Pawn || !Pawn->QorObject) continue;
        if (i == Shown) Pawn->QorObject->sysFlags &= ~OSF_No_Draw;
        else Pawn->QorObject->sysFlags |= OSF_No_Draw;
    }
}

void SetAttenuateLighting(int On) {
    for (int i = 0; i < 4; ++i)
        if (g_Pawns[i] && g_Pawns[i]->QorObject && g_Pawns[i]->QorObject->localVars)
            static_cast<s_PLAYER_LOCALS*>(g_Pawns[i]->QorObject->localVars)->attenuateLighting = On;
}

// Position and yaw are each held in more than one place. All are written together, so the matrix
// agrees with Location and no turn is left between Rotation and DesiredRotation.
void PlacePawn(AGamePawn* Pawn, const FVector& At, float Yaw) {
    Pawn->Location = At;
    if (Pawn->PawnMatrix) {
        Pawn->PawnMatrix->element[3] = At.x;
        Pawn->PawnMatrix->element[7] = At.y;
        Pawn->PawnMatrix->element[11] = At.z;
    }
    Pawn->DesiredRotation.Yaw = Yaw;
    Pawn->Rotation = Pawn->DesiredRotation;
    Pawn->SetRotation(Pawn->Rotation);
}

// An entrance may leave the wrestler's root bone scaled; the match wants him at his own size.
void ResetRootBoneScale(AGamePawn* Pawn) {
    if (!Pawn || !Pawn->Mesh || !Pawn->Mesh->HModel) return;
    s_hmatrix* Bones = Pawn->Mesh->HModel->hmatrix;
    if (Bones && Bones->numBones > 0) Bones->boneList[0].localQuatSys.scale = {1.0f, 1.0f, 1.0f, 0.0f};
}

// The capture's animation: the wrestler's turntable pose.
constexpr uint32_t CAPTURE_ANIM = 0x80001355u;
constexpr float CAPTURE_SCALE = 0.01f;

s_hmodel* PawnModel(AGamePawn* Pawn) { return Pawn && Pawn->Mesh ? Pawn->Mesh->HModel : nullptr; }

// Pawn 0 on the turntable at the capture's spot, scale and yaw, the free camera where the stage wants it.
void HoldCaptureShot(AGamePawn* Pawn) {
    if (GameLevelMgr && GameLevelMgr->m_FreeCam) {
        GameLevelMgr->m_FreeCam->position = approvalplayercam;
        GameLevelMgr->m_FreeCam->rotation = approvalplayercamrot;
    }
    if (!Pawn) return;
    Pawn->Location = FVector(0.0f, 120.0f, 0.0f);
    if (Pawn->QorObject) Pawn->QorObject->scale = {CAPTURE_SCALE, CAPTURE_SCALE, CAPTURE_SCALE, 0.0f};
}

void SetCaptureYaw(AGamePawn* Pawn, float Yaw) {
    if (!Pawn) return;
    Pawn->DesiredRotation.Yaw = Yaw;
    Pawn->Rotation = Pawn->DesiredRotation;
    Pawn->SetRotation(Pawn->Rotation);
}

}  // namespace

void LevelFlow::StartArenaIntro() {
    LoadTruss();
    GameLevelMgr->KillCamThread();
    if (CrowdSys) CrowdSys->m_DarkenCrowdBlockingCamera = 0;
    // Loaded once and kept for all the entrances that follow; the last FinishEntrance frees it.
    if (!cutsceneWad) cutsceneWad = WadLoadAsyncWait("ANIM/CUTSANIM", 8);
    // No pawn is to be seen during the arena's cutscene; StartEntrance then shows them one at a
    // time.
    HidePawnsBut(-1);
    char Name[64];
    const bool Cage = UGameMatchManager::Singleton()->MatchType == EMatchType_SteelCage;
    std::snprintf(Name, sizeof Name, "INTROS/MATCH/%s", Cage ? "SEELCAGE" : "STANDARD");
    cur_cutscene = GameOpenCutscene(Name);
    if (cur_cutscene) {
        GameCutscenePlay(cur_cutscene, nullptr, 0);
        PlayAnnouncerStream(0, static_cast<AGamePawn*>(nullptr));
    }
    bUserCancelledIntro = 0;
    flushIntroTime = 0.25f;
    GameLevelMgr->StartTextureMovie();
    if (CameraFlashSys) CameraFlashSys->SetLowFlashes(true);
    g_Marquee.Init();
    g_Marquee.SetArenaName_PrimaryText(e_arena_idx(g_GameSettings.m_Current.selectedArena));
    g_Marquee.m_TextElement[0].m_Color = 0xFFCC0000u;
    g_Marquee.Start(2.0f, 6.0f);
}

// Called once a frame; returns true when the cutscene is over and flushed. At 60 frames a second a
// skip starts a wait of 1.0 s, about 60 frames, and then a flush of 0.25 s, about 15 more. A
// cutscene that ends by itself has only the flush.
bool LevelFlow::WaitCutscene(float CancelFade) {
    // A skipped cutscene counts as over only once its time has run out, even if it is still
    // playing, so the fade can be seen.
    if (!QorCutScenePlaying(cur_cutscene) || (bUserCancelledIntro && terminateIntroTime <= 0.0f)) {
        if (flushIntroTime > 0.0f) {
            GameCutsceneFlush();
            flushIntroTime -= RealDeltaTime;
            return false;
        }
        return true;
    }
    // Only the first press counts; a later one neither restarts the fade nor shortens it.
    if (!bUserCancelledIntro && (Pad[0].bnew & INTRO_SKIP_MASK)) {
        bUserCancelledIntro = 1;
        terminateIntroTime = 1.0f;
        DrawFade(FADE_OUT, CancelFade, 0x000000FFu, 0);
    } else if (bUserCancelledIntro) {
        terminateIntroTime -= RealDeltaTime;
    }
    return false;
}

namespace {

void StopCurrentCutscene() {
    GameCutsceneStop(cur_cutscene);
    QorCutSceneStop(cur_cutscene);
    // The announcer is cut short only after a skip; when the cutscene ends by itself his line may
    // run on.
    if (bUserCancelledIntro) StopAnnouncer();
    cur_cutscene = nullptr;
}

}  // namespace

// Returns false when the wrestler has no pawn or no cutscene file. OnEntranceInit then goes
// straight to OnEntranceDone, so FinishEntrance still restores a pawn that was already moved and
// passes to the next one.
bool LevelFlow::StartEntrance() {
    AGamePawn* Pawn = g_Pawns[currentWrestlerIntro];
    GameLevelMgr->EndTextureMovie();
    bUserCancelledIntro = 0;
    flushIntroTime = 0.25f;
    HidePawnsBut(currentWrestlerIntro);
    if (!Pawn) return false;
    savedPosition = Pawn->Location;
    savedRotation = Pawn->Rotation.Yaw;
    // The entrance is played with the pawn at the origin, so its own place must have been saved
    // just above.
    PlacePawn(Pawn, FVector(0.0f, 0.0f, 0.0f), 0.0f);
    SetAttenuateLighting(0);
    const e_player_idx Character = g_GameSettings.GetSelectedCharacter(currentWrestlerIntro);
    int Number = 0;
    bool Generic = false;
    if (Character == e_player_idx(-1)) {
        // A created player's entrance: his record becomes the working one, and his chosen entrance is
        // either a generic one (negative) or a roster wrestler's.
        if (const CAPModelInfo* Saved = g_LoadSave.GetCapModelInfo(g_GameSettings.GetSelectedCAPIndex(currentWrestlerIntro)))
            g_GlobalCapModelInfo = *Saved;
        const int Remap = int(CAPModelInfo::GetEntranceRemap(g_GlobalCapModelInfo.introcinema));
        Generic = Remap < 0;
        // The sign picks the kind: -3 is generic and gives number 3, hence "CHR503" below, while 5
        // takes the wrestlerId of table entry 4. A remap of 0, or one beyond the table, gives 0.
        Number = Generic ? -Remap : (Remap > 0 && Remap < PLAYER_DATA_SET_COUNT ? PlayerDataSet[Remap - 1].wrestlerId : 0);
    } else if (Character > 0 && Character < PLAYER_DATA_SET_COUNT) {
        Number = PlayerDataSet[Character - 1].wrestlerId;
    }
    char Name[64];
    std::snprintf(Name, sizeof Name, Generic ? "INTROS/CHR/CHR50%i" : "INTROS/CHR/CHR%i", Number);
    char File[72];
    std::snprintf(File, sizeof File, "%s.CSF", Name);
    // A missing file ends the entrance before any movie, music or marquee is started, so nothing
    // but the pawn's place needs undoing.
    if (!FileExist(File)) {
        DEBUG_PRINT("Cutscene %s skipped, file not found!", Name);
        return false;
    }
    cur_cutscene = GameOpenCutscene(Name);
    if (cur_cutscene) {
        GameCutscenePlay(cur_cutscene, Pawn->Mesh ? Pawn->Mesh->HModel : nullptr, int(Character));
        // Slots 0 to 3 ask for announcer entries 2 to 5; the arena's introduction used 0.
        PlayAnnouncerStream(currentWrestlerIntro + 2, Pawn);
    }
    // The arena's screens show the wrestler's own movie when he has one.
    char Movie[64];
    std::snprintf(Movie, sizeof Movie, Generic ? "MOVIES/CHARS/JMB50%i" : "MOVIES/CHARS/JMB%i", Number);
    std::snprintf(File, sizeof File, "%s.BIK", Movie);
    if (FileExist(File)) GameLevelMgr->StartBinkTextureMovie(Movie);
    PlayIntroMusic(Pawn, int(Character));
    g_Marquee.SetPlayerName_PrimaryText(Character);
    g_Marquee.m_TextElement[0].m_Color = 0xFFCC0000u;
    g_Marquee.Start(2.0f, 6.0f);
    return true;
}

// Returns false while another wrestler is still to enter, with currentWrestlerIntro already moved
// on to him, and true after the last, once the entrance set-up has been undone.
bool LevelFlow::FinishEntrance() {
    StopMusic();
    AGamePawn* Pawn = g_Pawns[currentWrestlerIntro];
    if (Pawn) {
        PlacePawn(Pawn, savedPosition, savedRotation);
        ResetRootBoneScale(Pawn);
        if (Pawn->AnimFSM && Pawn->AnimFSM->DataAsset) Pawn->mIdleState = Pawn->AnimFSM->DataAsset->FindState(FName("Idle"));
        // Must follow the return of the pawn to its place and size above.
        if (Pawn->ScriptPlayer) Pawn->ScriptPlayer->ApplyPendingSetAnims();
    }
    const int Players = g_GameSettings.m_Current.iNumPlayers;
    // With four players the last slot is 3: 3 + 1 < 4 fails, so the tag order's entry for 3 is not
    // read and the code below runs instead.
    if (currentWrestlerIntro + 1 < Players) {
        static const int TagOrder[4] = {2, 3, 1, 4};  // 0 -> 2 -> 1 -> 3
        currentWrestlerIntro = UGameMatchManager::Singleton()->MatchMode == EMatchMode_TagTeam
                                   ? TagOrder[currentWrestlerIntro]
                                   : currentWrestlerIntro + 1;
        if (currentWrestlerIntro < Players) return false;
    }
    g_Marquee.Deinit();
    SetAttenuateLighting(1);
    if (cutsceneWad) WadFree(cutsceneWad);
    cutsceneWad = nullptr;
    for (int i = 0; i < Players && i < 4; ++i) {
        if (!g_Pawns[i]) continue;
        // StartEntrance left every pawn but the last one hidden, so all of them have to be shown
        // again before the match.
        if (g_Pawns[i]->QorObject) g_Pawns[i]->QorObject->sysFlags &= ~OSF_No_Draw;
        ResetPawnLocation(i);
    }
    CloseIntroMusicStream();
    ResumeCrowd();
    return true;
}

// A loading screen still up at the match's start ends; the game runs and the scene shows (a match also
// brings back the crowd and the ropes).
static void EndLoadingScreenAtStart(bool match) {
    if (!g_LoadingScreen.m_Enabled) return;
    g_LoadingScreen.EndScreen(true);
    SetGamePause(0);
    QorScene.SetEnable(1);
    ObjectRenderEnable(1);
    g_ObjDraw = 1;
    if (!match) return;
    SetCrowdUpdate(1);
    EnableDrawRopes(1);
}

// Picks the capture by arena and returns the state that runs it: arena 7 films pawn 0, any other
// arena plays the fly-through. Both end in the normal teardown.
int LevelFlow::StartCapture() {
    EndLoadingScreenAtStart(false);
    delay = 60;
    GameLevelMgr->StartCamThread();
    HUD.m_Enabled = 0;
    if (g_GameSettings.m_Current.selectedArena == 7) {
        // The player capture: pawn 0 on the turntable in its capture pose, filmed by the free camera.
        AGamePawn* Pawn = g_Pawns[0];
        if (Pawn) {
            Pawn->Location = FVector(0.0f, 120.0f, 0.0f);
            if (s_hmodel* Model = PawnModel(Pawn)) {
                Pawn->PawnHAnim = HModelPlayAnim(Model, CAPTURE_ANIM, 1.0f, 0, 0);
                // The pose is the animation's first frame; RunPlayerCapture sets the time to 0
                // again on each frame of the hold.
                if (Pawn->PawnHAnim) Pawn->PawnHAnim->time = 0.0f;
            }
        }
        GameLevelMgr->SetDebugCameraMode(DEBUG_CAMERA_MODE_FREE);
        if (GameLevelMgr->m_FreeCam) GameLevelMgr->m_FreeCam->position = approvalplayercam;
        approvaltimer = 25.0f;
        approvalstage = 1;
        // The camera's place for the first turn, which HoldCaptureShot copies to the free camera
        // from the next frame on.
        approvalplayercam = {0.9f, 1.78f, -2.0f, 0.0f};
        return eLevelFlow_PlayerCapture;
    }
    // The arena capture: the fly-through with the four wrestlers at their intro. The skip values of an
    // earlier match's entrances do not carry over into it.
    DrawFade(FADE_IN, 1.0f, 0x000000FF, 0);
    GameLevelMgr->KillCamThread();
    bUserCancelledIntro = 0;
    terminateIntroTime = 0.0f;
    cur_cutscene = GameOpenCutscene("INTROS/MATCH/ARENAAPR");
    if (cur_cutscene) GameCutscenePlay(cur_cutscene, nullptr, 0);
    if (CrowdSys) CrowdSys->m_DarkenCrowdBlockingCamera = 1;
    GamePawnStartup();
    const FName MatchIntro("Start_Match_Intro");
    for (int i = 0; i < g_GameSettings.m_Current.iNumPlayers && i < 4; ++i) {
        AGamePawn* Pawn = g_Pawns[i];
        // Pawns whose TagStatus is 1 get no trigger and keep the animation they have.
        if (Pawn && Pawn->TagStatus != 1 && Pawn->AnimFSM) Pawn->AnimFSM->ProcessTriggerName(MatchIntro, -1.0f, nullptr);
    }
    return eLevelFlow_ArenaCapture;
}

// Does one frame of the player capture and returns true when it is done. After a hold of 60 frames
// comes a first turn from -90 to 270 degrees, at 0.2 a frame about 1800 frames, then a pause of 2
// s, about 120 frames, then a second turn from closer up. The order of the branches matters, since
// each relies on the ones above having failed.
bool LevelFlow::RunPlayerCapture() {
    AGamePawn* Pawn = g_Pawns[0];
    if (delay > 0) {
        --delay;
        approvalplayercamrot = {0.0349066f, 3.1415927f, 0.0f, 0.0f};
        HoldCaptureShot(Pawn);
        approvalangle = -90.0f;
        SetCaptureYaw(Pawn, approvalangle);
        if (Pawn && Pawn->PawnHAnim) Pawn->PawnHAnim->time = 0.0f;
        GameLevelMgr->GameLoop();
        if (delay == 0) {
            if (s_hmodel* Model = PawnModel(Pawn)) HModelStopAnim(Model);
            // The handle belongs to the animation just stopped, so it is dropped with it.
            if (Pawn) Pawn->PawnHAnim = nullptr;
            DrawFade(FADE_IN, 1.0f, 0x000000FF, 0);
            DrawWaitFade();
        }
    } else if (approvalangle < 270.0f && (approvalstage == 1 || approvalstage == 2)) {
        HoldCaptureShot(Pawn);
        approvalangle += 0.2f;
        if (Pawn) SetCaptureYaw(Pawn, FRotator::AddAngles(Pawn->DesiredRotation.Yaw, 0.2f));
        GameLevelMgr->GameLoop();
        approvaltimer -= 1.0f / 60.0f;
    } else if (approvalstage == 1) {
        approvalstage = 0;
        approvaltimer = 2.0f;
        GameLevelMgr->GameLoop();
    } else if (approvalstage == 0 && approvaltimer > 0.0f) {
        approvaltimer -= 1.0f / 60.0f;
        GameLevelMgr->GameLoop();
        if (approvaltimer <= 0.0f) {
            // The second turn, filmed closer, from the start angle again.
            approvalstage = 2;
            approvaltimer = 24.0f;
            // The angle has to go back to -90, or the second turn would count as finished on its
            // first frame.
            approvalangle = -90.0f;
            SetCaptureYaw(Pawn, approvalangle);
            approvalplayercam = {0.9f, 2.4f, -1.0f, 0.0f};
        }
    } else {
        // Reached when the second turn is complete; the counter is set again for another capture.
        delay = 60;
        return true;
    }
    return false;
}

namespace {
// The arena of the player capture, which has no crowd, announcer, state machines or buffs.
constexpr e_arena_idx kCaptureArena = 7;
}  // namespace

bool LevelFlow::OnInit(const LevelFlowNext& Next) {
    const auto& Settings = g_GameSettings.m_Current;
    currentWrestlerIntro = 0;
    m_Aborted = 0;
    HomeButtonEnable(0);
    HeapPrintAvail("LevelFlow: Start");
    InGameHeapGroup = QorAllocNewHeapGroup(-10240, -1048576);
    // Pushed before the level manager and the sounds are made, so that they come from the match's
    // heaps, which Teardown deletes.
    QorHeapGroupPush(InGameHeapGroup);
    // A restart's teardown has put the last picture up already: one loading screen covers the
    // whole reload, never a second one over it.
    if (!g_StoryModeManager.m_StoryActive && !g_LoadingScreen.m_Enabled)
        g_LoadingScreen.StartScreen(eLoadScreen_RandomLoadScreenWithTip, nullptr, 0);
    if (g_ApprovalBuildRun || g_ApprovalBuildRunArena) {
        // A capture: the level manager as in a match; outside the capture arena crowd and
        // commentary are switched on and the match's buffs, scripts and sounds load. No aim
        // bones, popup or crowd banks.
        const bool CaptureArena = Settings.selectedArena == kCaptureArena;
        if (!CaptureArena) {
            g_GameSettings.m_Current.bCrowdOn = 1;
            g_GameSettings.m_Current.bCommentaryOn = 1;
            g_GameSettings.SetPlayerStatsDefault();
        }
        if (GameLevelMgr == nullptr) GameLevelMgr = new LevelMgr(nullptr);
        GameLevelMgr->m_ArenaIdx = Settings.selectedArena;
        if (!CaptureArena) {
            LoadBuffParamInstances();
            AnimScriptStartup();
            SfxStopAll();
            // Must be read before OnLoadData sets the volume to 1, or Teardown would restore the
            // wrong level.
            SfxSoundVolumeDefault = SfxGetSfxVolume();
            m_IngameSFXWad = WadLoadAsyncWait("IGSNDS.WAD", 2);
            mSfxIGSet = SfxLoad("INGSFX", nullptr);
        }
    } else {
        // Every computer wrestler of the match plays at the difficulty the options hold.
        g_GameSettings.SetPlayerStatsDefault();
        if (GameLevelMgr == nullptr) GameLevelMgr = new LevelMgr(nullptr);
        AimBoneStartup();
        AnimScriptStartup();
        LoadBuffParamInstances();
        GenPop.Init();
        GameLevelMgr->m_ArenaIdx = Settings.selectedArena;
        SfxStopAll();
        SfxSoundVolumeDefault = SfxGetSfxVolume();
        m_IngameSFXWad = WadLoadAsyncWait("IGSNDS.WAD", 0);
        mSfxIGSet = SfxLoad("INGSFX", nullptr);
        mSfxCrowdSet = SfxLoad("CRWDSFX", nullptr);
        mSfxCrowdLocSet = SfxLoad("PSPCRLP", nullptr);
    }
    Next(eLevelFlow_SetupPlayers);
    return false;
}

bool LevelFlow::OnSetupPlayers(const LevelFlowNext& Next) {
    const auto& Settings = g_GameSettings.m_Current;
    LevelFlowPrintSetup();
    if (GameLevelMgr) {
        // The player capture's wrestler only turns on the spot: no state machines, buffs or
        // animation FSM in the capture arena.
        if (Settings.selectedArena != kCaptureArena) {
            AnimFSMStartup();
            GameBuffsStartup();
            GameLevelMgr->LoadAnimFSM();
        }
        // Comes before the loop because SetPlayer gets its characters, models and teams from the
        // slots being swapped.
        if (!g_ApprovalBuildRun && !g_ApprovalBuildRunArena) g_GameSettings.SwapTagTeamPlayers();
        for (int32_t i = 0; i < Settings.iNumPlayers && i < 4; ++i)
            GameLevelMgr->SetPlayer(i, g_GameSettings.GetSelectedCharacter(i),
                                    (signed char)g_GameSettings.GetSelectedCharacterModel(i),
                                    g_GameSettings.GetCharacterIsAI(i), g_GameSettings.GetCharacterTeamNumber(i));
    }
    // Flags left by the match before would make OnPreMatch leave at once.
    m_bGameOver = m_bQuitOut = 0;
    Next(eLevelFlow_StopScene);
    return false;
}

// Drawing, ropes and game time stay off during the load; OnStartScene turns them on again.
bool LevelFlow::OnStopScene(const LevelFlowNext& Next) {
    QorScene.SetEnable(0);
    SetGamePause(1);
    ObjectRenderEnable(0);
    EnableDrawRopes(0);
    Next(eLevelFlow_WaitFrame);
    return false;
}

// Lets one more call of run pass between stopping the scene and loading.
bool LevelFlow::OnWaitFrame(const LevelFlowNext& Next) {
    Next(eLevelFlow_StartLoad);
    return false;
}

bool LevelFlow::OnStartLoad(const LevelFlowNext& Next) {
    Next(eLevelFlow_LoadData);
    return false;
}

bool LevelFlow::OnLoadData(const LevelFlowNext& Next) {
    const auto& Settings = g_GameSettings.m_Current;
    if (GameLevelMgr && GameLevelMgr->LoadData()) {
        g_LoadingScreen.EndScreen(true);
        // The sticks stay off until OnStartMatch; OnPreMatch repeats the call on every frame of
        // its countdown.
        SetStickEnabledAllPawns(false);
        SfxSetSfxVolume(1.0f);
        if (Settings.selectedArena != kCaptureArena) SetCrowdUpdate(0);
        HeapPrintAvail("LevelFlow: Systems Started Up");
        if (!g_ApprovalBuildRun && !g_ApprovalBuildRunArena) {
            HUD.Init();
            PauseMenu.Init();
        }
        Next(eLevelFlow_Loaded);
    } else {
        // A failed load is not tried again: the flow goes directly to the teardown, past
        // OnLeaveLevel and its story result.
        m_Aborted = 1;
        Next(eLevelFlow_Teardown);
    }
    return false;
}

bool LevelFlow::OnLoaded(const LevelFlowNext& Next) {
    Next(eLevelFlow_StartScene);
    return false;
}

bool LevelFlow::OnStartScene(const LevelFlowNext& Next) {
    const auto& Settings = g_GameSettings.m_Current;
    QorScene.SetEnable(1);
    SetGamePause(0);
    ObjectRenderEnable(1);
    g_ObjDraw = 1;
    if (Settings.selectedArena != kCaptureArena) {
        SetCrowdUpdate(1);
        EnableDrawRopes(1);
    }
    PauseMenu.Pause(0);
    m_bIsLevelActive = 1;
    if (Settings.selectedArena != kCaptureArena) {
        ResetSound();
        LoadGameStreams();
        StartCrowdLoop();
    }
    if (!g_ApprovalBuildRun && !g_ApprovalBuildRunArena) {
        // Any one of the three skips the entrances. The skip flag is used up here, so it holds for
        // one match only.
        if (g_GameSettings.bAdHoc || !Settings.bPlayMovies || m_bSkipIntros) {
            ResetRootBoneScale(g_Pawns[currentWrestlerIntro]);
            m_bSkipIntros = 0;
            Next(eLevelFlow_PrepareMatch);
        } else {
            StartArenaIntro();
            Next(eLevelFlow_ArenaIntro);
        }
    } else {
        GameLevelMgr->StartTextureMovie();
        Next(eLevelFlow_PrepareMatch);
    }
    return false;
}

bool LevelFlow::OnArenaIntro(const LevelFlowNext& Next) {
    if (WaitCutscene(0.75f)) {
        StopCurrentCutscene();
        // Opened once for all the entrances; the last FinishEntrance closes it.
        OpenIntroMusicStream();
        Next(eLevelFlow_EntranceInit);
    }
    return false;
}

bool LevelFlow::OnEntranceInit(const LevelFlowNext& Next) {
    // The picture is dimmed for the entrances, and OnPrepareMatch puts the value back to 1.
    BloomBrightness = 0.3f;
    Next(StartEntrance() ? eLevelFlow_Entrance : eLevelFlow_EntranceDone);
    return false;
}

bool LevelFlow::OnEntrance(const LevelFlowNext& Next) {
    if (WaitCutscene(1.0f)) {
        StopCurrentCutscene();
        GameLevelMgr->EndBinkTextureMovie();
        Next(eLevelFlow_EntranceDone);
    }
    return false;
}

bool LevelFlow::OnEntranceDone(const LevelFlowNext& Next) {
    Next(FinishEntrance() ? eLevelFlow_PrepareMatch : eLevelFlow_EntranceInit);
    return false;
}

bool LevelFlow::OnPrepareMatch(const LevelFlowNext& Next) {
    if (UGameMatchManager::Singleton()->MatchType == EMatchType_SteelCage) GameLevelMgr->LowerCage();
    UnloadTruss();
    if (CameraFlashSys) CameraFlashSys->SetLowFlashes(false);
    GameLevelMgr->m_ProgrammaticCam->ResetCameraParameters();
    GameLevelMgr->m_ProgrammaticCam->ClearPointsOfInterest();
    GameLevelMgr->m_ProgrammaticCam->Init();
    GameLevelMgr->StartTextureMovie();
    BloomBrightness = 1.0f;
    // A capture leaves here, before the HUD and the introduction camera are started.
    if (g_ApprovalBuildRun || g_ApprovalBuildRunArena) {
        Next(StartCapture());
        return false;
    }
    UTrailRendering::Singleton();
    EndLoadingScreenAtStart(true);
    HUD.m_Enabled = 1;
    if (CrowdSys) CrowdSys->m_DarkenCrowdBlockingCamera = 1;
    GameLevelMgr->StartCamThread();
    GamePawnStartup();
    Next(eLevelFlow_IntroCamera);
    return false;
}

bool LevelFlow::OnIntroCamera(const LevelFlowNext& Next) {
    GameLevelMgr->BeginSpecialMove(nullptr, FName_MatchIntroCam());
    DrawFade(FADE_IN, 1.0f, 0, 0);
    PlaySoundGroup(2, SOUND_KIND_CROWD, g_Pawns[0]);
    // 120 also marks the first frame for OnPreMatch, so the two numbers must change together.
    delay = 120;
    Next(eLevelFlow_PreMatch);
    return false;
}

bool LevelFlow::OnPreMatch(const LevelFlowNext& Next) {
    // The match can end before it has begun, for instance by quitting during the countdown; the
    // statistics are then skipped whatever m_bQuitOut holds.
    if (m_bGameOver) {
        HUD.m_Enabled = 0;
        HUD.Deinit();
        SetGamePause(1);
        Next(eLevelFlow_LeaveLevel);
    } else if (delay == 120) {
        // The first frame of the countdown: the commentators open the match.
        delay = 119;
        SetStickEnabledAllPawns(false);
        GameLevelMgr->GameLoop();
        AGameCommentarySystem::Singleton()->PlayCommentary(FName_MATCHSTART, g_Pawns[0]);
    } else if (delay != 0) {
        --delay;
        SetStickEnabledAllPawns(false);
        GameLevelMgr->GameLoop();
    } else {
        HomeButtonEnable(1);
        Next(eLevelFlow_StartMatch);
    }
    return false;
}

bool LevelFlow::OnStartMatch(const LevelFlowNext& Next) {
    PlaySoundGroup(2, SOUND_KIND_GAME, g_Pawns[0]);
    // Pausing is allowed only from here, after the countdown, until OnStatsInit takes it away.
    PauseMenu.m_PauseEnabled = 1;
    GameLevelMgr->StartMatch();
    SetStickEnabledAllPawns(true);
    ZQ_InputStartup();
    for (int32_t i = 0; i < g_GameSettings.m_Current.iNumPlayers; ++i) HelpStartTimer(i, EGTT_MatchTimer);
    Next(eLevelFlow_Match);
    return false;
}

bool LevelFlow::OnMatch(const LevelFlowNext& Next) {
    if (!ContGetGCAvailable(0)) {
        const uint32_t Held = Pad[0].bdown;
        // Checked before m_bGameOver, so a shortcut ends the match in the same frame. If both
        // combinations are held, pawn 0 wins.
        if ((Held & SHORTCUT_PAWN0) == SHORTCUT_PAWN0)
            GiveMatchTo(0);
        else if ((Held & SHORTCUT_PAWN1) == SHORTCUT_PAWN1)
            GiveMatchTo(1);
    }
    if (m_bGameOver) {
        HUD.m_Enabled = 0;
        HUD.Deinit();
        // Quitting pauses and silences the game and goes directly to OnLeaveLevel. A decided match
        // keeps running, with its sound, for the frames up to the statistics.
        if (m_bQuitOut) {
            StopCrowdLoop();
            SetGamePause(1);
            HomeButtonEnable(0);
            SfxSetSfxVolume(0.0f);
            Next(eLevelFlow_LeaveLevel);
        } else {
            DrawResetFade();
            HomeButtonEnable(0);
            Next(eLevelFlow_MatchOver);
        }
    }
    // The game also runs on the frame that ends the match, after the next state has been chosen.
    GameLevelMgr->GameLoop();
    return false;
}

bool LevelFlow::OnMatchOver(const LevelFlowNext& Next) {
    GameLevelMgr->GameLoop();
    Next(eLevelFlow_StatsInit);
    return false;
}

bool LevelFlow::OnStatsInit(const LevelFlowNext& Next) {
    HUD.m_Enabled = 0;
    PauseMenu.m_PauseEnabled = 0;
    g_ButtonBar.InitResources();
    g_ButtonBar.SetVerticalPosition(306.0f);
    g_ButtonBar.SetHeightScale(1.4f);
    g_ButtonBar.StartFadeIn(0.6f, 0.0f);
    ControllerMessageDisable();
    StopCrowdLoop();
    // Set before the statistics are gathered below.
    UGameMatchManager::Singleton()->bMatchOver = 1;
    PostGameStatsScreen.Init();
    PostGameStatsScreen.PopulateAllStats();
    PostGameStatsScreen.UpdateUnlockablesProgress();
    PostGameStatsScreen.Start();
    SetGamePause(1);
    Next(eLevelFlow_Stats);
    return false;
}

bool LevelFlow::OnStats(const LevelFlowNext& Next) {
    if (PostGameStatsScreen.Tick()) {
        // Silences the effects until Teardown restores the volume saved at OnInit.
        SfxSetSfxVolume(0.0f);
        Next(eLevelFlow_StatsExit);
    }
    return false;
}

bool LevelFlow::OnStatsExit(const LevelFlowNext& Next) {
    DrawFade(FADE_OUT, 1.0f, 0x000000FF, 0);
    // Waits until the picture is black, so that the screen is not seen vanishing when it is
    // released below.
    DrawWaitFade();
    PostGameStatsScreen.Deinit();
    g_ButtonBar.FreeResources();
    Next(eLevelFlow_LeaveLevel);
    return false;
}

bool LevelFlow::OnLeaveLevel(const LevelFlowNext& Next) {
    // Repeated from OnStatsInit because a match that was quit does not pass through there.
    ControllerMessageDisable();
    if (g_StoryModeManager.m_StoryActive) {
        if (g_StoryModeManager.m_StoryType == eStoryType_TagTeam) g_GameSettings.RestoreTagTeamPartner();
        // The story reads -1 as no winner, so a quit match is not credited to a team even if
        // WinningTeam is set.
        g_StoryModeManager.m_bWinningTeam = m_bQuitOut ? -1 : UGameMatchManager::Singleton()->WinningTeam;
    }
    m_bIsLevelActive = 0;
    PauseMenu.Pause(0);
    QorScene.SetEnable(0);
    ObjectRenderEnable(0);
    EnableDrawRopes(0);
    SetCrowdUpdate(0);
    Next(eLevelFlow_LeaveWait);
    return false;
}

// Leaves one call of run between switching the scene off and freeing what it drew.
bool LevelFlow::OnLeaveWait(const LevelFlowNext& Next) {
    Next(eLevelFlow_Teardown);
    return false;
}

bool LevelFlow::OnPlayerCapture(const LevelFlowNext& Next) {
    if (RunPlayerCapture()) Next(eLevelFlow_Teardown);
    return false;
}

bool LevelFlow::OnArenaCapture(const LevelFlowNext& Next) {
    if (QorCutScenePlaying(cur_cutscene) && !(bUserCancelledIntro && terminateIntroTime <= 0.0f)) {
        GameLevelMgr->GameLoop();
    } else {
        if (cur_cutscene) {
            GameCutsceneStop(cur_cutscene);
            QorCutSceneStop(cur_cutscene);
            cur_cutscene = nullptr;
        }
        // The rules are put back after the fly-through, before the teardown.
        UGameMatchManager::Singleton()->ResetMatchRules();
        Next(eLevelFlow_Teardown);
    }
    return false;
}

bool LevelFlow::OnTeardown(const LevelFlowNext& Next) {
    Teardown();
    if (m_bRestartLevel) {
        // Goes up after Teardown, which closes any loading screen; OnInit finds it enabled and
        // does not start a second one.
        g_LoadingScreen.StartScreen(eLoadScreen_LastUsed, nullptr, 0);
        m_bRestartLevel = 0;
        m_bSkipIntros = 1;
        Next(eLevelFlow_Init);
        return false;
    }
    // The one place where a handler returns true: the match is torn down and no restart was asked
    // for.
    return true;
}

bool LevelFlow::run(State& state, const int level) {
    // Read once, so a state chosen by a handler is first run on the next call.
    const int Current = state.Get(level);
    // The match's sound: the crowd monitor while the match is prepared, played and decided, the
    // announcer's queue at every other time (the capture arena has neither).
    if (!g_ApprovalBuildRunArena && g_GameSettings.m_Current.selectedArena != kCaptureArena) {
        // Compares state numbers, so a state added between these two also gets the crowd monitor;
        // one added outside them gets the announcer's queue.
        if (Current >= eLevelFlow_PrepareMatch && Current <= eLevelFlow_MatchOver)
            MoniterCrowdLoop();
        else
            CheckAnnQueue();
    }
    // Each state's frame, by the order of the state numbers: the match from its first load to its teardown,
    // with the two capture runs before the teardown.
    using Handler = bool (LevelFlow::*)(const LevelFlowNext&);
    static constexpr struct {
        eLevelFlowState State;
        Handler Run;
    } kStates[] = {
        {eLevelFlow_Init, &LevelFlow::OnInit},
        {eLevelFlow_SetupPlayers, &LevelFlow::OnSetupPlayers},
        {eLevelFlow_StopScene, &LevelFlow::OnStopScene},
        {eLevelFlow_WaitFrame, &LevelFlow::OnWaitFrame},
        {eLevelFlow_StartLoad, &LevelFlow::OnStartLoad},
        {eLevelFlow_LoadData, &LevelFlow::OnLoadData},
        {eLevelFlow_Loaded, &LevelFlow::OnLoaded},
        {eLevelFlow_StartScene, &LevelFlow::OnStartScene},
        {eLevelFlow_ArenaIntro, &LevelFlow::OnArenaIntro},
        {eLevelFlow_EntranceInit, &LevelFlow::OnEntranceInit},
        {eLevelFlow_Entrance, &LevelFlow::OnEntrance},
        {eLevelFlow_EntranceDone, &LevelFlow::OnEntranceDone},
        {eLevelFlow_PrepareMatch, &LevelFlow::OnPrepareMatch},
        {eLevelFlow_IntroCamera, &LevelFlow::OnIntroCamera},
        {eLevelFlow_PreMatch, &LevelFlow::OnPreMatch},
        {eLevelFlow_StartMatch, &LevelFlow::OnStartMatch},
        {eLevelFlow_Match, &LevelFlow::OnMatch},
        {eLevelFlow_MatchOver, &LevelFlow::OnMatchOver},
        {eLevelFlow_StatsInit, &LevelFlow::OnStatsInit},
        {eLevelFlow_Stats, &LevelFlow::OnStats},
        {eLevelFlow_StatsExit, &LevelFlow::OnStatsExit},
        {eLevelFlow_LeaveLevel, &LevelFlow::OnLeaveLevel},
        {eLevelFlow_LeaveWait, &LevelFlow::OnLeaveWait},
        {eLevelFlow_PlayerCapture, &LevelFlow::OnPlayerCapture},
        {eLevelFlow_ArenaCapture, &LevelFlow::OnArenaCapture},
        {eLevelFlow_Teardown, &LevelFlow::OnTeardown},
    };
    // Entries are found by state, not by position, so their order has no effect. A state without
    // an entry does nothing and returns false.
    for (const auto& Entry : kStates)
        if (Entry.State == Current) return (this->*Entry.Run)(LevelFlowNext{state, level});
    return false;
}
