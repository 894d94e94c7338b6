// The object core's templates beyond the array: the chained hash map TMap and the memory archives.
//
// TMap keeps its entries in a TArray in insertion order (so iteration order never depends on the
// keys' hashes) and a bucket table holding, per bucket, the index of its chain's first entry. Several
// entries may share a key; the most recently added wins on lookup. The table doubles when the entries
// pass 2 x buckets + 8, and relaxes (halves while over 2 x entries + 8) after a removal.
//
// FMemoryWriter and FMemoryReader are archives over a byte array: the writer appends at its offset, the
// reader reads from its offset and stops the program when the array runs out.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArchive.h"
#include "game/UnMiniCore/UnArray.h"
#include "game/UnMiniCore/UnFName.h"

constexpr int32_t INDEX_NONE = -1;

// Key hashing, one function per key type; FName keys hash to their CRC (UnFName).
inline uint32_t GetTypeHash(int Value) { return uint32_t(Value); }
inline uint32_t GetTypeHash(long Value) { return uint32_t(Value); }

// Pointer keys: one pass of the 96-bit mix of Bob Jenkins' lookup2 hash, with a = b = the golden ratio
// 0x9E3779B9 plus the pointer added to a, and c = 0; the result is c. The mix takes 32-bit words, so a
// pointer contributes the low 32 bits of its address (the whole address on the console). Buckets of
// pointer keys therefore follow addresses, but lookups and iteration order do not.
uint32_t GetPointerHash(uint32_t Address);
template <class T>
inline uint32_t GetTypeHash(T* Pointer) {
    return GetPointerHash(uint32_t(reinterpret_cast<uintptr_t>(Pointer)));
}

template <class K, class V, int32_t N = 8>
class TMapBase {
public:
    // One entry: the key, the value, and the index of the next entry of its bucket (set by the map).
    class TPair {
    public:
        TPair(const K& InKey, const V& InValue) : HashNext(INDEX_NONE), Key(InKey), Value(InValue) {}

        int32_t HashNext;
        K Key;
        V Value;
    };

    TMapBase() : Hash(nullptr), HashCount(N) {}
    // Copies the entries (values by their own copy) and builds a bucket table of its own.
    TMapBase(const TMapBase& Other) : Pairs(Other.Pairs), Hash(nullptr), HashCount(Other.HashCount) { Rehash(); }
    TMapBase& operator=(const TMapBase& Other) {
        Pairs = Other.Pairs;
        HashCount = Other.HashCount;
        Rehash();
        return *this;
    }
    ~TMapBase() {
        delete[] Hash;
        Hash = nullptr;
        HashCount = 0;
    }

    // Builds the bucket table if it does not exist yet.
    void AllocHash() {
        if (!Hash) Rehash();
    }
    // Appends an entry without looking for the key; returns its value.
    V& Add(const K& InKey, const V& InValue) {
        AllocHash();
        TPair& Pair = *new (Pairs) TPair(InKey, InValue);
        const int32_t Bucket = BucketOf(Pair.Key);
        Pair.HashNext = Hash[Bucket];
        Hash[Bucket] = Pairs.Num() - 1;
        if (2 * HashCount + 8 < Pairs.Num()) {
            HashCount *= 2;
            Rehash();
        }
        return Pair.Value;
    }
    // Assigns the value of the newest entry with the key, or adds one.
    V& Set(const K& InKey, const V& InValue) {
        AllocHash();
        if (V* Found = Find(InKey)) {
            *Found = InValue;
            return *Found;
        }
        return Add(InKey, InValue);
    }
    // The value of the most recently added entry with the key, or null.
    V* Find(const K& Key) {
        const int32_t i = FindIndex(Key);
        return i == INDEX_NONE ? nullptr : &Pairs(i).Value;
    }
    const V* Find(const K& Key) const {
        const int32_t i = FindIndex(Key);
        return i == INDEX_NONE ? nullptr : &Pairs(i).Value;
    }
    // Removes every entry with the key (values destroyed); returns how many went.
    int32_t Remove(const K& Key) {
        int32_t Count = 0;
        for (int32_t i = Pairs.Num() - 1; i >= 0; --i) {
            if (Pairs(i).Key == Key) {
                Pairs.Remove(i);
                ++Count;
            }
        }
        if (Count) Relax();
        return Count;
    }
    // Rebuilds the bucket table for the current bucket count.
    void Rehash() {
        QOR_ASSERT(!(HashCount & (HashCount - 1)), "\"!(HashCount&(HashCount-1))\"", "UnTemplate", __LINE__);
        delete[] Hash;
        Hash = new int32_t[HashCount];
        for (int32_t b = 0; b < HashCount; ++b) Hash[b] = INDEX_NONE;
        for (int32_t i = 0; i < Pairs.Num(); ++i) {
            const int32_t Bucket = BucketOf(Pairs(i).Key);
            Pairs(i).HashNext = Hash[Bucket];
            Hash[Bucket] = i;
        }
    }
    // Shrinks the bucket count to fit the entries, then rebuilds.
    void Relax() {
        while (HashCount > 2 * Pairs.Num() + 8) HashCount /= 2;
        Rehash();
    }
    int32_t Num() const { return Pairs.Num(); }
    // Back to the starting state: no entries, no bucket table, N buckets.
    void Empty() {
        QOR_ASSERT(!(HashCount & (HashCount - 1)), "\"!(HashCount&(HashCount-1))\"", "UnTemplate", __LINE__);
        Pairs.Empty();
        HashCount = N;
        delete[] Hash;
        Hash = nullptr;
    }

