#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/GDate.h"
#include "marketdata/CotRecord.h"
#include "marketdata/DataSetRecords.h"
#include "marketdata/DrawnData.h"
#include "marketdata/IndicatorCache.h"
#include "marketdata/MarketDataLocks.h"
#include "marketdata/MarketDataQuote.h"
#include "marketdata/PriceRecord.h"
#include "marketdata/QuoteTick.h"
#include "marketdata/TradingInterface.h"
#include "platform/OleDate.h"
#include "platform/WinTypes.h"

namespace TRAPI {

// Everything the program knows about one symbol: its raw price series by
// interval with their request states, the drawn series that charts share, its
// symbol specification, last quote, recent ticks, Commitment of Traders reports and
// the symbol information of its back-end. The trading interface keeps one per
// symbol.
//
// Symbol keys: a forex pair is keyed WITH its slash ("EUR/USD"), the form
// the user types and sees, the history replies carry and the cache and signal
// file names are made of. Edges that speak the slash-less form (the
// simulator's symbol check, the forex history request) convert with
// CanonicalSymbol on the way in and WireSymbol on the way out, so a chart,
// the simulator and the history replies all meet in one set.
//
// Locks (their order: MarketDataLocks.h): every operation takes the set lock
// itself (recursive, so a renderer holding it over a whole chart may call
// them); callers never need to hold it except around FindSeries. The tick
// lock guards the tick queue alone. Messages to the main window are posted,
// never sent, and carry a copy of the symbol: a handler may take the set lock
// or outlive the set.
class BaseData {
public:
    // The intervals of the raw series, in minutes.
    enum TIMEFRAMES : int {
        TICKS = 0,
        MINUTE_1 = 1,
        MINUTE_5 = 5,
        MINUTE_10 = 10,
        MINUTE_15 = 15,
        MINUTE_30 = 30,
        MINUTE_60 = 60,
        DAILY = 1440,
        WEEKLY = 7200,
        MONTHLY = 28800,
    };
    // Request states of an interval. Failed ends receiving when the history
    // request failed, so the GUI can tell it from a series never asked for.
    enum SeriesState : int { kStateNone = 0, kStateReceiving = 3, kStateComplete = 4, kStateFailed = 5 };
    // The text the GUI shows for a request state; "Unknown" for other values.
    static const char* SeriesStateText(int state);

    static constexpr int kMinTicksKept = 150;
    static constexpr int kMaxTicksKept = 300;
    static constexpr int kTickWindowSeconds = 300;
    // Every this many added bars a set with a drawn series of the interval reports progress.
    static constexpr int kProgressStep = 100;

    // The data-set key of a symbol. With forexMarket a pair of three-letter
    // codes, with or without its slash, becomes "AAA/BBB" in upper case;
    // every other text is kept as it is.
    static std::string CanonicalSymbol(std::string_view symbol, bool forexMarket);
    // The slash-less form of a forex key ("EUR/USD" -> "EURUSD"); other keys unchanged.
    static std::string WireSymbol(std::string_view key);

    // An empty set without owner.
    BaseData();
    // An empty set for the symbol (cut to 13 bytes) with the owner, which
    // must outlive it; with an owner the session hours come from it.
    BaseData(std::string_view symbol, marketdata::TradingInterface* owner);
    // Copies as AssignFrom does.
    BaseData(const BaseData& other);
    BaseData& operator=(const BaseData&) = delete;
    ~BaseData();

    // Takes the other set's owner, its series of the standard intervals, the
    // code and session hours of its symbol specification (the whole symbol specification
    // when it has one), its last quote when it has one, its tick limits and
    // added-bar counter. Drawn series, request states, ticks, symbol
    // information and reports stay this set's.
    void AssignFrom(const BaseData& other);

    // The symbol specification's code: the set's symbol.
    std::string GetSymbol() const;
    marketdata::TradingInterface* GetOwner() const;

    // --- Symbol specification and information.
    void SetSymbolSpec(const SymbolSpec& symbolSpec);
    bool GetSymbolSpec(SymbolSpec& symbolSpec) const;
    // Changes the symbol information in place under the set lock, so that
    // writers of its different parts keep each other's.
    template <typename Change>
    void ChangeSymbolInfo(Change&& change) {
        const SetLock lock(m_setLock);
        change(m_symbolInfo);
    }
    DataSetVectors GetSymbolInfo() const;

