#include "tests/engine/files/WadFuzz.h"

#include "engine/HAnim_local.h"

#include <lzo1x.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <initializer_list>

#include "engine/Data.h"
#include "engine/Draw.h"
#include "engine/Font.h"
#include "engine/Font3d.h"
#include "engine/GameData.h"
#include "engine/HAnim.h"
#include "engine/HAnimFormat.h"
#include "engine/Model.h"
#include "engine/ModelGroup.h"
#include "engine/World.h"
#include "game/CAP/ModelExport.h"
#include "engine/NGC/NGC_Clock.h"
#include "engine/NGC/NGC_File.h"
#include "engine/NGC/NGC_Hardware.h"
#include "engine/ParticleSystem.h"
#include "engine/QorMalloc.h"
#include "engine/QorThread.h"
#include "engine/Sprite.h"
#include "engine/StringTable.h"
#include "engine/Texture.h"
#include "engine/SysId.h"
#include "engine/Wad.h"
#include "game/Subtitles.h"
#include "platform/dvd/dvd.h"
#include "tools/lib/ChunkWriters.h"
#include "tools/lib/GamWriter.h"
#include "tools/lib/GrpWriter.h"
#include "tools/lib/PatWriter.h"
#include "tools/lib/PhaWriter.h"
#include "tools/lib/PhmWriter.h"
#include "tools/lib/PofFromPhm.h"
#include "tools/lib/WrlWriter.h"
#include "tools/lib/WadBuilder.h"

