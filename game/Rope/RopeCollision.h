// Line-and-cylinder geometry of the rope collision: the nearest point of a segment to a point or to
// another line, and the contact tests built on them. All in engine units.
#pragma once

#include "game/GamePawn/GamePawnUpdate.h"

// 1 when c lies within the cylinder's radius + pointRadius of its axis segment, writing the nearest axis
// point to testPoint; 0 otherwise (testPoint untouched). posOnLine (0 to 1 along the axis) is always
// written.
int CheckCylinderAndPoint(s_clothcollisoncylinder* cyl, s_Vector3* c, float pointRadius, float* posOnLine,
                          s_Vector3* testPoint);
// The point of the line's segment nearest to c into out; returns where it lies along the segment (0 to 1).
float CollisionClosestPointBetweenLineAndPoint(s_clothcollisoncylinder* line, s_Vector3* c, s_Vector3* out);
// The point of line's segment nearest to the infinite axis of c into out, and where it lies (0 to 1);
// parallel axes give line's start point and 0.
float CollisionClosestPointBetween2Lines(s_clothcollisoncylinder* c, s_clothcollisoncylinder* line, s_Vector3* out);
// Non-zero when the two cylinders touch: the point of line2 nearest line1's axis lies within the two
// radii of line1's axis segment. out receives the offset of that point from line1's axis on contact,
// the zero vector otherwise.
int CollisionCollide2Lines(s_clothcollisoncylinder* line1, s_clothcollisoncylinder* line2, s_Vector3* out);
