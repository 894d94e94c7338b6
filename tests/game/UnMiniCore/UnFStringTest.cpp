// Strings: construction, cutting, upper-casing, formatting and the block allocation.
#include "game/UnMiniCore/UnFString.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/QorMalloc.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// The null pointer needs its cast because a braced list must deduce one element type. An empty
// text counts as 0 elements, not as 1 for a lone zero, so operator* has to supply a readable ""
// while Data is null.
TEST(FString, EmptyOrMissingTextHoldsNoBlock) {
    for (const char* Text : {"", static_cast<const char*>(nullptr)}) {
        FString S(Text);
        EXPECT_EQ(S.Data, nullptr);
        EXPECT_EQ(S.ArrayNum, 0);
        EXPECT_EQ(S.ArrayMax, 0);
        EXPECT_EQ(S.Len(), 0);
        EXPECT_STREQ(*S, "");
    }
}

TEST(FString, TextIsCopiedIntoABlockOfExactlyLengthPlusOne) {
    char Buffer[] = "Ring";
    FString S(Buffer);
    // Changing the caller's buffer afterwards proves the copy: a string that had kept the pointer
    // would now read "King".
    Buffer[0] = 'K';
    // The count includes the terminating zero, so four letters give 5, and ArrayMax equal to
    // ArrayNum means no spare room.
    EXPECT_EQ(S.ArrayNum, 5);
    EXPECT_EQ(S.ArrayMax, 5);
    EXPECT_EQ(S.UsingExternalData, 0);
    EXPECT_STREQ(*S, "Ring");
}

TEST(FString, CopiesOwnTheirOwnText) {
    FString Source("Apron");
    FString Copy(Source);
    FString Assigned("x");
    Assigned = Source;
    EXPECT_NE(Copy.Data, Source.Data);
    EXPECT_NE(Assigned.Data, Source.Data);
    // Source changes after both copies were made; a shared block would show "Cage" or released
    // memory in them.
    Source = FString("Cage");
    EXPECT_STREQ(*Copy, "Apron");
    EXPECT_STREQ(*Assigned, "Apron");
    // Self-assignment: releasing the old block before reading the source would lose the text here.
    Assigned = *&Assigned;
    EXPECT_STREQ(*Assigned, "Apron");
}

struct RightCase {
    const char* Rule;
    int Count;
    const char* Expected;
    friend void PrintTo(const RightCase& c, std::ostream* os) { *os << c.Rule; }
};

class FStringRight : public testing::TestWithParam<RightCase> {};

TEST_P(FStringRight, KeepsTheLastCharactersClampedToTheLength) {
    // The five-letter temporary dies at the end of this statement, so the result must not point
    // into its block.
    const FString S = FString("ABCDE").Right(GetParam().Count);
    EXPECT_STREQ(*S, GetParam().Expected);
    if (!*GetParam().Expected) {
        EXPECT_EQ(S.Data, nullptr) << "an empty result holds no block";
    }
}

// The count is clamped to 0..5 here: 9 acts as 5 and -1 acts as 0.
INSTANTIATE_TEST_SUITE_P(Counts, FStringRight,
                         testing::Values(RightCase{"two of five", 2, "DE"}, RightCase{"zero gives empty", 0, ""},
                                         RightCase{"all five", 5, "ABCDE"}, RightCase{"more than the length", 9, "ABCDE"},
                                         RightCase{"negative gives empty", -1, ""}),
                         RuleName<RightCase>);

TEST(FString, RightOfAnEmptyStringIsEmpty) { EXPECT_STREQ(*FString("").Right(3), ""); }

struct UpperCase {
    const char* Rule;
    uint8_t Byte;
    uint8_t Expected;
    friend void PrintTo(const UpperCase& c, std::ostream* os) { *os << c.Rule; }
};

class FStringToUpper : public testing::TestWithParam<UpperCase> {};

TEST_P(FStringToUpper, FoldsEachByteByTheCharacterSetRule) {
    const char Text[] = {char(GetParam().Byte), 0};
    const FString Upper = FString(Text).ToUpper();
    ASSERT_EQ(Upper.ArrayNum, 2);
    // Plain char may be signed, in which case 0xC0 would read as -64 and never equal 192; the cast
    // compares the raw byte.
    EXPECT_EQ(uint8_t(Upper.Data[0]), GetParam().Expected);
}

