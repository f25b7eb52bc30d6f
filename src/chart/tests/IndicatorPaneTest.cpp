/*
 * Checks that an indicator pane keeps its entries packed at positions 0 to n-1 with no gaps,
 * accepts at most four and returns nullptr for any position outside that range. Removing,
 * detaching and moving entries each close the gaps again; removal can shift the active entry,
 * while detaching leaves it where it was.
 */
#include <memory>

#include <gtest/gtest.h>

#include "chart/IndicatorPane.h"

namespace {

// A pane with n entries of types 0, 1, 2, ...
IndicatorPane PaneOf(int entries) {
    IndicatorPane pane;
    for (int i = 0; i < entries; ++i) {
        auto entry = std::make_unique<PaneIndicator>();
        entry->type = i;
        pane.AddIndicator(std::move(entry));
    }
    return pane;
}

// Checks the types in order, that each entry's stored position equals its index, and that the
// position just past the end gives nullptr.
void ExpectPacked(const IndicatorPane& pane, std::initializer_list<int> types) {
    ASSERT_EQ(pane.GetIndicatorCount(), static_cast<int>(types.size()));
    int position = 0;
    for (const int type : types) {
        const PaneIndicator* entry = pane.GetIndicator(position);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->type, type);
        EXPECT_EQ(entry->position, position);
        ++position;
    }
    EXPECT_EQ(pane.GetIndicator(position), nullptr);
}

TEST(IndicatorPaneTest, EntriesArePackedAndAFullPaneRefusesMore) {
    IndicatorPane pane = PaneOf(4);
    ExpectPacked(pane, {0, 1, 2, 3});
    EXPECT_EQ(pane.GetActiveEntry(), 3);
    // A pane with four entries refuses a fifth.
    EXPECT_FALSE(pane.AddIndicator());
    EXPECT_EQ(pane.GetIndicator(4), nullptr);
    EXPECT_EQ(pane.GetIndicator(-1), nullptr);
}

TEST(IndicatorPaneTest, RemovingAnEntryClosesUpAndMovesTheActiveEntry) {
    struct Case {
        int removed;
        int active;
        int expectedActive;
    };
    // Each row gives the removed position, the active entry before removal and the active entry
    // expected afterwards, starting from a pane of four.
    const Case cases[] = {
        {0, 1, 0},  // before the active entry, which is 1
        {0, 3, 1},  // before the active entry, which is not 1
        {3, 3, 2},  // the active entry is the last
        {1, 1, 1},  // the active entry, not the last
        {2, 0, 0},  // after the active entry
    };
    for (const Case& c : cases) {
        IndicatorPane pane = PaneOf(4);
        pane.SetActiveEntry(c.active);
        ASSERT_TRUE(pane.RemoveIndicator(pane.GetIndicator(c.removed)));
        EXPECT_EQ(pane.GetActiveEntry(), c.expectedActive) << c.removed << " " << c.active;
        EXPECT_EQ(pane.GetIndicatorCount(), 3);
    }
    IndicatorPane pane = PaneOf(4);
    pane.RemoveIndicator(pane.GetIndicator(1));
    ExpectPacked(pane, {0, 2, 3});
    PaneIndicator stranger;
    EXPECT_FALSE(pane.RemoveIndicator(&stranger));
}

TEST(IndicatorPaneTest, DetachingHandsTheEntryOverAndKeepsTheActiveEntry) {
    IndicatorPane pane = PaneOf(4);
    pane.SetActiveEntry(2);
    // Detach hands ownership to the caller and closes the gap, yet the active entry stays 2; a
    // second detach of the same entry finds nothing.
    const std::unique_ptr<PaneIndicator> detached = pane.Detach(pane.GetIndicator(0));
    ASSERT_NE(detached, nullptr);
    EXPECT_EQ(detached->type, 0);
    ExpectPacked(pane, {1, 2, 3});
    EXPECT_EQ(pane.GetActiveEntry(), 2);
    EXPECT_EQ(pane.Detach(detached.get()), nullptr);
}

TEST(IndicatorPaneTest, MovingSwapsTwoEntriesOrAnEntryWithTheLast) {
    IndicatorPane pane = PaneOf(3);
    pane.MoveIndicator(2, 0);
    ExpectPacked(pane, {2, 1, 0});
    // A first argument of -1 stands for the last entry, so the entry at position 2 swaps with
    // position 1: {2, 1, 0} becomes {2, 0, 1}.
    pane.MoveIndicator(-1, 1);
    ExpectPacked(pane, {2, 0, 1});
    // DeleteAll reports true only when it removed something, so a second call on the now empty
    // pane gives false.
    EXPECT_TRUE(pane.DeleteAll());
    EXPECT_FALSE(pane.DeleteAll());
}

}  // namespace