    // --- Series and request states.
    // Stores the bar under its date (replacing one of the same date), marks
    // the interval receiving and counts it; every kProgressStep-th bar of an
    // interval that has a drawn series of the same interval reports progress.
    void AddBar(int interval, const PriceRecord& bar);
    void AddMinuteBar(const PriceRecord& bar) { AddBar(MINUTE_1, bar); }
    void AddDailyBar(const PriceRecord& bar) { AddBar(DAILY, bar); }
    // Stores the state. Completing (4) resets the added-bar counter and, when
    // the interval has a series, rebuilds each drawn series built from it
    // from the date on, posts RWM_REBUILT_CHART for each that changed and
    // invalidates its Auto Pilot results.
    void SetSeriesState(int interval, int state, const plat::OleDate& date);
    // 0 for an interval without a state.
    int GetSeriesState(int interval) const;
    bool IsSeriesComplete(int interval) const;
    // Removes every series; the intervals that had one go back to state 0.
    void ClearSeries();
    // The series itself, or null: hold LockSet() while using it.
    PriceSeries* FindSeries(int interval);
    const PriceSeries* FindSeries(int interval) const;
    std::unique_lock<marketdata::DataSetMutex> LockSet() const { return std::unique_lock(m_setLock); }
    // False when the interval has no bar.
    bool GetLastBar(int interval, PriceRecord& bar) const;
    int GetBarCount(int interval) const;
    void AddWaitingSeries(int drawnInterval, int baseInterval);
    std::set<std::pair<int, int>> GetWaitingSeries() const;
    // Stores the count as the added-bar counter and posts
    // RWM_QMDAPI_DRAWN_DATA_CHANGED for the interval.
    void ReportProgress(int count, int interval);
    // The bars added to the running history request so far; a completed
    // series starts the count again at 0.
    int GetAddedBarCount() const;

    // --- Drawn series. References stay valid while the set exists.
    // The drawn series of the minutes, made (with the minutes' time-frame
    // code and the owner's market in its session calendar) when missing;
    // second is true when it was made.
    std::pair<DrawnData*, bool> FindOrAddDrawnSeries(int minutes);
    DrawnData* FindDrawnSeries(int minutes);
    std::vector<int> GetDrawnIntervals() const;
    // True when any drawn series is auto-traded.
    bool IsAutoTraded() const;
    void RekeyIndicatorInSeries(const IndicatorKey& oldKey, const IndicatorKey& newKey, bool move);
    void RemoveIndicatorFromSeries(const IndicatorKey& key);

    // --- Commitment of Traders reports: the first report of a date is kept.
    bool AddCotRecord(const DataRecCOT& record);
    std::map<GDate, DataRecCOT> GetCotRecords() const;
    // The report of that day, when there is one.
    std::optional<DataRecCOT> FindCotRecord(GDate day) const;

    // --- Quotes and ticks.
    // Keeps the quote as the last quote, updates the day's bar of a daily
    // series that has bars, and completes the daily series from the day
    // before the quote's.
    void AddQuote(const MarketDataQuote& quote);
    bool GetLastQuote(MarketDataQuote& quote) const;
    // Appends the tick to the bounded queue and posts
    // RWM_QMDAPI_DRAWN_QUOTE_CHANGED.
    void PostQuoteChanged(const QuoteTick& tick);
    // Feeds the tick to each drawn series whose base series is complete and
    // posts RWM_QMDAPI_DRAWN_DATA_CHANGED for each of them that the tick is
    // current for.
    void UpdateDrawnSeries(const QuoteTick& tick);
    // The tick at the index (0 the oldest); the empty tick outside the queue.
    QuoteTick GetTick(int index) const;
    int GetTickCount() const;

    // --- Server cache files of the owner's back-end.
    // Writes the interval's series (empty when it has none); false, with a
    // trace, when it cannot be written (an old file stays as it was).
    bool WriteCache(int interval) const;
    // Merges the file's bars into the interval's series, replacing bars of
    // the same date; the request state is not changed. The file is read and
    // checked outside the set lock. A damaged tail ends the reading, the bars
    // before it are merged. False when there is no file or no owner; a file
    // that cannot be read at all is set aside (plat::SetAsideDamagedFile),
    // never deleted, and leaves the set unchanged.
    bool ReadCache(int interval);

private:
    using SetLock = std::lock_guard<marketdata::DataSetMutex>;

    // Posts the message with a copy of the code to the main window, when
    // both exist.
    void PostToMainWindow(UINT message, LPARAM lParam, const std::string& code) const;

    mutable marketdata::DataSetMutex m_setLock;
    mutable marketdata::TickMutex m_tickLock;
    std::map<int, DrawnData> m_drawn;
    DataSetVectors m_symbolInfo;
    std::map<GDate, DataRecCOT> m_cot;
    marketdata::TradingInterface* m_owner = nullptr;
    std::deque<QuoteTick> m_ticks;
    int m_minTicks = kMinTicksKept;
    int m_maxTicks = kMaxTicksKept;
    int m_tickWindowSeconds = kTickWindowSeconds;
    SymbolSpec m_spec;
    MarketDataQuote m_lastQuote;
    int m_addedBars = 0;
    std::map<int, int> m_states;
    std::map<int, PriceSeries> m_series;
    std::set<std::pair<int, int>> m_waiting;
    bool m_hasSpec = false;
    bool m_hasQuote = false;
};

}  // namespace TRAPI
