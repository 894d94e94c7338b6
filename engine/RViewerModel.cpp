// The resource viewer's model view with its menus, dialogs and toolbar. The view loads a model or model
// group by name, starts its drawing task and runs frames until Cancel or Quit; the object controls turn
// a skinned model with the trackball, the camera controls fly a static model's camera.
#include "engine/RViewerModel.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>

#include "engine/Collision.h"
#include "engine/Debug.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/Model.h"
#include "engine/Mouse.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/OpenFileDialog.h"
#include "engine/Pad.h"
#include "engine/PolyCollide.h"
#include "engine/QorFrameFilter.h"
#include "engine/QorMaterial.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/RViewerViews.h"
#include "engine/RViewerWorld.h"
#include "engine/StructEdit.h"
#include "engine/Texture.h"
#include "engine/TrackBall.h"

// Runs the viewer around one shared record, RVModelLocals. Menu, toolbar and dialog callbacks
// mostly just record a choice in it or in the menu check marks, and the drawing task reads those
// choices back on its next pass. Meanwhile the loop in RViewerViewModel carries out posted
// commands and moves either the object or the camera. The drawing task hands back the model's
// screen position and depth, which the object controls need for their trackball and dragging. The
// task has to be killed before the loop's owner frees the models and banks it draws from.
s_rvlocals RVModelLocals = {};
// Field of view and clip distances as the user edits them. RViewerViewModel fills them from the
// viewport when a view starts, and the drawing task pushes them back to the viewport as it runs.
s_test_edit TestEdit = {};
// Set by a toolbar click whose held button would otherwise go on to turn the model or camera. Both
// mouse control paths ignore input while it is set and clear it on the first pass that finds the
// left button up.
int DisableUiUntilMouseRelease = 0;
s_toolbar ModelViewerToolBar = {};

// ---- Menus ----

s_menu_item FileMenuItems[3] = {
    {MENU_ITEM_ENABLED, RV_MODEL_MENU_LOAD_BANK, "Load Animation Bank", {}, ModelMenuCommandFunc, 0, 0},
    {MENU_ITEM_ENABLED, 257, "Cancel", {}, CancelMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, 258, "Quit", {}, QuitMenuFunc, 0, 0},
};
// The item's id plays no part here, because ProjectionMenuFunc ignores the item it is given.
s_menu_item EditMenuItems[1] = {
    {MENU_ITEM_ENABLED, 0, "Projection", {}, ProjectionMenuFunc, 0, 0},
};
// Lookups search this table by id, and the drawing task reads the check marks as its display
// options. The row count 11 is repeated in ViewItem and in ViewModelMenus, so a new row means
// changing both.
s_menu_item ViewMenuItems[11] = {
    {MENU_ITEM_ENABLED, RV_VIEW_BONES, "Bones", {}, ViewMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_VIEW_BOUNDS, "Bounds", {}, ViewMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_VIEW_LINK_POINTS, "Link Points", {}, ViewMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_VIEW_COLLISION_SPHERES, "Collision Spheres", {}, ViewMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_VIEW_COLLISION_POLYS, "Collision Polys", {}, ViewMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_VIEW_VERTEX_NORMALS, "Vertex Normals", {}, ViewMenuFunc, 0, 0},
    {0, 6, "-", {}, nullptr, 0, 0},
    {MENU_ITEM_ENABLED, RV_VIEW_ANIMATION, "Animation", {}, ViewAnimMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_VIEW_EXPORT_TRANS, "Export Trans", {}, ViewExportTransMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_VIEW_MATERIAL_MODES, "Material Modes", {}, ViewMaterialMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_VIEW_FRAME_FILTER_MODES, "Frame Filter Modes", {}, ViewFrameFilterMenuFunc, 0, 0},
};
// Two independent groups share this table. Rows 0 to 2 are exclusive polygon modes whose ids are
// the drawing constants themselves, and rows 4 to 6 are separate on/off switches. ModeMenuFunc,
// DrawItem and the toolbar rely on these positions.
s_menu_item ModeMenuItems[7] = {
    {MENU_ITEM_ENABLED | MENU_ITEM_CHECKED, DC_POLY_DRAW_FILL, "Polygons", {}, ModeMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, DC_POLY_DRAW_LINE, "PolyLines", {}, ModeMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, DC_POLY_DRAW_POINT, "Points", {}, ModeMenuFunc, 0, 0},
    {0, 3, "-", {}, nullptr, 0, 0},
    {MENU_ITEM_ENABLED, RV_DRAW_TEXTURE, "Texture", {}, ViewMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_DRAW_LIGHT, "Light", {}, ViewMenuFunc, 0, 0},
    {MENU_ITEM_ENABLED, RV_DRAW_TRISTRIPS, "TriStrips", {}, ViewMenuFunc, 0, 0},
};
// Rows 0 to 8 are one exclusive set for the model type and rows 10 and 11 another for the sub
// type, with the separator at row 9 between them. The callbacks and the reset in RViewerViewModel
// use these fixed offsets, so inserting a row shifts them all.
s_menu_item GroupMenuItems[12] = {
    {MENU_ITEM_ENABLED, MODEL_TYPE_NORMAL, "Normal", {}, GroupMenuModelTypeFunc, 0, 0},
    {MENU_ITEM_ENABLED, MODEL_TYPE_DAMAGE0, "Damage 0", {}, GroupMenuModelTypeFunc, 0, 0},
    {MENU_ITEM_ENABLED, MODEL_TYPE_DAMAGE1, "Damage 1", {}, GroupMenuModelTypeFunc, 0, 0},
    {MENU_ITEM_ENABLED, MODEL_TYPE_DAMAGE2, "Damage 2", {}, GroupMenuModelTypeFunc, 0, 0},
    {MENU_ITEM_ENABLED, MODEL_TYPE_DAMAGE3, "Damage 3", {}, GroupMenuModelTypeFunc, 0, 0},
    {MENU_ITEM_ENABLED, MODEL_TYPE_DAMAGE4, "Damage 4", {}, GroupMenuModelTypeFunc, 0, 0},
    {MENU_ITEM_ENABLED, MODEL_TYPE_DAMAGE5, "Damage 5", {}, GroupMenuModelTypeFunc, 0, 0},
    {MENU_ITEM_ENABLED, MODEL_TYPE_DAMAGE6, "Damage 6", {}, GroupMenuModelTypeFunc, 0, 0},
    {MENU_ITEM_ENABLED, MODEL_TYPE_DAMAGE7, "Damage 7", {}, GroupMenuModelTypeFunc, 0, 0},
    {0, 99, "-", {}, nullptr, 0, 0},
    {MENU_ITEM_ENABLED, MODEL_SUB_TYPE_NONE, "None", {}, GroupMenuModelSubTypeFunc, 0, 0},
    {MENU_ITEM_ENABLED, MODEL_SUB_TYPE_SHADOW, "Shadow", {}, GroupMenuModelSubTypeFunc, 0, 0},
};
// The counts are written by hand and must match the lengths of the item arrays, since the arrays
// are passed as bare pointers.
s_menu ViewModelMenus[5] = {
    {"File", {}, 3, FileMenuItems},    {"Edit", {}, 1, EditMenuItems},   {"View", {}, 11, ViewMenuItems},
    {"Draw", {}, 7, ModeMenuItems},    {"Group", {}, 12, GroupMenuItems},
};

namespace {

// Trackball sizes. A static model starts with the larger one at TrackballInit, while the per-frame
// updates of both modes pass the smaller.
constexpr float kTrackballObject = 0.4f;
constexpr float kTrackballCamera = 1.5f;
constexpr uint32_t PAD_LEAVE = 0x00100000;
// One pad bit with two uses: with a mouse connected it puts the object back at its reset distance,
// and in the camera's pad controls it steps through the speed levels.
constexpr uint32_t PAD_RESET = 0x00200000;
constexpr uint32_t ANIM_PLAY_FLAGS = 0xC040;
const s_Vector4 DefaultModelAmbient = {0.2f, 0.2f, 0.2f, 1.0f};

// Handle of the drawing task while a view is running, kept so that the view can kill it on the way
// out; null otherwise.
s_thread* ModelTask = nullptr;

// Rows without a callback are passed over, so a separator's id, such as the 6 in the View menu,
// cannot be found by accident. With `after` given, the search accepts only rows behind it, which
// finds a second item with the same id.
s_menu_item* FindItem(s_menu_item* items, int count, uint32_t id, s_menu_item* after = nullptr) {
    for (int i = 0; i < count; ++i)
        if (items[i].id == id && items[i].func && (!after || &items[i] > after)) return &items[i];
    return nullptr;
}
// Accepts null, so the result of a failed lookup can be passed straight in. The flag argument may
// combine several bits, which are then set or cleared together.
void SetFlag(s_menu_item* item, uint32_t flag, bool on) {
    if (!item) return;
    if (on)
        item->flags |= flag;
    else
        item->flags &= ~flag;
}
// One of a set of items checked, the rest of the set cleared.
void CheckOnly(s_menu_item* first, int count, const s_menu_item* chosen) {
    // The comparison is by address, so `chosen` has to point into this very table; a copy of the
    // item would leave the whole set unchecked.
    for (int i = 0; i < count; ++i) SetFlag(&first[i], MENU_ITEM_CHECKED, &first[i] == chosen);
}
s_menu_item* ViewItem(uint32_t id) { return FindItem(ViewMenuItems, 11, id); }
// Searches just the three switches behind the separator. The polygon modes in the first rows have
// ids from another set of constants and must not be mistaken for them.
s_menu_item* DrawItem(uint32_t id) { return FindItem(ModeMenuItems + 4, 3, id); }

// Packs a colour as red, green, blue, alpha from the highest byte down. Components are clamped to
// 0..1 first and then truncated: the default ambient 0.2 gives 0.2 * 255 = 51, so the result is
// 0x333333FF.
uint32_t Pack(const s_Vector4& c) {
    auto byte = [](float v) { return uint32_t(std::clamp(v, 0.0f, 1.0f) * 255.0f) & 0xFF; };
    return (byte(c.x) << 24) | (byte(c.y) << 16) | (byte(c.z) << 8) | byte(c.w);
}

// The model shown: the hmodel's bound model, or the static one.
s_model* ShownModel(const s_rvlocals& l) {
    // The hmodel comes first because its model pointer changes whenever BindGroupModel picks
    // another level of detail. The result may be null, so callers have to check it.
    if (l.hmodel) return l.hmodel->model;
    return l.model;
}

// The model's centre in its own frame. The model record keeps its centre with y and z exchanged as the
// exporter writes it, so the view takes its first mesh's centre when it has one.
s_Vector3 ModelCentre(const s_model* m) {
    // Without a model the centre is the origin, which lets the start camera be placed even when
    // nothing was bound.
    if (!m) return {0.0f, 0.0f, 0.0f, 0.0f};
    const s_Vector4& c = m->numMeshes > 0 && m->meshList ? m->meshList[0].centerOffset : m->centerOffset;
    return {c.x, c.y, c.z, 0.0f};
}

// The model's first texture, whose child textures are its variants.
s_texture* FirstTexture(const s_model* m) {
    return m && m->numTextureDefs > 0 && m->textureDefs ? m->textureDefs[0].texture : nullptr;
}
// Gives 0 when there is no model, no texture or no children, so 1 + ChildCount is the number of
// variants including the base texture.
long ChildCount(const s_model* m) {
    const s_texture* t = FirstTexture(m);
    return t && t->numChildTextures > 0 ? t->numChildTextures : 0;
}

void LookAt(const s_Vector3& eye, const s_Vector3& target) {
    s_Matrix4 camera;
    Matrix4LookAt(&camera, &eye, &target);
    DrawSetCamera(&camera, &eye, &target);
}

// A bank the user loaded takes precedence over the animation that came with the model; null means
// there is nothing to list.
s_hanim_header* DialogBank(const s_rvlocals& l) { return l.hanimBank ? l.hanimBank : l.hanim; }

// Null both when there is no skinned model and when its primary layer is idle; callers use it as
// the test for whether something is playing.
s_hanim* PlayingAnim(const s_rvlocals& l) { return l.hmodel ? l.hmodel->layer[ANIM_LAYER_PRIMARY].hanim : nullptr; }

}  // namespace

