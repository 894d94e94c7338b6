// FArchive: the object core's serialisation stream. One interface through which a value is loaded
// from or saved to a stream; the direction and the stream's properties are flags. The base class holds
// no stream: its operations do nothing or answer "no position, no size"; derived streams (the memory
// reader and writer in UnTemplate) override them.
//
// Byte order of 32-bit values is defined by value, the same on every host: a non-persistent stream
// holds the most significant byte first, a persistent one the least significant byte first (sent one
// byte at a time).
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnFString.h"

class FArchive {
public:
    FArchive();
    virtual ~FArchive() {}

    // The virtual operations are defined here, in the class, so that the class has no key function:
    // its table of virtual operations is emitted wherever it is used, also in programs built with
    // run-time type information that derive streams of their own.

    // Transfers Length bytes at V.
    virtual void Serialize(void* /*V*/, int32_t /*Length*/) {}
    // Transfers the bytes holding LengthBits bits; a load clears the bits past the last one. Only a
    // partly used last byte has bits to clear: a whole number of bytes leaves the byte after them (not
    // part of the value) alone.
    virtual void SerializeBits(void* V, int32_t LengthBits) {
        if (LengthBits < 0) return;
        Serialize(V, (LengthBits + 7) / 8);
        if (ArIsLoading && (LengthBits % 8) != 0)
            static_cast<uint8_t*>(V)[LengthBits / 8] &= uint8_t((1 << (LengthBits % 8)) - 1);
    }
    // Transfers a 32-bit value by the byte-order rule; Max is not used.
    virtual void SerializeInt(uint32_t& Value, uint32_t /*Max*/) { ByteOrderSerialize(Value); }
    // Memory accounting hook.
    virtual void CountBytes(int32_t /*InNum*/, int32_t /*InMax*/) {}
    virtual int32_t MapName(FName* /*Name*/) { return 0; }
    virtual FName GetArchiveName() const { return FName("FArchive"); }
    virtual void* GetLinker() { return nullptr; }
    // The stream position, -1 when the stream has none.
    virtual int32_t Tell() { return -1; }
    // The stream size, -1 when the stream has none.
    virtual int32_t TotalSize() { return -1; }
    virtual bool AtEnd() {
        const int32_t Pos = Tell();
        return Pos != -1 && Pos >= TotalSize();
    }
    virtual void Seek(int32_t /*InPos*/) {}  // a plain archive cannot seek; the memory archives can
    virtual void DetachBulkData(void* /*BulkData*/, bool /*bEnsureLoaded*/) {}  // no bulk data is kept
    virtual bool Precache(int32_t /*PrecacheOffset*/, int32_t /*PrecacheSize*/) { return true; }
    virtual void Flush() {}  // nothing is buffered
    virtual bool Close() { return !ArIsError; }
    virtual int32_t GetError() { return ArIsError; }

    // The byte-order rule for one 32-bit value (SerializeInt and the string count use it).
    void ByteOrderSerialize(uint32_t& Value);

    int32_t ArVer;
    int32_t ArNetVer;
    int32_t ArLicenseeVer;
    int32_t ArIsLoading;
    int32_t ArIsSaving;
    int32_t ArIsTransacting;
    int32_t ArIsPersistent;
    int32_t ArForEdit;
    int32_t ArForClient;
    int32_t ArForServer;
    int32_t ArIsError;
    int32_t ArIsCriticalError;
    int32_t ArContainsCode;
    int32_t ArContainsMap;
    int32_t ArForceByteSwapping;
    int32_t ArSerializingDefaults;
    int32_t ArIgnoreArchetypeRef;
    int32_t ArIgnoreOuterRef;
    int32_t ArIgnoreClassRef;
    int32_t ArAllowEliminatingReferences;
    int32_t ArAllowLazyLoading;
    int32_t ArIsObjectReferenceCollector;
    int32_t ArIsCountingMemory;
    int32_t Stopper;
    uint32_t ArPortFlags;
    int32_t ArShouldSkipBulkData;
};

// Transfers a string: an int32 count (byte-order rule) including the terminating zero, 0 for a string
// without text, then that many bytes. A loaded count that the stream cannot hold marks the archive in
// error and leaves the string empty.
FArchive& operator<<(FArchive& Ar, FString& A);
