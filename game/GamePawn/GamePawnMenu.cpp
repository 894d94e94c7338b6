/*
 * Runs a debug task that reads the option bits on each pass and turns them into shapes and text
 * drawn around the pawns. Startup clears the options and per-slot data, replaces any task still
 * running and inserts a new one; shutdown kills it. For each pawn the task first passes some bits
 * on as per-slot flags, then draws the shapes, and ends with the labels stacked over the pawn's
 * head. The leap and spline arrays are only cleared and read here, so their content comes from
 * whoever fills them between passes. Game coordinates are multiplied by 0.01 before drawing.
 */
#include "game/GamePawn/GamePawnMenu.h"

#include <cstdio>
#include <cstring>

#include "engine/Debug.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/HAnim.h"
#include "engine/HModel.h"
#include "engine/QorThread.h"
#include "game/AnimFSM/AnimFSM.h"
#include "game/AnimFSM/AnimFSMTrigger.h"
#include "game/AnimFSM/AnimFSMUpdate.h"
#include "game/Animation/Src/ZQ_AnimNodeScriptPlayer.h"
#include "game/BuffManager/GameBuffsMiniGameInterfaces.h"
#include "game/GamePawn/GamePawn.h"
#include "game/GamePawn/GamePawnUpdate.h"
#include "game/GamePawn/GamePhysicsWorld.h"
#include "game/GamePawn/MatchHooks.h"
#include "game/GamePawn/GameWorldPoints.h"
#include "game/GamePawn/SkeletalMeshComponent.h"
#include "game/GamePawn/ZQ_AnimationSpline.h"
#include "game/GamePawn/ZQ_AnimationSplineClass.h"
#include "game/GamePawn/ZQ_ProximityVolumes.h"
#include "game/Object.h"
#include "game/Rope/Rope.h"
#include "game/UnMiniCore/UnFName.h"

uint32_t g_PawnMenuOptions = 0;
s_Vector3 g_LeapAtLoc[PAWN_MENU_SLOTS], g_LeapAtBoneLoc[PAWN_MENU_SLOTS], g_LeapAtTarget[PAWN_MENU_SLOTS],
    g_LeapAtSource[PAWN_MENU_SLOTS];
s_Vector3 g_SplineStart[PAWN_MENU_SLOTS], g_SplineEnd[PAWN_MENU_SLOTS], g_SplineYVector[PAWN_MENU_SLOTS],
    g_RotationYPositive[PAWN_MENU_SLOTS], g_SplineOffset[PAWN_MENU_SLOTS];
uint32_t g_TimeToGround[PAWN_MENU_SLOTS];
uint8_t g_ShowTargeting[PAWN_MENU_SLOTS];
s_thread* GamePawnMenuUpdateThreadPtr = nullptr;
int g_ColorWorldPoint = -1;
int g_PrintFNames = 0;

// The reaction states by value, spelled as their enumerators.
#define EREACTION_STATE_NAME(name) "EReact_" #name,
// The list macro expands once per state into a quoted name, so the table follows the order of the
// list and a state added there gets its name here without another edit.
const char* const g_ERectNames[EReact_MAX] = {EREACTION_STATES(EREACTION_STATE_NAME)};
#undef EREACTION_STATE_NAME

namespace {

// Colours are packed as red, green, blue, alpha from the high byte down: kOrange is red FF, green
// A5, blue 00 and alpha FF, which is opaque.
constexpr uint32_t kBlue = 0x0000FFFFu, kGreen = 0x00FF00FFu, kRed = 0xFF0000FFu, kYellow = 0xFFFF00FFu,
                   kOrange = 0xFFA500FFu, kCyan = 0x00FFFFFFu, kWhite = 0xFFFFFFFFu;
constexpr uint32_t kLocatorBone = 35;

// The shift binds tighter than the mask, so this moves the wanted bit to the bottom and tests it:
// options 0x8 with bit 3 gives true. The bit number must stay below 32.
bool Bit(uint32_t bit) { return (g_PawnMenuOptions >> bit & 1u) != 0; }

s_Vector3 Vec(float x, float y, float z) { return s_Vector3{x, y, z, 0.0f}; }
s_Vector3 Scaled(const FVector& v, float s) { return Vec(v.x * s, v.y * s, v.z * s); }

// Marks a point with three lines that start at it and run along the positive axes, all in one
// colour.
void AxisCross(const s_Vector3& at, float length, uint32_t color) {
    const s_Vector3 axes[3] = {Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)};
    for (const s_Vector3& axis : axes) DebugDrawVector(&at, &axis, length, color);
}