// An id that isn't in the menu counts as unchecked. The check mark is the only record of the
// option, so the menu display and the drawing cannot disagree.
int RViewerViewItemChecked(uint32_t id) {
    const s_menu_item* item = ViewItem(id);
    return item && (item->flags & MENU_ITEM_CHECKED);
}
int RViewerDrawItemChecked(uint32_t id) {
    const s_menu_item* item = DrawItem(id);
    return item && (item->flags & MENU_ITEM_CHECKED);
}

// Only posts the command. The loop in RViewerViewModel runs it on its next pass and then sets the
// field back to 0, which keeps the file dialog out of the menu callback.
void ModelMenuCommandFunc(s_menu_item* item) { RVModelLocals.menuCommand = long(item->id); }

// The structure editor's rows of the projection the view draws with.
s_struct_var TestEditVars[4] = {
    {TYPE_STRUCT, 0, 0, "Projection", {1.0f, 3.0f, 0.0f}},
    {TYPE_FLOAT32, 0, uint16_t(offsetof(s_test_edit, fov)), "Field of View", {0.0f, 0.0f, 0.0f}},
    {TYPE_FLOAT32, 0, uint16_t(offsetof(s_test_edit, nearZ)), "Near Z", {0.0f, 0.0f, 0.0f}},
    {TYPE_FLOAT32, 0, uint16_t(offsetof(s_test_edit, farZ)), "Far Z", {0.0f, 0.0f, 0.0f}},
};

// Edit / Projection: the structure editor on TestEdit at the screen's centre; the drawing task applies
// the values every frame.
void ProjectionMenuFunc(s_menu_item*) {
    // The 4 counts the rows of TestEditVars including the heading row. The editor is handed
    // TestEdit itself, and the row offsets are measured inside that structure.
    StructEditStartup(TestEditVars, 4);
    StructEditOpen(long(DrawContext.screenCenter.x), long(DrawContext.screenCenter.y), 0, &TestEdit, nullptr);
}

// Serves the options that are pure switches: flipping the mark is the whole action, because the
// drawing task looks at it when it draws.
void ViewMenuFunc(s_menu_item* item) { item->flags ^= MENU_ITEM_CHECKED; }

// The mark is flipped first and then decides between opening and closing, so it follows the user's
// clicks rather than the dialog pointer.
void ViewAnimMenuFunc(s_menu_item* item) {
    item->flags ^= MENU_ITEM_CHECKED;
    if (item->flags & MENU_ITEM_CHECKED)
        AnimationDialogOpen(&RVModelLocals);
    else
        AnimationDialogClose(&RVModelLocals);
}

void ViewExportTransMenuFunc(s_menu_item* item) { item->flags ^= MENU_ITEM_CHECKED; }
// Leaves the check mark alone. Choosing the item again while the dialog is open does nothing,
// since the open function returns the existing window.
void ViewMaterialMenuFunc(s_menu_item*) { MaterialDialogOpen(&RVModelLocals); }
void ViewFrameFilterMenuFunc(s_menu_item*) { FrameFilterDialogOpen(&RVModelLocals); }

void ModeMenuFunc(s_menu_item* item) {
    // The item must be one of the first three rows. The toolbar's polyline and polygon buttons
    // call this function too, passing rows 1 and 0, so the menu and the stored mode change
    // together.
    CheckOnly(ModeMenuItems, 3, item);
    RVModelLocals.polyDrawMode = item->id;
}

// Just stores the type. BindGroupModel asks the model group for the matching model on the next
// drawing pass.
void GroupMenuModelTypeFunc(s_menu_item* item) {
    CheckOnly(GroupMenuItems, 9, item);
    RVModelLocals.modelType = e_MODEL_TYPE(item->id);
}

void GroupMenuModelSubTypeFunc(s_menu_item* item) {
    CheckOnly(GroupMenuItems + 10, 2, item);
    RVModelLocals.modelSubType = e_MODEL_SUB_TYPE(item->id);
}

// ---- Drawing ----

namespace {

// The model group's model for the chosen variant at the distance of `at`, bound when it changed.
void BindGroupModel(s_rvlocals& l, const s_Vector3* at) {
    // A plain skinned model without a group keeps the model it was loaded with.
    s_hmodel* h = l.hmodel;
    if (!h || !h->modelGroup) return;
    int32_t prev = int32_t(l.prevModelIndex);
    // With a position, the group chooses by distance; without one, as during loading,
    // ModelGroupGetModelLod chooses from the type, sub type and previous index. That index goes in
    // and comes back through `prev`, a 32-bit copy of the wider field.
    s_model* m = at ? ModelGroupGetModel(h->modelGroup->groupId, l.modelType, l.modelSubType, at, &prev)
                    : ModelGroupGetModelLod(h->modelGroup->groupId, l.modelType, l.modelSubType, &prev);
    l.prevModelIndex = prev;
    // Binding happens only when the choice really differs. If the group has nothing for this type
    // and sub type, the model bound before stays in place.
    if (m && m != h->model) HModelBindLod(h, l.modelType, m);
}

// Turns the Draw menu's marks into renderer state just before the model is drawn. Each call is
// paired with DrawRestoreState, so that wireframe, strips or missing textures don't carry over to
// the toolbar and the debug shapes.
void DrawStateFromMenus(const s_rvlocals& l, bool ambient) {
    // Polylines are drawn in mid grey, the other modes in white.
    DrawSetFlatColor(l.polyDrawMode == DC_POLY_DRAW_LINE ? 0x808080FF : 0xFFFFFFFF);
    DrawEnableTexture(RViewerDrawItemChecked(RV_DRAW_TEXTURE) ? 1 : 0);
    if (RViewerDrawItemChecked(RV_DRAW_LIGHT)) {
        DrawEnableLight(1);
        DrawLightsOn();
        if (ambient) DrawSetAmbientLight(l.ambientColor);
    } else {
        DrawLightsOff();
    }
    DebugDrawStrips = RViewerDrawItemChecked(RV_DRAW_TRISTRIPS);
    DrawSetPolygonMode(l.polyDrawMode);
}

// The locked material of the chosen material mode, made ready for this frame: an animated first pass
// turns with the game time; a refracting one has its texture laid over the whole screen first, for the
// model to bend.
s_QOR_MATERIAL* MaterialForFrame(const s_rvlocals& l) {
    // Mode 0 means no override, so the model draws with its own materials. The range check also
    // covers a negative number, which a list without a selection could store.
    if (l.materialNum <= 0 || l.materialNum >= long(MATERIAL_MODE_COUNT)) return nullptr;
    s_QOR_MATERIAL* material = QorMaterial.GetMaterialModePtr(uint32_t(l.materialNum));
    s_TEXTURE_PASS* pass = &material->texturePassList[0];
    if (pass->mode == TEXTURE_MODE_ANIMATE) {
        // The matrix starts from identity each time, so the turn depends on GameTime alone and
        // doesn't build up from frame to frame.
        material->matrix = IDMatrix4;
        Matrix4RotateZ(&material->matrix, GameTime);
    } else if (pass->mode == TEXTURE_MODE_REFRACT) {
        if (s_texture* texture = MaterialPassTexture(pass)) {
            const uint32_t projection = DrawSetProjection(DC_PROJ_ORTHO);
            // Depth writing is off while the screen is covered, so the square leaves nothing in
            // the depth buffer that could hide the model drawn after it. The former setting and
            // projection are put back below.
            const int zwrite = DrawSetZBufferWrite(0);
            DrawSetTexture(texture, 0);
            DrawSetFlatColor(0xFFFFFFFF);
            DrawSetUV(0.0f, 0.0f, 1.0f, 1.0f);
            const s_Irect16 screen = {0, 0, int16_t(DrawContext.screenSize.x), int16_t(DrawContext.screenSize.y)};
            DrawFilledIrect(&screen);
            DrawSetTexture(nullptr, 0);
            DrawSetZBufferWrite(zwrite);
            DrawSetProjection(projection);
        }
    }
    return material;
}

void DrawRestoreState() {
    DebugDrawStrips = 0;
    DrawSetPolygonMode(DC_POLY_DRAW_FILL);
    DrawEnableTexture(1);
    DrawLightsOff();
}

// Writes the group's current definition, its distance range and the texture variant over the
// picture. It uses the hmodel and its group without checking them, so the caller must have tested
// both. The projection is left in 2D.
void DrawGroupText(const s_rvlocals& l) {
    s_hmodel* h = l.hmodel;
    s_model_def* def = nullptr;
    ModelGroupGetCurrent(h->modelGroup, &def);
    DrawSetProjection(DC_PROJ_ORTHO);
    RViewerDebugFont();
    const float x = float(DrawContext.screenTitleSafe.x) + 10.0f, y = float(DrawContext.screenTitleSafe.y);
    s_Vector3 camera;
    DrawGetCamera(nullptr, &camera);
    // The distance is taken from the camera to the object's position, so it can be compared with
    // the Min Z and Max Z lines above it.
    const float dx = camera.x - l.pos.x, dy = camera.y - l.pos.y, dz = camera.z - l.pos.z;
    FontPrintf(x, y + 50.0f, "Model: %s", def && def->name ? def->name : "");
    FontPrintf(x, y + 70.0f, "Min Z: %0.4f", def ? double(def->lodMinDist) : 0.0);
    FontPrintf(x, y + 90.0f, "Max Z: %0.4f", def ? double(def->lodMaxDist) : 0.0);
    FontPrintf(x, y + 110.0f, "Z: %0.4f", double(std::sqrt(dx * dx + dy * dy + dz * dz)));
    const s_model* m = h->model;
    const char* name = "";
    // Variant 0 is the base texture and variant n is child n - 1, so variant 2 shows
    // childTextures[1]. With index 0 and no texture the second branch isn't entered either,
    // because FirstTexture is null, and the name stays empty.
    if (l.textureVariantIndex == 0 && m && m->numTextureDefs > 0 && m->textureDefs)
        name = m->textureDefs[0].name;
    else if (const s_texture* first = FirstTexture(m); first && l.textureVariantIndex - 1 < ChildCount(m))
        name = first->childTextures[l.textureVariantIndex - 1].name;
    FontPrintf(x, y + 150.0f, "Texture Name: %.16s", name);
    FontPrintf(x, y + 170.0f, "Texture Variant: %d of %d", int(l.textureVariantIndex), int(1 + ChildCount(m)));
}

}  // namespace

