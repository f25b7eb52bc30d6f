/*
 * Feeds the broker's depth-of-market and volume-histogram streams into the symbol's BaseData set,
 * cancels broker subscriptions, and files the contract lists and option chains the broker
 * delivers. SubscribeDepthAndHistory records the one shown symbol in m_domSymbol under m_depthLock
 * and subscribes both streams. HandleDomUpdate and HandleHistogramUpdate write their levels
 * through ChangeSymbolInfo. Each also posts RWM_API_DOM_UPDATE at most once per kPostStep of
 * quote-record time, and cancels its stream once that stream's symbol is no longer m_domSymbol.
 * UnsubscribeDepth clears m_domSymbol, so the next update of either stream is cancelled.
 */
#include <algorithm>
#include <limits>

#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

namespace {

// The option root of an option contract's symbol: the text before the last
// "P" (else the last "C") without the character in front of that letter;
// empty when there is neither letter or nothing stands in front of it.
std::string OptionRootOf(const std::string& symbol) {
    // Example: "ABC9P50" has its last 'P' at index 4, and the root is the first 3 characters,
    // "ABC".
    std::size_t letter = symbol.rfind('P');
    if (letter == std::string::npos) {
        letter = symbol.rfind('C');
    }
    // With the letter at index 0, letter - 1 would wrap to the largest size_t, and substr would
    // then return the whole symbol.
    if (letter == std::string::npos || letter == 0) {
        return std::string();
    }
    return symbol.substr(0, letter - 1);
}

// The time of the set's newest quote record: every price event of the broker
// adds one, so depth that changes with the prices is told at their pace.
// Invalid when the set has none.
plat::OleDate LastRecordDate(const BaseData& set) {
    const int count = set.GetTickCount();
    // The Invalid status makes the callers' IsValid test fail, so a set with no records never
    // posts.
    return count > 0 ? set.GetTick(count - 1).time : plat::OleDate(0.0, plat::OleStatus::Invalid);
}

// The broker's price and size lists of one side as levels; the two lists
// may differ in length, and only the pairs both hold are read.
std::vector<PriceLevel> LevelsOf(const std::vector<float>& prices, const std::vector<std::int32_t>& sizes,
                                 std::int64_t& total) {
    std::vector<PriceLevel> levels;
    // Example: 5 prices and 3 sizes give 3 levels; the 2 extra prices are dropped.
    const std::size_t count = std::min(prices.size(), sizes.size());
    for (std::size_t i = 0; i < count; ++i) {
        levels.push_back({static_cast<double>(prices[i]), sizes[i]});
        // Adds to the caller's running total without resetting it; HandleDomUpdate starts each
        // side's total at 0.
        total += sizes[i];
    }
    return levels;
}

// Compared with differences of OleDate raw values, which count days; 0.00001 days is 0.864 seconds
// of record time.
constexpr double kPostStep = 0.00001;  // days

}  // namespace

// Without a known contract nothing changes, and m_domSymbol keeps the previous symbol.
void apiGVX::SubscribeDepthAndHistory(const std::string& symbol) {
    const std::shared_ptr<GVXAPICOM::GvxContract> contract = FindContract(symbol);
    if (!contract) {
        return;
    }
    {
        Guard guard(m_depthLock);
        // Asking again for the shown symbol keeps its imbalance extremes and post clocks, and
        // sends no second subscription.
        if (!m_domSymbol.empty() && m_domSymbol == symbol) {
            return;
        }
        m_domSymbol = symbol;
        if (const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true)) {
            set->ChangeSymbolInfo([](DataSetVectors& depth) {
                // The extremes of the previous symbol must not carry over, because HandleDomUpdate
                // only widens them with max and min.
                depth.highestImbalance = kHighestImbalanceReset;
                depth.lowestImbalance = kLowestImbalanceReset;
            });
        }
        // Both post clocks restart, so the new symbol's first posts are measured from kPostStart
        // and not from the old symbol's records.
        m_lastDomPost = kPostStart;
        m_lastHistogramPost = kPostStart;
    }
    // The COM calls run after m_depthLock is released, so the update handlers, which take the same
    // lock, are never waited on here.
    const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
    if (!api) {
        return;
    }
    // The previous symbol stays subscribed until its next update cancels it.
    api->SubscribeDepth(contract);
    api->SubscribeHistogram(contract);
}

void apiGVX::UnsubscribeDepth() {
    Guard guard(m_depthLock);
    // An empty m_domSymbol makes the next depth or histogram update of any symbol cancel itself.
    // It also lets a later SubscribeDepthAndHistory for the same symbol pass its early return.
    m_domSymbol.clear();
}

