// The loading screen and the story flow's loading text (see the header). The sprite set and the font
// come from the resident archive and stay held between screens; a picture archive is held only while
// the screen fades in, the picture's textures until the screen ends.
#include "game/GameGame/Presentation/LoadingScreen.h"

#include <cstdio>
#include <cstring>

#include "GameTables.h"
#include "engine/Fade.h"
#include "engine/Font.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/Pad.h"
#include "engine/QorThread.h"
#include "engine/Sprite.h"
#include "engine/SymbolTrans.h"
#include "engine/Texture.h"
#include "engine/Wad.h"
#include "game/GameGame/Match/GameMatchManager.h"
#include "game/GameGame/Story/StoryModeManager.h"
#include "platform/host/HostTrace.h"
#include "platform/vi/vi.h"

LoadingScreenClass g_LoadingScreen;
LoadingTextWidget g_LoadingScreenTextWidget;
// The sprite set, font and task below are shared: LoadingScreenClass and LoadingTextWidget both
// use the font and the task, and a null pointer means "not loaded" or "not running". Whoever frees
// one must null it, or the next Init or AddLoadingTask would keep a dead handle.
s_sprite_set* loadsprites = nullptr;
s_font* loadfont = nullptr;
s_thread* loadthread = nullptr;

namespace {

// ---- The tip tables, laid out from the symbol sequence ----
constexpr uint32_t FIRST_TIP_SYMBOL = 46660;
// The tips that have a description per controller kind, in the order of the sequence.
constexpr int32_t ThreeDescriptionTips[NUM_CONTROLLER_SPECIFIC_TIPS] = {15, 17, 18, 21, 26, 27, 28, 30, 36, 37};

// Filled at compile time by MakeTipTables. `titles` and `descriptions` are indexed by tip,
// `specific` by a tip's place k in ThreeDescriptionTips, and `variants` by 3k + kind.
struct TipTables {
    uint32_t titles[NUM_COACHING_TIPS] = {};
    uint32_t descriptions[NUM_COACHING_TIPS] = {};
    int32_t specific[NUM_CONTROLLER_SPECIFIC_TIPS] = {};
    uint32_t variants[3 * NUM_CONTROLLER_SPECIFIC_TIPS] = {};
};

// Walks the tips in order, handing out consecutive symbols: two for an ordinary tip, four for one
// with three descriptions. Tips 0 to 14 take 30 symbols, so tip 15 has title 46690 and
// descriptions 46691 to 46693, and tip 16 starts at 46694.
constexpr TipTables MakeTipTables() {
    TipTables t;
    uint32_t symbol = FIRST_TIP_SYMBOL;
    int k = 0;
    for (int tip = 0; tip < NUM_COACHING_TIPS; ++tip) {
        t.titles[tip] = SYMBOL_ID_FLAG | symbol++;
        // `symbol` is not advanced here, so for a three-description tip the plain description is
        // the same symbol as variant 0.
        t.descriptions[tip] = SYMBOL_ID_FLAG | symbol;
        // k moves on only when its entry matches, so ThreeDescriptionTips must stay in ascending
        // order; an entry out of order would never match and would block those after it.
        if (k < NUM_CONTROLLER_SPECIFIC_TIPS && ThreeDescriptionTips[k] == tip) {
            t.specific[k] = tip;
            for (int v = 0; v < 3; ++v) t.variants[3 * k + v] = SYMBOL_ID_FLAG | (symbol + uint32_t(v));
            symbol += 3;
            ++k;
        } else {
            symbol += 1;
        }
    }
    return t;
}
constexpr TipTables Tips = MakeTipTables();
// The 43 titles, 33 single descriptions and 30 variants make 106 symbols, 46660 to 46765. A wrong
// or missing entry in the tip list that shifts this total stops the build here.
static_assert(Tips.titles[NUM_COACHING_TIPS - 1] == (SYMBOL_ID_FLAG | 46764), "the last tip's title is 46764");
static_assert(Tips.descriptions[NUM_COACHING_TIPS - 1] == (SYMBOL_ID_FLAG | 46765), "its description is 46765");
// An entry of `specific` that was not reached stays 0, so the last one being 37 proves that k ran
// through the whole list.
static_assert(Tips.specific[NUM_CONTROLLER_SPECIFIC_TIPS - 1] == 37, "every three-description tip is keyed");

constexpr uint32_t SYM_LOADING = 2811;
constexpr uint32_t SYM_UP_NEXT = 73678;
constexpr uint32_t SYM_MATCHES_REMAINING = 26627;
constexpr uint32_t LOADING_PRIORITY = 5198;
constexpr uint32_t PICTURE_PRIORITY = 5199;
constexpr float LOADING_TEXT_SIZE = 20.0f;
// Frames advanced per Tick, not per second: a loop of eight frames takes about 60 drawn frames.
constexpr float SPINNER_SPEED = 0.1333f;

// The two tip pictures, each with the rectangles of the tip's title and description.
struct TipPicture {
    const char* archive;
    const char* picture;
    s_Irect16 title, description;
};
// The text boxes belong to the picture and must be changed with it: the second picture's boxes sit
// 17 lower than the first's (294 against 277, 326 against 309).
constexpr TipPicture TipPictures[2] = {
    {"DLOAD00.WAD", "COACHTIPS00_", {95, 277, 450, 28}, {126, 309, 400, 55}},
    {"DLOAD01.WAD", "COACHTIPS01_", {95, 294, 450, 28}, {126, 326, 400, 55}},
};
struct RandomPicture {
    const char* archive;
    const char* picture;
};
constexpr RandomPicture RandomPictures[2] = {{"DLOAD02.WAD", "STORYLOCKER00_"}, {"DLOAD03.WAD", "STORYLOCKER01_"}};

// The campaign panel's colours by story type (Legends, Superstars, TagTeam), RGBA.
constexpr uint32_t StoryOpponentColors[3] = {0xAA03D6FF, 0xD00F04FF, 0x33CC00FF};

// The match-type line of the campaign panel.
uint32_t MatchTypeSymbol(uint8_t matchType, int32_t storyType) {
    switch (matchType) {
        case EMatchType_TagTeamTornado: return 3039;
        case EMatchType_Handicap: return 3059;
        case EMatchType_TripleThreat: return 3057;
        case EMatchType_FatalFourWay: return 3058;
        case EMatchType_EliminationMatch: return storyType == eStoryType_TagTeam ? 74927 : 3043;
        default: return 3056;
    }
}

// The symbol of a roster wrestler's display name; 0 (no text) for anything else.
uint32_t PlayerNameSymbol(e_player_idx wrestler) {
    if (wrestler < 1 || wrestler >= PLAYER_DATA_SET_COUNT) return 0;
    // The table holds whole symbolic ids, while HUDSymbolString is given the bare symbol number,
    // so the flag bit is taken off.
    return PlayerNameStringId[wrestler] & ~SYMBOL_ID_FLAG;
}

// Copies all or nothing: a null or too long source leaves an empty string, not a cut one. `size`
// counts the terminator, so the 16-byte m_ScreenName takes up to 15 characters. `from` must not be
// `to`, because the first byte is cleared before the source is read.
void CopyName(char* to, size_t size, const char* from) {
    to[0] = 0;
    if (from && std::strlen(from) < size) std::strcpy(to, from);
}

// Returns the font already held, or loads it. The current font is saved and set again around the
// load, so the caller's drawing state does not depend on what FontLoad does to it.
s_font* HoldFont(s_font* font, const char* name) {
    if (font) return font;
    s_font* Current = CurrentFont;
    font = FontLoad(name, nullptr);
    FontSet(Current);
    return font;
}

// Does nothing while a task is running, so a second StartScreen or a widget's Init does not add a
// second one that would draw and tick twice per frame.
void AddLoadingTask() {
    if (!loadthread)
        loadthread = ThreadInsertPriorityDebug("LoadingScreenRenderThread", nullptr, nullptr, LoadingScreenRenderThread,
                                               nullptr, LOADING_PRIORITY);
}

void KillLoadingTask() {
    if (loadthread) ThreadKill(loadthread);
    loadthread = nullptr;
}

// Draws the text in black at the offset, then in its colour on top; the order matters because the
// second draw must cover the first. The flat colour is left at `color`, and null text draws
// nothing.
void DrawShadowed(float x, float y, const char* text, uint32_t color, float dx, float dy) {
    if (!text) return;
    DrawSetFlatColor(0x000000FF);
    FontDrawString(x + dx, y + dy, text, 0);
    DrawSetFlatColor(color);
    FontDrawString(x, y, text, 0);
}

// A text with its baseline at the row's y + its height.
void DrawRowText(const MenuElement& row, uint32_t symbol, uint32_t color) {
    // The caller must have set the font and the justification: row.m_Position.x is the left edge
    // of the text when left-justified and the right edge when right-justified. The row's width is
    // not used.
    const char* Text = HUDSymbolString(symbol);
    if (!Text) return;
    DrawSetFlatColor(color);
    FontSetHeight(row.m_Size.y);
    // The "up next" row at y 72 with height 22 is drawn with its baseline at 94.
    FontDrawString(row.m_Position.x, row.m_Position.y + row.m_Size.y, Text, 0);
}

void DrawPicture(s_texture* texture, uint32_t color, const MenuElement& e, float angle) {
    // Elements are placed by their top-left corner but the rectangle is drawn about its centre, so
    // half the size is added. The number picture at (74.5, 266.5), 141 square, is centred on (145,
    // 337).
    const s_Vector3 Centre = {e.m_Position.x + e.m_Size.x / 2, e.m_Position.y + e.m_Size.y / 2, 0.0f, 0.0f};
    DrawFilledRectRot(texture, color, &Centre, &e.m_Size, angle, 0.0f, 0.0f, 1.0f, 1.0f);
    // Clears the texture so that later drawing does not pick up this picture.
    DrawSetTexture(nullptr, 0);
}

MenuElement Place(float x, float y, float w, float h) { return {{x, y}, {w, h}}; }

}  // namespace


