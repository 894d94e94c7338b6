// Flat matrix sets: a pool of headers, each with its own zeroed entry array.
#include "engine/FMatrix.h"

#include <cstring>

#include "engine/QorMalloc.h"
#include "engine/Record.h"

namespace {
s_stdrec* FMatrixRecords = nullptr;
}

long FMatrixWarmReset() {
    // A pool an earlier reset made on the host (there were no heaps) is given back.
    QorMallocFreeHostBlock(FMatrixRecords);
    FMatrixRecords = RecordCreate(FMATRIX_POOL_SIZE, sizeof(s_flat_matrix));
    return FMatrixRecords ? 1 : 0;
}

s_flat_matrix* FMatrixAlloc(uint32_t numBones) {
    if (!FMatrixRecords) return nullptr;
    s_flat_matrix* m = static_cast<s_flat_matrix*>(RecordAlloc(FMatrixRecords));
    if (!m) return nullptr;
    std::memset(m, 0, sizeof *m);
    m->numBones = uint16_t(numBones);
    if (m->numBones) {
        m->boneList = static_cast<s_flat_bone*>(
            QorCalloc(m->numBones, uint32_t(sizeof(s_flat_bone)), "Calloc", "FMatrix", __LINE__));
        if (!m->boneList) {
            RecordFree(FMatrixRecords, m);
            return nullptr;
        }
    }
    return m;
}

void FMatrixFree(s_flat_matrix* header) {
    if (!header) return;
    if (header->boneList) QorMallocFree(header->boneList);
    header->boneList = nullptr;
    RecordFree(FMatrixRecords, header);
}