// Draws each spline as a straight line from its first point to its second. The vector is the
// difference of the scaled ends, so a factor of 1.0 lands exactly on the second point: x values
// 100 and 300 become 1 and 3, and the line is 2 long. Empty entries are skipped.
void DrawSplines(const TArrayNoInit<UZQ_AnimationSpline*>& splines, uint32_t color) {
    for (int32_t i = 0; i < splines.Num(); ++i) {
        const UZQ_AnimationSpline* s = splines(i);
        if (!s || !s->Spline) continue;
        const s_Vector3 from = Scaled(s->Spline->Points[0], 0.01f);
        const s_Vector3 to = Scaled(s->Spline->Points[1], 0.01f);
        const s_Vector3 along = Vec(to.x - from.x, to.y - from.y, to.z - from.z);
        DebugDrawVector(&from, &along, 1.0f, color);
    }
}

// Only the first pawn's volumes are read, and each section has a colour of its own so that they
// can be told apart.
void DrawVolumeSplines() {
    const AGamePawn* pawn = g_Pawns[0];
    if (!pawn) return;
    const AZQ_TriggerVolume& v = pawn->InsideVolumes;
    DrawSplines(v.SectionASplines, kBlue);
    DrawSplines(v.SectionBSplines, kGreen);
    DrawSplines(v.SectionCSplines, kRed);
    DrawSplines(v.MovementSplines, kYellow);
    DrawSplines(v.SectionDSplines, kOrange);
    DrawSplines(v.SectionESplines, kCyan);
}

void DrawWorldPoints() {
    // Depth testing is switched off so the cubes show through the scene; the old mode is kept to
    // be put back at the end.
    const uint32_t oldZ = DrawSetZBufferMode(DC_ZMODE_ALWAYS);
    for (int32_t i = 0; i < MAX_WORLD_POINTS; ++i) {
        // A chosen index hides all other points; a negative one lets every point through.
        if (g_ColorWorldPoint >= 0 && i != g_ColorWorldPoint) continue;
        const s_Vector3 at = Scaled(g_WorldPoints[i].Location, 0.01f);
        DebugDrawCube(&at, 0.2f, g_ColorWorldPoint < 0 ? kRed : kBlue);
        DrawSetZBufferMode(oldZ);
        DrawSetZBufferMode(DC_ZMODE_ALWAYS);
    }
    DrawSetZBufferMode(oldZ);
}

// The index is checked before the data array is read, and the type tag before the cast, since an
// object's data may be something other than a model. Callers must expect null.
s_hmodel* CurrentModel(const s_object* object) {
    if (!object || object->currentData >= MAX_DATA) return nullptr;
    const s_object_data& data = object->data[object->currentData];
    return data.type == DATA_TYPE_HMODEL ? static_cast<s_hmodel*>(data.ptr) : nullptr;
}

// The axes come from the bone's matrix but are drawn at the position passed in, so a frame can be
// shown clear of the body.
void DrawBoneFrame(s_hmodel* model, uint32_t bone, const s_Vector3& at) {
    const s_Matrix4* m = HModelGetBoneMatrix(model, bone);
    if (!m) return;
    s_CoordSys3 frame;
    Matrix4ToCoordSys3(&frame, m);
    DebugDrawCoord(&at, &frame, 30.0f);
}

void DrawBones(const AGamePawn* pawn) {
    s_hmodel* model = CurrentModel(pawn->QorObject);
    if (!model) return;
    s_Vector3 locator;
    // Read whichever of the two bits is on, because both frames are placed relative to this bone.
    HModelGetBonePosition(model, kLocatorBone, &locator);
    if (Bit(PAWN_MENU_POSITION_LOCATOR)) {
        DebugDrawSphere(&locator, 0.2f, kGreen, 8, 8);
        DrawBoneFrame(model, kLocatorBone, Vec(locator.x, locator.y + 2.0f, locator.z));
    }
    // Bone 0 supplies the axes here, but the frame hangs over the locator bone, 0.1 higher than
    // the other one, so the two do not coincide when both bits are set.
    if (Bit(PAWN_MENU_ROTATION)) DrawBoneFrame(model, 0, Vec(locator.x, locator.y + 2.1f, locator.z));
}

