// The gameplay options.
#include "game/StateMgrs/ScreenFlows/GameplayOptionsScreen.h"

#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Texture.h"
#include "game/GameSettings.h"
#include "game/HelpSystem/IngameMessageManager.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

// Holds the options as plain indexes while the player edits them; the game settings are read in
// init and written in applyChanges. initResources must come before init, because it sets the value
// counts that init uses to bring the settings into range. The value methods then change an index
// and start an arrow's nudge. Drawing runs apart from this in a render task, which finds the
// screen through m_Screen and also advances the clock that times the nudge.
GameplayOptionsScreenFlow* GameplayOptionsScreenFlow::m_Screen = nullptr;

namespace {

s_thread* GameplayOptionsScreenThread = nullptr;
s_font* g_OptionsFont = nullptr;

constexpr float kRowPitch = 64.0f;
constexpr float kNudgeSeconds = 0.3f;
constexpr float kNudgeDistance = 15.0f;
constexpr float kRightArrowX = 900.0f;
constexpr long kOff = 0x80000AD6, kOn = 0x80000AD5;
constexpr long kPauseHelpOff = 0x8000211D, kPauseHelpOn = 0x8000211C;
constexpr long kDifficultyIds[3] = {0x80008BB0, 0x80008BB1, 0x80008BB2};

void GameplayOptionsRenderTask(s_thread*, void*) {
    if (GameplayOptionsScreenFlow::m_Screen) GameplayOptionsScreenFlow::m_Screen->render();
}

// The caller owns the copy; FreeStrings releases it with delete[].
long* CopyIds(const long* ids, int count) {
    long* copy = new long[count];
    for (int i = 0; i < count; ++i) copy[i] = ids[i];
    return copy;
}

}  // namespace

GameplayOptionsScreenFlow::GameplayOptionsScreenFlow() {
    ScreenClaimInstance(m_Screen, this, "GameplayOptionsScreen", "GameplayOptionsScreenFlow");
}

// Released without freeResources, the screen still takes its render task, resources and tables with it.
GameplayOptionsScreenFlow::~GameplayOptionsScreenFlow() {
    // FreeStrings nulls what it deletes, so the second pass inside freeResources finds nothing
    // left to free.
    FreeStrings();
    // The font and the render task are shared by the whole file, so only the instance that holds
    // m_Screen may release them.
    if (m_Screen == this) {
        freeResources();
        m_Screen = nullptr;
    }
    m_ArrowTexture = nullptr;
}

void GameplayOptionsScreenFlow::FreeStrings() {
    for (long*& ids : m_StringID) {
        delete[] ids;
        ids = nullptr;
    }
}

void GameplayOptionsScreenFlow::initResources(float x, float y, int isPauseMenu) {
    m_ArrowTexture = TextureLoad("CAP_ARROW", nullptr);
    if (!g_OptionsFont) g_OptionsFont = FontLoad("EUROSTILE22", nullptr);
    if (!GameplayOptionsScreenThread)
        GameplayOptionsScreenThread = ScreenStartRenderTask("GameplayOptionsScreenRenderThread",
                                                            GameplayOptionsRenderTask, kSubScreenRenderPriority);
    m_IsPauseMenu = isPauseMenu;
    // The table pointers are overwritten below, so the tables of an earlier call must go first.
    FreeStrings();

    const auto layOut = [&](int option, float rowY, float arrowY) {
        m_OptionElement[option].m_Position = {x + 120.0f, rowY};
        m_OptionElement[option].m_Size = {0.0f, 20.0f};
        // The left arrows move with x, while the right ones stand at a fixed place whatever x is.
        const float arrowX[4] = {x - 46.0f, x - 62.0f, kRightArrowX, kRightArrowX + 16.0f};
        for (int a = 0; a < 4; ++a) {
            m_Arrow[option][a].m_Position = {arrowX[a], arrowY};
            m_Arrow[option][a].m_Size = {32.0f, 64.0f};
        }
    };

    if (isPauseMenu) {
        // An option with a count of 0 is passed over by renderScreen.
        for (long& count : m_OptionValues) count = 0;
        const long ids[2] = {kPauseHelpOff, kPauseHelpOn};
        m_OptionValues[kHelpOption] = 2;
        m_StringID[kHelpOption] = CopyIds(ids, 2);
        // This is the place of the second row in the full list, where the arrows stand at y - 56 +
        // 64 = y + 8.
        layOut(kHelpOption, y + kRowPitch, y + 8.0f);
        return;
    }
    const long onOff[2] = {kOff, kOn};
    for (int i = 0; i < kNumOptions; ++i) {
        // The count must match the number of ids copied on the next line, since renderScreen uses
        // it as the bound when it reads the table.
        m_OptionValues[i] = i == 0 ? 3 : 2;
        m_StringID[i] = i == 0 ? CopyIds(kDifficultyIds, 3) : CopyIds(onOff, 2);
        layOut(i, y + kRowPitch * float(i), y - 56.0f + kRowPitch * float(i));
    }
}

