#include <algorithm>
#include <cctype>

#include "foundation/RegisteredMessages.h"
#include "marketdata/BaseData.h"
#include "marketdata/HistoryRequests.h"
#include "marketdata/QmdRecords.h"
#include "marketdata/StockSymbolTexts.h"
#include "platform/CodePage.h"
#include "platform/MessageBus.h"
#include "trading/ProgramUpdateOffer.h"
#include "trading/TradingApi.h"

namespace TRAPI {

namespace {

// Where the fields of a symbol record lie.
constexpr std::size_t kSymbolRecordDescriptionOffset = 28;
constexpr std::size_t kSymbolRecordDescriptionWidth = 80;
constexpr std::size_t kSymbolRecordDescriptionKept = 50;
constexpr std::size_t kSymbolRecordTwelveBytesOffset = 108;
constexpr std::size_t kSymbolRecordStartDateOffset = 120;
constexpr std::size_t kSymbolRecordSessionStartOffset = 128;
constexpr std::size_t kSymbolRecordSessionEndOffset = 130;
constexpr std::size_t kSymbolRecordSecondDateOffset = 132;
constexpr std::size_t kSymbolRecordExchangeOffset = 139;
constexpr std::size_t kSymbolRecordFourValuesOffset = 141;
constexpr std::size_t kSymbolRecordFlagOffset = 157;
constexpr std::size_t kSymbolRecordIndustryOffset = 177;
constexpr std::size_t kSymbolRecordValueBOffset = 181;
// What the data service answers for a symbol it does not know.
constexpr std::uint16_t kUnknownSymbolStatus = 404;
constexpr std::uint16_t kNoChartSelector = 0xFFFF;

std::string TrimmedBlanks(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) {
        return std::string();
    }
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

SymbolSpec SymbolSpecOfReply(const QMDReply& reply) {
    SymbolSpec symbolSpec;
    symbolSpec.code = reply.Symbol().substr(0, SymbolSpec::kMaxCodeBytes);
    const std::string description =
        TrimmedBlanks(reply.TextAt(kSymbolRecordDescriptionOffset, kSymbolRecordDescriptionWidth))
            .substr(0, kSymbolRecordDescriptionKept);
    symbolSpec.description = plat::Cp1252ToUtf8(description);
    symbolSpec.twelveBytes = reply.RawAt<12>(kSymbolRecordTwelveBytesOffset);
    for (std::size_t i = 0; i < symbolSpec.startDate.size(); ++i) {
        symbolSpec.startDate[i] = reply.Int16At(kSymbolRecordStartDateOffset + 2 * i);
        symbolSpec.secondDate[i] = reply.Int16At(kSymbolRecordSecondDateOffset + 2 * i);
    }
    symbolSpec.sessionStart = reply.Int16At(kSymbolRecordSessionStartOffset);
    symbolSpec.sessionEnd = reply.Int16At(kSymbolRecordSessionEndOffset);
    symbolSpec.exchangeCode = static_cast<std::int8_t>(reply.ByteAt(kSymbolRecordExchangeOffset));
    for (std::size_t i = 0; i < symbolSpec.fourValues.size(); ++i) {
        symbolSpec.fourValues[i] = reply.Int32At(kSymbolRecordFourValuesOffset + 4 * i);
    }
    symbolSpec.flagByte = reply.ByteAt(kSymbolRecordFlagOffset);
    symbolSpec.industryCode = reply.Int32At(kSymbolRecordIndustryOffset);
    symbolSpec.valueB = reply.Int32At(kSymbolRecordValueBOffset);
    symbolSpec.exchangeText = ExchangeText(symbolSpec.exchangeCode).substr(0, SymbolSpec::kMaxExchangeBytes);
    symbolSpec.divisionText = SicDivisionText(symbolSpec.industryCode);
    symbolSpec.majorGroupText = SicMajorGroupText(symbolSpec.industryCode);
    symbolSpec.industryGroupText = SicGroupText(symbolSpec.industryCode);
    symbolSpec.industryText = SicIndustryText(symbolSpec.industryCode);
    return symbolSpec;
}

// "EURUSD2007" -> year 2007 of "EURUSD"; false without a symbol or four digits.
bool SplitYearKey(const std::string& key, std::string& symbol, int& year) {
    constexpr std::size_t kYearDigits = 4;
    if (key.size() <= kYearDigits) {
        return false;
    }
    const std::string digits = key.substr(key.size() - kYearDigits);
    if (!std::all_of(digits.begin(), digits.end(), [](unsigned char c) { return std::isdigit(c) != 0; })) {
        return false;
    }
    symbol = key.substr(0, key.size() - kYearDigits);
    year = std::stoi(digits);
    return true;
}

}  // namespace

bool TradingApi::GetYearDailyBars(std::vector<DailyBarRecord>& days, const std::string& key) {
    days.clear();
    std::string symbol;
    int year = 0;
    if (!SplitYearKey(key, symbol, year)) {
        return false;
    }
    const std::shared_ptr<BaseData> set = FindSymbolData(symbol, false);
    if (!set) {
        return false;
    }
    const auto lock = set->LockSet();
    const PriceSeries* daily = set->FindSeries(BaseData::DAILY);
    if (!daily) {
        return false;
    }
    const double from = plat::OleDate(year, 1, 1).Raw();
    const double to = plat::OleDate(year + 1, 1, 1).Raw();
    for (auto bar = daily->lower_bound(from); bar != daily->end() && bar->first < to; ++bar) {
        days.emplace_back(bar->second, std::int16_t{0}, std::int16_t{0});
    }
    return !days.empty();
}

std::shared_ptr<DrawnData> TradingApi::GetBarSeries(const std::string& symbol, int minutes) {
    return BarSeries(symbol, minutes, false);
}

std::shared_ptr<DrawnData> TradingApi::OpenBarSeries(const std::string& symbol, int minutes) {
    return BarSeries(symbol, minutes, true);
}

std::shared_ptr<DrawnData> TradingApi::BarSeries(const std::string& symbol, int minutes, bool askAgainIfFailed) {
    const std::shared_ptr<BaseData> set = FindSymbolData(symbol, true);
    const auto [series, made] = set->FindOrAddDrawnSeries(minutes);
    // The series lives inside its set: the pointer shares the set's ownership.
    std::shared_ptr<DrawnData> shared(set, series);
    const int base = GetRequestInterval(minutes);
    if (made || (askAgainIfFailed && set->GetSeriesState(base) == BaseData::kStateFailed)) {
        m_historyRequests->ScheduleHistoryRequest(set, base, minutes);
    }
    return shared;
}

void TradingApi::ReleaseSymbolData(const std::string& symbol) {
    UnsubscribeData(symbol);
    const std::string key = BaseData::CanonicalSymbol(symbol, m_traits.currencyPairs);
    std::shared_ptr<BaseData> set;
    {
        std::lock_guard lock(m_symbolDataLock);
        const auto found = m_symbolData.find(key);
        if (found == m_symbolData.end()) {
            return;
        }
        set = std::move(found->second);
        m_symbolData.erase(found);
    }
    // A chart or a history job may still hold the set; it stays alive for
    // them, emptied.
    for (const int minutes : set->GetDrawnIntervals()) {
        if (DrawnData* series = set->FindDrawnSeries(minutes)) {
            series->ClearBars();
        }
    }
    set->ClearSeries();
}

std::shared_ptr<BaseData> TradingApi::FindSymbolData(const std::string& symbol, bool create) {
    // Charts may name a pair without its slash; the replies' sets carry it.
    const std::string key = BaseData::CanonicalSymbol(symbol, m_traits.currencyPairs);
    {
        std::lock_guard lock(m_symbolDataLock);
        const auto found = m_symbolData.find(key);
        if (found != m_symbolData.end()) {
            return found->second;
        }
    }
    if (!create) {
        return nullptr;
    }
    // Made outside the lock: the set asks the back-end for the session hours,
    // and a back-end may hold its own locks when it looks a set up.
    auto made = std::make_shared<BaseData>(key, this);
    std::lock_guard lock(m_symbolDataLock);
    return m_symbolData.emplace(key, std::move(made)).first->second;
}

bool TradingApi::GetLastPrice(const std::string& symbol, QuoteTick& tick) {
    const std::shared_ptr<BaseData> set = FindSymbolData(symbol, false);
    if (!set) {
        return false;
    }
    const int count = set->GetTickCount();
    if (count == 0) {
        return false;
    }
    tick = set->GetTick(count - 1);
    return true;
}

// Weekly and monthly series are built from the daily series, so they ask
// for daily history and are rebuilt when it completes.
int TradingApi::GetRequestInterval(int minutes) const {
    if (minutes == 0) {
        return 0;
    }
    for (const int interval : {BaseData::MONTHLY, BaseData::WEEKLY, BaseData::DAILY}) {
        if (minutes % interval == 0) {
            return BaseData::DAILY;
        }
    }
    for (const int interval : {BaseData::MINUTE_60, BaseData::MINUTE_30, BaseData::MINUTE_15,
                               BaseData::MINUTE_10, BaseData::MINUTE_5}) {
        if (minutes % interval == 0) {
            return interval;
        }
    }
    return BaseData::MINUTE_1;
}

// The program's offer checks the address and asks the user; without one
// bound the announcement is ignored and the logon goes on.
void TradingApi::OfferProgramUpdate(const QMDReply& reply, HWND replyWindow) {
    if (const std::shared_ptr<ProgramUpdateOffer> offer = BoundProgramUpdateOffer()) {
        offer->Offer(reply, replyWindow);
    }
}

void TradingApi::ApplySymbolSpecReply(const QMDReply& reply) {
    SymbolSpec symbolSpec = SymbolSpecOfReply(reply);
    // Either trading-hours field 0: the data service does not know the symbol.
    if (symbolSpec.sessionStart == 0 || symbolSpec.sessionEnd == 0 || symbolSpec.code.empty()) {
        if (const HWND window = GetMainWindow()) {
            plat::MessageBus::Instance().Post(
                window, plat::Message{RWM_SYMBOL_ERROR,
                                      foundation::SymbolErrorWParam(kUnknownSymbolStatus, kNoChartSelector),
                                      0,
                                      {}});
        }
        return;
    }
    // The set's key, so a forex pair keeps its slash.
    const std::shared_ptr<BaseData> set = FindSymbolData(symbolSpec.code, true);
    symbolSpec.code = set->GetSymbol();
    set->SetSymbolSpec(symbolSpec);
}

// Only the futures back-end has a symbol table; the base knows no symbol.

int TradingApi::FindRoot(std::string_view /*symbol*/, bool /*keepWhole*/) const {
    return -1;
}

std::string TradingApi::ExpandContractYear(std::string_view /*brokerSymbol*/) const {
    return std::string();
}

std::string TradingApi::ServiceToBroker(std::string_view /*symbol*/, bool /*rootOnly*/) const {
    return std::string();
}

int TradingApi::RootCodeOf(std::string_view /*serviceSymbol*/) const {
    return -1;
}

std::string TradingApi::BrokerToService(std::string_view /*brokerSymbol*/, bool /*rootOnly*/) const {
    return std::string();
}

std::vector<std::string> TradingApi::SymbolDataKeys() const {
    std::lock_guard lock(m_symbolDataLock);
    std::vector<std::string> keys;
    keys.reserve(m_symbolData.size());
    for (const auto& [key, set] : m_symbolData) {
        keys.push_back(key);
    }
    return keys;
}

}  // namespace TRAPI
