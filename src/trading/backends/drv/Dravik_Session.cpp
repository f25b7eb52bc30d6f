/*
 * Carries the session side of the stocks back-end: logging in through the library, checking and
 * subscribing symbols, and answering quote and account queries from cached maps. Login reopens a
 * session only after a log-out, then hands the library the connection's credentials and starts the
 * session. Quote records are cached in m_quotes under m_quotesLock by CheckSymbol and read by the
 * price, venue, pip and quote getters. Accounts sit in m_accounts under m_accountsLock;
 * SelectAccount picks one and requests its balances, positions, transactions and last order
 * status, which the getters and position totals then read.
 */
#include <cmath>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "platform/MessageBus.h"
#include "trading/backends/drv/Dravik.h"

namespace TRAPI::DRV {

namespace {

// The library's streaming services the adapter subscribes.
constexpr std::int32_t kServiceQuotes = 1;
constexpr std::int32_t kServiceBook = 7;
constexpr std::int32_t kServiceTotalView = 8;

constexpr char kAdapterText[] = "Stocks Dravik Account";

}  // namespace

std::string Dravik::GetSettingsPrefix() const {
    return "DRV_";
}

bool Dravik::Login(HWND replyWindow) {
    if (m_loggedOut) {
        OpenSession();
    }
    // A handle of zero or below means no session: false is returned before the reply window or the
    // pending flag is set.
    if (m_sessionHandle <= 0) {
        return false;
    }
    m_replyWindow = replyWindow;
    m_loginPending = true;
    const std::string user = m_connection->GetUser();
    const std::string password = m_connection->GetPassword();
    m_drv.DRVSetLoginInfo(m_sessionHandle, user.c_str(), password.c_str());
    if (m_drv.DRVStart(m_sessionHandle) < 0) {
        // The session never starts, so no status will answer the window.
        PostLogonReply(kLoginNoSession);
    }
    // True even when the start failed, because that failure has already been posted to the reply
    // window.
    return true;
}

bool Dravik::IsBrokerAccount() {
    return true;
}

bool Dravik::HasStreamingData() {
    return true;
}

int Dravik::CheckSymbol(const std::string& symbol) {
    std::int32_t syncId = 0;
    const std::int32_t count = m_drv.DRVRequestSnapshotQuotesX(m_sessionHandle, symbol.c_str(), &syncId);
    // A count of zero or below from the snapshot request is passed back unchanged, and nothing is
    // cached.
    if (count <= 0) {
        return count;
    }
    std::vector<DRVL1Quote> records(static_cast<std::size_t>(count));
    if (m_drv.DRVGetSyncResult(m_sessionHandle, syncId, records.data()) < 0) {
        return 0;
    }
    // A record whose high is zero counts as no quote: 0 is returned and the record is not cached.
    if (records[0].high == 0.0) {
        return 0;
    }
    Guard quotesGuard(m_quotesLock);
    // Only the first of the returned records is cached, under the symbol as the caller spelled it.
    m_quotes[symbol] = records[0];
    return 2;
}

void Dravik::SubscribeQuotes(const std::string& symbol) {
    m_drv.DRVSubscribe(m_sessionHandle, m_subscriberId, symbol.c_str(), kServiceQuotes);
}

int Dravik::GetPriceDecimals(const std::string& symbol) {
    Guard quotesGuard(m_quotesLock);
    const auto found = m_quotes.find(symbol);
    // Two decimals are used when the symbol has no cached quote or its digits are zero or below.
    return found != m_quotes.end() && found->second.digits > 0 ? found->second.digits : 2;
}

void Dravik::GetSessionHours(const std::string& /*symbol*/, int& start, int& end) {
    start = kSessionOpen;
    end = kSessionClose;
}

void Dravik::ToExchangeTime(const std::string& /*symbol*/, plat::OleDate& /*date*/) {}

void Dravik::SubscribeDepthAndHistory(const std::string& symbol) {
    m_drv.DRVSubscribe(m_sessionHandle, m_subscriberId, symbol.c_str(), kServiceBook);
    m_drv.DRVSubscribe(m_sessionHandle, m_subscriberId, symbol.c_str(), kServiceTotalView);
}

void Dravik::UnsubscribeDepth() {}

int Dravik::GetAccountCount() {
    Guard accountsGuard(m_accountsLock);
    return static_cast<int>(m_accounts.size());
}

const std::string& Dravik::GetAccountId(int index) {
    Guard accountsGuard(m_accountsLock);
    static const std::string empty;
    // The index counts entries in the map's iteration order, and an index outside the map gets a
    // reference to a static empty text.
    if (index < 0 || index >= static_cast<int>(m_accounts.size())) {
        return empty;
    }
    auto entry = m_accounts.begin();
    std::advance(entry, index);
    // The texts handed out live as long as the adapter.
    for (const std::string& text : m_accountIdTexts) {
        if (text == entry->first) {
            return text;
        }
    }
    // The first request for an id stores a copy of it, and later requests for the same id return
    // that copy.
    m_accountIdTexts.push_back(entry->first);
    return m_accountIdTexts.back();
}

void Dravik::SelectAccount(const std::string& accountId) {
    {
        Guard accountsGuard(m_accountsLock);
        // An unknown id leaves the selection as it was and sends no requests.
        if (m_accounts.find(accountId) == m_accounts.end()) {
            return;
        }
        m_selectedAccountId = accountId;
        m_drv.DRVRequestBalancesAndPositions(m_sessionHandle, accountId.c_str());
        // Each positions request's account is queued in m_positionRequestAccounts, as
        // RequestOrderRefresh and RequestAccountUpdate also do.
        m_positionRequestAccounts.push_back(accountId);
        m_drv.DRVRequestTransactions(m_sessionHandle, accountId.c_str(), "type=all");
        m_drv.DRVRequestLastOrderStatus(m_sessionHandle, accountId.c_str());
    }
    // Posted only after the accounts lock is released.
    PostAccountingTableIfState(GetConnectionState());
}

std::string Dravik::GetSelectedAccountId() {
    Guard accountsGuard(m_accountsLock);
    return m_selectedAccountId;
}

void Dravik::UnsubscribeData(const std::string& /*symbol*/) {}

int Dravik::GetSubscriptionLimit() {
    return 0;
}

bool Dravik::GetNetChange(double& /*change*/, double& /*percent*/, const std::string& /*symbol*/,
                          int /*priceField*/) {
    return false;
}

int Dravik::GetWatchItemCount() {
    Guard quotesGuard(m_quotesLock);
    return static_cast<int>(m_quotes.size());
}

int Dravik::GetLocalOrdersTableIndex() {
    return kLocalOrdersTable;
}

bool Dravik::IsAcctTableRowMarked(int /*table*/, int /*row*/) {
    return false;
}

void Dravik::OnAcctTableCommand(int /*table*/, int /*row*/, int /*value*/) {}

void Dravik::ResendOrders() {}

void Dravik::GetQuote(const std::string& symbol, double& bid, double& ask, double& last) {
    bid = 0.0;
    ask = 0.0;
    last = 0.0;
    Guard quotesGuard(m_quotesLock);
    const auto found = m_quotes.find(symbol);
    // A symbol with no cached quote leaves bid, ask and last at zero.
    if (found != m_quotes.end()) {
        bid = found->second.bid;
        ask = found->second.ask;
        last = found->second.last;
    }
}

std::string Dravik::GetDataSourceName() {
    return "Live Streaming Data";
}

std::string Dravik::GetAccountKindText() {
    return kAdapterText;
}

std::string Dravik::GetServerText() {
    return kAdapterText;
}

std::string Dravik::GetVersionText() {
    return kAdapterText;
}

std::string Dravik::GetErrorText(int code) {
    switch (code) {
        case kLoginFailed:
            return "The broker refused the log-in: check the user name and the password.";
        case kLoginConnectionLost:
            return "The connection to the broker was lost during the log-in.";
        case kLoginNoSession:
            return "The stock broker library could not start a session.";
        default:
            // Codes not named here get the base class's text.
            return TradingApi::GetErrorText(code);
    }
}

bool Dravik::IsCredentialError(int code) {
    return code == kLoginFailed;
}

void Dravik::GetReportURL() {}

void Dravik::AccumulatePositionTotals(const std::string& symbol, PositionTotals& totals) {
    double last = 0.0;
    {
        Guard quotesGuard(m_quotesLock);
        const auto found = m_quotes.find(symbol);
        if (found != m_quotes.end()) {
            last = found->second.last;
        }
    }
    Guard accountsGuard(m_accountsLock);
    const auto account = m_accounts.find(m_selectedAccountId);
    if (account == m_accounts.end() || !account->second) {
        return;
    }
    const auto position = account->second->positions.find(symbol);
    if (position == account->second->positions.end()) {
        return;
    }
    const PositionRecord& record = position->second;
    // With no streaming last price, the position's close price is used.
    if (last == 0.0) {
        last = record.closePrice;
    }
    const double quantity = std::fabs(record.quantity);
    // Any position type other than 'L' is counted as short. For example, 100 shares bought at 10
    // with a last price of 12 give a long profit of (12 - 10) * 100 = 200, and a short position of
    // the same size and prices gives -200.
    if (record.positionType[0] == 'L') {
        totals.SetLong(quantity, record.averagePrice, (last - record.averagePrice) * quantity);
    } else {
        totals.SetShort(quantity, record.averagePrice, (record.averagePrice - last) * quantity);
    }
}

std::string Dravik::GetVenueText(const std::string& symbol) {
    Guard quotesGuard(m_quotesLock);
    const auto found = m_quotes.find(symbol);
    return found == m_quotes.end() ? std::string() : FieldString(found->second.name);
}

double Dravik::GetPipSize(const std::string& symbol) {
    // For example, 2 decimals give a pip of 1 / 10^2 = 0.01, and a symbol with no cached quote
    // also gets 0.01.
    return 1.0 / std::pow(10.0, GetPriceDecimals(symbol));
}

bool Dravik::IsRealAccount() {
    return true;
}

}  // namespace TRAPI::DRV
