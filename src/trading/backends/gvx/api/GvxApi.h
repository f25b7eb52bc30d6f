#pragma once

// The futures broker's API as the adapter sees it: the broker's objects as
// abstract classes handed out by shared pointer, the values they carry, and
// the event sink with one operation per event number. Every call that fails
// throws plat::ComError with the broker's description. The broker is
// thread-safe; events reach a sink on the thread whose dispatcher it was
// advised with, in the order the broker raised them.
//
// Times are plat::OleDate (days since 1899-12-30); bar lengths are
// plat::OleDateSpan. Lists an object owns (fills, executions, comment
// entries, the positions of an account, the contracts of a base contract)
// are std::vector snapshots taken when asked; the root's collections are live
// views whose count is read afresh at each call.

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/ComError.h"
#include "platform/Dispatcher.h"
#include "platform/OleDate.h"

namespace GVXAPICOM {

class GvxApi;
class GvxAccount;
class GvxBaseContract;
class GvxContract;
class GvxOrder;
class GvxPosition;
class GvxSubscription;

// ---------------------------------------------------------------------------
// Codes

// Account type codes.
inline constexpr int kAccountCustomer = 0;
inline constexpr int kAccountHouse = 1;
inline constexpr int kAccountCme106 = 2;
inline constexpr int kAccountWash = 3;

// Trading type (venue) codes of a contract.
inline constexpr int kVenueElectronic = 0;
inline constexpr int kVenuePit = 1;
inline constexpr int kVenueRouted = 2;
inline constexpr int kVenueSideBySide = 3;

// Subscription kinds.
inline constexpr int kSubscriptionQuotes = 0;
inline constexpr int kSubscriptionDepth = 1;
inline constexpr int kSubscriptionHistogram = 2;
inline constexpr int kSubscriptionBars = 3;
inline constexpr int kSubscriptionTicks = 4;

// Order side codes (any value other than buy is a sell).
inline constexpr int kSideBuy = 0;
inline constexpr int kSideSell = 1;

// Order type codes.
inline constexpr int kTypeUnset = -1;  // a draft whose type was never set
inline constexpr int kTypeMarket = 0;
inline constexpr int kTypeLimit = 1;
inline constexpr int kTypeStop = 2;
inline constexpr int kTypeStopLimit = 3;
inline constexpr int kTypeMarketIfTouched = 4;
inline constexpr int kTypeMarketIfTouchedLimit = 5;
inline constexpr int kTypeMarketOnOpen = 6;
inline constexpr int kTypeMarketOnClose = 7;
inline constexpr int kTypeLimitOnOpen = 8;
inline constexpr int kTypeLimitOnClose = 9;

// Order state codes.
inline constexpr int kStateNone = 0;
inline constexpr int kStateSent = 1;
inline constexpr int kStateAccepted = 2;
inline constexpr int kStateHeld = 3;
inline constexpr int kStateWorking = 4;
inline constexpr int kStateCompleted = 5;
inline constexpr int kStateCancelled = 6;
inline constexpr int kStateRejected = 7;
inline constexpr int kStateUnknown = 8;

// Duration codes.
inline constexpr int kDurationDay = 0;
inline constexpr int kDurationGoodTillCancelled = 1;

// Bits of a draft's mask of missing parts.
inline constexpr int kMissingAccount = 0x01;
inline constexpr int kMissingContract = 0x02;
inline constexpr int kMissingSide = 0x04;
inline constexpr int kMissingQuantity = 0x08;
inline constexpr int kMissingType = 0x10;
inline constexpr int kMissingPrice = 0x20;

// Reason codes of a failed log-in (any other code is a plain failure).
inline constexpr int kLoginFailedPlain = 1;
inline constexpr int kLoginFailedElsewhere = 2;   // connected from another location
inline constexpr int kLoginFailedApiVersion = 3;  // the user's API version is invalid
inline constexpr int kLoginFailedDataError = 4;
inline constexpr int kLoginFailedExpired = 5;
inline constexpr int kLoginFailedDisabled = 6;
inline constexpr int kLoginFailedLocked = 7;

// The advise cookie of a sink that is not advised.
inline constexpr std::uint32_t kNotAdvised = 0xFEFEFEFE;

// ---------------------------------------------------------------------------
// Values

// The component's version, four numbers as a file version has them.
struct GvxVersion {
    unsigned major = 0;
    unsigned minor = 0;
    unsigned build = 0;
    unsigned revision = 0;
};

// What failed, with where.
class GvxErrorInfo {
public:
    GvxErrorInfo() = default;
    GvxErrorInfo(std::string message, std::string location)
        : m_message(std::move(message)), m_location(std::move(location)) {}
    const std::string& Message() const { return m_message; }
    const std::string& Location() const { return m_location; }

private:
    std::string m_message;
    std::string m_location;
};

class GvxUserStatus {
public:
    explicit GvxUserStatus(bool connected = false) : m_connected(connected) {}
    bool Connected() const { return m_connected; }

private:
    bool m_connected;
};

// An account's money at one moment.
struct GvxBalanceValues {
    double balance = 0.0;
    double realizedProfit = 0.0;
    double openProfit = 0.0;
    double adjustment = 0.0;
    double initialMargin = 0.0;
    double maintenanceMargin = 0.0;
};

class GvxBalance {
public:
    GvxBalance() = default;
    explicit GvxBalance(const GvxBalanceValues& values) : m_values(values) {}
    double Balance() const { return m_values.balance; }
    double RealizedProfit() const { return m_values.realizedProfit; }
    double OpenProfit() const { return m_values.openProfit; }
    double Adjustment() const { return m_values.adjustment; }
    double InitialMargin() const { return m_values.initialMargin; }
    double MaintenanceMargin() const { return m_values.maintenanceMargin; }

private:
    GvxBalanceValues m_values;
};

// A position's net or prior summary: the signed quantity (positive long,
// negative short), the average price and the time.
class GvxSummary {
public:
    GvxSummary() = default;
    GvxSummary(int volume, double price, plat::OleDate time)
        : m_volume(volume), m_price(price), m_time(time) {}
    int Volume() const { return m_volume; }
    double Price() const { return m_price; }
    plat::OleDate Time() const { return m_time; }

private:
    int m_volume = 0;
    double m_price = 0.0;
    plat::OleDate m_time;
};

// Depth of market: sizes and prices of the two sides, best first; the first
// side is the bids, the second the asks. The lists of one side have equal
// length; the two sides need not.
struct GvxDepth {
    std::vector<std::int32_t> bidSizes;
    std::vector<float> bidPrices;
    std::vector<std::int32_t> askSizes;
    std::vector<float> askPrices;
};

// Volume at price.
class GvxHistogram {
public:
    GvxHistogram() = default;
    GvxHistogram(std::int32_t total, std::vector<float> prices, std::vector<std::int32_t> volumes)
        : m_total(total), m_prices(std::move(prices)), m_volumes(std::move(volumes)) {}
    int Count() const { return static_cast<int>(std::min(m_prices.size(), m_volumes.size())); }
    std::int32_t Total() const { return m_total; }
    // index must be below Count().
    float Price(int index) const { return m_prices.at(static_cast<std::size_t>(index)); }
    std::int32_t Volume(int index) const { return m_volumes.at(static_cast<std::size_t>(index)); }

private:
    std::int32_t m_total = 0;
    std::vector<float> m_prices;
    std::vector<std::int32_t> m_volumes;
};

struct GvxBar {
    plat::OleDate time;
    double open = 0.0;
    double high = 0.0;
    double low = 0.0;
    double close = 0.0;
    std::int32_t volume = 0;

