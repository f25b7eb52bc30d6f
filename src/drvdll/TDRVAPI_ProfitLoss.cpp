/*
 * Each request sets a per-account state text of markers and starts balance, position and order
 * status requests. ProcessPandLStates waits until -TRA-, -BAL- and -POS- are gone, then turns
 * -QUO- into one "-@SYMBOL-" marker per symbol and starts quote requests. StorePandLQuote removes
 * these markers as quotes arrive, and an emptied state becomes "CALCIT<index>", which the next
 * pass hands to ComputePandL. ProcessLiquidations acts on states that start with "-GOT-" and sends
 * the planned cancels and closing orders. State texts and account tables are changed under
 * m_tradingLock, while requests, order commands and callbacks are made after it is released.
 */
#include <algorithm>
#include <chrono>
#include <exception>
#include <mutex>
#include <thread>

#include "DRVAccountParams.h"
#include "DRVLiquidation.h"
#include "DRVOrderText.h"
#include "DRVProfitLoss.h"
#include "DRVTextHelpers.h"
#include "TDRVAPI.h"

// Profit and loss of an account, and its liquidation: both gather several
// replies, tracked by per-account state texts the worker looks at each pass.

namespace {

bool Holds(const std::string& text, std::string_view part) {
    return text.find(part) != std::string::npos;
}

}  // namespace

// Holds the quote table behind m_pandLQuotes. It is created on the first stored quote and copied
// out whole for each computation.
struct TDRVAPI::PandLQuoteBook {
    drv::PandLQuoteTable table;
};

void TDRVAPI::RequestPandL(const std::string& accountId) {
    const int index = AccountIndexExact(accountId);
    if (index < 0)
        return;
    {
        std::lock_guard lock(m_tradingLock);
        EnsureAccountTables();
        // Each marker stands for a reply still awaited. A new request replaces any state left from
        // an earlier one.
        m_pandLStates[index] = "-POS--BAL--TRA--QUO-";
        TAccountParams& account = (*m_accountParams)[index];
        // Keeps the account's last order status as it was when this calculation began.
        account.lastOrderStatusAtPandL = account.lastOrderStatus;
    }
    int32_t positions = 0;
    RequestBalancesAndPositions(accountId, true, "PANDL", positions);
    int32_t fillsId = 0, fillsCount = 0, ordersId = 0, ordersCount = 0;
    RequestOrderStatuses(true, accountId, "PANDL", fillsId, fillsCount, ordersId, ordersCount, "");
}

void TDRVAPI::RequestLiquidation(int subscriberId, const std::string& accountId, const std::string& kinds) {
    // Only kinds holding E or O are acted on, the letters logged for equity and option batches.
    if (!Holds(kinds, "E") && !Holds(kinds, "O"))
        return;
    const int index = AccountIndexExact(accountId);
    if (index < 0)
        return;
    {
        std::lock_guard lock(m_tradingLock);
        EnsureAccountTables();
        // For example, subscriber 12 and kinds "EO" give "-POS--TRA--GOT-|12|EO". Once -POS- and
        // -TRA- are removed, the state starts with "-GOT-" and ProcessLiquidations takes it.
        m_liquidationStates[index] = "-POS--TRA--GOT-|" + std::to_string(subscriberId) + "|" + kinds;
    }
    int32_t positions = 0;
    RequestBalancesAndPositions(accountId, true, "LIQ", positions);
    int32_t fillsId = 0, fillsCount = 0, ordersId = 0, ordersCount = 0;
    RequestOrderStatuses(true, accountId, "LIQ", fillsId, fillsCount, ordersId, ordersCount, "");
}

void TDRVAPI::StoreTransactionCopies(bool forPandL, const std::string& accountId,
                                     const std::vector<OrderStatusRecord>& orders,
                                     const std::vector<FillRecord>& fills) {
    const int index = FindAccountNoCase(accountId);
    // An id that matches no account is logged and its orders and fills are dropped, leaving the
    // state's -TRA- in place.
    if (index < 0) {
        Log(1, "ORDSTAT: transactions of an unknown account dropped: " + accountId);
        return;
    }
    std::string letters;
    // One asset letter per fill, in fill order, which ComputePandL pairs back with the fills by
    // index.
    for (const FillRecord& fill : fills)
        letters += drv::FillAssetLetter(fill, orders);
    std::lock_guard lock(m_tradingLock);
    EnsureAccountTables();
    TAccountParams& account = (*m_accountParams)[index];
    if (forPandL) {
        account.pandLOrders = orders;
        account.pandLFills = fills;
        account.pandLFillAssets = letters;
        account.pandLTime = ::NowUTC();
        RemoveMarker(m_pandLStates[index], "-TRA-");
    } else {
        account.liquidationOrders = orders;
        account.liquidationFills = fills;
        account.liquidationFillAssets = letters;
        RemoveMarker(m_liquidationStates[index], "-TRA-");
    }
}