namespace {

std::string g_Disc;
s_hmatrix* g_Skeleton = nullptr;
constexpr uint32_t FUZZ_MAX_CHUNKS = 900;

void Quiet(const char*, void*) {}

// Whether a packed payload makes the decoder stop the program.
bool PackedHalts(const uint8_t* packed, uint32_t length, uint32_t size) {
    if (size > WAD_MAX_CHUNK_SIZE) return false;  // refused before it is read
    std::vector<uint8_t> out(size ? size : 1);
    lzo_uint outLength = size;
    return lzo1x_decompress_safe(packed, length, out.data(), &outLength, nullptr) != LZO_E_OK;
}

// Walks the chunks as the loaders do and tells whether one of the specified halts lies on the way.
bool ChunksHalt(const uint8_t* data, size_t size) {
    size_t at = 0;
    uint32_t chunks = 0;
    while (size - at >= WAD_HEADER_SIZE) {
        const uint8_t* h = data + at;
        at += WAD_HEADER_SIZE;
        if (std::memcmp(h + 16, "WEND", 4) == 0 && h[20] == 0) return false;
        if (++chunks > FUZZ_MAX_CHUNKS) return true;
        uint32_t chunkSize = BeRead32(h + 20);
        if (BeRead16(h + 24) & WAD_CHUNK_COMPRESSED) {
            if (size - at < 4) return false;
            uint32_t packed = BeRead32(data + at);
            at += 4;
            if (packed > chunkSize) return true;
            if (chunkSize > WAD_MAX_CHUNK_SIZE || packed > size - at) return false;
            if (PackedHalts(data + at, packed, chunkSize)) return true;
            at += packed;
        } else {
            if (chunkSize > WAD_MAX_CHUNK_SIZE || chunkSize > size - at) return false;
            at += chunkSize;
        }
    }
    return false;
}

// Whether reading a packed entry of the table would take one of the halts.
bool TocHalts(const s_wad_toc* toc, const uint8_t* data, size_t size) {
    for (uint32_t i = 0; i < toc->numEntries; ++i) {
        const s_wad_toc_entry& e = toc->entries[i];
        if (!(e.flags & WAD_CHUNK_COMPRESSED) || e.offset > size || size - e.offset < 4) continue;
        uint32_t packed = BeRead32(data + e.offset);
        if (packed > e.size) return true;
        if (e.size <= WAD_MAX_CHUNK_SIZE && packed <= size - e.offset - 4 &&
            PackedHalts(data + e.offset + 4, packed, e.size))
            return true;
    }
    return false;
}

void RandomAccess(const uint8_t* data, size_t size) {
    s_wad_toc* toc = WadOpen("FUZZ");
    if (!toc) return;
    if (!TocHalts(toc, data, size)) {
        for (uint32_t i = 0; i < toc->numEntries; ++i) {
            char name[17] = {}, ext[5] = {};
            std::memcpy(name, toc->entries[i].name, 16);
            std::memcpy(ext, toc->entries[i].ext, 4);
            WadReadData(toc, name, ext);
        }
    }
    WadClose(toc);
}

// Whether playing the animation takes one of the specified stops (a channel type the player cannot walk
// or decode).
bool PlayHalts(const s_hanim_data& a) {
    uint64_t at = 0;
    for (uint32_t c = 0; c < a.count; ++c) {
        if (at + 4 > a.channelBytes) return false;
        const uint32_t w = BeRead32(a.channels + at);
        const uint32_t type = pha::ChannelType(w), flags = pha::ChannelFlags(w);
        const bool keyed = flags & pha::CH_KEYED;
        if (!pha::Walkable(type, keyed)) return true;
        if (hanim_local::KindOf(type) == hanim_local::KIND_NONE) return true;  // no part of a pose to write
        if ((flags & pha::CH_NO_INTERP) && type == pha::T_QUAT32) return true;
        at += 4 + pha::ElementBytes(type, keyed, pha::ChannelCount(w));
        if (pha::Realigned(type)) at = ((a.channelOffset + at + 3) & ~uint64_t(3)) - a.channelOffset;
    }
    return false;
}

void PlayBanks(const s_wad* list) {
    for (const s_wad* w = list; w; w = w->next) {
        if (w->type != FourCC("PHA") || !w->address) continue;
        s_hanim_header* bank = static_cast<s_hanim_header*>(w->address);
        for (int32_t i = 0; i < bank->numAnim; ++i) {
            if (!bank->animList[i].channels || PlayHalts(bank->animList[i])) continue;
            s_hanim* h = HAnimPlayFromBankAndId(bank, i, 1.0f, 0, 0, g_Skeleton, nullptr, nullptr, nullptr, 0);
            HAnimUpdate(h, g_Skeleton, nullptr, 0);
            HAnimStop(h);
        }
    }
}

// The archive read as a streamed animation file: its banks keep only their tables, and every animation
// comes through the spool queue (requests of up to four), is checked, played when it arrived, and freed.
void SpoolBanks() {
    s_wad* list = WadLoad("FUZZ", WAD_FLAG_MIN_DATA_SET);
    HAnimOpenSpoolFile("FUZZ.WAD");
    for (const s_wad* w = list; w && HAnimSpoolFileHandle() != -1; w = w->next) {
        if (w->type != FourCC("PHA") || !w->address) continue;
        s_hanim_header* bank = static_cast<s_hanim_header*>(w->address);
        const int32_t dataId = bank->dataEntry ? bank->dataEntry->dataId : -1;
        if (!(bank->flags & HANIM_Spooled_Anim) || dataId < 0 || HAnimGetBank(uint32_t(dataId)) != bank) continue;
        for (int32_t first = 0; first < bank->numAnim; first += 4) {
            uint32_t ids[4];
            int32_t n = 0;
            for (; n < 4 && first + n < bank->numAnim; ++n) ids[n] = uint32_t(dataId) << 16 | uint32_t(first + n);
            s_hanim_spool_queue* q = HAnimLoadSpooledAnimList(ids, n);
            // One read per frame: a request of four is served within a few frames, never more than 16.
            for (int frame = 0; frame < 16 && !HAnimLoadSpoolFinished(q); ++frame) HAnimSpoolUpdateThread(nullptr, nullptr);
            if (!HAnimLoadSpoolFinished(q)) std::abort();
            for (int32_t k = 0; k < n; ++k) {
                const s_hanim_data& a = bank->animList[first + k];
                if (HAnimIsAnimLoaded(ids[k]) && !PlayHalts(a)) {
                    s_hanim* h = HAnimPlayFromBankAndId(bank, first + k, 1.0f, 0, 0, g_Skeleton, nullptr, nullptr, nullptr, 0);
                    HAnimUpdate(h, g_Skeleton, nullptr, 0);
                    HAnimStop(h);
                }
                HAnimFreeSpooledAnim(ids[k]);
            }
        }
    }
    HAnimCloseSpoolFile();
    WadFree(list);
}

// Every loaded skinned model is skinned once with the fuzz skeleton when it fits.
void SkinModels(const s_wad* list) {
    for (const s_wad* w = list; w; w = w->next)
        if (w->type == FourCC("PHM") && w->address) {
            s_model* m = static_cast<s_model*>(w->address);
            if (m->numBones <= g_Skeleton->numBones && !(m->flags & phm::MODEL_DISPLAY_LISTS))
                ModelWeightVertices(m, g_Skeleton);
        }
}

// Every loaded world's octree is walked with a sphere around its first atom.
void WalkWorlds(const s_wad* list) {
    for (const s_wad* w = list; w; w = w->next)
        if (w->type == FourCC("WRL") && w->address) {
            const s_world* world = static_cast<s_world*>(w->address);
            const s_Vector3 at = world->numAtom > 0 ? world->atomList[0].center : s_Vector3{};
            int32_t seen = 0;
            OctTreeSphere(world->octTree, &at, 2.0f, [](int32_t, void* n, int32_t, const s_octtree_node*) { ++*static_cast<int32_t*>(n); }, &seen);
        }
}

// Every loaded attribute set of a modest element count runs a system for a few updates.
void RunParticles(const s_wad* list) {
    for (const s_wad* w = list; w; w = w->next) {
        if (w->type != FourCC("PAT") || !w->address) continue;
        const s_PARTSYS_ATTR* attr = static_cast<const s_PARTSYS_ATTR*>(w->address);
        if (attr->numElement > 256) continue;
        char name[17] = {};
        std::memcpy(name, w->name, 16);
        const s_Vector3 pos{0, 0, -10, 0};
        s_particle_system* ps = ParticleSystemLoad(name, &pos, 0, 0);
        if (ps) ps->flags &= ~PARTSYS_Use_Clip_Radius;  // there is no view here to clip against
        // A system marked Kill_Me would be freed by the next update: it is freed here instead.
        for (int i = 0; ps && i < 3 && !(ps->flags & PARTSYS_Kill_Me); ++i) ParticleSystemUpdate(ps);
        ParticleSystemFree(ps);
    }
}

// Every string of every loaded string table played as the first caption of a subtitle set: the manager
// reads its fields and runs the set on the retrace clock (up to a few hundred updates), then stops.
void PlayCaptions(const s_wad* list) {
    SubtitleManager* manager = SubtitleManager::Singleton();
    for (const s_wad* w = list; w; w = w->next) {
        if (w->type != FourCC("TXT") || !w->address) continue;
        const auto* table = static_cast<const s_string_table*>(w->address);
        if (!table->dataEntry) continue;
        const uint32_t first = uint32_t(table->dataEntry->dataId) << 16;
        for (int32_t i = 0; i < table->numStrings && i < 16; ++i) {
            manager->Start(first | uint32_t(i), 320, 380, 300, 1);
            for (int k = 0; k < 300 && manager->State != SUBTITLE_STATE_DONE; ++k) {
                VBlankCount += 2;
                SubtitleTickThread(SubtitleThread, nullptr);
            }
            manager->Stop();
            manager->Tick();
        }
    }
}

}  // namespace

