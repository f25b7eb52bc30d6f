/*
 * Saves the practice accounts and their trading to a binary archive and restores them. The archive
 * holds each account's realized profit and fees, every order, execution, open and closed position,
 * and the next position serial, behind a signature and a version number. Contract months are
 * written by base symbol, year and month, not by index. Loading first reads the whole file into a
 * Reader and checks its links, then maps each named month onto the broker's contracts through
 * AddContract, and then moves the records into the state. ReadStore and WriteStore run these
 * through the state's store file.
 */
#include "trading/backends/gvx/api/SimulatedGvxBrokerStore.h"

#include <algorithm>
#include <map>
#include <optional>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/Archive.h"
#include "trading/backends/gvx/api/SimulatedGvxBrokerEngine.h"

namespace GVXAPICOM::sim {

namespace {

constexpr std::string_view kSignature = "KOV practice futures accounts\n";
constexpr std::uint32_t kVersion = 1;

// A contract month as the file names it: its base symbol, year and month.
using ContractKey = std::tuple<std::string, int, int>;

// Each date is written as its raw value plus a validity flag. On reading, an invalid date is
// rebuilt with the invalid status rather than treated as a real time.
void WriteDate(plat::ArchiveWriter& out, const plat::OleDate& date) {
    out.WriteDouble(date.Raw());
    out.WriteBool(date.IsValid());
}

plat::OleDate ReadDate(plat::ArchiveReader& in) {
    const double raw = in.ReadDouble();
    return in.ReadBool() ? plat::OleDate(raw) : plat::OleDate(raw, plat::OleStatus::Invalid);
}

void WriteTexts(plat::ArchiveWriter& out, const std::vector<std::string>& texts) {
    out.WriteCount(texts.size());
    for (const std::string& text : texts) {
        out.WriteString(text);
    }
}

std::vector<std::string> ReadTexts(plat::ArchiveReader& in) {
    // The count is read first and sizes the list; then each text fills one slot in turn.
    std::vector<std::string> texts(in.ReadCount(1));
    for (std::string& text : texts) {
        text = in.ReadString();
    }
    return texts;
}

std::vector<plat::OleDate> ReadDates(plat::ArchiveReader& in) {
    std::vector<plat::OleDate> dates(in.ReadCount(12));
    for (plat::OleDate& date : dates) {
        date = ReadDate(in);
    }
    return dates;
}

class Writer {
public:
    explicit Writer(const SimState& state) : m_state(state) {}

    // A negative index, such as a draft's -1 for no contract, is written as a single false flag.
    void Contract(int index) {
        if (index < 0) {
            m_out.WriteBool(false);
            return;
        }
        const ContractState& contract = m_state.contracts[static_cast<std::size_t>(index)];
        m_out.WriteBool(true);
        // The month is named by its base symbol, year and month, so the file does not depend on
        // how contracts are indexed in the running broker.
        m_out.WriteString(m_state.bases[static_cast<std::size_t>(contract.base)].setup.baseSymbol);
        m_out.WriteInt32(contract.year);
        m_out.WriteInt32(contract.month);
    }

    void Draft(const DraftState& draft) {
        m_out.WriteString(draft.account);
        m_out.WriteBool(draft.hasAccount);
        Contract(draft.contract);
        m_out.WriteInt32(draft.side);
        m_out.WriteInt32(draft.quantity);
        m_out.WriteInt32(draft.type);
        m_out.WriteDouble(draft.price);
        m_out.WriteBool(draft.hasPrice);
        m_out.WriteDouble(draft.limitPrice);
        m_out.WriteInt32(draft.goodTillCancelled);
        m_out.WriteString(draft.comments);
        m_out.WriteInt32(draft.modifies);
    }