    plat::OleDate Time() const { return time; }
    double Open() const { return open; }
    double High() const { return high; }
    double Low() const { return low; }
    double Close() const { return close; }
    std::int32_t Volume() const { return volume; }
};

// A batch of trades: three lists of one length.
struct GvxTicks {
    std::vector<double> dates;  // OLE dates
    std::vector<float> prices;
    std::vector<std::uint16_t> volumes;

    const std::vector<double>& Dates() const { return dates; }
    const std::vector<float>& Prices() const { return prices; }
    const std::vector<std::uint16_t>& Volumes() const { return volumes; }
};

// ---------------------------------------------------------------------------
// Objects

class GvxAccount {
public:
    virtual ~GvxAccount() = default;
    // The account's id text: what the program selects and matches accounts by.
    virtual std::string Name() const = 0;
    virtual std::string DisplayName() const = 0;
    virtual std::string Number() const = 0;
    virtual std::int32_t Id() const = 0;
    // Type code (kAccountCustomer ...).
    virtual int Kind() const = 0;
    virtual std::string ClearingFirm() const = 0;
    virtual std::shared_ptr<GvxBalance> Balance() const = 0;
    // The open positions, one per contract traded since log-in (a flat one
    // has a net volume of 0).
    virtual std::vector<std::shared_ptr<GvxPosition>> Positions() const = 0;
    // The closed positions: one list per contract, each position flat with
    // the fills that opened and closed it.
    virtual std::vector<std::vector<std::shared_ptr<GvxPosition>>> PositionHistory() const = 0;
};

// The current price of a contract; each call reads the broker's latest value.
class GvxPrice {
public:
    virtual ~GvxPrice() = default;
    virtual double LastPrice() const = 0;
    virtual plat::OleDate LastTime() const = 0;  // time of the latest change
    virtual double Open() const = 0;
    virtual double High() const = 0;
    virtual double Low() const = 0;
    virtual double Bid() const = 0;
    virtual double Ask() const = 0;
    virtual std::int32_t LastSize() const = 0;
    virtual std::int32_t BidSize() const = 0;
    virtual std::int32_t AskSize() const = 0;
    virtual std::int32_t Volume() const = 0;  // traded today
    virtual std::int32_t TradeCount() const = 0;
    virtual double SettlementPrice() const = 0;  // yesterday's settlement
};

class GvxContract {
public:
    virtual ~GvxContract() = default;
    // The contract's symbol, root + month letter + last digit of the year
    // (ESH9); collections look contracts up by it.
    virtual std::string Name() const = 0;
    // The contract's long name ("E-mini S&P 500 Mar 2009").
    virtual std::string Description() const = 0;
    virtual std::string BaseSymbol() const = 0;
    virtual std::shared_ptr<GvxBaseContract> BaseContract() const = 0;
    // Minimum move. Some contracts quote it as a negative denominator
    // (-32 for 1/32).
    virtual double TickSize() const = 0;
    virtual double ContractSize() const = 0;
    virtual int Decimals() const = 0;
    virtual plat::OleDate Expiration() const = 0;
    // Session start and end as times of day (date part 1899-12-30); the end
    // is before the start when the session runs across midnight.
    virtual plat::OleDate SessionStart() const = 0;
    virtual plat::OleDate SessionEnd() const = 0;
    // Trading type code (kVenueElectronic ...).
    virtual int Venue() const = 0;
    virtual bool IsOption() const = 0;
    virtual double OptionValue1() const = 0;
    virtual double OptionValue2() const = 0;
    virtual std::string Currency() const = 0;
    // The exchange's short name ("CME").
    virtual std::string Exchange() const = 0;
    // Null until the contract has had a price.
    virtual std::shared_ptr<GvxPrice> CurrentPrice() const = 0;
    virtual GvxDepth Depth() const = 0;
    virtual std::string PriceToText(double price) const = 0;
};

class GvxBaseContract {
public:
    virtual ~GvxBaseContract() = default;
    virtual std::string BaseSymbol() const = 0;  // "ES"
    virtual std::string Name() const = 0;        // "E-mini S&P 500"
    // The contract months the broker has loaded for this base contract.
    virtual std::vector<std::shared_ptr<GvxContract>> Contracts() const = 0;
    virtual double InitialMargin() const = 0;
    virtual double MaintenanceMargin() const = 0;
};

// One fill report of an order.
class GvxExecution {
public:
    virtual ~GvxExecution() = default;
    virtual std::int32_t Quantity() const = 0;
    virtual double Price() const = 0;
    virtual plat::OleDate Time() const = 0;  // UTC
    virtual std::shared_ptr<GvxOrder> Order() const = 0;
};

class GvxOrder {
public:
    virtual ~GvxOrder() = default;
    virtual std::int32_t Number() const = 0;
    virtual std::string AccountName() const = 0;
    virtual int Side() const = 0;
    virtual std::shared_ptr<GvxContract> Contract() const = 0;
    virtual plat::OleDate Time() const = 0;
    // The text the draft carried (SetComments): the program's order tag.
    virtual std::string Comments() const = 0;
    virtual int State() const = 0;
    virtual std::int32_t Quantity() const = 0;
    virtual std::int32_t FilledQuantity() const = 0;
    virtual int Type() const = 0;
    // Entry price: limit price of limit orders, stop price of stop orders.
    virtual double Price() const = 0;
    virtual double LimitPrice() const = 0;  // of stop-limit orders
    virtual int Duration() const = 0;
    virtual std::string Description() const = 0;
    // The broker's remarks in order: "Placed by #12 ", "OCO with #13 ",
    // "Modified" ...
    virtual std::vector<std::string> CommentEntries() const = 0;
    // The remark the comment list gives directly: the reason of a rejection.
    virtual std::string CommentReason() const = 0;
    // The times of the order's changes, oldest first.
    virtual std::vector<plat::OleDate> HistoryEntries() const = 0;
    virtual std::vector<std::shared_ptr<GvxExecution>> Executions() const = 0;
};

class GvxFill {
public:
    virtual ~GvxFill() = default;
    virtual std::int32_t Quantity() const = 0;
    virtual std::int32_t SignedQuantity() const = 0;  // positive for a buy
    virtual double Price() const = 0;
    // Null for a fill carried from an earlier session.
    virtual std::shared_ptr<GvxExecution> Execution() const = 0;
    // The carried position's summary; null for a fill of this session.
    virtual std::shared_ptr<GvxSummary> Summary() const = 0;
};

class GvxPosition {
public:
    virtual ~GvxPosition() = default;
    virtual std::shared_ptr<GvxContract> Contract() const = 0;
    virtual GvxSummary Net() const = 0;
    virtual GvxSummary Prior() const = 0;
    virtual double Fees() const = 0;
    virtual double TotalFees() const = 0;
    virtual plat::OleDate Time() const = 0;
    virtual double Profit() const = 0;  // open profit in money at the last price
    virtual std::vector<std::shared_ptr<GvxFill>> Fills() const = 0;
};

class GvxSubscription {
public:
    virtual ~GvxSubscription() = default;
    // Null once the contract is gone.
    virtual std::shared_ptr<GvxContract> Contract() const = 0;
    virtual int Kind() const = 0;
    virtual bool Active() const = 0;
    // Bar length in minutes, 0 for daily bars; 0 for other kinds.
    virtual int BarMinutes() const = 0;
    virtual plat::OleDate Start() const = 0;
};

// A new order being filled in, or a change of an order (CreateModifyDraft).
class GvxOrderDraft {
public:
    virtual ~GvxOrderDraft() = default;
    virtual void SetAccount(std::shared_ptr<GvxAccount> account) = 0;
    virtual std::shared_ptr<GvxAccount> GetAccount() const = 0;
    virtual void SetSide(int side) = 0;
    virtual int GetSide() const = 0;
    virtual void SetContract(std::shared_ptr<GvxContract> contract) = 0;
    virtual std::shared_ptr<GvxContract> GetContract() const = 0;
    virtual void SetQuantity(std::int32_t quantity) = 0;
    virtual std::int32_t GetQuantity() const = 0;
    virtual void SetType(int type) = 0;
    virtual int GetType() const = 0;  // kTypeUnset until set
    virtual void SetPrice(double price) = 0;
    virtual double GetPrice() const = 0;
    virtual void SetLimitPrice(double price) = 0;  // of a stop-limit order
    virtual double GetLimitPrice() const = 0;
    virtual void SetGoodTillCancelled(int goodTillCancelled) = 0;
    virtual int GetGoodTillCancelled() const = 0;
    virtual void SetComments(const std::string& text) = 0;
    virtual std::string GetComments() const = 0;
    // kMissing... bits of what the broker still needs before it takes the
    // draft; 0 when complete.
    virtual int MissingParts() const = 0;
    // The order a modify draft changes; null for a new order.
    virtual std::shared_ptr<GvxOrder> ModifiedOrder() const = 0;
};

// ---------------------------------------------------------------------------
// Collections of the root

class GvxAccounts {
public:
    virtual ~GvxAccounts() = default;
    virtual int Count() const = 0;
    // Null past the end.
    virtual std::shared_ptr<GvxAccount> Item(int index) const = 0;
    std::shared_ptr<GvxAccount> ItemAt(int index) const { return Item(index); }
    std::shared_ptr<GvxAccount> First() const { return Item(0); }
};

class GvxContracts {
public:
    virtual ~GvxContracts() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<GvxContract> ItemAt(int index) const = 0;
    // Null when the broker does not know the symbol.
    virtual std::shared_ptr<GvxContract> Item(const std::string& name) const = 0;
};

class GvxBaseContracts {
public:
    virtual ~GvxBaseContracts() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<GvxBaseContract> Item(int index) const = 0;
    virtual std::shared_ptr<GvxBaseContract> ItemBySymbol(const std::string& baseSymbol) const = 0;
};

class GvxSubscriptions {
public:
    virtual ~GvxSubscriptions() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<GvxSubscription> Item(int index) const = 0;
};

// Every order of the session, in the order they were placed.
class GvxOrders {
public:
    virtual ~GvxOrders() = default;
    virtual int Count() const = 0;
    virtual std::shared_ptr<GvxOrder> Item(int index) const = 0;
    // Null when no order has the number.
    virtual std::shared_ptr<GvxOrder> ItemById(std::int32_t number) const = 0;
};

// ---------------------------------------------------------------------------
// The event sink

// One operation per event, in event-number order (the number stands in each
// comment). The bodies do nothing; a receiver overrides what it handles.
// Advise it on a broker with DispEventAdvise; every event then runs on the
// thread of the dispatcher given there. Destroying an advised sink withdraws
// it; a sink destroyed off its dispatcher's thread must withdraw itself first.
class CGVXAPIEvents {
public:
    CGVXAPIEvents() = default;
    CGVXAPIEvents(const CGVXAPIEvents&) = delete;
    CGVXAPIEvents& operator=(const CGVXAPIEvents&) = delete;
    virtual ~CGVXAPIEvents() { DispEventUnadvise(); }

