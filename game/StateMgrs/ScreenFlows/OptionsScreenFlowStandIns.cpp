// Stand-ins for the front end's sound and gameplay option screens (see the header).
#include "game/StateMgrs/ScreenFlows/OptionsScreenFlowStandIns.h"

#include <cstdio>

#include "engine/Draw.h"
#include "engine/Font.h"
#include "game/GameGame/HUDElements.h"
#include "game/GameGame/InGameMenu.h"
#include "game/GameSettings.h"
#include "game/HelpSystem/IngameMessageManager.h"

namespace {

// Keeps working copies of the volume and in-game help settings for a host menu and prints their
// values beside its rows. Call init on either screen before stepping, since later steps start from
// the values it reads. Volume steps pass through Write, which updates copy and live setting
// together, so leaving without keeping them needs revertChanges. The help toggle works the other
// way: it touches only its own copy until applyChanges stores it.
constexpr uint32_t kVolumeSteps = 20;

// A value in the value column of the host menu's row, at the row texts' height.
void DrawValue(int32_t row, const char* text) {
    const s_Vector2 At = g_InGameMenu.GetLineItem_SecondaryText_Position(row);
    // The host's row measures are halved for drawing, and the text height is added to y: a row
    // height of 40 gives 9.8, so a row at y 100 draws at 60 + 50 + 9.8 = 119.8.
    const float Height = 0.49f * g_InGameMenu.m_LineItemSize.y / 2.0f;
    DrawSetFlatColor(0xFFFFFFFF);
    FontSetJustification(FONT_JUSTIFY_LEFT);
    FontSetHeight(Height);
    FontDrawString(At.x / 2.0f, 60.0f + At.y / 2.0f + Height, text, 0);
}

}  // namespace

// ---- SoundOptionsScreenFlow (stand-in) ----

void SoundOptionsScreenFlow::initResources(float refPosX, float refPosY) {
    mRefPosX = refPosX;
    mRefPosY = refPosY;
}

void SoundOptionsScreenFlow::init() {
    const auto& Current = g_GameSettings.m_Current;
    mCurrentOption = 0;
    mValues[0] = Current.musicVolume;
    mValues[1] = Current.speechVolume;
    mValues[2] = Current.crowdVolume;
    mValues[3] = Current.effectsVolume;
    for (int32_t i = 0; i < kNumOptions; ++i) mInitValues[i] = mValues[i];
}

void SoundOptionsScreenFlow::optionPrevious() {
    if (mCurrentOption > 0) --mCurrentOption;
}

void SoundOptionsScreenFlow::optionNext() {
    if (mCurrentOption + 1 < kNumOptions) ++mCurrentOption;
}

void SoundOptionsScreenFlow::optionValuePrevious() {
    // The values are unsigned, so the test must come before the subtraction; 0 - 1 would wrap to a
    // huge volume.
    if (mValues[mCurrentOption] > 0) Write(mCurrentOption, mValues[mCurrentOption] - 1);
}

void SoundOptionsScreenFlow::optionValueNext() {
    if (mValues[mCurrentOption] < kVolumeSteps) Write(mCurrentOption, mValues[mCurrentOption] + 1);
}

void SoundOptionsScreenFlow::revertChanges() {
    // Going through Write puts back the live settings as well as the copies.
    for (int32_t i = 0; i < kNumOptions; ++i) Write(i, mInitValues[i]);
}

void SoundOptionsScreenFlow::Write(int32_t option, uint32_t value) {
    mValues[option] = value;
    switch (option) {
        case 0: g_GameSettings.SetMusicVolume(value); break;
        case 1:
            // Speech has its field and its mix set separately here, where the other three volumes
            // use one setter.
            g_GameSettings.m_Current.speechVolume = value;
            g_GameSettings.UpdateVolumeMix(value, &g_GameSettings.m_speechVolumeMix);
            break;
        case 2: g_GameSettings.SetCrowdVolume(value); break;
        default: g_GameSettings.SetEffectsVolume(value); break;
    }
}

void SoundOptionsScreenFlow::render() const {
    char Text[16];
    for (int32_t i = 0; i < kNumOptions; ++i) {
        std::snprintf(Text, sizeof Text, "%u", unsigned(mValues[i]));
        DrawValue(i, Text);
    }
}

// ---- GameplayOptionsScreenFlow (stand-in) ----

void GameplayOptionsScreenFlow::initResources(float refPosX, float refPosY, int isPauseMenu) {
    mRefPosX = refPosX;
    mRefPosY = refPosY;
    mIsPauseMenu = isPauseMenu;
}

void GameplayOptionsScreenFlow::init() { mInGameHelp = g_GameSettings.m_Current.bInGameHelp ? 1 : 0; }

// With only two values, stepping either way is the same flip.
void GameplayOptionsScreenFlow::optionValuePrevious() { mInGameHelp = !mInGameHelp; }

void GameplayOptionsScreenFlow::optionValueNext() { mInGameHelp = !mInGameHelp; }

void GameplayOptionsScreenFlow::applyChanges() {
    g_GameSettings.m_Current.bInGameHelp = mInGameHelp;
    // The setting is stored even when no message manager exists to switch.
    if (GMessageManager) GMessageManager->m_bEnabled = mInGameHelp;
}

void GameplayOptionsScreenFlow::render() const {
    // The on and off names the options menu's toggles show.
    if (const char* Text = HUDSymbolString(mInGameHelp ? 2773 : 2774)) DrawValue(0, Text);
}