    void Position(const PositionState& position) {
        m_out.WriteInt32(position.serial);
        m_out.WriteString(position.account);
        Contract(position.contract);
        m_out.WriteInt32(position.net);
        m_out.WriteDouble(position.averagePrice);
        WriteDate(m_out, position.time);
        m_out.WriteDouble(position.fees);
        m_out.WriteDouble(position.totalFees);
        // Fill counts precede the fills. A fill's summary is written only when present, behind a
        // flag, and ReadCount and ReadBool on the reading side mirror this order exactly.
        m_out.WriteCount(position.fills.size());
        for (const FillState& fill : position.fills) {
            m_out.WriteInt32(fill.quantity);
            m_out.WriteInt32(fill.signedQuantity);
            m_out.WriteDouble(fill.price);
            m_out.WriteInt32(fill.execution);
            m_out.WriteBool(fill.summary.has_value());
            if (fill.summary) {
                m_out.WriteInt32(fill.summary->Volume());
                m_out.WriteDouble(fill.summary->Price());
                WriteDate(m_out, fill.summary->Time());
            }
        }
    }

    // Sections are written in a fixed order, which Reader::All reads back the same way. Changing
    // one side without the other breaks every file.
    std::string All() {
        m_out.WriteBytes(kSignature);
        m_out.WriteUInt32(kVersion);
        // Only the name, realized profit and fees of an account are kept. Its setup comes from the
        // broker's configuration when it loads.
        m_out.WriteCount(m_state.accounts.size());
        for (const AccountState& account : m_state.accounts) {
            m_out.WriteString(account.setup.name);
            m_out.WriteDouble(account.realized);
            m_out.WriteDouble(account.fees);
        }
        m_out.WriteCount(m_state.orders.size());
        for (const OrderState& order : m_state.orders) {
            m_out.WriteInt32(order.number);
            m_out.WriteString(order.account);
            m_out.WriteInt32(order.side);
            Contract(order.contract);
            WriteDate(m_out, order.time);
            m_out.WriteString(order.comments);
            m_out.WriteInt32(order.state);
            m_out.WriteInt32(order.quantity);
            m_out.WriteInt32(order.filled);
            m_out.WriteInt32(order.type);
            m_out.WriteDouble(order.price);
            m_out.WriteDouble(order.limitPrice);
            m_out.WriteBool(order.triggered);
            m_out.WriteInt32(order.duration);
            WriteTexts(m_out, order.commentEntries);
            // The reason is the refusal text that PlaceOrder stores on rejected orders.
            m_out.WriteString(order.reason);
            m_out.WriteCount(order.history.size());
            for (const plat::OleDate& date : order.history) {
                WriteDate(m_out, date);
            }
            m_out.WriteCount(order.executions.size());
            for (const int execution : order.executions) {
                m_out.WriteInt32(execution);
            }
            m_out.WriteInt32(order.ocoPartner);
            m_out.WriteCount(order.sendOnFill.size());
            for (const DraftState& draft : order.sendOnFill) {
                Draft(draft);
            }
            m_out.WriteBool(order.bracket);
        }
        m_out.WriteCount(m_state.executions.size());
        for (const ExecutionState& execution : m_state.executions) {
            m_out.WriteInt32(execution.order);
            m_out.WriteInt32(execution.quantity);
            m_out.WriteDouble(execution.price);
            WriteDate(m_out, execution.time);
        }
        m_out.WriteCount(m_state.positions.size());
        for (const PositionState& position : m_state.positions) {
            Position(position);
        }
        // The per-contract history lists are written as one flat list under a single total count.
        // Each position keeps its contract, so the loader can sort them back by contract.
        std::size_t closed = 0;
        for (const std::vector<PositionState>& perContract : m_state.closed) {
            closed += perContract.size();
        }
        m_out.WriteCount(closed);
        for (const std::vector<PositionState>& perContract : m_state.closed) {
            for (const PositionState& position : perContract) {
                Position(position);
            }
        }
        // The serial is saved so that positions opened after a load do not reuse serials from the
        // file.
        m_out.WriteInt32(m_state.nextPositionSerial);
        return m_out.Bytes();
    }

private:
    const SimState& m_state;
    plat::ArchiveWriter m_out;
};

// What the file holds, read whole before any of it reaches the state.
class Reader {
public:
    // The bytes are only viewed, so they must outlive the Reader.
    explicit Reader(std::string_view bytes) : m_in(bytes) {}

