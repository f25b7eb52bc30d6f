/*
 * Keeps one symbol's market data: price series by interval, chart ("drawn") series by minutes, COT
 * records, the last quote and a rolling buffer of quote ticks. Most state is guarded by m_setLock,
 * and the tick buffer and its limits by the separate m_tickLock. Bars arrive through AddBar,
 * ReadCache or AddQuote; when SetSeriesState marks an interval complete, that series is merged
 * into every drawn series whose request interval matches. Changes reach the UI as messages posted
 * to the owner's main window. Cache-file I/O and message posting run after m_setLock is released.
 */
#include "marketdata/BaseData.h"

#include <cctype>
#include <cmath>
#include <filesystem>
#include <optional>
#include <system_error>

#include "foundation/DebugTrace.h"
#include "foundation/RegisteredMessages.h"
#include "marketdata/ServerCacheFile.h"
#include "platform/AtomicFile.h"
#include "platform/CodePage.h"
#include "platform/MessageBus.h"

namespace TRAPI {

namespace {

// The intervals a copied set takes over.
constexpr int kCopiedIntervals[] = {0, 1, 5, 10, 15, 30, 60, 1440, 7200, 28800};

// An empty string passes, since the loop never runs; the cast to unsigned char keeps std::isalpha
// defined for bytes above 127.
bool IsLetters(std::string_view text) {
    for (const char c : text) {
        if (!std::isalpha(static_cast<unsigned char>(c))) {
            return false;
        }
    }
    return true;
}

// Uppercases byte by byte with std::toupper.
std::string Upper(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return result;
}

// The date part of an OLE date: 00:00 of its day.
plat::OleDate DayOf(const plat::OleDate& time) {
    return plat::OleDate(time.GetYear(), time.GetMonth(), time.GetDay());
}

}  // namespace

// Only on a forex market, and only in two shapes: six letters ("eurusd" becomes "EUR/USD") or
// letters/letters ("eur/usd" becomes "EUR/USD"). Anything else, such as "EURUSD1", is returned
// unchanged.
std::string BaseData::CanonicalSymbol(std::string_view symbol, bool forexMarket) {
    if (forexMarket) {
        if (symbol.size() == 6 && IsLetters(symbol)) {
            return Upper(symbol.substr(0, 3)) + "/" + Upper(symbol.substr(3));
        }
        if (symbol.size() == 7 && symbol[3] == '/' && IsLetters(symbol.substr(0, 3)) &&
            IsLetters(symbol.substr(4))) {
            return Upper(symbol);
        }
    }
    return std::string(symbol);
}

// Undoes the slash form for any market: "EUR/USD" becomes "EURUSD", keeping the letters' case;
// other keys pass through.
std::string BaseData::WireSymbol(std::string_view key) {
    if (key.size() == 7 && key[3] == '/' && IsLetters(key.substr(0, 3)) && IsLetters(key.substr(4))) {
        return std::string(key.substr(0, 3)) + std::string(key.substr(4));
    }
    return std::string(key);
}

BaseData::BaseData() = default;

// The code is cut to fit SymbolSpec::kMaxCodeBytes, and the session hours the owner reports are
// narrowed to 16 bits.
BaseData::BaseData(std::string_view symbol, marketdata::TradingInterface* owner) : m_owner(owner) {
    m_spec.code = std::string(plat::FitUtf8(symbol, SymbolSpec::kMaxCodeBytes));
    if (m_owner) {
        int start = 0;
        int end = 0;
        m_owner->GetSessionHours(m_spec.code, start, end);
        m_spec.sessionStart = static_cast<std::int16_t>(start);
        m_spec.sessionEnd = static_cast<std::int16_t>(end);
    }
}

// Members start at their defaults, and AssignFrom then overwrites only what it copies.
BaseData::BaseData(const BaseData& other) {
    AssignFrom(other);
}

BaseData::~BaseData() = default;

// Self-assignment returns at once. Only intervals listed in kCopiedIntervals are copied, and they
// overwrite the same intervals here, while other intervals already held stay. Drawn series, COT
// records, ticks, states and waiting pairs are not copied. The other's two locks are taken one
// after the other, never together.
void BaseData::AssignFrom(const BaseData& other) {
    if (&other == this) {
        return;
    }
    // Copy out under the other's lock, then store under ours: never both at once.
    marketdata::TradingInterface* owner = nullptr;
    std::map<int, PriceSeries> series;
    SymbolSpec symbolSpec;
    bool hasSpec = false;
    MarketDataQuote quote;
    bool hasQuote = false;
    int addedBars = 0;
    {
        const SetLock lock(other.m_setLock);
        owner = other.m_owner;
        // A series at an interval outside the list, such as 240, is not carried over.
        for (const int interval : kCopiedIntervals) {
            if (const auto found = other.m_series.find(interval); found != other.m_series.end()) {
                series.emplace(interval, found->second);
            }
        }
        symbolSpec = other.m_spec;
        hasSpec = other.m_hasSpec;
        quote = other.m_lastQuote;
        hasQuote = other.m_hasQuote;
        addedBars = other.m_addedBars;
    }
    int minTicks = 0;
    int maxTicks = 0;
    int window = 0;
    {
        const std::lock_guard lock(other.m_tickLock);
        minTicks = other.m_minTicks;
        maxTicks = other.m_maxTicks;
        window = other.m_tickWindowSeconds;
    }

    const SetLock lock(m_setLock);
    m_owner = owner;
    for (auto& [interval, bars] : series) {
        m_series[interval] = std::move(bars);
    }
    // Without a full spec on the other side, only the code and session hours are taken, so the
    // rest of this object's spec stays as it was.
    if (hasSpec) {
        m_spec = symbolSpec;
    } else {
        m_spec.code = symbolSpec.code;
        m_spec.sessionStart = symbolSpec.sessionStart;
        m_spec.sessionEnd = symbolSpec.sessionEnd;
    }
    m_hasSpec = hasSpec;
    // m_hasQuote follows the other even when this keeps its own older quote data.
    if (hasQuote) {
        m_lastQuote = quote;
    }
    m_hasQuote = hasQuote;
    m_addedBars = addedBars;
    // Taken while m_setLock is still held, so here the tick lock nests inside the set lock.
    const std::lock_guard tickLock(m_tickLock);
    m_minTicks = minTicks;
    m_maxTicks = maxTicks;
    m_tickWindowSeconds = window;
}

std::string BaseData::GetSymbol() const {
    const SetLock lock(m_setLock);
    return m_spec.code;
}

marketdata::TradingInterface* BaseData::GetOwner() const {
    const SetLock lock(m_setLock);
    return m_owner;
}

void BaseData::SetSymbolSpec(const SymbolSpec& symbolSpec) {
    const SetLock lock(m_setLock);
    m_spec = symbolSpec;
    m_hasSpec = true;
}

// The output is left untouched when no spec has been set.
bool BaseData::GetSymbolSpec(SymbolSpec& symbolSpec) const {
    const SetLock lock(m_setLock);
    if (m_hasSpec) {
        symbolSpec = m_spec;
    }
    return m_hasSpec;
}

DataSetVectors BaseData::GetSymbolInfo() const {
    const SetLock lock(m_setLock);
    return m_symbolInfo;
}

// Bars are keyed by date, so a bar with an existing date replaces it. The progress message goes
// out every kProgressStep bars, and only when a drawn series uses the same key as this interval.
// SetSeriesState and ReportProgress take m_setLock again while it is held here.
void BaseData::AddBar(int interval, const PriceRecord& bar) {
    const SetLock lock(m_setLock);
    m_series[interval].insert_or_assign(bar.GetDate(), bar);
    // The date is ignored for any state other than complete.
    SetSeriesState(interval, kStateReceiving, plat::OleDate(1970, 1, 1));
    ++m_addedBars;
    if (m_drawn.contains(interval) && m_addedBars % kProgressStep == 0) {
        ReportProgress(m_addedBars, interval);
    }
}

// Non-complete states are only recorded. On completion the added-bar counter resets, and each
// drawn series whose request interval equals this interval receives the completed bars. A rebuild
// message is posted only when InsertBar reports a rebuild, but an attached autopilot is
// invalidated either way.
void BaseData::SetSeriesState(int interval, int state, const plat::OleDate& date) {
    const SetLock lock(m_setLock);
    m_states[interval] = state;
    if (state != kStateComplete) {
        return;
    }
    m_addedBars = 0;
    const auto completed = m_series.find(interval);
    if (completed == m_series.end() || !m_owner) {
        return;
    }
    for (auto& [drawnInterval, drawn] : m_drawn) {
        if (m_owner->GetRequestInterval(drawnInterval) != interval) {
            continue;
        }
        const bool rebuilt = drawn.InsertBar(drawnInterval, interval, completed->second, m_spec.code, date);
        if (rebuilt && !m_spec.code.empty()) {
            PostToMainWindow(RWM_REBUILT_CHART, drawnInterval, m_spec.code);
        }
        if (marketdata::AutoPilotEngine* engine = drawn.GetAutoPilot()) {
            engine->InvalidateResults(true);
        }
    }
}

const char* BaseData::SeriesStateText(int state) {
    switch (state) {
        case kStateNone:
            return "Not requested";
        case kStateReceiving:
            return "Receiving";
        case kStateComplete:
            return "Complete";
        case kStateFailed:
            return "Failed";
        default:
            return "Unknown";
    }
}

// An interval that was never given a state reads as kStateNone.
int BaseData::GetSeriesState(int interval) const {
    const SetLock lock(m_setLock);
    const auto found = m_states.find(interval);
    return found == m_states.end() ? kStateNone : found->second;
}

bool BaseData::IsSeriesComplete(int interval) const {
    return GetSeriesState(interval) == kStateComplete;
}

// Only intervals that had a series return to kStateNone; states of other intervals and all drawn
// series stay.
void BaseData::ClearSeries() {
    const SetLock lock(m_setLock);
    for (const auto& [interval, bars] : m_series) {
        m_states[interval] = kStateNone;
    }
    m_series.clear();
}

// The lock covers only the lookup. The pointer stays valid until its map entry is erased, for
// example by ClearSeries.
PriceSeries* BaseData::FindSeries(int interval) {
    const SetLock lock(m_setLock);
    const auto found = m_series.find(interval);
    return found == m_series.end() ? nullptr : &found->second;
}

const PriceSeries* BaseData::FindSeries(int interval) const {
    const SetLock lock(m_setLock);
    const auto found = m_series.find(interval);
    return found == m_series.end() ? nullptr : &found->second;
}

// Series are ordered by date key, so the last entry is the newest bar.
bool BaseData::GetLastBar(int interval, PriceRecord& bar) const {
    const SetLock lock(m_setLock);
    const auto found = m_series.find(interval);
    if (found == m_series.end() || found->second.empty()) {
        return false;
    }
    bar = found->second.rbegin()->second;
    return true;
}

int BaseData::GetBarCount(int interval) const {
    const SetLock lock(m_setLock);
    const auto found = m_series.find(interval);
    return found == m_series.end() ? 0 : static_cast<int>(found->second.size());
}

// Pairs are kept in a set, so adding the same pair twice stores it once.
void BaseData::AddWaitingSeries(int drawnInterval, int baseInterval) {
    const SetLock lock(m_setLock);
    m_waiting.emplace(drawnInterval, baseInterval);
}

std::set<std::pair<int, int>> BaseData::GetWaitingSeries() const {
    const SetLock lock(m_setLock);
    return m_waiting;
}

int BaseData::GetAddedBarCount() const {
    const SetLock lock(m_setLock);
    return m_addedBars;
}

// Overwrites the counter with count rather than adding to it.
void BaseData::ReportProgress(int count, int interval) {
    const SetLock lock(m_setLock);
    m_addedBars = count;
    if (!m_spec.code.empty()) {
        PostToMainWindow(RWM_QMDAPI_DRAWN_DATA_CHANGED, interval, m_spec.code);
    }
}

// Returns the series and whether it was just created; the time frame and calendar are set only at
// creation.
std::pair<DrawnData*, bool> BaseData::FindOrAddDrawnSeries(int minutes) {
    const SetLock lock(m_setLock);
    auto [position, made] = m_drawn.try_emplace(minutes);
    DrawnData& drawn = position->second;
    if (made) {
        drawn.SetTimeFrame(DrawnData::TimeFrameCodeOfMinutes(minutes));
        // The market decides where a Sunday counts in the series' dates.
        if (m_owner) {
            SessionCalendar calendar = drawn.GetSessionCalendar();
            calendar.SetSundayOpensWeek(m_owner->Traits().sundayOpensWeek);
            drawn.SetSessionCalendar(calendar);
        }
    }
    return {&drawn, made};
}

DrawnData* BaseData::FindDrawnSeries(int minutes) {
    const SetLock lock(m_setLock);
    const auto found = m_drawn.find(minutes);
    return found == m_drawn.end() ? nullptr : &found->second;
}

std::vector<int> BaseData::GetDrawnIntervals() const {
    const SetLock lock(m_setLock);
    std::vector<int> intervals;
    for (const auto& [minutes, drawn] : m_drawn) {
        intervals.push_back(minutes);
    }
    return intervals;
}

bool BaseData::IsAutoTraded() const {
    const SetLock lock(m_setLock);
    for (const auto& [minutes, drawn] : m_drawn) {
        if (drawn.IsAutoTraded()) {
            return true;
        }
    }
    return false;
}

// Applied to every drawn series, with the chart id taken from the old key only.
void BaseData::RekeyIndicatorInSeries(const IndicatorKey& oldKey, const IndicatorKey& newKey, bool move) {
    const SetLock lock(m_setLock);
    for (auto& [minutes, drawn] : m_drawn) {
        drawn.MoveIndicator(oldKey.chartId, oldKey.type, newKey.type, oldKey.pane, newKey.pane, oldKey.slot,
                            newKey.slot, move);
    }
}

void BaseData::RemoveIndicatorFromSeries(const IndicatorKey& key) {
    const SetLock lock(m_setLock);
    for (auto& [minutes, drawn] : m_drawn) {
        drawn.RemoveIndicator(key.chartId, key.type, key.pane, key.slot);
    }
}

// try_emplace keeps the first record for a date, so a later record for the same date is ignored,
// yet true is still returned.
bool BaseData::AddCotRecord(const DataRecCOT& record) {
    const SetLock lock(m_setLock);
    m_cot.try_emplace(record.GetDate(), record);
    return true;
}

std::map<GDate, DataRecCOT> BaseData::GetCotRecords() const {
    const SetLock lock(m_setLock);
    return m_cot;
}

std::optional<DataRecCOT> BaseData::FindCotRecord(GDate day) const {
    const SetLock lock(m_setLock);
    const auto found = m_cot.find(day);
    return found != m_cot.end() ? std::optional<DataRecCOT>(found->second) : std::nullopt;
}

// The quote is always stored. A daily bar is built from it only when the daily series already
// holds bars. Its time is cut to the minute, converted to exchange time, and dated to the day's
// last bar or else to 00:00.
void BaseData::AddQuote(const MarketDataQuote& quote) {
    const SetLock lock(m_setLock);
    m_lastQuote = quote;
    m_hasQuote = true;

    const plat::OleDate& time = quote.quoteTime;
    plat::OleDate barTime(time.GetYear(), time.GetMonth(), time.GetDay(), time.GetHour(), time.GetMinute(),
                          0);
    // An invalid time also skips the completion step at the end.
    if (!barTime.IsValid()) {
        DebugTrace("Quote for %s without a valid time: no day bar\n", m_spec.code.c_str());
        return;
    }
    const auto daily = m_series.find(DAILY);
    if (daily != m_series.end() && !daily->second.empty()) {
        if (m_owner) {
            m_owner->ToExchangeTime(m_spec.code, barTime);
        }
        // The quote updates the bar of its day: the last bar when it lies on
        // that day, else a new bar at the day's start. Dating it with the
        // quote's minute would add another "daily" bar every minute.
        plat::OleDate barDate = DayOf(barTime);
        const plat::OleDate lastDate(daily->second.rbegin()->first);
        if (lastDate.IsValid() && DayOf(lastDate) == barDate) {
            barDate = lastDate;
        }
        PriceRecord bar;
        bar.SetDate(barDate.Raw());
        // A positive last price fills the trade fields. Otherwise the bid, ask and trade rows
        // close at bid, ask and their midpoint: bid 1.10 and ask 1.12 give a trade close of 1.11.
        if (quote.last > 0) {
            bar.SetField(PriceField::kTradeOpen, quote.tradeOpen)
                .SetField(PriceField::kTradeHigh, quote.tradeHigh)
                .SetField(PriceField::kTradeLow, quote.tradeLow)
                .SetField(PriceField::kTradeClose, quote.last);
        } else {
            for (const PriceRecord::Row row :
                 {PriceRecord::kBidRow, PriceRecord::kAskRow, PriceRecord::kTradeRow}) {
                const double close = row == PriceRecord::kBidRow   ? quote.bid
                                     : row == PriceRecord::kAskRow ? quote.ask
                                                                   : (quote.bid + quote.ask) / 2;
                bar.SetField(PriceRecord::Bit(row, PriceRecord::kOpen), quote.tradeOpen)
                    .SetField(PriceRecord::Bit(row, PriceRecord::kHigh), quote.tradeHigh)
                    .SetField(PriceRecord::Bit(row, PriceRecord::kLow), quote.tradeLow)
                    .SetField(PriceRecord::Bit(row, PriceRecord::kClose), close);
            }
        }
        bar.SetVolume(quote.volume);
        bar.SetOpenInterest(quote.openInterest);
        SetSeriesState(DAILY, kStateReceiving, barTime);
        AddDailyBar(bar);
    }
    // Marks the day before complete, so a quote at 14:37 on the 10th passes 00:00 on the 9th.
    // Without a daily series, SetSeriesState only records the state.
    SetSeriesState(DAILY, kStateComplete, DayOf(barTime) - plat::OleDateSpan(1.0));
}

bool BaseData::GetLastQuote(MarketDataQuote& quote) const {
    const SetLock lock(m_setLock);
    if (m_hasQuote) {
        quote = m_lastQuote;
    }
    return m_hasQuote;
}

// Trims the buffer before appending. It first drops the oldest ticks down to m_maxTicks, so after
// the push it can hold m_maxTicks + 1. It then scans the whole buffer and drops ticks older than
// m_tickWindowSeconds, measured from the newest tick, and stops once only m_minTicks remain.
void BaseData::PostQuoteChanged(const QuoteTick& tick) {
    {
        const std::lock_guard lock(m_tickLock);
        if (!m_ticks.empty()) {
            while (static_cast<int>(m_ticks.size()) > m_maxTicks) {
                m_ticks.pop_front();
            }
            const double newest = m_ticks.back().time.Raw();
            for (auto position = m_ticks.begin();
                 position != m_ticks.end() && static_cast<int>(m_ticks.size()) > m_minTicks;) {
                const double age = newest - position->time.Raw();
                // Ages are in days. Adding half a second with the age's sign rounds to whole
                // seconds away from zero, so 1.5 s counts as 2.
                const auto seconds =
                    static_cast<long long>((age + std::copysign(0.5 / 86400.0, age)) * 86400.0);
                position = seconds > m_tickWindowSeconds ? m_ticks.erase(position) : std::next(position);
            }
        }
        m_ticks.push_back(tick);
    }
    // Read after the tick lock is released, so the two locks are not held together here.
    const std::string code = GetSymbol();
    if (!code.empty()) {
        PostToMainWindow(RWM_QMDAPI_DRAWN_QUOTE_CHANGED, 0, code);
    }
}

// Only drawn series whose base request interval is complete take the tick. Message posting waits
// until m_setLock is released, using the list collected under it.
void BaseData::UpdateDrawnSeries(const QuoteTick& tick) {
    std::vector<int> changed;
    std::string code;
    {
        const SetLock lock(m_setLock);
        if (!m_owner) {
            return;
        }
        code = m_spec.code;
        for (auto& [minutes, drawn] : m_drawn) {
            // IsSeriesComplete takes m_setLock again while it is held.
            if (!IsSeriesComplete(m_owner->GetRequestInterval(minutes))) {
                continue;
            }
            drawn.AddQuote(tick, code);
            // A tick older than the series' current bar was dropped or came
            // too late to matter: no redraw for it.
            if (!code.empty() && drawn.IsTimeCurrent(tick.time)) {
                changed.push_back(minutes);
            }
        }
    }
    for (const int minutes : changed) {
        PostToMainWindow(RWM_QMDAPI_DRAWN_DATA_CHANGED, minutes, code);
    }
}

// Index 0 is the oldest tick; an index out of range yields a default-constructed tick.
QuoteTick BaseData::GetTick(int index) const {
    const std::lock_guard lock(m_tickLock);
    if (index < 0 || static_cast<std::size_t>(index) >= m_ticks.size()) {
        return QuoteTick();
    }
    return m_ticks[static_cast<std::size_t>(index)];
}

int BaseData::GetTickCount() const {
    const std::lock_guard lock(m_tickLock);
    return static_cast<int>(m_ticks.size());
}

// Encodes under the lock and writes after releasing it. A missing series is written as an empty
// series. A write that throws is logged and reported as false.
bool BaseData::WriteCache(int interval) const {
    std::string bytes;
    std::optional<std::filesystem::path> path;
    {
        const SetLock lock(m_setLock);
        if (!m_owner) {
            return false;
        }
        path = marketdata::CacheFilePath(m_owner->GetSettingsPrefix(), m_spec.code, interval);
        if (!path) {
            DebugTrace("Error writing server cache: no file name for the symbol\n");
            return false;
        }
        const auto found = m_series.find(interval);
        // The encoded bytes are a snapshot, so bars added during the write are not included.
        bytes = marketdata::EncodeCacheFile(found == m_series.end() ? PriceSeries() : found->second);
    }
    try {
        marketdata::WriteCacheFile(*path, bytes);
    } catch (const std::exception& error) {
        DebugTrace("Error writing server cache: %s\n", error.what());
        return false;
    }
    return true;
}

// The path is built under the lock and the file is read without it. A CacheFileError moves the
// damaged file aside, if possible, so it is not read again; other exceptions are only logged.
// Series states are not changed.
bool BaseData::ReadCache(int interval) {
    std::optional<std::filesystem::path> path;
    {
        const SetLock lock(m_setLock);
        if (!m_owner) {
            return false;
        }
        path = marketdata::CacheFilePath(m_owner->GetSettingsPrefix(), m_spec.code, interval);
    }
    if (!path) {
        return false;
    }
    std::optional<PriceSeries> read;
    try {
        read = marketdata::ReadCacheFile(*path);
    } catch (const marketdata::CacheFileError& error) {
        try {
            const std::filesystem::path aside = plat::SetAsideDamagedFile(*path);
            DebugTrace("Cache file %s not read (%s): kept as %s\n", path->c_str(), error.what(),
                       aside.c_str());
        } catch (const std::exception& moveError) {
            DebugTrace("Cache file %s not read (%s) and not set aside: %s\n", path->c_str(), error.what(),
                       moveError.what());
        }
        return false;
    } catch (const std::exception& error) {
        DebugTrace("Cache file %s not read: %s\n", path->c_str(), error.what());
        return false;
    }
    if (!read) {
        return false;
    }
    const SetLock lock(m_setLock);
    // operator[] creates an empty series when the interval is new, and then the cached series is
    // moved in whole.
    PriceSeries& series = m_series[interval];
    if (series.empty()) {
        series = std::move(*read);
    } else {
        // When bars already exist, cached bars replace in-memory bars with the same date.
        for (auto& [date, bar] : *read) {
            series.insert_or_assign(date, bar);
        }
    }
    return true;
}

// Dropped without an owner or main window. lParam carries the interval or 0, and the symbol code
// travels as the message payload.
void BaseData::PostToMainWindow(UINT message, LPARAM lParam, const std::string& code) const {
    marketdata::TradingInterface* owner = GetOwner();
    if (!owner) {
        return;
    }
    const HWND window = owner->GetMainWindow();
    if (window) {
        plat::MessageBus::Instance().Post(
            window, plat::Message{message, 0, lParam, plat::Payload::Of(foundation::MessageText{code})});
    }
}

}  // namespace TRAPI
