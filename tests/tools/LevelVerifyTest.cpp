// The tools' --verify over world and level data chunks: written ones pass, damaged ones are named with
// the loader's own reason.
#include <gtest/gtest.h>

#include "engine/InstanceList.h"
#include "platform/os/ByteOrder.h"
#include "tools/lib/GamWriter.h"
#include "tools/lib/PhmVerify.h"
#include "tools/lib/WadBuilder.h"
#include "tools/lib/WrlWriter.h"

namespace {

// Four atoms at x = 0 to 3, so 3 is the last valid atom number; the damaged case with `Tree(4,
// -1)` is the first one past it.
WrlSpec World() {
    WrlSpec s;
    s.name = "ARENAWORLD";
    for (int i = 0; i < 4; ++i) {
        WrlAtom a;
        a.center = {float(i), 0.0f, 0.0f};
        s.atoms.push_back(a);
    }
    return s;
}

// Two instances and one area. An octree over them may name instances 0 and 1, which makes `Tree(2,
// -1)` one too many.
GamSpec Level() {
    GamSpec s;
    for (const char* name : {"A", "B"}) {
        GamInstance i;
        i.type = INSTANCE_TYPE_INSTANCE_OBJECT;
        i.name = name;
        i.dataName = "PROP";
        s.instances.push_back(i);
    }
    GamArea area;
    area.name = "RING";
    s.areas = {area};
    return s;
}

// Root 0 over the atoms, naming atom `atom` and child `child`.
Octree Tree(uint16_t atom, int16_t child) {
    Octree t;
    t.nodes.resize(1);
    // With a single node, 0 is the only node number there is: a `child` of 3 leads nowhere, and -1
    // stands for no child.
    t.nodes[0] = {{0, 0, 0}, 50.0f, 1, 0, child, -1, -1, 0};
    t.boneIndex = {atom};
    return t;
}

TEST(LevelVerifyTest, WrittenWorldsAndLevelDataPassAndDamagedOnesAreNamed) {
    std::string error;
    uint32_t checked = 0;
    // One world with its octree, one without, and a level data chunk, so both forms of a world
    // have to pass.
    const std::vector<uint8_t> good = WadBuilder()
                                          .Add("WORLD", "WRL", WrlBytes(World()))
                                          .Add("FLAT", "WRL", [] {
                                              WrlSpec s = World();
                                              s.octree = false;
                                              return WrlBytes(s);
                                          }())
                                          .Add("GDARENA", "GAM", GamBytes(Level()), 5)
                                          .End()
                                          .Bytes();
    EXPECT_TRUE(PhmVerifyArchive(good, &error, &checked)) << error;
    // A pass alone could also mean that chunks were skipped; the count shows that all three were
    // looked at.
    EXPECT_EQ(checked, 3u);

    std::vector<uint8_t> shortAtoms = WrlBytes(World());
    // Patched into the finished bytes, so the chunk itself still holds four atoms while its
    // big-endian count claims 4000.
    BeWrite32(&shortAtoms[4], 4000);  // more atoms than the chunk holds
    const struct {
        const char* what;
        const char* name;
        const char* type;
        std::vector<uint8_t> bytes;
        // The whole expected message, or null where only the chunk's name and type at its start
        // are checked.
        const char* error;
    } cases[] = {
        {"atoms past the chunk", "WORLD", "WRL", shortAtoms, "WORLD [WRL]: atoms"},
        {"an octree atom beyond the atoms", "WORLD", "WRL", WrlBytes(World(), Tree(4, -1)), "WORLD [WRL]: octree atom number"},
        {"an octree child beyond the nodes", "WORLD", "WRL", WrlBytes(World(), Tree(0, 3)), nullptr},
        {"an instance type", "GDARENA", "GAM",
         [] {
             GamSpec s = Level();
             s.instances[0].type = 12;
             return GamBytes(s);
         }(),
         "GDARENA [GAM]: instance type"},
        {"an instance octree atom beyond the instances", "GDARENA", "GAM", GamBytes(Level(), Tree(2, -1)), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each damaged chunk is alone in its archive, so the error can only be about that one.
        const std::vector<uint8_t> bad = WadBuilder().Add(c.name, c.type, c.bytes).End().Bytes();
        // Keeps the message of the case before from being taken for this one's.
        error.clear();
        EXPECT_FALSE(PhmVerifyArchive(bad, &error));
        // `rfind` with position 0 can match only at the start: it gives 0 if the message begins
        // with, say, "WORLD [WRL]: ", and `npos` otherwise.
        if (c.error)
            EXPECT_EQ(error, c.error);
        else
            EXPECT_EQ(error.rfind(std::string(c.name) + " [" + c.type + "]: ", 0), 0u) << error;
    }
}

}  // namespace