    // Walks the entries in insertion order: for (Map::TIterator It(M); It; ++It) use(It.Key(), It.Value());
    class TIterator {
    public:
        explicit TIterator(TMapBase& InMap) : Map(InMap), Pairs(InMap.Pairs), Index(0), Removed(0) {}
        operator int() const { return Index >= 0 && Index < Pairs.Num(); }
        void operator++() { ++Index; }
        const K& Key() const { return Pairs(Index).Key; }
        V& Value() const { return Pairs(Index).Value; }

        TMapBase& Map;
        TArray<TPair>& Pairs;
        int32_t Index;
        int32_t Removed;
    };

    TArray<TPair> Pairs;
    int32_t* Hash;
    int32_t HashCount;

private:
    int32_t BucketOf(const K& Key) const { return int32_t(GetTypeHash(Key) & uint32_t(HashCount - 1)); }
    int32_t FindIndex(const K& Key) const {
        if (!Hash || Pairs.Num() == 0) return INDEX_NONE;
        for (int32_t i = Hash[BucketOf(Key)]; i != INDEX_NONE; i = Pairs(i).HashNext)
            if (Pairs(i).Key == Key) return i;
        return INDEX_NONE;
    }
};

template <class K, class V, int32_t N = 8>
class TMap : public TMapBase<K, V, N> {};

// The memory archives. Like FArchive, their virtual operations are defined in the classes, so the
// classes have no key function and their tables are emitted wherever they are used.

// The memory archives' shared part: a byte array and the offset in it.
class FMemoryArchive : public FArchive {
public:
    ~FMemoryArchive() override {}
    int32_t Tell() override { return Offset; }
    int32_t TotalSize() override { return Bytes.Num(); }
    void Seek(int32_t InPos) override { Offset = InPos; }

    int32_t Offset;
    TArray<uint8_t>& Bytes;

protected:
    explicit FMemoryArchive(TArray<uint8_t>& InBytes) : Offset(0), Bytes(InBytes) {}
    // A transfer needs a count and a position that are not negative.
    void CheckTransfer(int32_t Num) const {
        QOR_ASSERT(Num >= 0 && Offset >= 0, "\"Num>=0 && Offset>=0\"", "UnTemplate", __LINE__);
    }
};

// A saving archive: each transfer grows the array as needed and copies the bytes in at the offset.
class FMemoryWriter : public FMemoryArchive {
public:
    explicit FMemoryWriter(TArray<uint8_t>& InBytes) : FMemoryArchive(InBytes) {
        ArIsSaving = 1;
        ArIsPersistent = 0;
    }
    void Serialize(void* Data, int32_t Num) override {
        CheckTransfer(Num);
        const int64_t End = int64_t(Offset) + Num;
        QOR_ASSERT(End <= INT32_MAX, "\"Offset+Num<=MAXINT\"", "UnTemplate", __LINE__);
        if (End > Bytes.Num()) Bytes.Add(int32_t(End - Bytes.Num()), 1);
        if (Num) appMemcpy(&Bytes(Offset), Data, size_t(Num));
        Offset += Num;
    }
};

// A loading archive: each transfer copies bytes out at the offset; reading past the end is fatal.
class FMemoryReader : public FMemoryArchive {
public:
    explicit FMemoryReader(TArray<uint8_t>& InBytes) : FMemoryArchive(InBytes) {
        ArIsLoading = 1;
        ArIsPersistent = 0;
    }
    void Serialize(void* Data, int32_t Num) override {
        CheckTransfer(Num);
        QOR_ASSERT(int64_t(Offset) + Num <= Bytes.Num(), "\"Offset+Num<=Bytes.Num()\"", "UnTemplate", __LINE__);
        if (Num) appMemcpy(Data, &Bytes(Offset), size_t(Num));
        Offset += Num;
    }
    void Seek(int32_t InPos) override {
        QOR_ASSERT(InPos <= Bytes.Num(), "\"InPos<=Bytes.Num()\"", "UnTemplate", __LINE__);
        Offset = InPos;
    }
};