    struct Account {
        std::string name;
        double realized = 0.0;
        double fees = 0.0;
    };

    std::vector<Account> accounts;
    std::vector<OrderState> orders;
    std::vector<ExecutionState> executions;
    std::vector<PositionState> positions;
    std::vector<PositionState> closed;
    std::int32_t nextPositionSerial = 1;
    // The contract months named, in order of first mention; contract fields
    // hold indexes into it until they are resolved.
    std::vector<ContractKey> contracts;

    void All() {
        // The signature is checked first, so a file of another kind fails before any count is
        // trusted.
        if (m_in.ReadBytes(kSignature.size()) != kSignature) {
            throw StoreError("not a file of practice accounts");
        }
        // Only version 1 is read; any other number is refused with its value in the message.
        if (const std::uint32_t version = m_in.ReadUInt32(); version != kVersion) {
            throw StoreError("version " + std::to_string(version) + " of the file is not known");
        }
        accounts.resize(m_in.ReadCount(17));
        for (Account& account : accounts) {
            account.name = m_in.ReadString();
            account.realized = m_in.ReadDouble();
            account.fees = m_in.ReadDouble();
        }
        orders.resize(m_in.ReadCount(40));
        for (std::size_t i = 0; i < orders.size(); ++i) {
            OrderState& order = orders[i];
            order.number = m_in.ReadInt32();
            // Numbers must run 1, 2, 3 in file order, because FindOrder finds an order at number
            // minus one.
            if (order.number != static_cast<std::int32_t>(i) + 1) {
                throw StoreError("order " + std::to_string(order.number) + " is out of its place");
            }
            order.account = m_in.ReadString();
            order.side = m_in.ReadInt32();
            // An order must name a contract, while a draft may not, as Draft passes true.
            order.contract = Contract(false);
            order.time = ReadDate(m_in);
            order.comments = m_in.ReadString();
            order.state = m_in.ReadInt32();
            order.quantity = m_in.ReadInt32();
            order.filled = m_in.ReadInt32();
            order.type = m_in.ReadInt32();
            order.price = m_in.ReadDouble();
            order.limitPrice = m_in.ReadDouble();
            order.triggered = m_in.ReadBool();
            order.duration = m_in.ReadInt32();
            order.commentEntries = ReadTexts(m_in);
            order.reason = m_in.ReadString();
            order.history = ReadDates(m_in);
            order.executions.resize(m_in.ReadCount(4));
            for (int& execution : order.executions) {
                execution = m_in.ReadInt32();
            }
            order.ocoPartner = m_in.ReadInt32();
            order.sendOnFill.resize(m_in.ReadCount(30));
            for (DraftState& draft : order.sendOnFill) {
                Draft(draft);
            }
            order.bracket = m_in.ReadBool();
        }
        executions.resize(m_in.ReadCount(28));
        for (ExecutionState& execution : executions) {
            execution.order = m_in.ReadInt32();
            execution.quantity = m_in.ReadInt32();
            execution.price = m_in.ReadDouble();
            execution.time = ReadDate(m_in);
        }
        positions.resize(m_in.ReadCount(40));
        for (PositionState& position : positions) {
            Position(position);
        }
        closed.resize(m_in.ReadCount(40));
        for (PositionState& position : closed) {
            Position(position);
        }
        nextPositionSerial = m_in.ReadInt32();
        // Trailing bytes make the whole file refused rather than ignored.
        if (!m_in.AtEnd()) {
            throw StoreError("the file goes on after its end");
        }
        // Links are checked only after everything is read, because an order may name a partner or
        // execution that comes later in the file.
        Check();
    }

private:
    // Returns an index into contracts, not into the broker's list. For example, months read as
    // (ES,2019,3), (NQ,2019,3), (ES,2019,3) get 0, 1 and 0.
    int Contract(bool optional) {
        if (!m_in.ReadBool()) {
            if (!optional) {
                throw StoreError("an order or position without its contract");
            }
            return -1;
        }
        ContractKey key{m_in.ReadString(), m_in.ReadInt32(), m_in.ReadInt32()};
        // Months outside 1 to 12 and years outside 1900 to 9999 are refused before they are added.
        if (std::get<2>(key) < 1 || std::get<2>(key) > 12 || std::get<1>(key) < 1900 ||
            std::get<1>(key) > 9999) {
            throw StoreError("a contract month that cannot be");
        }
        const auto known = std::find(contracts.begin(), contracts.end(), key);
        if (known != contracts.end()) {
            return static_cast<int>(known - contracts.begin());
        }
        // A month not seen before takes the next index, so indexes follow order of first mention.
        contracts.push_back(std::move(key));
        return static_cast<int>(contracts.size()) - 1;
    }

