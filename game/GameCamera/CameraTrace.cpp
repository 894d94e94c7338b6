// The cameras' developer trace (see the header). Its state is fixed-size text: nothing it keeps is
// allocated, so nothing outlives the level's heaps.
#include "game/GameCamera/CameraTrace.h"

#include <cstdio>
#include <cstring>

#include "engine/NGC/NGC_Debug.h"
#include "game/GameCamera/GameProgrammaticCamera.h"
#include "game/GameCamera/GameSpecialCamera.h"
#include "game/LevelMgr.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"

namespace {

char s_Shot[64];   // the last shot asked for
char s_Shown[80];  // the owner last printed

}  // namespace

void CameraTraceShot(const FName& Name) {
    const char* Text = Name.GetName();
    std::snprintf(s_Shot, sizeof s_Shot, "%s", Text ? Text : "");
}

void CameraTraceForget() {
    s_Shot[0] = '\0';
    s_Shown[0] = '\0';
}

void CameraTraceFrame(const LevelMgr& Level) {
    if (!g_HostTraceCamera) return;
    char Owner[sizeof s_Shown] = "";
    if (Level.m_DebugCameraMode == DEBUG_CAMERA_MODE_FREE || Level.m_DebugCameraMode == DEBUG_CAMERA_MODE_FREE_WITH_INPUT)
        std::snprintf(Owner, sizeof Owner, "free");
    else if (Level.m_SpecialMoveMode && Level.m_SpecialCam && Level.m_SpecialCam->m_animating)
        std::snprintf(Owner, sizeof Owner, "shot %s", s_Shot);
    else if (Level.m_ProgrammaticCam && !Level.m_ProgrammaticCam->CamIsPaused && Level.m_ProgrammaticCam->NumPlayers > 0)
        std::snprintf(Owner, sizeof Owner, "match");
    if (Owner[0] == '\0' || std::strcmp(Owner, s_Shown) == 0) return;
    std::memcpy(s_Shown, Owner, sizeof s_Shown);
    DEBUG_PRINT("Camera at %u: %s\n", unsigned(VIGetRetraceCount()), Owner);
}
