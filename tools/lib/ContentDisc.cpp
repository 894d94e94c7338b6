#include "tools/lib/ContentDisc.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "tools/lib/ArenaBuilder.h"
#include "tools/lib/CrowdArt.h"
#include "tools/lib/FontBaker.h"
#include "tools/lib/Mannequin.h"
#include "tools/lib/MannequinAnims.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/WadBuilder.h"
#include "tools/lib/WrlWriter.h"

namespace {

constexpr size_t CHUNK_NAME_MAX = 15;    // a chunk name and its terminator fill 16 bytes
constexpr size_t ARCHIVE_NAME_MAX = 31;  // archive names stay under 32 characters
constexpr uint32_t CAGE_GROUP_ID = 50;  // no other archive on the disc uses it
constexpr uint32_t WORLD_GROUP_ID = 70;  // nor this one

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what;
    return false;
}

bool NameFits(const std::string& name, size_t max, const char* what, std::string* error) {
    if (!name.empty() && name.size() <= max) return true;
    return Fail(error, std::string(what) + " \"" + name + "\" must have 1 to " + std::to_string(max) + " characters");
}

// Adds a file to the list; never fails (the archive names were checked when they were made).
bool Put(std::vector<ContentFile>* files, const std::string& path, std::vector<uint8_t> bytes, std::string*) {
    files->push_back({path, std::move(bytes)});
    return true;
}

std::vector<uint8_t> Archive(const std::vector<WadChunk>& chunks) {
    WadBuilder w;
    for (const WadChunk& c : chunks) w.Add(c.name, c.type, c.payload, c.id);
    return w.End().Bytes();
}

bool WriteWrestlers(std::vector<ContentFile>* disc, const ContentPlan& plan, const MannequinDesc& man, std::string* error) {
    for (size_t i = 0; i < plan.wrestlers.size(); ++i) {
        const ContentWrestler& w = plan.wrestlers[i];
        if (w.modelCount < 1 || size_t(w.modelCount) > man.costumes.size())
            return Fail(error, "wrestler archive \"" + w.wadName + "\" has " + std::to_string(w.modelCount) +
                                   " costumes; the mannequin has " + std::to_string(man.costumes.size()));
        for (int32_t n = 0; n < w.modelCount; ++n) {
            const std::string path = "CHARS/" + w.wadName + std::to_string(n + 1) + ".WAD";
            const std::string model = w.modelName + man.costumes[size_t(n)].letter;
            const uint32_t colour = size_t(n) < w.colours.size() ? w.colours[size_t(n)] : man.costumes[size_t(n)].colour;
            // Each archive carries its model's texture, ahead of the model that reads it: the wrestler's
            // own face (the i-th, round the faces) over his colour of that attire.
            const std::string texture = MannequinTextureName(model);
            if (!NameFits(path, ARCHIVE_NAME_MAX, "archive", error) || !NameFits(model, CHUNK_NAME_MAX, "model", error) ||
                !NameFits(texture, CHUNK_NAME_MAX, "texture", error) ||
                !Put(disc, "DATA/" + path,
                     Archive({{texture, "TIM", TimBytes(MannequinTexture(man, i, colour))},
                              {model, "PHM", PhmBytes(MannequinModel(man, texture))}}),
                     error))
                return false;
        }
    }
    return true;
}

