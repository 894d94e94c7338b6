// Checks of a stored model or model-group chunk, made once before the loader builds anything from it.
// Every offset, count, index and command stream is held against the chunk, so that the native records
// and the per-frame decoding never read outside it.
#include "engine/ModelFile.h"

#include <vector>

#include "engine/ModelCheck.h"
#include "engine/PhysicsPrim.h"

namespace {

using namespace phm;

// Walks the big-endian bytes of a stored model or group and refuses the chunk at the first thing
// that does not fit. PhmCheck works in stages that lean on one another: the header, then the
// arrays it points at, then the contents of bones, vertices, meshes and attached points, with the
// mesh stage following command streams into display lists. Checker carries the failure reason
// through these stages; GrpCheck is a separate, shorter pass without it. Moving a stage ahead of
// the one that bounds its counts or offsets could make it read outside the chunk.
struct Checker {
    const ChunkView& c;
    const char* why = nullptr;

    // Returns false so that a test can record its reason and end in one expression. The first
    // reason is kept, and just the pointer is stored, so the text must outlive the checker, as
    // string literals do.
    bool Fail(const char* reason) {
        if (!why) why = reason;
        return false;
    }
    int32_t Count(uint32_t at) { return c.S32(at); }
    // `count` records of `stride` bytes at the offset stored at `at`; a count of 0 needs no room.
    bool Array(uint32_t countAt, uint32_t listAt, uint32_t stride, const char* what) {
        // Read as signed, so a stored 0xFFFFFFFF shows up as -1 and is refused here instead of
        // becoming about four billion records in the cast below.
        const int32_t n = c.S32(countAt);
        if (n < 0) return Fail(what);
        return n == 0 || c.HasArray(c.U32(listAt), uint32_t(n), stride) ? true : Fail(what);
    }
    // Bounds the start alone, for lists whose length is not known at this point. An offset equal
    // to the chunk size passes, so whoever reads from it still needs a length check.
    bool Offset(uint32_t at, const char* what) { return c.U32(at) <= c.size ? true : Fail(what); }
};

// Steps from command to command until a type byte of 0 and counts that terminator too: types 1, 5,
// 0 give a count of 3, of which two are real commands. A stream without a terminator ends in
// failure once it reaches the end of the chunk, and `count` is then left unset.
bool CheckStream(const ChunkView& c, uint32_t start, uint32_t* count) {
    for (uint32_t at = start, n = 0;; at += COMMAND_SIZE, ++n) {
        if (!c.Has(at, COMMAND_SIZE)) return false;
        if (c.U8(at + C_TYPE) == 0) {
            *count = n + 1;
            return true;
        }
    }
}

}  // namespace

namespace {

// Every primitive of the display list at `at` (`size` bytes): an opcode the draw path knows, in a
// vertex format the model can give (indexed needs the skinned output), whole inside the list, and
// every index inside the model's vertices.
bool DisplayListReadable(const ChunkView& c, uint32_t at, uint32_t size, bool skinned, int32_t numVertex) {
    using namespace phm;
    // Counts from the start of the list, not of the chunk. The caller must already have shown that
    // `size` bytes at `at` lie in the chunk, so staying below `size` is enough for the reads here.
    uint32_t pos = 0;
    while (pos < size) {
        const uint8_t op = c.U8(at + pos);
        if (op == 0) {
            ++pos;
            continue;
        }
        // The low three bits are the format and the rest is the primitive: 0x9B splits into 0x98,
        // a strip, and format 3, while 0x94 is triangles in format 4.
        const uint8_t prim = op & uint8_t(~DL_OP_FORMAT_MASK), format = op & DL_OP_FORMAT_MASK;
        if (prim != DL_OP_TRIANGLES && prim != DL_OP_STRIP) return false;
        if (format != DL_FORMAT_DIRECT && !(format == DL_FORMAT_INDEXED && skinned)) return false;
        // A primitive starts with three bytes, the opcode and a 16-bit count. The subtraction
        // cannot wrap, because the loop runs only while `pos` is below `size`.
        if (size - pos < 3) return false;
        const uint32_t count = c.U16(at + pos + 1);
        const uint32_t vertexSize = format == DL_FORMAT_INDEXED ? DL_INDEXED_VERTEX_SIZE : DL_DIRECT_VERTEX_SIZE;
        // Four direct vertices need 4 * 17 = 68 bytes after those three, so at least 71 must
        // remain from `pos`.
        if (uint64_t(count) * vertexSize > uint64_t(size - pos - 3)) return false;
        pos += 3;
        // Each indexed vertex is three 16-bit indices, so five vertices mean 15 values in 30
        // bytes. Direct vertices carry their own data and have no index to test.
        if (format == DL_FORMAT_INDEXED)
            for (uint32_t i = 0; i < count * 3; ++i)
                if (c.U16(at + pos + i * 2) >= uint32_t(numVertex)) return false;
        // The room test above keeps this from passing `size`, so the loop ends exactly at the end
        // of the list.
        pos += count * vertexSize;
    }
    return true;
}

}  // namespace

