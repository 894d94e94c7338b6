// The untyped array core: growth, insertion, removal with its shrink rule, and the block reallocation
// every one of them shares. Sizes are worked out in 64 bits and checked, so no count or byte size can
// wrap into a small block.
#include "game/UnMiniCore/UnArray.h"

#include <cstring>

#include "engine/QorMalloc.h"

namespace {

constexpr int64_t MAX_INT32 = INT32_MAX;

// The address of element Index.
uint8_t* ElementAt(void* Data, int32_t Index, int32_t ElementSize) {
    return static_cast<uint8_t*>(Data) + size_t(Index) * size_t(ElementSize);
}

// Moves Count elements (overlap allowed); nothing to do for an empty range.
void MoveElements(void* Data, int32_t To, int32_t From, int32_t Count, int32_t ElementSize) {
    if (Count > 0) std::memmove(ElementAt(Data, To, ElementSize), ElementAt(Data, From, ElementSize), size_t(Count) * size_t(ElementSize));
}

}  // namespace

FArray::~FArray() {
    if (Data) QorMallocFree(Data);
    Data = nullptr;
    ArrayNum = 0;
    ArrayMax = 0;
}

void FArray::Realloc(int32_t ElementSize) {
    if (ArrayMax) {
        const int64_t Bytes = int64_t(ArrayMax) * ElementSize;
        QOR_ASSERT(Bytes > 0 && Bytes <= MAX_INT32, "\"ArrayMax*ElementSize<=MAXINT\"", "UnArray", __LINE__);
        Data = appRealloc(Data, uint32_t(Bytes));
    } else if (Data) {
        QorMallocFree(Data);
        Data = nullptr;
    }
}

int32_t FArray::Add(int32_t Count, int32_t ElementSize, int32_t) {
    QOR_ASSERT(Count >= 0, "\"Count>=0\"", "UnArray", __LINE__);
    QOR_ASSERT(ArrayNum >= 0, "\"ArrayNum>=0\"", "UnArray", __LINE__);
    QOR_ASSERT(ArrayMax >= ArrayNum, "\"ArrayMax>=ArrayNum\"", "UnArray", __LINE__);
    QOR_ASSERT(int64_t(ArrayNum) + Count <= MAX_INT32, "\"ArrayNum+Count<=MAXINT\"", "UnArray", __LINE__);
    const int32_t Index = ArrayNum;
    ArrayNum += Count;
    if (ArrayNum > ArrayMax) {
        ArrayMax = ArrayNum;
        Realloc(ElementSize);
    }
    return Index;
}

int32_t FArray::AddZeroed(int32_t Count, int32_t ElementSize, int32_t Alignment) {
    const int32_t Index = Add(Count, ElementSize, Alignment);
    if (Count) std::memset(ElementAt(Data, Index, ElementSize), 0, size_t(Count) * size_t(ElementSize));
    return Index;
}

void FArray::Insert(int32_t Index, int32_t Count, int32_t ElementSize, int32_t) {
    QOR_ASSERT(ArrayNum >= 0, "\"ArrayNum>=0\"", "UnArray", __LINE__);
    QOR_ASSERT(ArrayMax >= ArrayNum, "\"ArrayMax>=ArrayNum\"", "UnArray", __LINE__);
    QOR_ASSERT(Index >= 0, "\"Index>=0\"", "UnArray", __LINE__);
    QOR_ASSERT(Index <= ArrayNum, "\"Index<=ArrayNum\"", "UnArray", __LINE__);
    QOR_ASSERT(Count >= 0, "\"Count>=0\"", "UnArray", __LINE__);
    QOR_ASSERT(int64_t(ArrayNum) + Count <= MAX_INT32, "\"ArrayNum+Count<=MAXINT\"", "UnArray", __LINE__);
    const int32_t OldNum = ArrayNum;
    ArrayNum += Count;
    if (ArrayNum > ArrayMax) {
        const int64_t NewMax = int64_t(ArrayNum) + 3 * int64_t(ArrayNum) / 8 + 32;
        QOR_ASSERT(NewMax <= MAX_INT32, "\"ArrayMax<=MAXINT\"", "UnArray", __LINE__);
        ArrayMax = int32_t(NewMax);
        Realloc(ElementSize);
    }
    MoveElements(Data, Index + Count, Index, OldNum - Index, ElementSize);
}

void FArray::Remove(int32_t Index, int32_t Count, int32_t ElementSize, int32_t) {
    QOR_ASSERT(Count >= 0, "\"Count >= 0\"", "UnArray", __LINE__);
    QOR_ASSERT(Index >= 0, "\"Index >= 0\"", "UnArray", __LINE__);
    QOR_ASSERT(Index <= ArrayNum, "\"Index <= ArrayNum\"", "UnArray", __LINE__);
    QOR_ASSERT(int64_t(Index) + Count <= ArrayNum, "\"Index + Count <= ArrayNum\"", "UnArray", __LINE__);
    MoveElements(Data, Index, Index + Count, ArrayNum - Index - Count, ElementSize);
    ArrayNum -= Count;
    // Give memory back when the array is empty, or when more than 64 elements are spare and either a
    // third of the block is unused or the spare bytes reach 16 KB.
    const int64_t Slack = int64_t(ArrayMax) - ArrayNum;
    if (ArrayNum == 0 ||
        (Slack > 64 && (3 * int64_t(ArrayNum) < 2 * int64_t(ArrayMax) || Slack * ElementSize >= 16384))) {
        ArrayMax = ArrayNum;
        Realloc(ElementSize);
    }
    QOR_ASSERT(ArrayNum >= 0, "\"ArrayNum >= 0\"", "UnArray", __LINE__);
    QOR_ASSERT(ArrayMax >= ArrayNum, "\"ArrayMax >= ArrayNum\"", "UnArray", __LINE__);
}

void FArray::Empty(int32_t ElementSize, int32_t, int32_t Slack) {
    QOR_ASSERT(Slack >= 0, "\"Slack>=0\"", "UnArray", __LINE__);
    ArrayNum = 0;
    if (ArrayMax != Slack) {
        ArrayMax = Slack;
        Realloc(ElementSize);
    }
}
