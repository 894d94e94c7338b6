// Home-button menu stand-in: the selection logic and a plain drawing of the panel through GX.
#include "platform/hbm/hbm.h"

#include "platform/gx/gx.h"
#include "platform/os/ByteOrder.h"
#include "platform/wpad/wpad.h"

namespace {

// HBMCreate sets s_Created, HBMInit copies it into s_Open, and HBMCalc clears s_Open once a choice
// is made. HBMDelete clears both but leaves s_Selection as it was.
bool s_Created = false;
bool s_Open = false;
bool s_BlackOut = false;
int s_AdjustFlag = 0;
int s_Selection = HBM_SELECT_NULL;
HBMDataInfo s_Info;
// Borrowed from the latest HBMCalc and read again by HBMDraw, so the caller's data must outlive
// that draw.
const HBMControllerData* s_LastControllers = nullptr;

struct Box {
    float x, y;
    int selection;
    uint8_t r, g, b;
};
const Box kBoxes[] = {{-0.5f, 0.0f, HBM_SELECT_HOMEMENU, 60, 120, 220},
                      {0.5f, 0.0f, HBM_SELECT_RESET, 220, 120, 60},
                      {0.0f, -0.8f, HBM_SELECT_CLOSE, 200, 200, 200}};
constexpr float kBoxHalfW = 0.2f, kBoxHalfH = 0.1f;

// A null buffer counts as a mismatch; otherwise four bytes must be readable at buf.
bool Ours(const void* buf, uint32_t magic) { return buf && BeRead32(buf) == magic; }

// A quad in the caller's projection: positions scaled from -1..1 to the panel's 608 x 456 area.
void Quad(float cx, float cy, float hw, float hh, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    // Half the panel's size, so 1.0 reaches an edge: a box at x 0.5 with half width 0.2 spans 91.2
    // to 212.8.
    const float sx = 304.0f, sy = 228.0f;
    // The caller must have set the descriptor and this format to a direct two-float position and a
    // four-byte colour: 12 bytes a vertex, 48 in all. GXEnd stops the program on any other total.
    GXBegin(GX_QUADS, GX_VTXFMT4, 4);
    const float xs[4] = {cx - hw, cx + hw, cx + hw, cx - hw};
    const float ys[4] = {cy - hh, cy - hh, cy + hh, cy + hh};
    for (int i = 0; i < 4; ++i) {
        GXPosition2f32(xs[i] * sx, ys[i] * sy);
        GXColor4u8(r, g, b, a);
    }
    GXEnd();
}

}  // namespace

int HBMCreate(const HBMDataInfo* info) {
    // Cleared first, so a failed call also undoes an earlier successful one.
    s_Created = false;
    if (!info || !Ours(info->layoutBuf, HBM_LAYOUT_MAGIC) || !Ours(info->spkSeBuf, HBM_SPEAKER_MAGIC) ||
        !info->msgBuf || !info->configBuf || !info->mem)
        return 0;
    s_Info = *info;
    s_Created = true;
    return 1;
}

void HBMDelete() {
    s_Created = false;
    s_Open = false;
}

void HBMSetAdjustFlag(int flag) { s_AdjustFlag = flag; }
int HBMCreateSound(void* soundData, void*, uint32_t) { return Ours(soundData, HBM_SOUND_MAGIC) ? 1 : 0; }
// HBMCreateSound keeps nothing, so there is nothing to delete.
void HBMDeleteSound() {}

void HBMInit() {
    s_Open = s_Created;
    s_BlackOut = false;
    s_Selection = HBM_SELECT_NULL;
}

int HBMCalc(const HBMControllerData* controllers) {
    s_LastControllers = controllers;
    // Once closed, the same selection is returned on every call until HBMInit resets it.
    if (!s_Open) return s_Selection;
    // A blackout is tested before the buttons, so it ends the menu as a reset whatever is pressed.
    if (s_BlackOut) {
        s_Open = false;
        s_Selection = HBM_SELECT_RESET;
        return s_Selection;
    }
    // The lowest slot with a result wins. Within a slot closing beats A, and an A outside the
    // boxes moves on to the next slot.
    for (int slot = 0; controllers && slot < 4; ++slot) {
        const HBMKPadData& c = controllers->wiiCon[slot];
        if (!c.kpad) continue;
        uint32_t trig = c.kpad->trig;
        bool close = trig & (WPAD_BUTTON_B | WPAD_BUTTON_HOME);
        bool press = trig & WPAD_BUTTON_A;
        if (c.use_devtype == WPAD_DEV_CLASSIC || c.use_devtype == WPAD_DEV_MOTION_CLASSIC) {
            const uint32_t cl = c.kpad->ex_status.cl.trig;
            close |= (cl & (WPAD_CL_BUTTON_B | WPAD_CL_BUTTON_HOME)) != 0;
            press |= (cl & WPAD_CL_BUTTON_A) != 0;
        }
        if (close) {
            s_Open = false;
            s_Selection = HBM_SELECT_CLOSE;
            return s_Selection;
        }
        if (!press) continue;
        // Edges count as inside; a cursor at (0.35, -0.05) picks the reset box.
        for (const Box& b : kBoxes)
            if (c.pos.x >= b.x - kBoxHalfW && c.pos.x <= b.x + kBoxHalfW && c.pos.y >= b.y - kBoxHalfH &&
                c.pos.y <= b.y + kBoxHalfH) {
                s_Open = false;
                s_Selection = b.selection;
                return s_Selection;
            }
    }
    return HBM_SELECT_NULL;
}

int HBMGetSelectBtnNum() { return s_Selection; }
void HBMStartBlackOut() { s_BlackOut = true; }

void HBMDraw() {
    // Draws the panel, then the boxes, then the cursors.
    if (!s_Open) return;
    Quad(0.0f, 0.0f, 1.0f, 1.0f, 0, 0, 40, 160);
    for (const Box& b : kBoxes) Quad(b.x, b.y, kBoxHalfW, kBoxHalfH, b.r, b.g, b.b, 255);
    for (int slot = 0; s_LastControllers && slot < 4; ++slot) {
        const HBMKPadData& c = s_LastControllers->wiiCon[slot];
        // About 12 units each way after scaling: 0.02 * 304 and 0.027 * 228 are both near 6.1.
        if (c.kpad) Quad(c.pos.x, c.pos.y, 0.02f, 0.027f, 255, 255, 255, 255);
    }
}

// The menu stand-in plays no sound.
void HBMUpdateSound() {}

int HBMHostIsCreated() { return s_Created ? 1 : 0; }
int HBMHostIsOpen() { return s_Open ? 1 : 0; }
int HBMHostAdjustFlag() { return s_AdjustFlag; }
