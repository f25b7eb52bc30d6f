/*
 * Implements the trade desk and the engine that creates desks, all working on the runtime's shared
 * state under its mutex. Each call first consults the scripted failures, then checks the login
 * through User where the call needs it, and refuses bad input through Refuse. Calls that change
 * orders, trades or OCO groups run inside Recorded, which appends the call to the runtime's call
 * list whether it succeeds or not and writes the store only on success. Changes reach the desks
 * through Publish. Each desk drains its own event queue with GetPendingEvents, which also resets
 * the desk's named event.
 */
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "trading/backends/plyx/runtime/SimulatedPlyxRuntimeObjects.h"
#include "trading/backends/plyx/runtime/SimulatedPlyxRuntimeStore.h"

namespace PLYXRT::sim {

namespace {

// Every Login is refused with this text while the config's newerRuntimeExists is set.
constexpr const char* kNewerRuntime =
    "There is a new version of PLYXOrvanta API, please run updater program.";
constexpr const char* kBadUser = "Incorrect user name or password. Login failed.";

// Percent-encodes a query value (letters, digits and -._~ stay).
std::string QueryValue(const std::string& text) {
    // For example, "Account Statement" becomes "Account%20Statement", while "5521001" stays as it
    // is. Each byte is cast to unsigned char, so each byte of a multibyte character is escaped
    // separately. The 4-byte buffer holds '%', two hex digits and the terminator.
    std::string encoded;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            char escape[4];
            std::snprintf(escape, sizeof escape, "%%%02X", c);
            encoded += escape;
        }
    }
    return encoded;
}

std::string DateValue(plat::OleDate date, const char* none) {
    // A raw value of 0.0 counts as unset: "from" then reads "open" and "to" reads "now".
    return date.Raw() == 0.0 ? std::string(none) : date.Format("%Y-%m-%d");
}

// The rates of the market at an order's placement or move.
void NoteMarket(OrderState& order, const OfferState& offer) {
    // The distance is in whole pips from the order's rate to the price on its own side: the ask
    // for a buy, the bid for a sell. For example, a buy at 1.1000 with ask 1.1062 and pip 0.0001
    // gives 62.
    order.sellRate = offer.bid;
    order.buyRate = offer.ask;
    order.distance = static_cast<std::int32_t>(
        std::lround(std::fabs(order.rate - (order.buy ? offer.ask : offer.bid)) / offer.pip));
}

PlyxDeskCall Call(std::string name, std::string id, double rate = 0.0, bool flag = false,
                  std::int32_t amount = 0) {
    PlyxDeskCall call;
    call.call = std::move(name);
    call.id = std::move(id);
    call.rate = rate;
    call.flag = flag;
    call.amount = amount;
    return call;
}

// Runs an order call and keeps it in the runtime's list of calls, with its
// refusal when it throws; what it changed goes to the store file.
template <typename Body>
void Recorded(SimState& state, PlyxDeskCall call, Body body) {
    // The body gets the record by reference so it can fill in the new id. On a ComError the text
    // is kept, the call is listed and the error is rethrown without a store write.
    try {
        body(call);
    } catch (const plat::ComError& error) {
        call.error = error.Description();
        state.calls.push_back(std::move(call));
        throw;
    }
    state.calls.push_back(std::move(call));
    WriteStore(state);
}

void RequireNoTrailing(double trailStep) {
    // Any nonzero step is refused, negative ones too.
    if (trailStep != 0.0) {
        Refuse("Trailing stops are not available on this account.");
    }
}

void RequireRate(double rate) {
    // Written as !(rate > 0.0) so that NaN is refused along with zero and negative rates.
    if (!(rate > 0.0)) {
        Refuse("The rate must be above 0.");
    }
}

// A stop lies on the losing side of the reference price, a limit on the winning side.
void RequireSide(bool buy, bool stop, double rate, double reference, const char* what) {
    // A buy stop and a sell limit must lie below the reference, while a buy limit and a sell stop
    // must not. A rate equal to the reference counts as not below, so it passes only for a buy
    // limit or a sell stop.
    bool below = rate < reference;
    if (below != (buy == stop)) {
        Refuse(std::string("The ") + (stop ? "stop" : "limit") + " rate is on the wrong side of the " + what +
               ".");
    }
}

}  // namespace