bool PhmCheck(const ChunkView& c, const char** why) {
    Checker k{c};
    auto done = [&](bool ok) {
        // Success clears the caller's reason, so no old text remains from an earlier call; `why`
        // itself may be null.
        if (why) *why = ok ? nullptr : (k.why ? k.why : "damaged");
        return ok;
    };
    // Has to come first, since the header fields below are read without a test of their own.
    if (!c.Has(0, HEADER_SIZE)) return done(k.Fail("short header"));
    const uint32_t flags = c.U32(H_FLAGS);
    const int32_t numVertex = c.S32(H_NUM_VERTEX), numBones = c.S32(H_NUM_BONES), numMeshes = c.S32(H_NUM_MESHES);
    const int32_t numMaterials = c.S32(H_NUM_QOR_MATERIALS);
    // These counts are later cast to unsigned and used as upper limits. A -1 would turn into
    // 4294967295 there and let nearly any index through.
    if (numVertex < 0 || numBones < 0 || numMeshes < 0 || numMaterials < 0) return done(k.Fail("negative count"));
    // The walk further down starts at this bone and uses it as an array index. A model without
    // bones skips the walk, so its root id may hold anything.
    if (numBones > 0 && (c.S32(H_ROOT_BONE_ID) < 0 || c.S32(H_ROOT_BONE_ID) >= numBones))
        return done(k.Fail("root bone"));
    // The chain stops at its first failure, which has already recorded its reason, hence the plain
    // done(false) at the end. Lists with a stored count are bounded whole. The others have only
    // their start checked here; the vertex, weight and command lists get their lengths tested
    // below in the cases that use them.
    if (!k.Array(H_NUM_COLLISION_VERTEX, H_COLLISION_VERTEX_LIST, COLLISION_VERTEX_SIZE, "collision vertices") ||
        !k.Array(H_NUM_INDICES, H_INDEX_LIST, 2, "indices") || !k.Array(H_NUM_NORMALS, H_NORMAL_LIST, NORMAL_SIZE, "normals") ||
        !k.Array(H_NUM_BONES, H_BONE_LIST, BONE_DEF_SIZE, "bones") || !k.Array(H_NUM_MESHES, H_MESH_LIST, 4, "meshes") ||
        !k.Array(H_NUM_COLLISION_SPHERES, H_COLLISION_SPHERE_LIST, SPHERE_SIZE, "collision spheres") ||
        !k.Array(H_NUM_LINK_POINTS, H_LINK_POINT_LIST, SPHERE_SIZE, "link points") ||
        !k.Array(H_NUM_SELECTION_SETS, H_SELECTION_SET_LIST, SELECTION_SET_SIZE, "selection sets") ||
        !k.Array(H_NUM_SELECTION_SET_VERTEX, H_SELECTION_SET_VERTEX_LIST, SET_VERTEX_SIZE, "selection set vertices") ||
        !k.Array(H_NUM_TEXTURE_DEFS, H_TEXTURE_DEFS, TEXTURE_DEF_SIZE, "texture definitions") ||
        !k.Array(H_NUM_ANIM_DEFS, H_ANIM_DEFS, ANIM_DEF_SIZE, "animation definitions") ||
        !k.Array(H_NUM_COLLISION_FACES, H_COLLISION_FACE_LIST, COLLISION_FACE_SIZE, "collision faces") ||
        !k.Array(H_NUM_VEILS, H_VEIL_LIST, VEIL_SIZE, "veils") ||
        !k.Array(H_NUM_QOR_MATERIALS, H_QOR_MATERIAL_LIST, MATERIAL_SIZE, "materials") ||
        !k.Array(H_NUM_PHYSICS_PRIM, H_PHYSICS_PRIM_LIST, PHYSICS_PRIM_SIZE, "physics primitives") ||
        !k.Array(H_NUM_REFERENCED_BONES, H_REFERENCED_BONES, 1, "referenced bones") ||
        !k.Offset(H_VERTEX_INDEX_LIST, "selection indices") || !k.Offset(H_FACE_INDEX_LIST, "selection indices") ||
        !k.Offset(H_VEIL_INDEX_LIST, "selection indices") || !k.Offset(H_OCT_TREE, "octree") ||
        !k.Offset(H_COLLISION_OCT_TREE, "octree") || !k.Offset(H_VEIL_OCT_TREE, "octree") ||
        !k.Offset(H_VERTEX_LIST, "vertices") || !k.Offset(H_VERTEX_LIST_UNION, "vertices") ||
        !k.Offset(H_VERTEX_COMMANDS, "skin commands") || !k.Offset(H_VERTEX_WEIGHT_LIST, "weights") ||
        !k.Offset(H_WEIGHT_BONES, "weight bones"))
        return done(false);

    // Bones: every link inside the skeleton, every mesh index inside the mesh list, and a tree that a
    // walk from the root visits once.
    const uint32_t boneList = c.U32(H_BONE_LIST);
    // Links are signed 16-bit with -1 for none. All bones are tested before the walk, because it
    // uses the links as indices into `seen` without looking again.
    for (int32_t i = 0; i < numBones; ++i) {
        const uint32_t b = boneList + uint32_t(i) * BONE_DEF_SIZE;
        for (uint32_t f : {B_PARENT_ID, B_SIBLING_ID, B_CHILD_ID})
            if (c.S16(b + f) < -1 || c.S16(b + f) >= numBones) return done(k.Fail("bone link"));
        if (c.S16(b + B_MESH_ID) < -1 || c.S16(b + B_MESH_ID) >= numMeshes) return done(k.Fail("bone mesh"));
    }
    if (numBones > 0) {
        // One byte per bone records a visit. The explicit stack keeps a long sibling or child
        // chain from turning into deep recursion.
        std::vector<uint8_t> seen(size_t(numBones), 0);
        std::vector<int32_t> stack{c.S32(H_ROOT_BONE_ID)};
        while (!stack.empty()) {
            const int32_t i = stack.back();
            stack.pop_back();
            // The old value is tested, so the first visit passes and the second fails. With root
            // 0, child 1 and a sibling link from 1 back to 0, bone 0 is popped again and refused.
            // A bone reached by two different links fails the same way, even without a loop.
            if (seen[size_t(i)]++) return done(k.Fail("bone cycle"));
            const uint32_t b = boneList + uint32_t(i) * BONE_DEF_SIZE;
            if (c.S16(b + B_SIBLING_ID) >= 0) stack.push_back(c.S16(b + B_SIBLING_ID));
            if (c.S16(b + B_CHILD_ID) >= 0) stack.push_back(c.S16(b + B_CHILD_ID));
        }
    }

    // Vertex arrays the drawing code reads by index.
    const bool skinned = flags & MODEL_SKINNED, raw = flags & MODEL_RAW_VERTS;
    // The skinned flag decides before the quantisation word does. For 100 vertices the three
    // layouts take 1600, 2000 or 4800 bytes.
    const uint32_t vertStride =
        skinned ? SKINNED_VERTEX_SIZE : (c.U32(H_VERT_NORM_GQR) ? GQR_VERTEX_SIZE : FLOAT_VERTEX_SIZE);
    if (numVertex > 0 && !c.HasArray(c.U32(H_VERTEX_LIST_UNION), uint32_t(numVertex), vertStride) && !raw)
        return done(k.Fail("vertices"));
    // Raw models are let off the test above because their vertices come from H_VERTEX_LIST, with a
    // layout of its own.
    if (raw) {
        if (!c.HasArray(c.U32(H_VERTEX_LIST), uint32_t(numVertex), RAW_VERTEX_SIZE)) return done(k.Fail("raw vertices"));
        for (int32_t v = 0; v < numVertex; ++v)
            for (uint32_t j = 0; j < 8; ++j) {
                // All eight ids of a raw vertex must name a bone; 0xFF reads as -1 and is refused,
                // unlike in the weight bones below.
                const int8_t bone = int8_t(c.U8(c.U32(H_VERTEX_LIST) + uint32_t(v) * RAW_VERTEX_SIZE + RV_BONE_IDS + j));
                if (bone < 0 || bone >= numBones) return done(k.Fail("raw vertex bone"));
            }
    }
    if (skinned && !raw) {
        if (!c.HasArray(c.U32(H_VERTEX_WEIGHT_LIST), uint32_t(numVertex), WEIGHT_SIZE) ||
            !c.HasArray(c.U32(H_WEIGHT_BONES), uint32_t(numVertex), WEIGHT_BONES_SIZE))
            return done(k.Fail("weights"));
        for (int32_t v = 0; v < numVertex; ++v)
            for (uint32_t j = 0; j < 4; ++j) {
                const uint8_t bone = c.U8(c.U32(H_WEIGHT_BONES) + uint32_t(v) * 4 + j);
                // 0xFF passes whatever the bone count. It cannot be mistaken for a real bone,
                // because a skinned model with more than 128 bones is refused further down.
                if (bone != 0xFF && bone >= numBones) return done(k.Fail("weight bone"));
            }
        // The skinning stream: bones inside the skeleton and the matrix list, runs inside the vertices,
        // runs of three or four bones no longer than the output slot table.
        uint32_t n = 0;
        const uint32_t start = c.U32(H_VERTEX_COMMANDS);
        if (!CheckStream(c, start, &n)) return done(k.Fail("skin commands"));
        uint32_t bonesSelected = 0;
        // The count includes the terminator, so `i + 1 < n` visits just the real commands.
        for (uint32_t i = 0; i + 1 < n; ++i) {
            const uint32_t at = start + i * COMMAND_SIZE;
            const uint8_t type = c.U8(at);
            const uint32_t p8 = c.U8(at + C_PARM8), p16 = c.U16(at + C_PARM16), p32 = c.U32(at + C_PARM32);
            if (type >= VCMD_BONES1 && type <= VCMD_BONES4) {
                // A four-bone command packs its last two ids into one word: 0x00070009 gives bones
                // 7 and 9. With three bones the whole word is the third id. The loop stops at
                // `type`, which equals the number of bones because these command values are 1 to
                // 4, so unused entries are not tested.
                const uint32_t ids[4] = {p8, p16, type == VCMD_BONES4 ? p32 >> 16 : p32, p32 & 0xFFFF};
                for (uint32_t j = 0; j < type; ++j)
                    if (ids[j] >= uint32_t(numBones) || ids[j] >= MAX_SKIN_BONES) return done(k.Fail("skin bone"));
                // Stays in force for the runs that follow until another bone command replaces it.
                bonesSelected = type;
            } else if (type == VCMD_RUN) {
                // A run before any bone set (vertices of five to eight weights lead the stream when no
                // vertex has fewer) is skinned with the identity matrices the skinning starts from.
                if (uint64_t(p16) + p32 > uint64_t(numVertex)) return done(k.Fail("skin run"));
                // A run of 300 vertices is refused after a three-bone command but accepted after a
                // two-bone one, provided the model has the vertices.
                if (bonesSelected >= 3 && p32 > MAX_RUN_VERTS) return done(k.Fail("skin run of three or four bones"));
            }
        }
    }
    // Placed outside the block above so that it also covers skinned models with raw vertices,
    // which skip the stream checks.
    if (skinned && numBones > int32_t(MAX_SKIN_BONES)) return done(k.Fail("too many bones"));

    // Meshes and their command streams.
    const uint32_t meshList = c.U32(H_MESH_LIST);
    for (int32_t m = 0; m < numMeshes; ++m) {
        // The mesh list holds offsets, not records, so each mesh needs its own bounds test after
        // the list has been bounded.
        const uint32_t mesh = c.U32(meshList + uint32_t(m) * 4);
        if (!c.Has(mesh, MESH_SIZE)) return done(k.Fail("mesh"));
        const int32_t numIndices = c.S32(mesh + M_NUM_INDICES);
        const uint32_t indexList = c.U32(mesh + M_INDEX_LIST);
        if (numIndices < 0 || !c.HasArray(indexList, uint32_t(numIndices), 2)) return done(k.Fail("mesh indices"));
        // Testing each index value once here lets the drawing commands below be checked by index
        // range alone.
        for (int32_t i = 0; i < numIndices; ++i)
            if (c.U16(indexList + uint32_t(i) * 2) >= uint32_t(numVertex)) return done(k.Fail("mesh index"));
        uint32_t n = 0;
        const uint32_t start = c.U32(mesh + M_COMMANDS);
        if (!CheckStream(c, start, &n)) return done(k.Fail("mesh commands"));
        // Set by a size command and used by the display lists after it in the same mesh. A size of
        // 64 followed by a list at 0x400 has bytes 0x400 to 0x43F examined; without a size command
        // the list counts as empty.
        uint32_t listSize = 0;
        for (uint32_t i = 0; i + 1 < n; ++i) {
            const uint32_t at = start + i * COMMAND_SIZE;
            const uint8_t type = c.U8(at);
            const uint32_t p8 = c.U8(at + C_PARM8), p16 = c.U16(at + C_PARM16), p32 = c.U32(at + C_PARM32);
            switch (type) {
            // The parameter is one byte, so 255 is the only value above the limit. It would be a
            // real index only with 256 or more materials.
            case MCMD_MATERIAL:
                // 0xFF is "no material" (-1 in eight bits): both draw paths refuse it as a material
                // index, so it is safe while it cannot name a real one.
                if (p8 > MAX_QUEUE_MATERIAL && !(p8 == 0xFF && numMaterials <= 0xFF))
                    return done(k.Fail("material command"));
                break;
            case MCMD_MATRIX1: case MCMD_MATRIX2: case MCMD_MATRIX3: case MCMD_MATRIX4: {
                // The four matrix commands are 2 to 5, so value 4 gives 4 - 2 + 1 = 3 bones. Ids
                // are packed as in the skinning stream.
                const uint32_t count = uint32_t(type - MCMD_MATRIX1 + 1);
                const uint32_t ids[4] = {p8, p16, count == 4 ? p32 >> 16 : p32, p32 & 0xFFFF};
                for (uint32_t j = 0; j < count; ++j)
                    if (ids[j] >= uint32_t(numBones) || ids[j] >= MAX_SKIN_BONES) return done(k.Fail("mesh bone"));
                break;
            }
            case MCMD_TRI_LIST:
                // Ten triangles from index 30 need 30 + 10 * 3 = 60 indices in the mesh. The
                // 64-bit sum keeps a huge start from wrapping to a small one.
                if (uint64_t(p32) + uint64_t(p16) * 3 > uint64_t(numIndices)) return done(k.Fail("triangle list"));
                break;
            case MCMD_GQR_STRIP:
                // These strips need the rigid layout even if the model is flagged skinned or raw,
                // and the earlier vertex test does not cover that: 100 vertices may have passed at
                // 1600 bytes but need 2000 here.
                if (!c.HasArray(c.U32(H_VERTEX_LIST_UNION), uint32_t(numVertex),
                                c.U32(H_VERT_NORM_GQR) ? GQR_VERTEX_SIZE : FLOAT_VERTEX_SIZE))
                    return done(k.Fail("rigid vertices"));
                [[fallthrough]];
            case MCMD_STRIP:
                // A strip uses two indices more than it has triangles: 8 triangles from index 12
                // need 12 + 8 + 2 = 22.
                if (uint64_t(p32) + p16 + 2 > uint64_t(numIndices)) return done(k.Fail("strip"));
                break;
            case MCMD_DISPLAY_LIST:
                // Must pass before the list is decoded, as DisplayListReadable does not test `at`
                // and `size` itself.
                if (!c.Has(p32, listSize)) return done(k.Fail("display list"));
                if (!DisplayListReadable(c, p32, listSize, skinned && !raw, numVertex))
                    return done(k.Fail("display list"));
                break;
            case MCMD_DISPLAY_LIST_SIZE: listSize = p32; break;
            case MCMD_WEIGHT_VERTEX:
                if (p8 >= 3 || p16 >= uint32_t(numVertex) || !skinned || raw) return done(k.Fail("weighted vertex"));
                break;
            default: break;
            }
        }
        const int32_t dlSize = c.S32(mesh + M_STATIC_DL_SIZE);
        if (dlSize < 0 || !c.Has(c.U32(mesh + M_STATIC_DL_OFFSET), uint32_t(dlSize))) return done(k.Fail("mesh display list"));
    }

    // Bone-attached points and veils.
    for (uint32_t list : {H_COLLISION_SPHERE_LIST, H_LINK_POINT_LIST}) {
        // The count sits in the header word just before the list offset, 132 before 136 and 140
        // before 144. The two pairs have to stay adjacent for this to work.
        const int32_t n = c.S32(list - 4);
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t s = c.U32(list) + uint32_t(i) * SPHERE_SIZE;
            // A signed byte: -1 for no link, otherwise an index into the same list.
            const int8_t link = int8_t(c.U8(s + S_LINK));
            if (c.U8(s + S_BONE_ID) >= uint32_t(numBones) || link < -1 || link >= n)
                return done(k.Fail(list == H_LINK_POINT_LIST ? "link point" : "collision sphere"));
        }
    }
    for (int32_t i = 0; i < c.S32(H_NUM_PHYSICS_PRIM); ++i) {
        const uint32_t p = c.U32(H_PHYSICS_PRIM_LIST) + uint32_t(i) * PHYSICS_PRIM_SIZE;
        // The field offset comes from the native struct, so s_PHYSICS_PRIM must keep its boneId
        // where the stored record has it. Read as unsigned, a -1 also fails.
        if (c.U32(p + uint32_t(offsetof(s_PHYSICS_PRIM, boneId))) >= uint32_t(numBones)) return done(k.Fail("physics primitive"));
    }
    // Veil corners index the collision vertices, not the drawn ones. The array check has already
    // refused a negative count.
    const int32_t numCollisionVertex = c.S32(H_NUM_COLLISION_VERTEX);
    for (int32_t i = 0; i < c.S32(H_NUM_VEILS); ++i)
        for (uint32_t j = 0; j < 4; ++j)
            if (c.U16(c.U32(H_VEIL_LIST) + uint32_t(i) * VEIL_SIZE + V_VERT_INDEX + j * 2) >= uint32_t(numCollisionVertex))
                return done(k.Fail("veil"));
    return done(true);
}