// An empty symbol cancels every subscription in the list; otherwise only those whose contract
// carries that name are cancelled.
void apiGVX::UnsubscribeData(const std::string& symbol) {
    const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi();
    const std::shared_ptr<GVXAPICOM::GvxSubscriptions> subscriptions = api ? api->Subscriptions() : nullptr;
    if (!subscriptions) {
        return;
    }
    // The count is read afresh at each step: a cancel may shorten the list,
    // and then the next subscription has moved to this index.
    for (int i = 0; i < subscriptions->Count();) {
        const std::shared_ptr<GVXAPICOM::GvxSubscription> subscription = subscriptions->Item(i);
        const std::shared_ptr<GVXAPICOM::GvxContract> contract =
            subscription ? subscription->Contract() : nullptr;
        const int before = subscriptions->Count();
        // A subscription without a contract is matched only by an empty symbol. If it is a quotes
        // or depth subscription, no call is made for it.
        if (subscription && (symbol.empty() || (contract && contract->Name() == symbol))) {
            switch (subscription->Kind()) {
                case GVXAPICOM::kSubscriptionQuotes:
                    if (contract) {
                        api->UnsubscribeQuotes(contract);
                    }
                    break;
                case GVXAPICOM::kSubscriptionDepth:
                    if (contract) {
                        api->CancelDepth(contract);
                    }
                    break;
                default:
                    api->CancelSubscription(subscription);
                    break;
            }
        }
        // Example: with 3 subscriptions, cancelling index 0 leaves 2, so i stays 0 and the one
        // that moved there is checked next. If the count does not drop, i advances past the
        // subscription.
        if (subscriptions->Count() >= before) {
            ++i;
        }
    }
}

int apiGVX::GetSubscriptionLimit() {
    return 0;
}

// Returns false only when there is no set or no daily bar; otherwise both outputs are written.
bool apiGVX::GetNetChange(double& change, double& percent, const std::string& symbol, int priceField) {
    const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true);
    PriceRecord last;
    if (!set || !set->GetLastBar(BaseData::DAILY, last)) {
        return false;
    }
    // The net change of the day: the last close against the one before.
    std::uint32_t closeField = PriceField::kTradeClose;
    // 16 reads the bid close and 32 the ask close; any other value reads the trade close.
    if (priceField == 16) {
        closeField = PriceField::kBidClose;
    } else if (priceField == 32) {
        closeField = PriceField::kAskClose;
    }
    double previousClose = 0.0;
    {
        // The daily series is read under the set's lock, and the bar before the last one is taken.
        const auto lock = set->LockSet();
        const PriceSeries* series = set->FindSeries(BaseData::DAILY);
        // With fewer than two daily bars, previousClose stays 0, and the change is reported as 0.
        if (series && series->size() >= 2) {
            previousClose = std::prev(series->end(), 2)->second.GetField(closeField);
        }
    }
    const double close = last.GetField(closeField);
    change = previousClose != 0.0 ? close - previousClose : 0.0;
    // The percent is taken against the latest close, not the previous one. Example: a previous
    // close of 100 and a close of 102 give a change of 2 and 2 / 102 * 100 ≈ 1.96.
    percent = close != 0.0 ? change / close * 100.0 : 0.0;
    return true;
}

void apiGVX::HandleDomUpdate(const std::shared_ptr<GVXAPICOM::GvxContract>& contract) {
    if (!contract) {
        return;
    }
    const std::string symbol = contract->Name();
    const GVXAPICOM::GvxDepth depth = contract->Depth();
    const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true);
    if (set) {
        std::int64_t totalA = 0;
        std::int64_t totalB = 0;
        std::vector<PriceLevel> asks = LevelsOf(depth.askPrices, depth.askSizes, totalA);
        std::vector<PriceLevel> bids = LevelsOf(depth.bidPrices, depth.bidSizes, totalB);
        // The imbalance is the ask total minus the bid total, clamped into int32. Example: asks of
        // 500 and bids of 800 give -300.
        const auto imbalance = static_cast<std::int32_t>(
            std::clamp<std::int64_t>(totalA - totalB, std::numeric_limits<std::int32_t>::min(),
                                     std::numeric_limits<std::int32_t>::max()));
        set->ChangeSymbolInfo([&](DataSetVectors& book) {
            book.asks = std::move(asks);
            book.bids = std::move(bids);
            book.imbalance = imbalance;
            book.highestImbalance = std::max(book.highestImbalance, imbalance);
            book.lowestImbalance = std::min(book.lowestImbalance, imbalance);
        });
    }
    bool post = false;
    bool cancel = false;
    {
        Guard guard(m_depthLock);
        // Posts are paced by the set's newest quote record, not by wall time. Example: a last post
        // at 0.499995 and a record at 0.5 differ by 0.000005 days, which is below kPostStep, so no
        // post is made.
        const plat::OleDate last = set ? LastRecordDate(*set) : plat::OleDate(0.0, plat::OleStatus::Invalid);
        if (last.IsValid() && last.Raw() - m_lastDomPost.Raw() >= kPostStep) {
            m_lastDomPost = last;
            post = true;
        }
        // The post and cancel decisions are made under the lock, and the window post and the COM
        // cancel run after it is released.
        cancel = m_domSymbol.empty() || m_domSymbol != symbol;
    }
    if (post) {
        PostToMainWindow(RWM_API_DOM_UPDATE);
    }
    if (cancel) {
        if (const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi()) {
            api->CancelDepth(contract);
        }
    }
}

