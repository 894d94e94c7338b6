// The heap reports' number format: groups of three digits separated by ','; the millions group takes
// everything above it and the units group always shows three digits.
#include <gtest/gtest.h>

#include <climits>

#include "engine/Debug.h"

TEST(DebugFormatSint32Test, GroupsThousandsWithCommas) {
    struct Case {
        int32_t value;
        const char* text;
    } cases[] = {{1234567, "1,234,567"},      {5000123, "5,000,123"},         {1234, "1,234"},
                 {1000, "1,000"},             {-1000, "-1,000"},              {123456, "123,456"},
                 {1000000, "1,000,000"},      {-1234567, "-1,234,567"},       {5, "005"},
                 {0, "000"},                  {-5, "-005"},                   {999, "999"},
                 {1234567890, "1234,567,890"}, {INT_MAX, "2147,483,647"},     {INT_MIN, "-2147,483,648"}};
    for (const Case& c : cases) {
        char buffer[16];
        EXPECT_STREQ(DebugFormatSint32(buffer, c.value), c.text) << c.value;
    }
}
