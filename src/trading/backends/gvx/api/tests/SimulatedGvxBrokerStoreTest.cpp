/*
 * Checks the practice-accounts store end to end. A later broker on the same file must get back the
 * positions, orders, balance and order numbers, even after the contract month expired. A damaged
 * file is moved aside under a .damaged name and replaced. LoadAccounts must refuse every truncated
 * file without changing the state. StoredBroker builds each broker on the file and collects the
 * store's trouble messages.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "testing/TempDir.h"
#include "trading/backends/gvx/api/SimulatedGvxBroker.h"
#include "trading/backends/gvx/api/SimulatedGvxBrokerEngine.h"
#include "trading/backends/gvx/api/SimulatedGvxBrokerStore.h"

using namespace GVXAPICOM;
using namespace GVXAPICOM::sim;

namespace {

// A broker on a practice-accounts file, logged in.
class StoredBroker {
public:
    // The trouble callback captures this, so messages go to this object for as long as the broker
    // lives. Seed 7 keeps the generated market the same for each broker made here.
    StoredBroker(const std::filesystem::path& file, plat::OleDate today) {
        SimulatedGvxBrokerConfig config;
        config.users = {{"trader", "secret", 0}};
        config.today = today;
        config.seed = 7;
        config.storeFile = file;
        config.storeTrouble = [this](const std::string& text) { troubles.push_back(text); };
        broker = SimulatedGvxBroker::Create(config);
        broker->Connect("demo", 9200, "trader", "secret", true);
    }

    // Every order here is for 2 contracts on the first account. The price is set only for
    // non-market types, and gtc becomes the draft's 1 or 0.
    std::shared_ptr<GvxOrder> Send(const std::string& contract, int side, int type, double price, bool gtc) {
        auto draft = broker->CreateOrderDraft();
        draft->SetAccount(broker->Accounts()->First());
        draft->SetContract(broker->Contracts()->Item(contract));
        draft->SetSide(side);
        draft->SetQuantity(2);
        draft->SetType(type);
        if (type != kTypeMarket) {
            draft->SetPrice(price);
        }
        draft->SetGoodTillCancelled(gtc ? 1 : 0);
        return broker->SendOrder(draft);
    }

    std::vector<std::string> troubles;
    std::shared_ptr<SimulatedGvxBroker> broker;
};

// 10 February 2009, before ESH9's expiry on 20 March.
const plat::OleDate kToday(2009, 2, 10, 10, 0, 0);

}  // namespace

// The market buy fills at the ask, 4500.25, so the position the second broker reports must carry
// that price. The balance is read after the last price move, and the file must bring back that
// value.
TEST(SimulatedGvxBrokerStore, APositionAndAGoodTillCancelledStopSurviveANewBroker) {
    testing_support::TempDir dir;
    const std::filesystem::path file = dir / "practice" / "futures-accounts.dat";
    double balance = 0.0;
    {
        StoredBroker first(file, kToday);
        first.broker->SetPrice("ESH9", 4500.00);
        ASSERT_EQ(first.Send("ESH9", kSideBuy, kTypeMarket, 0, false)->State(), kStateCompleted);
        // The sell stop sits below the market at 4490, so it stays working and is stored as
        // working.
        ASSERT_EQ(first.Send("ESH9", kSideSell, kTypeStop, 4490.00, true)->State(), kStateWorking);
        first.broker->SetPrice("ESH9", 4504.00);
        balance = first.broker->Accounts()->First()->Balance()->Balance();
        EXPECT_TRUE(first.troubles.empty());
        EXPECT_TRUE(std::filesystem::exists(file));
    }
    // The next run starts after the contract month expired: the position
    // keeps it, the stop still works and fills.
    StoredBroker second(file, plat::OleDate(2009, 4, 1, 10, 0, 0));
    EXPECT_TRUE(second.troubles.empty());
    auto account = second.broker->Accounts()->First();
    auto positions = account->Positions();
    ASSERT_EQ(positions.size(), 1u);
    EXPECT_EQ(positions[0]->Contract()->Name(), "ESH9");
    EXPECT_EQ(positions[0]->Net().Volume(), 2);
    EXPECT_DOUBLE_EQ(positions[0]->Net().Price(), 4500.25);
    EXPECT_DOUBLE_EQ(account->Balance()->Balance(), balance);
    auto orders = second.broker->Orders();
    ASSERT_EQ(orders->Count(), 2);
    auto stop = orders->ItemById(2);
    ASSERT_NE(stop, nullptr);
    EXPECT_EQ(stop->State(), kStateWorking);
    EXPECT_EQ(stop->Duration(), kDurationGoodTillCancelled);
    EXPECT_DOUBLE_EQ(stop->Price(), 4490.00);

    // 4489 is below the 4490 stop, so the restored stop fills and sells the 2, which closes the
    // position.
    second.broker->SetPrice("ESH9", 4489.00);
    EXPECT_EQ(stop->State(), kStateCompleted);
    EXPECT_TRUE(account->Positions().empty());
    // The file held orders 1 and 2, so numbering resumes at 3.
    EXPECT_EQ(second.Send("ESH9", kSideBuy, kTypeMarket, 0, false)->Number(), 3) << "numbers go on";
}

TEST(SimulatedGvxBrokerStore, ADamagedFileIsSetAsideAndTheAccountsStartAfresh) {
    testing_support::TempDir dir;
    const std::filesystem::path file = dir / "futures-accounts.dat";
    // Bytes that are not a store file, written the way the broker writes its own.
    plat::WriteFileAtomically(file, "not ours");
    StoredBroker broker(file, kToday);
    // Exactly one trouble is reported, the bad file keeps its bytes under the .damaged name, and
    // the broker starts with no positions.
    ASSERT_EQ(broker.troubles.size(), 1u);
    EXPECT_NE(broker.troubles[0].find("could not be read"), std::string::npos) << broker.troubles[0];
    EXPECT_EQ(plat::ReadFileBytes(dir / "futures-accounts.dat.damaged"), "not ours");
    EXPECT_TRUE(broker.broker->Accounts()->First()->Positions().empty());

    broker.broker->SetPrice("ESH9", 4500.00);
    // An order changes the state, so the broker writes a new file under the original name.
    broker.Send("ESH9", kSideBuy, kTypeMarket, 0, false);
    EXPECT_NE(plat::ReadFileBytes(file), "not ours") << "a fresh file is written";
}

// The input is the file from a short market sell and a working good-till-cancelled buy limit.
// Every shorter prefix, from empty to one byte short, must throw StoreError and leave the state
// saving exactly as before.
TEST(SimulatedGvxBrokerStore, EveryCutOfAFileIsRefusedAndLeavesTheStateAsItWas) {
    testing_support::TempDir dir;
    const std::filesystem::path file = dir / "futures-accounts.dat";
    std::string bytes;
    {
        StoredBroker broker(file, kToday);
        broker.broker->SetPrice("CLJ9", 70.00);
        broker.Send("CLJ9", kSideSell, kTypeMarket, 0, false);
        broker.Send("CLJ9", kSideBuy, kTypeLimit, 65.00, true);
        bytes = plat::ReadFileBytes(file);
    }
    ASSERT_FALSE(bytes.empty());
    // The state gets the default tables and the first broker's date, so the contract months named
    // in the file are ones it lists.
    SimState state;
    state.config.baseContracts = DefaultBaseContracts();
    state.config.accounts = DefaultAccounts();
    state.config.today = kToday;
    BuildMarket(state);
    const std::string fresh = SaveAccounts(state);
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        EXPECT_THROW(LoadAccounts(state, std::string_view(bytes).substr(0, length)), StoreError);
        // ASSERT stops at the first prefix that altered the state; later prefixes would otherwise
        // be compared against a changed baseline.
        ASSERT_EQ(SaveAccounts(state), fresh);
    }
    // The whole file loads and saves back byte for byte, so the saved form depends only on the
    // loaded state.
    LoadAccounts(state, bytes);
    EXPECT_EQ(SaveAccounts(state), bytes);
}
