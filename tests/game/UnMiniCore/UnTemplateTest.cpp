// Hash maps: lookups, duplicate keys, bucket growth and relaxing, copies, and the AI participant maps.
#include "game/UnMiniCore/UnTemplate.h"

#include <gtest/gtest.h>

#include <vector>

#include "game/AI/Src/GameAISubsystem.h"
#include "tests/game/UnMiniCore/AssertText.h"

// Needed by the EXPECT_EQ on a whole record further down. It stays outside the unnamed namespace
// because gtest finds it by argument-dependent lookup, which searches the namespace of the
// record's type.
static bool operator==(const FGameAIPawnTargetingInfo& A, const FGameAIPawnTargetingInfo& B) {
    return A.AggroLogger == B.AggroLogger && A.DistanceValue == B.DistanceValue && A.Aggro == B.Aggro &&
           A.TargetingScore == B.TargetingScore;
}

namespace {

typedef TMap<int, int> IntMap;

// The indices along the chain of one bucket, head first.
std::vector<int> Chain(const IntMap& Map, int Bucket) {
    std::vector<int> Out;
    // Hash holds the index of the newest entry of each bucket and HashNext leads to older ones
    // until INDEX_NONE. The table must exist, so call this after something was added.
    for (int i = Map.Hash[Bucket]; i != INDEX_NONE; i = Map.Pairs(i).HashNext) Out.push_back(i);
    return Out;
}

void AddKeys(IntMap& Map, int Count) {
    // Values are ten times their keys, so a mixed-up entry shows at once. Add does not look for an
    // existing key, so a second call on the same map stores the keys again.
    for (int k = 0; k < Count; ++k) Map.Add(k, k * 10);
}

TEST(TMap, FindOnAFreshMapIsNullWithoutBuildingTheTable) {
    IntMap Map;
    EXPECT_EQ(Map.Find(3), nullptr);
    EXPECT_EQ(Map.Hash, nullptr);
    // HashCount is already 8 while Hash is still null: the count gives the size the table will
    // have, not proof that it exists, so lookups must test the pointer.
    EXPECT_EQ(Map.HashCount, 8);
    EXPECT_EQ(Map.Num(), 0);
}

TEST(TMap, AddBuildsTheTableWhenNoneExists) {
    IntMap Map;
    Map.Add(3, 30);
    ASSERT_NE(Map.Hash, nullptr);
    ASSERT_NE(Map.Find(3), nullptr);
    EXPECT_EQ(*Map.Find(3), 30);
}

TEST(TMap, DuplicateKeysKeepBothEntriesAndTheNewestWins) {
    IntMap Map;
    Map.AllocHash();
    Map.Add(5, 1);
    Map.Add(5, 2);
    EXPECT_EQ(Map.Num(), 2);
    // The second entry was put in front of the first in their bucket, so the search meets it
    // first.
    EXPECT_EQ(*Map.Find(5), 2);
    // Remove takes out each entry with the key and returns how many there were; stopping at the
    // first would bring the old value 1 back into view.
    EXPECT_EQ(Map.Remove(5), 2);
    EXPECT_EQ(Map.Find(5), nullptr);
    EXPECT_EQ(Map.Num(), 0);
}

TEST(TMap, SetAssignsAnExistingKeyInPlaceAndAddsAMissingOne) {
    IntMap Map;
    Map.Set(1, 10);
    Map.Set(2, 20);
    Map.Set(1, 11);
    EXPECT_EQ(Map.Num(), 2);
    // Key 1 is still the first entry with only its value replaced, so Set neither appends nor
    // reorders.
    EXPECT_EQ(Map.Pairs(0).Value, 11);
    EXPECT_EQ(*Map.Find(2), 20);
}

struct TemplateGrowthCase {
    const char* Rule;
    int Entries;
    int Buckets;
    friend void PrintTo(const TemplateGrowthCase& c, std::ostream* os) { *os << c.Rule; }
};

class TMapGrowth : public testing::TestWithParam<TemplateGrowthCase> {};

// The limits follow from 2 * buckets + 8: 8 buckets hold 24 entries, 16 hold 40 and 32 hold 72,
// and one entry more doubles them. Growing changes which bucket a key belongs to, so each key is
// looked up again afterwards.
TEST_P(TMapGrowth, BucketsDoubleWhenEntriesPassTwiceTheBucketsPlusEight) {
    IntMap Map;
    AddKeys(Map, GetParam().Entries);
    EXPECT_EQ(Map.HashCount, GetParam().Buckets);
    for (int k = 0; k < GetParam().Entries; ++k) ASSERT_EQ(*Map.Find(k), k * 10) << k;
}

INSTANTIATE_TEST_SUITE_P(Counts, TMapGrowth,
                         testing::Values(TemplateGrowthCase{"24 entries keep 8", 24, 8}, TemplateGrowthCase{"the 25th makes 16", 25, 16},
                                         TemplateGrowthCase{"40 keep 16", 40, 16}, TemplateGrowthCase{"the 41st makes 32", 41, 32},
                                         TemplateGrowthCase{"72 keep 32", 72, 32}, TemplateGrowthCase{"the 73rd makes 64", 73, 64}),
                         RuleName<TemplateGrowthCase>);

TEST(TMap, RemovingEveryEntryRelaxesTheBucketsBackToEight) {
    IntMap Map;
    AddKeys(Map, 73);
    ASSERT_EQ(Map.HashCount, 64);
    for (int k = 0; k < 73; ++k) Map.Remove(k);
    EXPECT_EQ(Map.HashCount, 8);

    // The third template argument sets the starting bucket count. Shrinking does not respect it: a
    // single Remove that empties the map goes from 2048 straight down to 8.
    TMap<int, int, 2048> Large;
    Large.Add(1, 1);
    EXPECT_EQ(Large.HashCount, 2048);
    Large.Remove(1);
    EXPECT_EQ(Large.HashCount, 8);
}

TEST(TMap, RemovingAnAbsentKeyChangesNothing) {
    TMap<int, int, 2048> Map;
    Map.Add(1, 1);
    // One entry in 2048 buckets would be enough to trigger shrinking, so an unchanged count and
    // table pointer show that a Remove without a match skips that step.
    const int32_t* Table = Map.Hash;
    EXPECT_EQ(Map.Remove(2), 0);
    EXPECT_EQ(Map.HashCount, 2048);
    EXPECT_EQ(Map.Hash, Table);
}

TEST(TMap, RemovalKeepsTheOtherEntriesFindable) {
    IntMap Map;
    AddKeys(Map, 30);
    // Chains store indices into Pairs, so they must match the array again after an entry leaves
    // it. Key 7 leaves from the middle and key 0 from the very front, with the remaining entries
    // behind it.
    Map.Remove(7);
    Map.Remove(0);
    for (int k = 1; k < 30; ++k) {
        if (k == 7) continue;
        ASSERT_NE(Map.Find(k), nullptr) << k;
        EXPECT_EQ(*Map.Find(k), k * 10);
    }
}

TEST(TMap, KeysSharingTheLowBitsShareABucketAndAreBothFound) {
    IntMap Map;
    Map.Add(1, 100);
    // With 8 buckets the hash is masked with 7, and both 1 and 9 give 1. The chain below lists
    // entry indices, not keys.
    Map.Add(9, 900);
    EXPECT_EQ(Chain(Map, 1), (std::vector<int>{1, 0})) << "the newest entry heads its chain";
    EXPECT_EQ(*Map.Find(1), 100);
    EXPECT_EQ(*Map.Find(9), 900);
}

TEST(TMap, KeyMinusOneLandsInTheLastBucket) {
    IntMap Map;
    Map.Add(-1, 5);
    // The hash is unsigned, so masking gives 0xFFFFFFFF & 7 = 7 and never a negative bucket index.
    EXPECT_EQ(GetTypeHash(-1), 0xFFFFFFFFu);
    EXPECT_EQ(Chain(Map, 7), (std::vector<int>{0}));
}

TEST(TMap, IterationFollowsInsertionOrder) {
    IntMap Map;
    for (int k : {5, 3, 9, 3}) Map.Add(k, k);
    std::vector<int> Keys;
    // The iterator walks the entries rather than the buckets, so a duplicate key such as 3 appears
    // once for each time it was added.
    for (IntMap::TIterator It(Map); It; ++It) Keys.push_back(It.Key());
    EXPECT_EQ(Keys, (std::vector<int>{5, 3, 9, 3}));
}

TEST(TMap, EmptyReturnsToTheStartingState) {
    IntMap Map;
    AddKeys(Map, 30);
    Map.Empty();
    EXPECT_EQ(Map.Num(), 0);
    EXPECT_EQ(Map.Pairs.Data, nullptr);
    EXPECT_EQ(Map.Hash, nullptr);
    // Thirty entries had raised the count to 16, so Empty has to reset it along with releasing the
    // table.
    EXPECT_EQ(Map.HashCount, 8);
}

TEST(TMap, ACopyHasItsOwnTableAndEntries) {
    IntMap Source;
    AddKeys(Source, 10);
    IntMap Copy(Source);
    EXPECT_NE(Copy.Hash, Source.Hash);
    // Keys 0 to 9 go in a second time, which brings the copy to 40 entries and 16 buckets. Source
    // must stay at 10 and 8, which a shared table would not allow.
    AddKeys(Copy, 30);
    Copy.Remove(4);
    EXPECT_EQ(Source.Num(), 10);
    EXPECT_EQ(Source.HashCount, 8);
    EXPECT_EQ(*Source.Find(4), 40);
    EXPECT_EQ(Chain(Source, 4), (std::vector<int>{4}));

    IntMap Assigned;
    // The target already holds an entry, so assignment has to discard the old contents rather than
    // merge them.
    Assigned.Add(99, 99);
    Assigned = Source;
    EXPECT_EQ(Assigned.Num(), 10);
    EXPECT_EQ(Assigned.Find(99), nullptr);
    EXPECT_EQ(*Assigned.Find(9), 90);
}

TEST(TMap, NameKeysMatchInAnyLetterCase) {
    TMap<FName, float> Triggers;
    Triggers.Set(FName("RopeBreak"), 0.5f);
    // Comparing without regard to case is not enough: the hash must ignore it too, or the two
    // spellings could land in different buckets.
    ASSERT_NE(Triggers.Find(FName("ropebreak")), nullptr);
    EXPECT_EQ(*Triggers.Find(FName("ROPEBREAK")), 0.5f);
    EXPECT_EQ(Triggers.Find(FName("Pinfall")), nullptr);
}

TEST(TMap, PointerKeysHashTheLowThirtyTwoBitsOfTheAddress) {
    int* const Low = reinterpret_cast<int*>(uintptr_t(0x1234));
    // The low half of this address is 0x00001234, the same as Low. Both are made-up addresses that
    // are hashed and never dereferenced.
    int* const High = reinterpret_cast<int*>(uintptr_t(0x7F0000001234));
    EXPECT_EQ(GetTypeHash(High), GetTypeHash(Low));
    EXPECT_NE(GetTypeHash(Low), GetTypeHash(Low + 1));

    int Cells[40];
    TMap<int*, int> Map;
    for (int i = 0; i < 40; ++i) Map.Add(&Cells[i], i);
    for (int i = 0; i < 40; ++i) ASSERT_EQ(*Map.Find(&Cells[i]), i);
}

// A value that reports when it is destroyed.
struct TemplateTracked {
    // One list serves every instance, and temporaries and copies report to it as well. The test
    // therefore clears it after its Add calls, just before the destruction it wants to watch.
    static inline std::vector<int> Destroyed;
    int Id;
    explicit TemplateTracked(int InId) : Id(InId) {}
    TemplateTracked(const TemplateTracked& Other) = default;
    TemplateTracked& operator=(const TemplateTracked& Other) = default;
    ~TemplateTracked() { Destroyed.push_back(Id); }
};

TEST(TMap, EntriesAreDestroyedInAscendingOrder) {
    TemplateTracked::Destroyed.clear();
    {
        TMap<int, TemplateTracked> Map;
        for (int k = 0; k < 3; ++k) Map.Add(k, TemplateTracked(k));
        TemplateTracked::Destroyed.clear();
        Map.Empty();
        EXPECT_EQ(TemplateTracked::Destroyed, (std::vector<int>{0, 1, 2}));
        for (int k = 3; k < 6; ++k) Map.Add(k, TemplateTracked(k));
        // Cleared inside the scope, so that what follows comes from the map's own destructor,
        // without a call to Empty.
        TemplateTracked::Destroyed.clear();
    }
    EXPECT_EQ(TemplateTracked::Destroyed, (std::vector<int>{3, 4, 5}));
}

// ---- The AI subsystem's participant records ----

typedef TMap<AGamePawn*, FGameAIParticipantInfo> ParticipantMap;

// Makes distinct addresses, 0x1000, 0x1400 and so on, that serve as keys alone; there is no pawn
// behind them, so they must not be dereferenced.
AGamePawn* Pawn(int Slot) { return reinterpret_cast<AGamePawn*>(uintptr_t(0x1000 + Slot * 0x400)); }

FGameAIParticipantInfo Participant(int Peers) {
    FGameAIParticipantInfo Info;
    // Placement new with the array as its argument appends one element, so the eight passes leave
    // the values 0 to 7 in order.
    for (int i = 0; i < 8; ++i) new (Info.RopeDistances) float(float(i));
    // The score equals the slot number, which lets the tests tell which peer they found.
    for (int i = 0; i < Peers; ++i) Info.Peers.Add(Pawn(i), FGameAIPawnTargetingInfo{nullptr, -1, 0.0f, i});
    Info.bFlaggedForPlayerControl = 1;
    return Info;
}

TEST(ParticipantMap, CopiedMapsOwnTheirOwnRecords) {
    // Declared outside the inner scope so that it outlives Source; records that shared memory with
    // Source would be read after release below.
    ParticipantMap Copy;
    {
        ParticipantMap Source;
        Source.Add(Pawn(0), Participant(3));
        Source.Add(Pawn(1), Participant(2));
        Copy = Source;
        ParticipantMap Constructed(Source);
        FGameAIParticipantInfo* Info = Copy.Find(Pawn(0));
        ASSERT_NE(Info, nullptr);
        EXPECT_NE(Info->RopeDistances.Data, Source.Find(Pawn(0))->RopeDistances.Data);
        EXPECT_NE(Info->Peers.Pairs.Data, Source.Find(Pawn(0))->Peers.Pairs.Data);
        // Changes a map nested inside one record. Had just the outer map been copied, Source and
        // Constructed would lose this peer too.
        Info->Peers.Remove(Pawn(2));
        EXPECT_EQ(Source.Find(Pawn(0))->Peers.Num(), 3);
        EXPECT_EQ(Constructed.Find(Pawn(0))->Peers.Num(), 3);
    }
    const FGameAIParticipantInfo* Info = Copy.Find(Pawn(0));
    ASSERT_NE(Info, nullptr);
    EXPECT_EQ(Info->RopeDistances.Num(), 8);
    EXPECT_EQ(Info->RopeDistances(7), 7.0f);
    EXPECT_EQ(Info->Peers.Num(), 2);
    EXPECT_EQ(Info->Peers.Find(Pawn(1))->TargetingScore, 1);
    EXPECT_EQ(Info->bFlaggedForPlayerControl, 1);
}

TEST(ParticipantMap, SetAssignsTheRecordsContainers) {
    ParticipantMap Map;
    Map.Add(Pawn(0), Participant(1));
    // The key exists, so the record is assigned over the old one, and its single peer must give
    // way to the three new ones.
    Map.Set(Pawn(0), Participant(3));
    EXPECT_EQ(Map.Num(), 1);
    EXPECT_EQ(Map.Find(Pawn(0))->Peers.Num(), 3);
    EXPECT_EQ(*Map.Find(Pawn(0))->Peers.Find(Pawn(2)), (FGameAIPawnTargetingInfo{nullptr, -1, 0.0f, 2}));
    EXPECT_EQ(Map.Remove(Pawn(0)), 1);
}

TEST(TMapDeath, ABucketCountThatIsNotAPowerOfTwoIsFatal) {
    IntMap Map;
    // The bucket index comes from masking, which needs a power of two. 12 & 11 is 8, not 0, so the
    // check fails. Both calls run in child processes, so the count is still 12 for the second.
    Map.HashCount = 12;
    EXPECT_DEATH(Map.Rehash(), QuotedAssert("!(HashCount&(HashCount-1))", "UnTemplate"));
    EXPECT_DEATH(Map.Empty(), QuotedAssert("!(HashCount&(HashCount-1))", "UnTemplate"));
}

}  // namespace
