// A framed window drawn from the "GENPOP1" pieces over a drifting hex grid: the unlock screen's window
// and the campaign hub's options window. Layout places the pieces inside the window rectangle; Draw
// dims the screen behind it and draws the grid, the shades, the title bar (when laid out) and the frame.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/GameGame/Presentation/HUDElements.h"

struct s_sprite_set;
struct s_texture;

struct FramedWindow {
    // The window at (x, y), w x h; the title bar only when asked for.
    void Layout(float x, float y, float w, float h, bool titleBar);
    // Everything at `alpha` (0-255), the grid scrolled down by `hexScroll` tiles.
    void Draw(s_sprite_set* sprites, s_texture* hexGrid, uint32_t alpha, float hexScroll);

    s_Vector3 m_Location{};
    s_Vector2 m_Size{};
    HUD_SpriteElement m_HexGrid, m_BlueGradient, m_LeftGradient, m_RightGradient, m_TitleBar;
    HUD_SpriteElement m_Frame[8];
    // Draw scratch.
    s_Vector3 coords[4] = {};
    s_Vector2 uvs[4] = {};
    s_Vector3 m_RenderPosition{};
    s_Vector2 m_RenderSize{};
};