// The drawing task. It applies the edited projection, draws and services the toolbar, and then
// draws either the skinned model with its debug shapes or the static one. It reads the shared
// record directly and ignores its parameters.
void RViewerViewModelThread(s_thread*, void*) {
    s_rvlocals& l = RVModelLocals;
    // The offset is set to zero for this view and the former value put back at the end, so it
    // doesn't affect what other tasks draw.
    const float oldOffset = DrawSetDepthOffset(0.0f, 0.0f);
    // The edited clip distances, while they make a projection (a near plane at or behind the eye, or
    // beyond the far one, would divide by zero).
    if (DrawContext.viewport && TestEdit.nearZ > 0.0f && TestEdit.nearZ < TestEdit.farZ) {
        // The order keeps near below far at each step. Going from 0.5..100 to 200..1000, setting
        // near first would give 200..100, so far is moved first. Going from 50..100 to 1..20,
        // setting far first would give 50..20, so near is moved first.
        if (TestEdit.nearZ < DrawContext.viewport->farZ) {
            DrawSetNearZ(TestEdit.nearZ);
            DrawSetFarZ(TestEdit.farZ);
        } else {
            DrawSetFarZ(TestEdit.farZ);
            DrawSetNearZ(TestEdit.nearZ);
        }
    }
    if (DrawContext.viewport && DrawContext.viewport->fov != TestEdit.fov) DrawSetFOV(TestEdit.fov);
    RViewerDrawToolBar(&ModelViewerToolBar);
    // Toolbar clicks are therefore handled inside the drawing task and not in the view's loop,
    // which is why loading a bank is passed over as a command.
    RViewerUpdateToolBar(&ModelViewerToolBar);
    QorMaterial.SetMatrixList(nullptr);
    if (l.hmodel) {
        // The translation sits in elements 3, 7 and 11, the last column of a matrix stored row by
        // row. The code that builds matrices by hand in the controls follows the same layout.
        const s_Vector3 root = {l.hmodel->worldMatrix.element[3], l.hmodel->worldMatrix.element[7],
                                l.hmodel->worldMatrix.element[11], 0.0f};
        // The level of detail is chosen before anything reads the model pointer, because binding
        // may replace it.
        BindGroupModel(l, &root);
        s_model* model = l.hmodel->model;
        if (model) {
            DrawSetProjection(DC_PROJ_3D);
            const s_Vector3 offset = ModelCentre(model);
            s_Vector3 centre;
            Matrix4MultPoints(&l.hmodel->worldMatrix, &centre, &offset, 1);
            // Results for the next pass of the controls: the model's centre on the screen becomes
            // the trackball's centre, and q scales the right-button drag.
            l.q = DrawWorld2Screen(&l.screenPos, &centre);
            const bool polys = RViewerViewItemChecked(RV_VIEW_COLLISION_POLYS);
            // Collision polygons replace the model instead of being drawn over it. The model is
            // also skipped when any of the low six bits of the clip result is set.
            if (!polys && !(HModelClip(l.hmodel) & 0x3F)) {
                s_QOR_MATERIAL* material = MaterialForFrame(l);
                DrawStateFromMenus(l, true);
                // The lock makes the chosen material apply to everything HModelDraw draws, so it
                // has to be released straight afterwards or later drawing would use it too.
                if (material) QorMaterial.Lock(*material);
                HModelDraw(l.hmodel);
                if (material) QorMaterial.Unlock();
                DrawRestoreState();
            }
            DrawSetProjection(DC_PROJ_3D);
            if (RViewerViewItemChecked(RV_VIEW_BOUNDS)) {
                // Bounds and centre are in the model's own frame. Pushing the world matrix makes
                // the box and the sphere turn and move with the model.
                DrawPushMatrix(&l.hmodel->worldMatrix);
                DrawSetFlatColor(0xFFFFFFFF);
                const s_Vector3 lo = {model->minBounds.x, model->minBounds.y, model->minBounds.z, 0.0f};
                const s_Vector3 hi = {model->maxBounds.x, model->maxBounds.y, model->maxBounds.z, 0.0f};
                DrawBox(&lo, &hi);
                DebugDrawSphere(&offset, model->radius, 0xFFFFFFFF, 4, 16);
                DrawPopMatrix();
            }
            if (polys) {
                DrawPushMatrix(&l.hmodel->worldMatrix);
                PolyCollideDebugDraw(model);
                DrawPopMatrix();
            }
            if (RViewerViewItemChecked(RV_VIEW_LINK_POINTS) && l.hmodel->linkInfo) LinkPointsDebugDraw(l.hmodel->linkInfo);
            if (RViewerViewItemChecked(RV_VIEW_COLLISION_SPHERES) && l.hmodel->collisionInfo)
                CollisionDebugDraw(l.hmodel->collisionInfo, 1);
            if (RViewerViewItemChecked(RV_VIEW_BONES)) HModelDebugDrawBones(l.hmodel);
            if (RViewerViewItemChecked(RV_VIEW_VERTEX_NORMALS)) HModelDebugDrawNormals(l.hmodel);
            if (l.hmodel->modelGroup) DrawGroupText(l);
        }
    } else if (l.model) {
        // A static model stays at the identity matrix, since in this mode the camera moves. It
        // also draws without the viewer's ambient colour, hence the false passed to
        // DrawStateFromMenus.
        DrawSetProjection(DC_PROJ_3D);
        DrawStateFromMenus(l, false);
        ModelDrawWithAlpha(l.model, &IDMatrix4, 1);
        DrawRestoreState();
        if (RViewerViewItemChecked(RV_VIEW_COLLISION_POLYS)) PolyCollideDebugDraw(l.model);
    }
    DrawSetDepthOffset(oldOffset, 0.0f);
}

// ---- Controls ----

void RViewerViewModelUI() {
    // Moves the skinned model for one pass, trying the sources in order: the playing animation's
    // own motion, then the stored position while the mouse is disabled, then the pad if no mouse
    // is connected, and last the mouse. The first that applies ends the function.
    s_rvlocals& l = RVModelLocals;
    s_hmodel* h = l.hmodel;
    if (!h) return;
    if (PlayingAnim(l) && RViewerViewItemChecked(RV_VIEW_EXPORT_TRANS)) {
        s_Vector3 delta = {0.0f, 0.0f, 0.0f, 0.0f};
        s_Matrix4 turn = IDMatrix4;
        HModelGetExportLayer(h, ANIM_LAYER_PRIMARY, &delta, &turn);
        // The animation's movement is added to l.pos as well as to the matrix, so when the option
        // is turned off or the animation ends the other controls carry on from where the model has
        // got to.
        l.pos.x += delta.x, l.pos.y += delta.y, l.pos.z += delta.z;
        s_Matrix4 m;
        Matrix4MultMatrix3x3(&m, &h->worldMatrix, &turn);
        m.element[3] = h->worldMatrix.element[3] + delta.x;
        m.element[7] = h->worldMatrix.element[7] + delta.y;
        m.element[11] = h->worldMatrix.element[11] + delta.z;
        // Translation and bottom row are written out in full, because `m` starts uninitialized and
        // the multiply is only for the 3x3 part.
        m.element[12] = m.element[13] = m.element[14] = 0.0f, m.element[15] = 1.0f;
        HModelUpdateMatrix(h, &m);
        return;
    }
    const s_pad& pad = Pad[0];
    if (UIDisableMouse) {
        // Keeps the present rotation and refreshes just the position, so the model holds still
        // while the mouse is disabled.
        s_Matrix4 m = h->worldMatrix;
        m.element[3] = l.pos.x, m.element[7] = l.pos.y, m.element[11] = l.pos.z;
        HModelUpdateMatrix(h, &m);
        return;
    }
    if (!Mouse.connected) {
        // The same step serves for distance and for angle. At a frame time of 1/60 it is 3 / 60 =
        // 0.05.
        const float step = 3.0f * RealDeltaTime;
        if (pad.bdown & 0x1) l.pos.x -= step;
        if (pad.bdown & 0x2) l.pos.x += step;
        if (pad.bdown & 0x4) l.pos.y += step;
        if (pad.bdown & 0x8) l.pos.y -= step;
        if (pad.bdown & 0x00040000) l.pos.z -= step;
        if (pad.bdown & 0x00000100) l.pos.z += step;
        if (pad.bdown & 0x400) l.rot.y -= step;
        if (pad.bdown & 0x800) l.rot.y += step;
        if (pad.bdown & 0x1000) l.rot.x -= step;
        if (pad.bdown & 0x2000) l.rot.x += step;
        HModelUpdatePosRot(h, &l.pos, &l.rot);
        return;
    }
    if (DisableUiUntilMouseRelease) {
        // Still the click that pressed a toolbar button; nothing moves until it is let go.
        if (Mouse.buttonDown & MOUSE_BUTTON_LEFT) return;
        DisableUiUntilMouseRelease = 0;
    }
    s_model* model = ShownModel(l);
    if (pad.bnew & PAD_RESET) {
        l.pos = {0.0f, 0.0f, model ? -model->radius : 0.0f, 0.0f};
        // The target depth has to be set along with the position, otherwise the easing below would
        // pull the model back to where it was.
        l.newz = l.pos.z;
    } else {
        // The fine zoom button cuts the effect of the input to a quarter, 0.0625 against 0.25.
        const float scale = RViewerToolBarGetIconState(&ModelViewerToolBar, 4) ? 0.0625f : 0.25f;
        l.newz -= float(Mouse.analog[2]) * scale;
        // The depth covers a quarter of the remaining way on each pass, which smooths the zoom.
        // From 0 towards -4 it goes to -1, then -1.75, then about -2.31.
        l.pos.z += 0.25f * (l.newz - l.pos.z);
        // q comes from the drawing task and is 0 until the model has been projected once, so the
        // test also prevents a division by zero.
        if ((Mouse.buttonDown & MOUSE_BUTTON_RIGHT) && l.q > 0.0f) {
            l.pos.x += float(Mouse.analog[4]) / l.q;
            l.pos.y -= float(Mouse.analog[5]) / l.q;
        }
        // With the centre's x set to the pointer's x there is no sideways offset between them, and
        // only the vertical one is left to turn the model. Button 11 does the same for the other
        // axis.
        if (RViewerToolBarGetIconState(&ModelViewerToolBar, 10)) l.centerPos.x = float(Mouse.analog[0]);
        if (RViewerToolBarGetIconState(&ModelViewerToolBar, 11)) l.centerPos.y = float(Mouse.analog[1]);
        // Between drags the centre follows the model on the screen. During a drag it is left
        // alone, so the turn isn't disturbed by the model's centre shifting.
        if (!(Mouse.buttonDown & MOUSE_BUTTON_LEFT)) l.centerPos = l.screenPos;
    }
    s_Matrix4 m;
    // The trackball supplies the rotation, and the position is then written into the last column
    // from l.pos.
    TrackballUpdate(&m, &l.centerPos, kTrackballObject);
    m.element[3] = l.pos.x, m.element[7] = l.pos.y, m.element[11] = l.pos.z;
    HModelUpdateMatrix(h, &m);
}

