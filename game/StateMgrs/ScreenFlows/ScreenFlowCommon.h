// The pieces every front-end screen shares: the single-instance claim, the render task, the fixed screen
// clock step, the layout-to-screen conversion and the button bits of menu input.
//
// A screen class follows this pattern (see AttractStartScreen for a whole one):
//
//   class FooScreenFlow {
//   public:
//       FooScreenFlow() { ScreenClaimInstance(mScreen, this, "FooScreen", "FooScreenFlow"); ... }
//       ~FooScreenFlow() { mScreen = nullptr; }
//       void initResources();
//       void freeResources();
//       int run(State& state, const int level);
//       void render();
//       static FooScreenFlow* mScreen;
//       eMenuScreenID_t mNextScreen = eMenuScreen_MainMenu;
//   };
//
//   // in the .cpp: a file-level `renderState` copy that run keeps, and the render task, created in run's
//   // Init with ScreenStartRenderTask("FooScreenRenderThread", ScreenRenderTaskBody<FooScreenFlow>) and
//   // killed with ScreenKillRenderTask before run returns 1.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/NGC/NGC_Debug.h"
#include "game/StateMgrs/State.h"

struct s_thread;
struct s_font;
struct s_texture;

// Render-task priorities: the full screens and the flow's own task, the sub-screens drawn over them.
constexpr uint32_t kScreenRenderPriority = 4300;
constexpr uint32_t kSubScreenRenderPriority = 4299;

// The full screens' clocks grow by this every run, as a float sum.
constexpr float kScreenClockStep = 1.0f / 30.0f;

// Menu input bits of the pad words.
constexpr uint32_t kPadLeft = 0x1;
constexpr uint32_t kPadRight = 0x2;
constexpr uint32_t kPadUp = 0x4;
constexpr uint32_t kPadDown = 0x8;
constexpr uint32_t kPadAccept = 0x2000;
constexpr uint32_t kPadBack = 0x800;
constexpr uint32_t kPadStart = 0x100000;

// Claims the class's single live instance: a second one stops the program with
// "<className> re-initialized before being released.".
template <class T>
inline void ScreenClaimInstance(T*& instance, T* self, const char* file, const char* className) {
    if (instance != nullptr)
        QorAssertFail("mScreen==NULL", file, __LINE__, "%s re-initialized before being released.", className);
    instance = self;
}

// The body of a screen's render task: draws the live instance, when there is one.
template <class Screen>
void ScreenRenderTaskBody(s_thread*, void*) {
    if (Screen::mScreen) Screen::mScreen->render();
}

// Creates a screen's render task (no list, no record, no kill function) at `priority`.
s_thread* ScreenStartRenderTask(const char* name, void (*body)(s_thread*, void*),
                                uint32_t priority = kScreenRenderPriority);
// Kills the task when there is one and clears the handle.
void ScreenKillRenderTask(s_thread*& task);

// The 1280 x 720 layout space on the 640 x 480 screen: x / 2 and a 16:9 band from y = 60.
inline float LayoutToScreenX(float x) { return x * 640.0f / 1280.0f; }
inline float LayoutToScreenY(float y) { return 60.0f + y * 360.0f / 720.0f; }
inline float LayoutToScreenW(float w) { return w * 640.0f / 1280.0f; }
inline float LayoutToScreenH(float h) { return h * 360.0f / 720.0f; }

// The 2D draw state of the menu screens while it lives: no depth test or write, alpha blending, culling
// mode 2, orthographic projection, clamped texture wrap, flat colour white, left-justified text; the
// previous state comes back in reverse order when it ends.
class ScreenDrawState2D {
public:
    ScreenDrawState2D();
    ~ScreenDrawState2D();
    ScreenDrawState2D(const ScreenDrawState2D&) = delete;
    ScreenDrawState2D& operator=(const ScreenDrawState2D&) = delete;

private:
    uint32_t m_ZMode, m_Combine, m_Cull, m_Projection, m_Wrap, m_Color;
    int m_ZWrite;
    int32_t m_Justification;
};

// Releases a screen: its resources, then the object, when there is one; the pointer is cleared.
template <class Screen>
void ScreenRelease(Screen*& screen) {
    if (!screen) return;
    screen->freeResources();
    delete screen;
    screen = nullptr;
}

// Upper-cases ASCII letters in place and returns the text.
char* strupr(char* text);

// White at `alpha` (0 to 255, clamped), as the screens' animated pictures are drawn.
uint32_t ScreenWhite(float alpha);
// A layout rectangle by its centre (cx, cy) and size, turned by `radians` about it; the texture's
// rectangle is mirrored left to right when asked.
void DrawLayoutRectRot(uint32_t color, s_texture* texture, float cx, float cy, float w, float h, float radians,
                       bool mirrored = false);
// Frees a font when there is one and clears the handle.
void ScreenFreeFont(s_font*& font);

// A scrollable description: `text` word-wrapped in `font` at `height` to `width` pixels into `buffer`
// (`size` bytes, cut to fit); returns the wrapped line count (0 without text or font).
unsigned long ScreenWrapDescription(const char* text, s_font* font, float height, float width, char* buffer,
                                    size_t size);
// Splits the wrapped description in `buffer` at its newlines: `*numLines` (the wrapped count) start
// pointers at the most, and no more than `maxLines`; every newline ends a line, so lines past the last
// kept one are cut off. `*numLines` becomes the count of lines kept.
void ScreenSplitDescriptionLines(char* buffer, size_t size, char** lines, long maxLines, unsigned long* numLines);
