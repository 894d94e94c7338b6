// The created-player builder object: its tables, body meshes and part groups, and the bakes.
#include "game/CAP/CapModel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/QorMaterial.h"
#include "engine/Texture.h"
#include "engine/Wad.h"
#include "engine/HMatrix.h"
#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/NGC_Main.h"
#include "game/CAP/CAPPartTable.h"
#include "game/CAP/ModelExport.h"
#include "game/CAP/Pof.h"
#include "platform/os/ByteOrder.h"
#include "platform/os/os.h"
#include "game/CAP/CapMaterials.h"
#include "game/CAP/CookedCapModels.h"

// Turns the chosen parts and sliders of a created player into one texture and one skinned model in
// an output slot. Body meshes and worn parts are loaded into two lists, each item with texture
// regions sorted by layer. BakeTextures paints those regions over each other, while BakeMeshes
// moves the vertices by the slider scales, welds them and exports the result. RuleCheck tells both
// bakes which part groups are hidden. The torso has to be loaded before either bake, since it
// supplies the base skin and the skeleton.
const CapMeshItemType DefaultMeshTypes[eCMT_MAX] = {
    {eCMT_ANKLES, "CP_ANKLES"},   {eCMT_FEET, "CP_FEET"},       {eCMT_HEAD, "CP_HEAD"},
    {eCMT_HIPS, "CP_HIPS"},       {eCMT_L_ARM1, "CP_L_ARM01"},  {eCMT_L_ARM2, "CP_L_ARM02"},
    {eCMT_L_ARM3, "CP_L_ARM03"},  {eCMT_L_ARM4, "CP_L_ARM04"},  {eCMT_L_ARM5, "CP_L_ARM05"},
    {eCMT_L_HAND, "CP_L_HAND"},   {eCMT_L_KNEE, "CP_L_KNEE"},   {eCMT_L_LEG, "CP_L_LEG"},
    {eCMT_L_SHIN, "CP_L_SHIN"},   {eCMT_R_ARM1, "CP_R_ARM01"},  {eCMT_R_ARM2, "CP_R_ARM02"},
    {eCMT_R_ARM3, "CP_R_ARM03"},  {eCMT_R_ARM4, "CP_R_ARM04"},  {eCMT_R_ARM5, "CP_R_ARM05"},
    {eCMT_R_HAND, "CP_R_HAND"},   {eCMT_R_KNEE, "CP_R_KNEE"},   {eCMT_R_LEG, "CP_R_LEG"},
    {eCMT_R_SHIN, "CP_R_SHIN"},   {eCMT_THIGHS, "CP_THIGHS"},   {eCMT_TORSO, "CP_TORSO"},
};

// Each row is x, y, width and height in texels, indexed by TextureRegionCoords. BlendTextureRegion
// does not clip, so a row has to stay inside the texture: {384, 92, 128, 230} ends exactly at
// column 512 and at row 322.
const CapRect CapModel::DefaultRegions[eTextureRegion_Max] = {
    {0, 0, 512, 512},   {260, 330, 120, 96}, {256, 442, 256, 42}, {384, 92, 128, 230}, {0, 264, 512, 168},
    {376, 88, 136, 296}, {384, 56, 128, 236}, {0, 212, 384, 74},  {0, 144, 384, 56},   {0, 144, 384, 56},
    {0, 0, 512, 320},   {0, 0, 512, 512},    {0, 0, 512, 432},    {0, 144, 384, 104},  {0, 144, 512, 288},
    {0, 320, 104, 64},  {160, 320, 104, 64}, {0, 320, 264, 192},  {256, 320, 128, 112}, {382, 0, 130, 346},
};

// One scale per bone, shared by all builder objects: ScaleSkinnedModel writes it and
// ApplyBoneScales copies it into a skeleton. The sign carries meaning, since a negative component
// selects the local kind of scale.
CapBoneScale CustomBoneScales[CAP_NUM_BONES] = {};

// Nothing to keep: the bone scales go into each bone's scale, never over its base matrix.
void BackupBaseMatrices(s_hmodel*) {}

// Clears the pointers without releasing what they point at, so a group that already holds a model
// or textures must be emptied first.
void CapSelectedMesh::Init(long defaultMeshes) {
    std::memset(m_LayerList, 0, sizeof m_LayerList);
    m_hmodel = nullptr;
    m_textureName = nullptr;
    DefaultMeshes = int32_t(defaultMeshes);
}

// Rewrites pass 1 and raises the pass count to 2, whatever the material had before. SetupMaterials
// therefore calls it only after the baked texture has been put into the material's passes, or the
// highlight map would be replaced by it.
void CapSpecularSetup(s_QOR_MATERIAL* material) {
    s_QOR_MATERIAL& m = *material;
    m.drawModes.stencil = 0xFF;
    s_TEXTURE_PASS& pass = m.texturePassList[1];
    std::memset(pass.textureName, 0, sizeof pass.textureName);
    std::strcpy(pass.textureName, "SPECHL01");
    m.mode = MATERIAL_MODE_DIFFUSE_SPECULAR_MAP_2D;
    m.numTexturePasses = 2;
    pass.mode = TEXTURE_MODE_SPECULAR_REFLECT;
    pass.combine = DC_COMBINE_ALPHA;
    pass.parms[0] = 0.0f;
    // The registry keeps the highlight map; the pass only points at it.
    s_texture* highlight = TextureLoad("SPECHL01", nullptr);
    if (highlight && highlight->dataEntry) --highlight->dataEntry->refCount;
    MaterialSetPassTexture(&pass, highlight);
    m.setupFunc = QorMaterial.GetMaterialMode(m.mode).setupFunc;
    m.drawModes.stencil = 0xFF;
}

namespace {

// The members stand in the byte order of both the palettes and the painted image, which lets a
// whole palette be copied in with one memcpy.
struct Rgba {
    uint8_t r, g, b, a;
};

// The registry name of a texture for the bake's messages.
const char* TextureName(const s_texture* t) { return t && t->dataEntry ? t->dataEntry->name : "(created)"; }

// BlendTextureRegion uses FINAL_CAP_TEXTURE_SIZE as the row length of every source and looks
// texels up in 256 palette entries, so a texture of another shape would be read at the wrong
// places. The callers pass the conditions as text, so that the message names the texture that
// failed.
void CheckSource(const s_texture* t, const char* paletteExpr, const char* widthExpr, const char* heightExpr) {
    const s_texture_map& map = t->file.maps[0];
    QOR_ASSERT_MSG(map.paletteSize == 256, paletteExpr, "CapModel", __LINE__, "Cap Texture %s missing palette!!!!\n",
                   TextureName(t));
    QOR_ASSERT_MSG(map.width == uint32_t(FINAL_CAP_TEXTURE_SIZE), widthExpr, "CapModel", __LINE__,
                   "Cap Texture %s wrong size!!!!\n", TextureName(t));
    QOR_ASSERT_MSG(map.height == uint32_t(FINAL_CAP_TEXTURE_SIZE), heightExpr, "CapModel", __LINE__,
                   "Cap Texture %s wrong size!!!!\n", TextureName(t));
}

// Blends one texel of palette colour p with specular s into d.
inline void BlendTexel(uint8_t* d, const Rgba& p, uint32_t s) {
    const uint32_t a = p.a;
    // A fully transparent entry leaves the texel alone, its specular byte included.
    if (a == 0) return;
    // Full opacity is copied rather than blended, because the shift by 8 divides by 256 and would
    // darken it: 255 * 255 >> 8 is 254.
    if (a == 255) {
        d[0] = p.r, d[1] = p.g, d[2] = p.b, d[3] = uint8_t(s);
        return;
    }
    const uint32_t i = 255 - a;
    // With p.r 200, alpha 128 and 100 already in the image, this gives (200 * 128 + 100 * 127) >>
    // 8 = 149.
    d[0] = uint8_t((p.r * a + d[0] * i) >> 8);
    d[1] = uint8_t((p.g * a + d[1] * i) >> 8);
    d[2] = uint8_t((p.b * a + d[2] * i) >> 8);
    d[3] = uint8_t((d[3] * i + a * s) >> 8);
}

}  // namespace

// Recolours a copy of the source's palette once, then walks the rectangle and looks each texel up
// in it, so the colour arithmetic runs for 256 entries and not for every texel. The image must be
// FINAL_CAP_TEXTURE_SIZE texels wide with four bytes each, and the region's rectangles must lie
// inside it.
void CapModel::BlendTextureRegion(CapTextureRegion* region, unsigned char* image) {
    // A part whose texture is missing from its archive paints nothing.
    if (!region->srcTexture) return;
    CheckSource(region->srcTexture, "GET_TEXTURE_PALETTE_SIZE(region->srcTexture) == 256",
                "GET_TEXTURE_WIDTH(region->srcTexture) == FINAL_CAP_TEXTURE_SIZE",
                "GET_TEXTURE_HEIGHT(region->srcTexture) == FINAL_CAP_TEXTURE_SIZE");
    // The specular table: the last byte of every entry of the specular texture's palette, kept here so
    // the shared texture keeps its colours.
    uint32_t specular[256] = {};
    const uint8_t* specIndex = nullptr;
    if (region->srcSpecTexture) {
        CheckSource(region->srcSpecTexture, "GET_TEXTURE_PALETTE_SIZE(region->srcSpecTexture) == 256",
                    "GET_TEXTURE_WIDTH(region->srcSpecTexture) == FINAL_CAP_TEXTURE_SIZE",
                    "GET_TEXTURE_HEIGHT(region->srcSpecTexture) == FINAL_CAP_TEXTURE_SIZE");
        const s_texture_map& sm = region->srcSpecTexture->file.maps[0];
        for (int k = 0; k < 256; ++k) specular[k] = sm.palette[k * 4 + 3];
        specIndex = sm.image;
    }
    const s_texture_map& map = region->srcTexture->file.maps[0];
    Rgba palette[256];
    // The tint goes into this copy, so the loaded texture keeps its palette and the next bake can
    // tint it with other colours from the same start.
    std::memcpy(palette, map.palette, sizeof palette);
    const uint32_t flags = region->flags;
    // Flag values 0 and CTR_AlphaBlend use the palette as it was loaded. The two colour modes
    // below rewrite the three colour bytes of each entry and leave its alpha, which still steers
    // the blend.
    if (flags != 0 && flags != CapTextureRegion::CTR_AlphaBlend) {
        const uint8_t* c1 = region->color1;
        const uint8_t* c2 = region->color2;
        for (Rgba& e : palette) {
            // The formula needs the old red, green and blue for every output byte, so they are
            // kept here while e is overwritten.
            const Rgba p = e;
            if (flags == CapTextureRegion::CTR_SingleChannelColor) {
                uint8_t* out = &e.r;
                // The entry's channels act as controls: green moves from color1 to color2, blue
                // moves from that mix towards white, and red is the brightness. For red 200, green
                // 255, blue 0 and a color2 byte of 100, the mix is 25500, the shifted product 99
                // and the result 200 * 99 >> 8 = 77. With blue 255 the colours drop out and the
                // result is 199.
                for (int k = 0; k < 3; ++k) {
                    const uint32_t mix = uint32_t(c2[k]) * p.g + uint32_t(c1[k]) * (255u - p.g);
                    out[k] = uint8_t((uint32_t(p.r) * (p.b + (((255u - p.b) * mix) >> 16))) >> 8);
                }
            } else if (flags == CapTextureRegion::CTR_AllChannelsColor) {
                // Only color2 is used here, multiplied channel by channel: a palette red of 200
                // with a color2 red of 128 becomes 100.
                e.r = uint8_t((uint32_t(c2[0]) * p.r) >> 8);
                e.g = uint8_t((uint32_t(c2[1]) * p.g) >> 8);
                e.b = uint8_t((uint32_t(c2[2]) * p.b) >> 8);
            } else {
                return;  // an unknown flag value paints nothing
            }
        }
    }
    const int32_t stride = FINAL_CAP_TEXTURE_SIZE;
    for (int32_t y = 0; y < region->height; ++y) {
        const int32_t sy = region->srcY + y, dy = region->dstY + y;
        const uint8_t* src = map.image + size_t(sy) * FINAL_CAP_TEXTURE_SIZE + region->srcX;
        // Without a specular texture the colour indices stand in, only to give the look-up
        // something in range. The table is all zero then, so the specular value comes out as 0.
        const uint8_t* si = specIndex ? specIndex + size_t(sy) * FINAL_CAP_TEXTURE_SIZE + region->srcX : src;
        uint8_t* dst = image + (size_t(dy) * stride + region->dstX) * 4;
        for (int32_t x = 0; x < region->width; ++x, dst += 4) {
            const Rgba& p = palette[src[x]];
            const uint32_t s = specular[si[x]];
            // The fourth byte of the image holds the specular strength and not an opacity. The
            // palette's alpha only decides how strongly a texel covers what is below it, and flag
            // value 0 ignores even that and overwrites.
            if (flags == 0) dst[0] = p.r, dst[1] = p.g, dst[2] = p.b, dst[3] = uint8_t(s);
            else BlendTexel(dst, p, s);
        }
    }
}

