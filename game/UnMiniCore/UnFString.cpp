// Strings: construction from text, formatting, cutting and upper-casing, and the block allocation.
#include "game/UnMiniCore/UnFString.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/QorMalloc.h"
#include "game/UnMiniCore/UnArchive.h"

// Builds, copies and formats text, with each block obtained and released through MallocFString.
// Construction from text, copying and assignment all end in SetText, and Printf, Right and ToUpper
// return strings built that way. SetText therefore fixes the shape of a string: either no block
// and zero counts, or the characters plus a terminating zero, with both counts equal.
FString* FStringRecords = nullptr;

void* MallocFString(void* Block, uint32_t Size, int32_t) {
    if (Size) {
        void* ret = appRealloc(Block, Size);
        QOR_ASSERT(ret, "\"ret\"", "UnFString", __LINE__);
        return ret;
    }
    if (Block) QorMallocFree(Block);
    return nullptr;
}

void FreeFStringPool() {
    if (FStringRecords) {
        QorMallocFree(FStringRecords);
        FStringRecords = nullptr;
    }
}

FArrayFString::~FArrayFString() {
    ArrayCheckInvariants(ArrayNum, ArrayMax, "UnFString");
    if (!UsingExternalData && Data) MallocFString(Data, 0);
    Data = nullptr;
    ArrayNum = 0;
    ArrayMax = 0;
    UsingExternalData = 0;
}

void FString::SetText(const char* Text) {
    // The old block is released before Text is read, which is why operator= skips self-assignment.
    // External data is only let go of, and clearing the flag below makes the next block this
    // string's own.
    if (!UsingExternalData) Data = static_cast<char*>(MallocFString(Data, 0));
    Data = nullptr;
    ArrayNum = ArrayMax = UsingExternalData = 0;
    const size_t Length = Text ? std::strlen(Text) : 0;
    if (Length == 0) return;
    QOR_ASSERT(Length < size_t(INT32_MAX), "\"Length<MAXINT\"", "UnFString", __LINE__);
    ArrayNum = ArrayMax = int32_t(Length + 1);
    Data = static_cast<char*>(MallocFString(nullptr, uint32_t(ArrayMax), 8));
    std::memcpy(Data, Text, size_t(ArrayNum));
}

FString::FString(const char* Text) { SetText(Text); }

FString::FString(const FString& Other) : TArrayFString() { SetText(*Other); }

FString& FString::operator=(const FString& Other) {
    if (this != &Other) SetText(*Other);
    return *this;
}

FString::~FString() {
    // MallocFString returns null for size 0, so the base destructor, which runs next, finds no
    // block to free a second time.
    if (!UsingExternalData) Data = static_cast<char*>(MallocFString(Data, 0));
}

FString FString::Printf(const char* Fmt, ...) {
    va_list Args;
    va_start(Args, Fmt);
    uint32_t BufferSize = 1024;
    char* Buffer = nullptr;
    int32_t Result = -1;
    while (Result == -1) {
        Buffer = static_cast<char*>(appRealloc(Buffer, BufferSize));
        // Each pass formats from its own copy of the arguments: a list that has been read once
        // cannot be read again.
        va_list Pass;
        va_copy(Pass, Args);
        const int Printed = std::vsnprintf(Buffer, BufferSize, Fmt, Pass);
        va_end(Pass);
        if (Printed < 0) {
            // The format cannot be printed at all (a bad conversion); retrying with more room would
            // never end, so the result is the empty text.
            Result = 0;
        } else if (uint32_t(Printed) > BufferSize - 1) {
            // vsnprintf reports the full length without the terminating zero: 1023 characters fit
            // the first 1024 bytes, while 1024 characters need another pass with 2048.
            Result = -1;
        } else {
            Result = Printed;
        }
        BufferSize *= 2;
    }
    va_end(Args);
    Buffer[Result] = 0;
    FString Out(Buffer);
    QorMallocFree(Buffer);
    return Out;
}

FString FString::Right(int32_t Count) const {
    const int32_t L = Len();
    if (Count < 0) Count = 0;
    if (Count > L) Count = L;
    // The tail already ends in the source's terminating zero, so "abcdef" with Count 2 is copied
    // from offset 4 as "ef".
    return FString(**this + (L - Count));
}

FString FString::ToUpper() const {
    FString Out(**this);
    for (int32_t i = 0; i < Out.ArrayNum; ++i) Out.Data[i] = char(appToUpper(uint8_t(Out.Data[i])));
    return Out;
}

void FString::CountBytes(FArchive& Ar) const { Ar.CountBytes(ArrayNum, ArrayMax); }
