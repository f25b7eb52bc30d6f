/*
 * Builds the rows of the desk's tables (offers, accounts, waiting orders, open and closed trades,
 * a per-pair summary and messages) from the simulated state, and derives margin, profit and
 * closing prices each time a row is built instead of storing them. RenderTable picks each table's
 * rows for one user. Publish renders every table again for each logged-in desk, compares the
 * result with the desk's last snapshot and queues add, change and remove events. MarkSeen takes a
 * snapshot without queuing anything. The Sim* row, rows, table, event, history and OCO-parts
 * objects lock the state's mutex and pass CheckScripted a list of call names, from the general to
 * the most specific, before doing their work.
 */
#include <algorithm>
#include <cmath>

#include "trading/backends/plyx/runtime/SimulatedPlyxRuntimeObjects.h"

namespace PLYXRT::sim {

namespace {

// Publish and MarkSeen walk the tables in this order, so the events of one publish arrive in it:
// offer changes first, then accounts, orders, trades, closed trades, summary and messages.
constexpr const char* kTables[] = {kTableOffers,       kTableAccounts, kTableOrders,  kTableTrades,
                                   kTableClosedTrades, kTableSummary,  kTableMessages};

// Rounds to cents with std::round, so halves go away from zero: 20.004 gives 2000.4, then 2000,
// then 20.00. Only the shown figures are rounded. The margin-call test in AccountRow uses the
// unrounded values.
double Money(double value) {
    return std::round(value * 100.0) / 100.0;
}

// Integer division truncates toward zero: 20000 gives 20 and 5000 gives 5, but 1500 gives 1, not
// 1.5.
std::int32_t Thousands(std::int32_t amount) {
    return amount / 1000;
}

std::string Side(bool buy) {
    return buy ? "B" : "S";
}

// ContractCurrency is the text before the '/'. For "AUD/CAD" it is "AUD", and for a name with no
// '/' find gives npos and substr keeps the whole name. A contract size of zero or less falls back
// to the configured base unit size. DefaultSortOrder is the offer's zero-based index plus one.
// QuoteID is text, while BidID and AskID keep the number.
RowData OfferRow(const SimState& state, const OfferState& offer) {
    return {offer.offerId,
            {{"OfferID", offer.offerId},
             {"Instrument", offer.setup.instrument},
             {"Bid", offer.bid},
             {"Ask", offer.ask},
             {"Hi", offer.hi},
             {"Low", offer.low},
             {"IntrB", offer.setup.buyInterest},
             {"IntrS", offer.setup.sellInterest},
             {"ContractCurrency", offer.setup.instrument.substr(0, offer.setup.instrument.find('/'))},
             {"ContractSize",
              offer.setup.contractSize > 0 ? offer.setup.contractSize : state.config.baseUnitSize},
             {"Digits", offer.digits},
             {"DefaultSortOrder", offer.index + 1},
             {"PipCost", PipCost(state, offer)},
             {"MMR", offer.setup.mmr},
             {"Time", offer.time},
             {"BidChangeDirection", offer.bidDirection},
             {"AskChangeDirection", offer.askDirection},
             {"HiChangeDirection", offer.hiDirection},
             {"LowChangeDirection", offer.lowDirection},
             {"QuoteID", std::to_string(offer.quoteId)},
             {"BidID", offer.quoteId},
             {"AskID", offer.quoteId}}};
}

// Walks every open trade of this account. Gross profit adds the trade's money at its current
// closing price. Used margin adds mmr per base unit size: mmr 50 on 20000 units with a base of
// 10000 gives 100. A trade whose pair has no offer adds to gross but not to margin. Equity is
// balance plus gross, and usable is equity minus used. The margin-call flags come from the
// unrounded usable value. DayPL is the day's realized profit plus the open gross. Hedging is "Y"
// unless the account is FIFO.
RowData AccountRow(const SimState& state, const AccountState& account) {
    double gross = 0.0;
    double used = 0.0;
    for (const TradeState& trade : state.trades) {
        if (trade.accountId != account.setup.accountId) {
            continue;
        }
        gross += TradeMoney(state, trade, ClosingPrice(state, trade));
        if (const OfferState* offer = state.FindOffer(trade.instrument)) {
            used += offer->setup.mmr * trade.amount / state.config.baseUnitSize;
        }
    }
    double equity = account.balance + gross;
    double usable = equity - used;
    return {account.setup.accountId,
            {{"AccountID", account.setup.accountId},
             {"AccountName", account.setup.name},
             {"Balance", Money(account.balance)},
             {"Equity", Money(equity)},
             {"DayPL", Money(account.dayRealized + gross)},
             {"NontrdEqty", Money(account.balance)},
             {"M2MEquity", Money(equity)},
             {"UsedMargin", Money(used)},
             {"UsableMargin", Money(usable)},
             {"GrossPL", Money(gross)},
             {"Kind", account.setup.kind},
             {"MarginCall", std::string(usable < 0.0 ? "Y" : "N")},
             {"IsUnderMarginCall", usable < 0.0},
             {"Hedging", std::string(account.fifo ? "N" : "Y")}}};
}

RowData OrderRow(const SimState& state, const OrderState& order) {
    const OfferState* offer = state.FindOffer(order.instrument);
    const AccountState* account = state.FindAccount(order.accountId);
    // Any kind other than the stop-entry kind shows as a limit entry "LE". The comparison below
    // gives 1 for a buy stop and a sell limit, and -1 for a buy limit and a sell stop.
    bool stop = order.kind == kKindStopEntry;
    // Side: 1 when the order waits above the market (a buy stop, a sell limit).
    std::int32_t side = (order.buy == stop) ? 1 : -1;
    // Only waiting entry orders have rows here, so status, stage, GTC and entry flag are fixed.
    // AccountName and OfferID are empty when the account or offer lookup fails. AmountK is the
    // truncated thousands.
    return {order.orderId,
            {{"OrderID", order.orderId},
             {"RequestID", order.requestId},
             {"AccountID", order.accountId},
             {"AccountName", account ? account->setup.name : std::string()},
             {"Type", std::string(stop ? "SE" : "LE")},
             {"Status", std::string("W")},
             {"StatusCaption", std::string("Waiting")},
             {"Instrument", order.instrument},
             {"Lot", order.amount},
             {"AmountK", Thousands(order.amount)},
             {"Rate", order.rate},
             {"SellRate", order.sellRate},
             {"BuyRate", order.buyRate},
             {"TradeID", std::string()},
             {"OfferID", offer ? offer->offerId : std::string()},
             {"BS", Side(order.buy)},
             {"Side", side},
             {"OCOBulkID", order.ocoGroup},
             // A member of an OCO group shows its own rate as its stop.
             {"Stop", order.ocoGroup != 0 ? order.rate : order.stop},
             {"Limit", order.limit},
             {"Stage", std::string("O")},
             {"Time", order.time},
             {"IsBuy", order.buy},
             {"IsEntryOrder", true},
             {"StatusCode", std::int32_t{0}},
             {"IsConditionalOrder", order.ocoGroup != 0},
             {"AtMarket", std::string("0")},
             {"TrlMinMove", std::int32_t{0}},
             {"TrlRate", 0.0},
             {"Distance", order.distance},
             {"GTC", std::string("GTC")},
             {"Kind", std::string("E")},
             {"QTXT", std::string()}}};
}

// Close, PL and GrossPL come from the current closing price on every render. A price move
// therefore changes the row, and Publish queues a change for the trade. Commission, interest and
// trailing move are always 0.
RowData TradeRow(const SimState& state, const TradeState& trade) {
    const OfferState* offer = state.FindOffer(trade.instrument);
    const AccountState* account = state.FindAccount(trade.accountId);
    double close = ClosingPrice(state, trade);
    return {trade.tradeId,
            {{"TradeID", trade.tradeId},
             {"AccountID", trade.accountId},
             {"AccountName", account ? account->setup.name : std::string()},
             {"OfferID", offer ? offer->offerId : std::string()},
             {"Instrument", trade.instrument},
             {"Lot", trade.amount},
             {"AmountK", Thousands(trade.amount)},
             {"BS", Side(trade.buy)},
             {"Open", trade.open},
             {"Close", close},
             {"Stop", trade.stop},
             {"UntTrlMove", 0.0},
             {"Limit", trade.limit},
             {"PL", TradePips(state, trade, close)},
             {"GrossPL", TradeMoney(state, trade, close)},
             {"Com", 0.0},
             {"Int", 0.0},
             {"Time", trade.time},
             {"IsBuy", trade.buy},
             {"Kind", std::string("M")},
             {"QuoteID", offer ? std::to_string(offer->quoteId) : std::string()},
             {"OpenOrderID", trade.openOrderId},
             {"OpenOrderReqID", trade.openOrderRequestId},
             {"QTXT", std::string()}}};
}

// A closed trade keeps the figures it had at close. Only the account name and offer id are looked
// up again, and they come out empty when the lookup fails.
RowData ClosedTradeRow(const SimState& state, const ClosedTradeState& closed) {
    const OfferState* offer = state.FindOffer(closed.instrument);
    const AccountState* account = state.FindAccount(closed.accountId);
    return {closed.tradeId,
            {{"TradeID", closed.tradeId},
             {"AccountID", closed.accountId},
             {"AccountName", account ? account->setup.name : std::string()},
             {"OfferID", offer ? offer->offerId : std::string()},
             {"Instrument", closed.instrument},
             {"Lot", closed.amount},
             {"AmountK", Thousands(closed.amount)},
             {"BS", Side(closed.buy)},
             {"Open", closed.open},
             {"Close", closed.close},
             {"PL", closed.pips},
             {"GrossPL", closed.money},
             {"OpenTime", closed.openTime},
             {"CloseTime", closed.closeTime},
             {"Kind", std::string("M")},
             {"OpenOrderID", closed.openOrderId},
             {"OpenOrderReqID", closed.openOrderRequestId},
             {"CloseOrderID", closed.closeOrderId},
             {"CloseOrderReqID", closed.closeOrderRequestId},
             {"OQTXT", std::string()},
             {"CQTXT", std::string()}}};
}

// One row per pair the user holds trades of: the buy and sell sides summed.
std::vector<RowData> SummaryRows(const SimState& state, const std::string& user) {
    // Goes through every offer in offer order, whether enabled or not. Index 0 of each pair of
    // sums is the sell side and index 1 the buy side. A pair with no trades in the user's accounts
    // gives no row.
    std::vector<RowData> rows;
    for (const OfferState& offer : state.offers) {
        double amount[2] = {0.0, 0.0};  // sell, buy
        double opened[2] = {0.0, 0.0};
        double money[2] = {0.0, 0.0};
        bool any = false;
        for (const TradeState& trade : state.trades) {
            if (trade.instrument != offer.setup.instrument || !state.OwnsAccount(user, trade.accountId)) {
                continue;
            }
            int side = trade.buy ? 1 : 0;
            amount[side] += trade.amount;
            // Sums price times amount for a weighted average. 10000 opened at 1.1000 and 30000 at
            // 1.1040 give (11000 + 33120) / 40000 = 1.1030, which average then rounds to the
            // offer's digits.
            opened[side] += trade.open * trade.amount;
            money[side] += TradeMoney(state, trade, ClosingPrice(state, trade));
            any = true;
        }
        if (!any) {
            continue;
        }
        // A side with no amount shows an average open of 0 instead of dividing by zero.
        auto average = [&](int side) {
            return amount[side] > 0.0 ? RoundToDigits(opened[side] / amount[side], offer.digits) : 0.0;
        };
        // Here the amounts are divided as doubles, so 1500 shows as 1.5, unlike Thousands. AmountK
        // is the net position: 20000 bought and 5000 sold give 15. GrossPL and NetPL are the same
        // sum, since no commission is charged.
        rows.push_back({offer.offerId,
                        {{"OfferID", offer.offerId},
                         {"DefaultSortOrder", offer.index + 1},
                         {"Instrument", offer.setup.instrument},
                         {"SellNetPL", Money(money[0])},
                         {"SellAmountK", amount[0] / 1000.0},
                         {"SellAvgOpen", average(0)},
                         {"BuyClose", offer.bid},
                         {"SellClose", offer.ask},
                         {"BuyAvgOpen", average(1)},
                         {"BuyAmountK", amount[1] / 1000.0},
                         {"BuyNetPL", Money(money[1])},
                         {"AmountK", (amount[1] - amount[0]) / 1000.0},
                         {"GrossPL", Money(money[0] + money[1])},
                         {"NetPL", Money(money[0] + money[1])}}});
    }
    return rows;
}

// Message rows take all their cells from the stored message. ContentType is always 0.
RowData MessageRow(const MessageState& message) {
    return {message.msgId,
            {{"ContentType", std::int32_t{0}},
             {"MsgID", message.msgId},
             {"Time", message.time},
             {"From", message.from},
             {"Type", message.type},
             {"Feature", message.feature},
             {"Text", message.text},
             {"MailType", message.mailType}}};
}

// A linear search for an exact column name that returns the first match. A null result lets each
// caller raise its own refusal text.
const PlyxCell* FindCell(const Cells& cells, const std::string& column) {
    auto it =
        std::find_if(cells.begin(), cells.end(), [&](const auto& cell) { return cell.first == column; });
    return it == cells.end() ? nullptr : &it->second;
}

// bool counts as a number, so SameValue compares true with 1 and false with 0.
bool IsNumber(const PlyxCell& cell) {
    return std::holds_alternative<std::int32_t>(cell) || std::holds_alternative<double>(cell) ||
           std::holds_alternative<bool>(cell);
}

// Numbers are compared by value whatever their alternative, so int 1, double 1.0 and true all
// match each other. Other cells need the same alternative and an equal value, so a text cell never
// matches a number.
bool SameValue(const PlyxCell& a, const PlyxCell& b) {
    if (IsNumber(a) && IsNumber(b)) {
        return CellDouble(a) == CellDouble(b);
    }
    return a == b;
}

// The table's current rows for the desk; throws when it is not logged in.
std::vector<RowData> DeskRows(const SimState& state, const DeskState& desk, const std::string& table) {
    // Every table read goes through here. When a session is dropped or was never opened, counts,
    // items and finds therefore fail instead of showing old rows.
    if (!desk.loggedIn) {
        Refuse("The trade desk is not logged in.");
    }
    return RenderTable(state, desk.user, table);
}

// Any kind not listed maps to 0, and Queue then drops such an event whatever the desk's mask.
std::int32_t MaskOf(std::int32_t kind) {
    switch (kind) {
        case kEventAdd:
            return kMaskAdd;
        case kEventChange:
            return kMaskChange;
        case kEventRemove:
            return kMaskRemove;
        case kEventConnection:
            return kMaskConnection;
        default:
            return 0;
    }
}

// emplace keeps the first row of an id that appears twice and ignores the rest. The rows are moved
// from, so the argument is taken by value.
std::map<std::string, Cells> ById(std::vector<RowData> rows) {
    std::map<std::string, Cells> byId;
    for (RowData& row : rows) {
        byId.emplace(std::move(row.id), std::move(row.cells));
    }
    return byId;
}

}  // namespace

// Offers are shared by all users but limited to enabled ones. Accounts are matched on their user,
// and orders, trades and closed trades on OwnsAccount. Messages with an empty user go to everyone.
// Any other table name is refused.
std::vector<RowData> RenderTable(const SimState& state, const std::string& user, const std::string& table) {
    std::vector<RowData> rows;
    if (table == kTableOffers) {
        for (const OfferState& offer : state.offers) {
            if (offer.enabled) {
                rows.push_back(OfferRow(state, offer));
            }
        }
    } else if (table == kTableAccounts) {
        for (const AccountState& account : state.accounts) {
            if (account.user == user) {
                rows.push_back(AccountRow(state, account));
            }
        }
    } else if (table == kTableOrders) {
        for (const OrderState& order : state.orders) {
            if (state.OwnsAccount(user, order.accountId)) {
                rows.push_back(OrderRow(state, order));
            }
        }
    } else if (table == kTableTrades) {
        for (const TradeState& trade : state.trades) {
            if (state.OwnsAccount(user, trade.accountId)) {
                rows.push_back(TradeRow(state, trade));
            }
        }
    } else if (table == kTableClosedTrades) {
        for (const ClosedTradeState& closed : state.closedTrades) {
            if (state.OwnsAccount(user, closed.accountId)) {
                rows.push_back(ClosedTradeRow(state, closed));
            }
        }
    } else if (table == kTableSummary) {
        rows = SummaryRows(state, user);
    } else if (table == kTableMessages) {
        for (const MessageState& message : state.messages) {
            if (message.user.empty() || message.user == user) {
                rows.push_back(MessageRow(message));
            }
        }
    } else {
        Refuse("Unknown table: " + table);
    }
    return rows;
}

// An event whose kind the desk has not enabled is neither queued nor signalled, so a disabled
// desk's named event stays clear. Each queued event sets the desk's event again.
void Queue(DeskState& desk, EventData event) {
    if ((desk.mask & MaskOf(event.kind)) == 0) {
        return;
    }
    desk.queue.push_back(std::move(event));
    desk.event->Set();
}

// Desks that are not logged in are skipped, and their snapshots are left untouched. For each
// table, a row whose id is new gives an add, a row whose cells differ gives a change, and then
// each id missing from the new render gives a remove. Changes are therefore queued before removes
// within one table. Whole cell lists are compared, so a derived cell such as Close or PL moving
// with the price is enough for a change.
void Publish(SimState& state) {
    for (const std::shared_ptr<DeskState>& desk : state.desks) {
        if (!desk->loggedIn) {
            continue;
        }
        for (const char* table : kTables) {
            std::vector<RowData> rows = RenderTable(state, desk->user, table);
            // operator[] makes an empty snapshot the first time a table is seen, so all of its
            // rows then come out as adds.
            std::map<std::string, Cells>& seen = desk->seen[table];
            for (const RowData& row : rows) {
                auto it = seen.find(row.id);
                if (it == seen.end()) {
                    Queue(*desk, {kEventAdd, row.id, table, {}});
                } else if (it->second != row.cells) {
                    Queue(*desk, {kEventChange, row.id, table, {}});
                }
            }
            std::map<std::string, Cells> now = ById(std::move(rows));
            for (const auto& [id, cells] : seen) {
                if (now.find(id) == now.end()) {
                    Queue(*desk, {kEventRemove, id, table, {}});
                }
            }
            // The snapshot is replaced only after both comparisons, so the next publish compares
            // against this render and removed ids stop being reported.
            seen = std::move(now);
        }
    }
}

// Rebuilds every table's snapshot without queuing anything. Rows that already exist at that point
// are not reported as adds by the next Publish.
void MarkSeen(SimState& state, DeskState& desk) {
    desk.seen.clear();
    for (const char* table : kTables) {
        desk.seen[table] = ById(RenderTable(state, desk.user, table));
    }
}

// ---------------------------------------------------------------------------

PlyxCell SimRow::GetCell(const std::string& column) const {
    // The names run from the general to the specific, so a failure scripted for
    // "Offers.Row.GetCell.Bid" hits only that column of that table. The cells were captured when
    // the row object was made, so a row keeps the values of that moment.
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"Row.GetCell", m_table + ".Row.GetCell", m_table + ".Row.GetCell." + column});
    const PlyxCell* cell = FindCell(m_cells, column);
    if (!cell) {
        Refuse("Unknown column of " + m_table + ": " + column);
    }
    return *cell;
}