// Removes this desk's state from the runtime's list, so DropConnection, SendConnectionStatus and
// SendMessage no longer reach it.
SimDesk::~SimDesk() {
    std::lock_guard lock(m_state->mutex);
    std::erase(m_state->desks, m_desk);
}

const PlyxUserSetup& SimDesk::User() const {
    // A logged-out desk, or a user no longer in the config, is refused. The reference points into
    // the config's user list.
    const PlyxUserSetup* user = m_desk->loggedIn ? m_state->FindUser(m_desk->user) : nullptr;
    if (!user) {
        Refuse("The trade desk is not logged in.");
    }
    return *user;
}

OrderState& SimDesk::OwnOrder(const std::string& orderId) {
    OrderState* order = m_state->FindOrder(orderId);
    // An order of another user's account is reported exactly like an unknown id.
    if (!order || !m_state->OwnsAccount(User().user, order->accountId)) {
        Refuse("Order " + orderId + " was not found.");
    }
    return *order;
}

TradeState& SimDesk::OwnTrade(const std::string& tradeId) {
    TradeState* trade = m_state->FindTrade(tradeId);
    if (!trade || !m_state->OwnsAccount(User().user, trade->accountId)) {
        Refuse("Trade " + tradeId + " was not found.");
    }
    return *trade;
}

void SimDesk::Login(const std::string& user, const std::string& password, const std::string& url,
                    const std::string& connection) {
    std::lock_guard lock(m_state->mutex);
    // A scripted failure wins over every check, even for good credentials. The newer-runtime
    // refusal comes next and precedes all validation.
    m_state->CheckScripted({"Login"});
    if (m_state->config.newerRuntimeExists) {
        Refuse(kNewerRuntime);
    }
    if (connection != "Real" && connection != "Demo") {
        Refuse("Unknown connection kind: " + connection);
    }
    if (url.empty()) {
        Refuse("Login failed: no server address was given.");
    }
    const PlyxUserSetup* setup = m_state->FindUser(user);
    // A wrong connection kind for the user gets the same text as a wrong password.
    if (!setup || setup->password != password || setup->connection != connection) {
        Refuse(kBadUser);
    }
    m_desk->loggedIn = true;
    m_desk->user = user;
    MarkSeen(*m_state, *m_desk);
    Queue(*m_desk, {kEventConnection, {}, {}, kStatusConnected});
}

void SimDesk::Logout() {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"Logout"});
    // The queue is left as it is, so events queued before the logout can still be collected.
    m_desk->loggedIn = false;
    m_desk->seen.clear();
}

std::string SimDesk::GetEventName() {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"GetEventName"});
    return m_desk->event->Name();
}

PlyxEventKindMasks SimDesk::GetEventKindMask() {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"GetEventKindMask"});
    return {kMaskAdd, kMaskChange, kMaskRemove, kMaskConnection};
}

void SimDesk::EnablePendingEvents(std::int32_t mask) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"EnablePendingEvents"});
    m_desk->mask = mask;
    // A zero mask drops queued events and resets the event; any other mask is only stored.
    if (mask == 0) {
        m_desk->queue.clear();
        m_desk->event->Reset();
    }
}

std::shared_ptr<PlyxPendingEvents> SimDesk::GetPendingEvents() {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"GetPendingEvents"});
    // The whole queue is taken and left empty, so each event is handed out once.
    std::vector<EventData> events = std::exchange(m_desk->queue, {});
    m_desk->event->Reset();
    return std::make_shared<SimEvents>(m_state, std::move(events));
}

PlyxCell SimDesk::GetTradingSetting(const std::string& name) {
    std::lock_guard lock(m_state->mutex);
    // Two names can be scripted: the general one and one per setting, such as
    // "GetTradingSetting.BASE_UNIT_SIZE".
    m_state->CheckScripted({"GetTradingSetting", "GetTradingSetting." + name});
    // The login check comes before the overrides, so a logged-out desk is refused even for an
    // overridden name.
    const PlyxUserSetup& user = User();
    const auto& overrides = m_state->config.tradingSettings;
    if (auto it = overrides.find(name); it != overrides.end()) {
        return it->second;
    }
    if (name == "TP_94" || name == "TP_172") {
        // "N" for a first-in-first-out user, "Y" otherwise.
        return std::string(user.fifo ? "N" : "Y");
    }
    if (name == "SERVER_TIME_UTC") {
        return std::string("Y");
    }
    if (name == "BASE_TIME_ZONE") {
        return m_state->config.baseTimeZone;
    }
    if (name == "BASE_UNIT_SIZE") {
        return std::to_string(m_state->config.baseUnitSize);
    }
    Refuse("Unknown trading setting: " + name);
}

