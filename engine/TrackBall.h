// The trackball of the development tools: pointer drags with mouse button 1 become rotations on a
// virtual sphere (a hyperbolic sheet beyond it, so the surface has no edge), accumulated in one unit
// quaternion. The object form turns a model about a screen point; the camera form turns the camera
// about the screen centre, and the camera task "TrackballUiThread" also moves the camera with the wheel
// and button 2. One trackball state serves the whole program; each view initialises it when it starts.
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"

struct s_thread;

constexpr uint32_t TRACKBALL_UI_TASK_PRIORITY = 5500;

extern s_Quaternion TrackballQuat;  // the accumulated orientation
extern float TrackballSize;         // the sphere's radius, in units of half the screen
extern int TrackballTracking;       // a drag is in progress
extern float TrackballMousePos[2];  // the pointer at the drag's last update, relative to the centre
extern s_thread* TrackballUiThreadPtr;
extern s_Vector3 TrackballCameraPos;
extern float TrackBallSpeed;
extern int TrackBallEnabled;

void TrackballInit(float size);
void TrackballInitQuat(const s_Quaternion* quat, float size);
// One frame of the object trackball about the screen point `center` (x, y); writes the orientation as a
// rotation matrix without translation. `unused` is not read: the size is the one given to the init.
void TrackballUpdate(s_Matrix4* matrix, const s_Vector3* center, float unused = 0.0f);
// The camera form: about the screen centre, the sphere's depth reversed. `center` is not read.
void TrackballUpdateCamera(s_Matrix4* matrix, const s_Vector3* center = nullptr, float unused = 0.0f);
// The rotation carrying the first point to the second on the virtual surface of size TrackballSize;
// `invert` non-zero negates both depths.
void TrackballCalcQuat(s_Quaternion* dst, float p1x, float p1y, float p2x, float p2y, int invert);
// The depth of the virtual surface of radius `r` at (x, y).
float TrackballProject2Sphere(float r, float x, float y);

// The camera task: the camera at `pos` looking at `target`, moved by `speed` per wheel step.
void TrackballUiStartup(const s_Vector3* pos, const s_Vector3* target, float speed);
void TrackballUiShutdown();
// Switches the camera task on or off without killing it; returns the previous setting.
int TrackballUiEnable(int onOff);
void TrackballUiThread(s_thread* thread, void* record);
