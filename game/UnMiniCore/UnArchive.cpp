// The serialisation stream's base behaviour, the byte-order rule and the string transfer.
#include "game/UnMiniCore/UnArchive.h"

#include "platform/os/ByteOrder.h"

FArchive::FArchive()
    : ArVer(1),
      ArNetVer(1),
      ArLicenseeVer(1),
      ArIsLoading(0),
      ArIsSaving(0),
      ArIsTransacting(0),
      ArIsPersistent(0),
      ArForEdit(1),
      ArForClient(1),
      ArForServer(1),
      ArIsError(0),
      ArIsCriticalError(0),
      ArContainsCode(0),
      ArContainsMap(0),
      ArForceByteSwapping(0),
      ArSerializingDefaults(0),
      ArIgnoreArchetypeRef(0),
      ArIgnoreOuterRef(0),
      ArIgnoreClassRef(0),
      ArAllowEliminatingReferences(1),
      ArAllowLazyLoading(0),
      ArIsObjectReferenceCollector(0),
      ArIsCountingMemory(0),
      Stopper(-1),
      ArPortFlags(0),
      ArShouldSkipBulkData(0) {}

void FArchive::Serialize(void*, int32_t) {}

void FArchive::SerializeBits(void* V, int32_t LengthBits) {
    if (LengthBits < 0) return;
    Serialize(V, (LengthBits + 7) / 8);
    // Only a partly used last byte has bits to clear; a whole number of bytes leaves the byte after
    // them (not part of the value) alone.
    if (ArIsLoading && (LengthBits % 8) != 0)
        static_cast<uint8_t*>(V)[LengthBits / 8] &= uint8_t((1 << (LengthBits % 8)) - 1);
}

void FArchive::SerializeInt(uint32_t& Value, uint32_t) { ByteOrderSerialize(Value); }

void FArchive::CountBytes(int32_t, int32_t) {}

int32_t FArchive::MapName(FName*) { return 0; }

FName FArchive::GetArchiveName() const { return FName("FArchive"); }

void* FArchive::GetLinker() { return nullptr; }

int32_t FArchive::Tell() { return -1; }

int32_t FArchive::TotalSize() { return -1; }

bool FArchive::AtEnd() {
    const int32_t Pos = Tell();
    return Pos != -1 && Pos >= TotalSize();
}

void FArchive::Seek(int32_t) {}

void FArchive::DetachBulkData(void*, bool) {}

bool FArchive::Precache(int32_t, int32_t) { return true; }

void FArchive::Flush() {}

bool FArchive::Close() { return !ArIsError; }

int32_t FArchive::GetError() { return ArIsError; }

void FArchive::ByteOrderSerialize(uint32_t& Value) {
    uint8_t Bytes[4];
    if (ArIsPersistent) {
        LeWrite32(Bytes, Value);
        for (uint8_t& Byte : Bytes) Serialize(&Byte, 1);
        if (ArIsLoading) Value = LeRead32(Bytes);
    } else {
        BeWrite32(Bytes, Value);
        Serialize(Bytes, 4);
        if (ArIsLoading) Value = BeRead32(Bytes);
    }
}

namespace {

// Leaves the string without text, releasing its own block.
void EmptyLoadedString(FString& A) {
    if (!A.UsingExternalData) {
        A.Data = static_cast<char*>(MallocFString(A.Data, 0));
        A.ArrayMax = 0;
    }
    A.ArrayNum = 0;
}

// The byte count a loaded string may take: the stored count (a negative count stands for its
// magnitude), or -1 when the stream cannot hold that many bytes.
int32_t LoadableCount(FArchive& Ar, uint32_t Stored) {
    int64_t Count = int32_t(Stored);
    if (Count < 0) Count = -Count;
    if (Count > INT32_MAX) return -1;
    const int32_t Pos = Ar.Tell();
    const int32_t Size = Ar.TotalSize();
    if (Pos != -1 && Size != -1 && Count > int64_t(Size) - Pos) return -1;
    return int32_t(Count);
}

}  // namespace

FArchive& operator<<(FArchive& Ar, FString& A) {
    uint32_t SaveNum = 0;
    if (Ar.ArIsSaving) SaveNum = uint32_t(A.Num());
    Ar.ByteOrderSerialize(SaveNum);
    if (!Ar.ArIsLoading) {
        A.CountBytes(Ar);
        Ar.Serialize(A.Data, A.Num());
        return Ar;
    }

    const int32_t Count = LoadableCount(Ar, SaveNum);
    if (Count < 0 || (A.UsingExternalData && Count > A.ArrayMax)) {
        Ar.ArIsError = 1;
        EmptyLoadedString(A);
        return Ar;
    }
    A.ArrayNum = A.ArrayMax = Count;
    if (!A.UsingExternalData) A.Data = static_cast<char*>(MallocFString(A.Data, uint32_t(Count)));
    Ar.Serialize(A.Data, Count);
    // The text always ends in its zero, whatever the stream held in that byte.
    if (Count > 0) A.Data[Count - 1] = 0;
    if (Count == 1) EmptyLoadedString(A);
    return Ar;
}