plat::OleDate SimDesk::GetServerTime() {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"GetServerTime"});
    return m_state->Now();
}

std::string SimDesk::GetServerName() {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"GetServerName"});
    // Called only for its login check; the result is unused.
    User();
    return m_state->config.serverName;
}

void SimDesk::GetVersion(const std::string& hostsUrl, const std::string& connection, std::string& version,
                         std::string& detail) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"GetVersion"});
    // No login is needed, so this works before Login.
    if (hostsUrl.empty()) {
        Refuse("The address of the host list is missing.");
    }
    if (connection != "Real" && connection != "Demo") {
        Refuse("Unknown connection kind: " + connection);
    }
    version = m_state->config.version;
    detail = "Orvanta trading runtime " + m_state->config.version;
}

std::string SimDesk::GetReportURL(const std::string& accountId, plat::OleDate from, plat::OleDate to,
                                  const std::string& format, const std::string& reportName,
                                  const std::string& language, std::int32_t reserved) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"GetReportURL"});
    // The checks run in order: the account, then the format (exact, case-sensitive), then the
    // report. For example, account 5521001 with both dates unset and report "Daily" gives
    // reportHost + "/statement?account=5521001&from=open&to=now&format=PDF&report=Daily&lang=...".
    if (!m_state->OwnsAccount(User().user, accountId)) {
        Refuse("Account " + accountId + " was not found.");
    }
    if (format != "PDF" && format != "HTML" && format != "XLS") {
        Refuse("Unknown report format: " + format);
    }
    if (reportName.empty() || reserved != 0) {
        Refuse("Unknown report.");
    }
    return m_state->config.reportHost + "/statement?account=" + QueryValue(accountId) +
           "&from=" + DateValue(from, "open") + "&to=" + DateValue(to, "now") + "&format=" + format +
           "&report=" + QueryValue(reportName) + "&lang=" + QueryValue(language);
}

std::shared_ptr<PlyxTable> SimDesk::GetTable(const std::string& name) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"GetTable", name + ".GetTable"});
    // The rendered result is discarded. The table object keeps only the state, the desk and the
    // name.
    RenderTable(*m_state, {}, name);  // refuses an unknown name
    return std::make_shared<SimTable>(m_state, m_desk, name);
}

void SimDesk::SetOfferStatus(const std::string& instrument, const std::string& status) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"SetOfferStatus"});
    User();
    OfferState* offer = m_state->FindOffer(instrument);
    if (!offer) {
        Refuse("Unknown instrument: " + instrument);
    }
    if (status != "Enabled" && status != "Disabled") {
        Refuse("Unknown offer status: " + status);
    }
    // Only the exact texts "Enabled" and "Disabled" are accepted; Publish then shows the change to
    // the desks.
    offer->enabled = status == "Enabled";
    Publish(*m_state);
}

std::int32_t SimDesk::GetMarketKind() {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"GetMarketKind"});
    return kKindMarket;
}

std::int32_t SimDesk::GetLimitEntryKind() {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"GetLimitEntryKind"});
    return kKindLimitEntry;
}

std::int32_t SimDesk::GetStopEntryKind() {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"GetStopEntryKind"});
    return kKindStopEntry;
}

