// The resource viewer's world view and the model view's texture projection. The world view shows the
// world already loaded (it does not use the name chosen from the list) with a green sphere at `pos`; its
// drawing task places and draws the sphere and keeps a polygon-collision cache around it; the frame loop
// moves the point light with the sphere and runs the controls of the current mode.
#include "engine/RViewerWorld.h"

#include "engine/Draw.h"
#include "engine/Fade.h"
#include "engine/HModel.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/Pad.h"
#include "engine/PolyCollide.h"
#include "engine/QorMaterial.h"
#include "engine/QorThread.h"
#include "engine/RViewerViews.h"
#include "engine/SceneLights.h"
#include "engine/Shadow.h"
#include "engine/TextureProject.h"
#include "engine/TrackBall.h"
#include "engine/World.h"

const s_Vector3 RVPointLightOffset = {0.0f, 4.0f, 0.0f, 0.0f};
s_draw_light TestLight = {{0.8f, 0.8f, 0.8f, 0.0f},
                          {0.0f, 0.0f, 0.0f, 0.0f},
                          {0.0f, 0.0f, 5.0f, 0.0f},
                          {0.0f, 0.0f, 1.0f, 0.0f},
                          LF_light_diffuse | LF_light_positional,
                          10.0f,
                          1.0f,
                          3.0f,
                          0,
                          0.0f};
s_Matrix4 ProjectionMatrix = IDMatrix4;
s_Vector3 ProjectionDir = {0.0f, 0.0f, 1.0f, 0.0f};

s_menu_item ViewMenuItems2[1] = {
    {MENU_ITEM_ENABLED, 11, "Timing", {}, ViewTimingMenuFunc, 0, 0},
};
s_menu_item EditModeMenuItems[2] = {
    {MENU_ITEM_ENABLED | MENU_ITEM_CHECKED, RV_EDIT_MODE_CAMERA, "Camera", {}, EditModeMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_EDIT_MODE_OBJECT, "Object", {}, EditModeMenuFunc, 0, 0},
};
s_menu ViewWorldMenus[5] = {
    {"File", {}, 3, FileMenuItems},    {"Edit", {}, 1, EditMenuItems},     {"View", {}, 1, ViewMenuItems2},
    {"Mode", {}, 2, EditModeMenuItems}, {"Draw", {}, 7, ModeMenuItems},
};

namespace {

constexpr float kWorldFarZ = 1000.0f;
constexpr float kFadeTime = 0.25f;
constexpr float kTrackballSpeed = 4.0f;
constexpr float kChaseDistance = 15.0f;
constexpr float kCacheGather = 1.0f;
constexpr uint32_t PAD_SPEED = 0x00200000;
constexpr uint32_t kSphereColour = 0x00FF00FF;
constexpr uint32_t kCacheBoxColour = 0xC0C0C0FF;
const s_Vector3 kStart = {-800.0f, 2.0f, 600.0f, 0.0f};
const s_Vector3 kStartCamera = {-800.0f, 2.0f, 580.0f, 0.0f};
const s_Vector3 kCacheMin = {-5.0f, -5.0f, -5.0f, 0.0f}, kCacheMax = {5.0f, 5.0f, 5.0f, 0.0f};

s_thread* WorldTask = nullptr;
s_textproj_parms ProjectParms;

void CheckMode(long mode) {
    for (s_menu_item& item : EditModeMenuItems) {
        if (long(item.id) == mode)
            item.flags |= MENU_ITEM_CHECKED;
        else
            item.flags &= ~MENU_ITEM_CHECKED;
    }
}

}  // namespace

void EditModeMenuFunc(s_menu_item* item) {
    CheckMode(long(item->id));
    RVModelLocals.editMode = long(item->id);
}

void DrawProjectBegin(const s_draw_light* light) {
    TextureProjectInitSpotLight(&ProjectParms, light, 1.0f);
    ProjectionMatrix = ProjectParms.screenMatrix;
    ProjectionDir = {light->direction.x, light->direction.y, light->direction.z, 0.0f};
    QorMaterial.m_ProjectionMatrix = &ProjectionMatrix;
    QorMaterial.m_ProjectionDir = &ProjectionDir;
}

void RViewerViewWorldThread(s_thread*, void* record) {
    s_rvlocals& l = *static_cast<s_rvlocals*>(record);
    if (l.hmodel) {
        const s_Vector3 one = {1.0f, 1.0f, 1.0f, 0.0f};
        HModelUpdatePosRotScale(l.hmodel, &l.pos, &l.rot, &one);
        DrawEnableLight(1);
        DrawLightsOn();
        DrawSetProjection(DC_PROJ_3D);
        const uint32_t old = DrawSetFlatColor(kSphereColour);
        HModelDraw(l.hmodel);
        DrawSetFlatColor(old);
        DrawLightsOff();
    }
    if (!l.cache) return;
    PolyCollideCacheSphere(l.cache, &l.pos, kCacheGather);
    if (l.editMode != RV_EDIT_MODE_OBJECT) return;
    DrawSetProjection(DC_PROJ_3D);
    PolyCollideDebugDrawCache(l.cache, 0);
    const s_collision_cache& c = *l.cache;
    const s_Vector3 lo = {c.position.x + c.bounds[0].x, c.position.y + c.bounds[0].y, c.position.z + c.bounds[0].z, 0.0f};
    const s_Vector3 hi = {c.position.x + c.bounds[1].x, c.position.y + c.bounds[1].y, c.position.z + c.bounds[1].z, 0.0f};
    const uint32_t old = DrawSetFlatColor(kCacheBoxColour);
    DrawBox(&lo, &hi);
    DrawSetFlatColor(old);
}