// The orange cross is the pawn's location and the red one the same place less the mesh origin. The
// origin is subtracted after scaling and is not scaled itself: a location x of 200 and an origin x
// of 0.5 give 2.0 and 1.5.
void DrawPosition(const AGamePawn* pawn) {
    const s_Vector3 at = Scaled(pawn->Location, 0.01f);
    AxisCross(at, 0.3f, kOrange);
    if (!pawn->Mesh || !pawn->Mesh->SkeletalMesh) return;
    const FVector& origin = pawn->Mesh->SkeletalMesh->Vect3Origin;
    AxisCross(Vec(at.x - origin.x, at.y - origin.y, at.z - origin.z), 0.3f, kRed);
}

void DrawLeap(int slot) {
    DebugDrawSphere(&g_LeapAtLoc[slot], 0.03f, kGreen, 5, 8);
    // Difference of the two points, so the white line joins the green sphere to the red one.
    const s_Vector3 line = Vec(g_LeapAtBoneLoc[slot].x - g_LeapAtLoc[slot].x, g_LeapAtBoneLoc[slot].y - g_LeapAtLoc[slot].y,
                               g_LeapAtBoneLoc[slot].z - g_LeapAtLoc[slot].z);
    DebugDrawVector(&g_LeapAtLoc[slot], &line, 1.0f, kWhite);
    DebugDrawSphere(&g_LeapAtBoneLoc[slot], 0.03f, kRed, 5, 8);
    AxisCross(g_LeapAtTarget[slot], 0.3f, kBlue);
    AxisCross(g_LeapAtSource[slot], 0.3f, kWhite);
}

void DrawLeapSpline(int slot) {
    DebugDrawCube(&g_SplineStart[slot], 0.2f, kRed);
    DebugDrawCube(&g_SplineEnd[slot], 0.2f, kGreen);
    DebugDrawVector(&g_SplineStart[slot], &g_SplineYVector[slot], 0.3f, kYellow);
    DebugDrawVector(&g_SplineEnd[slot], &g_RotationYPositive[slot], 0.3f, kBlue);
    // The offset is drawn from halfway between the ends: x values 1 and 3 put its start at 2.
    const s_Vector3 mid = Vec(0.5f * (g_SplineStart[slot].x + g_SplineEnd[slot].x),
                              0.5f * (g_SplineStart[slot].y + g_SplineEnd[slot].y),
                              0.5f * (g_SplineStart[slot].z + g_SplineEnd[slot].z));
    DebugDrawVector(&mid, &g_SplineOffset[slot], 1.0f, kOrange);
}

// One label centred on the anchor's place on screen, on a dark blue box; nothing when the anchor is
// behind the camera or beyond the far plane.
void DrawLabel(const s_Vector3& anchor, const char* text) {
    s_Vector3 screen;
    DrawWorld2Screen(&screen, &anchor);
    // Written as a negated range test so that a depth that is not a number is rejected as well.
    if (!(screen.z > -1.0f && screen.z <= 0.9999899864196777f)) return;
    // Each setter returns the previous value. All of them are kept and put back in reverse order
    // below, so later drawing is not affected by a label.
    const uint32_t oldProjection = DrawSetProjection(DC_PROJ_ORTHO);
    const uint32_t oldZ = DrawSetZBufferMode(DC_ZMODE_ALWAYS);
    const uint32_t oldPolygons = DrawSetPolygonMode(DC_POLY_DRAW_FILL);
    const uint32_t oldCombine = DrawSetCombineMode(DC_COMBINE_ALPHA);
    const int oldFog = DrawEnableFog(0);
    s_texture* oldTexture = DrawSetTexture(nullptr, 0);
    const float oldDepth = DrawSetConstantZ(0.0f);
    s_font* oldFont = FontSet(SystemFont);
    float oldScaleX = 1.0f, oldScaleY = 1.0f;
    FontGetScale(&oldScaleX, &oldScaleY);
    // The scale must be set before the text is measured, or the box would not fit the string
    // drawn.
    FontSetScale(1.0f, 1.0f);
    const float w = FontStringWidth(text), h = FontCharHeight();
    // Leaves a margin of 4 on each side of the text. With w 40, h 10 and a screen point of (100,
    // 50), the box starts at (76, 39) and measures 48 by 12, while the text starts at x 80.
    const s_Irect16 box = {int16_t(screen.x - w / 2.0f - 4.0f), int16_t(screen.y - h - 1.0f), int16_t(w + 8.0f),
                           int16_t(h + 2.0f)};
    const uint32_t oldColor = DrawSetFlatColor(PAWN_MENU_LABEL_BOX);
    DrawFilledIrect(&box);
    DrawSetFlatColor(kWhite);
    FontDrawString(screen.x - w / 2.0f, screen.y, text, 0);
    DrawSetFlatColor(oldColor);
    FontSetScale(oldScaleX, oldScaleY);
    FontSet(oldFont);
    DrawSetConstantZ(oldDepth);
    DrawSetTexture(oldTexture, 0);
    DrawEnableFog(oldFog);
    DrawSetCombineMode(oldCombine);
    DrawSetPolygonMode(oldPolygons);
    DrawSetZBufferMode(oldZ);
    DrawSetProjection(oldProjection);
}