void SimDesk::CreateOrder(std::int32_t kind, const std::string& /*reserved1*/, double rate,
                          double /*reserved2*/, const std::string& /*reserved3*/,
                          const std::string& accountId, const std::string& instrument, bool buy,
                          std::int32_t amount, const std::string& /*reserved4*/, PlyxCell& orderId,
                          PlyxCell& requestId) {
    std::lock_guard lock(m_state->mutex);
    // The record is built before the body, so even a scripted refusal is listed with its kind,
    // account and instrument.
    PlyxDeskCall call = Call("CreateOrder", {}, rate, buy, amount);
    call.kind = kind;
    call.account = accountId;
    call.instrument = instrument;
    Recorded(*m_state, std::move(call), [&](PlyxDeskCall& record) {
        m_state->CheckScripted({"CreateOrder"});
        const PlyxUserSetup& user = User();
        if (kind != kKindMarket && kind != kKindLimitEntry && kind != kKindStopEntry) {
            Refuse("Unknown order kind: " + std::to_string(kind));
        }
        if (!m_state->OwnsAccount(user.user, accountId)) {
            Refuse("Account " + accountId + " was not found.");
        }
        const OfferState* offer = m_state->FindOffer(instrument);
        // A disabled offer refuses new orders just like an unknown pair.
        if (!offer || !offer->enabled) {
            Refuse("The instrument " + instrument + " is not available.");
        }
        std::int32_t unit = m_state->config.baseUnitSize;
        // With unit 10000, 25000 is refused and 30000 is accepted.
        if (amount <= 0 || amount % unit != 0) {
            Refuse("The amount must be a positive multiple of " + std::to_string(unit) + ".");
        }
        OrderState order;
        order.accountId = accountId;
        order.instrument = instrument;
        order.kind = kind;
        order.buy = buy;
        order.amount = amount;
        order.time = m_state->Now();
        if (kind == kKindMarket) {
            // A market order takes its own side's price, ask for a buy and bid for a sell, and
            // ignores the rate given. Only entry orders note the market.
            order.rate = buy ? offer->ask : offer->bid;
        } else {
            RequireRate(rate);
            order.rate = rate;
            NoteMarket(order, *offer);
        }
        // Ids are drawn only after every check, so a refused order uses none.
        order.orderId = m_state->NewOrderId();
        order.requestId = m_state->NewRequestId();
        if (kind == kKindMarket) {
            // A market order is filled at once and never enters the order list. An entry order is
            // appended, and WorkOrders may fill it at once if the market has already reached its
            // rate.
            Fill(*m_state, order, order.rate);
        } else {
            m_state->orders.push_back(order);
            WorkOrders(*m_state);
        }
        Publish(*m_state);
        // Set only at the end, so a refused call's record keeps an empty id.
        record.id = order.orderId;
        orderId = order.orderId;
        requestId = order.requestId;
    });
}

void SimDesk::ChangeOrderRate(const std::string& orderId, double rate, double trailStep) {
    std::lock_guard lock(m_state->mutex);
    Recorded(*m_state, Call("ChangeOrderRate", orderId, rate), [&](PlyxDeskCall&) {
        m_state->CheckScripted({"ChangeOrderRate"});
        // The trailing check precedes the ownership check, so a nonzero step is refused even for
        // an unknown order.
        RequireNoTrailing(trailStep);
        OrderState& order = OwnOrder(orderId);
        RequireRate(rate);
        order.rate = rate;
        if (const OfferState* offer = m_state->FindOffer(order.instrument)) {
            NoteMarket(order, *offer);
        }
        // The moved rate may already be reached, so the orders are worked again right away.
        WorkOrders(*m_state);
        Publish(*m_state);
    });
}

void SimDesk::SetOrderStopLimit(const std::string& orderId, double rate, bool stop, double trailStep) {
    std::lock_guard lock(m_state->mutex);
    Recorded(*m_state, Call("SetOrderStopLimit", orderId, rate, stop), [&](PlyxDeskCall&) {
        m_state->CheckScripted({"SetOrderStopLimit"});
        RequireNoTrailing(trailStep);
        OrderState& order = OwnOrder(orderId);
        RequireRate(rate);
        // An order's stop or limit is judged against the order's own rate, not the market.
        RequireSide(order.buy, stop, rate, order.rate, "order's rate");
        (stop ? order.stop : order.limit) = rate;
        Publish(*m_state);
    });
}

