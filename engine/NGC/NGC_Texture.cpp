// The console half of the texture module: texture objects and palettes, binding with the draw context's
// sampler settings, the texture memory layout, textures made at run time, copies from the frame and
// render to texture.
#include "engine/NGC/NGC_Texture.h"

#include <cstring>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/Record.h"

// Builds GX texture and palette objects from the image data in a texture's first map and loads
// them for drawing with the sampler settings current at that moment. Textures come from a record
// pool, either through a load that ends in TextureSetup or through TextureCreate and TextureAlloc,
// and binding then rewrites the stored objects before handing them to GX. The cache and palette
// regions set at warm reset serve these loads through two callbacks. Render to texture is a pair
// of calls sharing globals: the start saves and clears a corner of the frame, the end copies out
// what was drawn there and can put the saved picture back.
extern s_stdrec* TextureRecords;
extern s_stdrec* TextureMapRecords;

GXTexRegion TexRegions[2];
GXTexRegion TexRegionsCI[2];
s_tlut_region TlutRegions[32];

// Holds the saved frame picture while something else is drawn in its place; RenderTextureDst is
// the texture that receives that drawing.
s_texture* RenderTextureSrc = nullptr;
s_texture* RenderTextureDst = nullptr;
// Size of the saved rectangle, kept from TextureRenderStart so that TextureRenderEnd redraws
// exactly the part that was saved.
float RenderWidthDst = 0.0f, RenderHeightDst = 0.0f;
s_texture* FrameBufferTexture = nullptr;

namespace {

// Depth-write and projection state as TextureRenderStart found it. There is one slot for each, so
// a second start before the matching end would overwrite the values to restore.
int oldZBuffering = 0;
uint32_t oldProjMode = 0;
constexpr uint32_t TEX_CACHE_BANK = 0x20000;

// A power of two has a single bit set, so v & (v - 1) clears it to zero: 64 & 63 is 0, but 96 & 95
// is 64. Zero is rejected separately.
bool PowerOfTwo(uint32_t v) { return v && !(v & (v - 1)); }

bool PaletteIndexFormat(uint32_t format) { return format == GX_TF_C4 || format == GX_TF_C8 || format == GX_TF_C14X2; }

// Even map numbers share region 0 and odd ones region 1, so maps 0 and 2 compete for the same
// cache while maps 0 and 1, the pair a paletted texture uses, do not.
GXTexRegion* TexRegionCallback(const GXTexObj* obj, uint32_t map) {
    return PaletteIndexFormat(obj->format) ? &TexRegionsCI[map & 1] : &TexRegions[map & 1];
}

// Palette names wrap at 32, so name 33 lands on the same region as name 1.
GXTlutRegion* TlutRegionCallback(uint32_t name) { return &TlutRegions[name % 32].region; }

// The palette objects and palette-index texture objects of a paletted map: plane i with palette i.
void BuildPaletted(s_texture_map& map, GXBool mipmap) {
    for (uint32_t i = 0; i < 2; ++i) {
        // The second palette starts TEXTURE_PALETTE_PLANE bytes after the first whatever
        // paletteSize is, so the palette data must be laid out with that spacing.
        GXInitTlutObj(&map.tlutObj[i], map.palette + i * TEXTURE_PALETTE_PLANE, GXTlutFmt(map.paletteFormat),
                      uint16_t(map.paletteSize));
        // Both objects read the same index image; they differ in the palette name i, which ties
        // each one to its own plane.
        GXInitTexObjCI(&map.textureObj[i], map.image, uint16_t(map.width), uint16_t(map.height),
                       GXTexFmt(map.imageFormat), GX_REPEAT, GX_REPEAT, mipmap, i);
    }
}

// Takes a texture record and a map record together, or neither: if the map can't be had, the
// texture record goes back to its pool. Image, format and palette stay zero for the caller to fill
// in.
s_texture* NewTexture(uint32_t width, uint32_t height, uint32_t depth) {
    auto* texture = TextureRecords ? static_cast<s_texture*>(RecordAlloc(TextureRecords)) : nullptr;
    if (!texture) return nullptr;
    auto* map = TextureMapRecords ? static_cast<s_texture_map*>(RecordAlloc(TextureMapRecords)) : nullptr;
    if (!map) {
        RecordFree(TextureRecords, texture);
        return nullptr;
    }
    // Both records are cleared before any field is set, because tests such as the one on
    // paletteSize rely on unset fields being zero.
    std::memset(texture, 0, sizeof *texture);
    std::memset(map, 0, sizeof *map);
    texture->file.maps = map;
    texture->file.numMaps = 1;
    map->width = width;
    map->height = height;
    map->depth = depth;
    texture->flags = TEXTURE_OWNS_MAPS;
    return texture;
}

// Allocates from SystemExtraHeap when there is one, otherwise from the current heap. GX needs
// image data on a 32-byte boundary, and a size of zero still asks for 32 bytes. The result can be
// null, which callers have to check.
uint8_t* AllocImage(uint32_t size) {
    if (SystemExtraHeap) QorHeapPush(SystemExtraHeap);
    auto* image = static_cast<uint8_t*>(QorAlignedMalloc(size ? size : 32, 32, "Malloc", "NGC_Texture", __LINE__));
    // Must match the push above, or later allocations elsewhere would keep coming from the extra
    // heap.
    if (SystemExtraHeap) QorHeapPop();
    return image;
}

// Copies a rectangle of the frame into the first map of `texture`.
void CopyRect(s_texture* texture, int x, int y, int w, int h, bool half, const uint32_t* color) {
    if (w <= 0 || h <= 0) return;
    s_texture_map& map = texture->file.maps[0];
    GXSetTexCopySrc(uint16_t(x), uint16_t(y), uint16_t(w), uint16_t(h));
    // The destination is the whole first map: the copy lands in its top-left corner, row stride its width.
    GXSetTexCopyDst(uint16_t(map.width), uint16_t(map.height), GXTexFmt(map.imageFormat), half ? GX_TRUE : GX_FALSE);
    // The colour is packed with red in the top byte and alpha in the lowest, so 0xFF000080 is
    // half-transparent red. The depth clear value is the largest 24-bit depth, the far end.
    if (color)
        GXSetCopyClear(GXColor{uint8_t(*color >> 24), uint8_t(*color >> 16), uint8_t(*color >> 8), uint8_t(*color)},
                       0xFFFFFF);
    // With a colour given, the copy also clears the source rectangle in the frame; with null the
    // frame keeps its picture.
    GXCopyTex(map.image, color ? GX_TRUE : GX_FALSE);
    // Makes drawing that follows wait for the copy, so that it can't change pixels that are still
    // being read.
    GXPixModeSync();
}

// A rectangle of (width, height), or the first map's size when `useMap`, kept within the screen.
void ClampRect(const s_texture* texture, bool useMap, int32_t& w, int32_t& h) {
    if (useMap && texture) {
        w = int32_t(texture->file.maps[0].width);
        h = int32_t(texture->file.maps[0].height);
    }
    // On a 640 by 480 screen, a 1024 by 512 map gives 640 by 480. Negative sizes end up as 0,
    // which CopyRect treats as nothing to copy.
    if (w > DrawContext.screenSize.x) w = DrawContext.screenSize.x;
    if (h > DrawContext.screenSize.y) h = DrawContext.screenSize.y;
    if (w < 0) w = 0;
    if (h < 0) h = 0;
}

}  // namespace

