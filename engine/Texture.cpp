// Textures: the texture pools, the "TIM" loader with its checks, release, and the small queries. The
// graphics-processor work (set-up, binding, run-time textures, copies) is in NGC/NGC_Texture.
#include "engine/Texture.h"

#include <cstring>

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/NGC/NGC_Texture.h"
#include "engine/QorMalloc.h"
#include "engine/Record.h"
#include "engine/Wad.h"
#include "platform/os/ByteOrder.h"

// Turns stored texture chunks into native texture records and releases them by reference count.
// TextureWarmReset must run first, since it makes the record pools and registers the wad callbacks
// that lead into TextureLoad and TextureFree. A load checks the chunk through ReadChunk and
// ReadMap, which decode big-endian fields into separate map records whose image and palette
// pointers still point into the chunk. The chunk must therefore outlive the texture, and the data
// entry ties the two together.
const s_enum_trans SurfaceFmtTrans[] = {
    {TIM_FORMAT_CMPR, GX_TF_CMPR, "GX_TF_CMPR"},
    {TIM_FORMAT_RGBA8, GX_TF_RGBA8, "GX_TF_RGBA8"},
    {TIM_FORMAT_C8, GX_TF_C8, "GX_TF_C8"},
    {TIM_FORMAT_AI8, GX_TL_IA8, "GX_TF_AI8"},
    {-1, -1, nullptr},
};
const char* const UnknownFormatName = "Unknowm";

s_stdrec* TextureRecords = nullptr;
s_stdrec* TextureMapRecords = nullptr;