// Stacks the levels below one another in the same image, all with the row length of the first
// level. For 512 x 512, level 1 is 256 texels wide and starts at row 512, level 2 starts at row
// 768. The caller has to provide the rows for all levels, and ConvertToTilesRGBA8 reads the same
// arrangement back.
void GenerateMipLevels(unsigned char* image, unsigned long width, unsigned long height, unsigned long levels) {
    const size_t stride = size_t(width) * 4;
    unsigned char* prev = image;
    unsigned long w = width, h = height;
    for (unsigned long n = 1; n < levels; ++n) {
        unsigned char* level = prev + size_t(h) * stride;
        const unsigned long nw = w > 1 ? w / 2 : 1, nh = h > 1 ? h / 2 : 1;
        for (unsigned long y = 0; y < nh; ++y)
            for (unsigned long x = 0; x < nw; ++x) {
                const unsigned char* a = prev + (2 * y) * stride + (2 * x) * 4;
                const unsigned char* c = a + stride;
                unsigned char* d = level + y * stride + x * 4;
                // Averages a 2 x 2 block and drops the remainder: 10, 11, 11 and 11 add up to 43
                // and give 10. The specular byte is averaged like the colours.
                for (int k = 0; k < 4; ++k) d[k] = uint8_t((a[k] + a[k + 4] + c[k] + c[k + 4]) >> 2);
            }
        prev = level;
        w = nw, h = nh;
    }
}

// Rewrites the stacked levels as tiles of 4 x 4 texels, one level directly after the other. Each
// tile takes 64 bytes: the first 32 hold alpha and red pairs, the last 32 green and blue pairs.
// The source still advances by full-width rows, while the output is packed without gaps.
void ConvertToTilesRGBA8(unsigned char* dst, unsigned char* src, long width, long height, int32_t, long levels) {
    const size_t stride = size_t(width) * 4;
    unsigned char* out = dst;
    long w = width, h = height;
    for (long n = 0; n < levels; ++n) {
        const long tilesX = (w + 3) / 4, tilesY = (h + 3) / 4;
        for (long ty = 0; ty < tilesY; ++ty)
            for (long tx = 0; tx < tilesX; ++tx, out += 64)
                for (long r = 0; r < 4; ++r)
                    for (long c = 0; c < 4; ++c) {
                        const long x = tx * 4 + c, y = ty * 4 + r;
                        // Levels whose size is not a multiple of 4 still fill whole tiles. A 2 x 2
                        // level takes one tile of 64 bytes, of which only four texels are written.
                        if (x >= w || y >= h) continue;
                        const unsigned char* t = src + size_t(y) * stride + size_t(x) * 4;
                        // Row 2, column 1 is texel 9 of its tile: alpha goes to byte 18, red to
                        // 19, green to 50 and blue to 51.
                        const long pair = 4 * r + c;
                        out[pair * 2] = t[3];
                        out[pair * 2 + 1] = t[0];
                        out[32 + pair * 2] = t[1];
                        out[32 + pair * 2 + 1] = t[2];
                    }
        src += size_t(h) * stride;
        w = w > 1 ? w / 2 : 1;
        h = h > 1 ? h / 2 : 1;
    }
    // The graphics chip reads main memory and not the processor's cache, so the written tiles have
    // to be flushed out before they are drawn.
    DCFlushRange(dst, uint32_t(out - dst));
}

// Paints the base skin and then every visible part region into a temporary image, adds the smaller
// levels and writes the tiles straight into the slot's texture. The regions must have been set up
// and coloured before, since nothing is loaded here.
void CapModel::BakeTextures() {
    // Without the torso there is nothing to bake on; the slot stays as it was.
    if (!HasTorso() || m_cookedCapModelIndex < 0 || m_cookedCapModelIndex >= kCapOutputSlots) return;
    CookedCapModel& slot = CookedCapModels[m_cookedCapModelIndex];
    if (!slot.m_texture) return;
    const s_texture_map& map = slot.m_texture->file.maps[0];
    const uint32_t width = map.width, height = map.height;
    // The height covers all stacked levels, not just the first, as GenerateMipLevels writes below
    // the full-size picture. The zeroed start matters because blending mixes with what is already
    // there.
    unsigned char* image = static_cast<unsigned char*>(
        QorCalloc(width * slot.m_combinedTextureHeight * 4, 1, "Calloc", "CapModel", __LINE__));
    if (!image) return;
    CapTextureLayer& torso = m_MeshList[eCMT_TORSO].m_LayerList[eMeshTextureLayerSkin];
    // The torso's first skin region is the base coat. It has to come before the loop, whose
    // regions blend over it.
    if (torso.m_numTextureRegions > 0) BlendTextureRegion(&torso.m_textureRegionList[0], image);
    // The layer is the outer loop, so all groups of one layer are painted before any group of the
    // next: clothing in layer 3 covers tattoos in layer 1 whatever their group. Within a layer the
    // enum order decides, and the later group ends up on top.
    for (int layer = 0; layer < eMeshTextureLayerMax; ++layer)
        for (int type = 0; type < eCSMT_HEAD; ++type) {
            const CapSelectedMesh& group = m_SelectedMeshList[type];
            if (RuleCheck(CAP_SELECTED_MESH_TYPE(type)) || (!group.m_hmodel && !group.m_textureName)) continue;
            CapTextureLayer& l = m_SelectedMeshList[type].m_LayerList[layer];
            for (int32_t r = 0; r < l.m_numTextureRegions; ++r) BlendTextureRegion(&l.m_textureRegionList[r], image);
        }
    // The smaller levels are made from the finished picture, so this has to follow the last blend
    // and precede the conversion.
    GenerateMipLevels(image, width, height, slot.m_texture->numMipMaps);
    ConvertToTilesRGBA8(map.image, image, long(width), long(height), 3, long(slot.m_texture->numMipMaps));
    // The texels changed in place under an unchanged address, so anything the graphics chip still
    // has cached from the earlier picture is out of date.
    InvalidateTextureCache();
    QorFree(image);
}

// ---- Assembly ----

const TextureRegionCoords CapBodyRegions[eCMT_MAX] = {
    eTextureRegion_Boots,     eTextureRegion_Boots,     eTextureRegion_Head,      eTextureRegion_ShortBriefs,
    eTextureRegion_Tops,      eTextureRegion_Tops,      eTextureRegion_ElbowPads, eTextureRegion_Forearms,
    eTextureRegion_Forearms,  eTextureRegion_Hands,     eTextureRegion_KneePads,  eTextureRegion_Shorts,
    eTextureRegion_Pants,     eTextureRegion_Tops,      eTextureRegion_Tops,      eTextureRegion_ElbowPads,
    eTextureRegion_Forearms,  eTextureRegion_Forearms,  eTextureRegion_Hands,     eTextureRegion_KneePads,
    eTextureRegion_Shorts,    eTextureRegion_Pants,     eTextureRegion_Shorts,    eTextureRegion_All,
};

// One row per part group in the order of CAP_SELECTED_MESH_TYPE, so a new group needs its row at
// the same position. The boots and their alternative model share one rectangle, which lets the
// same texture serve either.
const TextureRegionCoords CapClothingRegions[eCSMT_MAX] = {
    eTextureRegion_All,        eTextureRegion_Head,      eTextureRegion_Head,      eTextureRegion_All,
    eTextureRegion_Head,       eTextureRegion_Head,      eTextureRegion_Head,      eTextureRegion_Tops,
    eTextureRegion_Tops,       eTextureRegion_ArmHair,   eTextureRegion_Pants,     eTextureRegion_Tops,
    eTextureRegion_Tops,       eTextureRegion_Forearms,  eTextureRegion_Pants,     eTextureRegion_ElbowPads,
    eTextureRegion_Hands,      eTextureRegion_Outfits,   eTextureRegion_KneePads,  eTextureRegion_Hair,
    eTextureRegion_Head,       eTextureRegion_Head,      eTextureRegion_Head,      eTextureRegion_Head,
    eTextureRegion_Head,       eTextureRegion_Glasses,   eTextureRegion_All,       eTextureRegion_HighBriefs,
    eTextureRegion_Outfits,    eTextureRegion_Tops,      eTextureRegion_All,       eTextureRegion_ElbowPads,
    eTextureRegion_ElbowPads,  eTextureRegion_Forearms,  eTextureRegion_Forearms,  eTextureRegion_Pants,
    eTextureRegion_KneePads,   eTextureRegion_KneePads,  eTextureRegion_Pants,     eTextureRegion_Boots,
    eTextureRegion_Boots,      eTextureRegion_Boots,     eTextureRegion_Head,      eTextureRegion_Head,
    eTextureRegion_Head,       eTextureRegion_Forearms,  eTextureRegion_Hands,     eTextureRegion_Hands,
    eTextureRegion_Head,       eTextureRegion_Head,
};