// Needs the texture and map record pools in place, since two textures are allocated here. Without
// them the frame buffer texture just stays null, but TextureRenderStartup asserts.
void TextureHardwareWarmReset() {
    TextureHardwareInitTLUTs(1);
    TextureCreateFrameBufferTexture();
    TextureRenderStartup(1024, 512, 32, 512);
}

// With resetTluts zero the reference counts survive, and the check at the end then requires that
// they are already zero.
void TextureHardwareInitTLUTs(int resetTluts) {
    for (uint32_t i = 0; i < 2; ++i) {
        // Region 0 uses 0x00000 and 0x80000, region 1 uses 0x20000 and 0xA0000: the two halves of
        // each lie 0x80000 apart.
        GXInitTexCacheRegion(&TexRegions[i], GX_TRUE, i * TEX_CACHE_BANK, 1, 0x80000 + i * TEX_CACHE_BANK, 1);
        // Palette-index regions keep both halves in the lower 0x80000 bytes: 0x00000 and 0x20000
        // for region 0, 0x40000 and 0x60000 for region 1.
        GXInitTexCacheRegion(&TexRegionsCI[i], GX_FALSE, i * 0x40000, 1, i * 0x40000 + TEX_CACHE_BANK, 1);
    }
    for (uint32_t i = 0; i < 32; ++i) {
        // Palettes sit above the texture banks, one every 0x2000 bytes: region 31 starts at
        // 0xFE000, so the 32 slots end at 0x100000.
        GXInitTlutRegion(&TlutRegions[i].region, 0xC0000 + i * 0x2000, 256);
        if (resetTluts) TlutRegions[i].refCount = 0;
    }
    GXSetTexRegionCallback(TexRegionCallback);
    GXSetTlutRegionCallback(TlutRegionCallback);
    TextureReallocTLUTs();
}

