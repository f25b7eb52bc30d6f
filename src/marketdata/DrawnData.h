#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/SignalColumns.h"
#include "marketdata/AutoPilotEngine.h"
#include "marketdata/BarColumns.h"
#include "marketdata/IndicatorCache.h"
#include "marketdata/MarketDataLocks.h"
#include "marketdata/PriceRecord.h"
#include "marketdata/SeriesNodes.h"
#include "marketdata/SessionCalendar.h"
#include "platform/OleDate.h"
#include "platform/WinTypes.h"

struct QuoteTick;

namespace plat {
class ArchiveReader;
class ArchiveWriter;
}  // namespace plat

namespace TRAPI {

// A raw series of a data set: records by date, ordered by the date's value
// (days since 1899-12-30), in nodes of the series' own (SeriesNodes.h).
using PriceSeries = std::map<double, PriceRecord, std::less<double>,
                             marketdata::SeriesAllocator<std::pair<const double, PriceRecord>>>;

// A read view of a series' bars that holds the series lock: copies share the
// lock, which is released when the last copy is gone. Long passes (indicator
// computations, renderers, Auto Pilot) read through one view instead of
// locking per bar; the indicator kernels read the series' packed columns of
// the same bars, which the view's lock guards too.
class LockedBars {
public:
    const std::vector<PriceRecord>& Bars() const { return *m_bars; }
    std::size_t size() const { return m_bars->size(); }
    bool empty() const { return m_bars->empty(); }
    const PriceRecord& operator[](std::size_t index) const { return (*m_bars)[index]; }
    std::vector<PriceRecord>::const_iterator begin() const { return m_bars->begin(); }
    std::vector<PriceRecord>::const_iterator end() const { return m_bars->end(); }
    marketdata::BarColumns& Columns() const { return *m_columns; }

private:
    friend class DrawnData;
    using Guard = std::unique_lock<marketdata::SeriesMutex>;
    LockedBars(const std::vector<PriceRecord>& bars, marketdata::BarColumns& columns,
               std::shared_ptr<Guard> guard)
        : m_bars(&bars), m_columns(&columns), m_guard(std::move(guard)) {}

    const std::vector<PriceRecord>* m_bars;
    marketdata::BarColumns* m_columns;
    std::shared_ptr<Guard> m_guard;
};

// The bars of one symbol at one time frame, shared by every chart that shows
// them, with the change flags of their consumers, the signals of its bars,
// the cached indicators and the series' Auto Pilot engine. Held by value in
// its data set's map.
//
// Locks (their order: MarketDataLocks.h): the series lock (recursive) guards
// the bars, the cursor, the running prices and the indicator cache's map.
// The change flags are atomic bytes with no lock;
// the Heikin-Ashi and auto-trading flags likewise. The signal columns have no
// lock: the indicator computations fill them while holding a LockedBars view.
// Cached indicators are called outside the series lock, except their resets,
// which the intake makes under it.
//
// Time-frame codes: minutes per bar (> 0), 0 daily, -1 weekly, -2 monthly,
// -3 range bars.
class DrawnData {
public:
    static constexpr int kDaily = 0;
    static constexpr int kWeekly = -1;
    static constexpr int kMonthly = -2;
    static constexpr int kRangeBars = -3;
    static constexpr int kDefaultRangeSize = 8;

    // The time-frame code of a series kept under these minutes (28800
    // monthly, 7200 weekly, 1440 daily, -1 range bars, else the minutes).
    static int TimeFrameCodeOfMinutes(int minutes);

    // The open, high, low and close of the bar being built from quotes.
    struct RunningPrices {
        double open = 0.0;
        double high = 0.0;
        double low = 0.0;
        double close = 0.0;
    };

    // Session 00:00 to 23:59, range size 8, no bars, daily, an engine from
    // the bound factory.
    DrawnData();
    // A fresh engine and an empty cache and signal columns; flags, calendar
    // and live counters copied, then the assignment below.
    DrawnData(const DrawnData& other);
    // Bars (cursor to the end), time frame, Heikin-Ashi and auto-trading
    // flags, range size and live counters; the cache, signal columns, change
    // flags, running prices and engine stay this series'. Other's lock is
    // not taken.
    DrawnData& operator=(const DrawnData& other);
    ~DrawnData();

    // --- Change flags. Consumer 0 the document's new-data step, 1 the
    // trailing orders, 2 the local orders (new-bar flag only).
    void SetNewBarFlags(bool value);   // consumers 0, 1 and 2
    void SetUpdatedFlags(bool value);  // consumers 0 and 1
    // Consumers 0 and 1 their own flag, any other value consumer 2's.
    bool HasNewBar(int consumer) const;
    // Consumer 0 its own flag, any other value consumer 1's.
    bool IsUpdated(int consumer) const;
    // 0 and 1 clear both flags of that consumer, any other value consumer
    // 2's new-bar flag.
    void ClearChangeFlags(int consumer);