std::int32_t SimRows::GetCount() const {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"Rows.GetCount", m_table + ".Rows.GetCount"});
    // The table is rendered again on each count, so the count follows the state at the moment it
    // is asked for.
    return static_cast<std::int32_t>(DeskRows(*m_state, *m_desk, m_table).size());
}

std::shared_ptr<PlyxRow> SimRows::GetItem(std::int32_t index) const {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"Rows.GetItem", m_table + ".Rows.GetItem"});
    std::vector<RowData> rows = DeskRows(*m_state, *m_desk, m_table);
    // Indexes start at 1: 0 and count + 1 are refused. Each call renders again, so items of one
    // SimRows can come from different moments.
    if (index < 1 || static_cast<std::size_t>(index) > rows.size()) {
        Refuse("Row index out of range: " + std::to_string(index));
    }
    return std::make_shared<SimRow>(m_state, m_table,
                                    std::move(rows[static_cast<std::size_t>(index) - 1].cells));
}

std::shared_ptr<PlyxRows> SimTable::GetRows() const {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"Table.GetRows", m_table + ".GetRows"});
    // The rows object holds only the table name and desk, and renders nothing until it is asked.
    return std::make_shared<SimRows>(m_state, m_desk, m_table);
}

std::int32_t SimTable::GetRowCount() const {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"Table.GetRowCount", m_table + ".GetRowCount"});
    return static_cast<std::int32_t>(DeskRows(*m_state, *m_desk, m_table).size());
}