void SimDesk::SetTradeStopLimit(const std::string& tradeId, double rate, bool stop, double trailStep) {
    std::lock_guard lock(m_state->mutex);
    Recorded(*m_state, Call("SetTradeStopLimit", tradeId, rate, stop), [&](PlyxDeskCall&) {
        m_state->CheckScripted({"SetTradeStopLimit"});
        RequireNoTrailing(trailStep);
        TradeState& trade = OwnTrade(tradeId);
        RequireRate(rate);
        // A trade's stop or limit is judged against the price it would close at now.
        RequireSide(trade.buy, stop, rate, ClosingPrice(*m_state, trade), "market");
        (stop ? trade.stop : trade.limit) = rate;
        Publish(*m_state);
    });
}

void SimDesk::RemoveOrderStopLimit(const std::string& orderId, bool stop) {
    std::lock_guard lock(m_state->mutex);
    Recorded(*m_state, Call("RemoveOrderStopLimit", orderId, 0.0, stop), [&](PlyxDeskCall&) {
        m_state->CheckScripted({"RemoveOrderStopLimit"});
        OrderState& order = OwnOrder(orderId);
        (stop ? order.stop : order.limit) = 0.0;
        Publish(*m_state);
    });
}

void SimDesk::RemoveTradeStopLimit(const std::string& tradeId, bool stop) {
    std::lock_guard lock(m_state->mutex);
    Recorded(*m_state, Call("RemoveTradeStopLimit", tradeId, 0.0, stop), [&](PlyxDeskCall&) {
        m_state->CheckScripted({"RemoveTradeStopLimit"});
        TradeState& trade = OwnTrade(tradeId);
        (stop ? trade.stop : trade.limit) = 0.0;
        Publish(*m_state);
    });
}

void SimDesk::DeleteOrder(const std::string& orderId) {
    std::lock_guard lock(m_state->mutex);
    Recorded(*m_state, Call("DeleteOrder", orderId), [&](PlyxDeskCall&) {
        m_state->CheckScripted({"DeleteOrder"});
        OrderState& order = OwnOrder(orderId);
        // The index comes from the reference's address within the vector's contiguous storage; the
        // reference is not used after the erase.
        m_state->orders.erase(m_state->orders.begin() + (&order - m_state->orders.data()));
        Publish(*m_state);
    });
}

void SimDesk::CloseTrade(const std::string& tradeId, std::int32_t amount, double rate,
                         const std::string& offerId, std::int32_t maxDeviation, PlyxCell& orderId,
                         PlyxCell& requestId) {
    std::lock_guard lock(m_state->mutex);
    Recorded(*m_state, Call("CloseTrade", tradeId, rate, false, amount), [&](PlyxDeskCall&) {
        m_state->CheckScripted({"CloseTrade"});
        TradeState& trade = OwnTrade(tradeId);
        const OfferState* offer = m_state->FindOffer(trade.instrument);
        // The caller's offer id must match the trade's pair, otherwise the close is refused.
        if (!offer || offer->offerId != offerId) {
            Refuse("Offer " + offerId + " is not the offer of trade " + tradeId + ".");
        }
        std::int32_t unit = m_state->config.baseUnitSize;
        // A partial close is allowed in unit steps. For example, a 30000 trade with unit 10000 may
        // close 10000, 20000 or 30000.
        if (amount <= 0 || amount > trade.amount || amount % unit != 0) {
            Refuse("The amount to close must be a positive multiple of " + std::to_string(unit) +
                   " up to the trade's amount.");
        }
        const AccountState* account = m_state->FindAccount(trade.accountId);
        if (account && account->fifo) {
            // Trades are scanned in list order up to this one. Any earlier trade of the same
            // account and pair means this trade is not the oldest.
            for (const TradeState& other : m_state->trades) {
                if (&other == &trade) {
                    break;
                }
                if (other.accountId == trade.accountId && other.instrument == trade.instrument) {
                    Refuse("FIFO rule: the oldest trade of " + trade.instrument + " must be closed first.");
                }
            }
        }
        double price = ClosingPrice(*m_state, trade);
        // The check applies only for a positive rate and a non-negative deviation. The tolerance
        // is maxDeviation pips plus a tenth of a pip. For example, with pip 0.0001 and deviation 2
        // the tolerance is 0.00021, so a gap of 0.0002 passes and 0.0003 is refused.
        if (rate > 0.0 && maxDeviation >= 0 &&
            std::fabs(price - rate) > maxDeviation * offer->pip + offer->pip / 10) {
            Refuse("The market has moved away from the requested rate.");
        }
        // The close gets fresh order and request ids, handed back through the output cells.
        std::string closeOrderId = m_state->NewOrderId();
        std::string closeRequestId = m_state->NewRequestId();
        CloseTradeAt(*m_state, tradeId, amount, price, closeOrderId, closeRequestId);
        Publish(*m_state);
        orderId = closeOrderId;
        requestId = closeRequestId;
    });
}