    // Advises the sink on the broker; events run on the dispatcher's thread.
    // A sink advised already is withdrawn from its former broker first.
    inline void DispEventAdvise(const std::shared_ptr<GvxApi>& source, plat::Dispatcher& dispatcher);
    // Withdraws the sink; nothing when it is not advised. Events posted but
    // not yet run are dropped.
    inline void DispEventUnadvise();
    std::uint32_t GetCookie() const {
        std::lock_guard lock(m_adviseMutex);
        return m_cookie;
    }
    bool IsAdvised() const { return GetCookie() != kNotAdvised; }

    virtual void OnConnectFailed(std::shared_ptr<GvxErrorInfo> /*error*/) {}                  // 3
    virtual void OnLoginComplete() {}                                                         // 4
    virtual void OnLoginFailed(int /*reason*/) {}                                             // 5
    virtual void OnDisconnected(int /*reason*/) {}                                            // 6
    virtual void OnOrderChanged(std::shared_ptr<GvxOrder> /*order*/) {}                       // 7
    virtual void OnOrderRejected(std::shared_ptr<GvxOrder> /*order*/) {}                      // 8
    virtual void OnOrderFilled(std::shared_ptr<GvxOrder> /*order*/) {}                        // 9
    virtual void OnOrderStateChanged(std::shared_ptr<GvxOrder> /*order*/) {}                  // 10
    virtual void OnPositionClosed(std::shared_ptr<GvxPosition> /*position*/) {}               // 11
    virtual void OnAccountDataChanged(std::shared_ptr<GvxAccount> /*account*/) {}             // 13
    virtual void OnPriceChanged(std::shared_ptr<GvxContract> /*contract*/,
                                std::shared_ptr<GvxPrice> /*price*/) {}                       // 14
    virtual void OnDomUpdate(std::shared_ptr<GvxContract> /*contract*/) {}                    // 17
    virtual void OnAccountBalanceChanged(std::shared_ptr<GvxAccount> /*account*/) {}          // 18
    virtual void OnUserStatusChanged(std::shared_ptr<GvxUserStatus> /*status*/) {}            // 19
    virtual void OnNewsMessage(const std::string& /*headline*/, const std::string& /*text*/) {}  // 21
    virtual void OnTicksReceived(std::shared_ptr<GvxSubscription> /*subscription*/,
                                 std::shared_ptr<GvxTicks> /*ticks*/) {}                      // 22
    virtual void OnHistoryReceived(std::shared_ptr<GvxSubscription> /*subscription*/,
                                   std::shared_ptr<std::vector<GvxBar>> /*bars*/) {}          // 23
    virtual void OnBarsReceived(std::shared_ptr<GvxSubscription> /*subscription*/,
                                std::shared_ptr<std::vector<GvxBar>> /*bars*/) {}             // 24
    virtual void OnHistogramUpdate(std::shared_ptr<GvxSubscription> /*subscription*/,
                                   std::shared_ptr<GvxHistogram> /*histogram*/) {}            // 25
    virtual void OnContractsReceived(std::shared_ptr<GvxBaseContract> /*base*/) {}            // 29
    // clang-format on

private:
    mutable std::mutex m_adviseMutex;
    std::uint32_t m_cookie = kNotAdvised;
    std::weak_ptr<GvxApi> m_source;
};

// ---------------------------------------------------------------------------
// The root

class GvxApi {
public:
    virtual ~GvxApi() = default;