// Flies the camera for one pass. The pad path builds the view matrix from stored angles, while the
// mouse path takes the rotation from the trackball and works out the translation itself. Both
// finish in DrawSetCamera.
void RViewerViewWorldUI(s_rvlocals* locals) {
    s_rvlocals& l = *locals;
    const s_pad& pad = Pad[0];
    if (!Mouse.connected) {
        s_Matrix4 m;
        Matrix4CreateCameraMatrix(&m, &l.pos, &l.rot);
        static const float kMove[3] = {20.0f, 10.0f, 5.0f}, kTurn[3] = {2.0f, 1.0f, 0.5f};
        // Level 0 is the fastest: 20 units and 2 of angle per unit of time, then 10 and 1, then 5
        // and 0.5. A level outside 0..2 falls back to 0, so the tables cannot be read past their
        // ends.
        const long level = l.cursorSpeed >= 0 && l.cursorSpeed < 3 ? l.cursorSpeed : 0;
        const float move = kMove[level] * RealDeltaTime, turn = kTurn[level] * RealDeltaTime;
        // Has the same effect as a cancel from the menu: the loop in RViewerViewModel sees the
        // flag and ends the view.
        if (pad.bnew & PAD_LEAVE) RViewerCancel = 1;
        // Cycles 0, 1, 2 and back to 0; the new level counts from the next pass, because this pass
        // has already read its speeds.
        if (pad.bnew & PAD_RESET) l.cursorSpeed = (l.cursorSpeed + 1) % 3;
        if (pad.bdown & 0x1) l.rot.y += turn;
        if (pad.bdown & 0x2) l.rot.y -= turn;
        if (pad.bdown & 0x4) l.rot.x -= turn;
        if (pad.bdown & 0x8) l.rot.x += turn;
        if (pad.bdown & 0x00040000) l.rot.z -= turn;
        if (pad.bdown & 0x00000100) l.rot.z += turn;
        float dz = 0.0f;
        if (pad.bdown & 0x2000)
            dz = move;
        else if (pad.bdown & 0x800)
            dz = -move;
        // The move is in the camera's axes: the transpose of its rotation (rows) takes it to the world.
        l.pos.x += m.element[8] * dz, l.pos.y += m.element[9] * dz, l.pos.z += m.element[10] * dz;
        DrawSetCamera(&m, &l.pos, nullptr);
        return;
    }
    if (UIDisableMouse) return;
    if (DisableUiUntilMouseRelease) {
        if (Mouse.buttonDown & MOUSE_BUTTON_LEFT) return;
        DisableUiUntilMouseRelease = 0;
    }
    // An axis lock pins the pointer's coordinate to the middle of the screen before the trackball
    // reads the mouse, so movement along that axis has no effect.
    if (RViewerToolBarGetIconState(&ModelViewerToolBar, 10)) Mouse.analog[0] = DrawContext.screenCenter.x;
    if (RViewerToolBarGetIconState(&ModelViewerToolBar, 11)) Mouse.analog[1] = DrawContext.screenCenter.y;
    s_Matrix4 m;
    TrackballUpdateCamera(&m, nullptr, kTrackballObject);
    // The movement is gathered in the camera's own axes: depth from analog[2], and sideways and
    // vertical movement while the right button is held.
    s_Vector3 in = {0.0f, 0.0f, 2.0f * float(Mouse.analog[2]), 0.0f};
    if (Mouse.buttonDown & MOUSE_BUTTON_RIGHT) {
        in.x = -0.05f * float(Mouse.analog[4]);
        in.y = 0.05f * float(Mouse.analog[5]);
    }
    const float* e = m.element;
    // Multiplying by the columns of the rotation, which is its transpose, turns the camera-axis
    // move into a world move. With no rotation it is added to the position unchanged.
    l.pos.x += e[0] * in.x + e[4] * in.y + e[8] * in.z;
    l.pos.y += e[1] * in.x + e[5] * in.y + e[9] * in.z;
    l.pos.z += e[2] * in.x + e[6] * in.y + e[10] * in.z;
    // The view translation is minus the rotation times the position, so the eye lands on the
    // origin. Without rotation, a camera at (0, 2, 12) gives (0, -2, -12). The position must be
    // final before this, and writing in place works because the fourth column is never read here.
    for (int r = 0; r < 3; ++r)
        m.element[4 * r + 3] = -(e[4 * r] * l.pos.x + e[4 * r + 1] * l.pos.y + e[4 * r + 2] * l.pos.z);
    DrawSetCamera(&m, &l.pos, nullptr);
}

// ---- The view ----

