// Cuts one group of faces (one material's, or one material and bone set's) into vertex lists for the
// mesh exporter: strips from the strip kit, split at the configured length, or triangle lists when
// strips are switched off or the kit refuses the group. All the work happens in the constructor.
#pragma once

#include <cstdint>

class ExportMesh;
struct FaceList;

// Flag bits of the configuration's stripifyFlags.
constexpr uint32_t STRIPIFY_METHOD_MASK = 0x0F;
constexpr uint32_t STRIPIFY_METHOD_GENERIC = 1;
constexpr uint32_t STRIPIFY_CONNECT_ALL = 0x10;
constexpr uint32_t STRIPIFY_LISTS_ONLY = 0x40;

class Stripifier {
public:
    Stripifier(ExportMesh* mesh, FaceList* faces, uint32_t flags, int32_t maxStripLength);
    ~Stripifier() = default;
    Stripifier(const Stripifier&) = delete;
    Stripifier& operator=(const Stripifier&) = delete;

    void Process(FaceList* faces, int32_t mode);
    void StripifyGeneric(FaceList* faces, int32_t mode);
    // The position of `vertex` among the first *count entries of `table`, appended when absent.
    static uint32_t AddStripIndex(uint32_t* table, int32_t* count, uint32_t vertex);

    uint32_t m_Flags;
    int32_t m_MaxStripLength;
    FaceList* m_FaceList;
    ExportMesh* m_Mesh;

private:
    void WriteLists(FaceList* faces);
};