    // Events ---------------------------------------------------------------
    // Registers the sink; its events are posted to the dispatcher's thread.
    // Answers the cookie for Unadvise. The sink must stay alive until it is
    // withdrawn (CGVXAPIEvents does this itself).
    virtual std::uint32_t Advise(CGVXAPIEvents& sink, plat::Dispatcher& dispatcher) = 0;
    // Unknown cookies are ignored; events not yet run are dropped.
    virtual void Unadvise(std::uint32_t cookie) = 0;
    // Whether events are raised at all; false when the broker is made, so a
    // client sets it once it is ready for them.
    virtual bool GetEventsEnabled() const = 0;
    virtual void SetEventsEnabled(bool enabled) = 0;
    // How long the broker gathers price changes before raising them, in ms.
    virtual int GetEventBatchInterval() const = 0;
    virtual void SetEventBatchInterval(int milliseconds) = 0;

    // Connection -----------------------------------------------------------
    virtual bool IsDisconnected() const = 0;
    virtual bool IsLoggedIn() const = 0;
    // Starts the log-in; the outcome arrives as an event (login complete,
    // login failed with its reason, or connect failed with the error).
    virtual void Connect(const std::string& server, int port, const std::string& user,
                         const std::string& password, bool flag) = 0;
    virtual void Logout() = 0;

