// The name keyboard.
#include "game/StateMgrs/ScreenFlows/KeyboardScreen.h"

#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "GameTables.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/NGC/Wii_Cont.h"
#include "engine/Pad.h"
#include "engine/Texture.h"
#include "game/GameGame/Presentation/GenericWindow.h"
#include "game/StateMgrs/CreatedPlayerServices.h"
#include "game/StateMgrs/UISounds.h"

// Lets the player type a name on a grid of keys and accepts it only if it passes ValidateName. The
// text and the cursor share one buffer: the cursor is a marker character inside entryBuffer, so
// typing, deleting and moving all shift or swap bytes around it. initResources must run first, as
// it places that marker. run then handles the input once per call and returns 1 when the screen is
// finished, with mNextScreen telling an accepted name from a cancelled one. A separate render task
// draws from KeyboardRenderState and the members, and saveEntry hands out the name without the
// marker.
KeyboardScreenFlow* KeyboardScreenFlow::mScreen = nullptr;
char KeyboardScreenResult[kKeyboardEntrySize] = {};
int32_t KeyboardRenderState = eKeyboardScreen_Init;

// Each line must hold ten characters and there must be four lines, because input and drawing index
// them with kColumns and kRows.
const char* const g_KeyboardLines[4] = {"1234567890", "QWERTYUIOP", "ASDFGHJKL-", "ZXCVBNM,.'"};

namespace {

const char* const kTextureNames[2] = {"MENU_BASE", "KEYS"};
s_texture* KeyboardTexture[2] = {};
s_font* KeyboardFont = nullptr;
s_thread* KeyboardScreenThread = nullptr;

constexpr int kRows = 4;
constexpr int kColumns = 10;
constexpr float kTwoPi = 6.2831853f;

// Whether the first controller types a space with X (a GameCube pad or a classic controller).
bool SpaceOnX() { return ContGetGCAvailable(0) || ContGetType(0) == 2; }

// The clamp keeps an alpha outside 0 to 255 from spilling into the colour bytes.
uint32_t WhiteWithAlpha(long alpha) {
    if (alpha < 0) alpha = 0;
    if (alpha > 255) alpha = 255;
    return 0xFFFFFF00u | uint32_t(alpha);
}

}  // namespace

KeyboardScreenFlow::KeyboardScreenFlow() {
    ScreenClaimInstance(mScreen, this, "KeyboardScreen", "KeyboardScreenFlow");
    mNextScreen = eMenuScreen_MenuDone;
}

// Released before it has finished, it takes its render task with it.
KeyboardScreenFlow::~KeyboardScreenFlow() {
    ScreenKillRenderTask(KeyboardScreenThread);
    mScreen = nullptr;
}

void KeyboardScreenFlow::initResources() {
    for (int i = 0; i < 2; ++i) KeyboardTexture[i] = TextureLoad(kTextureNames[i], nullptr);
    const float screenWidth = float(DrawContext.screenSize.x);
    // Centred across the screen: a width of 640 gives (640 - 480) / 2 = 80. The integer division
    // keeps the edge on a whole pixel.
    m_Window.m_Position = {float((int(screenWidth) - 480) / 2), 80.0f};
    m_Window.m_Size = {480.0f, 320.0f};
    m_Key.m_Size = {64.0f, 64.0f};
    m_Time = 0.0f;
    KeyboardFont = FontLoad("EUROSTILE18", nullptr);
    std::memset(entryBuffer, 0, sizeof entryBuffer);
    // An empty name is the marker alone. Without it getCursor returns -1 and nothing can be typed,
    // deleted or moved.
    entryBuffer[0] = kKeyboardCursorMarker;
}

// The destructor ends only the render task, so the textures and the font are released by calling
// this.
void KeyboardScreenFlow::freeResources() {
    for (s_texture*& texture : KeyboardTexture) {
        if (texture) TextureFree(texture);
        texture = nullptr;
    }
    if (KeyboardFont) FontFree(KeyboardFont);
    KeyboardFont = nullptr;
}