namespace {

constexpr uint32_t TEXTURE_MAX_SIZE = 1024;  // the graphics processor's largest texture side
constexpr uint32_t TEXTURE_MAX_PALETTE = 256;

// The subtraction is reached only when offset <= size, so it cannot wrap. With size 100 and offset
// 96, a length of 4 fits and 8 does not. The length is 64-bit so that callers can pass count times
// size without overflow.
bool Fits(uint32_t offset, uint64_t length, uint32_t size) { return offset <= size && length <= size - offset; }

// Reads and checks one stored map; false (with a message) when it leaves the chunk or cannot be drawn.
bool ReadMap(const char* name, uint8_t* base, uint32_t size, uint32_t at, s_texture_map& map) {
    // ReadChunk has already checked that the whole map array lies in the chunk; only the data the
    // map points at is checked here.
    const uint8_t* m = base + at;
    std::memset(&map, 0, sizeof map);
    map.flags = BeRead32(m + TIM_MAP_FLAGS);
    map.width = BeRead32(m + TIM_MAP_WIDTH);
    map.height = BeRead32(m + TIM_MAP_HEIGHT);
    map.depth = BeRead32(m + TIM_MAP_DEPTH);
    map.imageSize = BeRead32(m + TIM_MAP_IMAGE_SIZE);
    const uint32_t image = BeRead32(m + TIM_MAP_IMAGE);
    map.paletteSize = BeRead32(m + TIM_MAP_PALETTE_SIZE);
    const uint32_t palette = BeRead32(m + TIM_MAP_PALETTE);
    // A format missing from the table becomes -1. The image size check below is skipped for it,
    // while a palette or a mip chain with format -1 is refused.
    map.imageFormat = TextureRemapEnum(SurfaceFmtTrans, BeReadS32(m + TIM_MAP_IMAGE_FORMAT));
    map.paletteFormat = TextureRemapEnum(SurfaceFmtTrans, BeReadS32(m + TIM_MAP_PALETTE_FORMAT));
    map.tlutNum[0] = BeReadS32(m + TIM_MAP_TLUT_NUM);
    map.tlutNum[1] = BeReadS32(m + TIM_MAP_TLUT_NUM + 4);
    if (map.width == 0 || map.height == 0 || map.width > TEXTURE_MAX_SIZE || map.height > TEXTURE_MAX_SIZE ||
        !Fits(image, map.imageSize, size)) {
        DEBUG_PRINT("TextureLoad: Damaged texture %.16s (map size or image)!\n", name);
        return false;
    }
    map.image = base + image;
    // The sides are at most 1024 by now, so the 16-bit casts lose nothing.
    if (map.imageFormat >= 0 &&
        map.imageSize < GXGetTexBufferSize(uint16_t(map.width), uint16_t(map.height), uint32_t(map.imageFormat),
                                           GX_FALSE, 0)) {
        DEBUG_PRINT("TextureLoad: Damaged texture %.16s (image smaller than its size)!\n", name);
        return false;
    }
    if (map.paletteSize) {
        // Two planes of 512 bytes, each read for paletteSize 16-bit entries.
        if (map.paletteSize > TEXTURE_MAX_PALETTE || map.paletteFormat < 0 ||
            !Fits(palette, TEXTURE_PALETTE_PLANE + uint64_t(map.paletteSize) * 2, size)) {
            DEBUG_PRINT("TextureLoad: Damaged texture %.16s (palette)!\n", name);
            return false;
        }
        map.palette = base + palette;
    }
    return true;
}

// The native records of a stored chunk: the header and its maps, made beside the chunk's bytes (which
// stay as stored). NULL with a message when the chunk is damaged.
s_texture_map* ReadChunk(const char* name, uint8_t* base, uint32_t size, s_texture_file& file) {
    if (size < TIM_HEADER_SIZE) {
        DEBUG_PRINT("TextureLoad: Damaged texture %.16s (header)!\n", name);
        return nullptr;
    }
    std::memset(&file, 0, sizeof file);
    file.flags = BeRead32(base + TIM_FLAGS);
    file.filterType = BeRead32(base + TIM_FILTER_TYPE);
    file.mipMapBias = BeReadF32(base + TIM_MIPMAP_BIAS);
    file.numMaps = BeRead32(base + TIM_NUM_MAPS);
    const uint32_t maps = BeRead32(base + TIM_MAPS);
    file.numChildTextures = BeReadS32(base + TIM_NUM_CHILDREN);
    const uint32_t children = BeRead32(base + TIM_CHILDREN);
    // The child count is signed, so it is tested for being positive before it is widened; a
    // negative count would become a huge length.
    if (file.numMaps == 0 || !Fits(maps, uint64_t(file.numMaps) * TIM_MAP_SIZE, size) ||
        (file.numChildTextures > 0 && !Fits(children, uint64_t(file.numChildTextures) * TEXTURE_DEF_SIZE, size))) {
        DEBUG_PRINT("TextureLoad: Damaged texture %.16s (maps or children)!\n", name);
        return nullptr;
    }
    auto* native = static_cast<s_texture_map*>(
        QorMalloc(uint32_t(file.numMaps * sizeof(s_texture_map)), "Malloc", "Texture", __LINE__));
    if (!native) return nullptr;
    uint64_t chain = 0;
    for (uint32_t i = 0; i < file.numMaps; ++i) {
        // The offset cannot overflow, because the whole array was found to fit in the chunk above.
        if (!ReadMap(name, base, size, maps + i * TIM_MAP_SIZE, native[i])) {
            QorFree(native);
            return nullptr;
        }
        chain += native[i].imageSize;
    }
    // The levels of a mip-mapped texture are read from the first map's image on.
    if (file.numMaps > 1 &&
        (native[0].imageFormat < 0 || !Fits(uint32_t(native[0].image - base), chain, size) ||
         chain < GXGetTexBufferSize(uint16_t(native[0].width), uint16_t(native[0].height),
                                    uint32_t(native[0].imageFormat), GX_TRUE, uint8_t(file.numMaps)))) {
        DEBUG_PRINT("TextureLoad: Damaged texture %.16s (mip levels)!\n", name);
        QorFree(native);
        return nullptr;
    }
    // From here the caller owns the map array; on each failure above it was freed or never made.
    file.maps = native;
    file.childTextures = nullptr;  // stored names only; nothing resolves them
    return native;
}

void TextureFreeResources(s_texture* texture) {
    // The draw state lets go of its texture before any image memory is released.
    DrawSetTexture(nullptr, 0);
    const s_texture_file& file = texture->file;
    for (uint32_t i = 0; i < file.numMaps && file.maps; ++i) {
        // The images of a loaded texture lie inside its chunk and are not blocks of their own, so
        // they are freed singly only when the flag says so.
        if (texture->flags & TEXTURE_OWNS_IMAGES) QorMallocFree(file.maps[i].image);
        if (texture->flags & TEXTURE_OWNS_PALETTES) QorMallocFree(file.maps[i].palette);
    }
    // The maps go back to where they came from: the pool, or the heap for the loader's array. The
    // texture record is freed last because `file` refers into it.
    if (texture->flags & TEXTURE_OWNS_MAPS) RecordFree(TextureMapRecords, file.maps);
    else if (texture->dataEntry) QorFree(file.maps);  // the native maps made by the loader
    RecordFree(TextureRecords, texture);
}

void* TextureWadLoad(const s_wad_header* header, void* data, uint32_t) {
    // The extra zero byte ends a name that fills all its characters.
    char name[DATA_NAME_LENGTH + 1] = {};
    std::memcpy(name, header->name, DATA_NAME_LENGTH);
    return TextureLoad(name, data, header->size);
}

void TextureWadFree(void* texture) { TextureFree(static_cast<s_texture*>(texture)); }

}  // namespace

