/*
 * Passes each chunk through the loader's own check or builder and frees what was built, so only
 * the verdict and the reason in `why` are left.
 */
#include "tools/lib/LevelVerify.h"

#include "engine/ChunkView.h"
#include "engine/GameData.h"
#include "engine/ModelCheck.h"
#include "engine/World.h"
#include "engine/WorldFile.h"

bool WrlVerifyChunk(const ChunkView& c, const char** why) {
    if (!WrlCheck(c, why)) return false;
    // An offset of 0 means the world has no octree, which is accepted.
    if (const uint32_t at = c.U32(wrl::H_OCT_TREE)) {
        s_octtree_map* tree = OctTreeRemap(c, at, uint32_t(c.S32(wrl::H_NUM_ATOM)), why);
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