void KeyboardScreenFlow::Go(State& state, int level, eKeyboardScreen next) {
    state.Set("KeyboardScreenFlow", level, next);
}

int KeyboardScreenFlow::run(State& state, int level) {
    // Copied before the switch, so a state set during this run reaches the render task on the next
    // one.
    KeyboardRenderState = state.Get(level);
    m_Time += RealDeltaTime;
    const uint32_t pressed = Pad[0].bnew;

    switch (state.Get(level)) {
        case eKeyboardScreen_Init:
            // The task is started here and not in initResources, so nothing is drawn until the
            // screen first runs.
            if (!KeyboardScreenThread)
                KeyboardScreenThread = ScreenStartRenderTask(
                    "KeyboardScreenRenderThread", ScreenRenderTaskBody<KeyboardScreenFlow>, kSubScreenRenderPriority);
            m_Time = 0.0f;
            m_Selection = {0.0f, 0.0f};
            Go(state, level, eKeyboardScreen_TransitionIn);
            break;

        // Both states take input in the same way; there is no entry animation to wait for.
        case eKeyboardScreen_TransitionIn:
        case eKeyboardScreen_Idle: {
            int row = int(m_Selection.y), column = int(m_Selection.x);
            // The chain takes one action per run, and the buttons come before the directions. With
            // an empty name the accept button does not match here, and the later tests still get
            // their turn.
            if ((pressed & kKeyboardAccept) && getEntryBufferLength() > 0) {
                if (ValidateName()) {
                    mNextScreen = eMenuScreen_MenuDone;
                    Go(state, level, eKeyboardScreen_TransitionOut);
                } else {
                    // A refused name stays in the buffer, so the player can correct it once the
                    // message is closed.
                    Go(state, level, eKeyboardScreen_ImproperNameIdle);
                }
                PlayUISound(EUISound_Accept);
            } else if (pressed & kKeyboardCancel) {
                // eMenuScreen_None marks a cancelled entry, where an accepted one leaves
                // eMenuScreen_MenuDone.
                mNextScreen = eMenuScreen_None;
                Go(state, level, eKeyboardScreen_TransitionOut);
                PlayUISound(EUISound_Back);
            } else if (pressed & kKeyboardCursorLeft) {
                moveCursor(eCursorDirection_Left);
                PlayUISound(EUISound_Previous);
            } else if (pressed & kKeyboardCursorRight) {
                moveCursor(eCursorDirection_Right);
                PlayUISound(EUISound_Next);
            } else if (GetDirectionInputKey(0, kPadUp)) {
                PlayUISound(EUISound_Previous);
                // The selection wraps at every edge: up from row 0 goes to row 3, and right from
                // column 9 goes to column 0.
                row = row == 0 ? kRows - 1 : row - 1;
            } else if (GetDirectionInputKey(0, kPadDown)) {
                PlayUISound(EUISound_Next);
                row = row == kRows - 1 ? 0 : row + 1;
            } else if (GetDirectionInputKey(0, kPadLeft)) {
                PlayUISound(EUISound_Previous);
                column = column == 0 ? kColumns - 1 : column - 1;
            } else if (GetDirectionInputKey(0, kPadRight)) {
                PlayUISound(EUISound_Next);
                column = column == kColumns - 1 ? 0 : column + 1;
            }
            // Stored before handleButtonInput, which reads m_Selection, so a key typed in the same
            // run is the one just moved to.
            m_Selection = {float(column), float(row)};
            handleButtonInput();
            break;
        }

        case eKeyboardScreen_ImproperNameIdle:
            // Called again on each run until it reports that the dialog is finished.
            if (GenPop.Run(eDialogStyle_OK, eDialogType_Normal, MenuStringText(long(kKeyboardRefusedTitleId)),
                           MenuStringText(long(kKeyboardRefusedBodyId)), eDialogResult_None))
                Go(state, level, eKeyboardScreen_Idle);
            break;

        case eKeyboardScreen_TransitionOut:
        case eKeyboardScreen_None:
            // Reached on the run after the name was accepted or cancelled. The task must end
            // before 1 is returned, as it draws from this screen.
            ScreenKillRenderTask(KeyboardScreenThread);
            Go(state, level, eKeyboardScreen_TransitionIn);
            return 1;

        default:
            QorAssertFail("FALSE", "KeyboardScreen", __LINE__, "KeyboardScreenFlow::run() is lost!");
    }
    return 0;
}

