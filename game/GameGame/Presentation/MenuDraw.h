// Drawing and input shared by the menu screens, the pause menu and the post-match screen: a 2D transform
// that whole panels are drawn through, a textured quad drawn through it, the menu direction test with
// auto-repeat, and the button-prompt rows at the bottom of menu screens.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

struct s_texture;
struct s_font;

// Scale, then rotate (degrees, on the engine's cosine table), then translate; x and y only.
struct Transform2D {
    float xTrans = 0.0f;
    float yTrans = 0.0f;
    float rot = 0.0f;
    float scale = 1.0f;

    // Transforms the points in place; a null array is fatal.
    void Apply(s_Vector3* positions, unsigned count) const;
};

// A rectangle of the 1280 x 720 layout space.
struct MenuElement {
    s_Vector2 m_Position = {0.0f, 0.0f};
    s_Vector2 m_Size = {0.0f, 0.0f};
};

enum eButtonPromptMode {
    eButtonPromptMode_AcceptBack_Left = 0,
    eButtonPromptMode_Back_Left = 1,
    eButtonPromptMode_BackDefault_Left = 2,
    eButtonPromptMode_AcceptBack_Centered = 3,
    eButtonPromptMode_Back_Centered = 4,
    eButtonPromptMode_AcceptBackSuperX_Centered = 5,
    eButtonPromptMode_AdHocClient = 6,
    eButtonPromptMode_ControlsScreen = 7,
    eButtonPromptMode_DefaultOptionsScreen = 8,
};

// The engine's combine modes are plain words; callers set the mode themselves.
typedef uint32_t eTextureCombineMode;

// The development list of editable menu elements kept by the button bar.
struct MenuElementDebugEdit {
    MenuElement* m_DebugMenuElement[64];
    char m_DebugMenuElementNames[32][64];
    int m_NumDebugMenuElements;
    bool m_DebugMenuElementEnabled;
    int m_CurrentDebugMenuElement;
    s_font* font;

    MenuElementDebugEdit();
    ~MenuElementDebugEdit();
    MenuElementDebugEdit(const MenuElementDebugEdit&) = delete;
    MenuElementDebugEdit& operator=(const MenuElementDebugEdit&) = delete;
};

// A textured, coloured quad (x, y, w, h) through `transform`; a null transform is fatal. The combine
// mode is accepted and not used.
void DrawTransformedRect(uint32_t color, s_texture* texture, const Transform2D* transform, float x, float y, float w,
                         float h, float u0, float v0, float u1, float v1, eTextureCombineMode combineMode);

// 1 when `key` (a direction bit 0x1..0x80) or its twin of the other direction set is newly pressed or
// repeating on the pad; keys above 0x80 give 0.
int GetDirectionInputKey(int pad, uint32_t key);

// The standard prompt row: up to three prompts (accept icon, back icon, plain text), over the button
// bar when `drawButtonBar` is non-zero.
void DrawButtonPrompts(int show1, int show2, int show3, long string1, long string2, long string3, int drawButtonBar);

// One prompt: the icon glyph and the text, on a pill when `background` is set.
void DrawButtonPrompt(float x, float y, long iconIndex, const char* text, bool background);

// A prompt strip laid out by mode at y.
void DrawButtonPrompts(eButtonPromptMode mode, float y);

// The text of a string id: a symbol (top bit set) through the symbol table, else the id itself; null
// when there is none.
const char* MenuStringText(long stringId);