long TextureWarmReset(uint32_t maxtexture) {
    TextureRecords = RecordCreate(maxtexture, uint32_t(sizeof(s_texture)));
    TextureMapRecords = RecordCreate(maxtexture, uint32_t(sizeof(s_texture_map)));
    TextureHardwareWarmReset();
    WadRegisterType(FourCC("TIM"), TextureWadLoad, TextureWadFree);
    return 1;
}

// Takes over `data` whatever the outcome: it is freed on failure or when the name is already
// loaded, and otherwise stays with the data entry.
s_texture* TextureLoad(const char* name, void* data, uint32_t size) {
    if (!name) {
        QorFree(data);
        return nullptr;
    }
    // A second load of the same name shares the first record and adds a reference, so it needs its
    // own TextureFree.
    if (s_DATA_ENTRY* entry = DataFindEntry(name, "TIM")) {
        QorFree(data);
        ++entry->refCount;
        return static_cast<s_texture*>(entry->record);
    }
    if (!data) return nullptr;
    auto* texture = TextureRecords ? static_cast<s_texture*>(RecordAlloc(TextureRecords)) : nullptr;
    if (!texture) {
        QorFree(data);
        return nullptr;
    }
    // Clearing the record also clears the ownership flags, which TextureFreeResources relies on.
    std::memset(texture, 0, sizeof *texture);
    s_texture_file file;
    if (!ReadChunk(name, static_cast<uint8_t*>(data), size, file)) {
        RecordFree(TextureRecords, texture);
        QorFree(data);
        return nullptr;
    }
    // The entry is made only after the chunk has passed its checks, so a damaged one is not
    // registered. If this fails, the maps, record and chunk are given back here.
    s_DATA_ENTRY* entry = DataLoad(name, "TIM", data, -1);
    if (!entry) {
        QorFree(file.maps);
        RecordFree(TextureRecords, texture);
        QorFree(data);
        return nullptr;
    }
    // This pointer is what a later load of the same name returns.
    entry->record = texture;
    texture->file = file;
    texture->dataEntry = entry;
    TextureSetup(texture);
    // The maps, images and palettes lie in the chunk, so the chunk stays with the texture whatever its
    // Keep_File bit says; it goes with the last release.
    return texture;
}

void TextureFree(s_texture* texture) {
    if (!texture) return;
    if (s_DATA_ENTRY* entry = texture->dataEntry) {
        // The resources go before DataRemove, while the entry still exists. DataRemove itself runs
        // on each release, not only the last.
        if (DataRemoveCheck(entry)) TextureFreeResources(texture);
        DataRemove(entry);
        return;
    }
    // A texture without a data entry has no reference count, so the first call frees it.
    TextureFreeResources(texture);
}

s_texture* TextureGetChild(s_texture* texture, uint8_t index) {
    if (!texture) return nullptr;
    // An index past the end gives the texture itself: with two children, index 2 returns the
    // parent.
    if (index < texture->numChildTextures && texture->childTextures) return texture->childTextures[index].texture;
    return texture;
}

int32_t TextureRemapEnum(const s_enum_trans* table, int32_t value) {
    // -1 both ends the table and reports no match, so no row can use it as its value.
    if (value == -1) return -1;
    for (; table->value != -1; ++table)
        if (table->value == value) return table->transValue;
    return -1;
}

const char* TextureGetFormatName(const s_texture* texture) {
    if (texture && texture->file.maps)
        for (const s_enum_trans* t = SurfaceFmtTrans; t->value != -1; ++t)
            if (t->transValue == texture->file.maps[0].imageFormat) return t->transName;
    return UnknownFormatName;
}

// Limits the bias to -4.0 to 3.99, so 5.0 becomes 3.99 and -6.0 becomes -4.0.
float TextureClampBias(float bias) { return bias < -4.0f ? -4.0f : bias > 3.99f ? 3.99f : bias; }

void TextureGetLODBias(const s_texture* texture, float* bias, float* other) {
    if (bias) *bias = texture ? texture->mipBias : 0.0f;
    if (other) *other = 0.0f;
}

void TextureSetLODBias(s_texture* texture, float bias) {
    if (texture) texture->mipBias = TextureClampBias(bias);
}

uint32_t TextureGetClutSize(const s_texture* texture) {
    // Two planes of 2-byte entries make 4 bytes an entry: 256 entries give 1024. The gap between
    // the planes of a smaller palette is not counted.
    return texture && texture->file.maps ? texture->file.maps[0].paletteSize * 4 : 0;
}

uint32_t TextureGetNumMips(const s_texture* texture) { return texture ? texture->numMipMaps : 0; }

// The frame-buffer texture needs no binding, and coordinates no setting, on this console.
void TextureBindFB() {}
void TextureUnbindFB() {}
void TextureSetFloatUV() {}
int32_t TextureGetClutEntry(const s_texture*) { return -1; }