    // Collections ------------------------------------------------------------
    virtual std::shared_ptr<GvxAccounts> Accounts() = 0;
    virtual std::shared_ptr<GvxContracts> Contracts() = 0;
    virtual std::shared_ptr<GvxBaseContracts> BaseContracts() = 0;
    virtual std::shared_ptr<GvxSubscriptions> Subscriptions() = 0;
    virtual std::shared_ptr<GvxOrders> Orders() = 0;
    // Loads the contract months of a base contract into the contract
    // collection; they arrive with the contracts-received event. False when
    // the broker refuses (not logged in).
    virtual bool LoadContracts(const std::shared_ptr<GvxBaseContract>& base) = 0;

    // Market data --------------------------------------------------------------
    // Each answers the subscription, which stays in the collection until
    // cancelled; data arrive as events.
    virtual std::shared_ptr<GvxSubscription> SubscribeQuotes(
        const std::shared_ptr<GvxContract>& contract) = 0;
    virtual void UnsubscribeQuotes(const std::shared_ptr<GvxContract>& contract) = 0;
    virtual std::shared_ptr<GvxSubscription> SubscribeDepth(const std::shared_ptr<GvxContract>& contract) = 0;
    virtual void CancelDepth(const std::shared_ptr<GvxContract>& contract) = 0;
    virtual std::shared_ptr<GvxSubscription> SubscribeHistogram(
        const std::shared_ptr<GvxContract>& contract) = 0;
    virtual std::shared_ptr<GvxSubscription> SubscribeTicks(const std::shared_ptr<GvxContract>& contract,
                                                            plat::OleDate start, plat::OleDate end) = 0;
    // History bars from start to end in batches of at most 1440 bars; the
    // last batch has fewer (possibly none).
    virtual std::shared_ptr<GvxSubscription> SubscribeBars(const std::shared_ptr<GvxContract>& contract,
                                                           plat::OleDate start, plat::OleDate end,
                                                           plat::OleDateSpan barLength) = 0;
    virtual std::shared_ptr<GvxSubscription> SubscribeDailyBars(const std::shared_ptr<GvxContract>& contract,
                                                                plat::OleDate start, plat::OleDate end) = 0;
    // The live stream: the bar of the current period each time it changes.
    virtual std::shared_ptr<GvxSubscription> SubscribeBarStream(const std::shared_ptr<GvxContract>& contract,
                                                                plat::OleDate start,
                                                                plat::OleDateSpan barLength) = 0;
    // Daily bars from one date to another (the same as SubscribeDailyBars).
    virtual std::shared_ptr<GvxSubscription> RequestBars(const std::shared_ptr<GvxContract>& contract,
                                                         plat::OleDate from, plat::OleDate to) = 0;
    virtual void CancelSubscription(const std::shared_ptr<GvxSubscription>& subscription) = 0;

