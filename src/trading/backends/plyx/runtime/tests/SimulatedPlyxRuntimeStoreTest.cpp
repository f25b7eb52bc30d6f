/*
 * Checks that a store file carries open trades, waiting orders, closed trades, balances and id
 * counters into a new runtime, and that damaged or cut-short files are refused. StoredRuntime
 * builds a runtime on a given file, collects the trouble texts the store reports and logs the demo
 * user in. The first test keeps the writing runtime in an inner scope so it is gone before a
 * second one reads the same file. The second test also builds a state by hand and feeds every
 * cut-short prefix of a real file to LoadAccounts, requiring a StoreError each time and no change
 * to the state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "testing/TempDir.h"
#include "trading/backends/plyx/runtime/SimulatedPlyxRuntime.h"
#include "trading/backends/plyx/runtime/SimulatedPlyxRuntimeStore.h"
#include "trading/backends/plyx/runtime/tests/RuntimeTestTimes.h"

using namespace PLYXRT;
using namespace PLYXRT::sim;

namespace {

using plyx_runtime_test::kMonday;

// A runtime on a practice-accounts file with the demo user logged in.
class StoredRuntime {
public:
    explicit StoredRuntime(const std::filesystem::path& file) {
        SimulatedPlyxRuntimeConfig config;
        config.now = kMonday;
        config.storeFile = file;
        // Captures this, so the trouble list must outlive the runtime. Both tests expect it to be
        // empty except for the damaged file.
        config.storeTrouble = [this](const std::string& text) { troubles.push_back(text); };
        runtime = SimulatedPlyxRuntime::Create(config);
        desk = runtime->CreateEngine()->CreateDesk("trader");
        desk->Login("demo", "demo", "http://hosts.test/Hosts.jsp", "Demo");
    }

    std::string Place(std::int32_t kind, bool buy, double rate) {
        PlyxCell orderId;
        PlyxCell requestId;
        // Orders always go to account 5521001 on EUR/USD for 20000 units. A rate of 0 is what the
        // market kind is given.
        desk->CreateOrder(kind, "", rate, 0.0, "", "5521001", "EUR/USD", buy, 20000, "", orderId, requestId);
        return CellText(orderId);
    }

    std::string Cell(const std::string& table, const std::string& column, const std::string& value,
                     const char* wanted) {
        // FindRow throws when no row matches, so a lookup of a missing row fails the test instead
        // of returning text.
        return CellText(desk->GetTable(table)->FindRow(column, value)->GetCell(wanted));
    }

    std::vector<std::string> troubles;
    std::shared_ptr<SimulatedPlyxRuntime> runtime;
    std::shared_ptr<PlyxDesk> desk;
};

}  // namespace

TEST(SimulatedPlyxRuntimeStore, ATradeAWaitingStopAndTheBalanceSurviveANewRuntime) {
    testing_support::TempDir dir;
    const std::filesystem::path file = dir / "practice" / "forex-accounts.dat";
    std::string trade;
    std::string stop;
    std::string balance;
    {
        // The inner block ends this runtime before the second one opens the file, so the second
        // can only see what was stored.
        StoredRuntime first(file);
        const std::string opened = first.Place(first.desk->GetMarketKind(), true, 0.0);
        trade = first.Cell(kTableTrades, "OpenOrderID", opened, "TradeID");
        // A sell stop 100 pips under the bid stays waiting, so it must come back as a waiting
        // order.
        stop = first.Place(first.desk->GetStopEntryKind(), false, first.runtime->Bid("EUR/USD") - 0.0100);
        // A second trade closed: the balance moves.
        const std::string other = first.Place(first.desk->GetMarketKind(), false, 0.0);
        PlyxCell closeOrder;
        PlyxCell closeRequest;
        // The price is moved before the close so that the closed sell realizes a profit or loss
        // and the stored balance differs from the opening one.
        first.runtime->SetPrice("EUR/USD", first.runtime->Bid("EUR/USD") - 0.0010);
        first.desk->CloseTrade(first.Cell(kTableTrades, "OpenOrderID", other, "TradeID"), 20000,
                               first.runtime->Ask("EUR/USD"), "1", 100, closeOrder, closeRequest);
        balance = first.Cell(kTableAccounts, "AccountID", "5521001", "Balance");
        EXPECT_TRUE(first.troubles.empty());
    }
    StoredRuntime second(file);
    EXPECT_TRUE(second.troubles.empty());
    EXPECT_EQ(second.Cell(kTableTrades, "TradeID", trade, "BS"), "B");
    EXPECT_EQ(second.Cell(kTableOrders, "OrderID", stop, "BS"), "S");
    EXPECT_EQ(second.desk->GetTable(kTableClosedTrades)->GetRowCount(), 1);
    EXPECT_EQ(second.Cell(kTableAccounts, "AccountID", "5521001", "Balance"), balance);
    // A fresh market order after reloading must get an id that is unused and higher than the
    // stored ones. A counter restarted from its initial value could reuse an id.
    const std::string next = second.Place(second.desk->GetMarketKind(), true, 0.0);
    EXPECT_NE(next, trade);
    EXPECT_NE(next, stop);
    EXPECT_GT(std::stoll(next), std::stoll(stop)) << "ids go on from the file's";
}

TEST(SimulatedPlyxRuntimeStore, ADamagedFileIsSetAsideAndEveryCutOfAFileIsRefused) {
    testing_support::TempDir dir;
    const std::filesystem::path file = dir / "forex-accounts.dat";
    // A file whose first line looks right but whose body is junk: the runtime must report one
    // trouble, set the file aside with a ".damaged" suffix and start empty.
    plat::WriteFileAtomically(file, "KOV practice forex accounts\nbroken");
    std::string bytes;
    {
        StoredRuntime runtime(file);
        ASSERT_EQ(runtime.troubles.size(), 1u);
        EXPECT_NE(runtime.troubles[0].find("could not be read"), std::string::npos) << runtime.troubles[0];
        EXPECT_TRUE(std::filesystem::exists(dir / "forex-accounts.dat.damaged"));
        // Placing an order makes the runtime write a new file, and that file is what the prefix
        // checks below cut up.
        runtime.Place(runtime.desk->GetLimitEntryKind(), true, runtime.runtime->Ask("EUR/USD") - 0.0050);
        bytes = plat::ReadFileBytes(file);
    }
    ASSERT_FALSE(bytes.empty());
    // Builds a state the way the runtime does, with the default users' accounts, the default
    // pairs, a fixed clock and a built market, so the file's accounts and pairs are known.
    SimState state;
    for (const PlyxUserSetup& user : DefaultPlyxUsers()) {
        for (const PlyxAccountSetup& setup : user.accounts) {
            state.accounts.push_back({setup, user.user, user.fifo, setup.balance, 0.0});
        }
    }
    state.config.instruments = DefaultPlyxInstruments();
    state.fixedNow = kMonday;
    BuildMarket(state);
    // The bytes of the state before any load, kept to show that each refused load left the state
    // as it was.
    const std::string fresh = SaveAccounts(state);
    // Every prefix from the empty one up to one byte short must throw StoreError. The ASSERT stops
    // at the first length that would leave a partial load behind.
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_THROW(LoadAccounts(state, std::string_view(bytes).substr(0, length)), StoreError);
        ASSERT_EQ(SaveAccounts(state), fresh);
    }
    // The whole file must load and save back byte for byte.
    LoadAccounts(state, bytes);
    EXPECT_EQ(SaveAccounts(state), bytes);
}