bool WriteArenas(std::vector<ContentFile>* disc, const ContentPlan& plan, const ArenaDesc& arena, std::string* error) {
    std::set<std::string> crowds;
    for (const ContentArena& a : plan.arenas) {
        const std::string level = "GD" + a.modelName;
        if (!NameFits(a.wadName + ".WAD", ARCHIVE_NAME_MAX, "archive", error) ||
            !NameFits(level, CHUNK_NAME_MAX, "level data", error) || !NameFits(a.turnbuckle, CHUNK_NAME_MAX, "model", error))
            return false;
        std::vector<WadChunk> chunks = {{a.modelName, "PHM", ArenaSceneBytes(arena)},
                                        {level, "GAM", GamBytes(ArenaLevelData(arena, CONTENT_CAGE_GROUP))}};
        for (const auto& [name, texture] : ArenaHallTextures()) chunks.push_back({name, "TIM", TimBytes(texture)});
        for (size_t i = 0; i < 3; ++i) {
            if (!NameFits(a.ropeTextures[i], CHUNK_NAME_MAX, "rope texture", error)) return false;
            chunks.push_back({a.ropeTextures[i], "TIM", TimBytes(ArenaStripeTexture(arena.ropeColours[i]))});
        }
        // The turnbuckle stands where the ropes' turnbuckles are placed, its +z pointing away from the ring:
        // the pad lies back along -z, on the post where the ropes meet.
        const float t = arena.turnbuckleHalf, back = arena.turnbuckleReach;
        chunks.push_back({CONTENT_TURNBUCKLE_SHINE, "TIM", TimBytes(ArenaShineTexture())});
        chunks.push_back({a.turnbuckle, "PHM",
                          PhmBytes(ArenaTurnbuckleModel({-t, -t, -back - t}, {t, t, -back + t}, arena.turnbuckleColour,
                                                        CONTENT_TURNBUCKLE_SHINE))});
        chunks.push_back({"NOOBJECT", "PHM", PhmBytes(ArenaBoxModel({-0.05f, 0, -0.05f}, {0.05f, 0.1f, 0.05f}, 0xFF00FF))});
        if (!Put(disc, "DATA/" + a.wadName + ".WAD", Archive(chunks), error)) return false;
        if (a.crowdWadName.empty() || !crowds.insert(a.crowdWadName).second) continue;
        // The crowd: its sprite sets in their archive, and the light map beside the archives.
        if (!NameFits(a.crowdWadName + ".WAD", ARCHIVE_NAME_MAX, "archive", error) ||
            !NameFits("CRWD/" + a.crowdLightMap + ".TGA", ARCHIVE_NAME_MAX, "light map", error))
            return false;
        if (!Put(disc, "DATA/" + a.crowdWadName + ".WAD", Archive(CrowdArtChunks(arena)), error) ||
            !Put(disc, "DATA/CRWD/" + a.crowdLightMap + ".TGA",
                 CrowdLightMapBytes(arena, CONTENT_CROWD_LIGHT_MAP_SIZE, a.lightMapRadius), error))
            return false;
    }
    // The steel cage: one chain-link wall model under the group the level data's cage instances name.
    const float half = arena.cageAt;
    GrpSpec group;
    group.name = CONTENT_CAGE_GROUP;
    group.groupId = CAGE_GROUP_ID;
    group.defs.push_back({"CAGEWALL", 0, 0, 0, 0, 0.0f, 1000.0f, 0, -1});
    if (!Put(disc, "DATA/STLCAGE.WAD",
             Archive({{CONTENT_CAGE_TEXTURE, "TIM", TimBytes(ArenaChainLinkTexture(0xFFFFFF))},
                      {"CAGEWALL", "PHM",
                       PhmBytes(ArenaCageWallModel({-half, 0, -0.03f}, {half, arena.cageHeight, 0.03f}, arena.cageColour,
                                                   CONTENT_CAGE_TEXTURE, arena.post.surface))},
                      {CONTENT_CAGE_GROUP, "GRP", GrpBytes(group), CAGE_GROUP_ID}}),
             error))
        return false;
    // The resource viewer's sample world: one atom placing the arena's scene under a model group of its
    // own, centred on the point where the world view starts (-800, 2, 600), so the view opens on the ring.
    // Only the viewer opens it; no level loads it.
    GrpSpec worldGroup;
    worldGroup.name = CONTENT_WORLD_GROUP;
    worldGroup.groupId = WORLD_GROUP_ID;
    worldGroup.defs.push_back({CONTENT_WORLD_SCENE, 0, 0, 0, 0, 0.0f, 100000.0f, 0, -1});
    WrlAtom atom;
    atom.matrix[3] = -800.0f, atom.matrix[11] = 600.0f;
    atom.center = {-800.0f, 0.0f, 600.0f};
    atom.radius = std::max({-arena.floorMinX, arena.floorMaxX, -arena.floorMinZ, arena.floorMaxZ}) * std::sqrt(2.0f);
    atom.groupId = WORLD_GROUP_ID;
    WrlSpec world;
    world.name = CONTENT_WORLD;
    world.atoms.push_back(atom);
    std::vector<WadChunk> worldChunks = {{CONTENT_WORLD_SCENE, "PHM", ArenaSceneBytes(arena)},
                                         {CONTENT_WORLD_GROUP, "GRP", GrpBytes(worldGroup), WORLD_GROUP_ID},
                                         {CONTENT_WORLD, "WRL", WrlBytes(world)}};
    for (const auto& [name, texture] : ArenaHallTextures()) worldChunks.push_back({name, "TIM", TimBytes(texture)});
    if (!Put(disc, "DATA/" + std::string(CONTENT_WORLD_ARCHIVE), Archive(worldChunks), error))
        return false;
    // The weapons: boxes of their hit boxes, the chair and the plank in the standard archive.
    std::vector<WadChunk> standard, extra;
    for (const ContentWeapon& w : plan.weapons) {
        if (!NameFits(w.model, CHUNK_NAME_MAX, "weapon model", error)) return false;
        const WadChunk chunk = {w.model, "PHM", PhmBytes(ArenaBoxModel(w.min, w.max, arena.weaponColour))};
        if (w.model == "WPN_SCHAIR" || w.model == "WPN_2X4") standard.push_back(chunk);
        if (w.model != "WPN_SCHAIR") extra.push_back(chunk);
    }
    return Put(disc, "DATA/STDWEAP.WAD", Archive(standard), error) &&
           Put(disc, "DATA/EXTWEAP.WAD", Archive(extra), error);
}