bool Named(const FName& name) { return !(name == FName_NONE); }

// Turns a missing name into an empty string, so the label code can measure and draw the result
// without a test.
const char* NameText(const FName& name) {
    const char* text = name.GetName();
    return text ? text : "";
}

// The anchor is a copy, and next raises it before drawing, so labels stack upwards. From a height
// of 0.8 the time label sits at 0.8 and the following ones at 0.98 and 1.16. With the time label
// off, the first of the others still starts at 0.98.
void DrawLabels(const AGamePawn* pawn, int slot, s_Vector3 anchor) {
    auto next = [&anchor](const char* text) {
        anchor.y += PAWN_MENU_LABEL_STEP;
        DrawLabel(anchor, text);
    };
    if (Bit(PAWN_MENU_ANIM_TIME) && pawn->PawnHAnim) {
        float rate = 0.0f;
        // The rate stays 0 unless the script player has a first child whose animation really is a
        // sequence.
        if (pawn->ScriptPlayer && pawn->ScriptPlayer->Children.Num() > 0) {
            if (const UAnimNodeSequence* node = Cast<UAnimNodeSequence>(pawn->ScriptPlayer->Children(0).Anim))
                rate = node->Rate;
        }
        char ground[24] = "";
        if (g_TimeToGround[slot] != 0) std::snprintf(ground, sizeof ground, " - %d", int(g_TimeToGround[slot]));
        char text[96];
        // The first number is the scaled time multiplied by 60: time 0.5 at scale 1 prints 30.000.
        std::snprintf(text, sizeof text, "%3.3f, %3.3f%s",
                      double(pawn->PawnHAnim->time * pawn->PawnHAnim->timeScale * 60.0f), double(rate), ground);
        DrawLabel(anchor, text);
    }
    if (Bit(PAWN_MENU_ANIM_FSM) && Named(g_FSMStateName[slot])) next(NameText(g_FSMStateName[slot]));
    if (Bit(PAWN_MENU_ANIMATION) && Named(g_ScriptName[slot])) next(NameText(g_ScriptName[slot]));
    if (Bit(PAWN_MENU_ANIM_LAST_TRANSITION) && Named(g_FSMLastTrans[slot])) next(NameText(g_FSMLastTrans[slot]));
    if (Bit(PAWN_MENU_EREACT)) {
        const uint8_t state = pawn->CurrentReactionState;
        // The range test keeps an unknown state from reading past the table; it shows as an empty
        // label that still takes up a step.
        next(state < EReact_MAX ? g_ERectNames[state] : "");
    }
    if (Bit(PAWN_MENU_AI)) {
        for (int which = 0; which < 3; ++which) {
            const char* text = MATCH_HOOK(AIDebugText)(slot, which);
            // An empty text is skipped without moving the anchor, so it leaves no gap. The hook
            // must not return null, as the first character is read untested.
            if (text[0] != '\0') next(text);
        }
        MATCH_HOOK(DrawPathfindingNodes)();
    }
}

// Writes every flag on each pass, on or off, so clearing a bit takes effect on the next one. A
// hidden pawn is skipped before this call, and its flags keep their last values.
void SetPawnFlags(int slot) {
    g_ShowCapCollision[slot] = Bit(PAWN_MENU_CAPSULE_COLLISION);
    g_ShowSphereCollision[slot] = Bit(PAWN_MENU_SPHERE_COLLISION);
    g_ShowRopeCollision[slot] = Bit(PAWN_MENU_ROPE_COLLISION);
    g_ShowTargeting[slot] = Bit(PAWN_MENU_TARGETTING);
    g_Proximity[slot] = Bit(PAWN_MENU_PROXIMITY_VOLUMES);
    g_ShowLastExportTrans[slot] = Bit(PAWN_MENU_LAST_EXPORT_TRANS);
    g_ShowBZD[slot] = Bit(PAWN_MENU_BZD);
}

}  // namespace