// Refuses a chunk unless it has at least one group and all group records fit. Names are followed
// for the first group alone, the one ModelGroupLoad builds from.
bool GrpCheck(const ChunkView& c, const char** why) {
    using namespace grp;
    auto done = [&](bool ok, const char* reason) {
        if (why) *why = ok ? nullptr : reason;
        return ok;
    };
    int32_t n = 0;
    if (!c.ReadS32(0, n) || n < 1 || !c.HasArray(4, uint32_t(n), 4)) return done(false, "group list");
    for (int32_t g = 0; g < n; ++g)
        if (!c.Has(c.U32(4 + uint32_t(g) * 4), GROUP_SIZE)) return done(false, "group");
    const uint32_t group = c.U32(4);
    if (!ChunkText(c, c.U32(group + G_NAME))) return done(false, "group name");
    // Read as unsigned, so a negative count becomes large and all eight slots are examined. The
    // cap keeps the reads in the group record, since 24 + 8 * 60 = 504, its full size. An odd
    // count is not refused here because the loader clamps it.
    const uint32_t numModels = c.U32(group + G_NUM_MODELS);
    for (uint32_t d = 0; d < numModels && d < MAX_DEFS; ++d)
        if (!ChunkText(c, c.U32(group + G_MODELS + d * DEF_SIZE + D_NAME))) return done(false, "definition name");
    return done(true, nullptr);
}
