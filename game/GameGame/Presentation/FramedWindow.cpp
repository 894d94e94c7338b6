// The framed window's layout and drawing (see the header).
#include "game/GameGame/Presentation/FramedWindow.h"

#include "engine/Draw.h"
#include "engine/Sprite.h"

namespace {

constexpr float kHexTile = 64.0f;

enum eFlip : uint32_t { eFlip_None = 0, eFlip_Mirror = 1, eFlip_Vertical = 2, eFlip_Both = 3 };

}  // namespace

// The hex grid is stored by its top-left corner, the other pieces by their centres, the form Draw
// passes on unchanged. Draw works from these stored values, so a moved or resized window needs a
// new Layout call.
void FramedWindow::Layout(float x, float y, float w, float h, bool titleBar) {
    m_Location = {x, y, 0.0f, 0.0f};
    m_Size = {w, h};
    const float InnerX = x + 8.0f, InnerY = y + 11.0f, InnerW = w - 16.0f;
    m_HexGrid.Set(InnerX, InnerY, InnerW, h, 0);
    m_BlueGradient.Set(InnerX + InnerW / 2.0f, InnerY + h / 2.0f, InnerW, h, 4);
    // Each side shade covers 40% of the inner width, leaving the middle fifth to the blue gradient
    // alone. With w = 416 the inner width is 400 and Side 160: the shades span x + 8 to x + 168
    // and x + 248 to x + 408.
    const float Side = 0.4f * InnerW;
    m_LeftGradient.Set(InnerX + Side / 2.0f, InnerY + h / 2.0f, Side, h, 7);
    m_RightGradient.Set(x + w - 8.0f - Side / 2.0f, InnerY + h / 2.0f, Side, h, 7);
    if (titleBar)
        m_TitleBar.Set(x + w / 2.0f, y + 21.0f + 24.0f, InnerW, 48.0f, 5);
    else
        m_TitleBar.Set(0.0f, 0.0f, 0.0f, 0.0f, 5);
    m_Frame[0].Set(x + 32.0f, y + 32.0f, 128.0f, 128.0f, 1);
    m_Frame[1].Set(x + w - 32.0f, y + 32.0f, 128.0f, 128.0f, 1);
    m_Frame[2].Set(x + 32.0f, y + h, 128.0f, 128.0f, 1);
    m_Frame[3].Set(x + w - 32.0f, y + h, 128.0f, 128.0f, 1);
    // Corners are 128 wide and centred 32 inside the window's sides, so each reaches 96 inwards
    // and the edge fills the remaining w - 192. At w = 512 that is 320, from x + 96 to x + 416.
    const float EdgeW = w > 192.0f ? w - 192.0f : 0.0f;
    m_Frame[4].Set(x + w / 2.0f, y + 32.0f, EdgeW, 128.0f, 3);
    m_Frame[5].Set(x + w / 2.0f, y + h, EdgeW, 128.0f, 3);
    // Top corners end at y + 96 and bottom ones start at y + h - 64, hence h - 160. At h = 400 the
    // side edges are 240 tall.
    const float EdgeH = h > 160.0f ? h - 160.0f : 0.0f;
    m_Frame[6].Set(x + 32.0f, y + 96.0f + EdgeH / 2.0f, 128.0f, EdgeH, 6);
    m_Frame[7].Set(x + w - 32.0f, y + 96.0f + EdgeH / 2.0f, 128.0f, EdgeH, 6);
}

void FramedWindow::Draw(s_sprite_set* sprites, s_texture* hexGrid, uint32_t alpha, float hexScroll) {
    // The screen dims as the window fades in.
    DrawSetFlatColor(uint32_t(0.78f * float(alpha)));
    DrawSetTexture(nullptr, 0);
    const s_Vector3 A = {0.0f, 0.0f, 0.0f, 0.0f};
    const s_Vector3 B = {float(DrawContext.screenSize.x), float(DrawContext.screenSize.y), 0.0f, 0.0f};
    DrawFilledRect(&A, &B);

    // The hex grid, one tile per 64 pixels, drifting down.
    DrawSetTextureWrapMode(DC_TEXTURE_WRAP_TILE);
    const s_Vector2 GridSize = m_HexGrid.m_Size;
    coords[0] = m_HexGrid.m_Position;
    coords[1] = {coords[0].x + GridSize.x, coords[0].y, 0.0f, 0.0f};
    coords[2] = {coords[1].x, coords[0].y + GridSize.y, 0.0f, 0.0f};
    coords[3] = {coords[0].x, coords[2].y, 0.0f, 0.0f};
    uvs[0] = {0.0f, hexScroll};
    // Texture coordinates above 1 repeat the tile under the wrap mode set above: a 400-wide grid
    // shows 6.25 tiles. The scroll is added to both v values, so it shifts the tiles without
    // stretching them.
    uvs[2] = {GridSize.x / kHexTile, hexScroll + GridSize.y / kHexTile};
    uvs[1] = {uvs[2].x, uvs[0].y};
    uvs[3] = {uvs[0].x, uvs[2].y};
    m_RenderPosition = {coords[0].x + GridSize.x / 2.0f, coords[0].y + GridSize.y / 2.0f, 0.0f, 0.0f};
    m_RenderSize = GridSize;
    DrawFilledRectRot(hexGrid, 0xFFFFFF00u | alpha, &m_RenderPosition, &m_RenderSize, 0.0f, uvs[0].x, uvs[0].y,
                      uvs[2].x, uvs[2].y);

    // The window's pieces: opaque sprites under a flat colour whose alpha the sprite alpha replaces.
    DrawSetTextureWrapMode(DC_TEXTURE_WRAP_CLAMP);
    auto Piece = [&](const HUD_SpriteElement& e, uint32_t flags) {
        // A zero size marks a piece as absent, as Layout does for an unwanted title bar.
        if (e.m_Size.x <= 0.0f || e.m_Size.y <= 0.0f) return;
        m_RenderPosition = e.m_Position;
        SpriteDrawSprite2FlipRot(sprites, int32_t(e.m_SpriteIndex), &m_RenderPosition, &e.m_Size, 0.0f, flags, 255,
                                 0xFFFFFFFFu);
    };
    DrawSetFlatColor(0xFFFFFF00u | uint32_t(0.85f * float(alpha)));
    Piece(m_BlueGradient, eFlip_None);
    DrawSetFlatColor(0xFFFFFF00u | alpha);
    Piece(m_LeftGradient, eFlip_Mirror);
    Piece(m_RightGradient, eFlip_None);
    Piece(m_TitleBar, eFlip_None);
    if (m_Size.x > 192.0f) {
        Piece(m_Frame[4], eFlip_Vertical);
        Piece(m_Frame[5], eFlip_None);
    }
    if (m_Size.y > 160.0f) {
        Piece(m_Frame[6], eFlip_None);
        Piece(m_Frame[7], eFlip_Mirror);
    }
    // One sprite serves all four corners: it is drawn unflipped at the bottom left and flipped to
    // face the other three.
    Piece(m_Frame[0], eFlip_Vertical);
    Piece(m_Frame[1], eFlip_Both);
    Piece(m_Frame[2], eFlip_None);
    Piece(m_Frame[3], eFlip_Mirror);
}