std::shared_ptr<PlyxRow> SimTable::FindRow(const std::string& column, const PlyxCell& value) const {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"Table.FindRow", m_table + ".FindRow"});
    // The first matching row wins. An unknown column is refused only when a row exists. With no
    // rows the loop ends and the "No row" refusal is given instead.
    for (RowData& row : DeskRows(*m_state, *m_desk, m_table)) {
        const PlyxCell* cell = FindCell(row.cells, column);
        if (!cell) {
            Refuse("Unknown column of " + m_table + ": " + column);
        }
        if (SameValue(*cell, value)) {
            return std::make_shared<SimRow>(m_state, m_table, std::move(row.cells));
        }
    }
    Refuse("No row of " + m_table + " has " + column + " " + CellText(value) + ".");
}

// Each event object answers from the data it holds, not from the desk's queue, so later events do
// not change it.
std::int32_t SimEvent::Kind() const {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"Event.Kind"});
    return m_data.kind;
}

std::string SimEvent::RowID() const {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"Event.RowID"});
    return m_data.rowId;
}

std::string SimEvent::TableName() const {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"Event.TableName"});
    return m_data.table;
}

std::string SimEvent::StatusText() const {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"Event.StatusText"});
    return m_data.status;
}

// Counts the batch this object holds, not what has been queued since.
std::int32_t SimEvents::Count() const {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"Events.Count"});
    return static_cast<std::int32_t>(m_events.size());
}