void RViewerViewModel(char* name) {
    // One view from start to end: reset the shared state, load the model, choose the mode, start
    // the drawing task, loop until cancelled, then release everything. Nested use isn't possible,
    // as there is a single shared record.
    s_rvlocals& l = RVModelLocals;
    // Copied before anything alters the viewport. The copy seeds the editor now and restores the
    // far distance and field of view at the end.
    const s_test_edit viewport = {DrawContext.viewport ? DrawContext.viewport->fov : 45.0f,
                                  DrawContext.viewport ? DrawContext.viewport->nearZ : 0.5f,
                                  DrawContext.viewport ? DrawContext.viewport->farZ : 1000.0f};
    TestEdit = viewport;
    RViewerFixName(name);
    RViewerCancel = 0;
    // Clears pointers, positions, selections and pending commands in one go, so the record has to
    // remain plain data. Defaults other than zero must be set after this line.
    std::memset(&l, 0, sizeof l);
    l.playSpeed = 1.0f;
    const long dx = DrawContext.screenTitleSafe.x;
    const long dy = DrawContext.screenSize.y - DrawContext.screenTitleSafe.y - 192;
    l.animDialogX = l.materialDialogX = l.frameFilterDialogX = l.dynavertDialogX = dx;
    l.animDialogY = l.materialDialogY = l.frameFilterDialogY = l.dynavertDialogY = dy;
    l.ambientColor = Pack(DefaultModelAmbient);
    // No model has been chosen from the group yet, and 0 would be taken for a real index.
    l.prevModelIndex = -1;
    // The menu tables are global and keep the marks of the last view, so they are brought back in
    // line with the zeroed type and sub type.
    for (s_menu_item& item : GroupMenuItems) item.flags &= ~MENU_ITEM_CHECKED;
    GroupMenuItems[0].flags |= MENU_ITEM_CHECKED;
    GroupMenuItems[10].flags |= MENU_ITEM_CHECKED;
    for (s_menu_item& item : ViewMenuItems) {
        item.flags &= ~MENU_ITEM_CHECKED;
        // An earlier model may have greyed out options it didn't support. The separator has no
        // callback and stays disabled.
        if (item.func) item.flags |= MENU_ITEM_ENABLED;
    }
    l.polyDrawMode = DC_POLY_DRAW_FILL;
    CheckOnly(ModeMenuItems, 3, &ModeMenuItems[0]);

    // The model is first loaded as a static one, because whether it has an octree decides between
    // flying the camera and turning the object.
    l.model = ModelLoad(name, nullptr);
    RViewerModelCreateToolBar();
    QorMaterial.LoadMaterialModes();
    DrawProjectBegin(&TestLight);
    if (l.model && l.model->octTree) {
        l.uiMode = UI_MODE_CAMERA;
        // These options depend on a skinned model or its animation, which camera mode doesn't
        // have.
        for (uint32_t id : {RV_VIEW_ANIMATION, RV_VIEW_EXPORT_TRANS, RV_VIEW_COLLISION_SPHERES, RV_VIEW_COLLISION_POLYS,
                            RV_VIEW_LINK_POINTS})
            SetFlag(ViewItem(id), MENU_ITEM_ENABLED, false);
    } else {
        l.uiMode = UI_MODE_OBJECT;
        if (l.model) {
            // The skinned path loads its own reference through the hmodel.
            ModelFree(l.model);
            l.model = nullptr;
        }
        l.hmodel = HModelLoadAtPos(name, 1, &l.pos, &l.rot);
        // This exit comes before the menu bar and the drawing task exist, so only the toolbar, the
        // material modes and any open windows need releasing.
        if (!l.hmodel) {
            RViewerLoadFailed(name);
            RViewerModelFreeToolBar(&ModelViewerToolBar);
            QorMaterial.FreeMaterialModes();
            UIObjectCloseAll();
            return;
        }
        // Binds a group's model at once, without waiting for a drawing pass, because the code
        // below needs its animations, collision spheres, link points and radius.
        BindGroupModel(l, nullptr);
        s_model* model = l.hmodel->model;
        // Only the first animation definition is loaded. Without it the animation options are
        // disabled until a bank is loaded from the File menu.
        if (model && model->numAnimDefs > 0 && model->animDefs) l.hanim = HAnimLoad(model->animDefs[0].name, nullptr, 0);
        if (!l.hanim) {
            SetFlag(ViewItem(RV_VIEW_ANIMATION), MENU_ITEM_ENABLED, false);
            SetFlag(ViewItem(RV_VIEW_EXPORT_TRANS), MENU_ITEM_ENABLED, false);
        }
        if (!model || model->numCollisionSpheres <= 0) SetFlag(ViewItem(RV_VIEW_COLLISION_SPHERES), MENU_ITEM_ENABLED, false);
        if (!model || model->numLinkPoints <= 0) SetFlag(ViewItem(RV_VIEW_LINK_POINTS), MENU_ITEM_ENABLED, false);
    }
    s_model* shown = ShownModel(l);
    const float r = shown ? shown->radius : 1.0f;
    // The start camera stands 2.5 radii off (1.2 in camera mode); a large model would lie beyond the
    // viewport's far distance and show nothing, so the far distance reaches past the model's far side.
    TestEdit.farZ = std::max(TestEdit.farZ, 3.5f * r);
    if (l.uiMode == UI_MODE_CAMERA) {
        TrackballInit(kTrackballCamera);
        // The controls read l.pos as the camera position in this mode: with a radius of 10 the
        // flight starts at (0, 2, 12).
        l.pos = {0.0f, 2.0f, 1.2f * r, 0.0f};
    } else {
        TrackballInit(kTrackballObject);
        const float c = ModelCentre(shown).y;
        // The camera looks level at the height of the centre and stays there while the object
        // moves. For radius 2 and centre height 1 the eye is at (0, 1, 5) and the target at (0, 1,
        // 0).
        LookAt({0.0f, c, 2.5f * r, 0.0f}, {0.0f, c, 0.0f, 0.0f});
    }
    SetFlag(DrawItem(RV_DRAW_TEXTURE), MENU_ITEM_CHECKED, true);
    SetFlag(DrawItem(RV_DRAW_LIGHT), MENU_ITEM_CHECKED, true);
    RViewerDebugFont();
    MenubarOpen(5, ViewModelMenus, 0);
    // Started last, once the model, toolbar, materials and start values it reads are ready.
    ModelTask = ThreadInsertPriorityDebug("RViewerViewModelThread", nullptr, &l, RViewerViewModelThread, nullptr,
                                          RVIEWER_VIEW_TASK_PRIORITY);
    while (!RViewerCancel) {
        EventWait(1);
        if (l.menuCommand == long(RV_MODEL_MENU_LOAD_BANK)) {
            char bank[RVIEWER_NAME_LENGTH] = {};
            long selection = 0;
            // Cancelling the dialog leaves the present bank and the animation dialog as they were.
            if (OpenDataDialog(bank, "Select Bank To Load:", "PHA", &selection)) {
                if (l.hanimBank) HAnimFree(l.hanimBank);
                RViewerFixName(bank);
                l.hanimBank = HAnimLoad(bank, nullptr, 0);
                if (l.hanimBank) {
                    // The dialog's rows were built from the previous bank, so it is closed and
                    // opened again to list the new one. The open call alone would just return the
                    // old window.
                    AnimationDialogClose(&l);
                    AnimationDialogOpen(&l);
                    // Makes the options available even for a model that came without an animation,
                    // and marks the dialog as shown.
                    SetFlag(ViewItem(RV_VIEW_ANIMATION), MENU_ITEM_ENABLED | MENU_ITEM_CHECKED, true);
                    SetFlag(ViewItem(RV_VIEW_EXPORT_TRANS), MENU_ITEM_ENABLED, true);
                }
            }
            // The toolbar button turns the mouse off when it posts this command. It is turned on
            // again here whether or not a bank was chosen, and clearing the command keeps the
            // dialog from opening again on the next pass.
            UIDisableMouse = 0;
            l.menuCommand = 0;
        }
        if (l.uiMode == UI_MODE_OBJECT)
            RViewerViewModelUI();
        else
            RViewerViewWorldUI(&l);
    }
    // The task goes first, because it uses the models and the playing animation freed below.
    if (ModelTask) ThreadKill(ModelTask);
    ModelTask = nullptr;
    if (l.hanim) HAnimFree(l.hanim);
    if (l.hanimBank) HAnimFree(l.hanimBank);
    if (l.hmodel) HModelFree(l.hmodel);
    if (l.model) ModelFree(l.model);
    l.hanim = l.hanimBank = nullptr;
    l.hmodel = nullptr;
    l.model = nullptr;
    // Closing frees the name arrays as well as the windows, and does nothing for a dialog that
    // isn't open.
    AnimationDialogClose(&l);
    MaterialDialogClose(&l);
    FrameFilterDialogClose(&l);
    UIObjectCloseAll();
    DrawSetPolygonMode(DC_POLY_DRAW_FILL);
    QorMaterial.FreeMaterialModes();
    // The chosen filter works on the whole picture, so it has to be taken off before other screens
    // are shown.
    QorFrameFilter.Set(QOR_FILTER_MODE_NONE);
    RViewerModelFreeToolBar(&ModelViewerToolBar);
    // The far distance may have been raised for a large model or changed in the editor, so the
    // values saved on entry are restored.
    DrawSetFarZ(viewport.farZ);
    DrawSetFOV(viewport.fov);
}

// ---- Animation dialog ----

namespace {

// The rows are filled in when the dialog opens and point to arrays owned by the shared record, so
// they are valid only while the dialog is open.
s_listbox AnimListBox = {LISTBOX_FLAG_SCROLLBAR, 0, nullptr, 0, 220, 4};
s_listbox MaterialListBox = {LISTBOX_FLAG_SCROLLBAR, 0, nullptr, 0, 220, 4};
s_listbox FrameFilterListBox = {LISTBOX_FLAG_SCROLLBAR, 0, nullptr, 0, 220, 4};

int ToLower(int c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }

// Saves the window's position so the next opening appears in the same place, then clears the
// caller's pointer, which is the sign that the dialog is closed. A null window leaves the saved
// position untouched.
void RememberAndClose(s_window_obj*& win, long& x, long& y) {
    if (!win) return;
    x = win->obj.rect.x;
    y = win->obj.rect.y;
    UIObjectRequestClose(&win->obj);
    win = nullptr;
}

}  // namespace

// Order for qsort: names without regard to case, then the position in the bank. The second key
// matters because qsort isn't stable; it gives equal names a fixed order. A shorter name comes
// before a longer one that starts with it.
int AnimNameSort(const void* a, const void* b) {
    const s_anim_index_remap* x = static_cast<const s_anim_index_remap*>(a);
    const s_anim_index_remap* y = static_cast<const s_anim_index_remap*>(b);
    for (const char *p = x->name, *q = y->name;; ++p, ++q) {
        const int c = ToLower(uint8_t(*p)), d = ToLower(uint8_t(*q));
        if (c != d) return c < d ? -1 : 1;
        if (!c) break;
    }
    return x->index < y->index ? -1 : x->index > y->index ? 1 : 0;
}

// Fills `remap` with the rows to show and returns how many there are. The array must have room for
// all of the bank's animations, though fewer may be used. The names point into the bank's own
// strings, so the bank has to outlive the list.
long RViewerAnimRemap(const s_hanim_header* bank, s_anim_index_remap* remap) {
    const long n = bank ? bank->numAnim : 0;
    auto nameOf = [bank](long i) {
        const char* s = bank->animList[i].name;
        return s ? s : "";
    };
    size_t prefix = 0;
    // A single animation keeps its full name; taken as its own prefix it would leave an empty row.
    if (n > 1) {
        const char* first = nameOf(0);
        prefix = std::strlen(first);
        // Shrinks the prefix to what all names share. With "hero_walk" and "hero_run" it is the
        // five characters of "hero_". The comparison stops at the end of a shorter name, since its
        // terminator cannot equal a character of the first name inside the prefix.
        for (long i = 1; i < n; ++i) {
            const char* s = nameOf(i);
            size_t k = 0;
            while (k < prefix && s[k] == first[k]) ++k;
            prefix = std::min(prefix, k);
        }
    }
    long count = 0;
    for (long i = 0; i < n; ++i) {
        const char* s = nameOf(i);
        const size_t len = std::strlen(s);
        // Names with an x as the last character but one, such as "run_x1", are left out of the
        // list. They did take part in finding the prefix.
        if (len > 2 && s[len - 2] == 'x') continue;
        // The original position is stored with the shortened name, because sorting separates the
        // row number from the position needed to play the animation.
        remap[count++] = {s + std::min(prefix, len), uint32_t(i)};
    }
    std::qsort(remap, size_t(count), sizeof *remap, AnimNameSort);
    return count;
}

// Wraps once in either direction, so the step must be smaller than the duration. With a duration
// of 1, 0.99 plus 1/60 gives about 0.007, and 0 minus 1/60 gives about 0.983. A time equal to the
// duration is kept.
float RViewerWrapAnimTime(float time, float delta, float duration) {
    float t = time + delta;
    if (t > duration) t -= duration;
    if (t < 0.0f) t += duration;
    return t;
}