bool WriteAnimations(std::vector<ContentFile>* disc, const ContentPlan& plan, const MannequinDesc& man, std::string* error) {
    std::vector<PhaBank> banks(plan.banks.size());
    for (size_t b = 0; b < plan.banks.size(); ++b) banks[b].bankNum = plan.banks[b].bank;
    std::set<int32_t> symbols;
    for (const ContentAnimation& a : plan.animations) {
        if (!MannequinAnimKnown(a.motion.kind))
            return Fail(error, "animation \"" + a.name + "\" is listed but not made: no motion of the kind \"" +
                                   a.motion.kind + "\"");
        if (!symbols.insert(a.symbol).second) return Fail(error, "symbol " + std::to_string(a.symbol) + " is used twice");
        if (a.bank < 0 || size_t(a.bank) >= banks.size())
            return Fail(error, "animation \"" + a.name + "\" is in bank " + std::to_string(a.bank) + ", which is not listed");
        PhaBank& bank = banks[size_t(a.bank)];
        if (a.index != int32_t(bank.anims.size()))
            return Fail(error, "animation \"" + a.name + "\" stands at " + std::to_string(bank.anims.size()) +
                                   " in its bank, not at its index " + std::to_string(a.index));
        bank.anims.push_back(MannequinAnim(a.motion, a.name, man));
    }
    for (size_t b = 0; b < plan.banks.size(); ++b) {
        const ContentBank& bank = plan.banks[b];
        if (!NameFits(bank.archive, ARCHIVE_NAME_MAX, "archive", error) || !NameFits(bank.chunk, CHUNK_NAME_MAX, "bank", error))
            return false;
        // A spooled bank's archive is its spool file: the bank chunk first, so the animations' data lies at
        // fixed places in the file. The game loads the archive from "DATA" and opens the spool file by its
        // path from the disc's root, so both places hold it.
        const std::vector<uint8_t> bytes = Archive({{bank.chunk, "PHA", PhaBytes(banks[b]), bank.bank}});
        Put(disc, "DATA/" + bank.archive, bytes, error);
        if (bank.spooled) Put(disc, bank.archive, bytes, error);
    }
    for (const std::string& set : ContentEmptyAnimationSets()) Put(disc, "DATA/ANIM/" + set + "ANIM.WAD", Archive({}), error);
    return true;
}

// A square white texture whose alpha is `alpha`(s, t) at each texel centre (s and t in 0..1).
template <typename Alpha>
TimSpec EffectTexture(uint32_t n, Alpha alpha) {
    std::vector<uint32_t> texels(n * n);
    for (uint32_t y = 0; y < n; ++y)
        for (uint32_t x = 0; x < n; ++x) {
            const float a = alpha((float(x) + 0.5f) / float(n), (float(y) + 0.5f) / float(n));
            const float clamped = a < 0.0f ? 0.0f : a > 1.0f ? 1.0f : a;
            texels[y * n + x] = 0xFFFFFF00u | uint32_t(std::lround(255.0f * clamped));
        }
    return TimRgba8(texels, n, n);
}

// A soft band of the given radius and half-width around the texture's centre (radius 1 at the edges).
float RingBand(float s, float t, float radius, float halfWidth) {
    const float dx = 2.0f * s - 1.0f, dy = 2.0f * t - 1.0f;
    const float off = std::fabs(std::sqrt(dx * dx + dy * dy) - radius) / halfWidth;
    return off >= 1.0f ? 0.0f : 1.0f - off * off;
}

}  // namespace

const std::vector<std::string>& ContentEmptyAnimationSets() {
    static const std::vector<std::string> sets = {"MTYP", "MCAG", "MTAG", "BRAW", "GRAP"};
    return sets;
}