void TextureReallocTLUTs() {
    for (const s_tlut_region& r : TlutRegions)
        QOR_ASSERT(r.refCount == 0, "(TlutRegions[i].refCount == 0)", "NGC_Texture", __LINE__);
}

void InvalidateTextureCache() {
    GXInvalidateTexRegion(&TexRegions[0]);
    GXInvalidateTexRegion(&TexRegions[1]);
}

// Prepares a texture whose file data is already in memory. The GX objects keep pointers to the
// image and palettes, so that data must stay where it is as long as the texture is used.
long TextureSetup(s_texture* texture) {
    if (!texture) return 0;
    s_texture_file& file = texture->file;
    s_texture_map& map = file.maps[0];
    const bool mipmapped = file.numMaps > 1;
    // A negative format gets no GX object; the bind functions test the same condition before
    // touching one.
    if (map.imageFormat >= 0) {
        if (map.paletteSize) BuildPaletted(map, mipmapped ? GX_TRUE : GX_FALSE);
        else
            GXInitTexObj(&map.textureObj[0], map.image, uint16_t(map.width), uint16_t(map.height),
                         GXTexFmt(map.imageFormat), GX_REPEAT, GX_REPEAT, mipmapped ? GX_TRUE : GX_FALSE);
    }
    // One object covers the whole chain, as GX finds the smaller levels directly after the first
    // image. A single map leaves the mipmap flag and count untouched.
    if (mipmapped) {
        texture->flags |= TEXTURE_MIPMAPPED;
        texture->numMipMaps = file.numMaps;
        texture->mipBias = TextureClampBias(file.mipMapBias);
    }
    return 1;
}

namespace {

// The first map's texture object `plane` with the draw context's sampler-0 filter and wrap settings.
GXTexObj& SampledObject(s_texture* texture, uint32_t plane) {
    // The object stored in the map is changed in place, so a later change to the sampler settings
    // takes effect at the next bind, not before.
    s_texture_map& map = texture->file.maps[0];
    const s_sampler_state& s = DrawContext.samplerStateList[0];
    GXTexWrapMode wrap = s.wrapMode[0] == DC_TEXTURE_WRAP_TILE     ? GX_REPEAT
                         : s.wrapMode[0] == DC_TEXTURE_WRAP_MIRROR ? GX_MIRROR
                                                                   : GX_CLAMP;
    const GXTexFilter filter = s.filterMode == DC_TEXTURE_FILTER_LINEAR ? GX_LINEAR : GX_NEAR;
    const bool mipmapped = texture->flags & TEXTURE_MIPMAPPED;
    // Levels count from zero: a chain of 5 maps gives a highest level of 4.0.
    const float maxLod = float(texture->numMipMaps) - 1.0f;
    GXTexObj& obj = map.textureObj[plane];
    if (map.paletteSize) {
        // Palette-index textures pick the nearest mipmap level, with no bias, where the
        // direct-colour case below blends between two levels.
        if (mipmapped)
            GXInitTexObjLOD(&obj, GX_LIN_MIP_NEAR, filter, 0.0f, maxLod, 0.0f, GX_TRUE, GX_TRUE, GX_ANISO_1);
        else GXInitTexObjFilter(&obj, filter, filter);
        GXInitTexObjWrapMode(&obj, wrap, wrap);
        GXInitTexObjTlut(&obj, plane);
        return obj;
    }
    if (mipmapped)
        GXInitTexObjLOD(&obj, GX_LIN_MIP_LIN, filter, 0.0f, maxLod, texture->mipBias, GX_TRUE, GX_TRUE, GX_ANISO_1);
    else GXInitTexObjFilter(&obj, filter, filter);
    // GX can repeat or mirror only sizes that are powers of two, so a 640 by 480 texture is
    // clamped whatever the draw context asks for.
    if (!PowerOfTwo(map.width) || !PowerOfTwo(map.height)) wrap = GX_CLAMP;
    GXInitTexObjWrapMode(&obj, wrap, wrap);
    return obj;
}

}  // namespace

