// The texture and render-target calls the material system and the screen effects make. Until the
// texture module and the draw layer provide them, weak stand-ins in NGC_QorMaterial.cpp answer "not
// loaded" / "cannot render to a texture", which every caller treats as its failure path.
#pragma once

#include <cstdint>

struct s_texture;
struct s_viewport;
struct s_Irect16;

s_texture* TextureLoad(const char* name, void* data, uint32_t size = 0);
void TextureFree(s_texture* texture);
s_texture* TextureAlloc(uint32_t width, uint32_t height, uint32_t depth);
s_texture* TextureGetChild(s_texture* texture, uint8_t index);
s_texture* TextureGetFBTexture();
void TextureCopyFromVramToTexture(s_texture* texture, const s_Irect16* rect, const uint32_t* color, int scale);
int DrawStartRenderToTexture(s_texture* texture, s_viewport* viewport);
void DrawEndRenderToTexture(int32_t width, int32_t height, float scale);
