// The resource viewer's model view: a skinned model posed in front of the camera and turned with the
// trackball (object mode), or a static model with a spatial tree flown through with a free camera
// (camera mode); its menus, the animation, material-mode and frame-filter dialogs and the icon toolbar
// along the bottom of the screen. All state lives in RVModelLocals.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "engine/ModelGroup.h"
#include "engine/RViewer.h"

struct s_model;
struct s_hmodel;
struct s_hanim_header;
struct s_hanim;
struct s_texture;
struct s_collision_cache;
struct s_shadow;
struct scene_light;

enum e_ui_mode { UI_MODE_OBJECT = 0, UI_MODE_CAMERA = 1 };

// One row of the animation dialog: the name without the bank's common prefix and its bank position.
struct s_anim_index_remap {
    const char* name;
    uint32_t index;
};

struct s_rvlocals {
    s_Matrix4 matrix;
    s_Vector3 pos;
    s_Vector3 rot;
    s_Vector3 screenPos;
    s_Vector3 centerPos;
    float q;
    float newz;
    s_model* model;
    s_hmodel* hmodel;
    e_MODEL_TYPE modelType;
    e_MODEL_SUB_TYPE modelSubType;
    long prevModelIndex;
    int cancelFlag, exitFlag;
    uint32_t polyDrawMode;
    long editMode;
    e_ui_mode uiMode;
    long menuCommand;
    long cursorSpeed;
    s_hanim_header* hanim;
    s_hanim_header* hanimBank;
    s_hanim* testHanim;
    float playSpeed;
    long animNum;
    s_window_obj* animDialog;
    s_anim_index_remap* animIndexRemap;
    const char** animStrings;
    long animDialogX, animDialogY;
    long materialNum;
    long materialListIndex;
    s_window_obj* materialDialog;
    const char** materialStrings;
    long materialDialogX, materialDialogY;
    long frameFilterNum;
    s_window_obj* frameFilterDialog;
    const char** frameFilterStrings;
    long frameFilterDialogX, frameFilterDialogY;
    long dynavertNum, dynavertType;
    s_window_obj* dynavertDialog;
    const char** dynavertStrings;
    long dynavertDialogX, dynavertDialogY;
    s_collision_cache* cache;
    s_shadow* textureProject;
    scene_light* pointLight;
    uint32_t ambientColor;
    long textureVariantIndex;
};

// The projection the model view draws with: the viewport's at the start.
struct s_test_edit {
    float fov, nearZ, farZ;
};

extern s_rvlocals RVModelLocals;
extern s_test_edit TestEdit;
// Its structure-editor rows: the structure "Projection" and its three fields.
extern struct s_struct_var TestEditVars[4];
extern int DisableUiUntilMouseRelease;

// ---- Menus ----

constexpr uint32_t RV_MODEL_MENU_LOAD_BANK = 0x100;
enum e_rv_view_item {
    RV_VIEW_BONES = 0, RV_VIEW_BOUNDS = 1, RV_VIEW_LINK_POINTS = 2, RV_VIEW_COLLISION_SPHERES = 3,
    RV_VIEW_COLLISION_POLYS = 4, RV_VIEW_VERTEX_NORMALS = 5, RV_VIEW_ANIMATION = 7, RV_VIEW_EXPORT_TRANS = 8,
    RV_VIEW_MATERIAL_MODES = 9, RV_VIEW_FRAME_FILTER_MODES = 10
};
enum e_rv_draw_item { RV_DRAW_TEXTURE = 4, RV_DRAW_LIGHT = 5, RV_DRAW_TRISTRIPS = 6 };

extern s_menu ViewModelMenus[5];
extern s_menu_item FileMenuItems[3];
extern s_menu_item EditMenuItems[1];
extern s_menu_item ViewMenuItems[11];
extern s_menu_item ModeMenuItems[7];
extern s_menu_item GroupMenuItems[12];

