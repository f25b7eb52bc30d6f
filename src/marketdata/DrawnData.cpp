/*
 * A drawn series: a vector of bars in ascending date order with one cursor that GetBar, the Move
 * methods, SeekDate and ReplaceCurrentBar set and read, a column cache invalidated from the first
 * changed bar, and per-consumer change flags. The series mutex guards the bars, cursor, time
 * frame, calendar and the indicator map. Indicators are looked up under the mutex but created and
 * run outside it, because their work may take the data set's lock, which comes first in the lock
 * order. Each series owns its own Auto Pilot engine, never a copied one.
 */
#include "marketdata/DrawnData.h"

#include <algorithm>
#include <cassert>

#include "marketdata/QuoteTick.h"
#include "platform/Archive.h"

namespace TRAPI {

// Chart minutes become time-frame codes: the monthly, weekly and daily minute counts and -1 (range
// bars) have their own codes; any other count, such as 5, is its own code.
int DrawnData::TimeFrameCodeOfMinutes(int minutes) {
    switch (minutes) {
        case 28800:
            return kMonthly;
        case 7200:
            return kWeekly;
        case 1440:
            return kDaily;
        case -1:
            return kRangeBars;
        default:
            return minutes;
    }
}

// The default calendar has one session spanning the whole day, 00:00 to 23:59.
DrawnData::DrawnData() : m_autoPilot(marketdata::CreateAutoPilotEngine()) {
    m_calendar.Init(plat::OleDate(1900, 1, 1, 0, 0, 0), plat::OleDate(1900, 1, 1, 23, 59, 0));
}

// The calendar and change flags are copied here because operator= leaves them alone; the copy gets
// a fresh engine, and its indicators, signals and running prices start empty.
DrawnData::DrawnData(const DrawnData& other)
    : m_calendar(other.GetSessionCalendar()),
      m_autoPilot(marketdata::CreateAutoPilotEngine()),
      m_updated0(other.m_updated0.load()),
      m_newBar0(other.m_newBar0.load()),
      m_updated1(other.m_updated1.load()),
      m_newBar1(other.m_newBar1.load()),
      m_newBar2(other.m_newBar2.load()) {
    Lock lock(m_mutex);
    *this = other;
}

DrawnData& DrawnData::operator=(const DrawnData& other) {
    if (this == &other) {
        return *this;
    }
    Lock lock(m_mutex);
    m_bars = other.m_bars;
    // Invalidated from bar 0 since every bar may differ from the old ones.
    m_columns.Invalidate(0);
    // The cursor starts one past the last bar, the position MoveNext and MovePrev treat as the
    // end.
    m_cursor = m_bars.size();
    m_timeFrame = other.m_timeFrame;
    m_heikinAshi.store(other.m_heikinAshi.load());
    m_autoTraded.store(other.m_autoTraded.load());
    m_rangeSize = other.m_rangeSize;
    m_pendingSellBars = other.m_pendingSellBars;
    m_pendingBuyBars = other.m_pendingBuyBars;
    return *this;
}

DrawnData::~DrawnData() = default;

// Nothing runs for a series that is not auto-traded, or without an engine.
void DrawnData::ExecuteAutoPilot(const std::string& symbol, std::uint32_t chartId) {
    if (m_autoPilot && IsAutoTraded()) {
        m_autoPilot->ExecuteAutoPilot(*this, symbol, chartId);
    }
}

std::optional<marketdata::TradedSystems> DrawnData::GetAutoTradedSystems() const {
    if (!IsAutoTraded()) {
        return std::nullopt;
    }
    assert(m_autoPilot && "an auto-traded series without an Auto Pilot engine");
    // Without an engine the assert fires in debug builds; otherwise the result is nullopt, as for
    // a series that is not auto-traded.
    return m_autoPilot ? std::optional(m_autoPilot->GetTradedSystems()) : std::nullopt;
}

// Consumers 0, 1 and 2 each have a new-bar flag, only 0 and 1 an updated flag; any consumer number
// above 1 shares flag 2.
void DrawnData::SetNewBarFlags(bool value) {
    m_newBar0 = value;
    m_newBar1 = value;
    m_newBar2 = value;
}

void DrawnData::SetUpdatedFlags(bool value) {
    m_updated0 = value;
    m_updated1 = value;
}

bool DrawnData::HasNewBar(int consumer) const {
    switch (consumer) {
        case 0:
            return m_newBar0;
        case 1:
            return m_newBar1;
        default:
            return m_newBar2;
    }
}

bool DrawnData::IsUpdated(int consumer) const {
    // Every consumer other than 0 reads the flag of consumer 1.
    return consumer == 0 ? m_updated0 : m_updated1;
}

void DrawnData::ClearChangeFlags(int consumer) {
    switch (consumer) {
        case 0:
            m_updated0 = false;
            m_newBar0 = false;
            break;
        case 1:
            m_updated1 = false;
            m_newBar1 = false;
            break;
        default:
            // Consumer 2 and any other number have no updated flag, so only the shared new-bar
            // flag is cleared.
            m_newBar2 = false;
            break;
    }
}

int DrawnData::GetBarCount() const {
    Lock lock(m_mutex);
    return static_cast<int>(m_bars.size());
}

bool DrawnData::GetBar(int index, PriceRecord& bar) {
    Lock lock(m_mutex);
    // An index outside the bars returns false and leaves the cursor where it was.
    if (index < 0 || static_cast<std::size_t>(index) >= m_bars.size()) {
        return false;
    }
    // Sets the cursor, so a following MoveNext or MovePrev continues from this bar.
    m_cursor = static_cast<std::size_t>(index);
    bar = m_bars[m_cursor];
    return true;
}

bool DrawnData::MoveFirst(PriceRecord& bar) {
    Lock lock(m_mutex);
    if (m_bars.empty()) {
        return false;
    }
    m_cursor = 0;
    bar = m_bars.front();
    return true;
}

int DrawnData::MoveLast(PriceRecord& bar) {
    Lock lock(m_mutex);
    if (m_bars.empty()) {
        // -1 for an empty series; otherwise the index of the last bar.
        return -1;
    }
    m_cursor = m_bars.size() - 1;
    bar = m_bars.back();
    return static_cast<int>(m_cursor);
}

bool DrawnData::MovePrev(PriceRecord& bar) {
    Lock lock(m_mutex);
    // At bar 0 the cursor stays put and false is returned.
    if (m_bars.empty() || m_cursor == 0) {
        return false;
    }
    // A cursor left beyond the bars by ClearBars or a rebuild counts as the end.
    m_cursor = std::min(m_cursor, m_bars.size()) - 1;
    bar = m_bars[m_cursor];
    return true;
}

bool DrawnData::MoveNext(PriceRecord& bar) {
    Lock lock(m_mutex);
    // With 3 bars and the cursor at 2, the cursor becomes 3, the end, and the call returns false;
    // further calls stay at 3.
    if (m_cursor < m_bars.size()) {
        ++m_cursor;
    }
    if (m_cursor >= m_bars.size()) {
        m_cursor = m_bars.size();
        return false;
    }
    bar = m_bars[m_cursor];
    return true;
}

bool DrawnData::ReplaceCurrentBar(const PriceRecord& bar) {
    Lock lock(m_mutex);
    // Only a cursor on an existing bar can be replaced; at the end nothing changes.
    if (m_cursor >= m_bars.size()) {
        return false;
    }
    m_bars[m_cursor] = bar;
    // Only the columns from this bar on are rebuilt.
    m_columns.Invalidate(m_cursor);
    return true;
}

// Finds the last bar dated at or before the date and leaves the cursor on it; lower_bound requires
// the bars in ascending date order.
bool DrawnData::SeekDate(const plat::OleDate& date, PriceRecord& bar) {
    Lock lock(m_mutex);
    if (m_bars.empty()) {
        return false;
    }
    const double when = date.Raw();
    // Gives the first bar dated at or after the date: with bars at days 1, 2 and 3, a date of 2.5
    // gives index 2.
    const auto it = std::lower_bound(m_bars.begin(), m_bars.end(), when,
                                     [](const PriceRecord& b, double d) { return b.GetDate() < d; });
    m_cursor = static_cast<std::size_t>(it - m_bars.begin());
    // A date after the last bar returns false with the cursor at the end; GetBarIndex then
    // extrapolates from the last bar.
    if (m_cursor == m_bars.size()) {
        return false;
    }
    // The found bar is later than the date unless it matches exactly, so the loop steps back to
    // the bar before; in the example above it moves from day 3 to day 2.
    while (m_cursor > 0 && m_bars[m_cursor].GetDate() > when) {
        --m_cursor;
    }
    // A date before the first bar leaves the cursor at 0 with a later bar, so false.
    if (m_bars[m_cursor].GetDate() > when) {
        return false;
    }
    bar = m_bars[m_cursor];
    return true;
}

plat::OleDate DrawnData::GetFirstDate() const {
    Lock lock(m_mutex);
    // An empty series gives an invalid date rather than a zero date marked valid.
    return m_bars.empty() ? plat::OleDate(0.0, plat::OleStatus::Invalid)
                          : plat::OleDate(m_bars.front().GetDate(), plat::OleStatus::Valid);
}

plat::OleDate DrawnData::GetLastDate() const {
    Lock lock(m_mutex);
    return m_bars.empty() ? plat::OleDate(0.0, plat::OleStatus::Invalid)
                          : plat::OleDate(m_bars.back().GetDate(), plat::OleStatus::Valid);
}

bool DrawnData::IsTimeCurrent(const plat::OleDate& time) const {
    Lock lock(m_mutex);
    if (m_bars.empty() || !time.IsValid()) {
        return false;
    }
    // A bar's length in days: a 60-minute series gives 60 / 1440, about 0.042.
    double barDays = 0.0;  // range bars have no length in time
    switch (m_timeFrame) {
        case kMonthly:
            barDays = 31.0;
            break;
        case kWeekly:
            barDays = 7.0;
            break;
        case kDaily:
            barDays = 1.0;
            break;
        default:
            if (m_timeFrame > 0) {
                barDays = m_timeFrame / 1440.0;
            }
            break;
    }
    // True when the time is less than one bar length before the last bar's date, or later; for
    // range bars, with length 0, only a time at or after the last bar counts.
    return time.Raw() > m_bars.back().GetDate() - barDays || time.Raw() >= m_bars.back().GetDate();
}

LockedBars DrawnData::LockBars() const {
    // The shared guard holds the series mutex for as long as any copy of the returned view exists.
    return LockedBars(m_bars, m_columns, std::make_shared<LockedBars::Guard>(m_mutex));
}

void DrawnData::ClearBars() {
    Lock lock(m_mutex);
    m_bars.clear();
    m_columns.Invalidate(0);
    // Keeps row i describing bar i.
    m_signals.Resize(0);
}

int DrawnData::GetTimeFrame() const {
    Lock lock(m_mutex);
    return m_timeFrame;
}

// Takes a time-frame code, as TimeFrameCodeOfMinutes gives, not a minute count.
void DrawnData::SetTimeFrame(int timeFrameCode) {
    Lock lock(m_mutex);
    m_timeFrame = timeFrameCode;
}

int DrawnData::GetRangeSize() const {
    Lock lock(m_mutex);
    return m_rangeSize;
}

SessionCalendar DrawnData::GetSessionCalendar() const {
    Lock lock(m_mutex);
    return m_calendar;
}

void DrawnData::SetSessionCalendar(const SessionCalendar& calendar) {
    Lock lock(m_mutex);
    m_calendar = calendar;
}

DrawnData::RunningPrices DrawnData::GetRunningPrices() const {
    Lock lock(m_mutex);
    return m_running;
}

// --- Indicator cache. The map is guarded by the series lock; the indicators'
// own operations run outside it, since a computation may take the data set's
// lock, which comes before the series lock.

namespace {

constexpr std::uint32_t kAllCharts = 0xFFFFFFFFu;
// The fixed types of the lights, zig-zag and moving-average indicators, used by IndicatorState,
// the zig-zag point methods and ResetIndicator.
constexpr int kLightsType = 38;
constexpr int kZigZagType = 35;
constexpr int kMovingAverageType = 31;

// The arguments come as type, pane and slot but the key stores them as chart, slot, pane and type,
// with pane and slot cut to 16 bits.
IndicatorKey KeyOf(std::uint32_t chartId, int type, int pane, int slot) {
    return IndicatorKey{chartId, static_cast<std::int16_t>(slot), static_cast<std::int16_t>(pane), type};
}

}  // namespace

marketdata::IndicatorCache::Entry DrawnData::FindIndicator(const IndicatorKey& key) const {
    Lock lock(m_mutex);
    // The entry is handed out and used after the lock is released, as the cache rules above
    // require.
    return m_indicators.Find(key);
}

marketdata::IndicatorCache::Entry DrawnData::FindOrCreateIndicator(const IndicatorKey& key) {
    int timeFrame;
    {
        Lock lock(m_mutex);
        if (auto found = m_indicators.Find(key)) {
            return found;
        }
        // The time frame is read under the lock so that creation outside it uses one consistent
        // value.
        timeFrame = m_timeFrame;
    }
    auto created = marketdata::CreateIndicator(key.type, key.pane, key.slot, timeFrame);
    if (!created) {
        // Null when no indicator is made for the key's type; nothing is stored then.
        return nullptr;
    }
    Lock lock(m_mutex);
    // Another thread may have stored one meanwhile; the first stored wins.
    return m_indicators.Insert(key, std::move(created));
}

// Every accessor below finds or creates the indicator, so even a get on a new key stores one;
// without an indicator each returns a zero or empty value.
COLORREF DrawnData::IndicatorArrowColor(std::uint32_t chartId, int type, int pane, int slot, bool get,
                                        int paramId, COLORREF value) {
    const auto indicator = FindOrCreateIndicator(KeyOf(chartId, type, pane, slot));
    return indicator ? indicator->ArrowColor(get, paramId, value) : 0;
}

LOGFONT DrawnData::IndicatorFont(std::uint32_t chartId, int type, int pane, int slot, bool get,
                                 const LOGFONT& value) {
    const auto indicator = FindOrCreateIndicator(KeyOf(chartId, type, pane, slot));
    return indicator ? indicator->Font(get, value) : LOGFONT{};
}

LOGPEN DrawnData::IndicatorPen(std::uint32_t chartId, int type, int pane, int slot, bool get, int paramId,
                               const LOGPEN& value) {
    const auto indicator = FindOrCreateIndicator(KeyOf(chartId, type, pane, slot));
    return indicator ? indicator->LinePen(get, paramId, value) : LOGPEN{};
}

double DrawnData::IndicatorDouble(std::uint32_t chartId, int type, int pane, int slot, bool get, int paramId,
                                  double value) {
    const auto indicator = FindOrCreateIndicator(KeyOf(chartId, type, pane, slot));
    return indicator ? indicator->DoubleParam(get, paramId, value) : 0.0;
}

bool DrawnData::IndicatorBool(std::uint32_t chartId, int type, int pane, int slot, bool get, int paramId,
                              bool value) {
    const auto indicator = FindOrCreateIndicator(KeyOf(chartId, type, pane, slot));
    return indicator ? indicator->BoolParam(get, paramId, value) : false;
}

int DrawnData::IndicatorInt(std::uint32_t chartId, int type, int pane, int slot, bool get, int paramId,
                            int value) {
    const auto indicator = FindOrCreateIndicator(KeyOf(chartId, type, pane, slot));
    return indicator ? indicator->IntParam(get, paramId, value) : 0;
}

double DrawnData::IndicatorValue(std::uint32_t chartId, int seriesCode, int pane, int slot, int barIndex) {
    // The series code and pane decide the indicator type; the same code then selects the output
    // line.
    const int type = marketdata::IndicatorTypeForSeries(seriesCode, pane);
    const auto indicator = FindOrCreateIndicator(KeyOf(chartId, type, pane, slot));
    // The indicator picks its output line from the caller's series code.
    return indicator ? indicator->GetValue(chartId, seriesCode, barIndex) : 0.0;
}

int DrawnData::IndicatorState(std::uint32_t chartId, int pane, int slot, int barIndex) {
    const auto indicator = FindOrCreateIndicator(KeyOf(chartId, kLightsType, pane, slot));
    return indicator ? indicator->GetState(chartId, barIndex) : 0;
}

int DrawnData::IndicatorPointCount(std::uint32_t chartId, int pane, int slot) {
    const auto indicator = FindOrCreateIndicator(KeyOf(chartId, kZigZagType, pane, slot));
    return indicator ? indicator->GetPointCount(chartId) : 0;
}

std::pair<int, int> DrawnData::IndicatorPoint(std::uint32_t chartId, int pane, int slot, int index) {
    const auto indicator = FindOrCreateIndicator(KeyOf(chartId, kZigZagType, pane, slot));
    return indicator ? indicator->GetPoint(chartId, index) : std::pair<int, int>{0, 0};
}

std::shared_ptr<marketdata::CachedIndicator> DrawnData::ResolveIndicator(std::uint32_t chartId, int type,
                                                                         int pane, int slot) {
    return FindOrCreateIndicator(KeyOf(chartId, type, pane, slot));
}

bool DrawnData::SaveIndicatorDefaults(std::uint32_t chartId, int type, int pane, int slot) {
    // Save and both restores only look up, never create; a missing indicator gives false or does
    // nothing.
    const auto indicator = FindIndicator(KeyOf(chartId, type, pane, slot));
    return indicator && indicator->SaveSettings();
}

void DrawnData::RestoreIndicatorUserDefaults(std::uint32_t chartId, int type, int pane, int slot) {
    if (const auto indicator = FindIndicator(KeyOf(chartId, type, pane, slot))) {
        indicator->LoadSettings();
        // Reset with freed results drops what the indicator computed with its earlier settings.
        indicator->Reset(true, -1);
    }
}

void DrawnData::RestoreIndicatorFactoryDefaults(std::uint32_t chartId, int type, int pane, int slot) {
    if (const auto indicator = FindIndicator(KeyOf(chartId, type, pane, slot))) {
        indicator->SetDefaults();
        indicator->Reset(true, -1);
    }
}

void DrawnData::ResetIndicator(std::uint32_t chartId, int type, int pane, int slot, bool freeResults) {
    // Resets run under the series lock so that the intake's walk never meets
    // an insertion or removal from the GUI thread.
    Lock lock(m_mutex);
    // Type -1 resets every indicator of the chart, each with type -1.
    if (type == -1) {
        m_indicators.ForEachOfChart(chartId, [freeResults](marketdata::CachedIndicator& indicator) {
            indicator.Reset(freeResults, -1);
        });
        return;
    }
    // Types 95 to 100 are all stored under the moving-average key, while Reset still receives the
    // type the caller gave.
    const int keyType = type >= 95 && type <= 100 ? kMovingAverageType : type;
    if (const auto indicator = m_indicators.Find(KeyOf(chartId, keyType, pane, slot))) {
        indicator->Reset(freeResults, type);
    }
}

void DrawnData::MoveIndicator(std::uint32_t chartId, int typeA, int typeB, int paneA, int paneB, int slotA,
                              int slotB, bool move) {
    Lock lock(m_mutex);
    const IndicatorKey a = KeyOf(chartId, typeA, paneA, slotA);
    const IndicatorKey b = KeyOf(chartId, typeB, paneB, slotB);
    // Move carries the indicator at a to key b; otherwise the two keys exchange their indicators.
    if (move) {
        m_indicators.Move(a, b);
    } else {
        m_indicators.Swap(a, b);
    }
}

void DrawnData::RemoveIndicator(std::uint32_t chartId, int type, int pane, int slot) {
    Lock lock(m_mutex);
    m_indicators.Remove(KeyOf(chartId, type, pane, slot));
}

std::size_t DrawnData::GetIndicatorCount() const {
    Lock lock(m_mutex);
    return m_indicators.Size();
}

bool DrawnData::SerializeIndicator(plat::ArchiveWriter& out, std::uint32_t chartId, int type, int pane,
                                   int slot, int timeFrameMinutes, std::uint8_t fileVersion) {
    const IndicatorKey key = KeyOf(chartId, type, pane, slot);
    auto indicator = FindIndicator(key);
    // A missing indicator is created after setting the series' time frame from the minutes, so one
    // is still written; this changes the time frame of the whole series.
    if (!indicator) {
        SetTimeFrame(TimeFrameCodeOfMinutes(timeFrameMinutes));
        indicator = FindOrCreateIndicator(key);
    }
    if (!indicator) {
        // A presence byte, 0 or 1, comes before the indicator's own data.
        out.WriteUInt8(0);
        return false;
    }
    out.WriteUInt8(1);
    return indicator->Serialize(out, fileVersion);
}

bool DrawnData::SerializeIndicator(plat::ArchiveReader& in, std::uint32_t chartId, int type, int pane,
                                   int slot, int timeFrameMinutes, std::uint8_t fileVersion) {
    // The time frame is set before the lookup so that an indicator created here is made for the
    // file's time frame; an existing one is reused.
    SetTimeFrame(TimeFrameCodeOfMinutes(timeFrameMinutes));
    const auto indicator = FindOrCreateIndicator(KeyOf(chartId, type, pane, slot));
    return indicator && indicator->Serialize(in, fileVersion);
}

}  // namespace TRAPI
