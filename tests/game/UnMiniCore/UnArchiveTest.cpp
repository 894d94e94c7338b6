// Archives: the base stream's answers, byte order by value, bit transfers, strings and the memory
// reader and writer.
#include "game/UnMiniCore/UnArchive.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/UnMiniCore/UnTemplate.h"
#include "tests/game/UnMiniCore/AssertText.h"
#include "tools/lib/BeWriter.h"

namespace {

// Appends one byte per call through the array's placement new, so the result is built by the
// array's own append path and not by a raw copy.
TArray<uint8_t> BytesOf(const std::vector<uint8_t>& Bytes) {
    TArray<uint8_t> Out;
    for (uint8_t b : Bytes) new (Out) uint8_t(b);
    return Out;
}

std::vector<uint8_t> Contents(const TArray<uint8_t>& Bytes) {
    std::vector<uint8_t> Out;
    for (int i = 0; i < Bytes.Num(); ++i) Out.push_back(Bytes(i));
    return Out;
}

// An archive over no stream that records the transfers made through it.
class RecordingArchive : public FArchive {
public:
    // The data pointer is ignored, so a load through this archive leaves the value as it was; only
    // the length and order of the calls are kept.
    void Serialize(void*, int32_t Length) override { Lengths.push_back(Length); }
    void CountBytes(int32_t InNum, int32_t InMax) override { Counted.push_back({InNum, InMax}); }
    std::vector<int32_t> Lengths;
    std::vector<std::pair<int32_t, int32_t>> Counted;
};

TEST(FArchive, BaseStreamHasNoPositionSizeOrEnd) {
    FArchive Ar;
    EXPECT_EQ(Ar.Tell(), -1);
    EXPECT_EQ(Ar.TotalSize(), -1);
    EXPECT_FALSE(Ar.AtEnd());
    EXPECT_TRUE(Ar.Precache(0, 16));
    EXPECT_EQ(Ar.MapName(nullptr), 0);
    EXPECT_EQ(Ar.GetLinker(), nullptr);
    EXPECT_TRUE(Ar.GetArchiveName() == FName("FArchive"));
    EXPECT_EQ(Ar.ArVer, 1);
    // The stream's remaining defaults are fixed here as well: version 1, no stopper, and neither
    // loading nor persistent until a derived archive or a caller sets the flag.
    EXPECT_EQ(Ar.Stopper, -1);
    EXPECT_EQ(Ar.ArIsLoading, 0);
    EXPECT_EQ(Ar.ArIsPersistent, 0);
    EXPECT_TRUE(Ar.Close());
    // Close answers from the error flag: true above while ArIsError was clear, false once it is
    // set. The flag survives the call, as GetError shows.
    Ar.ArIsError = 1;
    EXPECT_FALSE(Ar.Close());
    EXPECT_EQ(Ar.GetError(), 1);
}

struct OrderCase {
    const char* Rule;
    int32_t Persistent;
    std::vector<uint8_t> Stream;
    // The length of each Serialize call one integer makes: a single call of 4, or four calls of 1.
    // The stream alone cannot tell these apart.
    std::vector<int32_t> Transfers;
    // GoogleTest finds this by argument-dependent lookup and prints the rule in place of the raw
    // bytes of the case.
    friend void PrintTo(const OrderCase& c, std::ostream* os) { *os << c.Rule; }
};

class FArchiveByteOrder : public testing::TestWithParam<OrderCase> {};

// The four bytes of 0x01020304 all differ, so any wrong order shows. Writer and reader are checked
// against the same stream, since a matching mistake in both would still round-trip.
TEST_P(FArchiveByteOrder, IntegersTravelInTheOrderOfTheirValue) {
    TArray<uint8_t> Bytes;
    FMemoryWriter Writer(Bytes);
    Writer.ArIsPersistent = GetParam().Persistent;
    uint32_t Value = 0x01020304;
    Writer.SerializeInt(Value, 0);
    EXPECT_EQ(Contents(Bytes), GetParam().Stream);

    FMemoryReader Reader(Bytes);
    Reader.ArIsPersistent = GetParam().Persistent;
    uint32_t Loaded = 0;
    Reader.SerializeInt(Loaded, 0);
    EXPECT_EQ(Loaded, 0x01020304u);
    EXPECT_TRUE(Reader.AtEnd());

    RecordingArchive Recorder;
    Recorder.ArIsPersistent = GetParam().Persistent;
    Recorder.SerializeInt(Value, 0);
    EXPECT_EQ(Recorder.Lengths, GetParam().Transfers);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, FArchiveByteOrder,
    testing::Values(OrderCase{"non-persistent streams hold the most significant byte first", 0, {1, 2, 3, 4}, {4}},
                    OrderCase{"persistent streams hold the least significant byte first", 1, {4, 3, 2, 1}, {1, 1, 1, 1}}),
    RuleName<OrderCase>);

TEST(FArchive, MemoryArchivesAreNonPersistentAndDirected) {
    TArray<uint8_t> Bytes;
    FMemoryWriter Writer(Bytes);
    // Bound to an array that is still empty, which is fine because only the direction flags are
    // looked at and nothing is read.
    FMemoryReader Reader(Bytes);
    EXPECT_EQ(Writer.ArIsSaving, 1);
    EXPECT_EQ(Writer.ArIsLoading, 0);
    EXPECT_EQ(Reader.ArIsLoading, 1);
    EXPECT_EQ(Reader.ArIsSaving, 0);
    EXPECT_EQ(Writer.ArIsPersistent, 0);
    EXPECT_EQ(Reader.ArIsPersistent, 0);
}

TEST(FArchive, SerializeBitsClearsOnlyTheUnusedBitsOfAPartLastByte) {
    TArray<uint8_t> Bytes = BytesOf({0xAB, 0xCD, 0xEF});
    // The 0x77 lies past the bits asked for and shows whether the transfer or the clearing reaches
    // too far.
    uint8_t Value[3] = {0, 0, 0x77};
    FMemoryReader Twelve(Bytes);
    Twelve.SerializeBits(Value, 12);
    // Twelve bits need two whole bytes from the stream. The last one keeps its low 12 - 8 = 4
    // bits, so 0xCD becomes 0x0D.
    EXPECT_EQ(Twelve.Tell(), 2);
    EXPECT_EQ(Value[0], 0xAB);
    EXPECT_EQ(Value[1], 0x0D);
    EXPECT_EQ(Value[2], 0x77);

    uint8_t Whole[3] = {0, 0, 0x77};
    FMemoryReader Sixteen(Bytes);
    // 16 bits leave no part byte to clear. Clearing at index 16 / 8 = 2 regardless would damage
    // the 0x77.
    Sixteen.SerializeBits(Whole, 16);
    EXPECT_EQ(Whole[1], 0xCD);
    EXPECT_EQ(Whole[2], 0x77) << "the byte after a whole number of bytes is not part of the value";

    uint8_t None[1] = {0x55};
    FMemoryReader Zero(Bytes);
    // With no bits there is no last byte either, so neither the value nor the position may change.
    Zero.SerializeBits(None, 0);
    EXPECT_EQ(None[0], 0x55);
    EXPECT_EQ(Zero.Tell(), 0);
}

// ---- Strings ----

TEST(FArchiveString, SavedAsCountWithTheZeroThenTheBytes) {
    TArray<uint8_t> Bytes;
    FMemoryWriter Writer(Bytes);
    FString Text("Ring");
    Writer << Text;
    // Four letters and the terminating zero make the count 5. It comes most significant byte first
    // because a memory writer is non-persistent.
    EXPECT_EQ(Contents(Bytes), (std::vector<uint8_t>{0, 0, 0, 5, 'R', 'i', 'n', 'g', 0}));

    FMemoryReader Reader(Bytes);
    // Starts with a longer text, so the count and capacity of 5 below show that the old block was
    // replaced and not reused.
    FString Loaded("previous text");
    Reader << Loaded;
    EXPECT_STREQ(*Loaded, "Ring");
    EXPECT_EQ(Loaded.ArrayNum, 5);
    EXPECT_EQ(Loaded.ArrayMax, 5);
    EXPECT_TRUE(Reader.AtEnd());
}

TEST(FArchiveString, EmptyStringIsCountZeroAndNoBytes) {
    TArray<uint8_t> Bytes;
    FMemoryWriter Writer(Bytes);
    FString Empty("");
    Writer << Empty;
    EXPECT_EQ(Contents(Bytes), (std::vector<uint8_t>{0, 0, 0, 0}));

    FMemoryReader Reader(Bytes);
    FString Loaded("old");
    Reader << Loaded;
    EXPECT_EQ(Reader.Tell(), 4);
    // Loading count zero must also drop the old text: the string ends with no elements and no
    // block.
    EXPECT_EQ(Loaded.ArrayNum, 0);
    EXPECT_EQ(Loaded.Data, nullptr);
}

TEST(FArchiveString, CountOneWithItsZeroLoadsAsAnEmptyStringWithoutABlock) {
    TArray<uint8_t> Bytes = BytesOf({0, 0, 0, 1, 0});
    FMemoryReader Reader(Bytes);
    FString Loaded("old");
    Reader << Loaded;
    // The lone zero byte is still consumed, 4 + 1 = 5, so whatever follows in the stream stays
    // aligned.
    EXPECT_EQ(Reader.Tell(), 5);
    EXPECT_EQ(Loaded.ArrayNum, 0);
    EXPECT_EQ(Loaded.ArrayMax, 0);
    EXPECT_EQ(Loaded.Data, nullptr);
    // Dereferencing gives an empty C string even though Data is null, so callers need no null
    // check.
    EXPECT_STREQ(*Loaded, "");
}

TEST(FArchiveString, SavingReportsTheStringsBytesToTheAccounting) {
    RecordingArchive Counter;
    // Set by hand because the recorder has no direction of its own.
    Counter.ArIsSaving = 1;
    FString Text("Tables");
    Counter << Text;
    // Six letters and the zero give 7 for both used and allocated bytes. The transfers are the
    // 4-byte count, then the text in one call of 7.
    EXPECT_EQ(Counter.Counted, (std::vector<std::pair<int32_t, int32_t>>{{7, 7}}));
    EXPECT_EQ(Counter.Lengths, (std::vector<int32_t>{4, 7}));
}

struct DamagedCase {
    const char* Rule;
    std::vector<uint8_t> Stream;
    const char* Expected;
    // Expected ArIsError: 1 when the count is refused, 0 when the text can be loaded or repaired.
    int32_t Error;
    friend void PrintTo(const DamagedCase& c, std::ostream* os) { *os << c.Rule; }
};

class FArchiveDamagedString : public testing::TestWithParam<DamagedCase> {};

TEST_P(FArchiveDamagedString, LoadsNoByteBeyondTheStreamAndStaysTerminated) {
    TArray<uint8_t> Bytes = BytesOf(GetParam().Stream);
    FMemoryReader Reader(Bytes);
    FString Loaded("old");
    Reader << Loaded;
    EXPECT_STREQ(*Loaded, GetParam().Expected);
    EXPECT_EQ(Reader.ArIsError, GetParam().Error);
    // Only an upper bound, because the cases differ in how many bytes are consumed.
    EXPECT_LE(Reader.Tell(), Bytes.Num());
}

// BeWriter puts the count in the byte order the non-persistent reader expects. The cast keeps a
// negative count's bit pattern, so -3 is written as FF FF FF FD.
std::vector<uint8_t> CountThen(int32_t Count, const std::vector<uint8_t>& Text) {
    BeWriter Out;
    Out.U32(uint32_t(Count));
    for (uint8_t b : Text) Out.U8(b);
    return Out.Bytes();
}

// Count 9 has only three bytes behind it and is refused. INT32_MIN has no positive counterpart in
// 32 bits, so it must be refused and not negated. Count 3 over a, b, c has no zero, so the last
// byte gives way to one and "ab" remains.
INSTANTIATE_TEST_SUITE_P(
    Streams, FArchiveDamagedString,
    testing::Values(DamagedCase{"a count past the stream's end is an error", CountThen(9, {'a', 'b', 0}), "", 1},
                    DamagedCase{"a huge count is an error", CountThen(0x7FFFFFFF, {'a', 0}), "", 1},
                    DamagedCase{"the most negative count is an error", CountThen(INT32_MIN, {'a', 0}), "", 1},
                    DamagedCase{"a negative count stands for its size", CountThen(-3, {'a', 'b', 0}), "ab", 0},
                    DamagedCase{"a missing terminating zero is supplied", CountThen(3, {'a', 'b', 'c'}), "ab", 0}),
    RuleName<DamagedCase>);

// ---- Memory archives ----

TEST(FMemoryWriter, WritesAtTheOffsetAndGrowsTheArrayToFit) {
    TArray<uint8_t> Bytes = BytesOf({1, 2, 3});
    FMemoryWriter Writer(Bytes);
    // From offset 2, four bytes end at 2 + 4 = 6: the old 3 is overwritten and the array grows
    // from three bytes to six.
    Writer.Seek(2);
    uint8_t Data[4] = {9, 8, 7, 6};
    Writer.Serialize(Data, 4);
    EXPECT_EQ(Contents(Bytes), (std::vector<uint8_t>{1, 2, 9, 8, 7, 6}));
    EXPECT_EQ(Writer.Tell(), 6);
    EXPECT_EQ(Writer.TotalSize(), 6);
}

TEST(FMemoryReaderDeath, ReadingPastTheEndIsFatal) {
    TArray<uint8_t> Bytes = BytesOf({1, 2, 3});
    FMemoryReader Reader(Bytes);
    uint32_t Value = 0;
    // Four bytes from offset 0 exceed the three held. Each EXPECT_DEATH statement runs in a child
    // process, so the reader here is still at 0 for the next check.
    EXPECT_DEATH(Reader.SerializeInt(Value, 0), QuotedAssert("Offset+Num<=Bytes.Num()", "UnTemplate"));
    // Position 3, the end itself, would satisfy this check; 4 is the first that fails.
    EXPECT_DEATH(Reader.Seek(4), QuotedAssert("InPos<=Bytes.Num()", "UnTemplate"));
}

}  // namespace