// Subtracting 0x20 is not enough as a rule. It fits 0xE0 to 0xC0, but 0xFF goes to 0x9F and 0x9C
// to 0x8C, as in Windows-1252, while 0xF7 and 0xDF lie near the letters and must stay.
INSTANTIATE_TEST_SUITE_P(
    Bytes, FStringToUpper,
    testing::Values(UpperCase{"a becomes A", 'a', 'A'}, UpperCase{"z becomes Z", 'z', 'Z'},
                    UpperCase{"backquote stays", '`', '`'}, UpperCase{"brace stays", '{', '{'},
                    UpperCase{"a grave becomes A grave", 0xE0, 0xC0}, UpperCase{"e acute becomes E acute", 0xE9, 0xC9},
                    UpperCase{"thorn becomes capital thorn", 0xFE, 0xDE}, UpperCase{"y diaeresis becomes 0x9F", 0xFF, 0x9F},
                    UpperCase{"oe becomes OE", 0x9C, 0x8C}, UpperCase{"division sign stays", 0xF7, 0xF7},
                    UpperCase{"eth stays", 0xF0, 0xF0}, UpperCase{"sharp s stays", 0xDF, 0xDF},
                    UpperCase{"capital eth stays", 0xD0, 0xD0}),
    RuleName<UpperCase>);

TEST(FString, ToUpperCopiesTheWholeTextWithItsZero) {
    const FString Source("abcXYZ09");
    const FString Upper = Source.ToUpper();
    EXPECT_STREQ(*Upper, "ABCXYZ09");
    EXPECT_EQ(Upper.ArrayNum, 9);
    EXPECT_STREQ(*Source, "abcXYZ09");
}

TEST(FString, PrintfOfOneNumberHoldsOneCharacter) {
    const FString S = FString::Printf("%d", 7);
    EXPECT_STREQ(*S, "7");
    EXPECT_EQ(S.ArrayNum, 2);
}

class FStringPrintfLength : public testing::TestWithParam<int> {};

// Texts around and past the first 1 KB pass, formatted from several arguments, so that every retry
// pass reads the whole argument list again.
TEST_P(FStringPrintfLength, KeepsTheWholeTextWhateverItsLength) {
    const int Length = GetParam();
    const std::string Head(Length / 2, 'h');
    // The 4 taken off is the width of "%04d". For 1023 the parts are 511 + 4 + 508.
    const std::string Tail(Length - Length / 2 - 4, 't');
    const FString S = FString::Printf("%s%04d%s", Head.c_str(), 1234, Tail.c_str());
    EXPECT_EQ(S.Len(), Length);
    EXPECT_EQ(std::string(*S), Head + "1234" + Tail);
}

// With its terminating zero, a text of 1023 exactly fills 1024 bytes and one of 1024 needs a byte
// more, so the first two lengths sit on either side of the limit.
INSTANTIATE_TEST_SUITE_P(Lengths, FStringPrintfLength, testing::Values(1023, 1024, 1500, 5000, 70000));

TEST(FString, PrintfOfAnUnprintableConversionGivesTheEmptyText) {
    // A wide character the "C" locale cannot convert: the formatter fails at any buffer size.
    const FString S = FString::Printf("%ls", L"\u00e9");
    // The retry loop has to tell this failure from a buffer that is too small, or it would grow
    // without end.
    EXPECT_STREQ(*S, "");
}

TEST(FString, MallocFStringOfNothingReturnsNull) {
    EXPECT_EQ(MallocFString(nullptr, 0), nullptr);
    void* Block = MallocFString(nullptr, 16);
    ASSERT_NE(Block, nullptr);
    // Used like realloc: the old block goes in and the returned pointer replaces it, so the old
    // one must not be used again.
    Block = MallocFString(Block, 64);
    ASSERT_NE(Block, nullptr);
    EXPECT_EQ(MallocFString(Block, 0), nullptr);
}

TEST(FString, FreeFStringPoolReleasesTheRecordBlockOnce) {
    // FStringRecords is a global, so this first call brings it to null whatever ran before. The
    // test also leaves it null for the tests that follow.
    FreeFStringPool();
    EXPECT_EQ(FStringRecords, nullptr);
    FStringRecords = static_cast<FString*>(QorMalloc(64, "test", "UnFStringTest", __LINE__));
    FreeFStringPool();
    EXPECT_EQ(FStringRecords, nullptr);
}

TEST(FString, NoInitMemberBehavesAsAString) {
    FStringNoInit Member;
    // The member must already read as empty text here, before the assignment below replaces
    // whatever it holds.
    EXPECT_STREQ(*Member, "");
    Member = FString("Brakmor");
    EXPECT_STREQ(*Member, "Brakmor");
}

TEST(FStringDeath, ElementAccessChecksAreReportedByUnFString) {
    FString S("ab");
    // "ab" has ArrayNum 3, so index 2 is still valid (the terminating zero) and 3 is the first one
    // refused.
    EXPECT_DEATH((void)S(3), QuotedAssert("i<ArrayNum||(i==0 && ArrayNum==0)", "UnFString"));
    // -1 would pass the upper check because it is below ArrayNum, so the separate lower check has
    // to catch it. Each death statement runs in a child process, which leaves S usable here.
    EXPECT_DEATH((void)S(-1), QuotedAssert("i>=0", "UnFString"));
}

}  // namespace
