// The create-a-player screen's set, "LEVELS/CAPLVL1.WAD": the scene model "CAPLEVEL" and its placed
// objects "GDCAPLEVEL". The set is made around the spot the preview stands on and the screen's three
// cameras: a round dais whose top is the preview's floor, a wider floor a step below it and a curved
// backdrop behind, wide and tall enough to fill every camera's view, all within the cameras' near and
// far planes. Its light is baked into the vertex colours (a pool of light on the dais, the floor and the
// backdrop darkening away from it); the scene draws it at full ambient. The placed objects mark where the
// preview stands and the three cameras, and place the preview's key light: a directional light with an
// ambient override, which light the preview alone (the scene takes point lights only).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/lib/ContentGeometry.h"

// The archive's path under the disc's root, the scene model's name and the placed objects' name.
constexpr const char* CAP_SET_ARCHIVE_PATH = "DATA/LEVELS/CAPLVL1.WAD";
constexpr const char* CAP_SET_MODEL = "CAPLEVEL";
constexpr const char* CAP_SET_PLACED_OBJECTS = "GDCAPLEVEL";

// The measures of the set around the preview's spot, in metres.
struct CapSetShape {
    float daisRadius = 1.5f;    // the dais, its top at the preview's feet
    float stepHeight = 0.25f;   // the dais stands this high on the floor
    float floorRadius = 7.0f;   // the floor around it
    float backdropRadius = 6.0f;
    float backdropHeight = 8.0f;  // above the floor
    float backdropSpan = 4.2f;    // radians round the preview, centred away from the cameras
};

// The archive's bytes.
std::vector<uint8_t> CapSetArchive(const CapSetShape& shape = CapSetShape());
