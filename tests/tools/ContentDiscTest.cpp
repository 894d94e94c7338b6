// The sample disc's content archives read back through the game's archive loader and the loaders of each
// chunk kind: every wrestler costume, the arena, the animation sets (the spooled bank spooled), the cage,
// the weapons, the crowd and the in-game common chunks; and every animation symbol resolving through the
// disc's symbol table to a bank and index that play.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "engine/GameData.h"
#include "engine/ModelGroup.h"
#include "engine/Sprite.h"
#include "game/CrowdSystem/CrowdLightMapFormat.h"
#include "engine/NGC/NGC_File.h"
#include "engine/SymbolTrans.h"
#include "engine/Wad.h"
#include "platform/dvd/dvd.h"
#include "platform/os/ByteOrder.h"
#include "tests/tools/ContentFixture.h"

namespace {

struct Chunk {
    std::string name, type;
    uint32_t id = 0;  // its data id, 0 for none
};

// The chunks of the archive file at `path`, from their headers; the archive must end with its end marker.
// The disc packs chunks wherever that saves space, but never an animation bank's: a bank may be loaded with
// its header and table only, its animations read from the disc later.
std::vector<Chunk> ChunksOfFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<Chunk> out;
    bool ended = false;
    for (size_t at = 0; at + 32 <= bytes.size() && !ended;) {
        const char* h = reinterpret_cast<const char*>(bytes.data() + at);
        const Chunk c = {std::string(h, strnlen(h, 16)), std::string(h + 16, strnlen(h + 16, 4)),
                         BeRead32(bytes.data() + at + 28)};
        if ((ended = c.type == "WEND")) break;
        const uint16_t flags = BeRead16(bytes.data() + at + 24);
        if ((flags & 0xA000) && at + 36 <= bytes.size()) {
            EXPECT_NE(c.type, "PHA") << path << ": animation banks are stored unpacked";
            at += 36 + BeRead32(bytes.data() + at + 32);  // the packed length, then the packed bytes
        } else {
            at += 32 + BeRead32(bytes.data() + at + 20);
        }
        out.push_back(c);
    }
    EXPECT_TRUE(ended) << path;
    return out;
}

// The chunks of an archive in the disc's "DATA" folder.
std::vector<Chunk> Chunks(const std::string& path) {
    return ChunksOfFile(std::string(TORVANE_DEFAULT_DISC) + "/DATA/" + path);
}

class ContentDiscTest : public ContentTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(DVDHostSetRoot(TORVANE_DEFAULT_DISC));
        ContentTest::SetUp();
        FileChangeDirectory("DATA");
        m_Plan = ContentPlanFor(m_Manifest);
    }

    // Loads the archive as the game does and every chunk of it through its kind's loader.
    void LoadArchive(const std::string& path, uint32_t flags = 0) {
        SCOPED_TRACE(path);
        const std::vector<Chunk> chunks = Chunks(path);
        s_wad* wad = WadLoad(path.c_str(), flags);
        if (chunks.empty()) {
            EXPECT_EQ(wad, nullptr);  // an empty set: the loader reads it and holds nothing
            return;
        }
        ASSERT_NE(wad, nullptr);
        for (const Chunk& c : chunks) {
            SCOPED_TRACE(c.name + " [" + c.type + "]");
            const s_DATA_ENTRY* e = DataFindEntry(c.name.c_str(), c.type.c_str());
            ASSERT_NE(e, nullptr);
            EXPECT_NE(e->record, nullptr);
            if (c.type == "PHM") {
                s_model* m = ModelLoad(c.name.c_str(), nullptr);
                ASSERT_NE(m, nullptr);
                EXPECT_GT(m->numMeshes, 0);
                ModelFree(m);
            } else if (c.type == "PHA") {
                EXPECT_NE(HAnimLoad(c.name.c_str(), nullptr, 0, 0), nullptr);
            } else if (c.type == "GAM") {
                EXPECT_NE(GameDataLoad(c.name.c_str(), nullptr, 0), nullptr);
            } else if (c.type == "GRP") {
                EXPECT_NE(ModelGroupLoad(c.name.c_str(), nullptr), nullptr);
            }
        }
        m_Wads.push_back(wad);
    }

    ContentPlan m_Plan;
    std::vector<s_wad*> m_Wads;
};

