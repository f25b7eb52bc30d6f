#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "foundation/Setting.h"
#include "indicators/IndicatorChart.h"
#include "indicators/kernels/IndicatorCalc.h"
#include "marketdata/DrawnData.h"
#include "marketdata/IndicatorServices.h"
#include "platform/WinTypes.h"

namespace plat {
class ArchiveReader;
class ArchiveWriter;
}  // namespace plat

namespace indicators {

// The threshold lines most pane indicators carry: line k (0 to 3) drawn or
// not, its pen and its level.
struct Thresholds {
    std::array<bool, 4> shown{};
    std::array<LOGPEN, 4> pens{};
    std::array<double, 4> levels{};
};

// The base of every indicator class: its place (pane, slot), the time frame
// of its series, the calculation context and the computed flag, and what the
// classes share of settings, workspace blocks and the standard calculation.
//
// An indicator lives in its series' indicator cache and is used on the GUI
// thread, except Reset, which the series' intake calls under the series lock
// from its own thread. Reset therefore only sets atomic flags; the rows are
// emptied by the next computation, which holds the series lock too.
class Indicator_Data : public marketdata::CachedIndicator {
public:
    static constexpr int kPricePane = 10;
    static constexpr int kOverlaySlot = 4;
    static constexpr int kDefaultTimeFrameCode = 1440;
    // Workspace blocks carry their start and end tags from this file version.
    static constexpr std::uint8_t kTaggedFileVersion = 7;
    // Periods and lengths a settings file or workspace block may hold; more
    // would make every computation of the series crawl.
    static constexpr int kMaxPeriod = 10000;

    Indicator_Data(const Indicator_Data&) = delete;
    Indicator_Data& operator=(const Indicator_Data&) = delete;

    // Runs the class's computation over the chart's series (the standard
    // calculation for most classes); without a chart nothing changes and the
    // indicator stays uncalculated.
    virtual void Calculate(std::uint32_t chartId) = 0;

    // Clears the computed flag; freeRows also has the next computation start
    // from bar 0 with empty rows. The series code is ignored.
    void Reset(bool freeRows, int seriesCode) override;

    // Only the zig-zag and the light system answer these.
    std::pair<int, int> GetPoint(std::uint32_t chartId, int index) override;
    int GetPointCount(std::uint32_t chartId) override;
    int GetState(std::uint32_t chartId, int barIndex) override;
    // Classes without a font answer an all-zero font and store nothing.
    LOGFONT Font(bool get, const LOGFONT& value) override;

    // The workspace block: "<TAG>" and two zero bytes, the class's fields,
    // "</TAG>" and two zero bytes; blocks of file versions below 7 have no
    // tags. Writing always writes the tags and every field. Reading checks
    // the tags against this class, the length, the flags and the ranges of
    // every field, and leaves the indicator unchanged and throws
    // plat::ArchiveError on a block that fails; true otherwise.
    bool Serialize(plat::ArchiveWriter& out, std::uint8_t fileVersion) override;
    bool Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) override;

    void SetPlace(int pane, int slot) override;
    void SetTimeFrameCode(int timeFrameCode) { m_timeFrameCode = timeFrameCode; }

    int Pane() const { return m_pane; }
    int Slot() const { return m_slot; }
    int TimeFrameCode() const { return m_timeFrameCode; }
    bool IsCalculated() const { return m_calculated.load(); }
    const IndicatorCalc& Calc() const { return m_calc; }

    // The tag of the class register ("SSTO", "VOL", ...).
    virtual std::string_view Tag() const = 0;

    // Minutes of a series' time-frame code: -2 monthly 28800, -1 weekly
    // 7200, 0 daily 1440, other codes are the minutes.
    static int MinutesOfTimeFrame(int timeFrameCode);

protected:
    Indicator_Data() = default;