// Decides how a group is tinted: these groups multiply the texture's own colours, while the others
// use its channels as mixing controls. AddSelectedMesh and the short UpdateMeshColor both ask
// here, so a later colour change treats a part just as its loading did.
bool AllChannelsGroup(CAP_SELECTED_MESH_TYPE t) {
    return t == eCSMT_SKIN_TYPE || t == eCSMT_FACE_TYPE || t == eCSMT_SCARS || t == eCSMT_DEFINITION ||
           t == eCSMT_STUBBLE || t == eCSMT_CHEST_HAIR || t == eCSMT_BACK_HAIR || t == eCSMT_ARM_HAIR ||
           t == eCSMT_LEG_HAIR || t == eCSMT_HAIRLINE;
}

namespace {

// Source and destination get the same rectangle, so every part texture must have its picture at
// the place where it belongs in the finished texture.
void SetRect(CapTextureRegion& r, TextureRegionCoords coords) {
    const CapRect& rect = CapModel::DefaultRegions[coords];
    r.srcX = r.dstX = rect.x;
    r.srcY = r.dstY = rect.y;
    r.width = rect.width;
    r.height = rect.height;
}

// A final D marks a texture that comes with a specular partner, whose name differs only in that
// last letter.
bool EndsWithD(const char* name) {
    const size_t n = std::strlen(name);
    return n > 0 && name[n - 1] == 'D';
}

// The "S" name of a "...D" texture.
void SpecularName(const char* name, char out[32]) {
    // The copy stops at 31 characters, and the letter to replace is looked up in the copy, so the
    // write stays inside the buffer for names of any length.
    std::snprintf(out, 32, "%s", name);
    const size_t n = std::strlen(out);
    if (n > 0) out[n - 1] = 'S';
}

// The name of a loaded model's first texture pass.
void PassName(const s_TEXTURE_PASS& pass, char out[17]) {
    // A name may fill all 16 bytes and then has no terminator of its own, hence the seventeenth
    // byte.
    std::memcpy(out, pass.textureName, 16);
    out[16] = 0;
}

// The 16-character data name of a worn part's model.
const char* ModelName(const CapSelectedMesh& group) {
    // Null means that no model is loaded for the group, which RuleCheck takes as the part not
    // being worn. A group that only has a texture also answers null.
    if (!group.m_hmodel || !group.m_hmodel->model || !group.m_hmodel->model->dataEntry) return nullptr;
    return group.m_hmodel->model->dataEntry->name;
}

// Formats a skin texture name that carries one integer conversion (%d, %i or %0Nd) with `value`;
// anything else leaves the name as it is, so data cannot steer the formatting.
void FormatSkinName(char out[32], const char* format, long value) {
    int conversions = 0;
    bool ok = true;
    for (const char* p = format; *p; ++p) {
        if (*p != '%') continue;
        // Steps over the percent sign and an optional width, and then expects d or i. A doubled
        // percent sign is plain text and does not count; any other letter rules the name out as a
        // format.
        ++p;
        if (*p == '%') continue;
        while (*p >= '0' && *p <= '9') ++p;
        if (*p == 'd' || *p == 'i') ++conversions;
        else ok = false;
        // A name that ends in an unfinished conversion leaves p on the terminator. Without this
        // break the loop's own step would carry it past the end of the string.
        if (!*p) break;
    }
    if (ok && conversions == 1) {
        // With exactly one integer conversion, "SKIN%02d" and 3 give "SKIN03".
        std::snprintf(out, 32, format, int(value));
    } else {
        DEBUG_PRINT("CapModel: skin texture name %s is not a name with one number\n", format);
        std::snprintf(out, 32, "%s", format);
    }
}

// Releases every source and specular texture a mesh's regions hold (whatever the counts say, so nothing
// loaded for a region is left behind) and empties its layers.
void FreeMeshTextures(CapMesh& mesh) {
    for (CapTextureLayer& layer : mesh.m_LayerList) {
        for (CapTextureRegion& r : layer.m_textureRegionList) {
            if (r.srcTexture) TextureFree(r.srcTexture);
            if (r.srcSpecTexture) TextureFree(r.srcSpecTexture);
            r.srcTexture = r.srcSpecTexture = nullptr;
        }
        layer.m_numTextureRegions = 0;
    }
}

}  // namespace

// Makes a loaded model draw with the slot's baked texture instead of its own and keeps the old
// handles for RestoreMaterials. Each model gets this once after loading, since a second run would
// put the baked texture in the place of the kept handles.
void CapModel::SetupMaterials(s_hmodel* hmodel) {
    if (!hmodel || !hmodel->model) return;
    s_model* m = hmodel->model;
    s_texture* baked = m_cookedCapModelIndex >= 0 && m_cookedCapModelIndex < kCapOutputSlots
                           ? CookedCapModels[m_cookedCapModelIndex].m_texture
                           : nullptr;
    for (int32_t i = 0; i < m->numQorMaterials; ++i) {
        s_QOR_MATERIAL& mat = m->qorMaterialList[i];
        for (int32_t j = 0; j < mat.numTexturePasses && j < 4; ++j) {
            // The unused end of the four-entry pass list is the storage: the handle of pass 0 goes
            // to entry 3 and that of pass 1 to entry 2.
            mat.texturePassList[3 - j].texture = mat.texturePassList[j].texture;
            MaterialSetPassTexture(&mat.texturePassList[j], baked);
        }
        // This comes after the loop, because it replaces the second pass, whose old handle must be
        // put aside first.
        if (i == 0) CapSpecularSetup(&mat);
    }
}

// Undoes the exchange of SetupMaterials by moving the kept handles back from the end of the pass
// list. RemoveMeshTypeModel and AddSelectedMesh run it right before HModelFree, so that the model
// is not released while it still points at the slot's baked texture. It must only run on a model
// that went through SetupMaterials.
void CapModel::RestoreMaterials(s_hmodel* hmodel) {
    if (!hmodel || !hmodel->model) return;
    s_model* m = hmodel->model;
    for (int32_t i = 0; i < m->numQorMaterials; ++i) {
        s_TEXTURE_PASS* passes = m->qorMaterialList[i].texturePassList;
        const int32_t n = std::min(m->qorMaterialList[i].numTexturePasses, 4);
        for (int32_t j = 0; j < n; ++j) {
            const uint32_t kept = passes[3 - j].texture;
            passes[3 - j].texture = 0;
            passes[j].texture = kept;
        }
    }
}

// Replaces a body mesh: the old one goes first, so if the load fails the type is left empty. The
// textures named by the model's material passes become skin regions, placed by the rectangle
// CapBodyRegions gives for the type.
void CapModel::AddMeshTypeModel(CAP_MESH_TYPE type, const char* name) {
    RemoveMeshTypeModel(type);
    s_hmodel* h = HModelLoad(name, 0);
    if (!h) return;
    CapMesh& mesh = m_MeshList[type];
    mesh.m_hmodel = h;
    BackupBaseMatrices(h);
    HModelInitMatrix(h, &IDMatrix4);
    m_totalMeshRawVerts += h->model->numVertex;
    m_totalMeshRawIndices += h->model->numIndices;
    // The bit has to be set before the textures are added, because AddMeshTypeTexture returns at
    // once for a mesh that is not marked as loaded.
    m_loadedMeshes |= 1u << type;
    std::memset(mesh.m_LayerList, 0, sizeof mesh.m_LayerList);
    s_model* m = h->model;
    for (int32_t i = 0; i < m->numQorMaterials; ++i) {
        s_QOR_MATERIAL& mat = m->qorMaterialList[i];
        for (int32_t j = 0; j < mat.numTexturePasses && j < 4; ++j) {
            char pass[17];
            PassName(mat.texturePassList[j], pass);
            AddMeshTypeTexture(type, pass, eMeshTextureLayerSkin, CapBodyRegions[type]);
        }
    }
    // Must follow the loop above, which reads the names in the passes: CapSpecularSetup overwrites
    // the second pass's name with that of the highlight map.
    SetupMaterials(h);
}

void CapModel::RemoveMeshTypeModel(CAP_MESH_TYPE type) {
    if (!((m_loadedMeshes >> type) & 1u)) return;
    CapMesh& mesh = m_MeshList[type];
    FreeMeshTextures(mesh);
    if (mesh.m_hmodel) {
        // The materials are put back and the counts taken off while the model still exists; after
        // HModelFree neither could be read.
        RestoreMaterials(mesh.m_hmodel);
        m_totalMeshRawVerts -= mesh.m_hmodel->model->numVertex;
        m_totalMeshRawIndices -= mesh.m_hmodel->model->numIndices;
        HModelFree(mesh.m_hmodel);
    }
    mesh.m_hmodel = nullptr;
    m_loadedMeshes &= ~(1u << type);
}

void CapModel::AddMeshTypeTexture(CAP_MESH_TYPE type, const char* name, MeshTextureLayers layer,
                                  TextureRegionCoords coords) {
    if (!((m_loadedMeshes >> type) & 1u)) return;
    CapTextureLayer& l = m_MeshList[type].m_LayerList[layer];
    // A region beyond the layer's capacity is left out without a message, before any texture is
    // loaded for it.
    if (l.m_numTextureRegions >= CAP_MAX_LAYER_REGIONS) return;
    CapTextureRegion& r = l.m_textureRegionList[l.m_numTextureRegions];
    r.srcTexture = TextureLoad(name, nullptr);
    r.srcSpecTexture = nullptr;
    if (EndsWithD(name)) {
        char specularName[32];
        SpecularName(name, specularName);
        r.srcSpecTexture = TextureLoad(specularName, nullptr);
    }
    SetRect(r, coords);
    // Body textures keep their own colours, so the two tint colours are only cleared and have no
    // effect in this mode.
    r.flags = CapTextureRegion::CTR_AlphaBlend;
    std::memset(r.color1, 0, sizeof r.color1);
    std::memset(r.color2, 0, sizeof r.color2);
    ++l.m_numTextureRegions;
}

void CapModel::EmptyGroupTextures(CAP_SELECTED_MESH_TYPE type) {
    CapSelectedMesh& group = m_SelectedMeshList[type];
    FreeMeshTextures(group);
    // BakeTextures treats a group with neither a texture name nor a model as empty. The name is
    // only a pointer to a string held elsewhere, so there is nothing to free.
    group.m_textureName = nullptr;
}

