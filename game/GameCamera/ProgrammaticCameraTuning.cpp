// The match camera's compiled-in tuning: the table per number of wrestlers on camera, its default row
// and the per-frame re-assertion of the tuning.
#include "game/GameCamera/GameProgrammaticCamera.h"

namespace {

constexpr float InitialCameraHeight = 230.0f;
constexpr float kStartCameraZHeight = 250.0f;

constexpr FProgrammaticSetting kSettingRows[4] = {
    {2300.0f, -4500.0f, 90.0f, -15.0f, 200.0f, 25.0f, 25.0f, 0.02f, -18.7f, 0.25f, 0.5f, 0.0f},
    {2300.0f, -4500.0f, 90.0f, -15.0f, 50.0f, 10.0f, 5.0f, 0.009f, -18.7f, 0.0625f, 0.125f, 13.0f},
    {2300.0f, -4500.0f, 90.0f, -15.0f, 50.0f, 10.0f, 5.0f, 0.009f, -18.7f, 0.0625f, 0.125f, 0.0f},
    {2300.0f, -4500.0f, 90.0f, -15.0f, 50.0f, 10.0f, 5.0f, 0.009f, -18.7f, 0.0625f, 0.125f, 0.0f},
};

bool s_Initialized = false;
FProgrammaticSetting s_DefaultSettings;

}  // namespace

float kMinCameraZHeight = kStartCameraZHeight;

// The working copy of the table, which may be changed at run time; kSettingRows stays constant so
// that the rows can be restored from it.
FProgrammaticSetting AGameProgrammaticCamera::ProgrammaticSettings[4] = {kSettingRows[0], kSettingRows[1],
                                                                        kSettingRows[2], kSettingRows[3]};

// Builds the default on first use from row 0 with LookAtZOffset cleared. The reference is to
// shared storage, so a write through it lasts until ProgrammaticCameraResetStatics forces a
// rebuild.
FProgrammaticSetting& GetDefaultProgrammaticSetting() {
    if (!s_Initialized) {
        s_Initialized = true;
        s_DefaultSettings = kSettingRows[0];
        s_DefaultSettings.LookAtZOffset = 0.0f;
    }
    return s_DefaultSettings;
}

// Rows 1 to 3 and the minimum height are overwritten on each call, so edits to them do not last.
// Row 0 is replaced only with init and otherwise keeps its changes.
void UpdateTuneData(bool init) {
    kMinCameraZHeight = InitialCameraHeight;
    if (init) AGameProgrammaticCamera::ProgrammaticSettings[0] = GetDefaultProgrammaticSetting();
    for (int Row = 1; Row < 4; ++Row) AGameProgrammaticCamera::ProgrammaticSettings[Row] = kSettingRows[Row];
}

// Row 0 returns to the table's own values here, not to the default with the cleared offset; that
// one arrives with the next UpdateTuneData(true).
void ProgrammaticCameraResetStatics() {
    kMinCameraZHeight = kStartCameraZHeight;
    s_Initialized = false;
    for (int Row = 0; Row < 4; ++Row) AGameProgrammaticCamera::ProgrammaticSettings[Row] = kSettingRows[Row];
}
