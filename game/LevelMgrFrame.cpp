// The level manager's match frame: the frame step (with the steel cage's walls turned half transparent
// across the camera line), the camera task, the start of the match, the victory fade, the arena movie
// name and the segment-against-box test of the cage walls.
#include <cstdio>

#include "engine/Draw.h"
#include "engine/Fade.h"
#include "engine/QorBink.h"
#include "engine/QorMaterial.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorThread.h"
#include "game/AI/Src/GameAISubsystem.h"
#include "game/CrowdSystem/CrowdSystem.h"
#include "game/Arena/ArenaTrace.h"
#include "game/GameCamera/CameraTrace.h"
#include "game/GameCamera/GameFreeCamera.h"
#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/GameCamera/GameRailCamera.h"
#include "game/GameCamera/GameSpecialCamera.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Presentation/InGameHUD.h"
#include "game/GameGame/Presentation/PauseMenu.h"
#include "game/GamePawn/GamePawn.h"
#include "game/LevelMgr.h"
#include "game/Object.h"
#include "game/StateMgrs/LevelFlow.h"

uint32_t CameraTicks = 0;
uint8_t CameraSpawnReset = 0;
char g_MovieName[128];
FLevelMgrFrameHooks g_LevelMgrFrameHooks = {GameAISubsystemFrameTick};

namespace {

void CameraUpdateThread(s_thread*, void*) {
    if (GameLevelMgr) GameLevelMgr->UpdateCamera();
}

}  // namespace

void LevelMgr::GameLoop() {
    if (g_ApprovalBuildRun || g_ApprovalBuildRunArena) return;
    if (!GamePaused() && g_Pawns[0] != nullptr) {
        // The crowd rises during a special move and calms down slowly after it.
        if (CrowdSys) {
            if (m_SpecialMoveMode) {
                CrowdSys->m_ActivityPercentage = 90;
                CrowdSys->m_GlobalAnimSpeed = 1.1f;
            } else if (CrowdSys->m_GlobalAnimSpeed > 0.7f) {
                CrowdSys->m_ActivityPercentage = 3;
                const float Speed = CrowdSys->m_GlobalAnimSpeed;
                CrowdSys->m_GlobalAnimSpeed = Speed - 0.7f > 0.01f ? 0.007f + 0.99f * Speed : 0.7f;
            }
        }
        if (g_LevelMgrFrameHooks.AITick) g_LevelMgrFrameHooks.AITick(RealDeltaTime);
        if (m_VictoryFade > 0 && !DrawFading()) {
            if (--m_VictoryFade == 0) {
                HUD.m_Enabled = 0;
                DrawResetFade();
            }
        }
    }
    HUD.Tick();
    PauseMenu.Tick();
    m_LevelTime += RealDeltaTime;
    if (UGameMatchManager::Singleton()->MatchType == EMatchType_SteelCage) FadeCageWalls();
}

void LevelMgr::FadeCageWalls() {
    // A wall is half transparent while the line from any wrestler toward the camera crosses it. The
    // line starts at the wrestler in the walls' units (a hundredth of his) and runs the whole way from
    // him to the camera in his units on from there: toward the camera and well past it. The camera
    // keeps its place with Z up; the wrestlers and the walls have Y up.
    const FVector Camera(gCameraCurrentLocation.x, gCameraCurrentLocation.z, gCameraCurrentLocation.y);
    for (int32_t w = 0; w < m_NumCageParts && w < LEVEL_MGR_MAX_CAGE_PARTS; ++w) {
        s_object* Wall = m_CageParts[w];
        const auto* Locals = Wall != nullptr ? static_cast<const s_obstacle_locals*>(Wall->localVars) : nullptr;
        if (Locals == nullptr) continue;
        const FVector B1(Locals->bounds[0].x, Locals->bounds[0].y, Locals->bounds[0].z);
        const FVector B2(Locals->bounds[1].x, Locals->bounds[1].y, Locals->bounds[1].z);
        for (AGamePawn* Pawn : g_Pawns) {
            if (Pawn == nullptr) continue;
            const FVector S = 0.01f * Pawn->Location;
            const FVector E = S + (Camera - Pawn->Location);
            FVector Hit;
            if (CheckLineBox(B1, B2, S, E, Hit)) {
                Wall->fadeParms.alpha = 0.5f;
                break;
            }
            Wall->fadeParms.alpha = 1.0f;
        }
    }
}

void LevelMgr::UpdateCamera() {
    constexpr float kCameraFrame = 1.0f / 60.0f;
    if (!GamePaused() && g_Pawns[0] != nullptr) {
        CameraTicks += 1;
        m_ProgrammaticCam->UpdateProgrammaticCamera(kCameraFrame);
        if (m_SpecialMoveMode) {
            if (m_SpecialCam->m_animating) {
                m_SpecialCam->Update(kCameraFrame);
                if (g_GameSettings.bAdHoc) m_SpecialCam->Update(kCameraFrame);
            } else {
                EndSpecialMoveCheck(nullptr);
            }
        }
    }
    if (m_DebugCameraMode == DEBUG_CAMERA_MODE_FREE) m_FreeCam->Update(kCameraFrame);
    if (m_DebugCameraMode == DEBUG_CAMERA_MODE_FREE_WITH_INPUT) m_FreeCam->Update(0.0f);
    CameraTraceFrame(*this);
    ArenaTraceFrame();
}