void ModelMenuCommandFunc(s_menu_item* item);
void ProjectionMenuFunc(s_menu_item* item);
void ViewMenuFunc(s_menu_item* item);
void ViewAnimMenuFunc(s_menu_item* item);
void ViewExportTransMenuFunc(s_menu_item* item);
void ViewMaterialMenuFunc(s_menu_item* item);
void ViewFrameFilterMenuFunc(s_menu_item* item);
void ModeMenuFunc(s_menu_item* item);
void GroupMenuModelTypeFunc(s_menu_item* item);
void GroupMenuModelSubTypeFunc(s_menu_item* item);
// The check mark of the View item (or Draw item) with this id.
int RViewerViewItemChecked(uint32_t id);
int RViewerDrawItemChecked(uint32_t id);

// ---- The view ----

void RViewerViewModelThread(s_thread* thread, void* record);
void RViewerViewModelUI();
void RViewerViewWorldUI(s_rvlocals* locals);

// ---- Dialogs ----

s_window_obj* AnimationDialogOpen(s_rvlocals* locals);
void AnimationDialogClose(s_rvlocals* locals);
int AnimListFunc(s_ui_object* obj, e_ui_obj_event_type type);
int PlayAnimButtonFunc(s_ui_object* button);
int StopAnimButtonFunc(s_ui_object* button);
int StepAnimButtonFunc(s_ui_object* button);
int BackAnimButtonFunc(s_ui_object* button);
int FastAnimButtonFunc(s_ui_object* button);
int SlowAnimButtonFunc(s_ui_object* button);
int CloseAnimButtonFunc(s_ui_object* button);
int AnimDialogEventFunc(s_ui_object* obj, e_ui_obj_event_type type);
void RViewerStartAnim();
// Orders remap rows by name without regard to case; equal names by bank position.
int AnimNameSort(const void* a, const void* b);
// The dialog's rows for `bank`: names without the prefix they share with the first, leaving out names
// whose second-last character is 'x', sorted. Fills `remap` (bank count entries) and returns the count.
long RViewerAnimRemap(const s_hanim_header* bank, s_anim_index_remap* remap);
// A time stepped by `delta` and wrapped into [0, duration].
float RViewerWrapAnimTime(float time, float delta, float duration);

s_window_obj* MaterialDialogOpen(s_rvlocals* locals);
void MaterialDialogClose(s_rvlocals* locals);
int MaterialListFunc(s_ui_object* obj, e_ui_obj_event_type type);
int SetMaterialButtonFunc(s_ui_object* button);
int CloseMaterialButtonFunc(s_ui_object* button);
s_window_obj* FrameFilterDialogOpen(s_rvlocals* locals);
void FrameFilterDialogClose(s_rvlocals* locals);
int FrameFilterListFunc(s_ui_object* obj, e_ui_obj_event_type type);
int CloseFrameFilterButtonFunc(s_ui_object* button);

struct s_qor_enum {
    int value;
    const char* string;
    const char* name;
};
extern const s_qor_enum QorMaterialTypes[];
extern const s_qor_enum QorFrameFilterTypes[];

// ---- Toolbar ----

constexpr uint32_t TOOLBAR_BUTTON_SELECTED = 1;
struct s_toolbar_button {
    long iconID;
    uint32_t radio;     // the Radio word
    uint32_t selected;  // the Selected word: the button's on/off state
    const char* helpString;
};
struct s_toolbar {
    s_texture* texture;
    s_Vector3 position;
    long iconSizeX, iconSizeY;
    long dX;
    long numIcons;
    s_toolbar_button* buttonList;
};
constexpr int RVIEWER_TOOLBAR_BUTTONS = 16;
extern s_toolbar ModelViewerToolBar;
extern s_toolbar_button ModelToolBarButtons[RVIEWER_TOOLBAR_BUTTONS];

int RViewerModelCreateToolBar();
void RViewerDrawToolBar(s_toolbar* toolbar);
void RViewerUpdateToolBar(s_toolbar* toolbar);
void RViewerToolBarSetIconState(s_toolbar* toolbar, long iconID, int on);
int RViewerToolBarGetIconState(const s_toolbar* toolbar, long iconID);
long RViewerGetToolBarButtonId(const s_toolbar* toolbar);
void RViewerModelFreeToolBar(s_toolbar* toolbar);
