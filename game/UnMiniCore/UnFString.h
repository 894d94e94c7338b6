// FString: the game layer's owned, growable byte string (sound event and animation names, formatted
// counts, paths). The text lives in a block of its own whose count includes the terminating zero; the
// block is obtained, resized and released only through MallocFString. Strings are values: every
// operation that produces text returns a new string, and copying a string copies its text.
#pragma once

#include <cstdint>

#include "game/UnMiniCore/UnArray.h"

class FArchive;
class FString;

// Resizes (Size non-zero; fatal when no memory can be had) or frees (Size 0) a string block through
// the container allocation. The alignment is not used.
void* MallocFString(void* Block, uint32_t Size, int32_t Alignment = 8);

// A block of string records; nothing allocates one, strings are allocated one by one.
extern FString* FStringRecords;
// Frees the string-record block when one is held.
void FreeFStringPool();

// The string's storage. With UsingExternalData set the block belongs to someone else and is neither
// resized nor freed here.
class FArrayFString {
public:
    FArrayFString() : Data(nullptr), ArrayNum(0), ArrayMax(0), UsingExternalData(0) {}
    ~FArrayFString();
    FArrayFString(const FArrayFString&) = delete;
    FArrayFString& operator=(const FArrayFString&) = delete;

    int32_t Num() const {
        ArrayCheckInvariants(ArrayNum, ArrayMax, "UnFString");
        return ArrayNum;
    }

    char* Data;
    int32_t ArrayNum;
    int32_t ArrayMax;
    int32_t UsingExternalData;
};

class TArrayFString : public FArrayFString {
public:
    char& operator()(int32_t i) {
        ArrayCheckIndex(i, ArrayNum, ArrayMax, "UnFString");
        return Data[i];
    }
    const char& operator()(int32_t i) const {
        ArrayCheckIndex(i, ArrayNum, ArrayMax, "UnFString");
        return Data[i];
    }
};

class FString : public TArrayFString {
public:
    FString() {}
    // A copy of Text with its terminating zero; an empty (or null) text holds no block.
    FString(const char* Text);
    FString(const FString& Other);
    FString& operator=(const FString& Other);
    ~FString();

    // The text; a string without a block gives the shared empty text.
    const char* operator*() const { return ArrayNum ? Data : ""; }
    // Characters before the terminating zero.
    int32_t Len() const { return ArrayNum ? ArrayNum - 1 : 0; }

    static FString Printf(const char* Fmt, ...) __attribute__((format(printf, 1, 2)));
    // The last Count characters (Count clamped into 0 .. Len()).
    FString Right(int32_t Count) const;
    // A copy with every byte, the terminating zero included, upper-cased by appToUpper.
    FString ToUpper() const;
    // Reports ArrayNum and ArrayMax to the archive's memory accounting.
    void CountBytes(FArchive& Ar) const;

private:
    // Replaces the text with a copy of Text (which must not point into this string's block).
    void SetText(const char* Text);
};

// The form used for members; it behaves exactly as FString.
class FStringNoInit : public FString {
public:
    FStringNoInit() {}
    FStringNoInit& operator=(const FString& Other) {
        FString::operator=(Other);
        return *this;
    }
};
