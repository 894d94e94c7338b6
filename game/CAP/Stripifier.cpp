/*
 * Renumbers a face group's vertices from zero, runs the strip kit on them and adds the resulting
 * runs to the mesh, translated back to the mesh's vertex numbers. Control goes from the
 * constructor through Process to StripifyGeneric, which turns to WriteLists when there are no
 * strips. Both paths cut their output at m_MaxStripLength, which counts vertices, and rely on the
 * constructor having made it at least 3. Each list's index array is allocated here and not freed
 * here once AddVertList has received the list.
 */
#include "game/CAP/Stripifier.h"

#include <cstddef>

#include "engine/NGC/NGC_Debug.h"
#include "game/CAP/ModelExportMesh.h"
#include "platform/striper/Striper.h"

Stripifier::Stripifier(ExportMesh* mesh, FaceList* faces, uint32_t flags, int32_t maxStripLength)
    : m_Flags(flags), m_MaxStripLength(maxStripLength), m_FaceList(faces), m_Mesh(mesh) {
    // A piece must hold at least one triangle, or a long strip would never shrink.
    if (m_MaxStripLength > 0 && m_MaxStripLength < 3) m_MaxStripLength = 3;
    // A limit of zero or less, or an empty group, leaves the mesh without new lists.
    if (m_MaxStripLength > 0 && faces->m_FaceListCount != 0) Process(faces, 0);
}

void Stripifier::Process(FaceList* faces, int32_t mode) {
    // Any other method value adds nothing to the mesh.
    if ((m_Flags & STRIPIFY_METHOD_MASK) == STRIPIFY_METHOD_GENERIC) StripifyGeneric(faces, mode);
}

// Numbers follow first appearance: vertices 40, 7, 40, 9 return 0, 1, 0, 2 and leave 40, 7, 9 in
// the table. The caller must provide room for one more entry.
uint32_t Stripifier::AddStripIndex(uint32_t* table, int32_t* count, uint32_t vertex) {
    for (int32_t i = 0; i < *count; ++i)
        if (table[i] == vertex) return uint32_t(i);
    table[*count] = vertex;
    return uint32_t((*count)++);
}

void Stripifier::WriteLists(FaceList* faces) {
    QorErrorMessage(1, "  Warning: Unable to Stripify Mesh %d, Material %d!\n", int(m_Mesh->m_Index),
                    int(m_Mesh->m_MaterialId));
    int32_t at = 0;
    int32_t remaining = faces->m_FaceListCount;
    while (remaining > 0) {
        // With 5 faces and a limit of 10 the smaller of 15 and 10 gives 3 whole triangles, and the
        // next pass takes the other 2. The product is 64-bit so that a large face count cannot
        // overflow it.
        const int64_t room = int64_t(remaining) * 3 < m_MaxStripLength ? int64_t(remaining) * 3 : m_MaxStripLength;
        const int32_t f = int32_t(room / 3);
        VertList list{};
        list.m_Type = VERT_LIST_TYPE_TRI_LIST;
        list.m_NumFaces = f;
        list.m_NumVerts = f * 3;
        list.m_VertList = new uint32_t[size_t(f) * 3];
        for (int32_t i = 0; i < f; ++i)
            for (int32_t c = 0; c < 3; ++c)
                list.m_VertList[i * 3 + c] = uint32_t(faces->m_FaceList[at + i].m_Face->Vertices[c]);
        m_Mesh->AddVertList(list);
        at += f;
        remaining -= f;
    }
}

void Stripifier::StripifyGeneric(FaceList* faces, int32_t mode) {
    QOR_ASSERT(mode == 0, "mode == 0", "Stripifier", __LINE__);
    const int32_t n = faces->m_FaceListCount;
    // Three entries per face cover the worst case, in which no vertex is shared.
    uint32_t* refs = new uint32_t[size_t(n) * 3];
    uint32_t* compact = new uint32_t[size_t(n) * 3];
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i)
        for (int32_t c = 0; c < 3; ++c)
            refs[i * 3 + c] = AddStripIndex(compact, &count, uint32_t(faces->m_FaceList[i].m_Face->Vertices[c]));

    STRIPERCREATE create;
    create.NbFaces = uint32_t(n);
    create.DFaces = refs;
    create.WFaces = nullptr;
    create.AskForWords = false;
    create.OneSided = true;
    create.SGIAlgorithm = true;
    create.ConnectAllStrips = (m_Flags & STRIPIFY_CONNECT_ALL) != 0;
    Striper striper;
    STRIPERRESULT result;
    // A group the kit cannot strip is still drawn, as triangle lists.
    if (striper.Init(create) && !(m_Flags & STRIPIFY_LISTS_ONLY) && striper.Compute(result)) {
        // The runs are read as 32-bit values because AskForWords was false.
        const uint32_t* runs = static_cast<const uint32_t*>(result.StripRuns);
        size_t pos = 0;
        for (uint32_t s = 0; s < result.NbStrips; ++s) {
            int64_t length = result.StripLengths[s];
            while (length != 0) {
                const int32_t k = int32_t(length < m_MaxStripLength ? length : m_MaxStripLength);
                VertList list{};
                list.m_Type = VERT_LIST_TYPE_TRI_STRIP;
                list.m_NumFaces = 0;
                list.m_NumVerts = k;
                list.m_VertList = new uint32_t[size_t(k)];
                // The kit returns compact numbers; `compact` turns them back into the mesh's.
                for (int32_t i = 0; i < k; ++i) list.m_VertList[i] = compact[runs[pos + size_t(i)]];
                m_Mesh->AddVertList(list);
                int64_t consumed = k;
                // A cut strip repeats its last two vertices, or the triangles across the cut would
                // be lost. Length 10 with limit 6 gives vertices 0 to 5 and then 4 to 9: 4 + 4
                // triangles, the same 8 as before. What remains after a cut is at least 3
                // vertices.
                if (length > m_MaxStripLength) consumed = k - 2;
                pos += size_t(consumed);
                length -= consumed;
            }
        }
    } else {
        WriteLists(faces);
    }
    delete[] refs;
    delete[] compact;
}