// Types or deletes at the marker. One press counts per run, with accept before back and back
// before space, so two buttons pressed together never both edit the name.
void KeyboardScreenFlow::handleButtonInput() {
    const uint32_t pressed = Pad[0].bnew;
    if (pressed & kPadAccept) {
        PlayUISound(EUISound_Accept);
        const int row = int(m_Selection.y), column = int(m_Selection.x);
        if (row >= 0 && row < kRows && column >= 0 && column < kColumns)
            insertCharAtCursor(g_KeyboardLines[row][column]);
    } else if (pressed & kPadBack) {
        PlayUISound(EUISound_Back);
        deleteCharAtCursor();
    } else if (pressed & (SpaceOnX() ? kKeyboardSpaceGC : kKeyboardSpaceRemote)) {
        PlayUISound(EUISound_Accept);
        insertCharAtCursor(' ');
    }
}

// The marker is not counted, so an untouched entry has length 0 although its first byte is set.
int KeyboardScreenFlow::getEntryBufferLength() const {
    int length = 0;
    for (char c : entryBuffer)
        if (c != 0 && c != kKeyboardCursorMarker) ++length;
    return length;
}

int KeyboardScreenFlow::getCursor() const {
    for (int i = 0; i < kKeyboardEntrySize; ++i)
        if (entryBuffer[i] == kKeyboardCursorMarker) return i;
    return -1;
}

// With | as the marker, typing C into A|B gives AC|B. Returns 0 and changes nothing when the name
// is full or there is no marker.
int KeyboardScreenFlow::insertCharAtCursor(char ch) {
    const int cursor = getCursor();
    if (getEntryBufferLength() >= kKeyboardMaxNameLength || cursor < 0) return 0;
    // The marker and what follows move one place right; the last byte drops off.
    std::memmove(entryBuffer + cursor + 1, entryBuffer + cursor, size_t(kKeyboardEntrySize - cursor - 1));
    entryBuffer[cursor] = ch;
    return 1;
}

// Removes the character before the marker, so AC|B becomes A|B. With the marker at the start there
// is nothing before it, and 0 is returned.
int KeyboardScreenFlow::deleteCharAtCursor() {
    const int cursor = getCursor();
    if (getEntryBufferLength() == 0 || cursor <= 0) return 0;
    // The marker and the rest slide left over the deleted character. The last byte would then
    // appear twice, so it is cleared below.
    std::memmove(entryBuffer + cursor - 1, entryBuffer + cursor, size_t(kKeyboardEntrySize - cursor));
    entryBuffer[kKeyboardEntrySize - 1] = 0;
    return 1;
}

void KeyboardScreenFlow::moveCursor(eCursorDirection_t direction) {
    const int cursor = getCursor();
    if (cursor < 0) return;
    switch (direction) {
        case eCursorDirection_Left:
            // Moving is a swap with the neighbour: AC|B becomes A|CB. The text keeps its order
            // because only the marker changes place.
            if (cursor > 0) std::swap(entryBuffer[cursor - 1], entryBuffer[cursor]);
            break;
        case eCursorDirection_Right:
            // A zero byte ends the text, and the marker must not pass it, or it would leave a gap
            // in the name.
            if (cursor < kKeyboardEntrySize - 1 && entryBuffer[cursor + 1] != 0)
                std::swap(entryBuffer[cursor], entryBuffer[cursor + 1]);
            break;
        case eCursorDirection_ToStart:
            // The characters before the marker move one place right, over the marker itself, which
            // frees the first byte: AB|C becomes |ABC.
            std::memmove(entryBuffer + 1, entryBuffer, size_t(cursor));
            entryBuffer[0] = kKeyboardCursorMarker;
            break;
        case eCursorDirection_ToEnd: {
            // Closes the gap the marker leaves, then puts it on the first zero byte: A|BC becomes
            // ABC and then ABC|.
            std::memmove(entryBuffer + cursor, entryBuffer + cursor + 1, size_t(kKeyboardEntrySize - cursor - 1));
            entryBuffer[kKeyboardEntrySize - 1] = 0;
            int end = 0;
            while (end < kKeyboardMaxNameLength && entryBuffer[end] != 0) ++end;
            entryBuffer[end] = kKeyboardCursorMarker;
            break;
        }
    }
}

