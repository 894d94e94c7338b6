// The weapons' lines of the developer trace (the host's --trace-pawns): one when a weapon is spawned
// (its slot, model and spot), and after each pawn update one whenever a weapon changes hands, is let
// go, comes to rest on the floor, loses health or dies.
#pragma once

#include <cstdint>

class AGameWeapon;

void GameWeaponTraceSpawn(int32_t Slot, const char* Model, const AGameWeapon* Weapon);
// Prints this frame's changes when the trace is on; does nothing otherwise.
void GameWeaponTraceFrame();
// Forgets the weapons traced so far.
void GameWeaponTraceForget();