// The public names are references into Tips, so there is one copy of the tables and they are ready
// before any run-time initialisation.
const uint32_t (&CoachingTips_Title_StringId)[NUM_COACHING_TIPS] = Tips.titles;
const uint32_t (&CoachingTips_Description_StringId)[NUM_COACHING_TIPS] = Tips.descriptions;
const int32_t (&CoachingTips_Wii_ControllerSpecific_Idx)[NUM_CONTROLLER_SPECIFIC_TIPS] = Tips.specific;
const uint32_t (&CoachingTips_Description_Wii_ControllerSpecific_StringId)[3 * NUM_CONTROLLER_SPECIFIC_TIPS] =
    Tips.variants;
// Indexed by story type in the same order as StoryOpponentColors; the two must be kept in step.
const char* const StoryProgressNumberPrefix[3] = {"AXQLEGENDSNO", "AXQSUPERSTNO", "AXQTAGTEAMNO"};

// ---- LoadingScreenClass ----

LoadingScreenClass::LoadingScreenClass() = default;

// What the screen holds lives in the engine's heaps, which go with the process before the static
// objects do; Deinit is the release while the engine runs.
LoadingScreenClass::~LoadingScreenClass() = default;

// Runs at every StartScreen. The sprites and font are loaded only the first time, while the layout
// values are set again each time. Clearing m_Enabled keeps Render from drawing until StartScreen
// has finished its setup.
void LoadingScreenClass::Init() {
    m_Enabled = 0;
    m_fTime = 0.0f;
    if (!loadsprites) loadsprites = SpriteLoad("LOAD0_POF", nullptr);
    loadfont = HoldFont(loadfont, "EUROSTILE22");
    // Without the sprite set the rest is skipped, so the loading word and its width keep whatever
    // they had before.
    if (!loadsprites) return;
    m_SpinningLogo.SetLoop(1, 8);
    m_SpinningLogo.m_AnimationSpeed = SPINNER_SPEED;
    m_SpinningLogo.m_Looped = 1;
    m_SpinningLogo.m_Size = {32.0f, 32.0f};
    m_KRXLogo.m_SpriteIndex = 0;
    m_KRXLogo.m_Size = {224.0f, 224.0f};
    m_LoadingText.m_TextSize = LOADING_TEXT_SIZE;
    CopyName(m_LoadingText.m_Text, sizeof m_LoadingText.m_Text, HUDSymbolString(SYM_LOADING));
    // The width is measured with the same font and height that Render uses; StartScreen needs it
    // to place the word against the right edge. The previous font is then set again.
    s_font* Previous = FontSet(loadfont);
    FontSetHeight(LOADING_TEXT_SIZE);
    m_LoadingLength = FontStringWidth(m_LoadingText.m_Text);
    FontSet(Previous);
}

