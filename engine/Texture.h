// Textures: the "TIM" chunks of archives shared by name through the data registry, textures made at run
// time, binding to the graphics processor with the draw context's sampler settings, the texture memory
// layout, copies from the frame and render to texture. The console half (everything that talks to the
// graphics processor) is NGC/NGC_Texture.
#pragma once

#include <cstdint>

#include "platform/gx/gx.h"

struct s_DATA_ENTRY;
struct s_Irect16;
struct s_linked_list;

// ---- u_TEXTURE_FLAGS: the flag word of a texture header (bits from the most significant) ----
constexpr uint32_t TF_Load = 1u << 31;
constexpr uint32_t TF_Keep_File = 1u << 30;
constexpr uint32_t TF_Has_Alpha = 1u << 29;
constexpr uint32_t TF_Has_Transparent = 1u << 28;
constexpr uint32_t TF_Has_Palette = 1u << 27;
constexpr uint32_t TF_Mip_Map = 1u << 26;
constexpr uint32_t TF_Swizzled = 1u << 25;
constexpr uint32_t TF_Cached = 1u << 24;
constexpr uint32_t TF_Loaded = 1u << 23;
constexpr uint32_t TF_Context2 = 1u << 22;
constexpr uint32_t TF_Linear = 1u << 21;
constexpr uint32_t TF_Render_Target = 1u << 20;
constexpr uint32_t TF_Is_Frame_Buffer = 1u << 19;
constexpr uint32_t TF_Use_Cache = 1u << 18;
constexpr uint32_t TF_Compressed = 1u << 17;
constexpr uint32_t TF_Created_Manually = 1u << 16;
constexpr uint32_t TF_Cube_Map = 1u << 15;

// ---- Ownership and state bits of a texture record ----
constexpr uint32_t TEXTURE_OWNS_MAPS = 0x80000000u;
constexpr uint32_t TEXTURE_OWNS_IMAGES = 0x40000000u;
constexpr uint32_t TEXTURE_OWNS_PALETTES = 0x20000000u;
constexpr uint32_t TEXTURE_MIPMAPPED = 0x10000000u;

// ---- The "TIM" chunk as stored (big-endian, offsets from the chunk's start) ----
constexpr uint32_t TIM_HEADER_SIZE = 28;
constexpr uint32_t TIM_FLAGS = 0, TIM_FILTER_TYPE = 4, TIM_MIPMAP_BIAS = 8, TIM_NUM_MAPS = 12, TIM_MAPS = 16,
                   TIM_NUM_CHILDREN = 20, TIM_CHILDREN = 24;
constexpr uint32_t TIM_MAP_SIZE = 136;
constexpr uint32_t TIM_MAP_FLAGS = 0, TIM_MAP_WIDTH = 4, TIM_MAP_HEIGHT = 8, TIM_MAP_DEPTH = 12,
                   TIM_MAP_IMAGE_SIZE = 16, TIM_MAP_IMAGE = 20, TIM_MAP_PALETTE_SIZE = 24, TIM_MAP_PALETTE = 28,
                   TIM_MAP_TEXTURE_OBJ = 32, TIM_MAP_TLUT_OBJ = 96, TIM_MAP_IMAGE_FORMAT = 120,
                   TIM_MAP_PALETTE_FORMAT = 124, TIM_MAP_TLUT_NUM = 128;
constexpr uint32_t TEXTURE_DEF_SIZE = 20;  // a stored s_texture_def: 16 characters of name, a 32-bit slot
constexpr uint32_t TEXTURE_PALETTE_PLANE = 512;  // bytes of one palette plane (256 16-bit entries)

// Stored format codes of the exporter.
constexpr int32_t TIM_FORMAT_CMPR = 11, TIM_FORMAT_RGBA8 = 3, TIM_FORMAT_C8 = 22, TIM_FORMAT_AI8 = 23;

struct s_texture;

// A texture named by a resource: the name and, once resolved, the texture.
struct s_texture_def {
    char name[16];
    s_texture* texture;
};