TEST_F(ContentDiscTest, EveryContentArchiveLoadsThroughTheGamesLoaders) {
    std::vector<std::string> archives = {"STLCAGE.WAD", "STDWEAP.WAD", "EXTWEAP.WAD", "IGCOMMON.WAD"};
    for (const ContentWrestler& w : m_Plan.wrestlers)
        for (int32_t n = 1; n <= w.modelCount; ++n) archives.push_back("CHARS/" + w.wadName + std::to_string(n) + ".WAD");
    for (const ContentArena& a : m_Plan.arenas) {
        archives.push_back(a.wadName + ".WAD");
        archives.push_back(a.crowdWadName + ".WAD");
    }
    for (const std::string& set : ContentEmptyAnimationSets()) archives.push_back("ANIM/" + set + "ANIM.WAD");
    for (const ContentBank& b : m_Plan.banks)
        if (!b.spooled) archives.push_back(b.archive);
    for (const std::string& a : archives) {
        LoadArchive(a);
        ASSERT_FALSE(HasFatalFailure());
    }
    // The models each archive promises.
    for (const ContentWrestler& w : m_Plan.wrestlers)
        for (int32_t n = 0; n < w.modelCount; ++n) {
            s_hmodel* h = HModelLoad((w.modelName + char('A' + n)).c_str(), 0);
            ASSERT_NE(h, nullptr);
            EXPECT_NE(h->collisionInfo, nullptr);
            HModelFree(h);
        }
    for (const ContentWeapon& w : m_Plan.weapons) EXPECT_NE(DataFindEntry(w.model.c_str(), "PHM"), nullptr) << w.model;
    for (const char* name : {"PAR_CIRCLE01", "EUROSTILE18", "FX_CAMERAFLASH_E"})
        EXPECT_NE(DataFindEntry(name, "TIM"), nullptr) << name;
    EXPECT_NE(DataFindEntry("EUROSTILE18", "FNT"), nullptr);
    for (const ContentArena& a : m_Plan.arenas) {
        EXPECT_NE(DataFindEntry(("GD" + a.modelName).c_str(), "GAM"), nullptr);
        EXPECT_NE(DataFindEntry(a.turnbuckle.c_str(), "PHM"), nullptr);
        EXPECT_NE(DataFindEntry("NOOBJECT", "PHM"), nullptr);
        for (const std::string& rope : a.ropeTextures) EXPECT_NE(DataFindEntry(rope.c_str(), "TIM"), nullptr) << rope;
        // The crowd: two sets of six frames and the back rows' whole figure, graphs on three sides, the
        // light map read as the crowd reads it.
        const struct {
            const char* name;
            int32_t frames;
        } sets[] = {{"CRD_TM_F_T01A", 6}, {"CRD_TM_M_T01A", 6}, {"CRD_TM_B_A01A", 1}};
        for (const auto& set : sets) {
            const s_DATA_ENTRY* e = DataFindEntry(set.name, "SPR");
            ASSERT_NE(e, nullptr) << set.name;
            EXPECT_EQ(static_cast<const s_sprite_set*>(e->record)->numSprite, set.frames) << set.name;
        }
        EXPECT_EQ(DataFindEntry("CROWD", "SPR"), nullptr);
        const CGameData* level = GameDataLoad(("GD" + a.modelName).c_str(), nullptr, 0);
        ASSERT_NE(level, nullptr);
        ASSERT_EQ(level->m_Header.numGraphs, 3);
        for (int32_t g = 0; g < 3; ++g) {
            const s_GRAPH& graph = level->m_Header.graphList[g];
            EXPECT_EQ(graph.crowdType, uint32_t(g));
            for (int32_t n = 0; n < graph.numNodes; ++n) {
                ASSERT_NE(graph.nodeList[n].data, nullptr);
                const s_Vector4& at = graph.nodeList[n].data->pos;
                const float radius = std::sqrt(at.x * at.x + at.z * at.z);
                EXPECT_GE(radius, 12.0f) << graph.name;
                EXPECT_LE(radius, 20.0f) << graph.name;
                EXPECT_GT(at.z, -9.0f) << graph.name;  // nobody behind the match camera's side
            }
        }
        std::ifstream in(std::string(TORVANE_DEFAULT_DISC) + "/DATA/CRWD/" + a.crowdLightMap + ".TGA", std::ios::binary);
        const std::vector<uint8_t> map((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        FCrowdTargaImage image = {};
        ASSERT_EQ(CrowdTargaParse(map.data(), uint32_t(map.size()), &image), CROWD_TARGA_OK);
        EXPECT_EQ(image.width, int32_t(CONTENT_CROWD_LIGHT_MAP_SIZE));
    }
    // The spooled bank: its chunk first in its archive, loaded for spooling, each animation spooled in from
    // the spool file the game opens.
    const ContentBank* spool = nullptr;
    for (const ContentBank& b : m_Plan.banks)
        if (b.spooled) spool = &b;
    ASSERT_NE(spool, nullptr);
    const std::vector<Chunk> spooled = Chunks(spool->archive);
    ASSERT_FALSE(spooled.empty());
    EXPECT_EQ(spooled[0].type, "PHA");
    LoadArchive(spool->archive, WAD_FLAG_MIN_DATA_SET);
    s_hanim_header* bank = HAnimGetBank(spool->bank);
    ASSERT_NE(bank, nullptr);
    EXPECT_TRUE(bank->flags & HANIM_Spooled_Anim);
    HAnimOpenSpoolFile(("\\" + spool->archive).c_str());
    for (int32_t i = 0; i < bank->numAnim; ++i) {
        const uint32_t id = uint32_t(spool->bank) << 16 | uint32_t(i);
        s_hanim_spool_queue* q = HAnimLoadSpooledAnim(id);
        ASSERT_NE(q, nullptr);
        for (int frame = 0; frame < 20 && !HAnimLoadSpoolFinished(q); ++frame) HAnimSpoolUpdateThread(nullptr, nullptr);
        EXPECT_TRUE(HAnimLoadSpoolFinished(q));
        EXPECT_EQ(HAnimIsAnimLoaded(id), 1) << i;
    }
    HAnimCloseSpoolFile();

    // Every animation's symbol names its bank and index, and the mannequin plays it.
    ASSERT_NE(LoadMannequin("MANX"), nullptr);
    s_hmodel* h = HModelLoad("MANX", 0);
    ASSERT_NE(h, nullptr);
    for (const ContentAnimation& a : m_Plan.animations) {
        SCOPED_TRACE(a.name);
        const int32_t id = SymbolTransLookup(uint32_t(a.symbol));
        const uint16_t bankNum = m_Plan.banks[size_t(a.bank)].bank;
        EXPECT_EQ(uint32_t(id) >> 16, bankNum);
        EXPECT_EQ(id & 0xFFFF, a.index);
        s_hanim_header* b = HAnimGetBank(bankNum);
        ASSERT_NE(b, nullptr);
        ASSERT_LT(id & 0xFFFF, b->numAnim);
        EXPECT_NE(HModelPlayAnim(h, 0x80000000u | uint32_t(a.symbol), 1.0f, 0, 0), nullptr);
    }
    HModelFree(h);
    for (s_wad* w : m_Wads) WadFree(w);
}

// The game finds data by its id among everything loaded (a model group's models, an animation bank, a
// string table): two chunks under one id would answer for each other. The same chunk stored in two
// files (the spooled bank, also at the disc's root) is the same data.
TEST_F(ContentDiscTest, NoTwoChunksOnTheDiscShareADataId) {
    std::map<uint32_t, std::string> owners;
    for (const auto& file : std::filesystem::recursive_directory_iterator(TORVANE_DEFAULT_DISC)) {
        if (!file.is_regular_file() || file.path().extension() != ".WAD") continue;
        for (const Chunk& c : ChunksOfFile(file.path().string())) {
            if (c.id == 0) continue;
            const std::string owner = c.name + " [" + c.type + "]";
            const auto [it, fresh] = owners.emplace(c.id, owner);
            EXPECT_TRUE(fresh || it->second == owner)
                << "data id " << c.id << ": " << it->second << " and " << owner << " in " << file.path();
        }
    }
    // The walk found the archives: the cage's group and the base animation bank are among them.
    std::set<std::string> named;
    for (const auto& [id, owner] : owners) named.insert(owner);
    EXPECT_TRUE(named.count(std::string(CONTENT_CAGE_GROUP) + " [GRP]"));
    EXPECT_TRUE(named.count("BASEANIM [PHA]"));
}

TEST_F(ContentDiscTest, TheWalkSymbolsAnswerTheWalkDirectionsInOrder) {
    // The walk table's symbolic ids, direction 0 to 7.
    const uint32_t walkIds[8] = {0x800015F6, 0x800015F8, 0x800015FA, 0x800015F5,
                                 0x800015F3, 0x800015F4, 0x800015F9, 0x800015F7};
    for (int dir = 0; dir < 8; ++dir) {
        const ContentAnimation* found = nullptr;
        for (const ContentAnimation& a : m_Plan.animations)
            if (uint32_t(a.symbol) == (walkIds[dir] & 0x7FFFFFFF)) found = &a;
        ASSERT_NE(found, nullptr) << dir;
        EXPECT_EQ(found->motion.kind, "walk") << dir;
        EXPECT_EQ(found->motion.angle, MannequinWalkAngles()[size_t(dir)]) << dir;
        EXPECT_TRUE(found->motion.loop) << dir;
    }
}

}  // namespace
