// stand-in for what the spatial triggers ask of weapons: whether one is held.
#pragma once

class AGameWeapon;

// stand-in: no weapon is held until pawns pick weapons up.
inline bool AnimFSMWeaponIsHeld(const AGameWeapon*) { return false; }
