/*
 * Builds the cut scenes' share of the disc: the lighting truss and the entrance items as box
 * models, their archives, two screen movies and the compiled scenes. The model functions collect
 * boxes in one mesh and then set the draw commands and bounds by hand, so a change to a box must
 * be carried over to the bounds. CutsceneWriteDisc ties it together, writing everything before the
 * optional playback, which reads the scenes back from the disc.
 */
#include "tools/lib/CutsceneDisc.h"

#include <cmath>

#include "tools/lib/ArenaBuilder.h"
#include "tools/lib/ContentCommon.h"
#include "tools/lib/CsfSource.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/FrontEndData.h"
#include "tools/lib/GameManifest.h"
#include "tools/lib/GrpWriter.h"
#include "tools/lib/WadBuilder.h"

namespace {

constexpr uint32_t TRUSS_GROUP_ID = 51;  // 2 is the spooled animation bank's
constexpr uint32_t ITEM_COLOUR = 0xC8A030;
constexpr uint32_t GIRDER_COLOUR = 0x5C6168, LAMP_COLOUR = 0xE8E4D0;

}  // namespace

// A square frame 10.4 units a side with its underside at y = 0 and its top at 0.45; the lamps hang
// 0.35 below.
PhmSpec CutsceneTrussModel() {
    constexpr float HALF = 5.2f, BAR = 0.18f, DEPTH = 0.45f;
    PhmSpec s;
    PhmMesh mesh;
    // The frame: two girders along x, two along z, and the cross through the middle.
    ArenaAddBox(s, mesh, {-HALF, 0, -HALF}, {HALF, DEPTH, -HALF + BAR}, GIRDER_COLOUR);
    ArenaAddBox(s, mesh, {-HALF, 0, HALF - BAR}, {HALF, DEPTH, HALF}, GIRDER_COLOUR);
    ArenaAddBox(s, mesh, {-HALF, 0, -HALF}, {-HALF + BAR, DEPTH, HALF}, GIRDER_COLOUR);
    ArenaAddBox(s, mesh, {HALF - BAR, 0, -HALF}, {HALF, DEPTH, HALF}, GIRDER_COLOUR);
    ArenaAddBox(s, mesh, {-HALF, 0, -BAR / 2}, {HALF, DEPTH, BAR / 2}, GIRDER_COLOUR);
    ArenaAddBox(s, mesh, {-BAR / 2, 0, -HALF}, {BAR / 2, DEPTH, HALF}, GIRDER_COLOUR);
    // Lamps under the outer girders, five a side.
    for (int i = 0; i < 5; ++i) {
        // Gives the places -4.16, -2.08, 0, 2.08 and 4.16 along a girder. Each pass adds one lamp
        // to each of the four outer girders, centred on the bar's width.
        const float t = -HALF * 0.8f + float(i) * HALF * 0.4f;
        for (const Vec3& at : {Vec3{t, 0, -HALF + BAR / 2}, Vec3{t, 0, HALF - BAR / 2}, Vec3{-HALF + BAR / 2, 0, t},
                               Vec3{HALF - BAR / 2, 0, t}})
            ArenaAddBox(s, mesh, {at[0] - 0.15f, -0.35f, at[2] - 0.15f}, {at[0] + 0.15f, 0.0f, at[2] + 0.15f}, LAMP_COLOUR);
    }
    // Has to follow the last box, since it takes the finished polygon count. The count is stored
    // in 16 bits, which limits the mesh to 65535 polygons.
    mesh.commands = {{phm::MCMD_MATERIAL, 0, 0, 0}, {phm::MCMD_TRI_LIST, 0, uint16_t(mesh.numPolygons), 0}};
    mesh.center = s.center = {0, DEPTH / 2, 0, 0};
    mesh.min = s.min = {-HALF, -0.35f, -HALF, 0};
    mesh.max = s.max = {HALF, DEPTH, HALF, 0};
    // About 7.37, just beyond the frame's corners, which lie about 7.36 from the centre.
    mesh.radius = s.radius = std::sqrt(2 * HALF * HALF + DEPTH * DEPTH);
    s.meshes.push_back(mesh);
    s.materials.push_back(ContentMaterial(0xFFFFFF, false));
    s.fractionBits = 8;
    return s;
}