// Writes no terminating zero, so out must be zero-filled beforehand and have room for the text.
// Bytes from 128 up are copied unchanged.
void KeyboardScreenFlow::ToLower(char* out, const char* in) {
    for (; *in; ++in, ++out) {
        const unsigned char c = static_cast<unsigned char>(*in);
        *out = c < 128 ? char(std::tolower(c)) : char(c);
    }
}

// Gives the typed name in lower case without the marker, so A|Bc becomes abc. The zero fill
// supplies the end of the string.
void KeyboardScreenFlow::LowerName(char out[kKeyboardEntrySize]) const {
    std::memset(out, 0, kKeyboardEntrySize);
    int n = 0;
    for (int i = 0; i < kKeyboardEntrySize && n < kKeyboardMaxNameLength; ++i) {
        const char c = entryBuffer[i];
        if (c == 0) break;
        if (c == kKeyboardCursorMarker) continue;
        out[n++] = c;
    }
    char lower[kKeyboardEntrySize] = {};
    ToLower(lower, out);
    std::memcpy(out, lower, kKeyboardEntrySize);
}

// Returns 1 for an acceptable name and 0 at the first match. Names are compared in lower case on
// both sides, so a different case does not get a taken name through. The disallowed lists are
// compared as they stand, so their entries must be in lower case to match.
int KeyboardScreenFlow::ValidateName() {
    char name[kKeyboardEntrySize];
    LowerName(name);
    const std::string typed(name);

    // The names of the saved created players.
    int slot = g_LoadSave.GetFirstUsedCapModel();
    // Follows the chain of used slots; the count bounds the walk and a negative slot ends it
    // early.
    for (int i = 0; i < g_LoadSave.GetNumOfUsedCapModels() && slot >= 0; ++i) {
        if (const CAPModelInfo* saved = g_LoadSave.GetCapModelInfo(slot)) {
            // One byte longer than the most that is copied and zero-filled, so the string is
            // terminated even when the saved name fills its field.
            char savedName[kKeyboardEntrySize + 1] = {};
            std::memcpy(savedName, saved->modelName, sizeof saved->modelName < kKeyboardEntrySize
                                                          ? sizeof saved->modelName
                                                          : kKeyboardEntrySize);
            char lower[kKeyboardEntrySize + 1] = {};
            ToLower(lower, savedName);
            if (typed == lower) return 0;
        }
        slot = g_LoadSave.GetNextUsedCapModel(slot);
    }

    // The roster's names.
    for (int wrestler = 1; wrestler <= ROSTER_WRESTLER_COUNT; ++wrestler) {
        // Wrestler numbers start at 1 and the table at 0.
        const char* shown = g_RosterWrestlers[wrestler - 1].displayName;
        if (!shown) continue;
        std::string lower(shown);
        for (char& c : lower)
            if (static_cast<unsigned char>(c) < 128) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (typed == lower) return 0;
    }

    // Refused words standing alone, at the start, in the middle or at the end between blanks.
    for (const char* word : KeyboardDisallowedWords) {
        const std::string w(word);
        // For a word xy this refuses xy, xy a, a xy and a xy b, but lets axy pass.
        const std::string middle = " " + w + " ", start = w + " ", end = " " + w;
        if (typed == w) return 0;
        if (typed.find(middle) != std::string::npos) return 0;
        if (typed.compare(0, start.size(), start) == 0) return 0;
        // The length is tested first because the subtraction is unsigned: a name shorter than the
        // ending would wrap to a huge position and make compare throw.
        if (typed.size() >= end.size() && typed.compare(typed.size() - end.size(), end.size(), end) == 0) return 0;
    }

    // Refused texts anywhere.
    for (const char* text : KeyboardDisallowedSubstrings)
        if (typed.find(text) != std::string::npos) return 0;
    return 1;
}