std::shared_ptr<PlyxPendingEvent> SimEvents::Item(std::int32_t index) const {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"Events.Item"});
    // As with rows, the index starts at 1 and is checked against the held batch.
    if (index < 1 || static_cast<std::size_t>(index) > m_events.size()) {
        Refuse("Event index out of range: " + std::to_string(index));
    }
    return std::make_shared<SimEvent>(m_state, m_events[static_cast<std::size_t>(index) - 1]);
}

std::int32_t SimPriceHistory::GetCount() const {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"PriceHistory.GetCount"});
    return static_cast<std::int32_t>(m_bars.size());
}

// Bars are served from the list held by this object, with 1-based indexes.
PlyxPriceBar SimPriceHistory::GetItem(std::int32_t index) const {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"PriceHistory.GetItem"});
    if (index < 1 || static_cast<std::size_t>(index) > m_bars.size()) {
        Refuse("Bar index out of range: " + std::to_string(index));
    }
    return m_bars[static_cast<std::size_t>(index) - 1];
}

// An id that is already in the list is ignored. Members keep the order of their first Add, which
// the call log later reports.
void SimOcoParts::Add(const std::string& orderId) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"OcoParts.Add"});
    if (std::find(m_ids.begin(), m_ids.end(), orderId) == m_ids.end()) {
        m_ids.push_back(orderId);
    }
}

}  // namespace PLYXRT::sim