// Replaces what a group wears. It releases the old textures and model, reads the new ones from the
// part's archive, sets up one region in the given layer, colours it and gives the model the baked
// texture. Called without an archive, as FreeModelData does, it only empties the group. If neither
// a texture name nor a model comes of it, the group keeps no region and paints nothing.
void CapModel::AddSelectedMesh(CAP_SELECTED_MESH_TYPE type, unsigned long id, const char* wad, const char* model,
                               const char* texture, MeshTextureLayers layer, long defaults, CAPModelInfo* info,
                               unsigned long colorA, unsigned long colorB) {
    if (type < 0 || type >= eCSMT_MAX) return;
    // Definition is not worn as a part of its own. Its value selects one of the numbered skin
    // textures, so a change of definition becomes a reload of the skin group, which reads the
    // value from the record below.
    if (id == CAP_ID_DEFINITION) {
        AddSelectedMesh(eCSMT_SKIN_TYPE, CAP_ID_SKIN, wad, model, texture, layer, defaults, info, 0, 0);
        return;
    }
    if (layer < 0 || layer >= eMeshTextureLayerMax) layer = eMeshTextureLayerSkin;
    if (id == CAP_ID_SKIN && texture) {
        long definition = 0;
        if (info) info->GetIntData(CAP_ID_DEFINITION, &definition);
        // The numbering of the textures starts at 1 while the field starts at 0, so definition 2
        // gives the number 3. The result goes into a member buffer because m_textureName keeps
        // pointing at it after this call.
        FormatSkinName(textureNameBuffer, texture, definition + 1);
    }
    CapSelectedMesh& group = m_SelectedMeshList[type];
    // Whatever the group held goes first; the textures always, so none is left referenced.
    EmptyGroupTextures(type);
    if (group.m_hmodel) {
        RestoreMaterials(group.m_hmodel);
        HModelFree(group.m_hmodel);
        group.m_hmodel = nullptr;
        // The alternative model belongs to the boots and goes with them; otherwise RuleCheck would
        // still find it and choose between new boots and an old alternative. The inner call has
        // another type, so it does not come back here.
        if (type == eCSMT_BOOTS_AND_SHOES)
            AddSelectedMesh(eCSMT_BOOTS_X, 0, nullptr, nullptr, nullptr, eMeshTextureLayerClothing, 0, nullptr, 0, 0);
    }
    group.DefaultMeshes = int32_t(defaults);
    // Only the first region of the chosen layer is used. The layer's count stays 0 until something
    // has been loaded for it.
    CapTextureRegion& region0 = group.m_LayerList[layer].m_textureRegionList[0];
    s_texture* partSpec = nullptr;
    if (wad) {
        s_wad_toc* toc = WadOpen(wad);
        if (toc) {
            if (texture) {
                group.m_textureName = id == CAP_ID_SKIN ? textureNameBuffer : texture;
                // The archive has to deliver the data before TextureLoad asks for it by name. The
                // same order holds for the specular partner and for the model, and the archive is
                // closed only after the last of them.
                WadReadData(toc, group.m_textureName, "TIM");
                region0.srcTexture = TextureLoad(group.m_textureName, nullptr);
                if (EndsWithD(group.m_textureName)) {
                    char specularName[32];
                    SpecularName(group.m_textureName, specularName);
                    WadReadData(toc, specularName, "TIM");
                    region0.srcSpecTexture = TextureLoad(specularName, nullptr);
                    partSpec = region0.srcSpecTexture;
                }
            }
            if (model) {
                WadReadData(toc, model, "PHM");
                QOR_ASSERT_MSG(group.m_hmodel == nullptr, "m_SelectedMeshList[type].m_hmodel == NULL", "CapModel",
                               __LINE__, "CAP MODEL LEAK");
                group.m_hmodel = HModelLoad(model, 0);
                if (group.m_hmodel) {
                    HModelInitMatrix(group.m_hmodel, &IDMatrix4);
                    BackupBaseMatrices(group.m_hmodel);
                    // A part whose texture brought no specular partner may have a map named after
                    // its model: TOP_029 would use TOP_029_S.
                    if (!partSpec) {
                        char specularName[32];
                        std::snprintf(specularName, sizeof specularName, "%s_S", model);
                        WadReadData(toc, specularName, "TIM");
                        partSpec = TextureLoad(specularName, nullptr);
                    }
                }
            }
            WadClose(toc);
        }
    }
    for (CapTextureLayer& l : group.m_LayerList) l.m_numTextureRegions = 0;
    // The alternative boots are loaded under the id of the real boots, so looking the id up would
    // colour the boots group. Naming the target sends the colours to the group that was just
    // loaded.
    const CAP_SELECTED_MESH_TYPE colourTarget = type == eCSMT_BOOTS_X ? eCSMT_BOOTS_X : eCSMT_MAX;
    const uint32_t colourFlags = type == eCSMT_BOOTS_X ? CapTextureRegion::CTR_SingleChannelColor
                                 : AllChannelsGroup(GetMeshTypeFromCapGroupID(id)) && GetMeshTypeFromCapGroupID(id) != eCSMT_MAX
                                     ? CapTextureRegion::CTR_AllChannelsColor
                                     : CapTextureRegion::CTR_SingleChannelColor;
    if (group.m_hmodel) {
        // A part without a texture name is painted with the texture its own model names in the
        // first pass of its first material. This is read before SetupMaterials exchanges the
        // passes below.
        if (!group.m_textureName) {
            s_model* m = group.m_hmodel->model;
            if (region0.srcTexture) TextureFree(region0.srcTexture);
            region0.srcTexture = nullptr;
            if (m->numQorMaterials > 0 && m->qorMaterialList[0].numTexturePasses > 0) {
                char pass[17];
                PassName(m->qorMaterialList[0].texturePassList[0], pass);
                region0.srcTexture = TextureLoad(pass, nullptr);
            }
            region0.srcSpecTexture = partSpec;
        } else if (partSpec && partSpec != region0.srcSpecTexture) {
            TextureFree(partSpec);  // the "_S" map only stands in for a texture without its own pair
        }
        SetRect(region0, CapClothingRegions[type]);
        // The count has to be raised before UpdateMeshColor, which only touches regions within it;
        // otherwise the new region would keep its old flags and colours.
        group.m_LayerList[layer].m_numTextureRegions = 1;
        UpdateMeshColor(id, info, colourFlags, colorA, colorB, colourTarget);
        SetupMaterials(group.m_hmodel);
        // Boots try to bring a second model whose name has _X added, taken from the same archive
        // and coloured from the record. If there is none, that group stays without a model and
        // RuleCheck does not swap the two.
        if (type == eCSMT_BOOTS_AND_SHOES) {
            char alt[32];
            std::snprintf(alt, sizeof alt, "%s_X", model ? model : "");
            AddSelectedMesh(eCSMT_BOOTS_X, id, wad, alt, nullptr, eMeshTextureLayerClothing, 0, info, 0, 0);
        }
    } else if (group.m_textureName) {
        // A part without a model, such as a tattoo, only paints: it needs the same region and
        // colours but has no materials to set up.
        SetRect(region0, CapClothingRegions[type]);
        group.m_LayerList[layer].m_numTextureRegions = 1;
        UpdateMeshColor(id, info, colourFlags, colorA, colorB, eCSMT_MAX);
    }
}

// Looks the part up by group id and position and passes its names on. An unknown group or a
// position outside the group changes nothing, so the part worn before stays on.
void CapModel::AddSelectedMesh(unsigned long groupId, long index, CAPModelInfo* info, int useEntryColours) {
    const CAP_SELECTED_MESH_TYPE type = GetMeshTypeFromCapGroupID(groupId);
    if (type == eCSMT_MAX || !CapPartsTable) return;
    const CAPPartDBEntry* e = CapPartsTable->GetEntry(type, index);
    if (!e) return;
    // String index 0 comes back as a null name, which means no archive, model or texture. A colour
    // of 0 tells UpdateMeshColor to take the record's colour instead of the part's default.
    AddSelectedMesh(type, e->ID, CapPartsTable->GetString(e->wadname), CapPartsTable->GetString(e->modelname),
                    CapPartsTable->GetString(e->texturename), MeshTextureLayers(e->texturelayer), long(e->defaults),
                    info, useEntryColours ? e->colorA : 0, useEntryColours ? e->colorB : 0);
}

void CapModel::UpdateMeshesFromInfo(CAPModelInfo* info) {
    // Three groups are left out: the definition is read while the skin is loaded, the boots'
    // alternative model comes with the boots, and the head has no entries. The masks must stay
    // before the mask designs, which reuse their choice.
    static const CAP_SELECTED_MESH_TYPE order[] = {
        eCSMT_SKIN_TYPE,    eCSMT_FACE_TYPE,     eCSMT_SCARS,          eCSMT_MAKEUP,         eCSMT_MAKEUP2,
        eCSMT_STUBBLE,      eCSMT_CHEST_TATTOO,  eCSMT_BACK_TATTOO,    eCSMT_ARM_TATTOO,     eCSMT_LEG_TATTOO,
        eCSMT_CHEST_HAIR,   eCSMT_BACK_HAIR,     eCSMT_ARM_HAIR,       eCSMT_LEG_HAIR,       eCSMT_ELBOW_DECAL,
        eCSMT_HANDS_DECAL,  eCSMT_BODY_DECAL,    eCSMT_KNEE_DECAL,     eCSMT_HAIR,           eCSMT_HAIRLINE,
        eCSMT_EYEBROWS,     eCSMT_MASKS,         eCSMT_MASK_DESIGNS,   eCSMT_HATS,           eCSMT_GLASSES,
        eCSMT_OUTFITS,      eCSMT_WRESTLING_ATTIRE, eCSMT_SKIN_TIGHT_SHIRTS, eCSMT_TOPS,     eCSMT_RIGHT_ELBOW,
        eCSMT_LEFT_ELBOW,   eCSMT_RIGHT_WRIST,   eCSMT_LEFT_WRIST,     eCSMT_UNDERWEAR,      eCSMT_BOTTOMS,
        eCSMT_RIGHT_KNEE_PAD, eCSMT_LEFT_KNEE_PAD, eCSMT_TIGHTS,       eCSMT_SOCKS,          eCSMT_BOOTS_AND_SHOES,
        eCSMT_GOATEE,       eCSMT_SIDEBURNS,     eCSMT_MUSTACHE,       eCSMT_WRISTTAPE,      eCSMT_RIGHT_HAND,
        eCSMT_LEFT_HAND,    eCSMT_NECKLACE,
    };
    if (!info) return;
    // Holds the masks' choice for the following step, so mask 4 brings mask design 4. The two
    // groups therefore need matching entry order in the parts table.
    long masks = 0;
    for (CAP_SELECTED_MESH_TYPE type : order) {
        const uint32_t groupId = CapGroupId(type);
        long value = 0;
        // The mask designs have no field: they follow the masks' choice.
        if (type == eCSMT_MASK_DESIGNS) value = masks;
        else info->GetIntData(groupId, &value);
        if (type == eCSMT_MASKS) masks = value;
        AddSelectedMesh(groupId, value, info, 0);
    }
}

