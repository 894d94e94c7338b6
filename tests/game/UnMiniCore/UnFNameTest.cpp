// Names: the CRC, the reserved names, creation from text and from a CRC, the name pool and the checks.
#include "game/UnMiniCore/UnFName.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tests/game/UnMiniCore/AssertText.h"
#include "tests/support/ReportCapture.h"

namespace {

// Two different texts that share the name CRC 0x01D99F10.
constexpr const char* COLLIDING_A = "4U0_2MN";
constexpr const char* COLLIDING_B = "435148R5";

TEST(FNameCRC, TableIsTheMsbFirstTableOfTheCrc32Polynomial) {
    EXPECT_EQ(GCRCTable[0], 0u);
    // Entry 1 is the polynomial itself: the 1 starts in the top byte, seven shifts bring it to the
    // highest bit, and the eighth pushes it out and applies the polynomial once.
    EXPECT_EQ(GCRCTable[1], 0x04C11DB7u);
    EXPECT_EQ(GCRCTable[128], 0x690CE0EEu);
    EXPECT_EQ(GCRCTable[255], 0xB1F740B4u);
}

struct CRCCase {
    const char* Rule;
    const char* Text;
    uint32_t CRC;
    friend void PrintTo(const CRCCase& c, std::ostream* os) { *os << c.Rule; }
};

class FNameCRCOfText : public testing::TestWithParam<CRCCase> {};

TEST_P(FNameCRCOfText, IsTheRightShiftingCrcOfTheUpperCasedText) {
    EXPECT_EQ(FName(GetParam().Text).GetCRC(), GetParam().CRC);
    // The hash used for lookup tables is the name's CRC itself, so both must give the same number.
    EXPECT_EQ(GetTypeHash(FName(GetParam().Text)), GetParam().CRC);
}

// Letters are upper-cased before the CRC, so both spellings of PinAttempt give 0x4A9B4E6E. That
// covers accented Latin-1 letters too: 0xE9 becomes 0xC9, a difference of 0x20 as for plain
// letters.
INSTANTIATE_TEST_SUITE_P(
    Texts, FNameCRCOfText,
    testing::Values(CRCCase{"NONE", "NONE", 0x5CAC03F4}, CRCCase{"NULL is stored as NONE", "NULL", 0x5CAC03F4},
                    CRCCase{"mixed case", "PinAttempt", 0x4A9B4E6E}, CRCCase{"lower case", "pinattempt", 0x4A9B4E6E},
                    CRCCase{"accented lower case", "\xE9t\xE9", 0x444D7CE5},
                    CRCCase{"accented upper case", "\xC9T\xC9", 0x444D7CE5}),
    RuleName<CRCCase>);

TEST(FName, NoneIsIndexZeroAndExistsFromStartUp) {
    EXPECT_EQ(FName_NONE.Index, 0);
    EXPECT_STREQ(FName_NONE.GetName(), "NONE");
    EXPECT_EQ(FName::Names[0].iHash, 0x5CAC03F4u);
}

TEST(FName, ReservedTextsAndCRCsAllGiveIndexZero) {
    // Remembered so the last line can show that no reserved text or CRC added an entry.
    const int32_t Count = FName::NamesCount;
    for (const char* Text : {"none", "None", "NONE", "NULL", "null", ""}) EXPECT_EQ(FName(Text).Index, 0) << Text;
    for (unsigned CRC : {0u, 0x5CAC03F4u, 0x57534D14u}) EXPECT_EQ(FName(CRC).Index, 0) << CRC;
    EXPECT_EQ(FName::NamesCount, Count);
}

TEST(FName, NewNameTakesTheNextIndexInAnyLetterCase) {
    // Read at run time, because the program's own names and earlier tests in the process have
    // already taken indices. The test needs "Turnbuckle" to be new to the table.
    const int32_t Next = FName::NamesCount;
    const FName First("Turnbuckle");
    EXPECT_EQ(First.Index, Next);
    EXPECT_STREQ(First.debugName, "Turnbuckle");
    EXPECT_EQ(FName("TURNBUCKLE").Index, Next);
    EXPECT_EQ(FName("turnBuckle").Index, Next);
    EXPECT_EQ(FName::NamesCount, Next + 1);
    EXPECT_TRUE(FName("turnbuckle") == First);
    EXPECT_FALSE(FName("Apron") == First);
}

TEST(FName, AccentedSpellingsDifferingOnlyInCaseAreOneName) {
    EXPECT_EQ(FName("\xE9t\xE9").Index, FName("\xC9T\xC9").Index);
}

TEST(FName, NameMadeFromItsCRCKeepsNoTextEvenWhenMadeFromTextLater) {
    // Works only while nothing in the process has made "PinAttempt" from text, since an existing
    // entry would be found by its CRC and would have a text.
    const FName FromCRC(0x4A9B4E6Eu);
    EXPECT_NE(FromCRC.Index, 0);
    EXPECT_EQ(FromCRC.GetName(), nullptr);
    const FName FromText("PinAttempt");
    EXPECT_EQ(FromText.Index, FromCRC.Index);
    // The later creation finds the entry by CRC and does not fill in its text, so GetName can
    // return null even for a name made from text.
    EXPECT_EQ(FromText.GetName(), nullptr);
    EXPECT_EQ(FromText.GetCRC(), 0x4A9B4E6Eu);
}

TEST(FName, FindOfAnAbsentTextGivesIndexZeroAndAddsNothing) {
    const int32_t Count = FName::NamesCount;
    FName Lookup;
    // A failed find gives the same index as NONE, so the caller cannot tell the two apart from the
    // index.
    Lookup.Init("NeverMade", 0, FNAME_Find, 1);
    EXPECT_EQ(Lookup.Index, 0);
    EXPECT_EQ(FName::NamesCount, Count);

    const FName Made("Made");
    Lookup.Init("MADE", 0, FNAME_Find, 1);
    EXPECT_EQ(Lookup.Index, Made.Index);
}

TEST(FName, EmptyTextLeavesTheDebugTextUntouched) {
    const char* Marker = "marker";
    FName Name;
    Name.debugName = Marker;
    Name.Init("", 0, FNAME_Add, 1);
    EXPECT_EQ(Name.Index, 0);
    // EXPECT_EQ on character pointers compares addresses, so this shows the field was never
    // written; comparing the texts would accept a copy.
    EXPECT_EQ(Name.debugName, Marker);
}

TEST(FName, AssignmentTakesTheTableText) {
    const FName Source("Ladder");
    FName Target;
    // Cleared so that the text found below can only have come from the assignment.
    Target.debugName = nullptr;
    Target = Source;
    EXPECT_EQ(Target.Index, Source.Index);
    EXPECT_STREQ(Target.debugName, "Ladder");
}

TEST(FName, BeforeTheHeapsExistTheCreatorsTextIsKept) {
    // The entry keeps this pointer and makes no copy, so the text must live as long as the table;
    // hence static storage.
    static const char Permanent[] = "Entrance";
    const FName Name(Permanent);
    EXPECT_EQ(Name.GetName(), Permanent);
    // Holds only while no earlier test in the process has caused the pool to be made.
    EXPECT_EQ(g_FNameMemPool, nullptr);
}

TEST(FName, AfterStartUpATextIsCopiedIntoThePool) {
    // From here on new texts are copied. The flag stays 0 for the rest of the process, and the
    // count of 1 below needs this to be the first text pooled.
    FName::bExternalMemory = 0;
    char Buffer[32] = "Springboard";
    const FName Name(Buffer);
    // Overwriting the caller's buffer shows that the table holds its own copy.
    std::strcpy(Buffer, "Clothesline");
    ASSERT_NE(g_FNameMemPool, nullptr);
    EXPECT_EQ(g_FNameDynCount, 1);
    EXPECT_EQ(g_FNameDynCharLength, 0x5C0001u - uint32_t(Name.Index));
    EXPECT_EQ(Name.GetName(), g_FNameMemPool);
    EXPECT_STREQ(Name.GetName(), "Springboard");
    EXPECT_EQ(FName("springboard").Index, Name.Index);

    // The next text takes the next 256-byte slot.
    const std::string Longest(255, 'L');
    // 255 characters and the terminating zero fill one slot exactly. Slots have a fixed size, so
    // the short "Springboard" before it still used 256 bytes. Making the same name again finds the
    // entry and takes no further slot.
    EXPECT_EQ(FName(Longest.c_str()).GetName(), g_FNameMemPool + 256);
    EXPECT_STREQ(FName(Longest.c_str()).GetName(), Longest.c_str());
}

TEST(FNameDeath, TextOf256CharactersIsTooLongForThePool) {
    FName::bExternalMemory = 0;
    // With its terminating zero this needs 257 bytes, one more than a slot holds.
    const std::string Text(256, 'A');
    EXPECT_DEATH(FName(Text.c_str()), BareAssert("0", "UnFName", "FName too long " + Text + "\n"));
}

TEST(FNameDeath, TwoTextsSharingACRCAreACollision) {
    EXPECT_EQ(FName(COLLIDING_A).GetCRC(), 0x01D99F10u);
    // The table finds entries by CRC, so without the check the second text would silently become
    // the first name.
    EXPECT_DEATH((void)FName(COLLIDING_B), BareAssert("0", "UnFName", "FName collision"));
}

TEST(FNameDeath, TheNameThatWouldTakeTheLastIndexOverflowsTheTable) {
    // Every index up to FNAME_MAX - 2 filled with names made from CRCs (after the program's own names).
    // The table never frees a name, so the filling happens in the death test's child: the cases after this
    // one in the process still have room. A first name at another index ends the child without dying.
    const int32_t First = FName::NamesCount;
    // The loop stops at FNAME_MAX - 1 names. One more raises the count to FNAME_MAX, which fails
    // the check, so the last index can never be used.
    EXPECT_DEATH(
        {
            for (uint32_t CRC = 0x10000000; FName::NamesCount < FNAME_MAX - 1; ++CRC) FName{CRC};
            if (FName(0x10000000u).Index != First) {
                std::fprintf(stderr, "the first name took index %d, not %d\n", int(FName(0x10000000u).Index),
                             int(First));
                // Exit code 0 does not count as a death, so the test fails and shows the message
                // printed above. _Exit also skips destructors and exit handlers in the child.
                std::_Exit(0);
            }
            FName("OneTooMany");
        },
        BareAssert("NamesCount < FNAME_MAX", "UnFName", "FNAME_MAX too small!\n"));
}

TEST(FNameDeath, SecondStaticInitIsFatal) {
    (void)FName("Anything");
    // The name made just before ensures the table is initialised whichever test runs first.
    EXPECT_DEATH(FName::StaticInit(), QuotedAssert("GetIsInitialized() == FALSE", "UnFName"));
}

class FNameBadIndex : public testing::TestWithParam<int32_t> {};

TEST_P(FNameBadIndex, HashingAnIndexOutsideTheTableIsFatal) {
    FName Bad;
    // Set directly, because making a name in the normal way gives an index inside the table.
    Bad.Index = GetParam();
    EXPECT_DEATH(GetTypeHash(Bad), BareAssert("Index < FNAME_MAX", "UnFName", "Bad FName used to calculate CRC"));
}

// FNAME_MAX is the first index outside the table. -1 can fail "Index < FNAME_MAX" only when
// compared as unsigned, where it becomes 0xFFFFFFFF.
INSTANTIATE_TEST_SUITE_P(Indices, FNameBadIndex, testing::Values(FNAME_MAX, FNAME_MAX + 100, -1));

TEST(FName, DebugListingPrintsEveryEntryInIndexOrder) {
    // The names the program makes when it starts come first.
    std::string Before;
    {
        // The inner scope ends this capture before the second one starts, so the two listings stay
        // apart.
        ReportCapture Capture;
        FName::DisplayFNames();
        Before = Capture.Text();
    }
    // A search from the end limited to position 0 is a starts-with test: NONE must be the first
    // line.
    ASSERT_EQ(Before.rfind("NONE\n", 0), 0u);
    const FName Text("Skarrow");
    const FName CRCOnly(0x12345678u);
    ReportCapture Capture;
    FName::DisplayFNames();
    // Both names are new, so they follow the earlier listing in order of creation. An entry
    // without text prints its CRC in hexadecimal.
    EXPECT_EQ(Capture.Text(), Before + "Skarrow\n<CRC 12345678>\n");
}

}  // namespace
