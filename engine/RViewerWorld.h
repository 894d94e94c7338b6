// The resource viewer's world view: the world the loaded archives brought in, with a green test sphere
// that carries a shadow, a point light above it and a polygon-collision cache around it. Camera mode
// flies the trackball camera task through the world; object mode drives the sphere like a vehicle with
// a chase camera behind it. Also the texture projection the model view starts with (DrawProjectBegin).
// The world view's state lives in RVModelLocals and is kept from one world view to the next.
#pragma once

#include <cstdint>

#include "engine/Draw.h"
#include "engine/RViewerModel.h"

// The Mode menu's ids, kept in RVModelLocals.editMode.
enum e_rv_edit_mode { RV_EDIT_MODE_CAMERA = 0, RV_EDIT_MODE_OBJECT = 1 };

// The world view's menu bar: File, Edit, View ("Timing"), Mode, Draw.
extern s_menu ViewWorldMenus[5];
extern s_menu_item ViewMenuItems2[1];
extern s_menu_item EditModeMenuItems[2];
// Checks the chosen Mode item, clears the other and sets editMode to its id.
void EditModeMenuFunc(s_menu_item* item);

// The point light stands this far from the sphere.
extern const s_Vector3 RVPointLightOffset;
// The projector light the model view starts its texture projection from.
extern s_draw_light TestLight;
// The texture projection handed to the material system by DrawProjectBegin.
extern s_Matrix4 ProjectionMatrix;
extern s_Vector3 ProjectionDir;

// A spot-light texture projection from `light`: its screen matrix and the light's direction become the
// material system's projection matrix and direction.
void DrawProjectBegin(const s_draw_light* light);

void RViewerViewWorldThread(s_thread* thread, void* record);
// Object mode's controls: the pad turns and drives the sphere, the camera follows behind it.
void RViewerObjectUI(s_rvlocals* locals);