void TDRVAPI::StorePandLQuote(int accountIndex, const std::string& symbol, double last, double base,
                              const std::string& tradeTime) {
    std::lock_guard lock(m_tradingLock);
    EnsureAccountTables();
    if (!m_pandLQuotes)
        m_pandLQuotes = std::make_shared<PandLQuoteBook>();
    // The quote is stored by symbol for all accounts, even when the index is out of range; only
    // the state update is skipped then.
    drv::PandLQuote& quote = m_pandLQuotes->table[symbol];
    quote.last = last;
    quote.base = base;
    quote.tradeTime = tradeTime;
    if (accountIndex < 0 || accountIndex >= static_cast<int>(m_pandLStates.size()))
        return;
    std::string& state = m_pandLStates[accountIndex];
    const std::string marker = "-@" + symbol + "-";
    // For example, with state "-@A--@B-", a quote for A leaves "-@B-". A quote for B then empties
    // it, and for index 3 it becomes "CALCIT3".
    if (const auto at = state.find(marker); at != std::string::npos) {
        state.erase(at, marker.size());
        if (state.empty())
            state = "CALCIT" + std::to_string(accountIndex);
    }
}

void TDRVAPI::ProcessPandLStates() {
    // Pending pair replacements are looked after on every pass, before the early return.
    LookAfterOcaReplacements();
    struct QuoteRequest {
        int accountIndex;
        std::string symbols;
    };
    std::vector<QuoteRequest> requests;
    std::vector<int> ready;
    {
        std::lock_guard lock(m_tradingLock);
        if (std::all_of(m_pandLStates.begin(), m_pandLStates.end(), [](const auto& s) { return s.empty(); }))
            return;  // nothing asked for: the usual pass
        EnsureAccountTables();
        for (size_t i = 0; i < m_pandLStates.size(); ++i) {
            std::string& state = m_pandLStates[i];
            // Empty states are skipped, as are states still waiting for transactions, balances or
            // positions.
            if (state.empty() || Holds(state, "-TRA-") || Holds(state, "-BAL-") || Holds(state, "-POS-"))
                continue;
            if (!Holds(state, "-QUO-")) {
                // A state with only quote markers left keeps waiting. A state marked CALCIT is
                // cleared and computed after the lock is released.
                if (state.rfind("CALCIT", 0) == 0) {
                    ready.push_back(static_cast<int>(i));
                    state.clear();
                }
                continue;
            }
            const TAccountParams& account = (*m_accountParams)[i];
            const std::vector<std::string> symbols =
                drv::PandLSymbols(account.positions, account.pandLOrders);
            std::string markers;
            for (const std::string& symbol : symbols)
                markers += "-@" + symbol + "-";
            // Each -QUO- is replaced by the symbol markers, and the search resumes after the
            // inserted text.
            for (auto at = state.find("-QUO-"); at != std::string::npos;
                 at = state.find("-QUO-", at + markers.size()))
                state.replace(at, 5, markers);
            // With no symbols there is nothing to quote, so the account is marked for computing on
            // the next pass.
            if (symbols.empty()) {
                state = "CALCIT" + std::to_string(i);
                continue;
            }
            // Symbols are requested in batches, each tagged "PANDL:" plus the account index.
            for (const std::string& batch : drv::PandLQuoteBatches(symbols))
                requests.push_back({static_cast<int>(i), batch});
        }
    }
    for (int index : ready)
        ComputePandL(index);
    for (const QuoteRequest& request : requests) {
        int32_t count = 0;
        StartXMLQuotes(0, request.symbols, "PANDL:" + std::to_string(request.accountIndex), true, count);
    }
}

