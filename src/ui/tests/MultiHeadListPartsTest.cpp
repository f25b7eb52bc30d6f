#include <gtest/gtest.h>

#include <vector>

#include "ui/MultiHeadListParts.h"

namespace {

TEST(SuperHeaderTest, SubColumnCountAnswersMinusOneAtOrPastTheEntries) {
    SuperHeader header;
    header.SubColumnsOf(0) = {0, 1, 2};
    header.SubColumnsOf(1);  // present, empty

    struct Case {
        int index;
        int expected;
    };
    for (const Case& c : {Case{0, 3}, Case{1, 0}, Case{2, -1}, Case{7, -1}}) {
        EXPECT_EQ(header.GetSubColumnCount(c.index), c.expected) << "index " << c.index;
    }
    EXPECT_EQ(header.SuperColumns().size(), 2u) << "asking past the entries inserts nothing";
}

TEST(SuperHeaderTest, AskingForAMissingSuperColumnInsertsAnEmptyOne) {
    SuperHeader header;
    EXPECT_TRUE(header.SubColumnsOf(4).empty());
    header.SubColumnsOf(4).push_back(9);
    EXPECT_EQ(header.SubColumnsOf(4), std::vector<int>{9});
    ASSERT_EQ(header.SuperColumns().size(), 1u);

    // The comparison is signed: a negative index is below the count, so it
    // is looked up (and inserted) like any other.
    EXPECT_EQ(header.GetSubColumnCount(-1), 0);
    EXPECT_EQ(header.SuperColumns().size(), 2u);
}

// The list draws and sorts through its own header, not the view's default;
// a fresh list sorts by no column, its header ascending.
TEST(MultiHeadListPartsTest, TheListShowsItsSortingHeaderUnsorted) {
    SubList list;
    EXPECT_EQ(list.header(), &list.Header());
    EXPECT_EQ(list.m_sortColumn, -1);
    EXPECT_EQ(list.Header().m_sortColumn, -1);
    EXPECT_TRUE(list.Header().m_ascending);
    EXPECT_TRUE(list.m_columnGroups.empty());
    EXPECT_FALSE(list.m_dragging);
}

}  // namespace