// The task goes first because it draws with the font and the sprites. With the pointers nulled, a
// later Init loads both again.
void LoadingScreenClass::Deinit() {
    KillLoadingTask();
    if (loadfont) FontFree(loadfont);
    loadfont = nullptr;
    if (loadsprites) SpriteFree(loadsprites);
    loadsprites = nullptr;
}

// Called once from each enabled Render, so the logo's speed follows the frame rate.
void LoadingScreenClass::Tick() {
    m_SpinningLogo.m_CurrentFrame += m_SpinningLogo.m_AnimationSpeed;
    // Render truncates the frame to an integer, so the wrap waits for LoopEnd + 1; wrapping at
    // LoopEnd would cut the last frame short. With a loop of 1 to 8, 8.95 steps to about 9.08 and
    // goes back to 1.
    if (m_SpinningLogo.m_CurrentFrame >= float(m_SpinningLogo.m_LoopEnd + 1))
        m_SpinningLogo.m_CurrentFrame = float(m_SpinningLogo.m_LoopStart);
}

// Picks a tip and, for a tip with a description per controller kind, the variant of one of the kinds
// connected; with none of the kinds connected the tip keeps its plain description.
void LoadingScreenClass::ChooseTip() {
    m_RandomCoachingTipIdx = int32_t(QorRand() % NUM_COACHING_TIPS);
    m_UseControllerSpecificCoachingTip = 0;
    for (int k = 0; k < NUM_CONTROLLER_SPECIFIC_TIPS; ++k) {
        if (CoachingTips_Wii_ControllerSpecific_Idx[k] != m_RandomCoachingTipIdx) continue;
        m_ControllerTypeAvailable[0] = m_ControllerTypeAvailable[1] = m_ControllerTypeAvailable[2] = 0;
        for (int slot = 0; slot < PAD_COUNT; ++slot) {
            if (!Pad[slot].status) continue;
            ContGetStatus(slot, &m_PadType, &m_PadResult);
            // The chain counts one kind per slot, and its order decides which. The three flags use
            // the same indices as the description variants.
            if (m_PadType == 1)
                m_ControllerTypeAvailable[0] = 1;
            else if (ContGetGCAvailable(slot))
                m_ControllerTypeAvailable[1] = 1;
            else if (m_PadType == 2)
                m_ControllerTypeAvailable[2] = 1;
        }
        const uint32_t Kinds = uint32_t(m_ControllerTypeAvailable[0] + m_ControllerTypeAvailable[1] +
                                        m_ControllerTypeAvailable[2]);
        // Leaves the flag at 0, so RenderTip uses the plain description, and keeps the modulo
        // below from dividing by zero.
        if (Kinds == 0) break;
        // Picks the Pick-th connected kind. The test on availability comes first, so Pick counts
        // down only on connected kinds. With flags {1, 0, 1} and Pick 1, kind 0 uses up the count,
        // kind 1 is passed over and kind 2 is taken; for k = 1 that is variant 5. Pick is below
        // Kinds, so the search ends within the three flags.
        uint32_t Pick = QorRand() % Kinds;
        int Kind = 0;
        while (!m_ControllerTypeAvailable[Kind] || Pick-- != 0) ++Kind;
        m_RandomCoachingTipDescIdx = 3 * k + Kind;
        m_UseControllerSpecificCoachingTip = 1;
        break;
    }
}