// One map (a mip level) of a texture, with its graphics-processor objects.
struct s_texture_map {
    uint32_t flags;
    uint32_t width, height, depth;
    uint32_t imageSize;
    uint8_t* image;
    uint32_t paletteSize;  // entries; 0 = no palette
    uint8_t* palette;
    GXTexObj textureObj[2];
    GXTlutObj tlutObj[2];
    int32_t imageFormat;    // the graphics processor's format
    int32_t paletteFormat;  // the graphics processor's palette format
    int32_t tlutNum[2];
};

// A texture header with its offsets resolved.
struct s_texture_file {
    uint32_t flags;
    uint32_t filterType;
    float mipMapBias;
    uint32_t numMaps;
    s_texture_map* maps;
    int32_t numChildTextures;
    s_texture_def* childTextures;
};

struct s_texture {
    s_linked_list* list;
    s_DATA_ENTRY* dataEntry;  // NULL for a texture made at run time
    s_texture_file file;
    uint32_t flags;
    uint8_t filterMode;
    float mipBias;
    uint32_t numMipMaps;
    int32_t numChildTextures;
    s_texture_def* childTextures;
};

struct s_enum_trans {
    int32_t value;
    int32_t transValue;
    const char* transName;
};
extern const s_enum_trans SurfaceFmtTrans[];
extern const char* const UnknownFormatName;

extern s_texture* RenderTextureSrc;
extern s_texture* RenderTextureDst;
extern float RenderWidthDst, RenderHeightDst;
extern s_texture* FrameBufferTexture;

long TextureWarmReset(uint32_t maxtexture);
// Loads or shares the "TIM" chunk `name`. With `data` (the chunk, now owned by the loader) `size` is the
// chunk's length: a chunk whose counts or offsets leave it takes the failure path (a message, NULL).
// Without data it looks up a texture already loaded.
s_texture* TextureLoad(const char* name, void* data, uint32_t size = 0);
void TextureFree(s_texture* texture);
s_texture* TextureCreate(uint32_t width, uint32_t height, uint32_t depth, uint32_t flags, void* image, void* clut);
s_texture* TextureAlloc(uint32_t width, uint32_t height, uint32_t depth);
long TextureBind(s_texture* texture);
// Loads the texture's first map into texture map `mapId` (0-7) with the draw context's sampler settings; a
// paletted texture brings its first palette plane. 0 for NULL. A map beyond 7 stops the program.
long TextureBindMap(s_texture* texture, uint32_t mapId);
// The texel at (u, v) (0..1 across the first map, the nearest texel, clamped to the edges) as 0xRRGGBBAA
// in `*rgba`; 0 when there is no texture or image, or its format has no texels to read.
long TextureGetTexel(const s_texture* texture, float u, float v, uint32_t* rgba);
s_texture* TextureGetChild(s_texture* texture, uint8_t index);
void TextureCopyFromVramToTexture(s_texture* texture, const s_Irect16* rect, const uint32_t* color, int scale);
void TextureRenderStartup(uint32_t width, uint32_t height, uint32_t depth, uint32_t flags);
void TextureRenderStart(s_texture* texture, int32_t width, int32_t height);
void TextureRenderEnd(float scale, int32_t width, int32_t height);
void TextureReadFB();
s_texture* TextureGetFBTexture();
void TextureCreateFrameBufferTexture();
void TextureHardwareInitTLUTs(int resetTluts);
void TextureReallocTLUTs();
void InvalidateTextureCache();
void TextureGetLODBias(const s_texture* texture, float* bias, float* other);
void TextureSetLODBias(s_texture* texture, float bias);
uint32_t TextureGetClutSize(const s_texture* texture);
uint32_t TextureGetNumMips(const s_texture* texture);
const char* TextureGetFormatName(const s_texture* texture);
int32_t TextureRemapEnum(const s_enum_trans* table, int32_t value);
long TextureSetup(s_texture* texture);
void TextureBindFB();
void TextureUnbindFB();
void TextureSetFloatUV();
int32_t TextureGetClutEntry(const s_texture* texture);