long TextureBind(s_texture* texture) {
    if (!texture) return 0;
    s_texture_map& map = texture->file.maps[0];
    if (map.imageFormat < 0) return 1;  // a format the graphics processor lacks: nothing to load
    if (map.paletteSize) {
        // A paletted texture occupies maps 0 and 1 and palettes 0 and 1 together, replacing
        // whatever was bound to map 1.
        GXLoadTlut(&map.tlutObj[0], 0);
        GXLoadTlut(&map.tlutObj[1], 1);
        for (uint32_t i = 0; i < 2; ++i) GXLoadTexObj(&SampledObject(texture, i), GXTexMapID(GX_TEXMAP0 + i));
        return 1;
    }
    GXLoadTexObj(&SampledObject(texture, 0), GX_TEXMAP0);
    return 1;
}

long TextureBindMap(s_texture* texture, uint32_t mapId) {
    if (!texture) return 0;
    s_texture_map& map = texture->file.maps[0];
    if (map.imageFormat < 0) return 1;
    GXTexObj& obj = SampledObject(texture, 0);
    if (map.paletteSize) {
        // One map holds the first palette plane, through a palette region of that map's own (the regions of
        // maps 0 and 1 stay with the texture bound there).
        const uint32_t region = 2 * mapId;
        // For map 3 this is palette region 6. SampledObject has just pointed the object at palette
        // 0, so the new region must be set after that call and before the object is loaded.
        GXLoadTlut(&map.tlutObj[0], region);
        GXInitTexObjTlut(&obj, region);
    }
    GXLoadTexObj(&obj, GXTexMapID(mapId));
    return 1;
}

// Reads one texel on the processor through the stored GX objects, which must have been built
// beforehand. Returns 0 and leaves rgba unwritten when there is nothing to read.
long TextureGetTexel(const s_texture* texture, float u, float v, uint32_t* rgba) {
    if (!texture || !texture->file.maps || !rgba) return 0;
    const s_texture_map& map = texture->file.maps[0];
    if (map.imageFormat < 0 || !map.image || map.width == 0 || map.height == 0) return 0;
    // The texel the coordinates fall in; coordinates outside 0..1 read the edge's texels.
    auto texel = [](float c, uint32_t size) {
        const float t = c * float(size);
        // Written as a negated comparison so that a NaN coordinate also gives texel 0. With a size
        // of 256, 0.5 gives 128, and 1.0 gives 255 instead of running past the edge.
        return uint16_t(!(t > 0.0f) ? 0 : t >= float(size) ? size - 1 : uint32_t(t));
    };
    const uint16_t x = texel(u, map.width), y = texel(v, map.height);
    GXColor c;
    if (!map.paletteSize) {
        if (!GXHostReadTexel(&map.textureObj[0], nullptr, x, y, &c)) return 0;
    } else {
        // Two look-ups of the index, as the stages combine them: red and green from plane 0's intensity and
        // alpha, blue and alpha from plane 1's.
        GXColor p0, p1;
        if (!GXHostReadTexel(&map.textureObj[0], &map.tlutObj[0], x, y, &p0) ||
            !GXHostReadTexel(&map.textureObj[1], &map.tlutObj[1], x, y, &p1))
            return 0;
        c = GXColor{p0.r, p0.a, p1.r, p1.a};
    }
    *rgba = uint32_t(c.r) << 24 | uint32_t(c.g) << 16 | uint32_t(c.b) << 8 | c.a;
    return 1;
}

// Returns null for a zero side, a side over 1024, or when records or memory run out. A given image
// or clut is used in place, not copied, so it must outlive the texture.
s_texture* TextureCreate(uint32_t width, uint32_t height, uint32_t depth, uint32_t flags, void* image, void* clut) {
    QOR_ASSERT(depth != 24, "(depth != 24)", "NGC_Texture", __LINE__);
    if (width == 0 || height == 0 || width > 1024 || height > 1024) return nullptr;
    s_texture* texture = NewTexture(width, height, depth);
    if (!texture) return nullptr;
    s_texture_map& map = texture->file.maps[0];
    switch (depth) {
        case 32: map.imageFormat = (flags & TF_Compressed) ? GX_TF_CMPR : GX_TF_RGBA8; break;
        case 16: map.imageFormat = (flags & TF_Has_Alpha) ? GX_TF_RGB5A3 : GX_TF_RGB565; break;
        case 8:
            map.imageFormat = GX_TF_C8;
            map.paletteFormat = GX_TL_IA8;
            map.paletteSize = 256;
            break;
        default: map.imageFormat = 0; break;
    }
    // Depends on the format chosen above: a 64 by 64 texture takes 16384 bytes as RGBA8, 8192 as
    // RGB565 and 4096 as C8.
    map.imageSize = GXGetTexBufferSize(uint16_t(width), uint16_t(height), uint32_t(map.imageFormat), GX_FALSE, 0);
    if (!image) {
        map.image = AllocImage(map.imageSize);
        if (!map.image) {
            TextureFree(texture);
            return nullptr;
        }
        std::memset(map.image, 0, map.imageSize);
        // Set only for memory allocated here, which marks the difference from an image that
        // belongs to the caller.
        texture->flags |= TEXTURE_OWNS_IMAGES;
    } else {
        map.image = static_cast<uint8_t*>(image);
    }
    if (depth == 8) {
        map.palette = static_cast<uint8_t*>(clut);
        if (map.palette) BuildPaletted(map, (flags & TF_Mip_Map) ? GX_TRUE : GX_FALSE);
    } else {
        GXInitTexObj(&map.textureObj[0], map.image, uint16_t(width), uint16_t(height), GXTexFmt(map.imageFormat),
                     GX_REPEAT, GX_REPEAT, GX_FALSE);
    }
    return texture;
}