// Works out the campaign panel from the current story and match settings. With `keepPicture` only
// the picture's name is left from the last screen; the texts, layout and textures are made anew.
void LoadingScreenClass::SetUpStoryProgress(bool keepPicture, const char* name) {
    if (!keepPicture) CopyName(m_ScreenName, sizeof m_ScreenName, name);
    const int32_t Story = g_StoryModeManager.m_StoryType;
    // Guards the two tables indexed by story type. An unknown story gets colour 0 and a number
    // picture name without a prefix.
    const bool Known = Story >= eStoryType_Legends && Story <= eStoryType_TagTeam;
    m_AXQMatchTypeStringId = MatchTypeSymbol(UGameMatchManager::Singleton()->MatchType, Story);
    // Cleared first because fewer than three may be filled in below; a 0 entry is skipped when
    // drawing.
    for (e_player_idx& Opponent : m_AXQOpponentsPlayerIdx) Opponent = 0;
    // In a tag team story the opponents are in slots 2 and 3. Otherwise they follow from slot 1,
    // so a match of four fills all three rows and a match of two only the first.
    if (Story == eStoryType_TagTeam) {
        m_AXQOpponentsPlayerIdx[0] = g_GameSettings.GetSelectedCharacter(2);
        m_AXQOpponentsPlayerIdx[1] = g_GameSettings.GetSelectedCharacter(3);
    } else {
        for (int slot = 1; slot < g_GameSettings.m_Current.iNumPlayers && slot <= 3; ++slot)
            m_AXQOpponentsPlayerIdx[slot - 1] = g_GameSettings.GetSelectedCharacter(slot);
    }
    m_StoryProgressLeftSide = Story == eStoryType_Superstars ? 0 : 1;
    // The right-hand x is the mirror of the left on a 640-wide screen (640 - 51 = 589) and serves
    // as the right edge of right-justified text. The opponent rows stand 22.5 further right on
    // either side.
    const float TextX = m_StoryProgressLeftSide ? 51.0f : 589.0f;
    const float OpponentX = m_StoryProgressLeftSide ? 73.5f : 611.5f;
    m_AXQUpNext = Place(TextX, 72.0f, 0.0f, 22.0f);
    m_AXQMatchType = Place(TextX, 98.0f, 0.0f, 31.0f);
    m_AXQOpponents[0] = Place(OpponentX, 144.5f, 0.0f, 28.0f);
    m_AXQOpponents[1] = Place(OpponentX, 174.0f, 0.0f, 28.0f);
    m_AXQOpponents[2] = Place(OpponentX, 204.0f, 0.0f, 28.0f);
    m_AXQMatchesRemaining = Place(210.0f, 317.5f, 0.0f, 37.0f);
    m_AXQHalfTone = Place(39.25f, 241.25f, 198.5f, 198.5f);
    m_AXQNumMatches = Place(74.5f, 266.5f, 141.0f, 141.0f);
    m_AXQOpponentTextColor = Known ? StoryOpponentColors[Story] : 0;
    // A screen started again without an EndScreen still holds the last textures, so each is freed
    // before its pointer is replaced.
    if (m_AXQHalfToneTexture) TextureFree(m_AXQHalfToneTexture);
    m_AXQHalfToneTexture = TextureLoad("IGSHAREDART_IDB", nullptr);
    char Number[32];
    // Five matches left in the Legends story give "AXQLEGENDSNO5". Twelve prefix characters and
    // the longest int fit in the 32 bytes.
    std::snprintf(Number, sizeof Number, "%s%d", Known ? StoryProgressNumberPrefix[Story] : "",
                  g_StoryModeManager.GetNumMatchesRemaining());
    if (m_AXQNumMatchesTexture) TextureFree(m_AXQNumMatchesTexture);
    m_AXQNumMatchesTexture = TextureLoad(Number, nullptr);
}