    void Draft(DraftState& draft) {
        draft.account = m_in.ReadString();
        draft.hasAccount = m_in.ReadBool();
        draft.contract = Contract(true);
        draft.side = m_in.ReadInt32();
        draft.quantity = m_in.ReadInt32();
        draft.type = m_in.ReadInt32();
        draft.price = m_in.ReadDouble();
        draft.hasPrice = m_in.ReadBool();
        draft.limitPrice = m_in.ReadDouble();
        draft.goodTillCancelled = m_in.ReadInt32();
        draft.comments = m_in.ReadString();
        draft.modifies = m_in.ReadInt32();
    }

    void Position(PositionState& position) {
        position.serial = m_in.ReadInt32();
        position.account = m_in.ReadString();
        position.contract = Contract(false);
        position.net = m_in.ReadInt32();
        position.averagePrice = m_in.ReadDouble();
        position.time = ReadDate(m_in);
        position.fees = m_in.ReadDouble();
        position.totalFees = m_in.ReadDouble();
        position.fills.resize(m_in.ReadCount(24));
        for (FillState& fill : position.fills) {
            fill.quantity = m_in.ReadInt32();
            fill.signedQuantity = m_in.ReadInt32();
            fill.price = m_in.ReadDouble();
            fill.execution = m_in.ReadInt32();
            if (m_in.ReadBool()) {
                const int volume = m_in.ReadInt32();
                const double price = m_in.ReadDouble();
                // The date is read last, after the volume and price, matching the order in
                // Writer::Position.
                fill.summary = GvxSummary(volume, price, ReadDate(m_in));
            }
        }
    }

    // Links that point nowhere would be read outside the lists later.
    void Check() const {
        const auto order = [this](std::int32_t number) {
            // An order link may be 0, meaning none, or a number from 1 to the order count.
            return number == 0 || (number >= 1 && static_cast<std::size_t>(number) <= orders.size());
        };
        // An execution link may be -1, meaning none, or an index inside the executions list.
        const auto execution = [this](int index) {
            return index == -1 || (index >= 0 && static_cast<std::size_t>(index) < executions.size());
        };
        for (const OrderState& each : orders) {
            if (!order(each.ocoPartner) ||
                !std::all_of(each.executions.begin(), each.executions.end(),
                             [&](int index) { return index >= 0 && execution(index); })) {
                throw StoreError("order " + std::to_string(each.number) + " links to what is not there");
            }
        }
        for (const ExecutionState& each : executions) {
            // An execution must belong to a real order, so 0, which passes the order link check,
            // is refused here.
            if (!order(each.order) || each.order == 0) {
                throw StoreError("an execution of no order");
            }
        }
        // Fills of both open and closed positions are checked.
        for (const std::vector<PositionState>* list : {&positions, &closed}) {
            for (const PositionState& each : *list) {
                for (const FillState& fill : each.fills) {
                    if (!execution(fill.execution)) {
                        throw StoreError("a fill of no execution");
                    }
                }
            }
        }
    }