// Copies the name with its case as typed and closes the gap left by the marker, so A|B becomes AB.
// The result is the shared global buffer, which the next call overwrites.
const char* KeyboardScreenFlow::saveEntry() {
    std::memset(KeyboardScreenResult, 0, sizeof KeyboardScreenResult);
    std::memcpy(KeyboardScreenResult, entryBuffer, kKeyboardEntrySize);
    for (int i = 0; i < kKeyboardEntrySize; ++i) {
        if (KeyboardScreenResult[i] != kKeyboardCursorMarker) continue;
        std::memmove(KeyboardScreenResult + i, KeyboardScreenResult + i + 1, size_t(kKeyboardEntrySize - i - 1));
        KeyboardScreenResult[kKeyboardEntrySize - 1] = 0;
        break;
    }
    // Ends the string even if no marker was found.
    KeyboardScreenResult[kKeyboardEntrySize - 1] = 0;
    return KeyboardScreenResult;
}

void KeyboardScreenFlow::render() {
    const int32_t shown = KeyboardRenderState;
    // A range test on the state, so it relies on the order of the enum values. Before the first
    // state is handled nothing is drawn.
    if (shown < eKeyboardScreen_TransitionIn || shown > eKeyboardScreen_TransitionOut) return;
    ScreenDrawState2D drawState;
    const Transform2D identity;
    const float screenWidth = float(DrawContext.screenSize.x);
    const float screenHeight = float(DrawContext.screenSize.y);

    // The dimmed screen and the window with its grey border.
    DrawTransformedRect(0x00000080, nullptr, &identity, 0.0f, 0.0f, screenWidth, screenHeight, 0, 0, 1, 1, 1);
    const float wx = m_Window.m_Position.x, wy = m_Window.m_Position.y;
    const float ww = m_Window.m_Size.x, wh = m_Window.m_Size.y;
    DrawTransformedRect(0x000000FF, nullptr, &identity, wx, wy, ww, wh, 0, 0, 1, 1, 1);
    constexpr uint32_t kBorder = 0x7A7A7AFF;
    DrawTransformedRect(kBorder, nullptr, &identity, wx, wy, ww, 2.0f, 0, 0, 1, 1, 1);
    DrawTransformedRect(kBorder, nullptr, &identity, wx, wy + wh - 2.0f, ww, 2.0f, 0, 0, 1, 1, 1);
    DrawTransformedRect(kBorder, nullptr, &identity, wx, wy, 2.0f, wh, 0, 0, 1, 1, 1);
    DrawTransformedRect(kBorder, nullptr, &identity, wx + ww - 2.0f, wy, 2.0f, wh, 0, 0, 1, 1, 1);

    s_font* oldFont = CurrentFont;
    if (KeyboardFont) FontSet(KeyboardFont);
    FontSetJustification(FONT_JUSTIFY_CENTER);
    FontSetHeight(24.0f);

    // The name with its blinking marker, or the prompt.
    const float blink = std::sin(kTwoPi * m_Time);
    if (getEntryBufferLength() > 0) {
        std::memset(namebuffer, 0, sizeof namebuffer);
        std::memcpy(namebuffer, entryBuffer, kKeyboardEntrySize);
        FontSetCursor(screenWidth / 2.0f, wy + 47.0f, namebuffer);
        // Drawn character by character because the marker has its own alpha: 254 at a quarter of a
        // second, 0 at three quarters, while the letters stay solid.
        for (const char* c = namebuffer; *c; ++c) {
            m_Color = *c == kKeyboardCursorMarker ? WhiteWithAlpha(long(127.0f + 127.0f * blink)) : 0xFFFFFFFF;
            DrawSetFlatColor(m_Color);
            FontDrawChar(uint8_t(*c));
        }
    } else if (const char* prompt = MenuStringText(long(kKeyboardPromptId))) {
        // The prompt swings between alpha 64 and 192, so it never vanishes as the marker does.
        m_Color = 0x8C8C8C00u | (uint32_t(long(128.0f + 64.0f * blink)) & 0xFF);
        DrawSetFlatColor(m_Color);
        FontDrawString(screenWidth / 2.0f, wy + 47.0f, prompt, 0);
    }

    // The keys.
    const float halfChar = KeyboardFont ? FontCharHeight() / 2.0f : 0.0f;
    for (int r = 0; r < kRows; ++r) {
        // Each row starts 8 units further left than the one above. On a screen 640 wide the first
        // row starts at 152 and the last at 128.
        const float rowX = (screenWidth - 360.0f) / 2.0f + 12.0f - 8.0f * float(r);
        const float y = wy + 90.0f + 50.0f * float(r);
        for (int k = 0; k < kColumns; ++k) {
            const float x = rowX + 40.0f * float(k);
            const bool lit = r == int(m_Selection.y) && k == int(m_Selection.x);
            // The key images are 64 wide but only 40 apart, so neighbours overlap.
            DrawTransformedRect(lit ? 0xFFFFFFFF : 0xFFFFFF66, KeyboardTexture[1], &identity, x - m_Key.m_Size.x / 2.0f,
                                y - halfChar - m_Key.m_Size.y / 2.0f, m_Key.m_Size.x, m_Key.m_Size.y, 0, 0, 1, 1, 1);
            const char key[2] = {g_KeyboardLines[r][k], 0};
            // A black copy one unit right and two down is drawn first, as a shadow under the white
            // letter.
            DrawSetFlatColor(0x000000FF);
            FontDrawString(x + 1.0f, y + 8.0f, key, 0);
            DrawSetFlatColor(0xFFFFFFFF);
            FontDrawString(x, y + 6.0f, key, 0);
        }
    }

    // The legend: a button glyph before each point, its label after.
    FontSetHeight(18.0f);
    FontSetCurrentIconController(0);
    // The glyphs of the default controller. Only the first two of the upper line are replaced for
    // the other controller types.
    uint8_t icons[2][3] = {{0x83, 0x81, 0x9A}, {0x86, 0x88, 0x9B}};
    if (ContGetGCAvailable(0)) {
        icons[0][0] = 0x80;
        icons[0][1] = 0x81;
    } else if (ContGetType(0) == 2) {
        icons[0][0] = 0x82;
        icons[0][1] = 0x83;
    }
    const uint32_t labels[2][3] = {{0x80004DE4, 0x80004DE5, 0x80000AB4}, {0x80004DE7, 0x80004DE6, 0x80000AB3}};
    DrawSetFlatColor(0xFFFFFFFF);
    for (int line = 0; line < 2; ++line) {
        const float y = wy + 280.0f + 30.0f * float(line);
        for (int i = 0; i < 3; ++i) {
            const float x = (screenWidth - 360.0f) / 2.0f + 10.0f + (i == 0 ? 0.0f : i == 1 ? 160.0f : 310.0f);
            const char glyph[2] = {char(icons[line][i]), 0};
            // Right-justified text ends at x and left-justified text starts there, so glyph and
            // label meet at the same point whatever their widths.
            FontSetJustification(FONT_JUSTIFY_RIGHT);
            FontDrawString(x, y, glyph, 0);
            FontSetJustification(FONT_JUSTIFY_LEFT);
            if (const char* label = MenuStringText(long(labels[line][i]))) FontDrawString(x, y, label, 0);
        }
    }
    // The caller's font is put back, since the current font is global.
    FontSet(oldFont);
    DrawSetTexture(nullptr, 0);
}