// Writes mode and colours into the regions a group already has, without loading or painting
// anything. The new look appears only with the next BakeTextures.
void CapModel::UpdateMeshColor(unsigned long id, CAPModelInfo* info, uint32_t flags, unsigned long colorA,
                               unsigned long colorB, CAP_SELECTED_MESH_TYPE target) {
    // A colour of 0 counts as not given and is replaced by the record's colour, or by white when
    // there is no record.
    const unsigned long c1 = colorA ? colorA : info ? info->GetColor1(id) : 0xFFFFFFFFul;
    const unsigned long c2 = colorB ? colorB : info ? info->GetColor2(id) : 0xFFFFFFFFul;
    const CAP_SELECTED_MESH_TYPE type = GetMeshTypeFromCapGroupID(id);
    if (type == eCSMT_MAX || !CapPartsTable) return;
    // The layer is taken from the group's first entry and not from the part being worn, so all
    // entries of a group need the same texture layer for their regions to be found here.
    const CAPPartDBEntry* first = CapPartsTable->GetEntry(type, 0);
    if (!first || first->texturelayer >= eMeshTextureLayerMax) return;
    const CAP_SELECTED_MESH_TYPE groupType = target < eCSMT_MAX ? target : type;
    CapTextureLayer& layer = m_SelectedMeshList[groupType].m_LayerList[first->texturelayer];
    for (int32_t i = 0; i < layer.m_numTextureRegions; ++i) {
        CapTextureRegion& r = layer.m_textureRegionList[i];
        r.flags = flags;
        // Colours are 0xRRGGBBAA and the last byte is dropped: 0x11223344 gives 0x11, 0x22 and
        // 0x33.
        r.color1[0] = uint8_t(c1 >> 24), r.color1[1] = uint8_t(c1 >> 16), r.color1[2] = uint8_t(c1 >> 8);
        r.color2[0] = uint8_t(c2 >> 24), r.color2[1] = uint8_t(c2 >> 16), r.color2[2] = uint8_t(c2 >> 8);
    }
    // Boots hand their colours on to the alternative model, so the pair matches whichever one is
    // shown. The target is set in that call, which ends the recursion after one step.
    if (groupType == eCSMT_BOOTS_AND_SHOES && target == eCSMT_MAX)
        UpdateMeshColor(id, info, flags, c1, c2, eCSMT_BOOTS_X);
}

// Used when only a colour has changed: it picks the tint mode by the same rule as AddSelectedMesh
// and takes both colours from the record.
void CapModel::UpdateMeshColor(unsigned long id, CAPModelInfo* info) {
    const CAP_SELECTED_MESH_TYPE type = GetMeshTypeFromCapGroupID(id);
    const uint32_t flags = type != eCSMT_MAX && AllChannelsGroup(type) ? CapTextureRegion::CTR_AllChannelsColor
                                                                       : CapTextureRegion::CTR_SingleChannelColor;
    UpdateMeshColor(id, info, flags, 0, 0, eCSMT_MAX);
}

// Accepts a part id as well as a colour id, since every field carries its group. The mask designs
// have no field and are tested first. An unknown id or a field outside the groups gives eCSMT_MAX,
// which callers must check before using it as an index.
CAP_SELECTED_MESH_TYPE CapModel::GetMeshTypeFromCapGroupID(unsigned long id) {
    if (id == kCapMaskDesignsId || id == kCapMaskDesignsColorA || id == kCapMaskDesignsColorB) return eCSMT_MASK_DESIGNS;
    const CapFieldInfo* f = FindCapField(uint32_t(id));
    return f ? f->group : eCSMT_MAX;
}

// Answers true when a group is to be left out of both bakes. The rules go by the data names of the
// models being worn, so renaming a model in the data can change what is hidden. Some tests below
// rely on ranges of CAP_SELECTED_MESH_TYPE, so the order of the enum matters too.
bool CapModel::RuleCheck(CAP_SELECTED_MESH_TYPE type) const {
    if (type == eCSMT_DEFINITION) return true;
    const char* bottoms = ModelName(m_SelectedMeshList[eCSMT_BOTTOMS]);
    const bool pBottoms = bottoms && bottoms[0] == 'P';
    // Bottoms whose model name begins with P hide both knee pads.
    if ((type == eCSMT_RIGHT_KNEE_PAD || type == eCSMT_LEFT_KNEE_PAD) && pBottoms) return true;
    // These two tops take the place of hair and hat, so neither is drawn while one of them is
    // worn.
    if (type == eCSMT_HAIR || type == eCSMT_HATS) {
        const char* tops = ModelName(m_SelectedMeshList[eCSMT_TOPS]);
        if (tops && (std::strcmp(tops, "TOP_029") == 0 || std::strcmp(tops, "TOP_029B") == 0)) return true;
    }
    const char* outfit = ModelName(m_SelectedMeshList[eCSMT_OUTFITS]);
    // When an alternative boots model exists, exactly one of the pair is shown: the alternative
    // with an outfit or P bottoms, the ordinary boots otherwise. The alternative is decided here
    // for good, so the outfit rules below never hide it.
    if (m_SelectedMeshList[eCSMT_BOOTS_X].m_hmodel) {
        if (type == eCSMT_BOOTS_AND_SHOES && (outfit || pBottoms)) return true;
        if (type == eCSMT_BOOTS_X) return !(outfit || pBottoms);
    }
    if (outfit) {
        // The outfit is told apart by what follows the first five characters of its name. Shorter
        // names give an empty tail and fall under the general outfit rule.
        const char* tail = std::strlen(outfit) >= 5 ? outfit + 5 : "";
        // These two outfits hide underwear to tops and bottoms to knee pads, but leave the elbow
        // and wrist groups between those ranges visible.
        if (std::strcmp(tail, "09") == 0 || std::strcmp(tail, "10") == 0)
            return (type >= eCSMT_UNDERWEAR && type <= eCSMT_TOPS) ||
                   (type >= eCSMT_BOTTOMS && type <= eCSMT_LEFT_KNEE_PAD);
        // These outfits replace the whole player: every other group reaching this point is hidden,
        // the skin included, along with the body meshes those groups ask for.
        if (std::strcmp(tail, "12") == 0 || std::strcmp(tail, "03") == 0) return type != eCSMT_OUTFITS;
        // Any other outfit hides the whole range from underwear to the left knee pad, elbows and
        // wrists included. Tights, socks and boots come later in the enum and stay.
        return type >= eCSMT_UNDERWEAR && type <= eCSMT_LEFT_KNEE_PAD;
    }
    return false;
}

// Empties every part group through AddSelectedMesh without an archive, which releases the model
// and textures and clears the group's body mesh bits. The body meshes themselves are kept unless
// asked for, so another set of parts can be put on without loading them again.
void CapModel::FreeModelData(int freeBodyMeshes) {
    if (freeBodyMeshes) {
        for (int t = 0; t < eCMT_MAX; ++t) RemoveMeshTypeModel(CAP_MESH_TYPE(t));
        m_loadedMeshes = 0;
    }
    for (int t = 0; t < eCSMT_MAX; ++t)
        AddSelectedMesh(CAP_SELECTED_MESH_TYPE(t), 0, nullptr, nullptr, nullptr, eMeshTextureLayerSkin, 0, nullptr, 0, 0);
}

// ---- Bone scaling ----

namespace {

// Bones of the animated skeleton the sliders scale.
enum : int32_t {
    // The numbers index both CustomBoneScales and the bone list of the skeleton, so they have to
    // follow the bone order of the torso model.
    BONE_HIPS = 1,
    BONE_SPINE = 2,
    BONE_SPINE1 = 3,
    BONE_SPINE2 = 4,
    BONE_NECK = 5,
    BONE_HEAD = 6,
    BONE_LEFTSHOULDER = 7,
    BONE_LEFTARM = 8,
    BONE_LEFTFOREARM = 9,
    BONE_LEFTHAND = 10,
    BONE_RIGHTSHOULDER = 17,
    BONE_RIGHTARM = 18,
    BONE_RIGHTFOREARM = 19,
    BONE_RIGHTHAND = 20,
    BONE_LEFTUPLEG = 27,
    BONE_LEFTLEG = 28,
    BONE_LEFTFOOT = 29,
    BONE_RIGHTUPLEG = 31,
    BONE_RIGHTLEG = 32,
    BONE_RIGHTFOOT = 33,
};

constexpr uint32_t BONE_SCALE_INHERITED = 0x20000000u;
constexpr uint32_t BONE_SCALE_LOCAL = 0x04000000u;

void SetScale(int32_t bone, float x, float y, float z) {
    CustomBoneScales[bone].x = x, CustomBoneScales[bone].y = y, CustomBoneScales[bone].z = z;
}

// Writes the table into the bones of a skeleton: a vector with a negative component as a local scale of
// its magnitudes, any other as an inherited scale.
void ApplyBoneScales(s_hmatrix* m) {
    for (int32_t i = 0; i < m->numBones && i < CAP_NUM_BONES; ++i) {
        s_hmatrix_bone& b = m->boneList[i];
        const CapBoneScale& s = CustomBoneScales[i];
        // Both bits are cleared first, so a bone ends up with exactly one kind of scale whatever
        // it had before. One negative component is enough for the local kind: (-0.9, -1.1, 1) is
        // stored as (0.9, 1.1, 1).
        b.flags &= ~(BONE_SCALE_INHERITED | BONE_SCALE_LOCAL);
        if (s.x < 0.0f || s.y < 0.0f || s.z < 0.0f) {
            b.flags |= BONE_SCALE_LOCAL;
            b.localQuatSys.scale = {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z), 0.0f};
        } else {
            b.flags |= BONE_SCALE_INHERITED;
            b.localQuatSys.scale = {s.x, s.y, s.z, 0.0f};
        }
    }
}

// Runs at program start and turns the zeroed table into ones. Bones that no slider reaches, such
// as the neck, keep that value; a scale of zero would collapse them.
struct ScaleTableInit {
    ScaleTableInit() {
        for (CapBoneScale& s : CustomBoneScales) s = {1.0f, 1.0f, 1.0f, 0.0f};
    }
} s_ScaleTableInit;

}  // namespace