void LevelMgr::StartCamThread() {
    KillCamThread();
    m_CameraUpdateThreadPtr =
        ThreadInsertPriorityDebug("CameraUpdateThread", nullptr, nullptr, CameraUpdateThread, nullptr, 6000);
}

void LevelMgr::KillCamThread() {
    if (m_CameraUpdateThreadPtr) ThreadKill(m_CameraUpdateThreadPtr);
    m_CameraUpdateThreadPtr = nullptr;
}

void LevelMgr::StartMatch() {
    m_SpecialMoveMode = 0;
    m_LevelIntro = 0;
    m_bMatchInProgress = 1;
    CameraSpawnReset = 1;
    m_ProgrammaticCam->SetViewTarget(m_ProgrammaticCam, 0.0f);
    for (AGamePawn* Pawn : g_Pawns)
        if (Pawn && Pawn->InputHandler) Pawn->InputHandler->Disable(0);
}

void LevelMgr::VictoryFadeOut() {
    DrawFade(FADE_OUT, 0.975f, 0x000000FF, 0);
    DrawFadeSetDelayTime(0.191667f);
    m_VictoryFade = -1;
    PauseMenu.m_PauseEnabled = 0;
}

void LevelMgr::VictoryFadeEnd() {
    m_VictoryFade = 3;
    PauseMenu.m_PauseEnabled = 1;
}

const char* GetArenaIntroMovieName(int arenaIdx) {
    if (arenaIdx < 0 || arenaIdx >= ARENA_DATA_SET_COUNT) return nullptr;
    // An arena without a screen movie has no name to give.
    if (ArenaDataSet[arenaIdx].levelMovieName == nullptr) return nullptr;
    std::snprintf(g_MovieName, sizeof(g_MovieName), "MOVIES/LEVELS/%s", ArenaDataSet[arenaIdx].levelMovieName);
    return g_MovieName;
}

void LevelMgr::StartTextureMovie() { StartBinkTextureMovie(GetArenaIntroMovieName(g_GameSettings.m_Current.selectedArena)); }

void LevelMgr::StartBinkTextureMovie(const char* path) {
    // An arena without a screen movie has nothing to start.
    if (BinkIsPlaying() || path == nullptr) return;
    BinkPlayMovie(path, 0x39, g_ApprovalBuildRunArena != 0);
    if (binkMovieObject) VideoTextureCallback = JumbotronVideoCallback;
}

void LevelMgr::EndBinkTextureMovie() {
    BinkStopMovie();
    VideoTextureCallback = nullptr;
    EventWait(2);
}

void LevelMgr::EndTextureMovie() { EndBinkTextureMovie(); }

s_texture* JumbotronVideoCallback(s_TEXTURE_PASS*) { return binkMovieObject ? binkMovieObject->GetMovieTexture() : nullptr; }

int CheckLineBox(const FVector& B1, const FVector& B2, const FVector& L1, const FVector& L2, FVector& Hit) {
    const float Lo[3] = {B1.x, B1.y, B1.z}, Hi[3] = {B2.x, B2.y, B2.z};
    const float P[3] = {L1.x, L1.y, L1.z}, Q[3] = {L2.x, L2.y, L2.z};
    for (int a = 0; a < 3; ++a)
        if ((P[a] < Lo[a] && Q[a] < Lo[a]) || (P[a] > Hi[a] && Q[a] > Hi[a])) return 0;
    if (P[0] > Lo[0] && P[0] < Hi[0] && P[1] > Lo[1] && P[1] < Hi[1] && P[2] > Lo[2] && P[2] < Hi[2]) {
        Hit = L1;
        return 1;
    }
    for (int Face = 0; Face < 6; ++Face) {
        const int a = Face % 3;
        const float c = Face < 3 ? Lo[a] : Hi[a];
        const float d1 = P[a] - c, d2 = Q[a] - c;
        if (!(d1 * d2 < 0.0f) || d1 == d2) continue;
        const float t = -d1 / (d2 - d1);
        const float H[3] = {P[0] + (Q[0] - P[0]) * t, P[1] + (Q[1] - P[1]) * t, P[2] + (Q[2] - P[2]) * t};
        const int b = (a + 1) % 3, e = (a + 2) % 3;
        if (H[b] > Lo[b] && H[b] < Hi[b] && H[e] > Lo[e] && H[e] < Hi[e]) {
            Hit = FVector(H[0], H[1], H[2]);
            return 1;
        }
    }
    return 0;
}
