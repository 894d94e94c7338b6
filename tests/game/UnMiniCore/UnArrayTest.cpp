// Arrays: growth and shrink rules, element construction and destruction, copying, and the fatal checks.
#include "game/UnMiniCore/UnArray.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <vector>

#include "game/UnMiniCore/UnFName.h"
#include "game/UnMiniCore/UnFString.h"
#include "tests/game/UnMiniCore/AssertText.h"

namespace {

// An element that owns nothing but reports its constructions and destructions.
struct Tracked {
    // Counts every living Tracked in the process, copies included, so a leaked or doubly destroyed
    // element shows as a wrong total.
    static inline int Live = 0;
    // Ids in the order of destruction. Bytes moved inside an array run no constructor or
    // destructor, so relocation appears in neither record.
    static inline std::vector<int> Destroyed;
    int Id;
    // Id -1 marks an element made by default construction, as Resize does.
    Tracked() : Id(-1) { ++Live; }
    explicit Tracked(int InId) : Id(InId) { ++Live; }
    Tracked(const Tracked& Other) : Id(Other.Id) { ++Live; }
    ~Tracked() {
        --Live;
        Destroyed.push_back(Id);
    }
};

class ArrayTest : public testing::Test {
protected:
    // The counters are static and outlive each test, so they have to be cleared before the next
    // one.
    void SetUp() override {
        Tracked::Live = 0;
        Tracked::Destroyed.clear();
    }
};

// Appending one at a time leaves the capacity equal to the count, which the growth cases rely on
// as their starting point. A count of 0 gives an array without a block.
TArray<int> Numbers(int Count) {
    TArray<int> A;
    for (int i = 0; i < Count; ++i) new (A) int(i);
    return A;
}

// ---- Growth ----

struct GrowthCase {
    const char* Rule;
    friend void PrintTo(const GrowthCase& c, std::ostream* os) { *os << c.Rule; }
    int Appended;    // elements appended one at a time first
    bool Insert;     // then one more by insertion at 0 (else by appending)
    int ExpectedMax;
};

class ArrayGrowth : public testing::TestWithParam<GrowthCase> {};

TEST_P(ArrayGrowth, CapacityFollowsTheGrowthRule) {
    const GrowthCase& c = GetParam();
    TArray<int> A = Numbers(c.Appended);
    // The placement arguments choose the operation: an array with an index inserts there, an array
    // alone appends.
    if (c.Insert)
        new (A, 0) int(-1);
    else
        new (A) int(-1);
    EXPECT_EQ(A.ArrayNum, c.Appended + 1);
    EXPECT_EQ(A.ArrayMax, c.ExpectedMax);
}

// Appending allocates the new count and nothing more. Inserting adds slack to it: from seven
// elements the new count is 8, and 8 + 3 + 32 = 43.
INSTANTIATE_TEST_SUITE_P(
    Rules, ArrayGrowth,
    testing::Values(GrowthCase{"appending to an empty array allocates exactly one element", 0, false, 1},
                    GrowthCase{"a second append reallocates to exactly two", 1, false, 2},
                    GrowthCase{"appending to seven elements leaves no slack", 7, false, 8},
                    GrowthCase{"inserting into an empty array allocates 1 + 0 + 32", 0, true, 33},
                    GrowthCase{"inserting into seven full elements allocates 8 + 3 + 32", 7, true, 43}),
    RuleName<GrowthCase>);

TEST_F(ArrayTest, InsertionLeavesSlackThatLaterInsertsUse) {
    TArray<int> A;
    new (A, 0) int(1);
    void* Block = A.Data;
    // The first insertion made room for 33, so 32 more fill the block exactly and the pointer must
    // not change.
    for (int i = 0; i < 32; ++i) new (A, 0) int(2);
    EXPECT_EQ(A.ArrayMax, 33);
    EXPECT_EQ(A.Data, Block);
}

TEST_F(ArrayTest, InsertShiftsTheTailUpAndAppendGoesLast) {
    TArray<int> A = Numbers(5);
    new (A, 2) int(99);
    new (A) int(100);
    // The insertion at 2 moves 2, 3 and 4 up one place each; the append then lands at index 6.
    const int Expected[] = {0, 1, 99, 2, 3, 4, 100};
    ASSERT_EQ(A.Num(), 7);
    for (int i = 0; i < 7; ++i) EXPECT_EQ(A(i), Expected[i]) << i;
}

TEST_F(ArrayTest, AddZeroedClearsOnlyTheNewElements) {
    TArray<int> A = Numbers(3);
    // The return value is the index of the first new element, which equals the old count.
    EXPECT_EQ(A.AddZeroed(4, sizeof(int)), 3);
    const int Expected[] = {0, 1, 2, 0, 0, 0, 0};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(A(i), Expected[i]) << i;
}

// ---- Shrinking ----

struct ShrinkCase {
    const char* Rule;
    friend void PrintTo(const ShrinkCase& c, std::ostream* os) { *os << c.Rule; }
    int ElementSize;
    int Capacity;
    int Count;
    int RemoveIndex;
    int RemoveCount;
    int ExpectedMax;
};

class ArrayShrink : public testing::TestWithParam<ShrinkCase> {};

// Uses the untyped FArray so that each case can pick its element size, since the rule also weighs
// slack in bytes.
TEST_P(ArrayShrink, RemovalGivesMemoryBackPastTheSlackRule) {
    const ShrinkCase& c = GetParam();
    FArray A;
    A.Empty(c.ElementSize, 8, c.Capacity);
    A.Add(c.Count, c.ElementSize);
    // Guards the premise: had Add reallocated, the removal would be judged against another
    // capacity.
    ASSERT_EQ(A.ArrayMax, c.Capacity);
    A.Remove(c.RemoveIndex, c.RemoveCount, c.ElementSize);
    EXPECT_EQ(A.ArrayNum, c.Count - c.RemoveCount);
    EXPECT_EQ(A.ArrayMax, c.ExpectedMax);
    // A capacity of zero and a null block must go together.
    EXPECT_EQ(A.Data == nullptr, c.ExpectedMax == 0);
}

// Slack is the capacity less the elements left. 164 - 100 = 64 is not above the limit, so that
// block stays. 300 - 235 = 65 is, but less than a third is unused, so bytes decide: 65 * 256 =
// 16640 passes 16 KB and shrinks, 65 * 4 = 260 does not. The last case has 190 unused from the
// start and shrinks though nothing is removed.
INSTANTIATE_TEST_SUITE_P(
    Rules, ArrayShrink,
    testing::Values(ShrinkCase{"150 of 200 shrinks to 50 (slack 150, a third unused)", 4, 200, 200, 0, 150, 50},
                    ShrinkCase{"40 of 100 keeps the block (slack not above 64)", 4, 100, 100, 10, 40, 100},
                    ShrinkCase{"a slack of exactly 64 keeps the block", 4, 164, 164, 0, 64, 164},
                    ShrinkCase{"removing the remaining elements frees the block", 4, 100, 60, 0, 60, 0},
                    ShrinkCase{"removing the last of one frees the block", 4, 1, 1, 0, 1, 0},
                    ShrinkCase{"16 KB of slack shrinks a mostly full block", 256, 300, 300, 0, 65, 235},
                    ShrinkCase{"a small slack in bytes keeps a mostly full block", 4, 300, 300, 0, 65, 300},
                    ShrinkCase{"removing nothing still shrinks a block already over the rule", 4, 200, 10, 3, 0, 10}),
    RuleName<ShrinkCase>);

TEST_F(ArrayTest, RemoveClosesTheGapAndDestroysTheRangeInOrder) {
    TArray<Tracked> A;
    for (int i = 0; i < 6; ++i) new (A) Tracked(i);
    // Elements 4 and 5 slide down as raw bytes. Had they been copied and destroyed instead, their
    // ids would appear in the list too.
    A.Remove(1, 3);
    EXPECT_EQ(Tracked::Destroyed, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(A.Num(), 3);
    EXPECT_EQ(A(0).Id, 0);
    EXPECT_EQ(A(1).Id, 4);
    EXPECT_EQ(A(2).Id, 5);
}

TEST_F(ArrayTest, DestructionDestroysEveryElementInIndexOrder) {
    {
        // The inner scope ends the array's life before the counters are read.
        TArray<Tracked> A;
        for (int i = 0; i < 4; ++i) new (A) Tracked(i);
    }
    EXPECT_EQ(Tracked::Destroyed, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_EQ(Tracked::Live, 0);
}

TEST_F(ArrayTest, ResetKeepsTheBlockAndEmptyReleasesIt) {
    TArray<Tracked> A;
    for (int i = 0; i < 5; ++i) new (A) Tracked(i);
    void* Block = A.Data;
    // Reset destroys the elements but keeps capacity 5, so refilling needs no allocation.
    A.Reset();
    EXPECT_EQ(Tracked::Live, 0);
    EXPECT_EQ(A.ArrayNum, 0);
    EXPECT_EQ(A.ArrayMax, 5);
    EXPECT_EQ(A.Data, Block);

    A.Empty(5);
    EXPECT_EQ(A.Data, Block) << "Empty(5) on a capacity of 5 keeps the block";
    // Without an argument the wanted capacity is zero, so the block itself is released.
    A.Empty();
    EXPECT_EQ(A.Data, nullptr);
    EXPECT_EQ(A.ArrayMax, 0);
}

TEST_F(ArrayTest, ResizeConstructsGrowthAndDestroysTheTailWithoutReallocating) {
    TArray<Tracked> A;
    // New elements are really constructed and not just zeroed: id -1 comes from the default
    // constructor.
    A.Resize(4);
    EXPECT_EQ(Tracked::Live, 4);
    EXPECT_EQ(A(3).Id, -1);
    // The three tail elements are destroyed, yet the capacity stays 4.
    A.Resize(1);
    EXPECT_EQ(Tracked::Live, 1);
    EXPECT_EQ(A.ArrayNum, 1);
    EXPECT_EQ(A.ArrayMax, 4);
}

// ---- Copying ----

TEST_F(ArrayTest, AssigningAnEmptyArrayDestroysTheElementsAndKeepsTheBlock) {
    TArray<Tracked> A, Empty;
    for (int i = 0; i < 3; ++i) new (A) Tracked(i);
    void* Block = A.Data;
    // An empty source still has to destroy the target's three elements; only the memory is kept.
    A = Empty;
    EXPECT_EQ(Tracked::Live, 0);
    EXPECT_EQ(A.ArrayNum, 0);
    EXPECT_EQ(A.Data, Block);
}

TEST_F(ArrayTest, AssigningAnArrayToItselfChangesNothing) {
    TArray<int> A = Numbers(3);
    void* Block = A.Data;
    // Source and target are the same object here. Destroying the target's elements before copying
    // would lose the values.
    A = *&A;
    EXPECT_EQ(A.Data, Block);
    ASSERT_EQ(A.Num(), 3);
    EXPECT_EQ(A(2), 2);
}

TEST_F(ArrayTest, CopyingPlainElementsCopiesTheValuesToAnExactBlock) {
    TArray<int> Source = Numbers(3);
    TArray<int> Target = Numbers(1);
    // The target has room for one element, so it must take a new block, and that block holds
    // exactly three without slack.
    Target = Source;
    ASSERT_EQ(Target.Num(), 3);
    EXPECT_EQ(Target.ArrayMax, 3);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Target(i), i);

    TArray<int> Copy(Source);
    EXPECT_NE(Copy.Data, Source.Data);
    EXPECT_EQ(Copy(2), 2);
}

TEST_F(ArrayTest, CopyingOwningElementsLeavesOneOwnerPerBlock) {
    TArray<Tracked> Source, Target;
    for (int i = 0; i < 2; ++i) new (Source) Tracked(10 + i);
    for (int i = 0; i < 3; ++i) new (Target) Tracked(i);
    // Five elements live before this line. Three are destroyed and two constructed, which leaves
    // four; forgetting the old ones would give seven.
    Target = Source;
    // The target's three old elements are gone and it holds two copies of its own.
    EXPECT_EQ(Tracked::Live, 4);
    ASSERT_EQ(Target.Num(), 2);
    EXPECT_EQ(Target(1).Id, 11);
}

TEST_F(ArrayTest, CopiedStringArraysOwnTheirOwnTexts) {
    TArray<FString> Copy;
    {
        // The source dies at the end of this scope. If Copy shared its text blocks, the
        // comparisons after it would read freed memory.
        TArray<FString> Source;
        new (Source) FString("Ascentia");
        new (Source) FString("Duelcast");
        Copy = Source;
        EXPECT_NE(Copy(0).Data, Source(0).Data);
        TArray<FString> Constructed(Source);
        EXPECT_NE(Constructed(1).Data, Source(1).Data);
    }
    EXPECT_STREQ(*Copy(0), "Ascentia");
    EXPECT_STREQ(*Copy(1), "Duelcast");
}

TEST_F(ArrayTest, CopiedNameArraysKeepTheNames) {
    TArray<FName> Source;
    new (Source) FName("Pinfall");
    new (Source) FName("Submission");
    TArray<FName> Copy(Source);
    ASSERT_EQ(Copy.Num(), 2);
    // Names compare without regard to letter case, so the upper-case spelling matches the copied
    // entry.
    EXPECT_TRUE(Copy(0) == FName("PINFALL"));
    EXPECT_STREQ(Copy(1).GetName(), "Submission");
}

// ---- Access and iteration ----

TEST_F(ArrayTest, IndexZeroOfAnEmptyArrayPassesAndGivesTheBlock) {
    TArray<int> A = Numbers(3);
    A.Reset();
    // The bounds check lets index 0 through when the count is zero, so callers can take the
    // block's address from an empty array. There is no element there to read.
    EXPECT_EQ(&A(0), A.Data);
}

TEST_F(ArrayTest, IteratorWalksEveryElementThenTurnsFalse) {
    TArray<int> Empty;
    EXPECT_FALSE(TArray<int>::TIterator(Empty));

    TArray<int> A = Numbers(4);
    TArray<int>::TIterator It(A);
    std::vector<int> Seen;
    // The iterator's truth value is its bounds test, so it must be checked before each
    // dereference; for an empty array it is false at once.
    for (; It; ++It) Seen.push_back(*It);
    EXPECT_EQ(Seen, (std::vector<int>{0, 1, 2, 3}));
    EXPECT_FALSE(It);
}

TEST_F(ArrayTest, NoInitFormStartsEmptyAndTakesCopies) {
    TArrayNoInit<int> Member;
    EXPECT_EQ(Member.Data, nullptr);
    EXPECT_EQ(Member.ArrayNum, 0);
    EXPECT_EQ(Member.ArrayMax, 0);
    TArray<int> Source = Numbers(2);
    // The right-hand side is an ordinary TArray, so this form must accept one and copy its
    // elements.
    Member = Source;
    ASSERT_EQ(Member.Num(), 2);
    EXPECT_EQ(Member(1), 1);
}

// ---- Fatal checks ----

struct DeathCase {
    // RuleName keeps only letters and digits, so "element -1" becomes Element1. Rules that differ
    // only in punctuation or spaces would give the same test name.
    const char* Rule;
    friend void PrintTo(const DeathCase& c, std::ostream* os) { *os << c.Rule; }
    // Holds the whole scenario, so the array is built and broken inside the death test's child
    // process and leaves nothing behind here.
    std::function<void()> Run;
    // Must match the check's text to the space: the typed Remove reports "Index+Count<=ArrayNum"
    // and the untyped one "Index + Count <= ArrayNum", which tells which of the two stopped.
    const char* Expression;
};

class ArrayDeath : public testing::TestWithParam<DeathCase> {};

TEST_P(ArrayDeath, StopsWithTheCheckText) {
    EXPECT_DEATH(GetParam().Run(), QuotedAssert(GetParam().Expression, "UnArray"));
}

// The wrong-size cases call operator new directly, because a new expression passes the size of its
// own type. The range cases need arithmetic wider than 32 bits: 1 + INT_MAX is 2147483648, and
// 0x40000000 * 4 is 2^32, which would wrap to 0. For the insertion the count fits, and only the
// slack carries it over the limit.
INSTANTIATE_TEST_SUITE_P(
    Checks, ArrayDeath,
    testing::Values(
        DeathCase{"element -1", [] { TArray<int> A = Numbers(2); (void)A(-1); }, "i>=0"},
        DeathCase{"element ArrayNum", [] { TArray<int> A = Numbers(2); (void)A(2); }, "i<ArrayNum||(i==0 && ArrayNum==0)"},
        DeathCase{"wrong-size append slot",
                  [] { TArray<int> A; operator new(sizeof(int) + 1, A); }, "Size == sizeof(T)"},
        DeathCase{"wrong-size insert slot",
                  [] { TArray<int> A; operator new(sizeof(int) * 2, A, 0); }, "Size == sizeof(T)"},
        DeathCase{"typed remove past the end", [] { TArray<int> A = Numbers(3); A.Remove(2, 2); }, "Index+Count<=ArrayNum"},
        DeathCase{"typed remove at a negative index", [] { TArray<int> A = Numbers(3); A.Remove(-1); }, "Index>=0"},
        DeathCase{"untyped remove of a negative count", [] { FArray A; A.Add(3, 4); A.Remove(0, -1, 4); }, "Count >= 0"},
        DeathCase{"untyped remove past the end", [] { FArray A; A.Add(3, 4); A.Remove(2, 2, 4); }, "Index + Count <= ArrayNum"},
        DeathCase{"negative resize", [] { TArray<int> A; A.Resize(-1); }, "NewSize >= 0"},
        DeathCase{"negative append", [] { FArray A; A.Add(-1, 4); }, "Count>=0"},
        DeathCase{"insert past the end", [] { TArray<int> A = Numbers(2); new (A, 3) int(0); }, "Index<=ArrayNum"},
        DeathCase{"a count past the int32 range", [] { FArray A; A.Add(1, 1); A.Add(INT_MAX, 1); }, "ArrayNum+Count<=MAXINT"},
        DeathCase{"an insertion slack past the int32 range",
                  [] { FArray A; A.Insert(0, 2000000000, 1); }, "ArrayMax<=MAXINT"},
        DeathCase{"a block past the int32 byte range",
                  [] { FArray A; A.Add(0x40000000, 4); }, "ArrayMax*ElementSize<=MAXINT"}),
    RuleName<DeathCase>);

}  // namespace
