// The mannequin's animations, made from poses in code: idle, eight walks whose root motion runs along the
// walk directions' centre angles, run, punch, hit reaction, knock-down, grounded, get-up, pin and pinned
// (a pair about one origin), celebrate and dejected. Every animation drives the same bones, bone 35 (the
// root-motion bone) among them, with keyed float channels at 15 keys a second.
//
// Directions: an animation's root motion at angle a runs along the forward axis (+Z) turned by a about the
// up axis, (sin a, 0, cos a); 90 is towards the wrestler's left (+X).
#pragma once

#include <string>
#include <vector>

#include "tools/lib/Mannequin.h"
#include "tools/lib/PhaWriter.h"

// The kinds of motion the generator makes; a manifest animation names one of them.
const std::vector<std::string>& MannequinAnimKinds();
bool MannequinAnimKnown(const std::string& kind);
// The eight walk kinds in walk-direction order 0 to 7 and their centre angles in degrees.
struct MannequinWalk {
    const char* kind;
    float angle;
};
const std::vector<MannequinWalk>& MannequinWalks();
// Whether the kind loops (played with repeat).
bool MannequinAnimLoops(const std::string& kind);

// The animation of `kind` under `name`; the kind must be known.
PhaAnim MannequinAnim(const MannequinDesc& desc, const std::string& kind, const std::string& name);
