// Camera flashes: the three slots, placement in the visible part of a box of the stands, and the
// additive quads.
#include "game/CameraFlashSystem/CameraFlashSystem.h"

#include <cmath>

#include "engine/Draw.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/QorThread.h"
#include "engine/Texture.h"
#include "game/GamePawn/GamePawnUpdate.h"

CameraFlashSystem* CameraFlashSys = nullptr;
s_texture* G_FlashMaterialLow = nullptr;
s_texture* G_FlashMaterialHigh = nullptr;

namespace {

s_thread* FlashUpdateThread = nullptr;
// Kept from match to match.
int32_t currentSection = 0;
// Section numbers in the order they are tried; all zero until GetRandomSelectionOrder fills them.
int32_t CameraFlashSectionOrder[CAMERA_FLASH_SECTIONS] = {};

// The value Lifetime starts from, and the divisor that turns the remaining life into alpha.
constexpr float kFlashLife = 0.1f;
constexpr float kPixelToWorld = 0.03f;

// Boxes of the stands on the +x side; sections 18 to 35 are these with x negated.
const float CameraFlashSections[CAMERA_FLASH_SECTIONS / 2][2][3] = {
    {{15.4f, 1.5f, 9.3f}, {3.0f, 2.25f, 18.4f}},      {{15.4f, 2.25f, 9.3f}, {9.0f, 1.5f, 0.0f}},
    {{9.0f, 1.5f, 0.0f}, {15.4f, 2.25f, -9.3f}},      {{9.0f, 1.5f, -9.3f}, {0.0f, 3.5f, -30.0f}},
    {{0.0f, 3.5f, -30.0f}, {31.0f, 13.0f, -45.0f}},   {{31.0f, 13.0f, -45.0f}, {15.4f, 1.5f, -9.3f}},
    {{15.4f, 2.25f, -9.3f}, {31.0f, 13.0f, 0.0f}},    {{31.0f, 13.0f, 0.0f}, {15.4f, 2.25f, 9.3f}},
    {{15.4f, 2.25f, 9.3f}, {31.0f, 13.0f, 20.5f}},    {{31.0f, 13.0f, 20.5f}, {21.0f, 4.8f, 33.3f}},
    {{32.0f, 14.5f, 46.1f}, {41.6f, 17.3f, 33.3f}},   {{32.0f, 14.5f, 33.3f}, {45.6f, 17.3f, 20.5f}},
    {{32.0f, 14.5f, 20.5f}, {45.6f, 17.3f, 9.3f}},    {{32.0f, 14.5f, 9.3f}, {45.6f, 17.3f, 0.0f}},
    {{32.0f, 14.5f, 0.0f}, {45.6f, 17.3f, -9.3f}},    {{32.0f, 14.5f, -9.3f}, {41.6f, 17.3f, -45.0f}},
    {{41.6f, 17.3f, -45.0f}, {11.6f, 14.7f, -54.0f}}, {{11.6f, 14.7f, -54.0f}, {0.0f, 17.3f, -64.0f}},
};

float RandUnit() { return float(double(QorRand()) / 2147483648.0); }

uint8_t AlphaByte(float alpha) {
    const float a = 255.0f * alpha;
    // Written as a negated test so that NaN also gives 0; converting NaN or an out-of-range float
    // to a byte is undefined.
    if (!(a > 0.0f)) return 0;
    return a >= 255.0f ? uint8_t(255) : uint8_t(a);
}

}  // namespace

// Section 20 takes box 2 with x negated. The corners are two opposite ends, not a sorted minimum
// and maximum, so callers must interpolate between them.
void CameraFlashSectionCorners(int32_t section, s_Vector3* c0, s_Vector3* c1) {
    const int32_t k = section % (CAMERA_FLASH_SECTIONS / 2);
    const float sign = section >= CAMERA_FLASH_SECTIONS / 2 ? -1.0f : 1.0f;
    const float(&box)[2][3] = CameraFlashSections[k];
    *c0 = {sign * box[0][0], box[0][1], box[0][2], 0.0f};
    *c1 = {sign * box[1][0], box[1][1], box[1][2], 0.0f};
}

