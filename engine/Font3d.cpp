// 3D fonts: the "F3D" loader with its checks, the list and the current 3D font, and the 3D pen steps.
#include "engine/Font3d.h"

#include <cstring>

#include "engine/Data.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/NGC/NGC_Debug.h"
#include "engine/QorMalloc.h"
#include "engine/Wad.h"
#include "platform/os/ByteOrder.h"

// Turns stored "F3D" chunks into native fonts whose characters are drawn by models, and moves the
// pen between characters. Font3DWarmReset sets the shared state and registers the archive
// handlers, so it has to run before an archive can deliver a font. A chunk then passes through
// Font3DWadLoad to Font3DLoad, which shares a registered font of that name or has ReadFont3D check
// and convert the bytes before it loads the models. Font3DFree undoes this through the same
// registry entry. The spacing and wave steps take no arguments and work purely on the globals
// below.
s_font3d* Fonts3D = nullptr;
s_font3d* CurrentFont3D = nullptr;
int32_t Font3DMode = 1;
int32_t Font3DJustification = 0;
s_Vector3 Font3DPenLoc, Font3DSpacing, Font3DRight, Font3DOffset;
s_Matrix4 Font3DMatrix = {{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}};
float Font3DScaleX = 1.0f, Font3DScaleY = 1.0f;
int32_t Font3DCoordinateMode = F3D_COORDINATE_3D;
Font3DFunc Font3DSpacingFunc = nullptr;
Font3DFunc Font3DPostCharFunc = nullptr;
float YSineAngle = 0.0f;

namespace {

// A character record's model name: printable characters, then only NUL padding (it may fill all 16).
bool CharNameValid(const uint8_t* name) {
    // The scan stops at 16, so a name that fills the field needs no NUL. "A" with 15 NULs passes;
    // "A", NUL, "B" fails because a byte after the end is set.
    uint32_t len = 0;
    while (len < 16 && name[len]) ++len;
    if (len == 0) return false;
    for (uint32_t i = 0; i < 16; ++i)
        if (i < len ? (name[i] < 0x20 || name[i] > 0x7E) : name[i] != 0) return false;
    return true;
}

s_font3d* ReadFont3D(const char* name, const uint8_t* base, uint32_t size) {
    // A chunk shorter than the header yields -1, which the next test rejects before any other
    // field is read.
    const int32_t n = size >= F3D_HEADER_SIZE ? BeReadS32(base + F3D_NUM_CHARS) : -1;
    const uint32_t models = size >= F3D_HEADER_SIZE ? BeRead32(base + F3D_MODELS) : 0;
    // Testing `models > size` first keeps `size - models` from wrapping, and the 64-bit product
    // keeps a huge count from wrapping. Ten characters at offset 288 need 240 bytes, so the chunk
    // must hold at least 528.
    if (n < 0 || models > size || uint64_t(n) * F3D_CHAR_SIZE > size - models) {
        DEBUG_PRINT("Font3DLoad: Damaged 3D font %.16s!\n", name);
        return nullptr;
    }
    // Index bytes are signed: negative ones pass, while the others must be below the record count
    // so that they can index `models`.
    for (uint32_t c = 0; c < 256; ++c)
        if (int8_t(base[F3D_CHAR_INDEX + c]) >= n) {
            DEBUG_PRINT("Font3DLoad: Damaged 3D font %.16s!\n", name);
            return nullptr;
        }
    for (int32_t i = 0; i < n; ++i)
        if (!CharNameValid(base + models + uint32_t(i) * F3D_CHAR_SIZE)) {
            DEBUG_PRINT("Font3DLoad: Damaged 3D font %.16s: character record %d names no model!\n", name, int(i));
            return nullptr;
        }
    // The font and its character records share one block, so a single QorFree releases both.
    auto* font = static_cast<s_font3d*>(
        QorMalloc(uint32_t(sizeof(s_font3d) + sizeof(s_font3d_char) * size_t(n)), "Malloc", "Font3d", __LINE__));
    if (!font) return nullptr;
    std::memset(font, 0, sizeof *font);
    font->spacing = BeReadF32(base + F3D_SPACING);
    font->spaceWidth = BeReadF32(base + F3D_SPACE_WIDTH);
    font->width = BeReadF32(base + F3D_WIDTH);
    font->numChars = n;
    font->models = reinterpret_cast<s_font3d_char*>(font + 1);
    std::memcpy(font->charIndex, base + F3D_CHAR_INDEX, 256);
    for (int32_t i = 0; i < n; ++i) {
        const uint8_t* c = base + models + uint32_t(i) * F3D_CHAR_SIZE;
        // All 16 bytes may be used, leaving no terminator; Font3DLoad therefore copies the name
        // into a 17-byte buffer before using it as a string.
        std::memcpy(font->models[i].FileName, c, 16);
        font->models[i].hmodel = nullptr;
        font->models[i].HalfWidth = 0.0f;
    }
    return font;
}

void* Font3DWadLoad(const s_wad_header* header, void* data, uint32_t) {
    char name[DATA_NAME_LENGTH + 1] = {};
    std::memcpy(name, header->name, DATA_NAME_LENGTH);
    return Font3DLoad(name, data, header->size);
}

void Font3DWadFree(void* font) { Font3DFree(static_cast<s_font3d*>(font)); }

}  // namespace

