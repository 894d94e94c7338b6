// The shared octree builder and its stored form.
#include "tools/lib/OctreeBuilder.h"

#include <algorithm>
#include <cmath>

#include "engine/WorldFile.h"
#include "tools/lib/BeWriter.h"

namespace {

// State of one build: the recursion appends to `out` while `items` is only referenced, so the
// caller's vector must outlive it. Nodes are numbered in the order they are entered, parents
// before their children.
struct Builder {
    const std::vector<OctreeItem>& items;
    uint32_t leafSize, maxDepth;
    Octree out;

    // A node over `ids`; returns its number.
    int16_t Build(std::vector<uint32_t> ids, int16_t parent, uint32_t depth) {
        // The slot is claimed before any child is built, which fixes this node's number and makes
        // the first call's node the root, 0. `ids` must not be empty, as its first entry seeds the
        // bounds.
        const int16_t id = int16_t(out.nodes.size());
        out.nodes.push_back({});
        std::array<float, 3> lo = items[ids[0]].center, hi = lo;
        for (uint32_t i : ids)
            for (int k = 0; k < 3; ++k) {
                lo[k] = std::min(lo[k], items[i].center[k] - items[i].radius);
                hi[k] = std::max(hi[k], items[i].center[k] + items[i].radius);
            }
        // Filled as a local and stored at the end: building the children grows `out.nodes`, which
        // could leave a reference into it dangling.
        OctreeNode node;
        for (int k = 0; k < 3; ++k) node.center[k] = (lo[k] + hi[k]) * 0.5f;
        // A second pass, since the centre is known only once the box is complete. An item at
        // distance 3 with radius 1 needs a node radius of at least 4.
        for (uint32_t i : ids) {
            float d2 = 0.0f;
            for (int k = 0; k < 3; ++k) d2 += (items[i].center[k] - node.center[k]) * (items[i].center[k] - node.center[k]);
            node.radius = std::max(node.radius, std::sqrt(d2) + items[i].radius);
        }
        node.parent = parent;
        // Taken before anything below this node is appended, so that the count at the end spans
        // the whole subtree.
        node.startAtomId = uint16_t(out.boneIndex.size());
        // Depth starts at 0, so a `maxDepth` of 1 makes the root a leaf.
        const bool leaf = ids.size() <= leafSize || depth + 1 >= maxDepth || out.nodes.size() >= 0x7FF0;
        if (leaf) {
            for (uint32_t i : ids) out.boneIndex.push_back(uint16_t(i));
        } else {
            std::array<std::vector<uint32_t>, 8> octant;
            for (uint32_t i : ids) {
                // Bit k is set when the item lies on or above the centre on axis k: above in x and
                // z but below in y gives 1 + 4 = octant 5.
                int o = 0;
                for (int k = 0; k < 3; ++k)
                    if (items[i].center[k] >= node.center[k]) o |= 1 << k;
                octant[o].push_back(i);
            }
            // Items that all fall into one octant end the split here.
            int used = 0;
            for (const auto& v : octant) used += !v.empty();
            // A single child would get the same items, hence the same box and centre, and the
            // split would repeat unchanged down to the depth limit.
            if (used <= 1) {
                for (uint32_t i : ids) out.boneIndex.push_back(uint16_t(i));
            } else {
                int16_t prev = -1;
                // Children form a linked list: with octants 0, 3 and 5 in use, `child` names the
                // node of 0, whose sibling is that of 3, whose sibling is that of 5.
                for (auto& v : octant) {
                    if (v.empty()) continue;
                    const int16_t child = Build(std::move(v), id, depth + 1);
                    if (prev < 0) node.child = child;
                    else out.nodes[prev].sibling = child;
                    prev = child;
                }
            }
        }
        node.numAtoms = uint16_t(out.boneIndex.size() - node.startAtomId);
        const int16_t sibling = out.nodes[id].sibling;
        out.nodes[id] = node;
        out.nodes[id].sibling = sibling;
        return id;
    }
};

}  // namespace

Octree OctreeBuild(const std::vector<OctreeItem>& items, uint32_t leafSize, uint32_t maxDepth) {
    // A limit of 0 is raised to 1, and the depth is capped at what the format allows.
    Builder b{items, std::max(leafSize, 1u), std::min<uint32_t>(std::max(maxDepth, 1u), octtree::MAX_DEPTH), {}};
    if (items.empty()) return {};
    // Item numbers are stored in 16 bits, so at most the first 65535 items enter the tree.
    std::vector<uint32_t> ids(std::min<size_t>(items.size(), 0xFFFF));
    for (uint32_t i = 0; i < ids.size(); ++i) ids[i] = i;
    b.Build(std::move(ids), -1, 0);
    return b.out;
}

uint32_t OctreeAppend(std::vector<uint8_t>& chunk, const Octree& tree) {
    using namespace octtree;
    BeWriter w;
    // The writer takes over the chunk's bytes, so its size is directly an offset from the chunk's
    // start.
    w.Bytes() = std::move(chunk);
    w.Align(4);
    const uint32_t map = uint32_t(w.Size());
    const uint32_t nodes = map + MAP_SIZE;
    // Offsets are worked out before the parts are written, so the writes below must keep this
    // order and sizes: with the map at 64 and three 32-byte nodes, the nodes start at 80 and the
    // item numbers at 176.
    const uint32_t index = nodes + uint32_t(tree.nodes.size()) * NODE_SIZE;
    w.U32(uint32_t(tree.nodes.size())).U32(nodes).U32(uint32_t(tree.boneIndex.size())).U32(index);
    for (const OctreeNode& n : tree.nodes) {
        w.F32(n.center[0]).F32(n.center[1]).F32(n.center[2]).F32(0.0f).F32(n.radius);
        w.U16(n.numAtoms).U16(n.startAtomId).S16(n.child).S16(n.sibling).S16(n.parent).U16(n.flags);
    }
    for (uint16_t a : tree.boneIndex) w.U16(a);
    w.Align(4);
    chunk = std::move(w.Bytes());
    return map;
}

void OctreeAttach(std::vector<uint8_t>& chunk, uint32_t headerField, const Octree& tree) {
    // The append comes first because it replaces the chunk's storage; the header word's address is
    // taken only afterwards.
    const uint32_t at = OctreeAppend(chunk, tree);
    BeWrite32(&chunk[headerField], at);
}

std::vector<OctreeItem> OctreeFaceItems(const std::vector<std::array<float, 3>>& vertices,
                                        const std::vector<std::vector<uint16_t>>& faces) {
    std::vector<OctreeItem> items;
    for (const auto& f : faces) {
        OctreeItem it;
        // The centre is the mean of the corners and the radius reaches the farthest one. Every
        // face yields an item, so item numbers equal face numbers.
        for (uint16_t v : f)
            for (int k = 0; k < 3; ++k) it.center[k] += vertices[v][k] / float(f.size());
        for (uint16_t v : f) {
            float d2 = 0.0f;
            for (int k = 0; k < 3; ++k) d2 += (vertices[v][k] - it.center[k]) * (vertices[v][k] - it.center[k]);
            it.radius = std::max(it.radius, std::sqrt(d2));
        }
        items.push_back(it);
    }
    return items;
}