    // --- Bar access; each call takes the series lock for itself.
    int GetBarCount() const;
    // Moves the cursor to the bar and copies it; false (nothing moved) when
    // the index is outside the bars.
    bool GetBar(int index, PriceRecord& bar);
    bool MoveFirst(PriceRecord& bar);
    // The index of the last bar (cursor onto it, copied); -1 when empty.
    int MoveLast(PriceRecord& bar);
    bool MovePrev(PriceRecord& bar);
    // False at the end, the cursor staying there.
    bool MoveNext(PriceRecord& bar);
    // Overwrites the bar under the cursor (date included); false when the
    // cursor is at the end.
    bool ReplaceCurrentBar(const PriceRecord& bar);
    // The last bar dated at or before the date, for dates from the first to
    // the last bar; the cursor moves even when the answer is false.
    bool SeekDate(const plat::OleDate& date, PriceRecord& bar);
    // The first or last bar's date; invalid for an empty series.
    plat::OleDate GetFirstDate() const;
    plat::OleDate GetLastDate() const;
    // Whether a tick's time is current for the series: it has bars and the
    // time is less than one bar of the time frame older than the last bar
    // (range bars: not older at all). A stale tick changed nothing worth
    // redrawing.
    bool IsTimeCurrent(const plat::OleDate& time) const;
    // A view holding the series lock until its last copy is destroyed.
    LockedBars LockBars() const;
    // Removes the bars; the cursor is left for the caller to place again.
    void ClearBars();

    // The signals; row i belongs to bar i. No lock (see above).
    SignalColumns& GetSignals() { return m_signals; }

    bool IsHeikinAshi() const { return m_heikinAshi.load(std::memory_order_relaxed); }
    void SetHeikinAshi(bool on) { m_heikinAshi.store(on, std::memory_order_relaxed); }
    bool IsAutoTraded() const { return m_autoTraded.load(std::memory_order_relaxed); }
    // The stored flag only; the auto-trading switch adds the start and end
    // notes around it.
    void SetAutoTradedFlag(bool on) { m_autoTraded.store(on, std::memory_order_relaxed); }

    int GetTimeFrame() const;
    void SetTimeFrame(int timeFrameCode);
    int GetRangeSize() const;

    SessionCalendar GetSessionCalendar() const;
    void SetSessionCalendar(const SessionCalendar& calendar);

    // The series' engine; null when no factory was bound at construction.
    marketdata::AutoPilotEngine* GetAutoPilot() const { return m_autoPilot.get(); }
    // What the engine's strategy trades while the series is auto-traded;
    // nothing while it is not. The program binds the engine before it makes
    // any series, so an auto-traded series without one is a test that
    // forgot to bind it: the test tree stops there.
    std::optional<marketdata::TradedSystems> GetAutoTradedSystems() const;
    // The engine's live step for a new bar, while the series is auto-traded
    // and has an engine; the chart id keys the strategy's indicators.
    void ExecuteAutoPilot(const std::string& symbol, std::uint32_t chartId);
    // Bars the live step has waited for the confirmation of a sell (buy)
    // signal; -1 when none is pending. Written by the GUI thread only.
    int GetPendingSellBars() const { return m_pendingSellBars; }
    int GetPendingBuyBars() const { return m_pendingBuyBars; }
    void SetPendingSellBars(int bars) { m_pendingSellBars = bars; }
    void SetPendingBuyBars(int bars) { m_pendingBuyBars = bars; }

    RunningPrices GetRunningPrices() const;

    // --- Intake.
    // Folds a quote into the last bar or starts a new bar by the time frame;
    // quotes dated out of order are dropped. An empty series drops every
    // quote (a rebuild seeds it).
    void AddQuote(QuoteTick quote, std::string symbol);
    // Drops the bars from the start date on and rebuilds them from the
    // source (sourceMinutes 0: ticks built into range bars). True when the
    // series changed; false when it did not: without a series owner (the
    // bars stay as they are), or with no bars before or after.
    bool InsertBar(int targetMinutes, int sourceMinutes, const PriceSeries& source, std::string symbol,
                   const plat::OleDate& startDate);

    // --- Dates and indexes, extrapolated beyond both ends by the time
    // frame. A range-bar series maps every outside date to 0 and every
    // outside index to an invalid date; so does an empty series.
    int GetBarIndex(const plat::OleDate& date);
    plat::OleDate GetBarDate(int index) const;