// Turns the sliders of g_GlobalCapModelInfo into bone scales and passes them to the torso's
// skeleton. Every formula is centred so that sliders at 0.5 give a magnitude of 1: the overall
// scale is 0.8 + 0.4 * 0.5 = 1, and each part then adds as much as it subtracts.
void CapModel::ScaleSkinnedModel() {
    const CAPModelInfo& info = g_GlobalCapModelInfo;
    const float O = 0.8f + 0.4f * info.overall_scale;
    // Written as negative numbers to select local scaling. An overall slider of 1 gives O = 1.2,
    // and a waist width of 0 then gives -(1.2 - 0.3) = -0.9.
    const float waistX = -(O - 0.3f + 0.6f * info.waist_width), waistY = -(O - 0.3f + 0.6f * info.waist_depth);
    for (int32_t b : {int32_t(BONE_HIPS), int32_t(BONE_SPINE)}) {
        CustomBoneScales[b].x = waistX;
        CustomBoneScales[b].y = waistY;
    }
    for (int32_t b : {int32_t(BONE_SPINE1), int32_t(BONE_SPINE2)}) {
        // The upper spine takes half the swing of the chest bones set further down: with O at 1
        // and the slider at 1 it reaches 1.2, and they reach 1.4.
        CustomBoneScales[b].y = -(O + 0.5f * (-0.4f + 0.8f * info.chest_depth));
        CustomBoneScales[b].z = -(O + 0.5f * (-0.4f + 0.8f * info.chest_width));
    }
    // The head, hands and feet do not use O, so the overall slider does not enter their own scale.
    // The head's size multiplies its three proportions: all at 1 give 1.15 * 1.25, about 1.44.
    const float H = 0.85f + 0.3f * info.head_overall;
    SetScale(BONE_HEAD, H * (0.75f + 0.5f * info.head_height), H * (0.75f + 0.5f * info.head_depth),
             H * (0.75f + 0.5f * info.head_width));
    const float hands = 0.85f + 0.3f * info.hands_scale, feet = 0.85f + 0.3f * info.feet_scale;
    SetScale(BONE_LEFTHAND, hands, hands, hands);
    SetScale(BONE_RIGHTHAND, hands, hands, hands);
    SetScale(BONE_LEFTFOOT, feet, feet, feet);
    SetScale(BONE_RIGHTFOOT, feet, feet, feet);
    // Only x is set for the abdomen bones; y and z keep the 1 from start-up. The minus sign again
    // selects local scaling.
    CustomBoneScales[CAP_BONE_ABS1].x = -(O - 0.5f + info.abdomen_depth);
    CustomBoneScales[CAP_BONE_OBLIQUE_L].x = -(O - 0.6f + 1.2f * info.abdomen_width);
    CustomBoneScales[CAP_BONE_OBLIQUE_R].x = -(O - 0.6f + 1.2f * info.abdomen_width);
    // From here on the scales are positive and therefore of the inherited kind.
    const float upperArms = O - 0.4f + 0.8f * info.upper_arms_scale, lowerArms = O - 0.4f + 0.8f * info.lower_arms_scale;
    for (int32_t b : {CAP_BONE_BICEP_L, CAP_BONE_BICEP_R, CAP_BONE_TRICEP_L, CAP_BONE_TRICEP_R})
        SetScale(b, upperArms, upperArms, upperArms);
    for (int32_t b : {CAP_BONE_BRACIALIS_L, CAP_BONE_BRACIALIS_R, CAP_BONE_ELBOW_L, CAP_BONE_ELBOW_R})
        SetScale(b, lowerArms, lowerArms, lowerArms);
    for (int32_t b : {CAP_BONE_CHEST_L, CAP_BONE_CHEST_R}) {
        CustomBoneScales[b].x = O - 0.4f + 0.8f * info.chest_depth;
        CustomBoneScales[b].y = O - 0.4f + 0.8f * info.chest_width;
    }
    for (int32_t b : {CAP_BONE_DELT_L, CAP_BONE_DELT_R, CAP_BONE_TRAPS})
        SetScale(b, O - 0.4f + 0.8f * info.shoulder_depth, O - 0.4f + 0.8f * info.shoulder_width,
                 O - 0.3f + 0.6f * info.shoulder_height);
    const float upperLegs = O - 0.4f + 0.8f * info.upper_legs_scale, lowerLegs = O - 0.4f + 0.8f * info.lower_legs_scale;
    for (int32_t b : {CAP_BONE_UPPER_THIGH_L, CAP_BONE_UPPER_THIGH_R, CAP_BONE_INNER_THIGH_L, CAP_BONE_INNER_THIGH_R,
                      CAP_BONE_KNEE_L, CAP_BONE_KNEE_R})
        SetScale(b, upperLegs, upperLegs, upperLegs);
    for (int32_t b : {CAP_BONE_CALF_L, CAP_BONE_CALF_R}) SetScale(b, lowerLegs, lowerLegs, lowerLegs);
    // Until this call the new values exist only in the table; it copies them into the skeleton on
    // display.
    ResetBoneScaleOnAnim();
}

// Brings a running animation blend to its end, updates the skeleton and then writes the scales
// into its bones. Without a torso it does nothing, and the table keeps the values for later.
void CapModel::ResetBoneScaleOnAnim() {
    s_hmodel* torso = m_MeshList[eCMT_TORSO].m_hmodel;
    if (!torso || !torso->hmatrix) return;
    s_hmatrix* m = torso->hmatrix;
    if (m_currentAnim) m_currentAnim->blendTimer = m_currentAnim->blendTime;
    m->blendPercent = 1.0f;
    HMatrixUpdateMatrix(m, &IDMatrix4);
    ApplyBoneScales(m);
    m->flags &= ~HMATRIX_Blend;
}

// Works the slider scales into the vertex positions themselves, so the exported model needs no
// scaling when it is drawn. The result replaces the positions in the loaded model, so a second
// call starts from vertices that are already scaled. Normals are not changed.
void CapModel::PreScaleSkinnedModel(s_model* model, s_hmatrix* matrices) {
    if (!model || !matrices) return;
    // The skeleton is reset and updated before the scales go in, and updated again afterwards, so
    // that the bone matrices used by the loop contain the scales and no animation.
    matrices->flags |= HMATRIX_Reset;
    HMatrixUpdateMatrix(matrices, &IDMatrix4);
    ApplyBoneScales(matrices);
    HMatrixUpdateMatrix(matrices, &IDMatrix4);
    // The raw vertices are the model's own bytes (big-endian); positions are rewritten in place.
    uint8_t* verts = const_cast<uint8_t*>(model->vertexList);
    for (int32_t v = 0; verts && v < model->numVertex; ++v) {
        uint8_t* r = verts + size_t(v) * phm::RAW_VERTEX_SIZE;
        const float px = BeReadF32(r + phm::RV_POS), py = BeReadF32(r + phm::RV_POS + 4),
                    pz = BeReadF32(r + phm::RV_POS + 8);
        float x = 0.0f, y = 0.0f, z = 0.0f;
        for (int k = 0; k < 8; ++k) {
            const float w = BeReadF32(r + phm::RV_WEIGHTS + k * 4);
            // Influences are packed to the front, so the first negligible weight ends the list.
            // The first entry is exempt from this test.
            if (k > 0 && std::fabs(w) < 0.001f) break;
            // Bone ids are signed bytes: an unused slot may hold a negative number, which must not
            // be used as an index.
            const int32_t bone = int8_t(r[phm::RV_BONE_IDS + k]);
            if (bone < 0 || bone >= matrices->numBones) continue;
            // The first twelve values are three rows of a 3 x 4 matrix with the shift in the
            // fourth column. For a single bone of weight 1 that scales x by 1.2, a vertex at x =
            // 10 moves to 12.
            const float* S = matrices->boneList[bone].modelMatrixInv.element;
            x += w * (S[0] * px + S[1] * py + S[2] * pz + S[3]);
            y += w * (S[4] * px + S[5] * py + S[6] * pz + S[7]);
            z += w * (S[8] * px + S[9] * py + S[10] * pz + S[11]);
        }
        BeWriteF32(r + phm::RV_POS, x);
        BeWriteF32(r + phm::RV_POS + 4, y);
        BeWriteF32(r + phm::RV_POS + 8, z);
    }
    matrices->flags |= HMATRIX_Reset;
    HMatrixUpdateMatrix(matrices, &IDMatrix4);
}

// ---- Mesh bake ----

