// The mannequin's animations, made from poses in code: idle, walks whose root motion runs along their
// direction, run, punch, kick, hit reaction, knock-down, grounded, get-up, pin and pinned (a pair about one
// origin), celebrate and dejected, the entrance, the menus' poses guard (fists up, bobbing) and flex, and the
// chair's hold (standing and walking), pick-up, swing and drop. Every
// animation drives the same bones, bone 35 (the root-motion bone) among them, with keyed float channels
// at 15 keys a second.
//
// Directions: a walk at angle a moves along the forward axis (+Z) turned by a towards the wrestler's
// right: (-sin a, 0, cos a), so 90 walks right (-X) and -90 left (+X).
#pragma once

#include <string>
#include <vector>

#include "tools/lib/Mannequin.h"
#include "tools/lib/PhaWriter.h"

// What the manifest asks of one animation: the kind of motion, a walk's angle, whether it repeats.
struct MannequinMotion {
    std::string kind;
    float angle = 0.0f;
    bool loop = false;
};

// Whether the generator makes motions of this kind (the manifest's kinds: idle, walk, run, punch, kick,
// hitReaction, knockDown, grounded, getUp, pin, pinned, celebrate, dejected, entrance, guard, flex,
// weaponHold, weaponWalk, weaponPickup, weaponSwing, weaponDrop).
bool MannequinAnimKnown(const std::string& kind);
// The height of the floor a known kind's body stands on over its root: 0, or for the entrance, whose
// root stands under the ring, the mat's top.
float MannequinFloor(const std::string& kind);
// Every kind once, the walk at each of the walk directions' centre angles (direction order 0 to 7), each
// with the repeat it is made for.
const std::vector<MannequinMotion>& MannequinMotions();
// The walk directions' centre angles in direction order 0 to 7.
const std::vector<float>& MannequinWalkAngles();

// The animation `name` of the motion for the body `body`; the kind must be known. No box of the body
// passes below the floor he stands on: where a pose would put one there, the hips rise.
PhaAnim MannequinAnim(const MannequinMotion& motion, const std::string& name, const MannequinDesc& body);
