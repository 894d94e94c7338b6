// The heap reports' number format: thousands separated by ','.
#include <gtest/gtest.h>

#include <climits>

#include "engine/Debug.h"

TEST(DebugFormatSint32Test, GroupsThousandsWithCommas) {
    struct Case {
        int32_t value;
        const char* text;
    } cases[] = {{0, "0"},           {999, "999"},          {1000, "1,000"},
                 {-1000, "-1,000"},  {123456, "123,456"},   {-1234567, "-1,234,567"},
                 {INT_MAX, "2,147,483,647"}, {INT_MIN, "-2,147,483,648"}};
    for (const Case& c : cases) {
        char buffer[16];
        EXPECT_STREQ(DebugFormatSint32(buffer, c.value), c.text);
    }
}