// Forgets the font list without freeing its fonts. Font3DMatrix and YSineAngle keep their values.
long Font3DWarmReset() {
    Fonts3D = nullptr;
    CurrentFont3D = nullptr;
    Font3DMode = 1;
    Font3DJustification = 0;
    Font3DPenLoc = {0, 0, 0, 0};
    Font3DScaleX = Font3DScaleY = 1.0f;
    Font3DSpacing = {0.1f, 0, 0, 0};
    Font3DCoordinateMode = F3D_COORDINATE_3D;
    Font3DSpacingFunc = Font3DStandardSpacing;
    Font3DPostCharFunc = Font3DStepY;
    Font3DOffset = {0, 0, 0, 0};
    Font3DRight = {1.0f, 0, 0, 0};
    WadRegisterType(FourCC("F3D"), Font3DWadLoad, Font3DWadFree);
    return 0;
}

// Takes ownership of `data` on each path: it is freed, or handed to the registry entry. Without
// `data`, just an already registered font can be returned.
s_font3d* Font3DLoad(const char* name, void* data, uint32_t size) {
    s_font3d* font = nullptr;
    if (!name) {
        QorFree(data);
    } else if (s_DATA_ENTRY* entry = DataFindEntry(name, "F3D")) {
        QorFree(data);
        ++entry->refCount;
        font = static_cast<s_font3d*>(entry->record);
    } else if (data) {
        font = ReadFont3D(name, static_cast<const uint8_t*>(data), size);
        s_DATA_ENTRY* e = font ? DataLoad(name, "F3D", data, -1) : nullptr;
        // Covers both a rejected chunk and a failed registration; `data` still belongs to this
        // function in either case.
        if (!e) {
            QorFree(font);
            QorFree(data);
            font = nullptr;
        } else {
            font->dataEntry = e;
            e->record = font;
            font->next = Fonts3D;
            if (Fonts3D) Fonts3D->prev = font;
            Fonts3D = font;
            for (int32_t i = 0; i < font->numChars; ++i) {
                char model[17] = {};
                std::memcpy(model, font->models[i].FileName, 16);
                s_font3d_char& c = font->models[i];
                c.hmodel = HModelLoad(model, 0);
                if (c.hmodel && c.hmodel->model) {
                    ModelCalcBounds(c.hmodel->model);
                    c.HalfWidth = ModelGetHalfWidth(c.hmodel->model);
                } else {
                    // A character whose model is missing doesn't fail the font: it keeps a null
                    // model and a HalfWidth of 0.
                    if (c.hmodel) HModelFree(c.hmodel);
                    c.hmodel = nullptr;
                    DEBUG_PRINT("Font3DLoad HModel %s not loaded!\n", model);
                }
            }
        }
    }
    // Runs on failure too, so a failed load leaves no current font.
    CurrentFont3D = font;
    return font;
}

void Font3DFree(s_font3d* font) {
    if (!font) return;
    // Saved first, because the font may be gone by the time DataRemove needs the entry.
    s_DATA_ENTRY* entry = font->dataEntry;
    if (DataRemoveCheck(entry)) {
        for (int32_t i = 0; i < font->numChars; ++i) {
            if (font->models[i].hmodel) HModelFree(font->models[i].hmodel);
            else DEBUG_PRINT("FONT3D: Missing HModel!\n");
            font->models[i].hmodel = nullptr;
        }
        // A font with no predecessor moves the head only if it is the head; after a warm reset an
        // old font is no longer in the list.
        if (font->prev) font->prev->next = font->next;
        else if (Fonts3D == font) Fonts3D = font->next;
        if (font->next) font->next->prev = font->prev;
        if (CurrentFont3D == font) CurrentFont3D = nullptr;
        entry->record = nullptr;
        QorFree(font);
    }
    DataRemove(entry);
}

int32_t Font3DSetCoordinateMode(int32_t mode) {
    const int32_t old = Font3DCoordinateMode;
    Font3DCoordinateMode = mode;
    return old;
}

void Font3DSetSpacingFunc(Font3DFunc func) { Font3DSpacingFunc = func; }

void Font3DResetOffset() { Font3DOffset = {0, 0, 0, 0}; }

// Scales the spacing by Font3DRight per axis, then turns it by the matrix's upper 3x3 part,
// leaving out translation. With the warm-reset values and an identity matrix, x advances by 0.1.
void Font3DStandardSpacing() {
    const s_Vector3 step{Font3DSpacing.x * Font3DRight.x, Font3DSpacing.y * Font3DRight.y,
                         Font3DSpacing.z * Font3DRight.z, 0.0f};
    const float* m = Font3DMatrix.element;
    Font3DPenLoc.x += m[0] * step.x + m[1] * step.y + m[2] * step.z;
    Font3DPenLoc.y += m[4] * step.x + m[5] * step.y + m[6] * step.z;
    Font3DPenLoc.z += m[8] * step.x + m[9] * step.y + m[10] * step.z;
}

// Sets the offset before advancing the angle, so from angle 0 the first call gives 0 and the
// second about 0.68. The step is about 20 degrees, making a wave of roughly 18 calls between -2
// and 2.
void Font3DStepY() {
    Font3DOffset.y = MathSin(YSineAngle) * 2.0f;
    YSineAngle += 0.34906685f;
}
