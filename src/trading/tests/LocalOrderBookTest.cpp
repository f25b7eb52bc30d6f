/*
 * Tests the local order book. Add hands back each order's id. Walk starts at a given id and visits
 * that order and every later one in id order. A visit may erase or add orders while the walk goes
 * on. Update, Erase, EraseIf and Copy act only on orders that are present, and they report absence
 * through false or an empty optional.
 */
#include "trading/LocalOrderBook.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using TRAPI::LocalOrderBook;
using TRAPI::Order_Local;

// Only the symbol is set; the book gives the order its id when it is added.
Order_Local OrderOf(const std::string& symbol) {
    Order_Local order;
    order.SetSymbol(symbol);
    return order;
}

// The ids of the book's orders in the book's own (id) order.
std::vector<std::string> AddOrders(LocalOrderBook& book, int count) {
    std::vector<std::string> ids;
    for (int i = 0; i < count; ++i) {
        ids.push_back(book.Add(OrderOf("EUR/USD")));
    }
    // Sorted because the walks are expected in id order, and the order in which Add returns the
    // ids is not relied on.
    std::sort(ids.begin(), ids.end());
    return ids;
}

TEST(LocalOrderBookTest, WalksStartAtTheGivenOrder) {
    LocalOrderBook book;
    const std::vector<std::string> ids = AddOrders(book, 3);
    // An empty start visits every order. A present id starts the walk at that order, inclusive. An
    // id that is not in the book visits nothing, rather than starting from the beginning.
    const struct {
        std::string from;
        std::vector<std::string> visited;
    } cases[] = {
        {"", ids},
        {ids[1], {ids[1], ids[2]}},
        {ids[2], {ids[2]}},
        {"no such order", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from);
        std::vector<std::string> visited;
        book.Walk(c.from, [&](Order_Local& order) { visited.push_back(order.GetId()); });
        EXPECT_EQ(visited, c.visited);
    }
}

// An execution or a trailing step changes the book while a submission pass
// walks it: the walk goes on by id, under the same (re-entrant) lock.
TEST(LocalOrderBookTest, AVisitMayRemoveAndAddOrders) {
    LocalOrderBook book;
    const std::vector<std::string> ids = AddOrders(book, 4);
    std::string added;
    std::vector<std::string> visited;
    book.Walk("", [&](Order_Local& order) {
        const std::string id = order.GetId();
        visited.push_back(id);
        // The visit to ids[0] erases ids[1], which lies ahead, and then erases itself. The walk
        // must then go on at ids[2] and never visit ids[1].
        if (id == ids[0]) {
            EXPECT_TRUE(book.Erase(ids[1]));
            EXPECT_TRUE(book.Erase(id));
        } else if (id == ids[2]) {
            added = book.Add(OrderOf("USD/JPY"));
        }
    });
    std::vector<std::string> expected{ids[0], ids[2], ids[3]};
    // The new order is visited only if its id sorts after the order being visited when it was
    // added. The size works out as 4 - 2 + 1 = 3.
    if (added > ids[2]) {
        expected.push_back(added);
        std::sort(expected.begin(), expected.end());
    }
    EXPECT_EQ(visited, expected);
    EXPECT_EQ(book.Size(), 3u);
    EXPECT_FALSE(book.Copy(ids[1]).has_value());
    EXPECT_EQ(book.Copy(added)->GetSymbol(), "USD/JPY");
}

TEST(LocalOrderBookTest, ChangesReachOnlyOrdersThatExist) {
    LocalOrderBook book;
    const std::string kept = book.Add(OrderOf("EUR/USD"));
    const std::string dropped = book.Add(OrderOf("USD/JPY"));

    EXPECT_TRUE(book.Update(kept, [](Order_Local& order) { order.SetLimitPrice(1.25); }));
    // An unknown id gives false, and the kept order's limit stays at 1.25.
    EXPECT_FALSE(book.Update("no such order", [](Order_Local& order) { order.SetLimitPrice(9.0); }));
    EXPECT_EQ(book.Copy(kept)->GetLimitPrice(), 1.25);

    // Removes by predicate. Afterwards a direct Erase of the same id finds nothing and returns
    // false.
    book.EraseIf([](const Order_Local& order) { return order.GetSymbol() == "USD/JPY"; });
    EXPECT_FALSE(book.Copy(dropped).has_value());
    EXPECT_FALSE(book.Erase(dropped));
    EXPECT_FALSE(book.Copy("no such order").has_value());
    EXPECT_EQ(book.Size(), 1u);
}

}  // namespace
