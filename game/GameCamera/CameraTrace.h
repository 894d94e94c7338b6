// The developer trace of the match cameras (the host's --trace-camera): after each camera frame, a line
// "Camera at <retrace>: match|shot <name>|free" whenever the view passes to another camera.
#pragma once

class LevelMgr;
class FName;

// The shot a special move asked for, named in the trace while it plays.
void CameraTraceShot(const FName& Name);
// Looks at who owns the view after the level manager's camera frame.
void CameraTraceFrame(const LevelMgr& Level);
// A new level starts with no owner shown.
void CameraTraceForget();
