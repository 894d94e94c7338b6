// The resource viewer's particle view: a particle system from loaded attributes played over a floor grid
// with an emitter that flies with a start velocity and acceleration; in editing mode it hosts the
// particle editor, whose layers the emitter moves instead.
#include <cmath>
#include <cstddef>

#include "engine/Debug.h"
#include "engine/Draw.h"
#include "engine/Mouse.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Main.h"
#include "engine/ParticleSystem.h"
#include "engine/ParticleSystemEditor.h"
#include "engine/QorThread.h"
#include "engine/RViewer.h"
#include "engine/RViewerViews.h"
#include "engine/StructEdit.h"

// The start velocity and acceleration the structure editor changes. ParSysVelocity holds the
// running value: each pass of the loop in RViewerViewParSys adds the acceleration to it, and a
// restart copies the start velocity back.
s_parsys_parms ParSysParms;
// Followed only outside editing mode; in editing mode the particle editor holds the position.
s_Vector3 ParSysPosition;
s_Vector3 ParSysVelocity;
// Owned by this view and null while nothing is loaded or after Stop, so it is tested before each
// use.
s_particle_system* RViewerParticleSystem;
bool bRotateAroundCenter;

s_menu_item ParSysEditMenuItems[1] = {
    {MENU_ITEM_ENABLED, 0, "Parms", {}, EditParSysParmsMenuFunc, 0, 0},
};
s_menu ParSysMenus[2] = {
    {"File", {}, 2, DefaultFileMenuItems},
    {"Edit", {}, 1, ParSysEditMenuItems},
};

namespace {

constexpr s_Vector3 ORIGIN = {0.0f, 0.0f, 0.0f, 0.0f};
constexpr float EMITTER_RADIUS = 0.25f;
constexpr uint32_t GRID_COLOR = 0xFFFFFF40;
constexpr float GRID_HALF = 4.0f;
constexpr uint32_t SYSTEM_FLAGS = PARTSYS_Dont_Free;
constexpr uint32_t MOUSE_LEFT = 1, MOUSE_RIGHT = 2, MOUSE_FOURTH = 8;
constexpr float DRAG_SCALE = 0.005f;
constexpr float WHEEL_STEP = 0.25f;

void CameraAt(const s_Vector3& eye, const s_Vector3& target) {
    s_Matrix4 camera;
    Matrix4LookAt(&camera, &eye, &target);
    DrawSetCamera(&camera, &eye, &target);
}

s_Vector3 Add(const s_Vector3& a, const s_Vector3& b, float k) {
    return {a.x + b.x * k, a.y + b.y * k, a.z + b.z * k, 0.0f};
}

s_Vector3 Cross(const s_Vector3& a, const s_Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x, 0.0f};
}

float Length(const s_Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

// A zero vector comes back unchanged, which avoids dividing by zero.
s_Vector3 Normalised(const s_Vector3& v) {
    const float l = Length(v);
    return l > 0.0f ? s_Vector3{v.x / l, v.y / l, v.z / l, 0.0f} : v;
}

// Clearing the pointer makes a second call harmless, for example when Stop is followed by leaving
// the view.
void FreeViewedSystem() {
    if (RViewerParticleSystem) ParticleSystemFree(RViewerParticleSystem);
    RViewerParticleSystem = nullptr;
}

void RestartEmitter() {
    ParSysPosition = ORIGIN;
    ParSysVelocity = ParSysParms.velocity;
}

// Turns the camera about the origin: the eye is split into distance and unit direction, the
// direction is nudged and normalised again, and the wheel shortens the distance.
void OrbitCamera(float ix, float iy, float w) {
    s_Vector3 cpos;
    s_Matrix4 m;
    DrawGetCamera(&m, &cpos);
    float len = Length(cpos);
    s_Vector3 dir = {1.0f, 0.0f, 0.0f, 0.0f};
    // An eye exactly at the origin has no direction, so it is taken as one unit out along +X.
    if (len == 0.0f)
        len = 1.0f;
    else
        dir = {cpos.x / len, cpos.y / len, cpos.z / len, 0.0f};
    float newY = dir.y + iy;
    newY = newY < -1.0f ? -1.0f : (newY > 1.0f ? 1.0f : newY);
    // The step is shared between x and z by the direction's x, so it runs along the circle: at
    // direction (0, 0, 1) it is all x, at (1, 0, 0) all z.
    float deltaX = ix * std::cos(3.1416f * dir.x * 0.5f);
    const float deltaZ = ix * std::sin(3.1416f * dir.x * 0.5f);
    // The cosine is the same in front of and behind the origin; flipping the sign for negative z
    // keeps the camera circling the same way round.
    if (dir.z < 0.0f) deltaX = -deltaX;
    const s_Vector3 turned = Normalised({dir.x + deltaX, newY, dir.z - deltaZ, 0.0f});
    len -= w;
    CameraAt(Add(ORIGIN, turned, len), ORIGIN);
}

void FreeCamera(float ix, float iy, float w, bool turn, bool move) {
    s_Vector3 cpos, forward;
    s_Matrix4 m;
    DrawGetCamera(&m, &cpos);
    DrawGetCameraForward(&forward);
    forward = Normalised(forward);
    const s_Vector3 up0 = {0.0f, 1.0f, 0.0f, 0.0f};
    const s_Vector3 right = Normalised(Cross(forward, up0));
    // Right and forward are perpendicular unit vectors, so this needs no normalising.
    const s_Vector3 up = Cross(right, forward);
    if (turn) forward = Normalised(Add(Add(forward, up, iy), right, ix));
    if (move) cpos = Add(Add(Add(cpos, right, ix), up, iy), forward, w);
    // The wheel flies forward with no button held too, and after the turn above, so it follows the
    // new direction.
    if (w != 0.0f) cpos = Add(cpos, forward, w);
    // Only the direction to the target matters here, so a point one unit ahead of the eye serves.
    CameraAt(cpos, Add(cpos, forward, 1.0f));
}

}  // namespace