// Returns the open window if there is one, and null if there is no bank, no animation or no
// memory. The arrays made here belong to the record and are freed by AnimationDialogClose, which
// also cleans up after a failure halfway.
s_window_obj* AnimationDialogOpen(s_rvlocals* l) {
    if (l->animDialog) return l->animDialog;
    RViewerDebugFont();
    const s_hanim_header* bank = DialogBank(*l);
    if (!bank || bank->numAnim <= 0) return nullptr;
    const size_t n = size_t(bank->numAnim);
    l->animStrings = static_cast<const char**>(QorAlignedMalloc(uint32_t(n * sizeof(const char*)), 32, "RViewer", __FILE__, __LINE__));
    l->animIndexRemap = static_cast<s_anim_index_remap*>(QorAlignedMalloc(uint32_t(n * sizeof(s_anim_index_remap)), 32, "RViewer", __FILE__, __LINE__));
    if (!l->animStrings || !l->animIndexRemap) {
        AnimationDialogClose(l);
        return nullptr;
    }
    const long count = RViewerAnimRemap(bank, l->animIndexRemap);
    for (long i = 0; i < count; ++i) l->animStrings[i] = l->animIndexRemap[i].name;
    AnimListBox.items = l->animStrings;
    AnimListBox.numItems = int32_t(count);
    const int32_t width = std::max<int32_t>(AnimListBox.width, 300) + 20;
    // Room for four lines of text plus the frame and buttons. With a character height of 14 that
    // is 4 * 16 + 8 + 56 = 128, which puts the buttons at y = 106.
    int32_t height = int32_t(4.0f * (FontCharHeight() + 2.0f)) + 8 + 56;
    const s_Irect16 rect = {int16_t(l->animDialogX), int16_t(l->animDialogY), int16_t(width), int16_t(height)};
    s_window_obj* win = WindowOpen(&rect, WIN_FLAG_FRAME | WIN_FLAG_TITLE, "Select Animation to Play", nullptr);
    if (!win) {
        AnimationDialogClose(l);
        return nullptr;
    }
    UIObjectSetEventFunc(&win->obj, AnimDialogEventFunc);
    if (s_listbox_obj* list = ListboxOpen(10, 28, &AnimListBox, AnimListFunc)) {
        UIObjectLink(&win->obj, &list->obj);
        ListboxSetSelection(list, int32_t(std::min(l->animNum, std::max<long>(count - 1, 0))));
    }
    const int32_t y = height - 22;
    RViewerLinkButton(win, width - 60, y, "Close", 0x800, CloseAnimButtonFunc);
    // The single letters are drawn with the icon font if it is loaded and with the ordinary debug
    // font otherwise. The debug font is selected again after the buttons.
    FontSet(DebugIconFont ? DebugIconFont : DebugFont);
    FontSetScale(0.75f, 0.75f);
    RViewerLinkButton(win, 10, y, "O", 0x400, StopAnimButtonFunc);
    RViewerLinkButton(win, 40, y, "H", 0x2000, PlayAnimButtonFunc);
    RViewerLinkButton(win, 90, y, "M", 0x1, BackAnimButtonFunc);
    RViewerLinkButton(win, 125, y, "N", 0x2, StepAnimButtonFunc);
    RViewerLinkButton(win, 180, y, "K", 0x20000, SlowAnimButtonFunc);
    s_button_obj* fast = RViewerLinkButton(win, 215, y, "L", 0x10000, FastAnimButtonFunc);
    RViewerDebugFont();
    // The window grows once the button height is known, making room under the buttons for the
    // status strip that AnimDialogEventFunc draws. With a height of 20 it goes from 128 to 160.
    height += (fast ? fast->obj.rect.h : 20) + 12;
    win->obj.rect.h = int16_t(height);
    l->animDialog = win;
    return win;
}

// Can be called in any state: a dialog that failed halfway has arrays but no window, and one
// already closed has neither.
void AnimationDialogClose(s_rvlocals* l) {
    RememberAndClose(l->animDialog, l->animDialogX, l->animDialogY);
    if (l->animStrings) QorFree(l->animStrings);
    if (l->animIndexRemap) QorFree(l->animIndexRemap);
    l->animStrings = nullptr;
    l->animIndexRemap = nullptr;
}

int AnimListFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    s_rvlocals& l = RVModelLocals;
    const int32_t row = reinterpret_cast<s_listbox_obj*>(obj)->index;
    // Translates the visible row into the animation's position in the bank. The arrays are checked
    // because they exist only while the dialog is open.
    if (l.animIndexRemap && row >= 0 && row < AnimListBox.numItems) l.animNum = long(l.animIndexRemap[row].index);
    if (type == UI_OBJ_EVENT_USER && (Mouse.buttonDoubleClick & (MOUSE_BUTTON_LEFT | MOUSE_BUTTON_RIGHT)))
        RViewerStartAnim();
    return 0;
}

void RViewerStartAnim() {
    s_rvlocals& l = RVModelLocals;
    // Needs a bank loaded through the File menu and a skinned model; otherwise the request is
    // dropped.
    if (!l.hanimBank || !l.hmodel) return;
    // The engine's entry takes the bank and the animation's position in it.
    HModelPlayAnimFromBankAndId(l.hmodel, l.hanimBank, int32_t(l.animNum), 1.0f, ANIM_PLAY_FLAGS, 0);
}

int PlayAnimButtonFunc(s_ui_object*) {
    RViewerStartAnim();
    return 1;
}

int StopAnimButtonFunc(s_ui_object*) {
    if (RVModelLocals.hmodel) HModelStopAnim(RVModelLocals.hmodel);
    return 1;
}

namespace {

// Steps one frame and leaves the animation frozen. If nothing is playing it starts the selected
// animation and stops it at once, so the first press shows its beginning without stepping.
int StepBy(float delta) {
    s_rvlocals& l = RVModelLocals;
    s_hanim* playing = PlayingAnim(l);
    if (!playing) {
        RViewerStartAnim();
        if (l.hmodel) HModelSetAnimScale(l.hmodel, 0.0f);
        return 1;
    }
    const float t = RViewerWrapAnimTime(HModelGetAnimTime(l.hmodel), delta, HAnimGetDuration(playing));
    // A scale of 0 stops time from running on, so the time set next stays on the screen. It is
    // also what makes the status strip show frames.
    HModelSetAnimScale(l.hmodel, 0.0f);
    HModelSetAnimTime(l.hmodel, t);
    return 1;
}

// Adds to the present time scale; if nothing is playing the press only starts the animation. After
// a step has frozen it at 0, one press of the faster button gives 0.05.
int SpeedBy(float delta) {
    s_rvlocals& l = RVModelLocals;
    if (!PlayingAnim(l)) {
        RViewerStartAnim();
        return 1;
    }
    HModelSetAnimScale(l.hmodel, HModelGetAnimScale(l.hmodel) + delta);
    return 1;
}

}  // namespace

// Steps are in seconds, and one sixtieth matches the 60 frames per second used in the status
// strip.
int StepAnimButtonFunc(s_ui_object*) { return StepBy(1.0f / 60.0f); }
int BackAnimButtonFunc(s_ui_object*) { return StepBy(-1.0f / 60.0f); }
int FastAnimButtonFunc(s_ui_object*) { return SpeedBy(0.05f); }
int SlowAnimButtonFunc(s_ui_object*) { return SpeedBy(-0.05f); }

int CloseAnimButtonFunc(s_ui_object*) {
    AnimationDialogClose(&RVModelLocals);
    SetFlag(ViewItem(RV_VIEW_ANIMATION), MENU_ITEM_CHECKED, false);
    // Export movement is switched off along with the dialog, which hands the model back to the
    // mouse and pad controls.
    SetFlag(ViewItem(RV_VIEW_EXPORT_TRANS), MENU_ITEM_CHECKED, false);
    return 1;
}

// Draws the status strip along the bottom of the window, in the space AnimationDialogOpen added.
// Other events, and drawing with nothing playing, return 0 after at most the empty strip.
int AnimDialogEventFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    if (type != UI_OBJ_EVENT_DRAW) return 0;
    s_window_obj* win = reinterpret_cast<s_window_obj*>(obj);
    const float h = FontCharHeight() + 2.0f;
    const s_Irect16 strip = {int16_t(obj->rect.x + 10), int16_t(obj->rect.y + obj->rect.h - 10 - int(h)),
                             int16_t(obj->rect.w - 20), int16_t(h)};
    UISetFlatColor(win->bkgColor);
    UIDrawRect(&strip);
    UIDrawBeveledRect(&strip, 0x101010FF, 0x808080FF);
    const s_rvlocals& l = RVModelLocals;
    s_hanim* playing = PlayingAnim(l);
    if (!playing) return 0;
    char text[64];
    const float scale = HModelGetAnimScale(l.hmodel);
    // A running animation shows its speed. A frozen one shows its place in frames: 0.5 seconds
    // into a 2 second animation reads "Frame 30 of 120".
    if (scale != 0.0f)
        std::snprintf(text, sizeof text, "Time Scale: %02.2f", double(scale));
    else
        std::snprintf(text, sizeof text, "Frame %d of %d", int(HModelGetAnimTime(l.hmodel) * 60.0f),
                      int(HAnimGetDuration(playing) * 60.0f));
    UISetFlatColor(0x000000FF);
    // Text is placed by its baseline: inside the strip, as a button's label sits in the button.
    UIFontDrawString(float(strip.x) + 4.0f, float(strip.y + strip.h) - 3.0f, text);
    return 0;
}

// ---- Material-mode and frame-filter dialogs ----

const s_qor_enum QorMaterialTypes[] = {
    {0, "DEFAULT", "Default"}, {1, "ALPHA", "Alpha"}, {2, "CUSTOM", "Custom"}, {3, "ANIMATE", "Animate"},
    {4, "ANIMATE_ALPHA", "AnimateAlpha"}, {5, "DOUBLE_SIDED", "DoubleSided"},
    {6, "DOUBLE_SIDED_ALPHA", "DoubleSidedAlpha"}, {7, "SHADOW_MAP", "ShadowMap"}, {8, "LIGHT_MAP", "LightMap"},
    {9, "DECAL", "Decal"}, {10, "GLOW", "Glow"}, {11, "GLOW_NO_LIGHTING", "GlowNoLighting"},
    {12, "GLOW_ALPHA", "GlowAlpha"}, {13, "REFLECT", "Reflect"}, {14, "OUTLINE", "Outline"},
    {15, "REFRACT", "Refract"}, {16, "SPECULAR_MAP_TEST", "SpecularMap_TEST"}, {17, "PROJECT", "Project"},
    {18, "BUMPENV_MAP_TEST", "BumpEnvMap_TEST"}, {19, "DIFFUSE_BUMPENV_MAP_TEST", "DiffuseBumpEnvMap_TEST"},
    {20, "NORMAL_MAP_TEST", "NormalMap_TEST"}, {21, "EARTH512_TEST", "Earth512_TEST"},
    {22, "EARTH2048_TEST", "Earth2048_TEST"}, {23, "CUTOUT", "Cutout"}, {24, "ALPHA_ADD", "AlphaAdd"},
    {25, "ANIMATE_ALPHA_ADD", "AnimateAlphaAdd"}, {26, "DOUBLE_SIDED_CUTOUT", "DoubleSidedCutout"},
    {27, "SPECULAR_WITH_GLOSSINESS_TEST", "SpecularWithGlossiness_TEST"},
    {28, "ANISOTROPIC_TEST", "Anisotropic_TEST"}, {29, "SPECULAR_TEST", "Specular_TEST"},
    {30, "SPECULAR_MAP_2D_TEST", "SpecularMap2D_TEST"}, {31, "DIFFUSE_SPECULAR_MAP_2D", "DiffuseSpecularMap2D"},
    {32, "DIFFUSE_SPECULAR_MAP_2D_GLOSSY", "DiffuseSpecularMap2DGlossy"},
    {33, "SPHERE_ENV_MAP_SPEC_MAP_2D", "SphereEnvMapSpecMap2D"}, {34, "DIFFUSE_NORMAL_MAP", "DiffuseNormalMap"},
    {35, "DIFFUSE_NORMAL_MAP_OBJ", "DiffuseNormalMapObj"},
    {36, "DOUBLE_SIDED_ANIMATE_ALPHA", "DoubleSidedAnimateAlpha"},
    {37, "DOUBLE_SIDED_ANIMATE_ALPHA_ADD", "DoubleSidedAnimateAlphaAdd"},
    {38, "DOUBLE_SIDED_STENCIL", "DoubleSidedStencil"}, {0, nullptr, nullptr},
};
// The list row is used directly as the mode number, so the entries must stay in mode order without
// gaps. The extra 1 is the terminator. A missing row stops the build, though two swapped rows
// would not.
static_assert(sizeof QorMaterialTypes / sizeof QorMaterialTypes[0] == MATERIAL_MODE_COUNT + 1);