// Sets up the content for the type, starts the task, goes to black, then fades the picture in and
// blocks until the fade is done. eLoadScreen_LastUsed keeps the stored type, but a tip or random
// screen still draws a new tip or picture.
void LoadingScreenClass::StartScreen(eLoadScreenType type, const char* name, int) {
    Init();
    const bool LastUsed = type == eLoadScreen_LastUsed;
    if (!LastUsed) m_ScreenType = type;
    if (m_Wad) WadFree(m_Wad);
    m_Wad = nullptr;

    const float W = float(DrawContext.screenSize.x), H = float(DrawContext.screenSize.y);
    // Laid out from the right edge: the word ends 20 before it and the logo stands 32 left of the
    // word. On a 640 x 480 screen a word 80 wide starts at x 540 and the logo is at 508, both at y
    // 448.
    m_LoadingText.m_Position = {W - m_LoadingLength - 20.0f, H - 32.0f, 0.0f, 0.0f};
    m_SpinningLogo.m_Position = {m_LoadingText.m_Position.x - 32.0f, H - 32.0f, 0.0f, 0.0f};

    // Used only by the trace output; -1 means no tip was chosen.
    int32_t TipShown = -1;
    switch (m_ScreenType) {
        case eLoadScreen_RandomLoadScreenWithTip:
        case eLoadScreen_Blank: {
            ChooseTip();
            TipShown = m_RandomCoachingTipIdx;
            const TipPicture& Picture = TipPictures[(QorRand() & 1) ? 0 : 1];
            CopyName(m_ScreenName, sizeof m_ScreenName, Picture.picture);
            m_CoachingTipTitleSpace = Picture.title;
            m_CoachingTipDescriptionSpace = Picture.description;
            // The archive has to be in memory before DrawScreenTextureStart below asks for its
            // picture by name.
            m_Wad = WadLoadAsyncWait(Picture.archive, 0);
            break;
        }
        // No archive is loaded for a specific or story progress screen; the caller only names the
        // picture.
        case eLoadScreen_SpecificLoadScreen:
            CopyName(m_ScreenName, sizeof m_ScreenName, name);
            break;
        case eLoadScreen_StoryProgress:
            SetUpStoryProgress(LastUsed, name);
            break;
        // Takes the plain random screen and any type without a case of its own.
        default: {
            const RandomPicture& Picture = RandomPictures[(QorRand() & 1) ? 0 : 1];
            CopyName(m_ScreenName, sizeof m_ScreenName, Picture.picture);
            m_Wad = WadLoadAsyncWait(Picture.archive, 0);
            break;
        }
    }

    // The task may run from here on, but Render returns at once while m_Enabled is still 0.
    AddLoadingTask();
    if (g_HostTraceHud)
        DEBUG_PRINT("LoadingScreen at %u: start type %d, tip %d, picture %s\n", unsigned(VIGetRetraceCount()),
                    int(m_ScreenType), int(TipShown),
                    m_ScreenType == eLoadScreen_Blank || !m_ScreenName[0] ? "none" : m_ScreenName);
    // Black at once, then the picture fades in from it.
    DrawFade(FADE_OUT, 0.0f, 0x000000FF, 0);
    // Raised only after the cut to black, so the logo and the word do not appear over the scene
    // being left.
    m_Enabled = 1;
    if (m_ScreenType != eLoadScreen_Blank) DrawScreenTextureStart(m_ScreenName, SCREEN_FLAT, PICTURE_PRIORITY);
    DrawFade(FADE_IN, 1.0f, 0x000000FF, 1);
    // The archive is freed only after this wait, so it stays loaded through the whole fade.
    DrawWaitFade();
    if (m_Wad) WadFree(m_Wad);
    m_Wad = nullptr;
}

