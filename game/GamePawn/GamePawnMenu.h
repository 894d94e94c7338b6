// The pawn debug overlay: every frame of a match it draws the debug displays switched on in the Pawn
// and View menus of the edit menu bar. The switches are the bits of g_PawnMenuOptions. The overlay
// draws shapes and text labels above each wrestler itself; for several bits it only passes the switch
// on, as a per-pawn flag, to the subsystem that draws that display (collision, ropes, trigger volumes,
// motion export, the body-zone display).
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/GamePawn/EReactionState.h"

struct s_thread;

// Bits of g_PawnMenuOptions.
enum e_pawn_menu_bit : uint32_t {
    PAWN_MENU_POSITION_LOCATOR = 0,
    PAWN_MENU_ROTATION = 1,
    PAWN_MENU_POSITION = 2,
    PAWN_MENU_BZD = 3,
    PAWN_MENU_LEAP_AT = 4,
    PAWN_MENU_LEAP_AT_SPLINE = 5,
    PAWN_MENU_LAST_EXPORT_TRANS = 6,
    PAWN_MENU_ANIM_TIME = 7,
    PAWN_MENU_ANIM_FSM = 8,
    PAWN_MENU_ANIMATION = 9,
    PAWN_MENU_ANIM_LAST_TRANSITION = 10,
    PAWN_MENU_AI = 11,
    PAWN_MENU_DRAW_PAWN = 12,
    PAWN_MENU_HIDE_PAWN_1 = 13,
    PAWN_MENU_HIDE_PAWN_2 = 14,
    PAWN_MENU_EREACT = 15,
    PAWN_MENU_SIMON_SAYS_X = 16,
    PAWN_MENU_VOLUME_SPLINES = 17,
    PAWN_MENU_CAPSULE_COLLISION = 18,
    PAWN_MENU_SPHERE_COLLISION = 19,
    PAWN_MENU_ROPE_COLLISION = 20,
    PAWN_MENU_TARGETTING = 21,
    PAWN_MENU_PROXIMITY_VOLUMES = 22,
    PAWN_MENU_WORLD_POINTS = 23,
    PAWN_MENU_CAMERA_SPHERE = 26,
    PAWN_MENU_CHAIR_COLLISION = 27,
};

constexpr int PAWN_MENU_SLOTS = 4;
constexpr int PAWN_MENU_TEXT_BYTES = 128;
constexpr float PAWN_MENU_LABEL_STEP = 0.18f;
constexpr uint32_t PAWN_MENU_LABEL_BOX = 0x000040FFu;

extern uint32_t g_PawnMenuOptions;  // 0 at each match start

// Per-pawn slots, indexed by the pawn's player slot. The animation machine's name slots
// (g_ScriptName, g_FSMStateName, g_FSMLastTrans) and the AI's texts (g_AILatent, g_AITatics,
// g_AINormal) are its own and the AI controller's; the overlay shows them.
extern s_Vector3 g_LeapAtLoc[PAWN_MENU_SLOTS], g_LeapAtBoneLoc[PAWN_MENU_SLOTS], g_LeapAtTarget[PAWN_MENU_SLOTS],
    g_LeapAtSource[PAWN_MENU_SLOTS];
extern s_Vector3 g_SplineStart[PAWN_MENU_SLOTS], g_SplineEnd[PAWN_MENU_SLOTS], g_SplineYVector[PAWN_MENU_SLOTS],
    g_RotationYPositive[PAWN_MENU_SLOTS], g_SplineOffset[PAWN_MENU_SLOTS];
extern uint32_t g_TimeToGround[PAWN_MENU_SLOTS];
extern uint8_t g_ShowTargeting[PAWN_MENU_SLOTS];  // set from the bar; nothing reads it

// The task; it is given the pawn update's record (GamePawn_ManagerLocals), which it does not use.
extern s_thread* GamePawnMenuUpdateThreadPtr;
extern const char* const g_ERectNames[EReact_MAX];  // the reaction states' names by value
extern int g_ColorWorldPoint;  // the world point shown alone (in blue), -1 for all
extern int g_PrintFNames;      // set: the next frame prints the name table once

// Clears the options and the per-pawn slots and starts the overlay's task.
void GamePawnMenuStartup();
void GamePawnMenuShutdown();
void GamePawnMenuUpdateThread(s_thread* thread, void* record);
