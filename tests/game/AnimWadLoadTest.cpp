// The start-up sort of the spooled animation template lists.
#include <gtest/gtest.h>

#include <vector>

#include "game/AnimWadLoad.h"

namespace {

TEST(SpooledTemplateSort, SortsEachGroupInPlaceKeepingEqualKeysInOrder) {
    // The 0 ends a list and is not sorted with the rest: it is still last afterwards, although it
    // is the smallest value.
    int32_t first[] = {30, 10, 20, 10, 0};
    int32_t second[] = {5, 4, 0};
    // The table ends at the entry whose list is null, so each table built here needs one.
    s_spooled_template_group groups[] = {{"ABCD", first}, {"EFGH", second}, {"", nullptr}};
    SortSpooledTemplates sorter;
    sorter.Sort(groups);
    EXPECT_EQ(std::vector<int32_t>(first, first + 5), (std::vector<int32_t>{10, 10, 20, 30, 0}));
    EXPECT_EQ(std::vector<int32_t>(second, second + 3), (std::vector<int32_t>{4, 5, 0}));
}

// Without a symbol table a symbol number cannot be translated and sorts by its own value.
TEST(SpooledTemplateSort, UntranslatableSymbolsSortByTheirOwnValue) {
    // The values compare as unsigned: 0x80000002 is negative as an int32_t and would otherwise
    // come before 7.
    int32_t list[] = {int32_t(0x80000002u), 7, 0};
    s_spooled_template_group groups[] = {{"ABC_", list}, {"", nullptr}};
    SortSpooledTemplates sorter;
    sorter.Sort(groups);
    EXPECT_EQ(list[0], 7);
    EXPECT_EQ(uint32_t(list[1]), 0x80000002u);
}

// Builds a list in reverse order with its closing 0, so a count of 3 gives 3, 2, 1, 0.
std::vector<int32_t> Descending(int count) {
    std::vector<int32_t> ids;
    for (int i = count; i > 0; --i) ids.push_back(i);
    ids.push_back(0);
    return ids;
}

// With the next test this pins the limit from both sides: 287 symbols still satisfy the
// assertion's strict comparison, and 288 do not.
TEST(SpooledTemplateSort, GroupOf287Sorts) {
    std::vector<int32_t> ids = Descending(287);
    s_spooled_template_group groups[] = {{"ABC_", ids.data()}, {"", nullptr}};
    SortSpooledTemplates sorter;
    sorter.Sort(groups);
    for (int i = 0; i < 287; ++i) ASSERT_EQ(ids[i], i + 1);
}

TEST(SpooledTemplateSort, GroupOf288IsFatal) {
    std::vector<int32_t> ids = Descending(288);
    s_spooled_template_group groups[] = {{"ABC_", ids.data()}, {"", nullptr}};
    EXPECT_DEATH(
        {
            SortSpooledTemplates sorter;
            sorter.Sort(groups);
        },
        "Assertion Failure: \"SortedAnimationCount < ANIM_SORT_BUFFER_SIZE\"\n  File: AnimWadLoad\n  Line: 51\n  "
        "Need to increase ANIM_SORT_BUFFER_SIZE");
}

}  // namespace