// The structure editor's rows of the emitter's movement (its force is not edited).
s_struct_var ParSysParmVars[7] = {
    {TYPE_STRUCT, 0, 0, "Particle Movement", {1.0f, 6.0f, 0.0f}},
    {TYPE_FLOAT32, 0, uint16_t(offsetof(s_parsys_parms, velocity) + 0), "Velocity X", {0.0f, 0.0f, 0.0f}},
    {TYPE_FLOAT32, 0, uint16_t(offsetof(s_parsys_parms, velocity) + 4), "Velocity Y", {0.0f, 0.0f, 0.0f}},
    {TYPE_FLOAT32, 0, uint16_t(offsetof(s_parsys_parms, velocity) + 8), "Velocity Z", {0.0f, 0.0f, 0.0f}},
    {TYPE_FLOAT32, 0, uint16_t(offsetof(s_parsys_parms, acceleration) + 0), "Acceleration X", {0.0f, 0.0f, 0.0f}},
    {TYPE_FLOAT32, 0, uint16_t(offsetof(s_parsys_parms, acceleration) + 4), "Acceleration Y", {0.0f, 0.0f, 0.0f}},
    {TYPE_FLOAT32, 0, uint16_t(offsetof(s_parsys_parms, acceleration) + 8), "Acceleration Z", {0.0f, 0.0f, 0.0f}},
};

void EditParSysParmsMenuFunc(s_menu_item*) {
    // The count must match the rows of ParSysParmVars, whose offsets +0, +4 and +8 rely on x, y
    // and z being consecutive 4-byte floats.
    StructEditStartup(ParSysParmVars, 7);
    StructEditOpen(long(DrawContext.screenCenter.x), long(DrawContext.screenCenter.y), 0, &ParSysParms,
                   EditParSysParmsCallback);
}

// Any editor event restarts the running velocity from the edited one, dropping what acceleration
// had added; the position stays where it is.
void EditParSysParmsCallback(e_struct_edit_event) { ParSysVelocity = ParSysParms.velocity; }

s_window_obj* PlayDialog2Open(int32_t x, int32_t y, const char* title) {
    RViewerDebugFont();
    const s_Irect16 rect = {int16_t(x), int16_t(y), 250, 110};
    s_window_obj* win = WindowOpen(&rect, WIN_FLAG_FRAME | WIN_FLAG_TITLE, title, nullptr);
    if (!win) return nullptr;
    // Buttons are placed from the window's right and bottom edges: at a width of 250, Play sits at
    // x 122 and Stop at 186.
    RViewerLinkButton(win, win->obj.rect.w - 128, win->obj.rect.h - 32, "Play", 0x2000, PlayButtonFunc);
    RViewerLinkButton(win, win->obj.rect.w - 64, win->obj.rect.h - 32, "Stop", 0x400, StopButtonFunc);
    PlayDialogState = PLAY_DIALOG_IDLE;
    return win;
}

// Reading the state also resets it, so one press is acted on once and does not reload the system
// on every pass.
e_play_dialog_state PlayDialog2Query() {
    const e_play_dialog_state state = PlayDialogState;
    PlayDialogState = PLAY_DIALOG_IDLE;
    return state;
}

void RViewerViewParSysThread(s_thread*, void*) {
    DrawSetProjection(DC_PROJ_3D);
    DrawSetTexture(nullptr, 0);
    const uint32_t color = DrawSetFlatColor(GRID_COLOR);
    // Nine lines each way, one unit apart from -4 to 4, on the plane y = 0.
    for (int i = -4; i <= 4; ++i) {
        const float k = float(i);
        const s_Vector3 a = {k, 0.0f, -GRID_HALF, 0.0f}, b = {k, 0.0f, GRID_HALF, 0.0f};
        DrawLine(&a, &b);
        const s_Vector3 c = {-GRID_HALF, 0.0f, k, 0.0f}, d = {GRID_HALF, 0.0f, k, 0.0f};
        DrawLine(&c, &d);
    }
    // The previous flat colour is put back so that later drawing does not inherit the grid's.
    DrawSetFlatColor(color);
}

