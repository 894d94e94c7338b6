// A stand-in wrestler model for the tests of player creation: a skinned bar the size of a wrestler.
#pragma once

#include "tests/engine/model/ModelFixture.h"
#include "tests/game/MatchHeapBlocks.h"

// A wrestler-sized bar in centimetres: the skinned bar 100 times larger (2 m tall at the object's
// scale of 0.01), with one collision sphere on bone 0 when `spheres` is set.
inline PhmSpec WrestlerBar(bool spheres) {
    PhmSpec s = SkinnedBar(0.4f);
    s.fractionBits = 4;
    s.radius = 200.0f;
    s.center = {10.0f, 20.0f, 30.0f, 0.0f};
    for (PhmSkinnedVertex& v : s.skinned)
        for (float& c : v.coord) c *= 100.0f;
    s.bones[1].local[7] = 100.0f;
    s.bones[1].model2Bone[7] = -100.0f;
    if (spheres) {
        PhmSphere sphere;
        sphere.group = 1;
        sphere.radius = 30.0f;
        s.spheres = {sphere};
    }
    return s;
}