// FrameFilterListFunc casts the chosen row straight to the filter mode, so here too a row's place
// has to equal its id.
const s_qor_enum QorFrameFilterTypes[] = {
    {0, "NONE", "None"}, {1, "USER_DEFINED", "User Defined"}, {2, "TEST", "Test"}, {3, "REDWORLD", "RedWorld"},
    {4, "TEST_GLOW", "TestGlow"}, {5, "GLOW", "Glow"}, {6, "BLUR_GLOW", "Blured Glow"},
    {7, "BLUR_MULTI_GLOW", "Blured Multi Glow"}, {8, "BLUR", "Blur"}, {9, "EDGE_DETECT", "Edge Detect"},
    {10, "SECURITY_CAMERA", "SecurityCamera"}, {0, nullptr, nullptr},
};
static_assert(sizeof QorFrameFilterTypes / sizeof QorFrameFilterTypes[0] == QOR_FILTER_MODE_COUNT + 1);

namespace {

// Builds the array of display names a list box needs from a table that ends with a null name. The
// array belongs to the caller, but the strings stay in the table. On failure the result is null
// and `count` is left unset.
const char** EnumNames(const s_qor_enum* table, int32_t* count) {
    int32_t n = 0;
    while (table[n].name) ++n;
    const char** names = static_cast<const char**>(QorAlignedMalloc(uint32_t(size_t(n) * sizeof(const char*)), 32, "RViewer", __FILE__, __LINE__));
    if (!names) return nullptr;
    for (int32_t i = 0; i < n; ++i) names[i] = table[i].name;
    *count = n;
    return names;
}

// Shared window and list for the two mode dialogs. The list definition keeps the pointer to
// `names`, so the array must live until the window closes. A null result means no window was made,
// and the caller still has to free the names.
s_window_obj* EnumDialog(const char* title, long x, long y, s_listbox& def, const char** names, int32_t count,
                         long selection, UIEventFunc listFunc, s_listbox_obj** listOut) {
    def.items = names;
    def.numItems = count;
    const int32_t width = def.width + 20;
    const int32_t height = int32_t(4.0f * (FontCharHeight() + 2.0f)) + 8 + 36;
    const s_Irect16 rect = {int16_t(x), int16_t(y), int16_t(width), int16_t(height)};
    s_window_obj* win = WindowOpen(&rect, WIN_FLAG_FRAME | WIN_FLAG_TITLE, title, nullptr);
    if (!win) return nullptr;
    s_listbox_obj* list = ListboxOpen(10, 28, &def, listFunc);
    if (list) {
        UIObjectLink(&win->obj, &list->obj);
        ListboxSetSelection(list, int32_t(selection));
    }
    *listOut = list;
    return win;
}

}  // namespace

// Selecting and applying are separate here: a row is only remembered until Set or a double click
// makes it the material in use. The names are freed by MaterialDialogClose, also when the window
// cannot be opened.
s_window_obj* MaterialDialogOpen(s_rvlocals* l) {
    if (l->materialDialog) return l->materialDialog;
    RViewerDebugFont();
    int32_t count = 0;
    l->materialStrings = EnumNames(QorMaterialTypes, &count);
    if (!l->materialStrings) return nullptr;
    s_listbox_obj* list = nullptr;
    s_window_obj* win = EnumDialog("Select Material Mode", l->materialDialogX, l->materialDialogY, MaterialListBox,
                                   l->materialStrings, count, l->materialNum, MaterialListFunc, &list);
    if (!win) {
        MaterialDialogClose(l);
        return nullptr;
    }
    const int32_t w = win->obj.rect.w, h = win->obj.rect.h;
    RViewerLinkButton(win, w - 74, h + 4 - 36, "Close", 0x800, CloseMaterialButtonFunc);
    s_button_obj* set = RViewerLinkButton(win, w - 120, h + 4 - 36, "Set", 0x2000, SetMaterialButtonFunc);
    // Fits the height to the button row: the added button height, 12 and 4 are set against the 36
    // already reserved, so a button 20 high leaves the window exactly as high as before.
    win->obj.rect.h = int16_t(h + (set ? set->obj.rect.h : 20) + 12 - 36 + 4);
    l->materialDialog = win;
    return win;
}

void MaterialDialogClose(s_rvlocals* l) {
    RememberAndClose(l->materialDialog, l->materialDialogX, l->materialDialogY);
    if (l->materialStrings) QorFree(l->materialStrings);
    l->materialStrings = nullptr;
}

int MaterialListFunc(s_ui_object* obj, e_ui_obj_event_type type) {
    s_rvlocals& l = RVModelLocals;
    l.materialListIndex = reinterpret_cast<s_listbox_obj*>(obj)->index;
    // A double click applies the row immediately, like the Set button. From then on
    // MaterialForFrame uses it for each drawing pass.
    if (type == UI_OBJ_EVENT_USER && (Mouse.buttonDoubleClick & (MOUSE_BUTTON_LEFT | MOUSE_BUTTON_RIGHT)))
        l.materialNum = l.materialListIndex;
    return 0;
}

int SetMaterialButtonFunc(s_ui_object*) {
    RVModelLocals.materialNum = RVModelLocals.materialListIndex;
    return 1;
}

int CloseMaterialButtonFunc(s_ui_object*) {
    MaterialDialogClose(&RVModelLocals);
    return 1;
}

// Works like the material dialog but has no Set button, because choosing a row takes effect at
// once.
s_window_obj* FrameFilterDialogOpen(s_rvlocals* l) {
    if (l->frameFilterDialog) return l->frameFilterDialog;
    RViewerDebugFont();
    int32_t count = 0;
    l->frameFilterStrings = EnumNames(QorFrameFilterTypes, &count);
    if (!l->frameFilterStrings) return nullptr;
    s_listbox_obj* list = nullptr;
    s_window_obj* win = EnumDialog("Select Frame Filter Mode", l->frameFilterDialogX, l->frameFilterDialogY,
                                   FrameFilterListBox, l->frameFilterStrings, count, l->frameFilterNum,
                                   FrameFilterListFunc, &list);
    if (!win) {
        FrameFilterDialogClose(l);
        return nullptr;
    }
    const int32_t w = win->obj.rect.w, h = win->obj.rect.h;
    s_button_obj* close = RViewerLinkButton(win, w - 74, h + 4 - 36, "Close", 0x800, CloseFrameFilterButtonFunc);
    win->obj.rect.h = int16_t(h + (close ? close->obj.rect.h : 20) + 12 - 36 + 4);
    l->frameFilterDialog = win;
    return win;
}

void FrameFilterDialogClose(s_rvlocals* l) {
    RememberAndClose(l->frameFilterDialog, l->frameFilterDialogX, l->frameFilterDialogY);
    if (l->frameFilterStrings) QorFree(l->frameFilterStrings);
    l->frameFilterStrings = nullptr;
}

int FrameFilterListFunc(s_ui_object* obj, e_ui_obj_event_type) {
    s_rvlocals& l = RVModelLocals;
    const long row = reinterpret_cast<s_listbox_obj*>(obj)->index;
    // Only a real change reaches the filter, so repeated events for the same row don't set it up
    // again. The range check rejects a list without a selection.
    if (row != l.frameFilterNum && row >= 0 && row < QOR_FILTER_MODE_COUNT) {
        l.frameFilterNum = row;
        QorFrameFilter.Set(e_QOR_FILTER_MODE(row));
    }
    return 0;
}

int CloseFrameFilterButtonFunc(s_ui_object*) {
    FrameFilterDialogClose(&RVModelLocals);
    return 1;
}

// ---- Toolbar ----

s_toolbar_button ModelToolBarButtons[RVIEWER_TOOLBAR_BUTTONS] = {
    {9, 0, 0, "Reset Camera View"},        {4, 0, 0, "Fine Scroll Zoom"},
    {10, 0, 0, "Enable X Rotation"},       {11, 0, 0, "Enable Y Rotation"},
    {5, 0, 0, "Camera View #1"},           {6, 0, 0, "Camera View #2"},
    {7, 0, 0, "Camera View #3"},           {13, 0, 0, "Polyline Display"},
    {14, 0, 0, "Polygon Display"},         {15, 0, 0, "Texture ON/OFF"},
    {16, 0, 0, "Lighting ON/OFF"},         {17, 0, 0, "Model Bones ON/OFF"},
    {19, 0, 0, "Collision Spheres ON/OFF"}, {20, 0, 0, "Bounding Box"},
    {18, 0, 0, "Animation Dialog Control"}, {21, 0, 0, "Texture Variant Swap"},
};

namespace {

// Looks buttons up by icon id, not by position, so the bar can be rearranged freely. Before the
// bar exists, or if its texture failed to load, the list is null and the result is null.
s_toolbar_button* FindButton(const s_toolbar* t, long iconID) {
    if (!t->buttonList) return nullptr;
    for (long i = 0; i < t->numIcons; ++i)
        if (t->buttonList[i].iconID == iconID) return &t->buttonList[i];
    return nullptr;
}

void ToggleIcon(s_toolbar* t, long iconID) {
    if (s_toolbar_button* b = FindButton(t, iconID)) b->selected = b->selected ? 0 : 1;
}

}  // namespace

// Returns 0 if the icon texture is missing. The record then stays zeroed, which the other toolbar
// functions take to mean there is no bar: nothing is drawn, clicked or reported as selected.
int RViewerModelCreateToolBar() {
    s_toolbar& t = ModelViewerToolBar;
    std::memset(&t, 0, sizeof t);
    t.texture = TextureLoad("RVIEWERICONS", nullptr);
    if (!t.texture) return 0;
    // Sixteen icons of 32 make a row 512 wide, so starting 256 left of the middle centres it. The
    // row sits just above the bottom safe margin.
    t.position = {float(DrawContext.screenSize.x) / 2.0f - 256.0f,
                  float(DrawContext.screenSize.y - DrawContext.screenTitleSafe.y - 32), 1.0f, 0.0f};
    t.iconSizeX = t.iconSizeY = 32;
    t.dX = 16;
    t.numIcons = RVIEWER_TOOLBAR_BUTTONS;
    t.buttonList = ModelToolBarButtons;
    // The button table is global, so selections from an earlier view are cleared before the
    // starting ones are set. Those match the starting menu marks for texture, light and polygons.
    for (s_toolbar_button& b : ModelToolBarButtons) b.radio = 0, b.selected = 0;
    for (long icon : {15, 16, 14, 5}) RViewerToolBarSetIconState(&t, icon, 1);
    return 1;
}

