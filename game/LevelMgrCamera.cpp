// The level manager's camera modes: a special move's shot taking the view from the match camera and
// handing it back, and the developer camera modes.
#include "game/GameCamera/CameraTrace.h"
#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/GameCamera/GameSpecialCamera.h"
#include "game/GamePawn/GamePawn.h"
#include "game/LevelMgr.h"
#include "game/ZQ_Input/input.h"

// Moves the view by setting the match camera's view target: null takes the view away from it, and
// the camera itself as target gives it back. BeginSpecialMove and EndSpecialMoveCheck form a pair
// around one shot, and SetDebugCameraMode does the same for the developer modes. StartupSystems
// must have made the cameras first.
void LevelMgr::BeginSpecialMove(AGamePawn* pawn, const FName& name) {
    CameraTraceShot(name);
    m_SpecialCam->Setup(pawn, name);
    m_SpecialMoveMode = 1;
    m_ProgrammaticCam->SetViewTarget(nullptr, 0.0f);
}

void LevelMgr::EndSpecialMoveCheck(AGamePawn*) {
    m_SpecialCam->Skip();
    m_SpecialMoveMode = 0;
    m_ProgrammaticCam->SetViewTarget(m_ProgrammaticCam, 0.0f);
}

void LevelMgr::SetDebugCameraMode(eDebugCameraMode mode) {
    m_DebugCameraMode = mode;
    AGamePawn* Pawn = g_Pawns[0];
    switch (mode) {
        case DEBUG_CAMERA_MODE_FREE_WITH_INPUT:
            Pawn->InputHandler->Disable(0);
            m_ProgrammaticCam->SetViewTarget(nullptr, 0.0f);
            break;
        case DEBUG_CAMERA_MODE_FREE:
            Pawn->InputHandler->Disable(1);
            m_ProgrammaticCam->SetViewTarget(nullptr, 0.0f);
            break;
        case DEBUG_CAMERA_MODE_NORMAL:
            Pawn->InputHandler->Disable(0);
            m_ProgrammaticCam->SetViewTarget(m_ProgrammaticCam, 0.0f);
            break;
        // The special mode ends up here: it is stored, but input and view target stay as they
        // were.
        default:
            break;
    }
}
