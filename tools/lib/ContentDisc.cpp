#include "tools/lib/ContentDisc.h"

#include <cmath>
#include <set>

#include "tools/lib/ArenaBuilder.h"
#include "tools/lib/FontBaker.h"
#include "tools/lib/Mannequin.h"
#include "tools/lib/MannequinAnims.h"
#include "tools/lib/DiscWriter.h"
#include "tools/lib/WadBuilder.h"

namespace {

constexpr size_t CHUNK_NAME_MAX = 15;    // a chunk name and its terminator fill 16 bytes
constexpr size_t ARCHIVE_NAME_MAX = 31;  // archive names stay under 32 characters
constexpr uint32_t CAGE_GROUP_ID = 1;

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
    for (const ContentWrestler& w : plan.wrestlers) {
        if (w.modelCount < 1 || size_t(w.modelCount) > man.costumes.size())
            return Fail(error, "wrestler archive \"" + w.wadName + "\" has " + std::to_string(w.modelCount) +
                                   " costumes; the mannequin has " + std::to_string(man.costumes.size()));
        for (int32_t n = 0; n < w.modelCount; ++n) {
            const std::string path = "CHARS/" + w.wadName + std::to_string(n + 1) + ".WAD";
            const std::string model = w.modelName + man.costumes[size_t(n)].letter;
            if (!NameFits(path, ARCHIVE_NAME_MAX, "archive", error) || !NameFits(model, CHUNK_NAME_MAX, "model", error) ||
                !Put(disc, "DATA/" + path, Archive({{model, "PHM", PhmBytes(MannequinModel(man, size_t(n)))}}),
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
        for (size_t i = 0; i < 3; ++i) {
            if (!NameFits(a.ropeTextures[i], CHUNK_NAME_MAX, "rope texture", error)) return false;
            chunks.push_back({a.ropeTextures[i], "TIM", TimBytes(ArenaStripeTexture(arena.ropeColours[i]))});
        }
        const float t = arena.turnbuckleHalf;
        chunks.push_back({a.turnbuckle, "PHM", PhmBytes(ArenaBoxModel({-t, -t, -t}, {t, t, t}, arena.turnbuckleColour))});
        chunks.push_back({"NOOBJECT", "PHM", PhmBytes(ArenaBoxModel({-0.05f, 0, -0.05f}, {0.05f, 0.1f, 0.05f}, 0xFF00FF))});
        if (!Put(disc, "DATA/" + a.wadName + ".WAD", Archive(chunks), error)) return false;
        if (a.crowdWadName.empty() || !crowds.insert(a.crowdWadName).second) continue;
        // The crowd: one sprite set over a texture of four figures, and the light map.
        if (!NameFits(a.crowdWadName + ".WAD", ARCHIVE_NAME_MAX, "archive", error) ||
            !NameFits(a.crowdLightMap, CHUNK_NAME_MAX, "light map", error))
            return false;
        SprSpec spr;
        spr.textures = {"CROWDTEX"};
        for (int q = 0; q < 4; ++q) {
            const float u0 = float(q) * 0.25f;
            SprSprite s;
            s.uv = {{{u0, 0}, {u0 + 0.25f, 0}, {u0 + 0.25f, 1}, {u0, 1}}};
            spr.sprites.push_back(s);
        }
        if (!Put(disc, "DATA/" + a.crowdWadName + ".WAD",
                           Archive({{"CROWDTEX", "TIM", TimBytes(ArenaStripeTexture(arena.crowdColour))},
                                    {"CROWD", "SPR", SprBytes(spr)},
                                    {a.crowdLightMap, "TIM", TimBytes(ArenaStripeTexture(0xFFFFFF))}}),
                           error))
            return false;
    }
    // The steel cage: one wall model under the group the level data's cage instances name.
    const float half = arena.cageAt;
    GrpSpec group;
    group.name = CONTENT_CAGE_GROUP;
    group.groupId = CAGE_GROUP_ID;
    group.defs.push_back({"CAGEWALL", 0, 0, 0, 0, 0.0f, 1000.0f, 0, -1});
    if (!Put(disc, "DATA/STLCAGE.WAD",
                       Archive({{"CAGEWALL", "PHM",
                                 PhmBytes(ArenaBoxModel({-half, 0, -0.03f}, {half, arena.cageHeight, 0.03f}, arena.cageColour))},
                                {CONTENT_CAGE_GROUP, "GRP", GrpBytes(group), CAGE_GROUP_ID}}),
                       error))
        return false;
    // The weapons: boxes of their hit boxes, the chair and the plank in the standard archive.
    std::vector<WadChunk> standard, extra;
    for (const ContentWeapon& w : ContentWeapons()) {
        const WadChunk chunk = {w.model, "PHM", PhmBytes(ArenaBoxModel(w.min, w.max, 0x8C8C8C))};
        const std::string model = w.model;
        if (model == "WPN_SCHAIR" || model == "WPN_2X4") standard.push_back(chunk);
        if (model != "WPN_SCHAIR") extra.push_back(chunk);
    }
    return Put(disc, "DATA/STDWEAP.WAD", Archive(standard), error) &&
           Put(disc, "DATA/EXTWEAP.WAD", Archive(extra), error);
}

bool WriteAnimations(std::vector<ContentFile>* disc, const ContentPlan& plan, const MannequinDesc& man,
                     std::vector<std::pair<int32_t, int32_t>>* symbols, std::string* error) {
    PhaSpec base, spooled;
    base.bankNum = plan.baseBank;
    spooled.bankNum = plan.spooledBank;
    std::set<int32_t> seen;
    std::set<std::string> names;
    for (const ContentAnimation& a : plan.animations) {
        const auto motion = man.motions.find(a.name);
        if (motion == man.motions.end())
            return Fail(error, "animation \"" + a.name + "\" is listed but the mannequin has no motion for it");
        if (!seen.insert(a.symbol).second) return Fail(error, "symbol " + std::to_string(a.symbol) + " is used twice");
        if (!names.insert(a.name).second) return Fail(error, "animation \"" + a.name + "\" is listed twice");
        PhaSpec* bank = a.set == "BASE" ? &base : a.set == "SPOOLED" ? &spooled : nullptr;
        if (!bank) return Fail(error, "animation \"" + a.name + "\" is in the set \"" + a.set + "\", not BASE or SPOOLED");
        const int32_t id = int32_t(uint32_t(bank->bankNum) << 16 | uint32_t(bank->anims.size()));
        bank->anims.push_back(MannequinAnim(man, motion->second, a.name));
        if (symbols) symbols->push_back({a.symbol, id});
    }
    for (const std::string& set : ContentAnimationSets()) {
        const std::vector<WadChunk> chunks =
            set == "BASE" ? std::vector<WadChunk>{{"BASE", "PHA", PhaBytes(base), plan.baseBank}} : std::vector<WadChunk>{};
        if (!Put(disc, "DATA/ANIM/" + set + "ANIM.WAD", Archive(chunks), error)) return false;
    }
    // The spool file: the bank chunk first, so the animations' data lies at fixed places in the file. The
    // game loads the archive from "DATA" and opens the spool file by its path from the disc's root, so
    // both places hold it.
    const std::vector<uint8_t> spool = Archive({{"SPOOLED", "PHA", PhaBytes(spooled), plan.spooledBank}});
    return Put(disc, "DATA/ANIM/SPOOLED.WAD", spool, error) && Put(disc, "ANIM/SPOOLED.WAD", spool, error);
}

}  // namespace

const std::vector<std::string>& ContentAnimationSets() {
    static const std::vector<std::string> sets = {"BASE", "MTYP", "MCAG", "MTAG", "BRAW", "GRAP"};
    return sets;
}

const std::vector<ContentWeapon>& ContentWeapons() {
    static const std::vector<ContentWeapon> weapons = {
        {"WPN_2X4", {-0.075f, -0.075f, -1.1f}, {0.075f, 0.075f, -0.3f}},
        {"WPN_BAT", {-0.075f, -0.075f, -1.1f}, {0.075f, 0.075f, -0.3f}},
        {"WPN_BELL", {-0.5f, -0.35f, -0.35f}, {0.0f, 0.0f, 0.1f}},
        {"WPN_CRUTCH", {-0.13f, -0.04f, -1.1f}, {0.13f, 0.04f, -0.3f}},
        {"WPN_SCHAIR", {-0.5f, -0.5f, -0.9f}, {0.05f, 0.0f, 0.0f}},
    };
    return weapons;
}

bool ContentBuild(const std::string& dataDir, const ContentPlan& plan, std::vector<ContentFile>* files,
                  std::vector<std::pair<int32_t, int32_t>>* symbols, std::string* error) {
    MannequinDesc man;
    ArenaDesc arena;
    return MannequinLoad(dataDir + "/mannequin.yaml", &man, error) && ArenaLoad(dataDir + "/arena.yaml", &arena, error) &&
           WriteAnimations(files, plan, man, symbols, error) && WriteWrestlers(files, plan, man, error) &&
           WriteArenas(files, plan, arena, error);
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
    constexpr uint32_t N = 32;
    std::vector<uint32_t> texels(N * N);
    for (uint32_t y = 0; y < N; ++y)
        for (uint32_t x = 0; x < N; ++x) {
            const float dx = (float(x) + 0.5f) / N * 2 - 1, dy = (float(y) + 0.5f) / N * 2 - 1;
            const float r = std::sqrt(dx * dx + dy * dy);
            const uint32_t a = r >= 1.0f ? 0 : uint32_t(std::lround(255.0f * (1.0f - r)));
            texels[y * N + x] = 0xFFFFFF00u | a;
        }
    TimSpec tim;
    TimMapSpec map;
    map.width = map.height = N;
    map.image = TileRgba8(texels, N, N);
    tim.maps.push_back(map);
    chunks->push_back({"PAR_CIRCLE01", "TIM", TimBytes(tim)});
    BakedFont font;
    if (!BakeFont(ttf, 18, "EUROSTILE18", AsciiGlyphs(), &font, error)) return false;
    chunks->push_back({"EUROSTILE18", "TIM", font.tim});
    chunks->push_back({"EUROSTILE18", "FNT", font.fnt});
    return true;
}

std::vector<std::string> ContentDataFiles() { return {"mannequin.yaml", "arena.yaml"}; }

ContentPlan ContentPlanFor(const GameManifest& manifest) {
    (void)manifest;
    // Until the manifest lists the wrestler archives, the arena rows and the animations, the sample
    // content is planned here.
    ContentPlan plan;
    plan.wrestlers = {{"MNQ", "MANNQ", 3}, {"MNR", "MANNR", 2}};
    plan.arenas = {{"LEVELS/SAMPLE", "SAMPLE", "CROWD", "CROWDLM", "TURN1", {"ROPE_RED", "ROPE_WHITE", "ROPE_BLUE"}}};
    const std::vector<std::pair<const char*, int32_t>> anims = {
        {"Idle_01", 0x1600},   {"Walk_F", 0x15F6},       {"Walk_FL", 0x15F8},      {"Walk_L", 0x15FA},
        {"Walk_BL", 0x15F5},   {"Walk_B", 0x15F3},       {"Walk_BR", 0x15F4},      {"Walk_R", 0x15F9},
        {"Walk_FR", 0x15F7},   {"Run_01", 0x1601},       {"Punch_01", 0x1602},     {"HitReact_01", 0x1603},
        {"KnockDown_01", 0x1604}, {"Grounded_01", 0x1605}, {"GetUp_01", 0x1606},   {"Pin_01", 0x1607},
        {"Pinned_01", 0x1608}, {"Celebrate_01", 0x1609}, {"Dejected_01", 0x160A}};
    for (const auto& [name, symbol] : anims) {
        const std::string n = name;
        plan.animations.push_back({n, symbol, n == "Celebrate_01" || n == "Dejected_01" ? "SPOOLED" : "BASE"});
    }
    return plan;
}
