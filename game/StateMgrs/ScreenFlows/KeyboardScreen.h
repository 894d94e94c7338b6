// The name keyboard: 4 rows of 10 keys on which the player types a new created player's name with the
// first controller. The main menu runs it one flow level below itself, reads mNextScreen
// (eMenuScreen_MenuDone: a name was accepted, eMenuScreen_None: cancelled) and takes the name with
// saveEntry. A name is refused when it equals a saved created player's or a roster wrestler's name, or
// holds a refused word or text; a message box then says so and typing goes on.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/MenuDraw.h"
#include "game/StateMgrs/ScreenFlows/MainMenuFlow.h"
#include "game/StateMgrs/ScreenFlows/ScreenFlowCommon.h"

struct s_font;
struct s_texture;

enum eKeyboardScreen {
    eKeyboardScreen_Init = 0,
    eKeyboardScreen_TransitionIn = 1,
    eKeyboardScreen_Idle = 2,
    eKeyboardScreen_ImproperNameIdle = 3,
    eKeyboardScreen_TransitionOut = 4,
    eKeyboardScreen_None = 5,
};

enum eCursorDirection_t {
    eCursorDirection_Left = 0,
    eCursorDirection_Right = 1,
    eCursorDirection_ToStart = 2,
    eCursorDirection_ToEnd = 3,
};

// The entry's size: up to 15 name characters and the cursor marker, with no room for a terminator when
// full; every reader stops at these 16 bytes.
constexpr int kKeyboardEntrySize = 16;
constexpr int kKeyboardMaxNameLength = 15;
constexpr char kKeyboardCursorMarker = '|';

// The keyboard's buttons on the first controller.
constexpr uint32_t kKeyboardSpaceGC = 0x400;
constexpr uint32_t kKeyboardSpaceRemote = 0x200;
constexpr uint32_t kKeyboardCursorLeft = 0x100;
constexpr uint32_t kKeyboardCursorRight = 0x40000;
constexpr uint32_t kKeyboardAccept = 0x100000;
constexpr uint32_t kKeyboardCancel = 0x200000;

// The message box of a refused name and the prompt of an empty one.
constexpr uint32_t kKeyboardRefusedTitleId = 0x800124B2;
constexpr uint32_t kKeyboardRefusedBodyId = 0x800124B3;
constexpr uint32_t kKeyboardPromptId = 0x8000C345;

extern const char* const g_KeyboardLines[4];

class KeyboardScreenFlow {
public:
    KeyboardScreenFlow();
    ~KeyboardScreenFlow();
    KeyboardScreenFlow(const KeyboardScreenFlow&) = delete;
    KeyboardScreenFlow& operator=(const KeyboardScreenFlow&) = delete;

    void initResources();
    void freeResources();
    // One frame; 1 when the screen has finished (accepted or cancelled).
    int run(State& state, int level);
    void render();

    // Copies the name (without the marker, at most 15 characters) into KeyboardScreenResult.
    const char* saveEntry();
    // 1 when the name may be used.
    int ValidateName();
    // The bytes of the entry that are neither 0 nor the marker.
    int getEntryBufferLength() const;
    // The marker's position, -1 when there is none.
    int getCursor() const;
    // 1 when the character went in at the marker.
    int insertCharAtCursor(char ch);
    // 1 when the character before the marker was removed.
    int deleteCharAtCursor();
    void moveCursor(eCursorDirection_t direction);
    void handleButtonInput();
    // Lower-cases `in` (up to its zero, which is not copied) into `out`; the caller clears `out`.
    static void ToLower(char* out, const char* in);

    static KeyboardScreenFlow* mScreen;

    eMenuScreenID_t mNextScreen = eMenuScreen_MenuDone;
    MenuElement m_Window;
    MenuElement m_Key;
    s_Vector2 m_Selection = {0.0f, 0.0f};
    float m_Time = 0.0f;
    uint32_t m_Color = 0;
    char entryBuffer[kKeyboardEntrySize] = {};
    char namebuffer[32] = {};

private:
    void Go(State& state, int level, eKeyboardScreen next);
    // The name without the marker, lower case, zero-terminated (at most 15 characters).
    void LowerName(char out[kKeyboardEntrySize]) const;
};

// The name the last saveEntry kept; always zero-terminated.
extern char KeyboardScreenResult[kKeyboardEntrySize];
// The state the render task draws (the level's state as of the last run).
extern int32_t KeyboardRenderState;
