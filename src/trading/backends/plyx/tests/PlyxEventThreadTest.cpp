// The event thread: the runtime's table events keep the caches current, live
// offers feed the market data, and the connection status follows the
// runtime's.

#include <gtest/gtest.h>

#include <string>

#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "trading/backends/plyx/tests/PlyxFixture.h"

namespace plyx_test {
namespace {

using TRAPI::PLYX::apiPLYX;

class PlyxEventThreadTest : public PlyxFixture {
protected:
    // Waiting for the log-in's own status notice first keeps a test that watches for the next
    // notice from counting this one.
    void SetUp() override {
        LogInOk();
        // The log-in's own status event comes first.
        ASSERT_TRUE(WaitUntil([&] { return Count(m_mainWindow, RWM_API_STATUS_CHANGED) > 0; }));
        EXPECT_EQ(Api().GetBrokerConnectionStatus(), apiPLYX::kStatusConnected);
    }

    // at() throws if the symbol has no cached offer.
    std::string OfferIdOf(const std::string& symbol) { return Api().CopyOffers().at(symbol).OfferID; }
    std::string Account() { return Api().GetAccountIdValue(); }
    // Places a 10000-unit market order straight on the desk, outside the Api order path, so its
    // effects show only through the event thread's table events. The order and request ids it
    // fills in are ignored.
    void PlaceMarket(const std::string& symbol, bool buy) {
        PLYXRT::PlyxCell orderId;
        PLYXRT::PlyxCell requestId;
        PLYXRT::PlyxDesk& desk = *Api().GetDesk();
        desk.CreateOrder(desk.GetMarketKind(), "", 0.0, 0.0, "", Account(), symbol, buy, 10000, "", orderId,
                         requestId);
    }
};

TEST_F(PlyxEventThreadTest, ConnectedAsksForTheDataAgainBeforeTheStatusNotice) {
    // Messages from before this point, including the log-in's own, are left out of the order
    // check.
    const std::size_t before = m_mainWindow.Messages().size();
    const int notices = Count(m_mainWindow, RWM_API_STATUS_CHANGED);
    Runtime().SendConnectionStatus("Connected");
    ASSERT_TRUE(WaitUntil([&] { return Count(m_mainWindow, RWM_API_STATUS_CHANGED) > notices; }));
    EXPECT_EQ(Api().GetBrokerConnectionStatus(), apiPLYX::kStatusConnected);
    std::vector<UINT> order;
    const auto messages = m_mainWindow.Messages();
    for (std::size_t i = before; i < messages.size(); ++i) {
        if (messages[i].message == RWM_API_RE_REQUEST || messages[i].message == RWM_API_STATUS_CHANGED) {
            order.push_back(messages[i].message);
        }
    }
    // A Connected event asks for the data again before it posts the status notice.
    EXPECT_EQ(order, (std::vector<UINT>{RWM_API_RE_REQUEST, RWM_API_STATUS_CHANGED}));

    struct Case {
        const char* text;
        int status;
    };
    // Reconnecting maps to 3 and Disconnecting to 4, a status text without a mapping gives -1, and
    // none of them stops the thread.
    for (const Case& c : {Case{"Reconnecting", 3}, Case{"Disconnecting", 4}, Case{"Sleeping", -1}}) {
        const int posted = Count(m_mainWindow, RWM_API_STATUS_CHANGED);
        Runtime().SendConnectionStatus(c.text);
        ASSERT_TRUE(WaitUntil([&] { return Count(m_mainWindow, RWM_API_STATUS_CHANGED) > posted; })) << c.text;
        EXPECT_EQ(Api().GetBrokerConnectionStatus(), c.status) << c.text;
    }
    EXPECT_TRUE(Api().IsEventThreadRunning());
}

TEST_F(PlyxEventThreadTest, ConnectingAfterALogInIsALostConnectionThatEndsTheThread) {
    // After log-in, Connecting counts as a lost connection: the thread ends and the status becomes
    // disconnected.
    Runtime().SendConnectionStatus("Connecting");
    ASSERT_TRUE(WaitUntil([&] { return !Api().IsEventThreadRunning(); }));
    EXPECT_EQ(Api().GetBrokerConnectionStatus(), apiPLYX::kStatusDisconnected);
    EXPECT_GE(Count(m_mainWindow, RWM_API_STATUS_CHANGED), 1);
    // Logout must cope with a thread that has already ended, and the next log-in must start a new
    // one.
    Api().Logout();  // finds the thread ended
    LogInOk();
    EXPECT_TRUE(Api().IsEventThreadRunning()) << "a new log-in starts a new thread";
}

TEST_F(PlyxEventThreadTest, ADroppedConnectionEndsTheThreadDisconnected) {
    Runtime().DropConnection();
    ASSERT_TRUE(WaitUntil([&] { return !Api().IsEventThreadRunning(); }));
    EXPECT_EQ(Api().GetBrokerConnectionStatus(), apiPLYX::kStatusDisconnected);
}

TEST_F(PlyxEventThreadTest, ABrokersMessageIsCachedUnderItsId) {
    Runtime().SendMessage("Dealing desk", "Markets close early");
    ASSERT_TRUE(WaitUntil([&] { return Api().CopyMessages().size() == 1; }));
    const TRAPI::PLYX::PLYX_MessageRow message = Api().CopyMessages().begin()->second;
    EXPECT_EQ(message.From, "Dealing desk");
    EXPECT_EQ(message.Text, "Markets close early");
    // The cache key is the message's own MsgID.
    EXPECT_EQ(Api().CopyMessages().begin()->first, message.MsgID);
}

TEST_F(PlyxEventThreadTest, AnOfferUpdateFeedsItsDataSetAndTellsTheMainWindow) {
    const std::shared_ptr<TRAPI::BaseData> set = Api().FindSymbolData("EUR/USD", true);
    const int ticks = set->GetTickCount();
    const int checks = Count(m_mainWindow, RWM_API_CHECK_LOCAL_ORDERS);
    Runtime().SetPrice("EUR/USD", 1.3000);
    ASSERT_TRUE(WaitUntil([&] { return set->GetTickCount() > ticks; }));
    const QuoteTick tick = set->GetTick(set->GetTickCount() - 1);
    EXPECT_DOUBLE_EQ(tick.bid, Runtime().Bid("EUR/USD"));
    EXPECT_DOUBLE_EQ(tick.ask, Runtime().Ask("EUR/USD"));
    // An offer has no last trade price, so the tick's last is -1.
    EXPECT_DOUBLE_EQ(tick.last, -1.0);
    EXPECT_DOUBLE_EQ(Api().CopyOffers().at("EUR/USD").Bid, Runtime().Bid("EUR/USD"));
    ASSERT_TRUE(WaitUntil([&] { return Count(m_mainWindow, RWM_API_CHECK_LOCAL_ORDERS) > checks; }));
    // EUR/USD has no depth subscription, so no depth notice is posted.
    EXPECT_EQ(Count(m_mainWindow, RWM_API_DOM_UPDATE), 0) << "not the watched symbol";
}

TEST_F(PlyxEventThreadTest, TheWatchedSymbolsDepthIsItsAskAndBidInItsDataSet) {
    const std::shared_ptr<TRAPI::BaseData> watched = Api().FindSymbolData("USD/JPY", true);
    const std::shared_ptr<TRAPI::BaseData> other = Api().FindSymbolData("EUR/USD", true);
    Api().SubscribeDepthAndHistory("USD/JPY");
    Runtime().SetPrice("USD/JPY", 150.25);
    Runtime().SetPrice("EUR/USD", 1.3000);
    DataSetVectors book;
    // The price condition skips any book left over from before the 150.25 quote arrived.
    ASSERT_TRUE(WaitUntil([&] {
        book = watched->GetSymbolInfo();
        return !book.bids.empty() && book.bids[0].price > 150.0;
    }));
    ASSERT_EQ(book.asks.size(), 1u);
    ASSERT_EQ(book.bids.size(), 1u);
    EXPECT_DOUBLE_EQ(book.asks[0].price, Runtime().Ask("USD/JPY"));
    // Each side of the book is a single level taken from the quote, with size 0.
    EXPECT_EQ(book.asks[0].size, 0);
    EXPECT_DOUBLE_EQ(book.bids[0].price, Runtime().Bid("USD/JPY"));
    ASSERT_TRUE(WaitUntil([&] { return Count(m_mainWindow, RWM_API_DOM_UPDATE) > 0; }));
    ASSERT_TRUE(WaitUntil([&] { return other->GetTickCount() > 0; }));
    EXPECT_TRUE(other->GetSymbolInfo().asks.empty()) << "only the watched pair has depth";
}

TEST_F(PlyxEventThreadTest, AnOfferWithoutADataSetIsStoredAndOnlyItsAdditionIsAnnounced) {
    PLYXRT::PlyxDesk& desk = *Api().GetDesk();
    ASSERT_EQ(Api().CopyOffers().count("USD/ZAR"), 0u);
    // USD/ZAR has no data set, so its offer is only cached and announced, with no tick and no
    // local-order check.
    desk.SetOfferStatus("USD/ZAR", "Enabled");
    ASSERT_TRUE(WaitUntil([&] { return Api().CopyOffers().count("USD/ZAR") == 1; }));
    ASSERT_TRUE(WaitUntil([&] { return Count(m_symbolList, RWM_API_SYMBOLS_LIST) == 1; }));
    const auto added = Received(m_symbolList, RWM_API_SYMBOLS_LIST);
    EXPECT_EQ(TextOf(added[0]), "USD/ZAR");
    // lParam 0 marks an addition to the symbol list; 1 marks a removal, as the next test shows.
    EXPECT_EQ(added[0].lParam, 0);
    EXPECT_EQ(Count(m_mainWindow, RWM_API_CHECK_LOCAL_ORDERS), 0);
}

TEST_F(PlyxEventThreadTest, ARemovedOfferTakesOnlyItselfFromTheCache) {
    const std::size_t offers = Api().CopyOffers().size();
    Api().GetDesk()->SetOfferStatus("EUR/USD", "Disabled");
    ASSERT_TRUE(WaitUntil([&] { return Api().CopyOffers().count("EUR/USD") == 0; }));
    // Exactly one offer leaves the cache.
    EXPECT_EQ(Api().CopyOffers().size(), offers - 1);
    ASSERT_TRUE(WaitUntil([&] { return Count(m_symbolList, RWM_API_SYMBOLS_LIST) == 1; }));
    const auto removed = Received(m_symbolList, RWM_API_SYMBOLS_LIST);
    EXPECT_EQ(TextOf(removed[0]), "EUR/USD");
    EXPECT_EQ(removed[0].lParam, 1);
}

TEST_F(PlyxEventThreadTest, ATradeUpdatesTheAccountAndTheSummary) {
    const double usedMargin = Api().CopyAccounts().at(Account()).UsedMargin;
    PlaceMarket("EUR/USD", true);
    ASSERT_TRUE(WaitUntil([&] { return !Api().CopySummary().empty(); }));
    const TRAPI::PLYX::PLYX_SummaryRow summary = Api().CopySummary().begin()->second;
    EXPECT_EQ(summary.Instrument, "EUR/USD");
    // Summary rows are keyed by the offer id of their instrument.
    EXPECT_EQ(Api().CopySummary().begin()->first, OfferIdOf("EUR/USD"));
    ASSERT_TRUE(WaitUntil([&] { return Api().CopyAccounts().at(Account()).UsedMargin != usedMargin; }));
}

TEST_F(PlyxEventThreadTest, LogOutEndsTheWaitingThread) {
    ASSERT_TRUE(Api().IsEventThreadRunning());
    Api().Logout();
    // Logout returns only once the thread has stopped, so events sent afterwards are not cached.
    EXPECT_FALSE(Api().IsEventThreadRunning());
    Runtime().SendMessage("Dealing desk", "after the log-out");
    Runtime().Step();
    Pump();
    EXPECT_TRUE(Api().CopyMessages().empty());
}

}  // namespace
}  // namespace plyx_test
