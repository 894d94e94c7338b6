// The game layer's growable array. FArray manages one block of elements whose size is given on every
// call; TArray<T> adds typed access, element construction and destruction, copying and an iterator;
// TArrayNoInit is the form used for members and globals. New elements are built in place with the two
// placement forms at the end of this file: new(Array) T(...) appends, new(Array, Index) T(...) inserts.
//
// Appending grows the block to exactly the new count; inserting leaves slack (count + 3/8 + 32);
// removing gives memory back only past the slack thresholds in UnArray.cpp, or when the array empties.
// Elements are relocated by raw byte moves, so element types must be relocatable that way. Every index
// and invariant is checked with a fatal assertion that names "UnArray".
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>

#include "engine/NGC/NGC_Debug.h"
#include "game/UnMiniCore/UnAppFuncs.h"

// The invariant and index checks shared by every array-shaped container; File is the object-core file
// the failure names.
inline void ArrayCheckInvariants(int32_t ArrayNum, int32_t ArrayMax, const char* File) {
    QOR_ASSERT(ArrayNum >= 0, "\"ArrayNum>=0\"", File, __LINE__);
    QOR_ASSERT(ArrayMax >= ArrayNum, "\"ArrayMax>=ArrayNum\"", File, __LINE__);
}

// Index 0 of an empty array passes: callers use it as the start of a zero-length copy.
inline void ArrayCheckIndex(int32_t i, int32_t ArrayNum, int32_t ArrayMax, const char* File) {
    QOR_ASSERT(i >= 0, "\"i>=0\"", File, __LINE__);
    QOR_ASSERT(i < ArrayNum || (i == 0 && ArrayNum == 0), "\"i<ArrayNum||(i==0 && ArrayNum==0)\"", File, __LINE__);
    QOR_ASSERT(ArrayMax >= ArrayNum, "\"ArrayMax>=ArrayNum\"", File, __LINE__);
}

// The untyped core. The alignment arguments are passed down by TArray and not used by the allocation.
class FArray {
public:
    FArray() : Data(nullptr), ArrayNum(0), ArrayMax(0) {}
    ~FArray();
    FArray(const FArray&) = delete;
    FArray& operator=(const FArray&) = delete;

    int32_t Num() const {
        ArrayCheckInvariants(ArrayNum, ArrayMax, "UnArray");
        return ArrayNum;
    }
    // Opens Count uninitialised elements at the end; returns the index of the first.
    int32_t Add(int32_t Count, int32_t ElementSize, int32_t Alignment = 8);
    int32_t AddZeroed(int32_t Count, int32_t ElementSize, int32_t Alignment = 8);
    // Opens Count uninitialised elements at Index, shifting the tail up.
    void Insert(int32_t Index, int32_t Count, int32_t ElementSize, int32_t Alignment = 8);
    // Closes a gap of Count elements at Index (destroys nothing) and may shrink the block.
    void Remove(int32_t Index, int32_t Count, int32_t ElementSize, int32_t Alignment = 8);
    // Count becomes 0; the block is resized to exactly Slack elements unless it already holds that many.
    void Empty(int32_t ElementSize, int32_t Alignment = 8, int32_t Slack = 0);

    void* Data;
    int32_t ArrayNum;
    int32_t ArrayMax;

protected:
    // Resizes the block to ArrayMax elements, or frees it when ArrayMax is 0.
    void Realloc(int32_t ElementSize);
};

template <class T, int32_t Alignment = 8>
class TArray : public FArray {
public:
    typedef T ElementType;

    TArray() {}
    TArray(const TArray& Source) : FArray() { Copy(Source); }
    ~TArray() {
        ArrayCheckInvariants(ArrayNum, ArrayMax, "UnArray");
        Remove(0, ArrayNum);
    }

    T& operator()(int32_t i) {
        ArrayCheckIndex(i, ArrayNum, ArrayMax, "UnArray");
        return static_cast<T*>(Data)[i];
    }
    const T& operator()(int32_t i) const {
        ArrayCheckIndex(i, ArrayNum, ArrayMax, "UnArray");
        return static_cast<const T*>(Data)[i];
    }

