/*
 * Serialises the account balances, waiting orders, open and closed trades and id counters into a
 * signed, versioned archive, and loads them back. Loading reads the whole file into Contents
 * first. It then checks that every order and trade names an account and an instrument the runtime
 * has, and only after that replaces the state. A file that fails reading or checking therefore
 * throws before the state changes. SaveAccounts and Read must write and read the same fields in
 * the same order, and ReadStore and WriteStore bind both to the configured store file.
 */
#include "trading/backends/plyx/runtime/SimulatedPlyxRuntimeStore.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Archive.h"

namespace PLYXRT::sim {

namespace {

constexpr std::string_view kSignature = "KOV practice forex accounts\n";
// Read accepts only this version number and refuses files written with any other.
constexpr std::uint32_t kVersion = 1;

// A date is written as its raw value followed by its validity flag, so an invalid date comes back
// invalid with the same raw value.
void WriteDate(plat::ArchiveWriter& out, const plat::OleDate& date) {
    out.WriteDouble(date.Raw());
    out.WriteBool(date.IsValid());
}

plat::OleDate ReadDate(plat::ArchiveReader& in) {
    const double raw = in.ReadDouble();
    return in.ReadBool() ? plat::OleDate(raw) : plat::OleDate(raw, plat::OleStatus::Invalid);
}

// What the file holds, read whole before any of it reaches the state.
struct Contents {
    // Only the id and the two money fields of an account are stored; user, fifo and setup come
    // from the runtime's own configuration.
    struct Account {
        std::string accountId;
        double balance = 0.0;
        double dayRealized = 0.0;
    };
    std::vector<Account> accounts;
    std::vector<OrderState> orders;
    std::vector<TradeState> trades;
    std::vector<ClosedTradeState> closedTrades;
    std::int64_t nextOrder = 0;
    std::int64_t nextTrade = 0;
    std::int64_t nextRequest = 0;
    std::int32_t nextOcoGroup = 0;
};

Contents Read(std::string_view bytes) {
    plat::ArchiveReader in(bytes);
    // The signature is compared byte for byte before anything else is read.
    if (in.ReadBytes(kSignature.size()) != kSignature) {
        throw StoreError("not a file of practice accounts");
    }
    if (const std::uint32_t version = in.ReadUInt32(); version != kVersion) {
        throw StoreError("version " + std::to_string(version) + " of the file is not known");
    }
    Contents file;
    // Each section is a count followed by its rows, matching the layout SaveAccounts writes.
    file.accounts.resize(in.ReadCount(20));
    for (Contents::Account& account : file.accounts) {
        account.accountId = in.ReadString();
        account.balance = in.ReadDouble();
        account.dayRealized = in.ReadDouble();
    }
    file.orders.resize(in.ReadCount(60));
    for (OrderState& order : file.orders) {
        order.orderId = in.ReadString();
        order.requestId = in.ReadString();
        order.accountId = in.ReadString();
        order.instrument = in.ReadString();
        order.kind = in.ReadInt32();
        order.buy = in.ReadBool();
        order.amount = in.ReadInt32();
        order.rate = in.ReadDouble();
        order.stop = in.ReadDouble();
        order.limit = in.ReadDouble();
        order.ocoGroup = in.ReadInt32();
        order.time = ReadDate(in);
        order.sellRate = in.ReadDouble();
        order.buyRate = in.ReadDouble();
        order.distance = in.ReadInt32();
    }
    file.trades.resize(in.ReadCount(60));
    for (TradeState& trade : file.trades) {
        trade.tradeId = in.ReadString();
        trade.accountId = in.ReadString();
        trade.instrument = in.ReadString();
        trade.buy = in.ReadBool();
        trade.amount = in.ReadInt32();
        trade.open = in.ReadDouble();
        trade.stop = in.ReadDouble();
        trade.limit = in.ReadDouble();
        trade.time = ReadDate(in);
        trade.openOrderId = in.ReadString();
        trade.openOrderRequestId = in.ReadString();
    }
    file.closedTrades.resize(in.ReadCount(80));
    for (ClosedTradeState& trade : file.closedTrades) {
        trade.tradeId = in.ReadString();
        trade.accountId = in.ReadString();
        trade.instrument = in.ReadString();
        trade.buy = in.ReadBool();
        trade.amount = in.ReadInt32();
        trade.open = in.ReadDouble();
        trade.close = in.ReadDouble();
        trade.pips = in.ReadDouble();
        trade.money = in.ReadDouble();
        trade.openTime = ReadDate(in);
        trade.closeTime = ReadDate(in);
        trade.openOrderId = in.ReadString();
        trade.openOrderRequestId = in.ReadString();
        trade.closeOrderId = in.ReadString();
        trade.closeOrderRequestId = in.ReadString();
    }
    // The id counters come last, after the closed trades.
    file.nextOrder = in.ReadInt64();
    file.nextTrade = in.ReadInt64();
    file.nextRequest = in.ReadInt64();
    file.nextOcoGroup = in.ReadInt32();
    // Trailing bytes mean the layout does not match, so the whole file is refused rather than
    // partly used.
    if (!in.AtEnd()) {
        throw StoreError("the file goes on after its end");
    }
    return file;
}

// Rows that name an account or a pair the runtime does not have would be
// shown to no one or priced from nothing.
void Check(const SimState& state, const Contents& file) {
    // Throws on the first row whose account or instrument is unknown. The file's own account list
    // is not checked here; LoadAccounts skips unknown accounts instead.
    const auto check = [&state](const std::string& accountId, const std::string& instrument) {
        if (!state.FindAccount(accountId)) {
            throw StoreError("the runtime has no account " + accountId);
        }
        if (!state.FindOffer(instrument)) {
            throw StoreError("the runtime offers no " + instrument);
        }
    };
    for (const OrderState& order : file.orders) {
        check(order.accountId, order.instrument);
    }
    for (const TradeState& trade : file.trades) {
        check(trade.accountId, trade.instrument);
    }
    for (const ClosedTradeState& trade : file.closedTrades) {
        check(trade.accountId, trade.instrument);
    }
}

}  // namespace

// Writes the fields in exactly the order Read consumes them. Accounts are taken from the runtime's
// list, so every runtime account is saved.
std::string SaveAccounts(const SimState& state) {
    plat::ArchiveWriter out;
    out.WriteBytes(kSignature);
    out.WriteUInt32(kVersion);
    out.WriteCount(state.accounts.size());
    for (const AccountState& account : state.accounts) {
        out.WriteString(account.setup.accountId);
        out.WriteDouble(account.balance);
        out.WriteDouble(account.dayRealized);
    }
    out.WriteCount(state.orders.size());
    for (const OrderState& order : state.orders) {
        out.WriteString(order.orderId);
        out.WriteString(order.requestId);
        out.WriteString(order.accountId);
        out.WriteString(order.instrument);
        out.WriteInt32(order.kind);
        out.WriteBool(order.buy);
        out.WriteInt32(order.amount);
        out.WriteDouble(order.rate);
        out.WriteDouble(order.stop);
        out.WriteDouble(order.limit);
        out.WriteInt32(order.ocoGroup);
        WriteDate(out, order.time);
        out.WriteDouble(order.sellRate);
        out.WriteDouble(order.buyRate);
        out.WriteInt32(order.distance);
    }
    out.WriteCount(state.trades.size());
    for (const TradeState& trade : state.trades) {
        out.WriteString(trade.tradeId);
        out.WriteString(trade.accountId);
        out.WriteString(trade.instrument);
        out.WriteBool(trade.buy);
        out.WriteInt32(trade.amount);
        out.WriteDouble(trade.open);
        out.WriteDouble(trade.stop);
        out.WriteDouble(trade.limit);
        WriteDate(out, trade.time);
        out.WriteString(trade.openOrderId);
        out.WriteString(trade.openOrderRequestId);
    }
    out.WriteCount(state.closedTrades.size());
    for (const ClosedTradeState& trade : state.closedTrades) {
        out.WriteString(trade.tradeId);
        out.WriteString(trade.accountId);
        out.WriteString(trade.instrument);
        out.WriteBool(trade.buy);
        out.WriteInt32(trade.amount);
        out.WriteDouble(trade.open);
        out.WriteDouble(trade.close);
        out.WriteDouble(trade.pips);
        out.WriteDouble(trade.money);
        WriteDate(out, trade.openTime);
        WriteDate(out, trade.closeTime);
        out.WriteString(trade.openOrderId);
        out.WriteString(trade.openOrderRequestId);
        out.WriteString(trade.closeOrderId);
        out.WriteString(trade.closeOrderRequestId);
    }
    out.WriteInt64(state.nextOrder);
    out.WriteInt64(state.nextTrade);
    out.WriteInt64(state.nextRequest);
    out.WriteInt32(state.nextOcoGroup);
    return out.Bytes();
}

// Replaces the orders, trades and closed trades wholesale and overwrites the balances of matching
// accounts. Runtime accounts absent from the file keep their current balances.
void LoadAccounts(SimState& state, std::string_view bytes) {
    Contents file;
    // Archive errors are rethrown as StoreError, so callers see a single error type for a bad
    // file.
    try {
        file = Read(bytes);
    } catch (const plat::ArchiveError& error) {
        throw StoreError(error.what());
    }
    // Runs before anything is assigned, so a file naming unknown accounts or instruments changes
    // nothing.
    Check(state, file);
    for (const Contents::Account& account : file.accounts) {
        // An account the runtime no longer has keeps nothing.
        if (AccountState* found = state.FindAccount(account.accountId)) {
            found->balance = account.balance;
            found->dayRealized = account.dayRealized;
        }
    }
    // The file's rows are moved in only after every check has passed.
    state.orders = std::move(file.orders);
    state.trades = std::move(file.trades);
    state.closedTrades = std::move(file.closedTrades);
    // Ids go on from the file's, never back over ids it holds.
    state.nextOrder = std::max(state.nextOrder, file.nextOrder);
    state.nextTrade = std::max(state.nextTrade, file.nextTrade);
    state.nextRequest = std::max(state.nextRequest, file.nextRequest);
    state.nextOcoGroup = std::max(state.nextOcoGroup, file.nextOcoGroup);
}

void ReadStore(SimState& state) {
    // The store is rebuilt on each call from the configured path, three descriptive texts and
    // config.storeTrouble.
    state.store = plat::StoreFile(state.config.storeFile,
                                  {"The practice accounts of the simulated forex runtime",
                                   "the practice accounts", "The accounts start afresh."},
                                  state.config.storeTrouble);
    // The file's bytes are handed to LoadAccounts, so its StoreError propagates into the
    // StoreFile's read.
    state.store.Read([&state](std::string_view bytes) { LoadAccounts(state, bytes); });
}

void WriteStore(SimState& state) {
    // SaveAccounts is passed as a callback that builds the bytes from the current state.
    state.store.Write([&state] { return SaveAccounts(state); });
}

}  // namespace PLYXRT::sim