bool ContentBuild(const std::string& dataDir, const GameManifest& manifest, const ContentPlan& plan,
                  std::vector<ContentFile>* files, std::string* error) {
    MannequinDesc man;
    ArenaDesc arena;
    return MannequinLoad(dataDir + "/mannequin.yaml", manifest, &man, error) &&
           ArenaLoad(dataDir + "/arena.yaml", manifest.ring, &arena, error) && WriteAnimations(files, plan, man, error) &&
           WriteWrestlers(files, plan, man, error) && WriteArenas(files, plan, arena, error);
}

bool ContentWriteFiles(const std::string& disc, const std::vector<ContentFile>& files, std::string* error) {
    for (const ContentFile& f : files) {
        // Every folder on the way, then the file.
        for (size_t at = f.path.find('/'); at != std::string::npos; at = f.path.find('/', at + 1))
            if (!DiscMakeFolder(disc, f.path.substr(0, at), error)) return false;
        if (!DiscWriteFile(disc, f.path, f.bytes, error)) return false;
    }
    return true;
}

bool ContentInGameCommonChunks(const std::string& ttf, std::vector<WadChunk>* chunks, std::string* error) {
    // A soft white disc for blob shadows: alpha falls from the centre to the rim.
    chunks->push_back({"PAR_CIRCLE01", "TIM", TimBytes(EffectTexture(32, [](float s, float t) {
                           const float dx = s * 2 - 1, dy = t * 2 - 1;
                           const float r = std::sqrt(dx * dx + dy * dy);
                           return r >= 1.0f ? 0.0f : 1.0f - r;
                       }))});
    // The effects the match draws added over the scene: the trail's streak (bright along its middle and
    // its newest end, s along the trail, t across it) and the two shock-ring layers (a bright band near
    // the rim, the second one thinner).
    chunks->push_back({"WHIZZLINE", "TIM", TimBytes(EffectTexture(64, [](float s, float t) {
                           const float across = 1.0f - std::fabs(2.0f * t - 1.0f);
                           return std::sqrt(across) * (0.25f + 0.75f * s);
                       }))});
    chunks->push_back({"SHOCKRING1", "TIM", TimBytes(EffectTexture(64, [](float s, float t) {
                           return RingBand(s, t, 0.78f, 0.2f);
                       }))});
    chunks->push_back({"SHOCKRING2", "TIM", TimBytes(EffectTexture(64, [](float s, float t) {
                           return RingBand(s, t, 0.88f, 0.1f);
                       }))});
    chunks->push_back({"FX_CAMERAFLASH_E", "TIM", TimBytes(CameraFlashTexture(CONTENT_CAMERA_FLASH_PIXELS))});
    BakedFont font;
    if (!BakeFont(ttf, 18, "EUROSTILE18", AsciiGlyphs(), &font, error)) return false;
    chunks->push_back({"EUROSTILE18", "TIM", font.tim});
    chunks->push_back({"EUROSTILE18", "FNT", font.fnt});
    return true;
}

std::vector<std::string> ContentDataFiles() { return {"mannequin.yaml", "arena.yaml"}; }

ContentPlan ContentPlanFor(const GameManifest& manifest) {
    ContentPlan plan;
    std::set<std::string> seen;
    for (const ManifestWrestler& w : manifest.wrestlers)
        if (seen.insert(w.wadName).second)
            plan.wrestlers.push_back({w.wadName, w.modelName, ManifestCostumeCount(manifest, w.wadName), w.colours});
    std::vector<const ManifestArena*> arenas;
    for (const ManifestArena& a : manifest.arenas) arenas.push_back(&a);
    arenas.push_back(&manifest.captureArena);
    seen.clear();
    const ManifestArenaCommon& common = manifest.arenaCommon;
    for (const ManifestArena* a : arenas)
        if (!a->wadName.empty() && seen.insert(a->wadName).second)
            plan.arenas.push_back({a->wadName, a->modelName, common.crowdWadName, common.crowdLightMap,
                                   common.turnbuckleModelName, {a->ropeTextures[0], a->ropeTextures[1], a->ropeTextures[2]},
                                   common.lightMapRadius});
    for (const ManifestAnimBank& b : manifest.animBanks) plan.banks.push_back({b.chunk, b.archive, uint16_t(b.bank), b.spooled});
    for (const ManifestAnimation& a : manifest.animations)
        plan.animations.push_back({a.name, a.symbol, a.bank, a.index, {a.kind, a.angle, a.loop}});
    for (const ManifestRing::Weapon& w : manifest.ring.weapons) plan.weapons.push_back({w.model, w.min, w.max});
    return plan;
}