// Undoes StartScreen. The task is stopped before the panel's textures are freed, because
// RenderStoryProgress draws with them.
void LoadingScreenClass::EndScreen(bool fade) {
    if (fade) {
        DrawFade(FADE_OUT, 1.0f, 0x000000FF, 0);
        DrawWaitFade();
    }
    // Must be tested before the type is changed below: a blank screen never started a picture,
    // while a story progress screen did and has to end it.
    if (m_ScreenType != eLoadScreen_Blank) DrawScreenEnd();
    KillLoadingTask();
    // A later eLoadScreen_LastUsed therefore gives a blank screen, not a progress panel for a
    // match that is over.
    if (m_ScreenType == eLoadScreen_StoryProgress) m_ScreenType = eLoadScreen_Blank;
    if (m_AXQHalfToneTexture) TextureFree(m_AXQHalfToneTexture);
    m_AXQHalfToneTexture = nullptr;
    if (m_AXQNumMatchesTexture) TextureFree(m_AXQNumMatchesTexture);
    m_AXQNumMatchesTexture = nullptr;
    m_Enabled = 0;
    if (g_HostTraceHud) DEBUG_PRINT("LoadingScreen at %u: end\n", unsigned(VIGetRetraceCount()));
}

void LoadingScreenClass::RenderTip() {
    const s_Irect16& T = m_CoachingTipTitleSpace;
    const s_Irect16& D = m_CoachingTipDescriptionSpace;
    FontSetJustification(FONT_JUSTIFY_CENTER);
    const float TitleHeight = float(T.h);
    // The title's height is 0.8 of its box, and its baseline lies half that height below the box's
    // middle, plus 3. For the first picture's box (y 277, height 28) the text is 22.4 high with
    // its baseline at 305.2.
    FontSetHeight(0.8f * TitleHeight);
    DrawShadowed(float(T.x) + float(T.w) / 2, float(T.y) + TitleHeight / 2 + 0.4f * TitleHeight + 3.0f,
                 HUDSymbolString(CoachingTips_Title_StringId[m_RandomCoachingTipIdx] & ~SYMBOL_ID_FLAG), 0xFFCC00FF,
                 1.0f, 2.0f);
    const uint32_t Description = m_UseControllerSpecificCoachingTip
                                     ? CoachingTips_Description_Wii_ControllerSpecific_StringId[m_RandomCoachingTipDescIdx]
                                     : CoachingTips_Description_StringId[m_RandomCoachingTipIdx];
    const char* Text = HUDSymbolString(Description & ~SYMBOL_ID_FLAG);
    if (!Text) return;
    // The scale is the number of lines the box is meant to hold: 55 / 4 gives a text height of
    // 13.75. It has to be set before the wrap below, which measures the words against the box's
    // width.
    FontSetHeight(float(D.h) / m_CoachingTipDescScaleY);
    int32_t Lines = 0;
    const char* Wrapped = FontWordWrapStringMetaNoAlloc(Text, float(D.w), &Lines, 0);
    // Wrapped text of 256 characters or more does not fit and is drawn as nothing.
    CopyName(m_DescriptionTextWrapped, sizeof m_DescriptionTextWrapped, Wrapped);
    m_NumLines = Lines;
    DrawSetFlatColor(0xFFFFFFFF);
    FontDrawString(float(D.x) + float(D.w) / 2, float(D.y) + float(D.h) / m_CoachingTipDescScaleY + 2.0f,
                   m_DescriptionTextWrapped, 0);
}

