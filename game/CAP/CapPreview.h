// The preview builder: the one created-player builder object, made from the record being edited, that
// the create-a-player screen keeps alive, turns, animates and draws in its lit set, and that the main
// menu and player select make only long enough to bake a saved created player into an output slot:
// BakeCapModel (player select then makes the slot's model with CreateCapHModel).
#pragma once

#include <cstdint>

#include "engine/MathUtil.h"
#include "game/CAP/CapModel.h"

struct s_wad;

// The body archive every created player is built from.
constexpr const char* kCapTestWadName = "CHARS\\CAPTEST.WAD";
// The preview's idle animation (a symbolic id).
constexpr uint32_t kCapIdleAnim = 0x800017D2;
// Where the preview stands in the create-a-player set, and its first yaw.
extern const s_Vector3 kCapPreviewPosition;
constexpr float kCapPreviewStartYaw = 3.14159265f;

// The current builder, or null.
extern CapModel* DebugCapModel;
// The loaded body archive, or null.
extern s_wad* DebugCapWad;
// Draws the baked texture flat over the screen (a development switch, off).
extern bool ShowCapTexture;
// The number of lights the last preview draw had to add because no scene light reached the preview.
extern int CapPreviewTemporaryLights;

// Builds DebugCapModel from g_GlobalCapModelInfo: the part table, the chosen parts, then (when the body
// archive loads) the 24 body meshes, bone scaling, the start yaw and the idle animation; with `bake`
// non-zero the texture is baked too. Without the body archive the builder has its parts only.
void LoadDebugCap(int bake);
// Releases the builder, its data and animation, the body archive and the part table.
void FreeDebugCap();
// A saved created player baked into output slot `slot`: the record (when given) copied into
// g_GlobalCapModelInfo, LoadDebugCap(0), the slot set, BakeTextures, BakeMeshes, FreeDebugCap.
void BakeCapModel(const CAPModelInfo* saved, int32_t slot);
// Draws the builder when there is one.
void RenderDebugCap();
// The event callback that brings the preview back to idle.
void AnimCallback(void* record, void* data);