// The group's entry finds the model by the name TRUSS, so the two must stay alike. The group id is
// likewise given twice, in the group and in its archive entry, from one constant.
std::vector<uint8_t> CutsceneTrussArchive() {
    GrpSpec group;
    group.name = "TRUSSMODELGROUP";
    group.groupId = TRUSS_GROUP_ID;
    group.defs.push_back({"TRUSS", 0, 0, 0, 0, 0.0f, 1000.0f, 0, -1});
    return WadBuilder()
        .Add("TRUSS", "PHM", PhmBytes(CutsceneTrussModel()))
        .Add("TRUSSMODELGROUP", "GRP", GrpBytes(group), TRUSS_GROUP_ID)
        .End()
        .Bytes();
}

PhmSpec CutsceneItemModel() {
    // A gold case standing on the mat at the wrestler's side, in his model's units (the game draws items
    // at a hundredth, a quarter turn about Y, about the entrance's origin under the mat).
    PhmSpec s;
    PhmMesh mesh;
    ArenaAddBox(s, mesh, {45, 100, -18}, {85, 128, 18}, ITEM_COLOUR);
    // Set after the box for the same reason as in the truss: the polygon count must be final.
    mesh.commands = {{phm::MCMD_MATERIAL, 0, 0, 0}, {phm::MCMD_TRI_LIST, 0, uint16_t(mesh.numPolygons), 0}};
    // The middle of the box: (45 + 85) / 2 = 65 and (100 + 128) / 2 = 114. These values and the
    // limits below repeat the box's corners and must change with them.
    mesh.center = s.center = {65, 114, 0, 0};
    mesh.min = s.min = {45, 100, -18, 0};
    mesh.max = s.max = {85, 128, 18, 0};
    mesh.radius = s.radius = 30.0f;
    s.meshes.push_back(mesh);
    s.materials.push_back(ContentMaterial(0xFFFFFF, false));
    s.fractionBits = 4;
    return s;
}

// Stops at the first failure with the reason in error; files already written remain.
bool CutsceneWriteDisc(const std::string& disc, const std::string& dataDir, const GameManifest& manifest, bool verify,
                       std::string* error) {
    std::vector<CsfSourceScene> scenes;
    // The screens: the arena's movie in the arena's colours of blue, wrestler 201's in red and gold.
    const ManifestMovie arena{"MOVIES/LEVELS/ARENA1", 0x1E4FA0, 0x0A1530};
    const ManifestMovie entrance{"MOVIES/CHARS/JMB201", 0xC8281E, 0xE0B030};
    for (const ManifestWrestler& w : manifest.wrestlers) {
        // A wrestler without entrance items gets no archive.
        if (w.entranceItems.empty()) continue;
        WadBuilder items;
        // Every item gets the same case model, stored under the item's own name.
        for (const ManifestEntranceItem& it : w.entranceItems) items.Add(it.modelName, "PHM", PhmBytes(CutsceneItemModel()));
        if (!DiscWriteFile(disc, "DATA/CHARS/" + w.entranceWad + ".WAD", items.End().Bytes(), error)) return false;
    }
    // The chain runs strictly in order and ends at the first false. The scenes must be loaded
    // before they are written, and playback comes last because it reads the written files. The
    // effects archive is written with no entries, only its end.
    return CsfSourceLoadFolder(dataDir + "/cutscenes", manifest, &scenes, error) &&
           CsfWriteScenes(disc + "/DATA", scenes, error) &&
           DiscWriteFile(disc, "DATA/TRUSS.WAD", CutsceneTrussArchive(), error) &&
           DiscWriteFile(disc, "DATA/PARTICLE/FX.WAD", WadBuilder().End().Bytes(), error) &&
           DiscWriteFile(disc, FrontEndMoviePath(arena), FrontEndMovieBytes(arena), error) &&
           DiscWriteFile(disc, FrontEndMoviePath(entrance), FrontEndMovieBytes(entrance), error) &&
           (!verify || CsfVerifyScenes(disc + "/DATA", scenes, error));
}