void WadFuzzStart() {
    if (!g_Disc.empty()) return;
    HardwareColdReset();
    // Reports are dropped unless WAD_FUZZ_VERBOSE is set (to read what a finding printed).
    if (!std::getenv("WAD_FUZZ_VERBOSE")) OSHostSetReportHook(Quiet, nullptr);
    ClockColdReset();
    DrawColdReset(0);
    SysIdReset();
    ThreadWarmReset(64);
    char pattern[] = "/tmp/torvane-fuzz-XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    g_Disc = pattern;
    DVDHostSetRoot(g_Disc.c_str());
    FileColdReset();
    FileWarmReset(0);
    DataWarmReset(2000);
    WadColdReset();
    WadWarmReset(2000);
    // Animation banks through their own loader; each loaded animation is also played.
    HAnimWarmReset(32, 1024);
    g_Skeleton = HMatrixAlloc(nullptr, 40, 0, nullptr);
    // Models and model groups through their own loaders.
    ModelWarmReset();
    ModelGroupWarmReset();
    WorldWarmReset();
    // Level data through its own loader.
    CInstanceList::ColdReset();
    CInstanceList::WarmReset();
    CGameData::WarmReset();
    // The 2D resource loaders register their own chunk types.
    StringTableWarmReset();
    TextureWarmReset(64);
    FontWarmReset();
    Font3DWarmReset();
    SpriteWarmReset(4, 4);
    ParticleSystemWarmReset();
}