void RViewerViewParSysUI() {
    if (!Mouse.connected || UIDisableMouse) return;
    // Toggled on release, so holding the button down does not flip the mode on every pass.
    if (Mouse.buttonReleased & MOUSE_FOURTH) bRotateAroundCenter = !bRotateAroundCenter;
    const float w = WHEEL_STEP * float(Mouse.analog[2]);
    const bool left = Mouse.buttonDown & MOUSE_LEFT, right = Mouse.buttonDown & MOUSE_RIGHT;
    float ix = 0.0f, iy = 0.0f;
    // Without a button the drag stays zero and only the wheel acts. A drag of 100 counts gives
    // 0.5.
    if (left || right) {
        ix = -DRAG_SCALE * float(Mouse.analog[4]);
        iy = DRAG_SCALE * float(Mouse.analog[5]);
    }
    // Orbiting treats both buttons alike; the free camera turns with the left and slides with the
    // right.
    if (bRotateAroundCenter)
        OrbitCamera(ix, iy, w);
    else
        FreeCamera(ix, iy, w, left, right);
}

// Expects ParSysVelocity to be up to date for this pass. When the clip test on the emitter's
// sphere returns nonzero, the emitter goes back to the origin with its start velocity.
void RViewerParSysMoveEmitter(int edit) {
    if (edit) {
        s_Vector3 pos;
        ParSysEditorGetPosition(&pos);
        if (DrawClipSphere(&pos, EMITTER_RADIUS)) {
            ParSysEditorSetPosition(&ORIGIN);
            ParSysVelocity = ParSysParms.velocity;
        }
        ParSysEditorMove(&ParSysVelocity);
        return;
    }
    ParSysPosition = Add(ParSysPosition, ParSysVelocity, DeltaTime);
    if (DrawClipSphere(&ParSysPosition, EMITTER_RADIUS)) RestartEmitter();
    // Done after a possible restart, so the system gets the origin in the same pass.
    if (RViewerParticleSystem) ParticleSystemSetPosition(RViewerParticleSystem, &ParSysPosition);
}

// Runs the whole view and returns once RViewerCancel is set. The name is used only outside editing
// mode, where RViewerFixName may change the caller's buffer.
void RViewerViewParSys(char* name, int edit) {
    RViewerCancel = 0;
    CameraAt({0.0f, 1.0f, 5.0f, 0.0f}, ORIGIN);
    char dir[256];
    // The current directory is remembered here and restored as the last step.
    FileGetDirectory(dir);
    FileChangeDirectory("");
    // All zero, so the emitter rests at the origin until a velocity or acceleration is entered.
    ParSysParms = {};
    ParSysPosition = ORIGIN;
    ParSysVelocity = ORIGIN;
    RViewerDebugFont();
    MenubarOpen(2, ParSysMenus, 0);
    s_thread* task = ThreadInsertPriorityDebug("RViewerViewParSysThread", nullptr, nullptr, RViewerViewParSysThread,
                                               nullptr, RVIEWER_VIEW_TASK_PRIORITY);
    if (edit) {
        ParSysEditorStartup(0);
    } else {
        PlayDialog2Open(DrawContext.screenTitleSafe.x, DrawContext.screenSize.y - DrawContext.screenTitleSafe.y - 108,
                        "Play Particle System");
        RViewerFixName(name);
        RViewerParticleSystem = ParticleSystemLoad(name, &ORIGIN, 0, SYSTEM_FLAGS);
        if (!RViewerParticleSystem) {
            RViewerLoadFailed(name);
            // Skips the loop but still runs the clean-up below, which closes the menu and dialog
            // already opened.
            RViewerCancel = 1;
        }
    }
    while (!RViewerCancel) {
        EventWait(1);
        // Velocity is advanced before the move: an acceleration of -1 turns a velocity of 2 into
        // 1.5 after half a second.
        ParSysVelocity = Add(ParSysVelocity, ParSysParms.acceleration, RealDeltaTime);
        RViewerParSysMoveEmitter(edit);
        if (!edit) {
            switch (PlayDialog2Query()) {
                case PLAY_DIALOG_PLAY:
                    // The old system must go before the load overwrites the only pointer to it. A
                    // failed load leaves null, which the move step skips.
                    FreeViewedSystem();
                    RViewerParticleSystem = ParticleSystemLoad(name, &ORIGIN, 0, SYSTEM_FLAGS);
                    // The new system is loaded at the origin, so the emitter has to start again
                    // from there as well.
                    RestartEmitter();
                    break;
                case PLAY_DIALOG_STOP:
                    FreeViewedSystem();
                    break;
                default:
                    break;
            }
        }
        RViewerViewParSysUI();
    }
    if (edit)
        ParSysEditorShutdown();
    else
        FreeViewedSystem();
    if (task) ThreadKill(task);
    UIObjectCloseAll();
    FileChangeDirectory(dir);
}
