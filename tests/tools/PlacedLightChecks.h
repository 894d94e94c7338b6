// A placed scene light as a set's level data holds it, read by the content tests.
#pragma once

#include <gtest/gtest.h>

#include "game/InstanceSceneLight.h"

// The level's directional light over an ambient override: a placed light of another type reaches the
// models as a light from its own spot and its direction is never read. Light and ambient add up to at
// most 1.0 in each channel, so the face turned full to the light keeps the costume's colours, and the
// light outweighs the ambient, so the faces it misses show darker.
inline void ExpectADirectionalLightWithHeadroom(const s_INSTANCE_SCENE_LIGHT& light) {
    EXPECT_EQ(light.light.type, uint32_t(LIGHT_TYPE_DIRECTIONAL));
    EXPECT_GT(light.radius, 0.0f) << "a placed light of radius 0 only marks the specular position";
    const s_Vector4& d = light.light.direction;
    EXPECT_NEAR(d.x * d.x + d.y * d.y + d.z * d.z, 1.0f, 1e-4f);
    const float diffuse[3] = {light.light.diffuse.x, light.light.diffuse.y, light.light.diffuse.z};
    const float ambient[3] = {light.SceneAmbient.x, light.SceneAmbient.y, light.SceneAmbient.z};
    for (int c = 0; c < 3; ++c) {
        EXPECT_GT(ambient[c], 0.0f) << "channel " << c << ": no ambient override";
        EXPECT_GT(diffuse[c], ambient[c]) << "channel " << c;
        EXPECT_LE(diffuse[c] + ambient[c], 1.0f + 1e-4f) << "channel " << c;
    }
}
