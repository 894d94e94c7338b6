// Record pools and priority lists.
#include <gtest/gtest.h>

#include <vector>

#include "engine/QorRecord.h"
#include "engine/QorMalloc.h"
#include "engine/Record.h"

namespace {

// link has to stay the first member: the list functions work on the node's address as an
// s_linked_list, and Tags casts the link pointer back to Node.
struct Node {
    s_linked_list link;
    int tag;
};

TEST(RecordPool, CountIsRoundedUpToAMultipleOfFour) {
    for (auto [asked, made] : std::vector<std::pair<uint32_t, uint32_t>>{{5, 8}, {4, 4}, {1, 4}, {64, 64}}) {
        s_stdrec* pool = RecordCreate(asked, 16);
        ASSERT_NE(pool, nullptr);
        EXPECT_EQ(pool->count, made) << asked;
        EXPECT_EQ(pool->head.priority, 0xFFFFu);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(pool->first) % 32, 0u);
        QorMallocFree(pool);
    }
}

TEST(RecordPool, HandsOutFromTheLastRecordAndReturnsTheLastFreedFirst) {
    s_stdrec* pool = RecordCreate(4, 24);
    uint8_t* a = pool->first;
    void* d = RecordAlloc(pool);
    void* c = RecordAlloc(pool);
    void* b = RecordAlloc(pool);
    void* first = RecordAlloc(pool);
    EXPECT_EQ(d, a + 3 * 24);
    EXPECT_EQ(c, a + 2 * 24);
    EXPECT_EQ(b, a + 1 * 24);
    EXPECT_EQ(first, a);
    // All four records are out, and the pool answers with null instead of growing.
    EXPECT_EQ(RecordAlloc(pool), nullptr);
    RecordFree(pool, b);
    EXPECT_EQ(RecordAlloc(pool), b);
    QorMallocFree(pool);
}

TEST(RecordPool, FreeingIntoAFullPoolIsFatal) {
    s_stdrec* pool = RecordCreate(4, 16);
    void* r = RecordAlloc(pool);
    RecordFree(pool, r);
    // All four records are back in the pool after the first free, so one more cannot belong to it.
    EXPECT_DEATH(RecordFree(pool, r), "freed twice or not of this pool");
    QorMallocFree(pool);
}

TEST(RecordPool, FreeingARecordOfAnotherPoolIsFatal) {
    s_stdrec* pool = RecordCreate(4, 16);
    s_stdrec* other = RecordCreate(4, 16);
    RecordAlloc(pool);
    // One record of pool is out, so a check for a full pool alone would let this pass; the foreign
    // pointer itself has to be noticed. The inner RecordAlloc runs in the death test's child
    // process and leaves other untouched here.
    EXPECT_DEATH(RecordFree(pool, RecordAlloc(other)), "freed twice or not of this pool");
    QorMallocFree(pool);
    QorMallocFree(other);
}

std::vector<int> Tags(s_linked_list* head) {
    std::vector<int> tags;
    for (s_linked_list* n = head->next; n; n = n->next) tags.push_back(reinterpret_cast<Node*>(n)->tag);
    return tags;
}

TEST(RecordList, PriorityInsertKeepsDescendingOrderNewestFirstAmongEquals) {
    s_linked_list head = {nullptr, nullptr, 0xFFFF};
    Node nodes[4] = {{{nullptr, nullptr, 10}, 0}, {{nullptr, nullptr, 30}, 1}, {{nullptr, nullptr, 20}, 2},
                     {{nullptr, nullptr, 30}, 3}};
    // The tags build up as 0, then 1 0, then 1 2 0, and the second node of priority 30 goes ahead
    // of the first, giving 3 1 2 0. The head's 0xFFFF keeps it in front, so it is returned each
    // time.
    for (Node& n : nodes) EXPECT_EQ(RecordInsertPriorityList(&head, &n), &head);
    EXPECT_EQ(Tags(&head), (std::vector<int>{3, 1, 2, 0}));
}