void WadFuzzOne(const uint8_t* data, size_t size) {
    if (size > (1u << 20) || ChunksHalt(data, size)) return;
    std::string path = g_Disc + "/FUZZ.WAD";
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) std::abort();
    if (size && std::fwrite(data, 1, size, f) != size) std::abort();
    std::fclose(f);
    s_wad* list = WadLoad("FUZZ", 0);
    PlayBanks(list);
    PlayCaptions(list);
    SkinModels(list);
    WalkWorlds(list);
    RunParticles(list);
    WadFree(list);
    WadFree(WadLoadAsyncWait("FUZZ", 0));
    RandomAccess(data, size);
    SpoolBanks();
    // Everything loaded was released again, and no file is left open.
    s_data_list_entry left[1];
    for (const char* type : {"TIM", "SPR", "PHA", "GAM", "BIN", "FNT", "F3D", "TXT", "PAT"})
        if (DataGetList(left, type, 1) != 0) std::abort();
    for (int32_t h = 1; h <= FILE_MAX_FILES; ++h)
        if (NgcFileGetPtr(FileGetDVDInfo(h))->inUse) std::abort();
}

std::vector<std::vector<uint8_t>> WadFuzzSeeds() {
    std::vector<std::vector<uint8_t>> seeds;
    seeds.push_back(WadBuilder().End().Bytes());
    seeds.push_back(WadBuilder().Add("TEX", "TIM", PatternBytes(100, 1), 5).End().Bytes());
    seeds.push_back(WadBuilder()
                        .Add("TEX", "TIM", PatternBytes(64, 2))
                        .AddCompressed("PACK", "SPR", PatternBytes(3000, 3), 0x80000001u)
                        .Add("RAW", "BIN", PatternBytes(50, 4))
                        .Add("TEX", "BIN", PatternBytes(10, 5))
                        .Add("LEVEL", "GAM", PatternBytes(40, 6))
                        .Add("SKIP", "PHO", PatternBytes(8, 7))
                        .End()
                        .Bytes());
    seeds.push_back(WadBuilder()
                        .Add("ARENA", "PHM", PatternBytes(64, 8))
                        .Add("ARENA", "TIM", PatternBytes(300, 9))
                        .AddCompressed("DATA", "BIN", PatternBytes(5000, 10))
                        .WithToc()
                        .End()
                        .Bytes());
    seeds.push_back(WadBuilder().Add("A", "TIM", PatternBytes(40, 11)).Add("B", "BIN", PatternBytes(40, 12)).Bytes());
    // Chunks longer than the read window: past it, reads go straight into the block (up to a tail of a
    // few bytes that comes through the window), and a packed chunk's bytes straight into space of their
    // own (a run of noise in every 64 bytes keeps it longer than the window); a short chunk after them.
    std::vector<uint8_t> noisy(200007);
    uint32_t x = 7;
    for (size_t k = 0; k < noisy.size(); ++k)
        noisy[k] = k % 64 < 40 ? uint8_t(k / 64) : uint8_t((x = x * 1103515245u + 12345u) >> 24);
    seeds.push_back(WadBuilder()
                        .Add("LONG", "BIN", PatternBytes(65504 + 50003, 13))
                        .AddCompressed("LONGPACK", "BIN", noisy)
                        .Add("AFTER", "TIM", PatternBytes(40, 15))
                        .End()
                        .Bytes());
    // Well-formed 2D resources, each first in an archive of its own so that damage reaches its fields.
    TimSpec tim;
    TimMapSpec map;
    map.width = map.height = 4;
    map.image = TileRgba8(std::vector<uint32_t>(16, 0xFFFFFFFF), 4, 4);
    tim.maps = {map, map};
    tim.maps[1].width = tim.maps[1].height = 2;
    tim.maps[1].image.resize(32);
    SprSpec spr;
    spr.textures = {"T"};
    SprSprite sprite;
    sprite.uv = {{{0, 0}, {1, 0}, {1, 1}, {0, 1}}};
    spr.sprites = {sprite};
    SprAnimation anim;
    anim.frames = {{SprPiece{}}};
    spr.animations = {anim};
    FntSpec fnt;
    fnt.height = 8;
    fnt.textures = {"T"};
    FntGlyph glyph;
    glyph.tindex = 0;
    glyph.kerning = {{'a', 'z', 1}};
    fnt.glyphs = {FntGlyph{}, glyph};
    fnt.charIndex['a'] = 1;
    F3dSpec f3d;
    f3d.models = {"M"};
    seeds.push_back(WadBuilder().Add("T", "TIM", TimBytes(tim)).Add("S", "SPR", SprBytes(spr)).End().Bytes());
    seeds.push_back(WadBuilder().Add("S", "SPR", SprBytes(spr)).End().Bytes());
    seeds.push_back(WadBuilder().Add("F", "FNT", FntBytes(fnt)).End().Bytes());
    seeds.push_back(WadBuilder().Add("F", "F3D", F3dBytes(f3d)).Add("S", "TXT", TxtBytes(~0u, 1, {"a", "bc"}), 7).End().Bytes());
    seeds.push_back(WadBuilder().Add("S", "TXT", TxtBytes(~0u, 1, {"a", "bc"})).End().Bytes());
    // A caption set: three captions, the second running past the third's start, and a bare entry.
    seeds.push_back(WadBuilder()
                        .Add("SUBTITLE", "TXT", TxtBytes(~0u, 9, {"3-0-100-One", "5-900-Two", "10-200-Three", "2-0-50"}), 9)
                        .End()
                        .Bytes());
    // An animation bank with a channel of each kind of element.
    PhaBank pha;
    PhaChannel quat;
    quat.type = pha::T_QUAT32;
    quat.packed = {PhaQuat32(511, 511, 511, 3), PhaQuat32(1, 2, 3, 0)};
    PhaChannel xy;
    xy.type = pha::T_POS_XY;
    xy.bone = 35;
    xy.values = {{1, 2, 3, 0}, {4, 5, 6, 0}, {7, 8, 9, 0}};
    PhaChannel pos;
    pos.type = pha::T_FPOS;
    pos.keyed = true;
    pos.bone = 2;
    pos.times = {0.0f, 0.5f};
    pos.values = {{1, 2, 3, 0}, {4, 5, 6, 0}};
    PhaChannel ev;
    ev.type = pha::T_EVENT;
    ev.keyed = true;
    ev.bone = 255;
    ev.events = {{0.25f, 3}, {0.5f, 8, 1, 2, 3}};
    ev.times = {0.25f, 0.5f};
    pha.anims.push_back({"A", 0x8000, 0.0f, 1.0f, 0.0f, {quat, xy, pos, ev}});
    pha.anims.push_back({"B", 0, 0.0f, 0.5f, 0.0f, {pos}});
    seeds.push_back(WadBuilder().Add("ANIM", "PHA", PhaBytes(pha), 3).End().Bytes());
    // A skinned model with spheres, link points and veils, a rigid sphere, and a group of both.
    PhmSpec skinned;
    skinned.flags = 0x20000000u;
    PhmBone b0, b1;
    b0.child = 1;
    b1.parent = 0;
    skinned.bones = {b0, b1};
    skinned.skinned.resize(4);
    skinned.weights = {{0x8000, 0, 0, 0}, {0x4000, 0x4000, 0, 0}, {0x2000, 0x2000, 0x2000, 0x2000}, {0x8000, 0, 0, 0}};
    skinned.weightBones = {{0, 0xFF, 0xFF, 0xFF}, {0, 1, 0xFF, 0xFF}, {0, 1, 0, 1}, {1, 0xFF, 0xFF, 0xFF}};
    skinned.skinCommands = {{1, 0, 0, 0}, {5, 0, 0, 1}, {2, 0, 1, 0}, {5, 0, 1, 1}, {4, 0, 1, 0x00000001}, {5, 0, 2, 1}};
    PhmMesh mesh;
    mesh.indices = {0, 1, 2, 3};
    mesh.commands = {{1, 0, 0, 0}, {3, 0, 1, 0}, {12, 0, 2, 0}, {25, 0, 0, 4}, {14, 0, 0, 0}};
    mesh.displayList = {0, 0, 0, 0};
    skinned.meshes = {mesh};
    skinned.spheres = {{{0, 1, 0, 0}, 0, 1, -1, 1, 0.5f}};
    skinned.linkPoints = {{{0, 1, 0, 0}, 0, 0, -1, 2, 0.0f}};
    skinned.collisionVertices = {{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 1, 0, 0}, {0, 1, 0, 0}};
    skinned.veils = {{{0, 0, 0, 1}, 0, {0, 1, 2, 3}, 0}};
    PhmSpec sphere = PhmUnitSphere(3, 4);
    GrpSpec group;
    group.name = "G";
    group.defs = {{"M", 0, 0, 0, 0, 10.0f}, {"S", 0, 0, 0, 1, 0.0f}};
    seeds.push_back(WadBuilder().Add("M", "PHM", PhmBytes(skinned)).Add("S", "PHM", PhmBytes(sphere))
                        .Add("G", "GRP", GrpBytes(group), 5).End().Bytes());
    // A world of a few atoms over two octree levels.
    WrlSpec world;
    world.name = "W";
    world.leafSize = 2;
    for (int i = 0; i < 6; ++i) {
        WrlAtom a;
        a.center = {float(i % 3) * 4.0f, 0.0f, float(i / 3) * 4.0f};
        a.groupId = 5;
        world.atoms.push_back(a);
    }
    seeds.push_back(WadBuilder().Add("W", "WRL", WrlBytes(world)).End().Bytes());
    // Particle attribute sets: points, and particles drawn from a sprite set of the same archive.
    PatSpec points;
    points.numElement = 20;
    points.elemStartTime = 0.1f;
    points.midTime = 0.5f;
    points.elemMaxVel = {1, 2, 3};
    points.magnetForce = 1.0f;
    PatSpec particles = points;
    particles.spriteType = 3;
    particles.spriteName = "S";
    particles.animCycles = 2.0f;
    particles.flags = 0x02000000u;
    PatSpec lines = points;
    lines.spriteType = 2;
    seeds.push_back(WadBuilder().Add("P", "PAT", PatBytes(points)).End().Bytes());
    seeds.push_back(WadBuilder().Add("S", "SPR", SprBytes(spr)).Add("Q", "PAT", PatBytes(particles))
                        .Add("L", "PAT", PatBytes(lines), 9).End().Bytes());
    // Level data with an instance of each kind in a group, a placeholder, a path, a grid and a graph.
    GamSpec level;
    for (uint32_t type : {0u, 2u, 5u, 7u}) {
        GamInstance in;
        in.name = "I";
        in.type = type;
        in.pos = {float(type), 0.0f, 0.0f, 0.0f};
        in.groupId = 1;
        level.instances.push_back(in);
    }
    level.placeholders = {{"P", {}, {0, 0, 0, 1}, 1.0f, 2, 0, 0}};
    level.paths = {{"PATH", 0, 0, 1, 0, {{{}, {1, 0, 0, 0}, 1.0f}}, {{1, 2, 3, 4}}}};
    GamGrid grid;
    grid.name = "GRID";
    grid.sizeX = grid.sizeZ = 2;
    grid.cells = {0, 0x80, 0, 0};
    grid.connections = {{1, 0, 2}};
    level.grids = {grid};
    level.graphs = {{"GRAPH", 0, {}, {{"P", {1}}, {"Q", {0}}}}};
    seeds.push_back(WadBuilder().Add("GDLEVEL", "GAM", GamBytes(level)).End().Bytes());
    // Images the model exporter writes in memory: a skinned model drawn through indexed display lists,
    // a rigid one through direct ones, and a skinned one whose triangles lean on more bones than a
    // triangle may have (weighted triangles, drawn from a list of their own).
    for (const int kind : {0, 1, 2}) {
        const bool weighted = kind != 1;
        PofModel pof;
        pof.model.Flags = weighted ? POF_MODEL_WEIGHTED : 0;
        pof.model.Max = {1, 1, 0};
        pof.model.Radius = 1.5f;
        if (weighted) pof.AddBone("ROOT", -1, PofTranslation(0, 0, 0));
        if (kind == 2)
            for (int b = 1; b <= 15; ++b) pof.AddBone(std::to_string(b).c_str(), 0, PofTranslation(0, 0, 0));
        const std::initializer_list<PofWeight> on = {{0, 1.0f}}, none = {};
        // Corner c of each triangle on bones 1 + 5c to 5 + 5c when the triangles are weighted.
        auto v = [&](float x, float y, int corner) {
            _POF_VERTEX2 r = PofVertex(x, y, 0, weighted ? on : none);
            if (kind == 2) {
                r.NumWeights = 5;
                for (int w = 0; w < 5; ++w) r.Weights[w] = {1 + w + 5 * corner, 0.2f};
            }
            return r;
        };
        pof.AddTriangle(0, v(0, 0, 0), v(1, 0, 1), v(1, 1, 2));
        pof.AddTriangle(0, v(0, 0, 0), v(1, 1, 1), v(0, 1, 2));
        pof.Link();
        std::vector<uint8_t> image(EXPORT_BUFFER_CAPACITY);
        int32_t size = int32_t(image.size());
        s_model_export_args args{};
        args.target = TARGET_NGC;
        args.lodMax = 100000.0f;
        args.supportAnim = 1;
        args.scale = 1.0f;
        args.maxBoneInfluence = 4;
        ModelExport* ex = new ModelExport("CAPMODEL0", &pof.model, &pof.header, nullptr);
        if (ex->Export("CAPMODEL0", &args, OUTPUT_TYPE_BIN, image.data(), &size) == EXPORT_DONE) {
            image.resize(size_t(size));
            seeds.push_back(WadBuilder().Add("CAPMODEL0", "PHM", image).End().Bytes());
        }
        delete ex;
    }
    return seeds;
}