void LoadingScreenClass::RenderStoryProgress() {
    // Must agree with the side chosen in SetUpStoryProgress, since the rows' x is a left or a
    // right edge accordingly.
    FontSetJustification(m_StoryProgressLeftSide ? FONT_JUSTIFY_LEFT : FONT_JUSTIFY_RIGHT);
    DrawRowText(m_AXQUpNext, SYM_UP_NEXT, 0x666666FF);
    DrawRowText(m_AXQMatchType, m_AXQMatchTypeStringId, 0xFFFFFFFF);
    for (int i = 0; i < 3; ++i)
        if (m_AXQOpponentsPlayerIdx[i] != 0)
            DrawRowText(m_AXQOpponents[i], PlayerNameSymbol(m_AXQOpponentsPlayerIdx[i]),
                        m_AXQOpponentTextColor | 0xFF);
    // From here on the layout is the same for both sides, so the justification goes back to left.
    FontSetJustification(FONT_JUSTIFY_LEFT);
    DrawRowText(m_AXQMatchesRemaining, SYM_MATCHES_REMAINING, 0xFFFFFFFF);
    DrawPicture(m_AXQHalfToneTexture, 0xFFFFFF73, m_AXQHalfTone, 0.0f);
    // The angle is 15 degrees in radians; the half-tone behind it is drawn first, at about 45%
    // alpha (0x73).
    DrawPicture(m_AXQNumMatchesTexture, 0xFFFFFFFF, m_AXQNumMatches, 0.261799f);
}

