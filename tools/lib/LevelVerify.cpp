#include "tools/lib/LevelVerify.h"

#include "engine/ChunkView.h"
#include "engine/GameData.h"
#include "engine/ModelCheck.h"
#include "engine/World.h"
#include "engine/WorldFile.h"

bool WrlVerifyChunk(const ChunkView& c, const char** why) {
    using namespace wrl;
    auto fail = [&](const char* reason) {
        *why = reason;
        return false;
    };
    if (!c.Has(0, HEADER_SIZE)) return fail("header");
    const int32_t numAtom = c.S32(H_NUM_ATOM);
    if (numAtom < 0 || !c.HasArray(c.U32(H_ATOM_LIST), uint32_t(numAtom), ATOM_SIZE)) return fail("atoms");
    if (!ChunkText(c, c.U32(H_NAME))) return fail("name");
    if (c.U32(H_OCT_TREE)) {
        s_octtree_map* tree = OctTreeRemap(c, c.U32(H_OCT_TREE), uint32_t(numAtom), why);
        if (!tree) return false;
        OctTreeFree(tree);
    }
    return true;
}

bool GamVerifyChunk(const ChunkView& c, const char** why) {
    s_GAME_DATA header;
    if (!GameDataBuild(c.base, c.size, &header, why)) return false;
    GameDataFreeRecords(&header);
    return true;
}