void RViewerObjectUI(s_rvlocals* locals) {
    s_rvlocals& l = *locals;
    const s_pad& pad = Pad[0];
    static const float kMove[3] = {20.0f, 10.0f, 5.0f}, kTurn[3] = {2.0f, 1.0f, 0.5f};
    if (pad.bnew & PAD_SPEED) l.cursorSpeed = (l.cursorSpeed + 1) % 3;
    const long level = l.cursorSpeed >= 0 && l.cursorSpeed < 3 ? l.cursorSpeed : 0;
    const float move = kMove[level] * RealDeltaTime, turn = kTurn[level] * RealDeltaTime;
    if (pad.bdown & 0x1) l.rot.y += turn;
    if (pad.bdown & 0x2) l.rot.y -= turn;
    s_Matrix4 r;
    Matrix4CreateXYZ(&r, l.rot.x, l.rot.y, l.rot.z);
    // The rotation's third column is the sphere's forward direction.
    const s_Vector3 forward = {r.element[2], r.element[6], r.element[10], 0.0f};
    float dz = 0.0f;
    if (pad.bdown & 0x2000)
        dz = move;
    else if (pad.bdown & 0x800)
        dz = -move;
    l.pos.x += forward.x * dz, l.pos.y += forward.y * dz, l.pos.z += forward.z * dz;
    const s_Vector3 eye = {l.pos.x - forward.x * kChaseDistance, l.pos.y - forward.y * kChaseDistance,
                           l.pos.z - forward.z * kChaseDistance, 0.0f};
    s_Matrix4 camera;
    Matrix4LookAt(&camera, &eye, &l.pos);
    DrawSetCamera(&camera, &eye, &l.pos);
}

void RViewerViewWorld() {
    s_rvlocals& l = RVModelLocals;
    DrawFade(FADE_OUT, kFadeTime, 0x000000FF, 0);
    DrawWaitFade();
    RViewerDebugFont();
    MenubarOpen(5, ViewWorldMenus, 0);
    for (s_menu_item& item : ViewMenuItems2)
        if (item.id <= 100) item.flags &= ~MENU_ITEM_CHECKED;
    // The mode persists from the last world view; the model view clears the locals, so the Mode menu
    // shows the mode the view starts in.
    CheckMode(l.editMode);
    ModeMenuFunc(&ModeMenuItems[0]);  // polygons: polyDrawMode fill
    const float oldFarZ = DrawSetFarZ(kWorldFarZ);

    l.rot = {0.0f, 0.0f, 0.0f, 0.0f};
    l.pos = kStart;
    TrackballUiStartup(&kStartCamera, &l.pos, kTrackballSpeed);

    WorldEnableRender(1);
    WorldWaitLoad();
    l.hmodel = HModelLoad("SPHERE", 0);
    // The view lights its own scene; the engine's pool of scene lights comes back when it ends.
    const long engineLights = RViewerSceneLightsBegin();
    const s_Vector3 origin = {0.0f, 0.0f, 0.0f, 0.0f};
    const s_Vector4 white = {1.0f, 1.0f, 1.0f, 1.0f};
    l.pointLight = SceneLightsAddPoint(&origin, &white, 100000.0f, 0.2f, 0x7FFF);

    l.cache = PolyCollideCacheAllocDebug(__FILE__, __LINE__);
    if (l.cache) {
        PolyCollideCacheSetup(l.cache, &kCacheMin, &kCacheMax);
        l.cache->position = l.pos;
    }
    l.textureProject = ShadowAlloc(&l.pos, 1.0f, l.hmodel, nullptr, l.cache);

    WorldTask = ThreadInsertPriorityDebug("RViewerViewWorldThread", nullptr, &l, RViewerViewWorldThread, nullptr,
                                          RVIEWER_VIEW_TASK_PRIORITY);
    DrawFade(FADE_IN, kFadeTime, 0x000000FF, 0);
    RViewerCancel = 0;
    while (!RViewerCancel) {
        EventWait(1);
        // File / Load Animation Bank belongs to the model view; here it does nothing.
        l.menuCommand = 0;
        if (l.pointLight)
            l.pointLight->position = {l.pos.x + RVPointLightOffset.x, l.pos.y + RVPointLightOffset.y,
                                      l.pos.z + RVPointLightOffset.z, 0.0f};
        if (l.editMode == RV_EDIT_MODE_OBJECT) {
            TrackballUiEnable(0);
            RViewerObjectUI(&l);
        } else {
            TrackballUiEnable(1);
        }
        DrawSetPolygonMode(l.polyDrawMode);
    }

    if (WorldTask) ThreadKill(WorldTask);
    WorldTask = nullptr;
    ShadowFree(l.textureProject);
    if (l.hmodel) HModelFree(l.hmodel);
    PolyCollideCacheFree(l.cache);
    l.textureProject = nullptr;
    l.hmodel = nullptr;
    l.cache = nullptr;
    WorldEnableRender(0);
    TrackballUiShutdown();
    UIObjectCloseAll();
    l.pointLight = nullptr;
    RViewerSceneLightsEnd(engineLights);
    // The viewer's lists and menus draw filled at the viewer's own far distance.
    DrawSetPolygonMode(DC_POLY_DRAW_FILL);
    DrawSetFarZ(oldFarZ);
}