// Draws one frame. The drawing state it changes is saved first and put back at the end, so tasks
// that draw after this one find it as it was.
void LoadingScreenClass::Render() {
    if (!m_Enabled) return;
    Tick();
    oldFont = FontSet(loadfont);
    oldColor = DrawSetFlatColor(0xFFFFFFFF);
    oldProjMode = DrawSetProjection(DC_PROJ_ORTHO);
    oldCombMode = DrawSetCombineMode(DC_COMBINE_ALPHA);
    const int32_t oldJustify = FontSetJustification(FONT_JUSTIFY_LEFT);
    // The overlay must show whatever depth is already in the buffer, and must not leave depth of
    // its own.
    const uint32_t oldZMode = DrawSetZBufferMode(DC_ZMODE_ALWAYS);
    const int oldZWrite = DrawSetZBufferWrite(0);
    const uint32_t oldCull = DrawSetCullMode(DC_CULL_NONE);
    DrawSetTexture(nullptr, 0);

    if (loadsprites) {
        m_RenderPosition = m_SpinningLogo.m_Position;
        SpriteDrawSprite2(loadsprites, int32_t(m_SpinningLogo.m_CurrentFrame), &m_RenderPosition,
                          &m_SpinningLogo.m_Size, 255);
    }
    FontSetHeight(m_LoadingText.m_TextSize);
    DrawSetFlatColor(0x000000FF);
    // The black copy lies 1 right and 2 down of the white one and is drawn first, as its shadow.
    FontDrawString(m_LoadingText.m_Position.x + 1.0f, m_LoadingText.m_Position.y + 12.0f, m_LoadingText.m_Text, 0);
    DrawSetFlatColor(0xFFFFFFFF);
    FontDrawString(m_LoadingText.m_Position.x, m_LoadingText.m_Position.y + 10.0f, m_LoadingText.m_Text, 0);

    // The other types, blank included, show only the logo and the word.
    if (m_ScreenType == eLoadScreen_RandomLoadScreenWithTip) RenderTip();
    if (m_ScreenType == eLoadScreen_StoryProgress) RenderStoryProgress();

    DrawSetCullMode(oldCull);
    DrawSetZBufferWrite(oldZWrite);
    DrawSetZBufferMode(oldZMode);
    FontSetJustification(oldJustify);
    DrawSetCombineMode(oldCombMode);
    DrawSetProjection(oldProjMode);
    DrawSetFlatColor(oldColor);
    FontSet(oldFont);
}

void LoadingScreenRenderThread(s_thread*, void*) {
    // Render is not called while such a message is up, so the logo also stops turning.
    if (!IsHardwareErrorMsgOn()) g_LoadingScreen.Render();
}

// ---- LoadingTextWidget ----

LoadingTextWidget::~LoadingTextWidget() = default;

void LoadingTextWidget::Init(const char* text, long PulseSpeed) {
    loadfont = HoldFont(loadfont, "EUROSTILE22");
    // Null or a text of 32 characters or more leaves the previous text in place.
    if (text && std::strlen(text) < 32) std::strcpy(m_Text.m_Text, text);
    // With any other speed the text starts invisible and the speed is kept as the change in alpha.
    m_TextAlpha = PulseSpeed == 0 ? 255.0f : 0.0f;
    m_TextAlphaDelta = float(PulseSpeed);
    m_Text.m_TextSize = LOADING_TEXT_SIZE;
    m_Enabled = 1;
    AddLoadingTask();
    m_Chevron = TextureLoad("CHEVRON", nullptr);
    m_TextBG = TextureLoad("LOADINGBG", nullptr);
}

// The task and the font are shared with the loading screen, so this stops its drawing too; the
// next StartScreen brings both back.
void LoadingTextWidget::Deinit() {
    if (m_Chevron) TextureFree(m_Chevron);
    if (m_TextBG) TextureFree(m_TextBG);
    m_Chevron = m_TextBG = nullptr;
    KillLoadingTask();
    if (loadfont) FontFree(loadfont);
    loadfont = nullptr;
    m_Enabled = 0;
}
