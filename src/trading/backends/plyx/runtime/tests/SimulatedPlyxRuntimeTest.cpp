#include "trading/backends/plyx/runtime/SimulatedPlyxRuntime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/NamedEvent.h"

using namespace PLYXRT;
using namespace PLYXRT::sim;
using namespace std::chrono_literals;

namespace {

// A Monday, 12:00 UTC: the market is open.
const plat::OleDate kMonday(2026, 12, 14, 12, 0, 0);

std::string Text(const std::shared_ptr<PlyxRow>& row, const char* column) {
    return CellText(row->GetCell(column));
}

double Number(const std::shared_ptr<PlyxRow>& row, const char* column) {
    return CellDouble(row->GetCell(column));
}

// One event as "kind table id" or "4 status".
std::string Describe(const std::shared_ptr<PlyxPendingEvent>& event) {
    if (event->Kind() == kEventConnection) {
        return "4 " + event->StatusText();
    }
    return std::to_string(event->Kind()) + " " + event->TableName() + " " + event->RowID();
}

class PlyxRuntimeTest : public testing::Test {
protected:
    void SetUp() override {
        SimulatedPlyxRuntimeConfig config;
        config.now = kMonday;
        Configure(config);
        runtime = SimulatedPlyxRuntime::Create(config);
        engine = runtime->CreateEngine();
        ASSERT_TRUE(engine);
        desk = engine->CreateDesk("trader");
    }
    virtual void Configure(SimulatedPlyxRuntimeConfig&) {}

    // Logs in with every event kind enabled, as the adapter does.
    void LogIn(const std::string& user = "demo", const std::string& connection = "Demo") {
        PlyxEventKindMasks masks = desk->GetEventKindMask();
        desk->EnablePendingEvents(masks.add | masks.change | masks.remove | masks.connection);
        desk->Login(user, user, "http://hosts.test/Hosts.jsp", connection);
    }

    std::vector<std::string> TakeEvents() {
        std::vector<std::string> lines;
        auto events = desk->GetPendingEvents();
        for (int i = 1; i <= events->Count(); ++i) {
            lines.push_back(Describe(events->Item(i)));
        }
        return lines;
    }

    // The events of one table, without offers' and accounts' price moves.
    std::vector<std::string> TakeEvents(const std::string& table) {
        std::vector<std::string> lines;
        for (const std::string& line : TakeEvents()) {
            if (line.find(" " + table + " ") != std::string::npos) {
                lines.push_back(line);
            }
        }
        return lines;
    }

    std::shared_ptr<PlyxRow> Row(const std::string& table, const std::string& column, const std::string& value) {
        return desk->GetTable(table)->FindRow(column, value);
    }

    std::string PlaceOrder(std::int32_t kind, const std::string& instrument, bool buy, std::int32_t amount,
                           double rate = 0.0, const std::string& account = "5521001") {
        PlyxCell orderId;
        PlyxCell requestId;
        desk->CreateOrder(kind, "", rate, 0.0, "", account, instrument, buy, amount, "", orderId, requestId);
        return CellText(orderId);
    }

    std::shared_ptr<SimulatedPlyxRuntime> runtime;
    std::shared_ptr<PlyxEngine> engine;
    std::shared_ptr<PlyxDesk> desk;
};

TEST_F(PlyxRuntimeTest, LogsInAndServesOffersAndAccounts) {
    LogIn();
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"4 Connected"});

    auto offers = desk->GetTable(kTableOffers);
    ASSERT_EQ(offers->GetRowCount(), 8);
    auto rows = offers->GetRows();
    ASSERT_EQ(rows->GetCount(), 8);
    auto first = rows->GetItem(1);
    EXPECT_EQ(Text(first, "Instrument"), "EUR/USD");
    EXPECT_EQ(Text(first, "OfferID"), "1");
    EXPECT_EQ(CellInt(first->GetCell("Digits")), 5);
    EXPECT_EQ(CellInt(first->GetCell("ContractSize")), 10000);
    double bid = Number(first, "Bid");
    EXPECT_NEAR(Number(first, "Ask") - bid, 0.00012, 1e-9);
    EXPECT_EQ(bid, runtime->Bid("EUR/USD"));
    EXPECT_GE(Number(first, "Hi"), bid);
    EXPECT_LE(Number(first, "Low"), bid);
    EXPECT_EQ(CellDate(first->GetCell("Time")), kMonday);
    EXPECT_THROW(rows->GetItem(9), plat::ComError);
    EXPECT_THROW(first->GetCell("NoSuchColumn"), plat::ComError);

    auto yen = offers->FindRow("Instrument", std::string("USD/JPY"));
    EXPECT_EQ(CellInt(yen->GetCell("Digits")), 3);
    EXPECT_THROW(offers->FindRow("Instrument", std::string("XAU/USD")), plat::ComError);

    auto account = Row(kTableAccounts, "AccountID", "5521001");
    EXPECT_EQ(Number(account, "Balance"), 50000.0);
    EXPECT_EQ(Number(account, "UsableMargin"), 50000.0);
    EXPECT_EQ(Text(account, "Kind"), "32");
    EXPECT_EQ(Text(account, "Hedging"), "Y");
    EXPECT_EQ(desk->GetTable(kTableAccounts)->GetRowCount(), 1) << "the user sees only its own accounts";

    EXPECT_EQ(CellText(desk->GetTradingSetting("BASE_UNIT_SIZE")), "10000");
    EXPECT_EQ(CellText(desk->GetTradingSetting("TP_94")), "Y");
    EXPECT_EQ(desk->GetServerTime(), kMonday);
    EXPECT_THROW(desk->GetTradingSetting("NO_SUCH_SETTING"), plat::ComError);
    EXPECT_THROW(desk->GetTable("Positions"), plat::ComError);
}

TEST_F(PlyxRuntimeTest, PriceMovesQueueEventsAndSignalTheNamedEvent) {
    auto event = plat::NamedEvent::Open(desk->GetEventName());
    ASSERT_TRUE(event);
    LogIn();
    EXPECT_TRUE(event->IsSet());
    TakeEvents();
    EXPECT_FALSE(event->IsSet()) << "taking the events clears the signal";

    double before = runtime->Bid("EUR/USD");
    runtime->SetPrice("EUR/USD", before + 0.0010);
    EXPECT_TRUE(event->WaitFor(0ms));
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"2 Offers 1"});
    auto offer = Row(kTableOffers, "OfferID", "1");
    EXPECT_NEAR(Number(offer, "Bid"), before + 0.0010, 1e-9);
    EXPECT_EQ(CellInt(offer->GetCell("BidChangeDirection")), 1);

    desk->EnablePendingEvents(0);
    runtime->SetPrice("EUR/USD", before);
    EXPECT_FALSE(event->IsSet());
    EXPECT_TRUE(TakeEvents().empty()) << "disabled events are not queued";
}

}  // namespace
