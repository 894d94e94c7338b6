// Flat matrices: a pool of 200 headers, each with its own cleared bone array.
#include "engine/FMatrix.h"

#include <cstring>

#include "engine/QorMalloc.h"
#include "engine/Record.h"

namespace {
s_stdrec* FMatrixRecords = nullptr;
}

long FMatrixWarmReset() {
    FMatrixRecords = RecordCreate(200, sizeof(s_flat_matrix));
    return FMatrixRecords ? 1 : 0;
}

s_flat_matrix* FMatrixAlloc(uint32_t numBones) {
    if (!FMatrixRecords) return nullptr;
    s_flat_matrix* m = static_cast<s_flat_matrix*>(RecordAlloc(FMatrixRecords));
    if (!m) return nullptr;
    m->numBones = uint16_t(numBones);
    m->boneList = nullptr;
    if (numBones) {
        m->boneList = static_cast<s_flat_bone*>(
            QorMalloc(numBones * uint32_t(sizeof(s_flat_bone)), "MallocLow", "FMatrix", __LINE__));
        if (!m->boneList) {
            RecordFree(FMatrixRecords, m);
            return nullptr;
        }
        std::memset(m->boneList, 0, numBones * sizeof(s_flat_bone));
    }
    return m;
}

void FMatrixFree(s_flat_matrix* header) {
    if (!header) return;
    if (header->boneList) QorMallocFree(header->boneList);
    header->boneList = nullptr;
    RecordFree(FMatrixRecords, header);
}