    // Destroys elements Index .. Index + Count - 1 in ascending order, then closes the gap.
    void Remove(int32_t Index, int32_t Count = 1) {
        QOR_ASSERT(Index >= 0, "\"Index>=0\"", "UnArray", __LINE__);
        QOR_ASSERT(Index <= ArrayNum, "\"Index<=ArrayNum\"", "UnArray", __LINE__);
        QOR_ASSERT(int64_t(Index) + Count <= ArrayNum, "\"Index+Count<=ArrayNum\"", "UnArray", __LINE__);
        Destroy(Index, Index + Count);
        FArray::Remove(Index, Count, sizeof(T), Alignment);
    }
    void Empty(int32_t Slack = 0) {
        Destroy(0, ArrayNum);
        FArray::Empty(sizeof(T), Alignment, Slack);
    }
    // Destroys every element but keeps the block for reuse.
    void Reset() {
        Destroy(0, ArrayNum);
        ArrayNum = 0;
    }
    // Grows with default-constructed elements, or shrinks by destroying the tail (keeping the block).
    void Resize(int32_t NewSize) {
        QOR_ASSERT(NewSize >= 0, "\"NewSize >= 0\"", "UnArray", __LINE__);
        if (NewSize > ArrayNum) {
            const int32_t First = FArray::Add(NewSize - ArrayNum, sizeof(T), Alignment);
            for (int32_t i = First; i < ArrayNum; ++i) ::new (static_cast<void*>(&(*this)(i))) T;
        } else if (NewSize < ArrayNum) {
            Destroy(NewSize, ArrayNum);
            ArrayNum = NewSize;
        }
    }
    // Makes this array hold copies of the source's elements. Elements that can be copied as bytes are
    // copied as one block; elements that own storage (strings, maps, records holding them) are
    // copy-constructed one by one, so no block ever gets two owners.
    void Copy(const TArray& Source) {
        if (this == &Source) return;
        const int32_t Count = Source.Num();
        if (Count == 0) {
            Reset();
            return;
        }
        if constexpr (std::is_trivially_copyable_v<T>) {
            if (Count > ArrayNum) FArray::Add(Count - ArrayNum, sizeof(T), Alignment);
            appMemcpy(&(*this)(0), &Source(0), size_t(Count) * sizeof(T));
            ArrayNum = Count;
        } else {
            Reset();
            FArray::Add(Count, sizeof(T), Alignment);
            for (int32_t i = 0; i < Count; ++i) ::new (static_cast<void*>(&(*this)(i))) T(Source(i));
        }
    }
    TArray& operator=(const TArray& Source) {
        Copy(Source);
        return *this;
    }

    // Walks the elements in index order: for (TArray<T>::TIterator It(A); It; ++It) use(*It);
    class TIterator {
    public:
        explicit TIterator(TArray& InArray) : Array(InArray), Index(0) {}
        operator int() const { return Index >= 0 && Index < Array.ArrayNum; }
        void operator++() { ++Index; }
        T& operator*() const { return Array(Index); }

        TArray& Array;
        int32_t Index;
    };

private:
    // Destroys elements First .. Last - 1 in ascending order, through the checked access.
    void Destroy(int32_t First, int32_t Last) {
        if constexpr (!std::is_trivially_destructible_v<T>) {
            for (int32_t i = First; i < Last; ++i) (*this)(i).~T();
        }
    }
};

// The form used for members of objects and for globals; it behaves exactly as TArray.
template <class T, int32_t Alignment = 8>
class TArrayNoInit : public TArray<T, Alignment> {
public:
    TArrayNoInit() : TArray<T, Alignment>() {}
    TArrayNoInit& operator=(const TArray<T, Alignment>& Source) {
        TArray<T, Alignment>::operator=(Source);
        return *this;
    }
};

// new(Array) T(...): appends one slot and builds the element in it.
template <class T, int32_t Alignment>
void* operator new(size_t Size, TArray<T, Alignment>& Array) {
    QOR_ASSERT(Size == sizeof(T), "\"Size == sizeof(T)\"", "UnArray", __LINE__);
    const int32_t Index = Array.Add(1, sizeof(T), Alignment);
    return &Array(Index);
}

// new(Array, Index) T(...): inserts one slot at Index and builds the element in it.
template <class T, int32_t Alignment>
void* operator new(size_t Size, TArray<T, Alignment>& Array, int32_t Index) {
    QOR_ASSERT(Size == sizeof(T), "\"Size == sizeof(T)\"", "UnArray", __LINE__);
    Array.Insert(Index, 1, sizeof(T), Alignment);
    return &Array(Index);
}