namespace {

// One collision sphere, placed relative to its bone. The link is the index of another sphere in
// the same list, or -1 for none; the group is a bit mask.
struct DefaultSphere {
    float x, y, z;
    int32_t bone, link;
    uint32_t group;
    float radius;
};

// Used when the torso model has no collision spheres of its own. Links are row numbers, for
// example row 17 links to row 16, so inserting or removing a row means renumbering the links after
// it.
const DefaultSphere DefaultSpheres[] = {
    {9.83818f, 1.99974f, -0.087973f, BONE_HEAD, 1, 0x20000000u, 14.96149f},
    {1.04776f, 3.30572f, -0.087981f, BONE_HEAD, -1, 0x20000000u, 14.961f},
    {9.31887f, 0.163406f, 0.992783f, BONE_LEFTHAND, 3, 0x04000000u, 11.528f},
    {10.8917f, 0.089355f, 1.00191f, BONE_LEFTHAND, -1, 0x04000000u, 11.528f},
    {9.56973f, 0.459007f, 0.218857f, BONE_LEFTFOREARM, 5, 0x08000000u, 11.492f},
    {18.9979f, 0.528271f, 0.218826f, BONE_LEFTFOREARM, -1, 0x08000000u, 11.492f},
    {0.765022f, 0.576118f, -2.26358f, BONE_LEFTARM, 7, 0x10000000u, 12.264f},
    {18.1619f, 1.61731f, 0.59111f, BONE_LEFTARM, -1, 0x10000000u, 12.264f},
    {9.42865f, -0.187717f, 0.963547f, BONE_RIGHTHAND, 9, 0x00800000u, 11.528f},
    {11.0015f, -0.113674f, 0.972687f, BONE_RIGHTHAND, -1, 0x00800000u, 11.527705f},
    {9.6114f, -0.459003f, 0.21904f, BONE_RIGHTFOREARM, 11, 0x01000000u, 11.492f},
    {19.0395f, -0.528248f, 0.219055f, BONE_RIGHTFOREARM, -1, 0x01000000u, 11.491995f},
    {0.81694f, -0.573006f, -2.32582f, BONE_RIGHTARM, 13, 0x02000000u, 12.264f},
    {18.2033f, -1.6172f, 0.594131f, BONE_RIGHTARM, -1, 0x02000000u, 12.263516f},
    {-19.3483f, 0.807858f, 0.000004f, BONE_SPINE1, 15, 0x80000000u, 22.089f},
    {15.7675f, 7.39479f, -0.00007f, BONE_SPINE1, -1, 0x80000000u, 23.216068f},
    {18.3988f, -3.44394f, 2.57413f, BONE_LEFTFOOT, -1, 0x00100000u, 11.5374f},
    {2.23349f, 1.00114f, 3.05344f, BONE_LEFTFOOT, 16, 0x00100000u, 11.537f},
    {8.34997f, 0.749517f, -0.288944f, BONE_LEFTLEG, 19, 0x00200000u, 13.245f},
    {29.507f, 0.510491f, 0.997726f, BONE_LEFTLEG, -1, 0x00200000u, 13.245f},
    {33.9548f, -0.62962f, 0.442574f, BONE_LEFTUPLEG, 21, 0x00400000u, 15.697f},
    {12.5554f, -2.79103f, -1.30785f, BONE_LEFTUPLEG, -1, 0x00400000u, 15.697f},
    {2.18187f, -0.906155f, 2.81565f, BONE_RIGHTFOOT, 23, 0x00020000u, 11.537f},
    {18.3498f, 3.52946f, 2.33483f, BONE_RIGHTFOOT, -1, 0x00020000u, 11.537f},
    {8.18214f, -0.76486f, 0.060181f, BONE_RIGHTLEG, 25, 0x00040000u, 13.244597f},
    {30.4834f, -0.46792f, 1.51786f, BONE_RIGHTLEG, -1, 0x00040000u, 13.245f},
    {33.9561f, 0.631014f, 0.45797f, BONE_RIGHTUPLEG, 27, 0x00080000u, 15.697f},
    {12.5564f, 2.79579f, -1.30167f, BONE_RIGHTUPLEG, -1, 0x00080000u, 15.6973f},
    {0.0f, -0.000019f, -32.9846f, 0, -1, 0x00002000u, 14.628944f},
    {0.0f, 0.0f, 0.0f, 0, 28, 0x00002000u, 14.628944f},
};

// Adds weight w of bone to the vertex's entry for it, or appends one.
void AddWeight(_POF_VERTEX2& v, int32_t bone, float w) {
    // Several shape bones can be remapped to the same skeleton bone. Their weights have to be
    // added up, or that bone would take several of the few influence slots: 0.3 and 0.2 for one
    // bone become a single 0.5.
    for (uint32_t i = 0; i < v.NumWeights; ++i)
        if (v.Weights[i].BoneId == bone) {
            v.Weights[i].Weight += w;
            return;
        }
    if (v.NumWeights < 8) v.Weights[v.NumWeights++] = {bone, w};
}

// Builder work yields to the frame loop when most of a display frame has passed.
struct FrameSlicer {
    float period, start;
    FrameSlicer() : period(1.0f / ScreenFrameRate) { Restart(); }
    void Restart() {
        const float now = ClockGetHiresTimer(1);
        // The start is rounded down to a whole multiple of the frame period, so the time is
        // measured from a frame boundary and not from this call. At 60 frames a second, a clock of
        // 1.010 s gives a start of 1.0 s, and Yield waits once the clock passes about 1.0158 s.
        start = now - std::fmod(now, period);
    }
    void Yield() {
        if (ClockGetHiresTimer(1) - start > 0.95f * period) {
            EventWait(1);
            Restart();
        }
    }
};

}  // namespace

// Scales the weights to a sum of 1 and rounds them to sixteenths that add up to exactly 16. The
// sum passed in must be that of the vertex's weights and not 0. Three equal weights become 5
// sixteenths each, 15 together, and the first one gets the missing sixteenth: 0.375, 0.3125 and
// 0.3125.
void NormalizeBoneWeights(_POF_VERTEX2* vertex, float sum) {
    _BONE_WEIGHT w[8];
    const int32_t n = int32_t(vertex->NumWeights);
    const float inv = 1.0f / sum;
    int32_t total = 0;
    for (int32_t i = 0; i < n; ++i) {
        w[i].BoneId = vertex->Weights[i].BoneId;
        w[i].Weight = vertex->Weights[i].Weight * inv;
        w[i].IntWeight = QuantTrunc32(w[i].Weight * 16.0f + 0.5f);
        total += w[i].IntWeight;
    }
    // Rounding up can overshoot; the surplus is taken from the smallest weight that is not yet 0,
    // where the loss matters least. For 0.5, 0.22, 0.22 and 0.06 the rounded values 8, 4, 4 and 1
    // make 17, so the last drops to 0. It still counts as an influence.
    while (total > 16) {
        int32_t pick = -1;
        for (int32_t i = 0; i < n; ++i)
            if (w[i].IntWeight > 0 && (pick < 0 || w[i].IntWeight < w[pick].IntWeight)) pick = i;
        if (pick < 0) break;
        --w[pick].IntWeight;
        --total;
    }
    // A shortage goes to the largest weight, where it changes the proportions least.
    if (total < 16 && n > 0) {
        int32_t pick = 0;
        for (int32_t i = 1; i < n; ++i)
            if (w[i].IntWeight > w[pick].IntWeight) pick = i;
        w[pick].IntWeight += 16 - total;
    }
    for (int32_t i = 0; i < n; ++i) vertex->Weights[i].Weight = float(w[i].IntWeight) * 0.0625f;
}

// Appends one model to the shared vertex and index buffers. For each index it looks for an equal
// vertex already added from this model and reuses it, or else adds a new one with its bone weights
// cleaned up. Both counts run on from call to call, so the models follow each other in the
// buffers, which the caller must have sized for the unwelded totals.
void CapModel::WeldVertsAndMergeWeights(s_model* model, signed char* boneRemap, void* verts, unsigned short* indices,
                                        long& numVerts, long& numIndices) {
    _POF_VERTEX2* out = static_cast<_POF_VERTEX2*>(verts);
    // Only vertices from here on are compared, so vertices of different models are never joined
    // even where they touch.
    const long first = numVerts;
    const s_hmodel* torso = m_MeshList[eCMT_TORSO].m_hmodel;
    const int32_t root = torso && torso->model ? torso->model->rootBoneId : 0;
    for (int32_t i = 0; i < model->numIndices; ++i) {
        const uint32_t vi = BeRead16(model->indexList + size_t(i) * 2);
        if (int32_t(vi) >= model->numVertex) continue;
        const uint8_t* r = model->vertexList + size_t(vi) * phm::RAW_VERTEX_SIZE;
        const float x = BeReadF32(r + phm::RV_POS), y = BeReadF32(r + phm::RV_POS + 4), z = BeReadF32(r + phm::RV_POS + 8);
        // Texture coordinates stay the raw 16-bit integers, so the tolerance below amounts to
        // equality for them. Normals are not compared; a welded vertex keeps the normal of the
        // first one met.
        const float u = float(BeReadS16(r + phm::RV_UV)), v = float(BeReadS16(r + phm::RV_UV + 2));
        long found = -1;
        for (long j = first; j < numVerts && found < 0; ++j) {
            const _POF_VERTEX2& m = out[j];
            if (std::fabs(m.TexCoord[0].u - u) < 0.001f && std::fabs(m.TexCoord[0].v - v) < 0.001f &&
                std::fabs(m.Coord.x - x) < 0.001f && std::fabs(m.Coord.y - y) < 0.001f && std::fabs(m.Coord.z - z) < 0.001f)
                found = j;
        }
        if (found >= 0) {
            indices[numIndices++] = uint16_t(found);
            continue;
        }
        // Indices are 16 bits wide, so all merged meshes together must stay within 65536 vertices.
        indices[numIndices++] = uint16_t(numVerts);
        _POF_VERTEX2& nv = out[numVerts++];
        std::memset(&nv, 0, sizeof nv);
        nv.Coord = {x, y, z};
        nv.Normal = {BeReadF32(r + phm::RV_NORMAL), BeReadF32(r + phm::RV_NORMAL + 4), BeReadF32(r + phm::RV_NORMAL + 8)};
        nv.TexCoord[0] = {u, v};
        float sum = 0.0f;
        bool changed = false;
        for (int k = 0; k < 8; ++k) {
            const float w = BeReadF32(r + phm::RV_WEIGHTS + k * 4);
            if (w == 0.0f) break;
            int32_t bone = int8_t(r[phm::RV_BONE_IDS + k]);
            // Shape bones exist to carry slider scales, which PreScaleSkinnedModel has already
            // worked into the positions. Their weight moves to the nearest skeleton ancestor, or
            // is dropped when there is none. Dropped weight is not added to sum, so normalizing
            // spreads it over the influences that remain.
            if (bone >= CAP_FIRST_SHAPE_BONE) {
                bone = bone < CAP_NUM_BONES ? boneRemap[bone] : -1;
                changed = true;
                if (bone < 0) continue;
            }
            AddWeight(nv, bone, w);
            sum += w;
        }
        // The export is limited to four influences per vertex. The smallest weight below 1 goes
        // first, and its share leaves sum as well, so that the later division brings the rest back
        // to 1.
        while (nv.NumWeights > 4) {
            uint32_t pick = 0;
            bool below = false;
            for (uint32_t k = 0; k < nv.NumWeights; ++k)
                if (nv.Weights[k].Weight < 1.0f && (!below || nv.Weights[k].Weight < nv.Weights[pick].Weight)) {
                    pick = k;
                    below = true;
                }
            sum -= nv.Weights[pick].Weight;
            for (uint32_t k = pick; k + 1 < nv.NumWeights; ++k) nv.Weights[k] = nv.Weights[k + 1];
            nv.Weights[--nv.NumWeights] = {0, 0.0f};
            changed = true;
        }
        if (nv.NumWeights == 0 && changed) {
            // Every influence was a shape bone without a skeleton ancestor: the vertex rides the root, so
            // every merged vertex belongs to some bone.
            nv.Weights[0] = {root, 1.0f};
            nv.NumWeights = 1;
        } else if (changed) {
            // Only vertices whose influences were altered are adjusted; the others keep the
            // weights of their model. A single remaining influence becomes exactly 1 without any
            // rounding.
            if (nv.NumWeights == 1) nv.Weights[0].Weight = 1.0f;
            else NormalizeBoneWeights(&nv, sum);
        }
    }
}