void GameplayOptionsScreenFlow::init() {
    m_Time = 0.0f;
    m_ArrowAnimPosition[0] = m_ArrowAnimPosition[1] = {0.0f, 0.0f};
    m_ArrowAlpha[0] = m_ArrowAlpha[1] = 255;
    m_ArrowAnimActive[0] = m_ArrowAnimActive[1] = false;
    m_ArrowAnimTime = 0.0f;
    m_CurrentOption = m_IsPauseMenu ? kHelpOption : 0;
    g_GameSettings.Mirror();
    const auto& settings = g_GameSettings.m_Current;
    m_CurrentOptionValue[0] = long(settings.difficulty);
    m_CurrentOptionValue[1] = settings.bSubtitles;
    m_CurrentOptionValue[2] = settings.bPlayMovies;
    m_CurrentOptionValue[3] = settings.bInGameHelp;
    m_CurrentOptionValue[4] = settings.bAutoSave;
    // A setting outside its option's values shows as the nearest one.
    for (int i = 0; i < kNumOptions; ++i) {
        const long last = m_OptionValues[i] > 0 ? m_OptionValues[i] - 1 : 1;
        if (m_CurrentOptionValue[i] < 0) m_CurrentOptionValue[i] = 0;
        if (m_CurrentOptionValue[i] > last) m_CurrentOptionValue[i] = last;
    }
}

void GameplayOptionsScreenFlow::optionNext() {
    // The selection stops at the last option and does not wrap to the first.
    if (m_CurrentOption < kNumOptions - 1) ++m_CurrentOption;
}

void GameplayOptionsScreenFlow::optionPrevious() {
    if (m_CurrentOption > 0) --m_CurrentOption;
}

void GameplayOptionsScreenFlow::optionValueNext() {
    long& value = m_CurrentOptionValue[m_CurrentOption];
    // At the last value the index stays, but the nudge still starts, so the press has a visible
    // answer.
    if (value < m_OptionValues[m_CurrentOption] - 1) ++value;
    startAnim(true);
}

void GameplayOptionsScreenFlow::optionValuePrevious() {
    long& value = m_CurrentOptionValue[m_CurrentOption];
    if (value > 0) --value;
    startAnim(false);
}

void GameplayOptionsScreenFlow::startAnim(bool right) {
    m_ArrowAnimActive[right ? 1 : 0] = true;
    // Only one arrow moves at a time, because both sides share the single start time set below. A
    // press during a nudge starts it afresh.
    m_ArrowAnimActive[right ? 0 : 1] = false;
    m_ArrowAnimPosition[0] = m_ArrowAnimPosition[1] = {0.0f, 0.0f};
    m_ArrowAnimTime = m_Time;
    m_ArrowAlpha[0] = m_ArrowAlpha[1] = 255;
}

void GameplayOptionsScreenFlow::applyChanges() {
    auto& settings = g_GameSettings.m_Current;
    settings.difficulty = ECharacterAIDifficulty(m_CurrentOptionValue[0]);
    settings.bSubtitles = int(m_CurrentOptionValue[1]);
    settings.bPlayMovies = int(m_CurrentOptionValue[2]);
    settings.bInGameHelp = int(m_CurrentOptionValue[3]);
    settings.bAutoSave = int(m_CurrentOptionValue[4]);
    // The message manager has its own flag, which must be set along with the setting; the pointer
    // is tested because there may be no manager.
    if (GMessageManager) GMessageManager->m_bEnabled = settings.bInGameHelp;
}

