// Console half of the material system: the hardware hooks that have nothing to do on this console, and
// weak stand-ins for texture and render-target calls that the texture module and draw layer define.
#include "engine/NGC/NGC_QorMaterial.h"

#include "engine/QorMaterial.h"

void CQorMaterial::BeginRenderHW() {}
void CQorMaterial::EndRenderHW() {}
void CQorMaterial::ProjectionBegin() {}
void CQorMaterial::ProjectionEnd() {}

__attribute__((weak)) s_texture* TextureLoad(const char*, void*, uint32_t) { return nullptr; }
__attribute__((weak)) void TextureFree(s_texture*) {}
__attribute__((weak)) s_texture* TextureAlloc(uint32_t, uint32_t, uint32_t) { return nullptr; }
__attribute__((weak)) s_texture* TextureGetChild(s_texture* texture, uint8_t) { return texture; }
__attribute__((weak)) s_texture* TextureGetFBTexture() { return nullptr; }
__attribute__((weak)) void TextureCopyFromVramToTexture(s_texture*, const s_Irect16*, const uint32_t*, int) {}
__attribute__((weak)) int DrawStartRenderToTexture(s_texture*, s_viewport*) { return 0; }
__attribute__((weak)) void DrawEndRenderToTexture(int32_t, int32_t, float) {}