void SimDesk::CreateOcoGroup(const std::shared_ptr<PlyxOcoParts>& parts) {
    std::lock_guard lock(m_state->mutex);
    // Parts of another type cast to null. The call is still recorded, without members, and then
    // refused in the body.
    auto ours = std::dynamic_pointer_cast<SimOcoParts>(parts);
    PlyxDeskCall call = Call("CreateOcoGroup", {});
    if (ours) {
        call.members = ours->Ids();
    }
    Recorded(*m_state, std::move(call), [&](PlyxDeskCall&) {
        m_state->CheckScripted({"CreateOcoGroup"});
        // Parts made by another runtime instance are refused too, because their state differs.
        if (!ours || ours->State() != m_state) {
            Refuse("The OCO parts do not belong to this runtime.");
        }
        const std::vector<std::string>& ids = ours->Ids();
        if (ids.size() < 2) {
            Refuse("An OCO group needs at least two orders.");
        }
        // Every id is checked before any is changed, so a refusal leaves no order half grouped;
        // OwnOrder also refuses unknown ids.
        for (const std::string& id : ids) {
            if (OwnOrder(id).ocoGroup != 0) {
                Refuse("Order " + id + " is already in an OCO group.");
            }
        }
        // Group numbers come from a counter; 0 means no group.
        std::int32_t group = m_state->nextOcoGroup++;
        for (const std::string& id : ids) {
            OwnOrder(id).ocoGroup = group;
        }
        Publish(*m_state);
    });
}

void SimDesk::RemoveFromOcoGroup(const std::string& orderId) {
    std::lock_guard lock(m_state->mutex);
    Recorded(*m_state, Call("RemoveFromOcoGroup", orderId), [&](PlyxDeskCall&) {
        m_state->CheckScripted({"RemoveFromOcoGroup"});
        OrderState& order = OwnOrder(orderId);
        if (order.ocoGroup == 0) {
            Refuse("Order " + orderId + " is not in an OCO group.");
        }
        order.ocoGroup = 0;
        Publish(*m_state);
    });
}

std::shared_ptr<PlyxPriceHistory> SimDesk::GetPriceHistory(const std::string& instrument,
                                                           const std::string& period, plat::OleDate from,
                                                           plat::OleDate to, std::int32_t count, bool withBid,
                                                           bool withAsk) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"GetPriceHistory"});
    User();
    const OfferState* offer = m_state->FindOffer(instrument);
    if (!offer) {
        Refuse("Unknown instrument: " + instrument);
    }
    // From 1 to 300 bars per request, inclusive.
    if (count < 1 || count > 300) {
        Refuse("The number of bars must lie between 1 and 300.");
    }
    return std::make_shared<SimPriceHistory>(
        m_state, MakeBars(*m_state, *offer, period, from, to, count, withBid, withAsk));
}

std::shared_ptr<PlyxDesk> SimEngine::CreateDesk(const std::string& kind) {
    std::lock_guard lock(m_state->mutex);
    m_state->CheckScripted({"CreateDesk"});
    // "trader" is the only kind accepted.
    if (kind != "trader") {
        Refuse("Unknown desk kind: " + kind);
    }
    auto desk = std::make_shared<DeskState>();
    // A name left behind by an ended process of the same id is taken: the
    // next name is another.
    for (int attempt = 1; !desk->event; ++attempt) {
        try {
            desk->event = plat::NamedEvent::Create(plat::NamedEvent::UniqueName("PlyxTableEvent"), true);
        } catch (const plat::NamedEventError& error) {
            if (attempt == 3) {
                Refuse(error.what());
            }
        }
    }
    // The desk joins the runtime's list so runtime-wide events reach it; the SimDesk destructor
    // removes it again.
    m_state->desks.push_back(desk);
    return std::make_shared<SimDesk>(m_state, desk);
}

}  // namespace PLYXRT::sim