    // Bytes between the tags in a block of the file version.
    virtual std::size_t FieldBytes(std::uint8_t fileVersion) const = 0;
    virtual void WriteFields(plat::ArchiveWriter& out) const = 0;
    // Reads exactly FieldBytes(fileVersion) bytes; checks and stores them
    // only when all are sound, else throws plat::ArchiveError.
    virtual void ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) = 0;
    // Empties every result and scratch vector of the class.
    virtual void FreeRows() = 0;
    // Minutes of the series the indicator computes on.
    virtual int SeriesMinutes() const { return MinutesOfTimeFrame(m_timeFrameCode); }
    // The chart's facts for that series.
    IndicatorChart ChartOf(std::uint32_t chartId) const {
        return FindIndicatorChart(chartId, SeriesMinutes());
    }

    // The standard calculation: the chart's series, its bars read through a
    // locked view (no copy), the context set from the chart and the series,
    // the series' signal tables grown to the bar count, then kernel(bars,
    // signals) and the computed flag set, all under the series lock. Rows
    // start over from bar 0 after a freeing reset and when the price row or
    // the Heikin-Ashi choice differ from the last computation's, so resumed
    // rows never mix two kinds of prices.
    template <class Kernel>
    void RunStandard(std::uint32_t chartId, Kernel&& kernel) {
        const IndicatorChart chart = ChartOf(chartId);
        if (chart.series == nullptr) {
            if (m_freePending.exchange(false)) {
                FreeRows();
            }
            return;
        }
        const TRAPI::LockedBars view = chart.series->LockBars();
        const Signals signals = Prepare(chart, view.size());
        kernel(Bars(view.Bars()), signals);
        m_calculated.store(true);
    }

    // The standard value: computes first when needed; -1 outside the rows.
    template <class Row, class Pick>
    double StandardValue(std::uint32_t chartId, const std::vector<Row>& rows, int bar, Pick pick) {
        if (!IsCalculated()) {
            Calculate(chartId);
        }
        if (bar < 0 || static_cast<std::size_t>(bar) >= rows.size()) {
            return -1.0;
        }
        return pick(rows[static_cast<std::size_t>(bar)]);
    }

    // Which column of a row a series code reads.
    struct SeriesColumn {
        int seriesCode;
        std::size_t column;
    };
    // The standard value of the series code's column; -1 for a code the class
    // has no line for.
    template <class Row>
    double ColumnValue(std::uint32_t chartId, const std::vector<Row>& rows, int barIndex, int seriesCode,
                       std::initializer_list<SeriesColumn> columns) {
        for (const SeriesColumn& entry : columns) {
            if (entry.seriesCode == seriesCode) {
                const std::size_t column = entry.column;
                return StandardValue(chartId, rows, barIndex,
                                     [column](const Row& row) { return row[column]; });
            }
        }
        return -1.0;
    }

    SignalCell Cell() const { return SignalCell{m_pane, m_slot}; }

    // The parameter protocol: a read answers the field, a write stores value
    // and answers the class's fixed write answer.
    template <class T>
    static T Access(bool get, T& field, const T& value, const T& writeAnswer) {
        if (get) {
            return field;
        }
        field = value;
        return writeAnswer;
    }
    // Parameter ids every class with thresholds and arrows shares: the four
    // threshold lines from kThresholdParam, and the arrows' display.
    static constexpr int kThresholdParam = 100;
    static constexpr int kThresholdCount = 4;
    static constexpr int kArrowsShownParam = 104;
    // 0 to 3 for the threshold ids, -1 for any other id.
    static int ThresholdIndex(int paramId);
    // DoubleParam and BoolParam of the threshold lines: the threshold ids 101
    // to 103 reach lines 2 to 4, any other id line 1; a write answers -1.0
    // and false.
    static double ThresholdLevel(bool get, Thresholds& thresholds, int paramId, double value);
    static bool ThresholdShown(bool get, Thresholds& thresholds, int paramId, bool value);
    static LOGPEN MakePen(UINT style, int width, COLORREF color);

    // A class's stored settings listed once and walked to load or to save
    // them, so the two never name different keys. Loading leaves a value
    // whose key is missing as it is.
    class SettingsWalk {
    public:
        explicit SettingsWalk(bool load) : m_load(load) {}
        template <class T, SettingType Type = foundation::SettingTypeOf<T>()>
        void Field(std::string_view key, T& value) {
            const foundation::Setting<T, Type> setting(std::string(key), value);
            if (m_load) {
                setting.ReadOver(value);
            } else if (!setting.Write(value)) {
                m_saved = false;
            }
        }
        // The threshold group under its three keys (word: "SSTO", "VOL", ...).
        void Thresholds(std::string_view word, indicators::Thresholds& thresholds);
        // Whether every value walked for saving reached the settings file.
        bool Saved() const { return m_saved; }

    private:
        bool m_load;
        bool m_saved = true;
    };
    // Loads the walked settings over the current ones and keeps them only
    // when they are sound as a whole.
    template <class Settings>
    static void LoadSoundSettings(Settings& current, void (*walkSettings)(SettingsWalk&, Settings&)) {
        Settings loaded = current;
        SettingsWalk walk(true);
        walkSettings(walk, loaded);
        if (loaded.IsSound()) {
            current = loaded;
        }
    }
    // Whether the settings file took every value.
    template <class Settings>
    static bool SaveSettingsOf(Settings settings, void (*walkSettings)(SettingsWalk&, Settings&)) {
        SettingsWalk walk(false);
        walkSettings(walk, settings);
        return walk.Saved();
    }

    // Block fields, little-endian without padding.
    static void WriteBool(plat::ArchiveWriter& out, bool value);
    static void WritePen(plat::ArchiveWriter& out, const LOGPEN& pen);
    static void WriteThresholds(plat::ArchiveWriter& out, const Thresholds& thresholds);
    // A bool byte must be 0 or 1.
    static bool ReadBool(plat::ArchiveReader& in);
    static LOGPEN ReadPen(plat::ArchiveReader& in);
    static void ReadThresholds(plat::ArchiveReader& in, Thresholds& thresholds);
    static constexpr std::size_t kPenBytes = 16;
    static constexpr std::size_t kThresholdBytes = 4 + 4 * kPenBytes + 4 * 8;

    // Range checks shared by the classes' settings.
    static bool IsPeriod(std::int32_t value) { return value >= 1 && value <= kMaxPeriod; }
    static bool IsChoice(std::int32_t value, std::int32_t count) { return value >= 0 && value < count; }
    static bool IsSoundPen(const LOGPEN& pen);
    static bool AreSoundThresholds(const Thresholds& thresholds);

    IndicatorCalc m_calc;

private:
    // Sets the context and the rows' starting point for a computation under
    // the series lock; answers the signal tables grown to the bar count.
    Signals Prepare(const IndicatorChart& chart, std::size_t barCount);
    std::string TagText(bool end) const;

    std::atomic<bool> m_calculated{false};
    std::atomic<bool> m_freePending{false};
    int m_pane = 0;
    int m_slot = 0;
    int m_timeFrameCode = kDefaultTimeFrameCode;
};

}  // namespace indicators