    // --- Indicator cache. Accessors find the indicator under (chart id,
    // slot, pane, type) and create it on a miss; a type without an indicator
    // class gives the fallback (0, zeroed pen or font) and caches nothing.
    COLORREF IndicatorArrowColor(std::uint32_t chartId, int type, int pane, int slot, bool get, int paramId,
                                 COLORREF value);
    LOGFONT IndicatorFont(std::uint32_t chartId, int type, int pane, int slot, bool get,
                          const LOGFONT& value);
    LOGPEN IndicatorPen(std::uint32_t chartId, int type, int pane, int slot, bool get, int paramId,
                        const LOGPEN& value);
    double IndicatorDouble(std::uint32_t chartId, int type, int pane, int slot, bool get, int paramId,
                           double value);
    bool IndicatorBool(std::uint32_t chartId, int type, int pane, int slot, bool get, int paramId,
                       bool value);
    int IndicatorInt(std::uint32_t chartId, int type, int pane, int slot, bool get, int paramId, int value);
    double IndicatorValue(std::uint32_t chartId, int seriesCode, int pane, int slot, int barIndex);
    int IndicatorState(std::uint32_t chartId, int pane, int slot, int barIndex);
    int IndicatorPointCount(std::uint32_t chartId, int pane, int slot);
    std::pair<int, int> IndicatorPoint(std::uint32_t chartId, int pane, int slot, int index);
    // The cached indicator of the key, created on a miss as the accessors
    // above do; null when the type has no indicator class. A drawer looks
    // its indicator up once per draw instead of once per value.
    std::shared_ptr<marketdata::CachedIndicator> ResolveIndicator(std::uint32_t chartId, int type, int pane,
                                                                  int slot);

    // Maintenance never creates; a missing key does nothing.
    bool SaveIndicatorDefaults(std::uint32_t chartId, int type, int pane, int slot);
    void RestoreIndicatorUserDefaults(std::uint32_t chartId, int type, int pane, int slot);
    void RestoreIndicatorFactoryDefaults(std::uint32_t chartId, int type, int pane, int slot);
    // Type -1: every indicator of the chart (chart id -1: of every chart);
    // else the one indicator (95 to 100 find the moving average, 31).
    void ResetIndicator(std::uint32_t chartId, int type, int pane, int slot, bool freeResults);
    // move false swaps A and B (both present), move true moves A onto B.
    void MoveIndicator(std::uint32_t chartId, int typeA, int typeB, int paneA, int paneB, int slotA,
                       int slotB, bool move);
    void RemoveIndicator(std::uint32_t chartId, int type, int pane, int slot);
    // Number of cached indicators.
    std::size_t GetIndicatorCount() const;

    // The workspace slot of one indicator. Storing writes the presence byte
    // then the indicator (creating it when missing; byte 0 and false when it
    // cannot be created). Loading is called after the caller read a nonzero
    // presence byte. Both set the series' time frame from the chart's
    // minutes first.
    bool SerializeIndicator(plat::ArchiveWriter& out, std::uint32_t chartId, int type, int pane, int slot,
                            int timeFrameMinutes, std::uint8_t fileVersion);
    bool SerializeIndicator(plat::ArchiveReader& in, std::uint32_t chartId, int type, int pane, int slot,
                            int timeFrameMinutes, std::uint8_t fileVersion);

private:
    using Lock = std::lock_guard<marketdata::SeriesMutex>;
    using Bars = std::vector<PriceRecord>;

    // Intake steps, called under the series lock.
    void AppendQuote(PriceRecord& bar, const QuoteTick& quote);
    void StartBar(const plat::OleDate& date, const QuoteTick& quote);
    void RebuildRangeBars(PriceSeries::const_iterator from, PriceSeries::const_iterator to, double pip);
    bool RebuildByTime(int targetMinutes, int sourceMinutes, PriceSeries::const_iterator from,
                       const PriceSeries& source, bool badWeekendDailyBars);
    void RecomputeSmoothedRows();
    // Appends to the bars, their room made ahead and mapped at once
    // (plat::ReserveRows): a long series then takes new bars without faults.
    void AppendBar(const PriceRecord& bar);

    marketdata::IndicatorCache::Entry FindIndicator(const IndicatorKey& key) const;
    marketdata::IndicatorCache::Entry FindOrCreateIndicator(const IndicatorKey& key);

    mutable marketdata::SeriesMutex m_mutex;
    SessionCalendar m_calendar;
    std::unique_ptr<marketdata::AutoPilotEngine> m_autoPilot;
    int m_rangeSize = kDefaultRangeSize;
    std::atomic<bool> m_updated0{false};
    std::atomic<bool> m_newBar0{false};
    std::atomic<bool> m_updated1{false};
    std::atomic<bool> m_newBar1{false};
    std::atomic<bool> m_newBar2{false};
    std::size_t m_cursor = 0;  // an index into m_bars; m_bars.size() is the end
    Bars m_bars;
    // Built by the indicator computations under the lock of their view; every
    // change of m_bars marks its first changed row here.
    mutable marketdata::BarColumns m_columns;
    int m_timeFrame = kDaily;
    std::atomic<bool> m_heikinAshi{false};
    marketdata::IndicatorCache m_indicators;
    SignalColumns m_signals;
    RunningPrices m_running;
    std::atomic<bool> m_autoTraded{false};
    int m_pendingSellBars = -1;
    int m_pendingBuyBars = -1;
};

}  // namespace TRAPI
