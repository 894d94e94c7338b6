/*
 * Checks a container of fixed-size byte records that stores each distinct record once and answers
 * with its index. Add hashes a record to a bucket and compares it along that bucket's chain, Find
 * does the same without storing, and GetArray copies the records out in index order. The
 * constructor takes the record size, the bucket count and the capacity.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "game/CAP/FastArray.h"

TEST(FastArray, EqualRecordsShareTheIndexOfTheirFirstAppearance) {
    FastArray a(4, 4096, 8);
    const char A[4] = {'A', 0, 0, 0}, B[4] = {'B', 0, 0, 0}, C[4] = {'C', 1, 2, 3};
    EXPECT_EQ(a.Add(A), 0);
    EXPECT_EQ(a.Add(B), 1);
    EXPECT_EQ(a.Add(A), 0);
    EXPECT_EQ(a.Add(C), 2);
    EXPECT_EQ(a.Count(), 3);
    EXPECT_EQ(a.Find(B), 1);
    char out[12];
    a.GetArray(out);
    EXPECT_EQ(memcmp(out, A, 4), 0);
    EXPECT_EQ(memcmp(out + 4, B, 4), 0);
    EXPECT_EQ(memcmp(out + 8, C, 4), 0);
}

TEST(FastArray, RecordsOfOneBucketDifferingInOneByteStayApart) {
    FastArray a(5, 1, 4);  // one bucket: every record shares a chain
    const char r1[5] = {1, 2, 3, 4, 5}, r2[5] = {1, 2, 3, 4, 6};
    EXPECT_EQ(a.Add(r1), 0);
    EXPECT_EQ(a.Add(r2), 1);
    EXPECT_EQ(a.Find(r1), 0);
    EXPECT_EQ(a.Find(r2), 1);
    const char r3[5] = {9, 9, 9, 9, 9};
    EXPECT_EQ(a.Find(r3), -1);
}

TEST(FastArray, BucketsFollowTheElfHashOfSignedBytes) {
    struct Case {
        std::vector<uint8_t> bytes;
        int32_t buckets;
        uint32_t bucket;
    };
    // Each byte is added to the hash shifted left by four: {1, 2} gives 1, then 0x10 + 2 = 0x12.
    // The bucket is the remainder by the bucket count.
    const Case cases[] = {
        {{0xFF}, 4096, 0xF0F},                // -1 sign-extended, then folded
        {std::vector<uint8_t>(120, 0), 4096, 0},
        {{0x01, 0x02}, 4096, 0x12},
        {{0x80}, 16, 0x0},                    // -128 = 0xFFFFFF80, folded to 0x0FFFFF70
    };
    for (const Case& c : cases) {
        FastArray a(int32_t(c.bytes.size()), c.buckets, 1);
        EXPECT_EQ(a.Hash(reinterpret_cast<const char*>(c.bytes.data())), c.bucket) << int(c.bytes[0]);
    }
}

TEST(FastArrayDeathTest, AddingMoreDistinctRecordsThanTheCapacityStops) {
    FastArray a(1, 16, 2);
    const char x = 1, y = 2, z = 3;
    a.Add(&x);
    a.Add(&y);
    // A repeated record takes no room, so the array is exactly full here and the next new one is
    // fatal.
    a.Add(&x);
    EXPECT_DEATH(a.Add(&z), "FastArray: more than 2 records");
}
