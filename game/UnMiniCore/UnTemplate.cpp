// The pointer-key hash and the memory archives.
#include "game/UnMiniCore/UnTemplate.h"

uint32_t GetPointerHash(uint32_t Address) {
    uint32_t a = 0x9E3779B9u + Address;
    uint32_t b = 0x9E3779B9u;
    uint32_t c = 0;
    a -= b; a -= c; a ^= (c >> 13);
    b -= c; b -= a; b ^= (a << 8);
    c -= a; c -= b; c ^= (b >> 13);
    a -= b; a -= c; a ^= (c >> 12);
    b -= c; b -= a; b ^= (a << 16);
    c -= a; c -= b; c ^= (b >> 5);
    a -= b; a -= c; a ^= (c >> 3);
    b -= c; b -= a; b ^= (a << 10);
    c -= a; c -= b; c ^= (b >> 15);
    return c;
}

FMemoryWriter::FMemoryWriter(TArray<uint8_t>& InBytes) : FMemoryArchive(InBytes) {
    ArIsSaving = 1;
    ArIsPersistent = 0;
}

void FMemoryWriter::Serialize(void* Data, int32_t Num) {
    QOR_ASSERT(Num >= 0 && Offset >= 0, "\"Num>=0 && Offset>=0\"", "UnTemplate", __LINE__);
    const int64_t End = int64_t(Offset) + Num;
    QOR_ASSERT(End <= INT32_MAX, "\"Offset+Num<=MAXINT\"", "UnTemplate", __LINE__);
    if (End > Bytes.Num()) Bytes.Add(int32_t(End - Bytes.Num()), 1);
    if (Num) appMemcpy(&Bytes(Offset), Data, size_t(Num));
    Offset += Num;
}

FMemoryReader::FMemoryReader(TArray<uint8_t>& InBytes) : FMemoryArchive(InBytes) {
    ArIsLoading = 1;
    ArIsPersistent = 0;
}

void FMemoryReader::Serialize(void* Data, int32_t Num) {
    QOR_ASSERT(Num >= 0 && Offset >= 0, "\"Num>=0 && Offset>=0\"", "UnTemplate", __LINE__);
    QOR_ASSERT(int64_t(Offset) + Num <= Bytes.Num(), "\"Offset+Num<=Bytes.Num()\"", "UnTemplate", __LINE__);
    if (Num) appMemcpy(Data, &Bytes(Offset), size_t(Num));
    Offset += Num;
}

void FMemoryReader::Seek(int32_t InPos) {
    QOR_ASSERT(InPos <= Bytes.Num(), "\"InPos<=Bytes.Num()\"", "UnTemplate", __LINE__);
    Offset = InPos;
}