void GamePawnMenuStartup() {
    g_PawnMenuOptions = 0;
    g_SimonSaysX = 0;
    for (int i = 0; i < PAWN_MENU_SLOTS; ++i) {
        // The level manager makes this match's pawns before it starts its systems, and each has
        // entered its first state by then: their names stay, only empty slots forget the last match's.
        if (!g_Pawns[i]) {
            g_ScriptName[i] = FName_NONE;
            g_FSMStateName[i] = FName_NONE;
        }
        // A per-slot vector array added later has to join this list, or it would carry the last
        // match's values over.
        for (s_Vector3* v : {g_LeapAtLoc, g_LeapAtBoneLoc, g_LeapAtTarget, g_LeapAtSource, g_SplineStart, g_SplineEnd,
                             g_SplineYVector, g_RotationYPositive, g_SplineOffset})
            v[i] = Vec(0.0f, 0.0f, 0.0f);
        for (uint8_t* flag : {g_ShowCapCollision, g_ShowSphereCollision, g_ShowRopeCollision, g_ShowTargeting,
                              g_Proximity, g_ShowLastExportTrans, g_ShowBZD})
            flag[i] = 0;
        g_TimeToGround[i] = 0;
    }
    GamePawn_ManagerLocals = s_GamePawn_Manager_locals{};
    // A task left from an earlier start is killed first; otherwise two would draw the overlay at
    // once.
    if (GamePawnMenuUpdateThreadPtr) ThreadKill(GamePawnMenuUpdateThreadPtr);
    GamePawnMenuUpdateThreadPtr = ThreadInsertPriorityDebug("GamePawnMenuUpdateThread", nullptr, &GamePawn_ManagerLocals,
                                                            GamePawnMenuUpdateThread, nullptr, 4050);
}

void GamePawnMenuShutdown() {
    if (GamePawnMenuUpdateThreadPtr) ThreadKill(GamePawnMenuUpdateThreadPtr);
    // Forgetting the pointer lets a second shutdown, or the next startup, pass without killing a
    // task that is already gone.
    GamePawnMenuUpdateThreadPtr = nullptr;
}

void GamePawnMenuUpdateThread(s_thread*, void*) {
    g_SimonSaysX = Bit(PAWN_MENU_SIMON_SAYS_X) ? 1 : 0;
    if (Bit(PAWN_MENU_VOLUME_SPLINES)) DrawVolumeSplines();
    // Stops at the first empty slot, so pawns are expected to fill the slots from 0 without gaps.
    for (int slot = 0; slot < PAWN_MENU_SLOTS && g_Pawns[slot]; ++slot) {
        const AGamePawn* pawn = g_Pawns[slot];
        // Hiding the first pawn also hides the world points, since they are drawn during its turn.
        if ((slot == 0 && Bit(PAWN_MENU_HIDE_PAWN_1)) || (slot == 1 && Bit(PAWN_MENU_HIDE_PAWN_2))) continue;
        s_Vector3 anchor = Vec(0.0f, 0.8f, 0.0f);
        if (pawn->QorObject) {
            anchor = pawn->QorObject->centerPos;
            anchor.y += 0.8f;
        }
        SetPawnFlags(slot);
        if (slot == 0 && Bit(PAWN_MENU_WORLD_POINTS)) DrawWorldPoints();
        if (Bit(PAWN_MENU_POSITION_LOCATOR) || Bit(PAWN_MENU_ROTATION)) DrawBones(pawn);
        if (Bit(PAWN_MENU_POSITION)) DrawPosition(pawn);
        if (Bit(PAWN_MENU_LEAP_AT)) DrawLeap(slot);
        if (Bit(PAWN_MENU_LEAP_AT_SPLINE)) DrawLeapSpline(slot);
        DrawLabels(pawn, slot, anchor);
    }
    // The request is cleared before printing, so one setting gives one printout.
    if (g_PrintFNames) {
        g_PrintFNames = 0;
        FName::DisplayFNames();
    }
}