s_texture* TextureAlloc(uint32_t width, uint32_t height, uint32_t depth) {
    QOR_ASSERT(depth != 4 && depth != 8, "(depth != 4 && depth != 8)", "NGC_Texture", __LINE__);
    s_texture* texture = NewTexture(width, height, depth);
    if (!texture) {
        DEBUG_PRINT("TEXTURE: Out of Texture Records!\n");
        return nullptr;
    }
    // The records are already taken at this point, so refusing a depth has to free them again.
    if (depth != 32) {
        DEBUG_PRINT("TEXTURE: Unsupported texture depth: %d!\n", int(depth));
        TextureFree(texture);
        return nullptr;
    }
    s_texture_map& map = texture->file.maps[0];
    map.imageFormat = GX_TF_RGBA8;
    map.imageSize = GXGetTexBufferSize(uint16_t(width), uint16_t(height), GX_TF_RGBA8, GX_FALSE, 0);
    map.image = AllocImage(map.imageSize);
    QOR_ASSERT_MSG(map.image != nullptr, "(textureMap->image != NULL)", "NGC_Texture", __LINE__,
                   "TextureAlloc: Couldn't allocate texture. Out of RAM\n");
    // Cleared on this port, so that a texture read before anything was copied into it is the same on
    // every run.
    std::memset(map.image, 0, map.imageSize);
    texture->flags |= TEXTURE_OWNS_IMAGES;
    const GXTexWrapMode wrap = PowerOfTwo(width) && PowerOfTwo(height) ? GX_REPEAT : GX_CLAMP;
    GXInitTexObj(&map.textureObj[0], map.image, uint16_t(width), uint16_t(height), GX_TF_RGBA8, wrap, wrap, GX_FALSE);
    return texture;
}

void TextureCreateFrameBufferTexture() { FrameBufferTexture = TextureAlloc(512, 256, 32); }

void TextureRenderStartup(uint32_t width, uint32_t height, uint32_t depth, uint32_t) {
    RenderTextureSrc = TextureAlloc(width, height, depth);
    QOR_ASSERT_MSG(RenderTextureSrc != nullptr, "(RenderTextureSrc != NULL)", "NGC_Texture", __LINE__,
                   "TextureRenderStartup: Unable to allocate texture to save off contents of frame buffer.\n");
}

// Copies part of the frame into the texture, clearing it there if a colour is given. A scale of
// exactly 1 asks for the half-size copy; other values copy at full size.
void TextureCopyFromVramToTexture(s_texture* texture, const s_Irect16* rect, const uint32_t* color, int scale) {
    if (!texture || !rect) return;
    // Pending draws must reach the frame first, or they would be missing from the copy.
    DrawFlush();
    DrawDisableTextureFiltering();
    const uint32_t oldMode = DrawSetCombineMode(DC_COMBINE_OVERWRITE);
    CopyRect(texture, rect->x, rect->y, rect->w, rect->h, scale == 1, color);
    DrawEnableTextureFiltering();
    // The image has changed in memory, so texels cached from its old contents must be dropped.
    GXInvalidateTexRegion(&TexRegions[0]);
    DrawSetCombineMode(oldMode);
}

