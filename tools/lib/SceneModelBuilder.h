// A rigid scene model (an arena, a set) made of quads: the drawn quads in the vertex colours of one white
// unlit material (or, textured, of a material over a texture of its own), grouped into meshes under a
// drawing octree, and the collision faces with their own
// octree. The scene draws such a model mesh by mesh through its drawing octree, so a model without one
// draws nothing as a scene.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tools/lib/ContentGeometry.h"
#include "tools/lib/PhmWriter.h"

// The colour 0xRRGGBB with every channel times `f`, rounded.
uint32_t SceneShade(uint32_t rgb, float f);

struct SceneSurface {
    uint32_t colour = 0;
    int16_t surface = 0;
};

// Adds the quad `q` to a model's collision faces (its four vertices, its normal and the face record with
// `flags`, the axis bits of the normal and `surface`).
void PhmAddCollisionQuad(PhmSpec& model, const ContentQuad& q, uint16_t flags, int16_t surface);

class SceneModelBuilder {
public:
    // Positions are stored in 16 bits with `fractionBits` below the point: 10 keeps them within 32 m of
    // the origin, to the millimetre.
    explicit SceneModelBuilder(uint32_t fractionBits = 10) : m_FractionBits(fractionBits) {}

    // A drawn quad (sides shaded darker than tops) and, with collision flags, its collision face.
    void Quad(const ContentQuad& q, uint32_t colour, uint16_t collision, int16_t surface, bool draw = true);
    // A drawn quad with a colour of its own at each corner (0xRRGGBB, as given: the caller bakes the light
    // into them), and no collision face.
    void LitQuad(const ContentQuad& q, const std::array<uint32_t, 4>& colours);
    // An unlit white material over the texture `texture` (tiled), for TexturedQuad: its number. Without
    // `depthWrite` its faces are depth tested but leave the depth as it was, so that what is drawn after
    // them (the stands' flashes) shows over them.
    uint32_t TexturedMaterial(const std::string& texture, bool depthWrite = true);
    // A drawn quad of the material `material` (of TexturedMaterial) with the texture coordinates `uv` at
    // its corners, the texture times `colour` (0xRRGGBB, as given), and no collision face.
    void TexturedQuad(const ContentQuad& q, uint32_t colour, const std::array<std::array<float, 2>, 4>& uv,
                      uint32_t material);
    // A box: the top faces up and blocks players; the sides block players and the camera. The bottom is
    // neither drawn nor solid.
    void Box(const Vec3& lo, const Vec3& hi, const SceneSurface& s, uint32_t sideColour);

    std::vector<uint8_t> Bytes();

private:
    void Corners(const ContentQuad& q, const std::array<uint32_t, 4>& rgba, uint32_t material = 0);

    uint32_t m_FractionBits;
    PhmSpec m_Model;
    std::vector<std::array<uint16_t, 4>> m_Strips;
    std::vector<uint32_t> m_StripMaterials;  // each strip's material
    std::vector<std::pair<std::string, bool>> m_Textures;  // the textured materials' textures and depth
                                                           // writes, from material 1 on
    std::vector<Vec3> m_CollVerts;
    std::vector<std::vector<uint16_t>> m_Faces;
    Vec3 m_Min{1e9f, 1e9f, 1e9f}, m_Max{-1e9f, -1e9f, -1e9f};
};