// Collects the visible meshes, scales and welds them, wraps the result in an intermediate model
// with the torso's skeleton and exports that into the slot's buffer. The scale table must already
// hold the slider values. The source models' positions are changed on the way.
void CapModel::BakeMeshes() {
    // Without the torso there is no skeleton to bake on: the slot stays unbaked.
    if (!HasTorso() || m_cookedCapModelIndex < 0 || m_cookedCapModelIndex >= kCapOutputSlots) return;
    CookedCapModel& slot = CookedCapModels[m_cookedCapModelIndex];
    if (!slot.m_ModelOutputBuffer) return;
    s_hmodel* torsoH = m_MeshList[eCMT_TORSO].m_hmodel;
    s_model* torso = torsoH->model;
    FrameSlicer slicer;

    // The included meshes: per group not hidden, its model and then its body meshes; the work yields to
    // the frame after each group.
    s_model* included[eCSMT_MAX * (eCMT_MAX + 1)];
    bool groupEnd[eCSMT_MAX * (eCMT_MAX + 1)] = {};
    int32_t count = 0;
    for (int t = 0; t < eCSMT_MAX; ++t) {
        const CapSelectedMesh& g = m_SelectedMeshList[t];
        // A hidden group also withholds the body meshes it would have asked for; they appear only
        // if another visible group lists them.
        if (RuleCheck(CAP_SELECTED_MESH_TYPE(t))) continue;
        const int32_t first = count;
        if (g.m_hmodel) included[count++] = g.m_hmodel->model;
        // Each bit stands for the body mesh of that number: a value of 5 adds meshes 0 and 2,
        // provided they are loaded.
        for (int b = 0; b < eCMT_MAX; ++b)
            if (((uint32_t(g.DefaultMeshes) >> b) & 1u) && m_MeshList[b].m_hmodel) included[count++] = m_MeshList[b].m_hmodel->model;
        if (count > first) groupEnd[count - 1] = true;
    }
    // The totals are counted again for the included meshes only, since they size the two buffers
    // below. Welding can only lower the vertex count, so the unwelded sum is always enough.
    m_totalMeshRawVerts = m_totalMeshRawIndices = 0;
    for (int32_t i = 0; i < count; ++i) {
        PreScaleSkinnedModel(included[i], torsoH->hmatrix);
        m_totalMeshRawVerts += included[i]->numVertex;
        m_totalMeshRawIndices += included[i]->numIndices;
        if (groupEnd[i]) slicer.Yield();
    }
    signed char remap[CAP_NUM_BONES];
    std::memset(remap, -1, sizeof remap);
    for (int32_t b = CAP_FIRST_SHAPE_BONE; b < CAP_NUM_BONES && b < torso->numBones; ++b) {
        int32_t p = b;
        // Climbs from a shape bone through its parents to the first ordinary skeleton bone. The
        // guard ends the climb if the parents form a circle, and a bone without such an ancestor
        // keeps the -1 set above.
        for (int32_t guard = 0; p >= CAP_FIRST_SHAPE_BONE && guard < CAP_NUM_BONES; ++guard)
            p = p < torso->numBones ? torso->boneList[p].parentId : -1;
        if (p >= 0 && p < CAP_FIRST_SHAPE_BONE) remap[b] = int8_t(p);
    }
    _POF_VERTEX2* verts = static_cast<_POF_VERTEX2*>(
        QorAlignedMalloc(uint32_t(m_totalMeshRawVerts) * sizeof(_POF_VERTEX2) + 32, 32, "Malloc", "CapModel", __LINE__));
    unsigned short* indices = static_cast<unsigned short*>(
        QorAlignedMalloc(uint32_t(m_totalMeshRawIndices) * 2 + 32, 32, "Malloc", "CapModel", __LINE__));
    // Either buffer may be the one that failed, so both are passed to QorFree; the slot keeps the
    // size it had.
    if (!verts || !indices) {
        QorFree(verts);
        QorFree(indices);
        return;
    }
    std::memset(verts, 0, size_t(m_totalMeshRawVerts) * sizeof(_POF_VERTEX2));
    long numVerts = 0, numIndices = 0;
    slicer.Yield();
    for (int32_t i = 0; i < count; ++i) {
        WeldVertsAndMergeWeights(included[i], remap, verts, indices, numVerts, numIndices);
        if (groupEnd[i]) slicer.Yield();
    }

    // The intermediate model around the torso's skeleton.
    _POF_HEADER* header = new _POF_HEADER();
    _POF_TEXTURE texture{};
    std::strcpy(texture.Name, "CAPTEXT");
    _POF_MATERIAL material{};
    _POF_RENDER_STATE renderState{};
    header->NumTextures = 1;
    // The texture, material and render state are locals of this function, so the header is only
    // valid until it returns and must not delete them.
    header->pTextureList = &texture;
    header->pMaterialList = &material;
    header->pRenderStateList = &renderState;
    header->NumQorMaterials = 1;
    _POF_MODEL* pof = new _POF_MODEL();
    pof->Flags = POF_MODEL_WEIGHTED;
    // Centre, radius and bounds are the torso's and are not measured from the merged vertices, so
    // parts that stick out do not enlarge them.
    pof->Center = {torso->centerOffset.x, torso->centerOffset.y, torso->centerOffset.z};
    pof->Radius = torso->radius;
    pof->Min = {torso->minBounds.x, torso->minBounds.y, torso->minBounds.z};
    pof->Max = {torso->maxBounds.x, torso->maxBounds.y, torso->maxBounds.z};
    pof->NumNormals = torso->numNormals;
    int32_t modelMaterial = 0;
    pof->NumModelMaterials = 1;
    pof->pModelMaterials = &modelMaterial;
    pof->RootBoneId = torso->rootBoneId;
    pof->NumBones = torso->numBones;
    pof->pBoneList = new _POF_BONE[size_t(torso->numBones)]();
    for (int32_t i = 0; i < torso->numBones; ++i) {
        const s_hmatrix_bone_def& d = torso->boneList[i];
        _POF_BONE& b = pof->pBoneList[i];
        std::snprintf(b.Name, sizeof b.Name, "Bone%d", int(i));
        b.MeshId = d.meshId, b.ParentId = d.parentId, b.SiblingId = d.siblingId, b.ChildId = d.childId;
        // The two matrix layouts are transposed to each other: row 0, column 3 here comes from
        // element 12 there.
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) b.Matrix.m[r][c] = d.localMatrix.element[c * 4 + r];
    }
    // The torso's own collision spheres are preferred; the built-in list is used only when it has
    // none.
    const int32_t numSpheres = torso->numCollisionSpheres > 0 ? torso->numCollisionSpheres
                                                              : int32_t(sizeof DefaultSpheres / sizeof DefaultSpheres[0]);
    pof->NumBoneCollisions = numSpheres;
    pof->pBoneCollisionList = new _POF_BONE_COLLISION[size_t(numSpheres)]();
    for (int32_t i = 0; i < numSpheres; ++i) {
        _POF_BONE_COLLISION& c = pof->pBoneCollisionList[i];
        DefaultSphere s{};
        if (torso->numCollisionSpheres > 0) {
            const uint8_t* at = torso->collisionSphereList + size_t(i) * phm::SPHERE_SIZE;
            // The link is read as a signed byte so that 0xFF arrives as -1, no link, while the
            // bone number is read as unsigned.
            s = {BeReadF32(at + phm::S_OFFSET), BeReadF32(at + phm::S_OFFSET + 4), BeReadF32(at + phm::S_OFFSET + 8),
                 at[phm::S_BONE_ID], int8_t(at[phm::S_LINK]), BeRead32(at + phm::S_GROUP), BeReadF32(at + phm::S_RADIUS)};
        } else {
            s = DefaultSpheres[i];
        }
        // The group mask travels in the sphere's name as a decimal number: 0x20000000 becomes
        // "536870912".
        std::snprintf(c.Name, sizeof c.Name, "%u", unsigned(s.group));
        c.BoneId = s.bone;
        c.ExtrudeId = s.link;
        c.CenterOffset = {s.x, s.y, s.z};
        c.Radius = s.radius;
    }
    // Unlike the slicer, this waits whether or not the frame is nearly used up, and so do the
    // waits around building the face list.
    EventWait(1);
    _POF_MESH* mesh = new _POF_MESH();
    const s_model_mesh* torsoMesh = torso->numMeshes > 0 ? &torso->meshList[0] : nullptr;
    // A torso model without meshes leaves the bounds at the zeros they were created with.
    if (torsoMesh) {
        mesh->Center = {torsoMesh->centerOffset.x, torsoMesh->centerOffset.y, torsoMesh->centerOffset.z};
        mesh->Radius = torsoMesh->radius;
        mesh->Min = {torsoMesh->minBounds.x, torsoMesh->minBounds.y, torsoMesh->minBounds.z};
        mesh->Max = {torsoMesh->maxBounds.x, torsoMesh->maxBounds.y, torsoMesh->maxBounds.z};
    }
    mesh->NumVerts = int32_t(numVerts);
    mesh->pVertList = verts;
    // Every three indices form a triangle, in the order in which they were welded. The extra array
    // element keeps the allocation non-empty when there are no faces.
    mesh->NumFaces = int32_t(numIndices / 3);
    mesh->pFaceList = new _POF_FACE[size_t(mesh->NumFaces) + 1]();
    EventWait(1);
    for (int32_t f = 0; f < mesh->NumFaces; ++f) {
        _POF_FACE& face = mesh->pFaceList[f];
        face.Flags = 5;
        for (int k = 0; k < 3; ++k) face.VertIndices[k] = indices[f * 3 + k];
    }
    EventWait(1);
    pof->NumMeshes = 1;
    pof->pMeshList = mesh;

    // Passed in as the room in the output buffer and read back as the size of the exported model.
    // A failed export sets it to 0, so the slot then counts as empty.
    int32_t size = int32_t(CAP_MODEL_AREA_SIZE);
    s_model_export_args args{};
    args.target = TARGET_NGC;
    args.lodMax = 100000.0f;
    args.supportAnim = 1;
    args.scale = 1.0f;
    args.maxBoneInfluence = 4;
    ModelExport* exporter = new ModelExport("scaletest.pof", pof, header, torso);
    if (exporter->Export("scaletest.phm", &args, OUTPUT_TYPE_BIN, slot.m_ModelOutputBuffer, &size) != EXPORT_DONE)
        size = 0;
    delete exporter;
    // The vertex list of the mesh is the same memory as verts, which came from QorAlignedMalloc.
    // It is therefore released once, by QorFree below, and not with delete.
    delete[] mesh->pFaceList;
    delete mesh;
    delete[] pof->pBoneCollisionList;
    delete[] pof->pBoneList;
    delete pof;
    delete header;
    QorFree(verts);
    QorFree(indices);
    // Rounds up to a multiple of 32: 1000 becomes 1024, and 0 stays 0.
    slot.m_totalSize = (uint32_t(size) + 31u) & ~31u;
    // This total is shared by all slots, and each bake adds its own rounded size to it.
    CookedCapModel::m_FullOutputBufferSize += slot.m_totalSize;
}