// Begins drawing into a texture: the frame's top-left corner is saved to RenderTextureSrc and
// cleared, and drawing then goes there until TextureRenderEnd. A width of 0 takes the size from
// the texture.
void TextureRenderStart(s_texture* texture, int32_t width, int32_t height) {
    RenderTextureDst = texture;
    oldProjMode = DrawContext.projectionMode;
    // Depth writes are turned off before the lock; the end unlocks first, so that the old setting
    // can be put back.
    oldZBuffering = DrawSetZBufferWrite(0);
    DrawLockZBufferWrite(1);
    QOR_ASSERT_MSG(RenderTextureSrc != nullptr, "(RenderTextureSrc != NULL)", "NGC_Texture", __LINE__,
                   "TextureRenderStart: No texture to save off current frame buffer. \n"
                   "Did you initialize with TextureRenderStartup?\n");
    int32_t w = width, h = height;
    ClampRect(texture, width == 0, w, h);
    RenderWidthDst = float(w);
    RenderHeightDst = float(h);
    // On a screen 640 wide, a 640-wide target starts as transparent black and a 256-wide one as
    // opaque white.
    const uint32_t clear = w >= DrawContext.screenSize.x ? 0x00000000u : 0xFFFFFFFFu;
    const s_Irect16 rect{0, 0, int16_t(w), int16_t(h)};
    TextureCopyFromVramToTexture(RenderTextureSrc, &rect, &clear, 0);
}

// The size of scale picks the copy and its sign the redraw: 1 copies at full size and restores the
// frame, -1 copies at full size without restoring it, and 0.5 copies at half size and restores it.
void TextureRenderEnd(float scale, int32_t width, int32_t height) {
    int32_t w = width, h = height;
    ClampRect(RenderTextureDst, width * height == 0, w, h);
    if (RenderTextureDst) {
        const uint32_t clear = 0;
        const s_Irect16 rect{0, 0, int16_t(w), int16_t(h)};
        TextureCopyFromVramToTexture(RenderTextureDst, &rect, &clear, (scale == 1.0f || scale == -1.0f) ? 0 : 1);
    }
    if (scale > 0.0f && RenderTextureSrc) {
        // From here each draw setting is saved as it is replaced, so the caller's state can be put
        // back after the rectangle is drawn.
        const uint32_t oldCombine = DrawSetCombineMode(DC_COMBINE_OVERWRITE);
        const uint32_t oldWrap = DrawSetTextureWrapMode(DC_TEXTURE_WRAP_CLAMP);
        // Point sampling and clamping keep the saved picture exact, one texel to each pixel, with
        // no blending in from neighbours.
        const uint32_t oldFilter = DrawSetTextureFilterMode(DC_TEXTURE_FILTER_POINT);
        DrawSetProjection(DC_PROJ_ORTHO);
        DrawSetTexture(RenderTextureSrc, 0);
        TextureBind(RenderTextureSrc);
        const float oldZ = DrawSetConstantZ(0.0f);
        DrawSetFlatColor(0xFFFFFFFF);
        const uint32_t oldPoly = DrawSetPolygonMode(DC_POLY_DRAW_FILL);
        const s_texture_map& src = RenderTextureSrc->file.maps[0];
        // The saved picture fills just a corner of the texture: 256 by 256 in a 1024 by 512 map
        // gives coordinates up to 0.25 and 0.5.
        DrawSetUV(0.0f, 0.0f, RenderWidthDst / float(src.width), RenderHeightDst / float(src.height));
        const s_Vector3 a{0, 0, 0, 1}, b{RenderWidthDst, RenderHeightDst, 0, 1};
        DrawFilledRect(&a, &b);
        DrawSetConstantZ(oldZ);
        DrawSetTextureWrapMode(oldWrap);
        DrawSetTextureFilterMode(oldFilter);
        DrawSetPolygonMode(oldPoly);
        DrawSetCombineMode(oldCombine);
    }
    // Done outside the redraw branch, because the start changed these even when the frame isn't
    // restored.
    DrawLockZBufferWrite(0);
    DrawSetZBufferWrite(oldZBuffering);
    DrawSetProjection(oldProjMode);
}

// Takes a snapshot of the frame's top-left 512 by 256 pixels, the exact size of the texture,
// without clearing them.
void TextureReadFB() {
    if (!FrameBufferTexture) return;
    GXSetAlphaUpdate(GX_TRUE);
    const s_Irect16 rect{0, 0, 512, 256};
    TextureCopyFromVramToTexture(FrameBufferTexture, &rect, nullptr, 0);
}

// Null if the allocation at warm reset failed. The picture is the one from the last TextureReadFB,
// and zeros before the first.
s_texture* TextureGetFBTexture() { return FrameBufferTexture; }