    // Orders -------------------------------------------------------------------
    virtual std::shared_ptr<GvxOrderDraft> CreateOrderDraft() = 0;
    virtual std::shared_ptr<GvxOrderDraft> CreateModifyDraft(const std::shared_ptr<GvxOrder>& order) = 0;
    // Each answers the new (or changed) order, null when the broker does not
    // take the draft. A taken order may still be rejected later (event).
    virtual std::shared_ptr<GvxOrder> SendOrder(const std::shared_ptr<GvxOrderDraft>& draft) = 0;
    virtual std::shared_ptr<GvxOrder> ModifyOrder(const std::shared_ptr<GvxOrderDraft>& draft) = 0;
    // One order sends the other once it is filled; answers the first.
    virtual std::shared_ptr<GvxOrder> SendOSOOrder(const std::shared_ptr<GvxOrderDraft>& first,
                                                   const std::shared_ptr<GvxOrderDraft>& second) = 0;
    // Two orders at once; the fill of one cancels the other. Answers the first.
    virtual std::shared_ptr<GvxOrder> SendOCOOrder(const std::shared_ptr<GvxOrderDraft>& first,
                                                   const std::shared_ptr<GvxOrderDraft>& second) = 0;
    // An entry whose fill sends the stop and limit exits as a pair whose
    // fill of one cancels the other. Answers the entry.
    virtual std::shared_ptr<GvxOrder> SendBracketOrder(const std::shared_ptr<GvxOrderDraft>& entry,
                                                       const std::shared_ptr<GvxOrderDraft>& stop,
                                                       const std::shared_ptr<GvxOrderDraft>& limit) = 0;
    virtual void CancelOrder(const std::shared_ptr<GvxOrder>& order) = 0;
};

// What the component's class hands out: its version and the root object.
class GvxApiClass {
public:
    virtual ~GvxApiClass() = default;
    virtual GvxVersion Version() const = 0;
    // The root object; with create true it is made when there is none yet.
    virtual std::shared_ptr<GvxApi> GetApi(bool create) = 0;
};

// The process's way to the component, as a registered class would be: the
// program or a test installs a maker; CreateGvxApiClass answers null while
// none is installed (the component is missing).
using GvxClassMaker = std::function<std::shared_ptr<GvxApiClass>()>;

inline GvxClassMaker& GvxClassMakerSlot() {
    static GvxClassMaker maker;
    return maker;
}
inline std::mutex& GvxClassMakerMutex() {
    static std::mutex mutex;
    return mutex;
}
// Installs the maker and answers the one it replaces.
inline GvxClassMaker InstallGvxClassMaker(GvxClassMaker maker) {
    std::lock_guard lock(GvxClassMakerMutex());
    return std::exchange(GvxClassMakerSlot(), std::move(maker));
}
inline std::shared_ptr<GvxApiClass> CreateGvxApiClass() {
    GvxClassMaker maker;
    {
        std::lock_guard lock(GvxClassMakerMutex());
        maker = GvxClassMakerSlot();
    }
    return maker ? maker() : nullptr;
}

// ---------------------------------------------------------------------------

inline void CGVXAPIEvents::DispEventAdvise(const std::shared_ptr<GvxApi>& source,
                                           plat::Dispatcher& dispatcher) {
    DispEventUnadvise();
    if (!source) {
        return;
    }
    std::uint32_t cookie = source->Advise(*this, dispatcher);
    std::lock_guard lock(m_adviseMutex);
    m_cookie = cookie;
    m_source = source;
}

inline void CGVXAPIEvents::DispEventUnadvise() {
    std::uint32_t cookie;
    std::shared_ptr<GvxApi> source;
    {
        std::lock_guard lock(m_adviseMutex);
        cookie = std::exchange(m_cookie, kNotAdvised);
        source = m_source.lock();
        m_source.reset();
    }
    if (source && cookie != kNotAdvised) {
        source->Unadvise(cookie);
    }
}

}  // namespace GVXAPICOM
