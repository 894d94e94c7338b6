// stand-in for what the fall retiming needs of the rope collision, which is not built yet: the contact
// test of two line cylinders.
#pragma once

#include "game/GamePawn/GamePawnUpdate.h"

// Non-zero when the two cylinders touch: their axes' segments come closer than the two radii together.
// out receives the push-out direction of line1 from line2 (its one caller reads only the result).
int CollisionCollide2Lines(s_clothcollisoncylinder* line1, s_clothcollisoncylinder* line2, s_Vector3* out);