// Clearing the texture pointer also switches the bar off for drawing and clicks, and makes a
// second call harmless.
void RViewerModelFreeToolBar(s_toolbar* t) {
    if (t->texture) TextureFree(t->texture);
    t->texture = nullptr;
}

void RViewerToolBarSetIconState(s_toolbar* t, long iconID, int on) {
    if (s_toolbar_button* b = FindButton(t, iconID)) b->selected = on ? 1 : 0;
}

// An icon that cannot be found counts as off, so the controls can ask without knowing whether the
// bar was created.
int RViewerToolBarGetIconState(const s_toolbar* t, long iconID) {
    const s_toolbar_button* b = FindButton(t, iconID);
    return b ? int(b->selected) : 0;
}

// Gives the position in the button list under the pointer, or -1 outside the bar, while the mouse
// is disabled, or without a texture. The size checks come first because the sizes are divisors
// below.
long RViewerGetToolBarButtonId(const s_toolbar* t) {
    if (!t->texture || UIDisableMouse || t->iconSizeX < 1 || t->iconSizeY < 1 || t->dX < 1) return -1;
    const float px = float(Mouse.analog[0]) - t->position.x, py = float(Mouse.analog[1]) - t->position.y;
    // Always allows for one row more than the full ones, which covers a partly filled last row.
    // With 16 icons in rows of 16 that makes two rows, and the index test at the end rejects the
    // empty one.
    const float w = float(t->iconSizeX * t->dX), h = float(t->iconSizeY * (t->numIcons / t->dX + 1));
    if (px < 0.0f || py < 0.0f || px >= w || py >= h) return -1;
    // For example, 70 across and 10 down with icons of 32 gives 70 / 32 = 2 in row 0, so index 2,
    // the button with icon 10.
    const long index = long(px) / t->iconSizeX + (long(py) / t->iconSizeX) * t->dX;
    return index < t->numIcons ? index : -1;
}

// Draws the icons, then their outlines, then the help text of the button under the pointer. It
// uses `position`, `dX` and the icon sizes just as RViewerGetToolBarButtonId does, so the layout
// in both must change together.
void RViewerDrawToolBar(s_toolbar* t) {
    if (!t->texture) return;
    const uint32_t oldProjection = DrawSetProjection(DC_PROJ_ORTHO);
    const uint32_t oldCull = DrawSetCullMode(DC_CULL_NONE);
    const float oldZ = DrawSetConstantZ(0.0f);
    DrawSetPolygonMode(DC_POLY_DRAW_FILL);
    DrawSetTexture(t->texture, 0);
    DrawEnableTexture(1);
    // The 2D projection keeps depths 0 down to -1 only; the record's depth of 1.0 would put every square
    // behind the far plane, so the bar is drawn on the 2D layer's depth like the other tool windows.
    const float z = 0.0f;
    for (long i = 0; i < t->numIcons; ++i) {
        const s_toolbar_button& b = t->buttonList[i];
        const float x = t->position.x + float((i % t->dX) * t->iconSizeX);
        const float y = t->position.y + float((i / t->dX) * t->iconSizeY);
        // The icon id also picks the picture, from a sheet of 8 columns and 4 rows. Icon 13 is in
        // column 5 of row 1, so u = 0.625 and v = 0.25.
        const float u = float(b.iconID % 8) / 8.0f, v = float(b.iconID / 8) / 4.0f;
        DrawSetFlatColor(b.selected ? 0xE0E080FF : 0xFFFFFFFF);
        DrawSetUV(u, v, u + 0.125f, v + 0.25f);
        const s_Vector3 lo = {x, y, z, 0.0f}, hi = {x + float(t->iconSizeX), y + float(t->iconSizeY), z, 0.0f};
        DrawFilledRect(&lo, &hi);
    }
    DrawSetTexture(nullptr, 0);
    DrawSetUV(0.0f, 0.0f, 1.0f, 1.0f);
    DrawSetCullMode(oldCull);
    DrawSetConstantZ(oldZ);
    DrawSetFlatColor(0x000000FF);
    for (long i = 0; i < t->numIcons; ++i) {
        const float x = t->position.x + float((i % t->dX) * t->iconSizeX);
        const float y = t->position.y + float((i / t->dX) * t->iconSizeY);
        const s_Vector3 lo = {x, y, z, 0.0f}, hi = {x + float(t->iconSizeX), y + float(t->iconSizeY), z, 0.0f};
        DrawRect(&lo, &hi);
    }
    const long over = RViewerGetToolBarButtonId(t);
    // The help text is left out on the pass in which the left button goes down.
    if (over >= 0 && t->buttonList[over].helpString && !(Mouse.buttonNew & MOUSE_BUTTON_LEFT)) {
        RViewerDebugFont();
        const char* s = t->buttonList[over].helpString;
        const float sw = FontStringWidth(s);
        float x = float(Mouse.analog[0]) + 8.0f;
        const float y = float(Mouse.analog[1]);
        // Near the right edge the text is moved left so that it ends at the edge of the screen
        // instead of running past it.
        if (x + sw > float(DrawContext.screenSize.x) - 10.0f) x = float(DrawContext.screenSize.x) - sw;
        const s_Vector3 lo = {x - 8.0f, y - 20.0f, 0.0f, 0.0f}, hi = {x + sw + 8.0f, y - 20.0f + FontCharHeight() + 4.0f, 0.0f, 0.0f};
        DrawSetFlatColor(0x000040C0);
        DrawFilledRect(&lo, &hi);
        DrawSetFlatColor(0x2020C0C0);
        DrawRect(&lo, &hi);
        DrawSetFlatColor(0x000000FF);
        // A black copy one unit to the right and below is drawn first, as a shadow that keeps the
        // white text readable.
        FontDrawString(x + 1.0f, y - 19.0f, s, 0);
        DrawSetFlatColor(0xFFFFFFFF);
        FontDrawString(x, y - 20.0f, s, 0);
        return;
    }
    DrawSetProjection(oldProjection);
}

// Acts only on the pass in which the left button goes down, so holding it doesn't repeat the
// action. The buttons pass their result on to the menu marks, the shared record or the posted
// command.
void RViewerUpdateToolBar(s_toolbar* t) {
    if (!t->texture || UIDisableMouse || !(Mouse.buttonNew & MOUSE_BUTTON_LEFT)) return;
    const long index = RViewerGetToolBarButtonId(t);
    if (index < 0) return;
    s_rvlocals& l = RVModelLocals;
    switch (t->buttonList[index].iconID) {
        case 4: ToggleIcon(t, 4); break;
        case 9: {
            // Everything that holds a position has to be reset together: camera, stored position
            // and angles, model matrix, easing target and trackball. Any one left over would move
            // the model away again on the next pass.
            LookAt({0.0f, 0.0f, 3.0f, 0.0f}, {0.0f, 0.0f, 0.0f, 0.0f});
            l.pos = l.rot = {0.0f, 0.0f, 0.0f, 0.0f};
            if (l.hmodel) HModelUpdateMatrix(l.hmodel, &IDMatrix4);
            l.newz = 0.0f;
            TrackballInit(kTrackballObject);
            break;
        }
        case 10:
        case 11: {
            const long icon = t->buttonList[index].iconID;
            // The two axis locks exclude each other, so switching one always clears the other. The
            // centre starts from the model's place on the screen, and the release flag keeps this
            // same click from turning the model.
            l.centerPos = l.screenPos;
            ToggleIcon(t, icon);
            RViewerToolBarSetIconState(t, icon == 10 ? 11 : 10, 0);
            DisableUiUntilMouseRelease = 1;
            break;
        }
        case 13:
        case 14: {
            const bool lines = t->buttonList[index].iconID == 13;
            RViewerToolBarSetIconState(t, 13, lines);
            RViewerToolBarSetIconState(t, 14, !lines);
            // Goes through the menu's own callback, so the menu mark and the stored polygon mode
            // change along with the icons.
            ModeMenuFunc(&ModeMenuItems[lines ? 1 : 0]);
            break;
        }
        // The drawing task reads the menu mark, not the icon. The icon is toggled first and its
        // new state then copied to the mark, as in the four cases that follow.
        case 15: ToggleIcon(t, 15); SetFlag(DrawItem(RV_DRAW_TEXTURE), MENU_ITEM_CHECKED, RViewerToolBarGetIconState(t, 15)); break;
        case 16: ToggleIcon(t, 16); SetFlag(DrawItem(RV_DRAW_LIGHT), MENU_ITEM_CHECKED, RViewerToolBarGetIconState(t, 16)); break;
        case 17: ToggleIcon(t, 17); SetFlag(ViewItem(RV_VIEW_BONES), MENU_ITEM_CHECKED, RViewerToolBarGetIconState(t, 17)); break;
        case 19: ToggleIcon(t, 19); SetFlag(ViewItem(RV_VIEW_COLLISION_SPHERES), MENU_ITEM_CHECKED, RViewerToolBarGetIconState(t, 19)); break;
        case 20: ToggleIcon(t, 20); SetFlag(ViewItem(RV_VIEW_BOUNDS), MENU_ITEM_CHECKED, RViewerToolBarGetIconState(t, 20)); break;
        case 18:
            // The file dialog is opened by the view's loop and not here in the drawing task. Until
            // the loop has dealt with the command the mouse stays disabled, and the loop enables
            // it again.
            UIDisableMouse = 1;
            DisableUiUntilMouseRelease = 1;
            l.menuCommand = RV_MODEL_MENU_LOAD_BANK;
            break;
        case 21:
            if (l.hmodel) {
                const long children = ChildCount(l.hmodel->model);
                // Runs through the base texture and its children: with two children the index goes
                // 0, 1, 2 and back to 0, and without children it stays at 0.
                l.textureVariantIndex = l.textureVariantIndex >= children ? 0 : l.textureVariantIndex + 1;
                HModelSetTextureVariant(l.hmodel, uint8_t(l.textureVariantIndex));
            }
            break;
        default: break;  // the camera-view buttons have no action
    }
}
