// The per-frame tick of the match's pawns' animation state machines.
#pragma once

#include <cstdint>

struct s_hmodel;
class AGamePawn;

// The eight directional walks (0, 40, 90, 140, 180, -140, -90 and -40 degrees), again for a held
// weapon, and a closing 0.
extern const uint32_t WalkAnims[17];
// Per player, the engine pass of the last walk update.
extern uint32_t WalkFrame[4];
// Draws the last exported root motion.
extern uint8_t g_ShowLastExportTrans[4];

// The blend percentage (0 at the main animation's angle, 50 at the border angle) of the neighbouring
// walk for a direction between the two; a direction outside them is fatal.
int CalcBlendPercent(int currentDir, int primaryAnimAngle, int blendAngle);
// The model update of a pawn in a walk state: picks and blends the two walks around its walk
// direction. params is the pawn; the pawn's own mesh model is used.
void AnimationWalkUpdateCallback(s_hmodel* hmodel, void* params);
// Runs the first frame of the walk script on the pawn's script player.
void RunScriptCommandsForWalk(AGamePawn* pPawn);