void GameplayOptionsScreenFlow::freeResources() {
    if (m_ArrowTexture) TextureFree(m_ArrowTexture);
    m_ArrowTexture = nullptr;
    if (g_OptionsFont) FontFree(g_OptionsFont);
    g_OptionsFont = nullptr;
    ScreenKillRenderTask(GameplayOptionsScreenThread);
    FreeStrings();
}

void GameplayOptionsScreenFlow::render() {
    if (m_Screen != this) return;
    ScreenDrawState2D drawState;
    const Transform2D identity;
    renderScreen(identity);
}

void GameplayOptionsScreenFlow::renderScreen(const Transform2D& transform) {
    // The clock gains a fixed step for each draw, so the nudge is timed by the number of draws and
    // not by measured time.
    m_Time += kScreenClockStep;
    const int first = m_IsPauseMenu ? kHelpOption : 0;
    const int last = m_IsPauseMenu ? kHelpOption : kNumOptions - 1;
    for (int i = first; i <= last; ++i) {
        if (!m_StringID[i] || m_OptionValues[i] < 1) continue;
        const bool current = i == m_CurrentOption;
        const long value = m_CurrentOptionValue[i];

        // The value.
        s_font* oldFont = CurrentFont;
        if (g_OptionsFont) FontSet(g_OptionsFont);
        FontSetJustification(FONT_JUSTIFY_CENTER);
        const MenuElement& text = m_OptionElement[i];
        FontSetHeight(LayoutToScreenH(text.m_Size.y));
        DrawSetFlatColor(current ? 0xFFFFFFFF : 0x999999FF);
        // The index is checked against the count before the read, because the table holds exactly
        // that many ids.
        if (value >= 0 && value < m_OptionValues[i])
            if (const char* string = MenuStringText(m_StringID[i][value]))
                FontDrawString(LayoutToScreenX(text.m_Position.x), LayoutToScreenY(text.m_Position.y), string, 0);
        FontSet(oldFont);

        // The nudge.
        const float d = m_Time - m_ArrowAnimTime;
        bool nudging = false;
        for (int side = 0; side < 2; ++side) {
            if (m_ArrowAnimActive[side] && d < kNudgeSeconds) {
                // Halfway through, at 0.15 s, the offset is 7.5 units and the alpha is 255 - 127 =
                // 128.
                m_ArrowAnimPosition[side].x = kNudgeDistance * d / kNudgeSeconds;
                m_ArrowAlpha[side] = 255 - long(255.0f * d / kNudgeSeconds);
                nudging = true;
            }
        }
        // Clearing the flags matters as much as resetting the offsets: the arrow tests below read
        // them, and a flag left set would keep an arrow on screen at the end of the range.
        if (!nudging) {
            m_ArrowAnimPosition[0] = m_ArrowAnimPosition[1] = {0.0f, 0.0f};
            m_ArrowAlpha[0] = m_ArrowAlpha[1] = 255;
            m_ArrowAnimActive[0] = m_ArrowAnimActive[1] = false;
        }

        // The arrows of the current option.
        if (!current) continue;
        // After a step from 1 to 0 there is no lower value, yet the left arrow stays until its
        // nudge has faded out.
        const bool showLeft = value > 0 || m_ArrowAnimActive[0];
        const bool showRight = value < m_OptionValues[i] - 1 || m_ArrowAnimActive[1];
        for (int side = 0; side < 2; ++side) {
            if (!(side == 0 ? showLeft : showRight)) continue;
            // Of the option's four arrow slots, 0 is the left arrow drawn here and 2 the right
            // one.
            const MenuElement& arrow = m_Arrow[i][side == 0 ? 0 : 2];
            const uint32_t color = 0xFFFF0000u | (uint32_t(m_ArrowAlpha[side]) & 0xFF);
            const float x = arrow.m_Position.x + m_ArrowAnimPosition[side].x;
            // One texture serves both sides: the left arrow runs u from 1 to 0, which mirrors it.
            DrawTransformedRect(color, m_ArrowTexture, &transform, LayoutToScreenX(x),
                                LayoutToScreenY(arrow.m_Position.y), LayoutToScreenW(arrow.m_Size.x),
                                LayoutToScreenH(arrow.m_Size.y), side == 0 ? 1.0f : 0.0f, 0.0f,
                                side == 0 ? 0.0f : 1.0f, 1.0f, 1);
        }
        DrawSetTexture(nullptr, 0);
    }
}