void apiGVX::HandleHistogramUpdate(const std::shared_ptr<GVXAPICOM::GvxSubscription>& subscription,
                                   const std::shared_ptr<GVXAPICOM::GvxHistogram>& histogram) {
    const std::shared_ptr<GVXAPICOM::GvxContract> contract =
        subscription ? subscription->Contract() : nullptr;
    if (!contract || !histogram) {
        return;
    }
    const std::string symbol = contract->Name();
    const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true);
    if (set) {
        std::vector<PriceLevel> volumes;
        // With an empty histogram, high stays at lowest() and low stays at max(), and these are
        // stored as they are.
        double high = std::numeric_limits<double>::lowest();
        double low = std::numeric_limits<double>::max();
        for (int i = 0; i < histogram->Count(); ++i) {
            const double price = histogram->Price(i);
            high = std::max(high, price);
            low = std::min(low, price);
            volumes.push_back({price, histogram->Volume(i)});
        }
        // The total comes from the broker, not from summing the levels read above.
        const std::int32_t total = histogram->Total();
        set->ChangeSymbolInfo([&](DataSetVectors& book) {
            book.volumes = std::move(volumes);
            book.volumeTotal = total;
            book.volumeHigh = high;
            book.volumeLow = low;
        });
    }
    bool post = false;
    bool cancel = false;
    {
        Guard guard(m_depthLock);
        const plat::OleDate last = set ? LastRecordDate(*set) : plat::OleDate(0.0, plat::OleStatus::Invalid);
        // This clock is separate from m_lastDomPost, so depth and histogram are throttled
        // independently, though both post the same message.
        if (last.IsValid() && last.Raw() - m_lastHistogramPost.Raw() >= kPostStep) {
            m_lastHistogramPost = last;
            post = true;
        }
        cancel = m_domSymbol.empty() || m_domSymbol != symbol;
    }
    if (post) {
        PostToMainWindow(RWM_API_DOM_UPDATE);
    }
    if (cancel) {
        if (const std::shared_ptr<GVXAPICOM::GvxApi> api = EnsureComApi()) {
            // The histogram stream is cancelled by its subscription object, whereas depth is
            // cancelled by its contract.
            api->CancelSubscription(subscription);
        }
    }
}

// Option contracts are grouped into chains by consecutive runs of the same root. Every other
// contract, except those whose description contains "Spread", goes into m_contractTree by exchange
// and base symbol, and into m_contractList.
void apiGVX::HandleContractsReceived(const std::shared_ptr<GVXAPICOM::GvxBaseContract>& base) {
    if (!base) {
        return;
    }
    const std::vector<std::shared_ptr<GVXAPICOM::GvxContract>> contracts = base->Contracts();
    bool reRequest = false;
    {
        Guard guard(m_contractsLock);
        std::string currentRoot;
        bool haveRoot = false;
        std::vector<OptionEntry> collected;
        std::string lastRoot;
        bool lastWasOption = false;
        for (const std::shared_ptr<GVXAPICOM::GvxContract>& contract : contracts) {
            if (!contract) {
                continue;
            }
            const std::string baseSymbol = contract->BaseSymbol();
            lastWasOption = contract->IsOption();
            if (lastWasOption) {
                const std::string root = OptionRootOf(contract->Name());
                if (!haveRoot) {
                    currentRoot = root;
                    haveRoot = true;
                }
                // A change of root stores the finished run under the previous root, replacing any
                // chain already stored there.
                if (root != currentRoot) {
                    m_optionChains[currentRoot] = std::move(collected);
                    collected.clear();
                    currentRoot = root;
                }
                collected.push_back(
                    OptionEntry{contract->OptionValue1(), -1.0, contract->OptionValue2() != 0.0});
                lastRoot = root;
                continue;
            }
            const std::string name = contract->Description();
            if (name.find("Spread") != std::string::npos) {
                continue;
            }
            const std::string symbol = contract->Name();
            m_contractTree[contract->Exchange()][baseSymbol].push_back(symbol);
            // m_contractList is keyed by a counter that keeps rising across calls, so repeated
            // deliveries add new entries rather than overwriting old ones.
            m_contractList[m_nextContractKey++] = symbol;
            // The re-request is asked for only after more than one login, and only when a
            // non-option contract was filed.
            if (m_loginCount > 1) {
                reRequest = true;
            }
        }
        // The run still being collected is stored here only when the last contract read was an
        // option.
        if (lastWasOption) {
            m_optionChains[lastRoot] = std::move(collected);
        }
    }
    // The post to the login window happens after m_contractsLock is released.
    if (reRequest && m_hLoginWnd) {
        plat::MessageBus::Instance().Post(m_hLoginWnd, plat::Message{RWM_API_RE_REQUEST, 0, 0, {}});
    }
}

void apiGVX::HandleNewsMessage(const std::string& text) {
    QueueMessageBox(text, "News Message");
}

}  // namespace TRAPI::GVX
