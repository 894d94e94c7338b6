// Texture-palette file stand-in: binding with every offset and size checked.
#include "platform/tpl/tpl.h"

#include <cstring>

#include "platform/gx/gx.h"
#include "platform/os/ByteOrder.h"

namespace {

// The formats a palette file can hold: the direct-colour ones (the file carries no colour tables for the
// indexed ones). Anything else is a damaged file, never passed on to the graphics library.
bool Bindable(uint32_t format) {
    switch (format) {
        case GX_TF_I4: case GX_TF_I8: case GX_TF_IA4: case GX_TF_IA8: case GX_TF_RGB565: case GX_TF_RGB5A3:
        case GX_TF_RGBA8: case GX_TF_CMPR:
            return true;
        default:
            return false;
    }
}

}  // namespace

int TPLBind(TPLPalette* palette, const void* file, uint32_t size) {
    if (!palette) return 0;
    std::memset(palette, 0, sizeof *palette);
    const uint8_t* bytes = static_cast<const uint8_t*>(file);
    if (!bytes || size < TPL_HEADER_SIZE || BeRead32(bytes) != TPL_MAGIC) return 0;
    const uint32_t count = BeRead32(bytes + 4);
    const uint32_t table = BeRead32(bytes + 8);
    if (count == 0 || count > TPL_MAX_IMAGES || table > size || (size - table) / TPL_ENTRY_SIZE < count) return 0;
    for (uint32_t i = 0; i < count; ++i) {
        const uint8_t* e = bytes + table + i * TPL_ENTRY_SIZE;
        TPLDescriptor& d = palette->images[i];
        d.width = BeRead16(e);
        d.height = BeRead16(e + 2);
        d.format = BeRead32(e + 4);
        const uint32_t offset = BeRead32(e + 8);
        if (d.width == 0 || d.height == 0 || d.width > 1024 || d.height > 1024 || !Bindable(d.format)) {
            std::memset(palette, 0, sizeof *palette);
            return 0;
        }
        d.dataSize = GXGetTexBufferSize(d.width, d.height, d.format, GX_FALSE, 0);
        if (d.dataSize == 0 || offset > size || size - offset < d.dataSize) {
            std::memset(palette, 0, sizeof *palette);
            return 0;
        }
        d.data = bytes + offset;
    }
    palette->file = bytes;
    palette->size = size;
    palette->numImages = count;
    return 1;
}

const TPLDescriptor* TPLGet(const TPLPalette* palette, uint32_t index) {
    if (!palette || index >= palette->numImages) return nullptr;
    return &palette->images[index];
}