    plat::ArchiveReader m_in;
};

}  // namespace

std::string SaveAccounts(const SimState& state) {
    // A fresh Writer is made for each save, so each call builds the bytes from the start.
    return Writer(state).All();
}

void LoadAccounts(SimState& state, std::string_view bytes) {
    Reader file(bytes);
    try {
        file.All();
    } catch (const plat::ArchiveError& error) {
        // Archive read errors are turned into StoreError, so callers catch one kind of error for
        // any bad file.
        throw StoreError(error.what());
    }
    // Every contract month named must belong to a base contract the broker trades.
    std::vector<int> bases;
    // Every base symbol is checked before AddContract runs, so an unknown symbol stops the load
    // before any contract month is added.
    for (const auto& [symbol, year, month] : file.contracts) {
        const auto base = std::find_if(state.bases.begin(), state.bases.end(),
                                       [&symbol = symbol](const BaseState& b) { return b.setup.baseSymbol == symbol; });
        if (base == state.bases.end()) {
            throw StoreError("the broker trades no " + symbol + " contracts");
        }
        bases.push_back(static_cast<int>(base - state.bases.begin()));
    }
    std::vector<int> indexes;
    for (std::size_t i = 0; i < file.contracts.size(); ++i) {
        indexes.push_back(
            AddContract(state, bases[i], std::get<1>(file.contracts[i]), std::get<2>(file.contracts[i])));
    }
    const auto resolve = [&](int& contract) {
        // Drafts without a contract keep -1.
        if (contract >= 0) {
            contract = indexes[static_cast<std::size_t>(contract)];
        }
    };
    for (const Reader::Account& account : file.accounts) {
        // Accounts in the file that the broker does not configure are skipped. Configured accounts
        // missing from the file keep their current values.
        if (AccountState* found = state.FindAccount(account.name)) {
            found->realized = account.realized;
            found->fees = account.fees;
        }
    }
    for (OrderState& order : file.orders) {
        resolve(order.contract);
        for (DraftState& draft : order.sendOnFill) {
            resolve(draft.contract);
        }
    }
    // Orders, executions and open positions replace the state's lists as a whole.
    state.orders = std::move(file.orders);
    state.executions = std::move(file.executions);
    for (PositionState& position : file.positions) {
        resolve(position.contract);
    }
    state.positions = std::move(file.positions);
    for (PositionState& position : file.closed) {
        resolve(position.contract);
        // Closed positions go back into the history list of their resolved contract, in file
        // order.
        state.closed[static_cast<std::size_t>(position.contract)].push_back(std::move(position));
    }
    // The larger serial is kept, so a serial already given out in this run is never handed out
    // again.
    state.nextPositionSerial = std::max(state.nextPositionSerial, file.nextPositionSerial);
}

void ReadStore(SimState& state) {
    // The store file is made again from the configured path and trouble setting on each read, with
    // three texts passed to it.
    state.store = plat::StoreFile(state.config.storeFile,
                                  {"The practice accounts of the simulated futures broker",
                                   "the practice accounts", "The accounts start afresh."},
                                  state.config.storeTrouble);
    // LoadAccounts runs on the bytes that the store file reads. A StoreError thrown by it comes
    // from inside this callback.
    state.store.Read([&state](std::string_view bytes) { LoadAccounts(state, bytes); });
}

void WriteStore(SimState& state) {
    // SaveAccounts runs only when the store file asks for the bytes.
    state.store.Write([&state] { return SaveAccounts(state); });
}

}  // namespace GVXAPICOM::sim