void TDRVAPI::ComputePandL(int accountIndex) {
    std::vector<PositionRecord> positions;
    std::vector<drv::PandLFill> fills;
    drv::PandLQuoteTable quotes;
    {
        std::lock_guard lock(m_tradingLock);
        EnsureAccountTables();
        if (accountIndex < 0 || accountIndex >= static_cast<int>(m_accountParams->size()))
            return;
        const TAccountParams& account = (*m_accountParams)[accountIndex];
        positions = account.positions;
        // Fills past the end of the asset letters get '\0'.
        for (size_t i = 0; i < account.pandLFills.size(); ++i)
            fills.push_back({account.pandLFills[i],
                             i < account.pandLFillAssets.size() ? account.pandLFillAssets[i] : '\0'});
        if (m_pandLQuotes)
            quotes = m_pandLQuotes->table;
    }
    const drv::PandLResult result = drv::ComputeProfitLoss(positions, fills, quotes);
    if (LogLevel() >= 5) {
        for (const std::string& line : result.log)
            Log(5, line);
    }
    const std::vector<TAccountInfo> accounts = Accounts();
    // An index past the account list gives the callback an empty account id.
    const std::string accountId =
        accountIndex < static_cast<int>(accounts.size()) ? accounts[accountIndex].accountId : std::string();
    {
        std::lock_guard lock(m_tradingLock);
        // The latest totals and their account are stored under the lock before the callback is
        // made.
        m_currentAccountIndex = accountIndex;
        m_pandLTotal = result.total;
        m_pandLRealised = result.realized;
        m_pandLUnrealised = result.unrealized;
    }
    CallPandLCallback(accountId, result.total, result.realized, result.unrealized);
}

void TDRVAPI::ProcessLiquidations() {
    struct Work {
        std::string accountId;
        int subscriberId;
        drv::LiquidationPlan plan;
    };
    std::vector<Work> work;
    {
        std::lock_guard lock(m_tradingLock);
        // Only states starting with "-GOT-", which appears once the -POS- and -TRA- markers ahead
        // of it are gone, are acted on.
        if (std::none_of(m_liquidationStates.begin(), m_liquidationStates.end(),
                         [](const auto& s) { return s.rfind("-GOT-", 0) == 0; }))
            return;  // nothing to carry out: the usual pass
        const std::vector<TAccountInfo> accounts = Accounts();
        EnsureAccountTables();
        for (size_t i = 0; i < m_liquidationStates.size(); ++i) {
            std::string& state = m_liquidationStates[i];
            if (state.rfind("-GOT-", 0) != 0)
                continue;
            // substr(6) skips "-GOT-|", so "-GOT-|12|EO" gives subscriber text "12" and kinds
            // "EO". With no second bar, the kinds default to "E".
            std::string rest = state.size() > 6 ? state.substr(6) : std::string();
            std::string kinds = "E";
            if (const auto bar = rest.find('|'); bar != std::string::npos) {
                kinds = rest.substr(bar + 1);
                rest.erase(bar);
            }
            // The state is cleared before planning, so each liquidation runs at most once, even
            // for an index past the account list.
            state.clear();
            if (i >= accounts.size())
                continue;
            const TAccountParams& account = (*m_accountParams)[i];
            work.push_back({accounts[i].accountId, ::GetIntVal(rest, 0),
                            drv::PlanLiquidation(accounts[i].accountId, kinds, account.positions,
                                                 account.liquidationOrders)});
        }
    }
    for (const Work& item : work) {
        for (const std::string& refused : item.plan.refused)
            Log(1, "LIQUIDATE: refused, it would change the order text: " + refused);
        std::string result;
        // Cancels of open orders are sent before any closing batch.
        if (!item.plan.cancelIds.empty())
            OrderCommand(true, item.subscriberId, result, "", item.plan.cancelIds, drv::kCancelOrders,
                         drv::kEquity);
        for (const drv::LiquidationBatch& batch : item.plan.batches) {
            // The broker is given a moment per closing order.
            std::this_thread::sleep_for(m_liquidationPause * batch.orderCount);
            Log(1, std::string("LIQUIDATE: sending ") + (batch.securityKind == drv::kEquity ? "E " : "O ") +
                       batch.orders);
            OrderCommand(true, item.subscriberId, result, "", batch.orders, drv::kPlaceOrders,
                         batch.securityKind);
        }
    }
}
