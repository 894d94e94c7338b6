// The world chunk writer.
#include "tools/lib/WrlWriter.h"

#include "engine/WorldFile.h"
#include "tools/lib/BeWriter.h"

namespace {

// Items are added in the atoms' order, so an item's index is its atom's index.
Octree AtomTree(const WrlSpec& desc) {
    std::vector<OctreeItem> items;
    for (const WrlAtom& a : desc.atoms) items.push_back({a.center, a.radius});
    return OctreeBuild(items, desc.leafSize);
}

}  // namespace

std::vector<uint8_t> WrlBytes(const WrlSpec& desc) { return WrlBytes(desc, AtomTree(desc)); }

std::vector<uint8_t> WrlBytes(const WrlSpec& desc, const Octree& tree) {
    using namespace wrl;
    BeWriter w;
    // The header is reserved as zeros and patched as places become known, so without an octree its
    // offset stays 0.
    w.Zeros(HEADER_SIZE);
    w.PatchU32(H_NUM_ATOM, uint32_t(desc.atoms.size()));
    w.PatchU32(H_ATOM_LIST, HEADER_SIZE);
    for (const WrlAtom& a : desc.atoms) {
        for (float f : a.matrix) w.F32(f);
        w.F32(a.center[0]).F32(a.center[1]).F32(a.center[2]).F32(0.0f);
        w.U32(a.groupId).S32(-1).U32(a.flags).U32(0);
    }
    const uint32_t name = uint32_t(w.Size());
    w.Raw(desc.name.c_str(), desc.name.size() + 1);
    w.PatchU32(H_NAME, name);
    // The bytes leave the writer here because OctreeAppend works on the plain vector; the tree's
    // offset is therefore stored with BeWrite32.
    std::vector<uint8_t> bytes = std::move(w.Bytes());
    if (desc.octree) {
        const uint32_t at = OctreeAppend(bytes, tree);
        BeWrite32(&bytes[H_OCT_TREE], at);
    }
    while (bytes.size() % 32) bytes.push_back(0);
    return bytes;
}
