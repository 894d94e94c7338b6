// The cameras' developer trace (see the header).
#include "game/GameCamera/CameraTrace.h"

#include <cstring>
#include <string>

#include "engine/NGC/NGC_Debug.h"
#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/GameCamera/GameSpecialCamera.h"
#include "game/LevelMgr.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"

namespace {

std::string s_Shot;   // the last shot asked for
std::string s_Shown;  // the owner last printed

}  // namespace

void CameraTraceShot(const FName& Name) {
    const char* Text = Name.GetName();
    s_Shot = Text ? Text : "";
}

void CameraTraceForget() {
    s_Shot.clear();
    s_Shown.clear();
}

void CameraTraceFrame(const LevelMgr& Level) {
    if (!g_HostTraceCamera) return;
    std::string Owner;
    if (Level.m_DebugCameraMode == DEBUG_CAMERA_MODE_FREE || Level.m_DebugCameraMode == DEBUG_CAMERA_MODE_FREE_WITH_INPUT)
        Owner = "free";
    else if (Level.m_SpecialMoveMode && Level.m_SpecialCam && Level.m_SpecialCam->m_animating)
        Owner = "shot " + s_Shot;
    else if (Level.m_ProgrammaticCam && !Level.m_ProgrammaticCam->CamIsPaused && Level.m_ProgrammaticCam->NumPlayers > 0)
        Owner = "match";
    if (Owner.empty() || Owner == s_Shown) return;
    s_Shown = Owner;
    DEBUG_PRINT("Camera at %u: %s\n", unsigned(VIGetRetraceCount()), Owner.c_str());
}