int32_t CameraFlashSectionOrderAt(int32_t index) { return CameraFlashSectionOrder[index]; }
void CameraFlashSetSectionOrder(const int32_t order[CAMERA_FLASH_SECTIONS]) {
    for (int32_t i = 0; i < CAMERA_FLASH_SECTIONS; ++i) CameraFlashSectionOrder[i] = order[i];
}
int32_t CameraFlashCurrentSection() { return currentSection; }
// `section` must lie in 0 to 35: the search wraps only when the incremented value equals the
// section count exactly.
void CameraFlashSetCurrentSection(int32_t section) { currentSection = section; }

void GetRandomSelectionOrder() {
    // Each entry is drawn on its own, so a section can appear several times or not at all.
    for (int32_t& entry : CameraFlashSectionOrder) entry = int32_t(QorRand() % CAMERA_FLASH_SECTIONS);
}

// Gives the distance outside the screen on each axis, without its side: at width 640, x = -40
// gives 40, x = 700 gives 60 and x = 300 gives 0.
void GetScreenPositionOffsets(s_Vector3 screenPos, float& outX, float& outY) {
    const float width = float(DrawContext.screenSize.x), height = float(DrawContext.screenSize.y);
    outX = screenPos.x < 0.0f ? -screenPos.x : screenPos.x > width ? screenPos.x - width : 0.0f;
    outY = screenPos.y < 0.0f ? -screenPos.y : screenPos.y > height ? screenPos.y - height : 0.0f;
}

void CameraFlashUpdateThread(s_thread*, void* record) { static_cast<CameraFlashSystem*>(record)->Update(); }

CameraFlashSystem::CameraFlashSystem() : mActiveCameraFlashes{}, bIsLowOn(false), bIsHighOn(false) {
    for (FCameraFlash& flash : mActiveCameraFlashes) {
        flash.Lifetime = 0.0f;
        // Each slot starts with its own random wait between 0.025 and 0.1, so the flashes do not
        // begin together.
        flash.TimeTilNextFlash = 0.025f + 0.075f * RandUnit();
    }
    // The thread receives this object's raw pointer as its record, so it must be killed before the
    // object goes away.
    FlashUpdateThread =
        ThreadInsertPriorityDebug("CameraFlashUpdateThread", nullptr, this, CameraFlashUpdateThread, nullptr, 5099);
}

CameraFlashSystem::~CameraFlashSystem() {
    if (FlashUpdateThread) ThreadKill(FlashUpdateThread);
    FlashUpdateThread = nullptr;
}

void CameraFlashSystem::Update() {
    // A pause freezes the timers and also skips the drawing.
    if (GamePaused()) return;
    const float dt = GEngineLoop.m_ActualGameDelta;
    // Without its texture a flash has no size: nothing is placed or drawn.
    if (!bIsLowOn || G_FlashMaterialLow == nullptr) return;
    for (FCameraFlash& flash : mActiveCameraFlashes) {
        // A slot is either lit or waiting. While Lifetime is positive it is drawn; after that
        // TimeTilNextFlash runs down and a new flash is placed. If no section is visible the timer
        // stays expired, and the search runs again on the next update. A newly placed flash is
        // first drawn on the update after its placement.
        flash.Lifetime -= dt;
        if (flash.Lifetime > 0.0f) {
            RenderFlash(flash);
            continue;
        }
        flash.TimeTilNextFlash -= dt;
        if (flash.TimeTilNextFlash <= 0.0f) CreateFlashLow(flash);
    }
}