TEST(RecordList, FindPriorityWalksBackFromANodeBelowTheWantedPriority) {
    s_linked_list head = {nullptr, nullptr, 0xFFFF};
    Node n9 = {{nullptr, nullptr, 9}, 9}, n5 = {{nullptr, nullptr, 5}, 5};
    RecordInsertPriorityList(&head, &n9);
    RecordInsertPriorityList(&head, &n5);
    // The node of priority 5 is below 7, so the search goes back to the nearest one that is at
    // least 7, which is 9. A node that already has the wanted priority is returned itself.
    EXPECT_EQ(RecordFindPriority(&n5.link, 7), &n9.link);
    EXPECT_EQ(RecordFindPriority(&n5.link, 5), &n5.link);
    EXPECT_EQ(RecordFindPriority(&n9.link, 1), &n5.link);  // forward walk runs out: the last node
    // Cuts the list off from its head. With the link in place the backward walk would reach the
    // head, whose 0xFFFF satisfies any wanted priority used here, and never run out.
    n9.link.prev = nullptr;
    EXPECT_EQ(RecordFindPriority(&n5.link, 10), nullptr);  // backward walk runs out
}

// A record that sorts above everything, inserted from the middle of a list, goes in front of the whole
// list and loses no node.
TEST(RecordList, InsertAboveAllFromTheMiddleKeepsEveryNode) {
    Node a = {{nullptr, nullptr, 50}, 50}, b = {{nullptr, nullptr, 40}, 40}, c = {{nullptr, nullptr, 30}, 30};
    Node top = {{nullptr, nullptr, 99}, 99};
    RecordInsertList(&a, &b);
    RecordInsertList(&b, &c);
    // This chain has no head node of high priority, so nothing stops the backward walk from b. The
    // new record becomes the first node and is returned, which is how a caller learns where the
    // list now starts.
    EXPECT_EQ(RecordInsertPriorityList(&b, &top), &top);
    std::vector<int> order;
    for (s_linked_list* n = &top.link; n; n = n->next) order.push_back(reinterpret_cast<Node*>(n)->tag);
    EXPECT_EQ(order, (std::vector<int>{99, 50, 40, 30}));
    EXPECT_EQ(a.link.prev, &top.link);
}

TEST(RecordList, RemovingTheOnlyNodeLeavesTheOwnersHeadEmpty) {
    s_linked_list owner = {nullptr, nullptr, 0};
    Node n = {{nullptr, nullptr, 0}, 1};
    RecordAppendList(&owner, &n);
    EXPECT_EQ(owner.next, &n.link);
    // Only the node is passed, so the owner's head has to be reached through the node's own links.
    RecordRemoveList(&n);
    EXPECT_EQ(owner.next, nullptr);
}

TEST(RecordList, DefaultCompareIsUnsigned) {
    EXPECT_EQ(DefaultCompare(1, 1), 0);
    // Compared as signed numbers, 0x80000000 would be negative and sort below 1, and 0xFFFFFFFF
    // would be -1; both results would change sign.
    EXPECT_EQ(DefaultCompare(0x80000000u, 1), 1);
    EXPECT_EQ(DefaultCompare(1, 0xFFFFFFFFu), -1);
}

struct Widget {
    int value;
};

TEST(ClassRecord, HandsOutAndTakesBackUntilEmpty) {
    CRecord<Widget> pool;
    // The count is taken as asked here, not rounded up to four as RecordCreate does, so the third
    // Alloc already returns null.
    ASSERT_TRUE(pool.Create(2));
    void* a = pool.Alloc();
    void* b = pool.Alloc();
    EXPECT_NE(a, b);
    EXPECT_EQ(pool.Alloc(), nullptr);
    pool.Free(a);
    EXPECT_EQ(pool.Alloc(), a);
}

}  // namespace
