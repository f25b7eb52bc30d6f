// The account list over the futures back-end: the broker's prices move with
// no table message, as its price events post none. What the list draws, its
// rows and the totals under them, must agree and follow the market.
#include <gtest/gtest.h>

#include <QTest>
#include <memory>
#include <string>

#include "apwindows/MultiHeadList.h"
#include "trading/backends/gvx/tests/GvxTablesFixture.h"
#include "workspace/Session.h"

namespace {

constexpr int kOpenOrders = 5;
constexpr int kGainColumn = 10;
constexpr int kTotalGainColumn = 11;
constexpr int kCurrentColumn = 7;

class FuturesAccountListTest : public gvx_test::GvxTablesFixture {
protected:
    FuturesAccountListTest() = default;
    ~FuturesAccountListTest() override { m_list.reset(); }

    // The back-end in the list's session, with one long E-mini position of
    // the account, its fees 2.50, shown in the "Open Orders" table.
    MultiHeadList& ShowOpenPosition(double paid) {
        EXPECT_EQ(LogInTables(), 0);
        // The fixture owns the back-end; the session holds it weakly.
        m_bound = std::shared_ptr<TRAPI::TradingApi>(&Tables(), [](TRAPI::TradingApi*) {});
        m_session.api = m_bound;
        EXPECT_TRUE(SimBroker().SetPrice("ESM9", paid));
        Pump();
        Tables().m_positions["1"] = Position("ESM9", true, 1, paid, 2.5, 1000.0);
        Tables().SelectAcctTable(kOpenOrders);
        m_list = std::make_unique<MultiHeadList>(m_session);
        m_list->resize(900, 200);
        m_list->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(m_list.get()));
        return *m_list;
    }
    std::string Footer(int column) const {
        return m_list->FooterRow().model()->headerData(column, Qt::Horizontal).toString().toStdString();
    }
    std::string Cell(int column) const {
        return m_list->Body().model()->index(0, column).data().toString().toStdString();
    }

    std::shared_ptr<TRAPI::TradingApi> m_bound;
    Session m_session;
    std::unique_ptr<MultiHeadList> m_list;
};

TEST_F(FuturesAccountListTest, TheTotalsRowAddsUpThePositionItShowsAsTheMarketMoves) {
    MultiHeadList& list = ShowOpenPosition(4500.0);
    ASSERT_EQ(list.Body().model()->rowCount(), 1);
    EXPECT_EQ(Cell(kGainColumn), "~$+~0.00");
    EXPECT_EQ(Footer(kGainColumn), "$ 0.00");
    EXPECT_EQ(Footer(kTotalGainColumn), "$ -2.50");

    // Three moves of 12.50 against the position: the broker says nothing to
    // the account window.
    ASSERT_TRUE(SimBroker().SetPrice("ESM9", 4499.25));
    Pump();
    list.Body().viewport()->repaint();
    EXPECT_EQ(Cell(kGainColumn), "~$+~-37.50");
    EXPECT_EQ(Footer(kGainColumn), "$ -37.50") << "the totals are not those of the row drawn";
    EXPECT_EQ(Footer(kTotalGainColumn), "$ -40.00");

    // Left alone, the list follows the next move by itself.
    ASSERT_TRUE(SimBroker().SetPrice("ESM9", 4500.5));
    Pump();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Footer(kGainColumn) == "$ 25.00"; },
                                3 * MultiHeadList::kFigureRefreshMs))
        << "the figures stayed at " << Footer(kGainColumn);
    EXPECT_EQ(Cell(kCurrentColumn), Tables().GetAcctTableText(kOpenOrders, 0, kCurrentColumn, ""));
}

}  // namespace