// Tries the sections that follow currentSection in the shuffled order, at most one full round with
// the starting one last, and fills the slot from the first that is usable. When none is, the slot
// keeps its old values.
void CameraFlashSystem::CreateFlashLow(FCameraFlash& newFlash) {
    const int32_t startingSection = currentSection;
    bool looped = false;
    const float width = float(DrawContext.screenSize.x), height = float(DrawContext.screenSize.y);
    do {
        // The wrap is only noted here; the order is redrawn after the search, so one search never
        // sees it change midway.
        if (++currentSection == CAMERA_FLASH_SECTIONS) {
            currentSection = 0;
            looped = true;
        }
        s_Vector3 c0, c1, s0 = {0, 0, 0, 0}, s1 = {0, 0, 0, 0};
        CameraFlashSectionCorners(CameraFlashSectionOrder[currentSection], &c0, &c1);
        // A zero result for either corner rules the section out. `continue` in a do-while goes to
        // the closing condition, so skipped sections still count towards the full round.
        if (DrawWorld2Screen(&s0, &c0) == 0.0f || DrawWorld2Screen(&s1, &c1) == 0.0f) continue;
        // Rejects a box only when both corners lie beyond the same screen edge.
        if ((s0.x < 0 && s1.x < 0) || (s0.y < 0 && s1.y < 0) || (s0.x > width && s1.x > width) ||
            (s0.y > height && s1.y > height))
            continue;
        float offsetX0, offsetY0, offsetX1, offsetY1;
        GetScreenPositionOffsets(s0, offsetX0, offsetY0);
        GetScreenPositionOffsets(s1, offsetX1, offsetY1);
        const float lengthX = std::fabs(s1.x - s0.x), lengthY = std::fabs(s1.y - s0.y);
        // Turns the part outside the screen into fractions of the box: corners at x = -100 and 300
        // give 100 / 400 = 0.25, so places are chosen from 0.25 to 1. The length cannot be zero in
        // these divisions: equal coordinates outside the screen were rejected above, and inside it
        // the offset is 0.
        const float clipStartXZ = offsetX0 != 0.0f ? offsetX0 / lengthX : 0.0f;
        const float clipEndXZ = offsetX1 != 0.0f ? 1.0f - offsetX1 / lengthX : 1.0f;
        const float clipStartY = offsetY0 != 0.0f ? offsetY0 / lengthY : 0.0f;
        const float clipEndY = offsetY1 != 0.0f ? 1.0f - offsetY1 / lengthY : 1.0f;
        s_Vector3& p = newFlash.Position;
        // Separate random draws spread the flashes through the box instead of along its diagonal.
        // Depth shares the horizontal limits with x.
        p.x = c0.x + (c1.x - c0.x) * (clipStartXZ + (clipEndXZ - clipStartXZ) * RandUnit());
        p.y = c0.y + (c1.y - c0.y) * (clipStartY + (clipEndY - clipStartY) * RandUnit());
        p.z = c0.z + (c1.z - c0.z) * (clipStartXZ + (clipEndXZ - clipStartXZ) * RandUnit());
        p.w = 0.0f;
        // An upright quad turned across the camera's horizontal view direction.
        s_Vector3 f = {0, 0, 0, 0};
        DrawGetCameraForward(&f);
        // The sine maps the range -1 to 1 onto itself. Looking along +z gives sinX = 0 and sinZ =
        // 1, so the quad spans x only.
        const float sinX = float(std::sin(1.5707963267948966 * double(f.x)));
        const float sinZ = float(std::sin(1.5707963267948966 * double(f.z)));
        // Needs the texture to be loaded, which Update checks before it calls this.
        const s_texture_map& map = G_FlashMaterialLow->file.maps[0];
        // Half sizes in world units: a map 64 texels wide gives 0.5 x 64 x 0.03 = 0.96.
        const float w = 0.5f * float(map.width) * kPixelToWorld, h = 0.5f * float(map.height) * kPixelToWorld;
        const float corner[4][3] = {{w * sinZ, -h, -w * sinX}, {-w * sinZ, -h, w * sinX}, {-w * sinZ, h, w * sinX},
                                    {w * sinZ, h, -w * sinX}};
        const s_uv uvs[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        for (int k = 0; k < 4; ++k) {
            newFlash.coords[k] = {p.x + corner[k][0], p.y + corner[k][1], p.z + corner[k][2], 0.0f};
            newFlash.uvs[k] = uvs[k];
        }
        newFlash.Lifetime = kFlashLife;
        newFlash.Color = 0xFFFFFFFFu;
        newFlash.Alpha = 1.0f;
        newFlash.TimeTilNextFlash = 0.025f + 0.075f * RandUnit();
        // currentSection stays on the section just used, so the next slot's search starts after
        // it.
        break;
    } while (currentSection != startingSection);
    if (looped) GetRandomSelectionOrder();
}

void CameraFlashSystem::RenderFlash(FCameraFlash& cameraFlash) {
    // Tests the alpha left by the previous draw, since the new one is computed further down. The
    // flash is therefore drawn once at or below 0.2 and then skipped until its life ends.
    if (cameraFlash.Alpha <= 0.2f) return;
    // Each setter returns the previous state, which is put back after the quad so that later
    // drawing is unaffected.
    const uint32_t oldProjection = DrawSetProjection(DC_PROJ_3D);
    const uint32_t oldCombine = DrawSetCombineMode(DC_COMBINE_ALPHA_ADD);
    const uint32_t oldColour = DrawSetFlatColor(0xFFFFFFFF);
    const uint32_t oldCull = DrawSetCullMode(DC_CULL_NONE);
    const int oldWrite = DrawSetZBufferWrite(0);
    const uint32_t oldDepth = DrawSetZBufferMode(DC_ZMODE_LESS_EQUAL);
    DrawSetTexture(G_FlashMaterialLow, 0);
    // The corners are already world positions, so the quad is drawn under an identity matrix.
    DrawPushMatrix(&IDMatrix4);
    cameraFlash.Alpha = cameraFlash.Lifetime / kFlashLife;
    const uint8_t alpha = AlphaByte(cameraFlash.Alpha);
    DrawSetAlpha(cameraFlash.Color, alpha);
    DrawBegin(PRIM_QUAD);
    for (int k = 0; k < 4; ++k) {
        s_draw_vertex v = {};
        v.coord = {cameraFlash.coords[k].x, cameraFlash.coords[k].y, cameraFlash.coords[k].z, 1.0f};
        // White, with the fading alpha in the lowest byte.
        v.color = 0xFFFFFF00u | alpha;
        v.u = cameraFlash.uvs[k].u;
        v.v = cameraFlash.uvs[k].v;
        DrawVertex(&v);
    }
    DrawEnd();
    DrawPopMatrix();
    DrawSetTexture(nullptr, 0);
    DrawSetZBufferWrite(oldWrite);
    DrawSetZBufferMode(oldDepth);
    DrawSetCullMode(oldCull);
    DrawSetFlatColor(oldColour);
    DrawSetCombineMode(oldCombine);
    DrawSetProjection(oldProjection);
}

void CameraFlashStartup() {
    // The update thread exists before the texture is loaded; Update does nothing until bIsLowOn is
    // set and the texture is there.
    CameraFlashSys = new CameraFlashSystem();
    GetRandomSelectionOrder();
    G_FlashMaterialLow = TextureLoad("FX_CAMERAFLASH_E", nullptr);
    G_FlashMaterialHigh = nullptr;
}

void CameraFlashShutdown() {
    // Deleting the system first kills the update thread, so nothing draws with the textures once
    // they are freed. Clearing the pointers makes a second call do nothing.
    delete CameraFlashSys;
    CameraFlashSys = nullptr;
    if (G_FlashMaterialLow) TextureFree(G_FlashMaterialLow);
    G_FlashMaterialLow = nullptr;
    if (G_FlashMaterialHigh) TextureFree(G_FlashMaterialHigh);
    G_FlashMaterialHigh = nullptr;
}
