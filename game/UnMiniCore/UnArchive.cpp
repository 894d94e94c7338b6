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
