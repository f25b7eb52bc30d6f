#pragma once

#include <array>
#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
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
    // The minutes of a daily bar: time frames of this or more are daily or longer.
    static constexpr int kDailyMinutes = 1440;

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
    // the series' signal columns grown to the bar count, then kernel(bars,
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
        m_priceStep = chart.PriceStep();
        const TRAPI::LockedBars view = chart.series->LockBars();
        const Signals signals = Prepare(chart, view.size());
        kernel(Bars(view.Bars(), view.Columns()), signals);
        m_calculated.store(true);
    }

    // The value rounded to the chart's price step as the last standard
    // calculation found it: the classes that answer prices round with it,
    // looked up once a calculation rather than once a value.
    double RoundToCalculatedStep(double value) const { return RoundToStep(value, m_priceStep); }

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
    static LOGPEN MakePen(UINT style, int width, COLORREF color);

    // A class lists its fields once, in block order, in a static
    // Settings::Fields(visitor, settings); the visitors below walk that list
    // to load and save the settings file, to read, write and measure the
    // workspace block, to check soundness and to find a parameter's field.
    // Each entry names its parameter id (kNoParam for none, kOtherParam for
    // any id no other field of its type answers), its settings key (empty
    // for a block-only field), the first file version whose blocks hold it
    // and its range where one applies.
    static constexpr int kNoParam = -2;
    static constexpr int kOtherParam = -1;
    // The version of a field stored in the settings file only.
    static constexpr std::uint8_t kSettingsOnly = UINT8_MAX;
    struct IntRange {
        std::int32_t low;
        std::int32_t high;
    };
    static constexpr IntRange kAnyInt{INT32_MIN, INT32_MAX};
    static constexpr IntRange kPeriodRange{1, kMaxPeriod};
    static constexpr IntRange kFlagRange{0, 1};
    // Offsets of a line: up to a longest period either way.
    static constexpr IntRange kOffsetRange{-kMaxPeriod, kMaxPeriod};
    static constexpr IntRange Choices(std::int32_t count) { return IntRange{0, count - 1}; }
    // The choice lists several classes share: the kernels' moving-average
    // types and price sources, the RSI averagings, the arrow lists of the
    // overlays (at most three entries), and the deviation bands' types and
    // priced components.
    static constexpr int kAverageTypeChoices = 5;
    static constexpr int kPriceSourceChoices = 8;
    static constexpr int kRsiAveragingChoices = 3;
    static constexpr int kOverlayArrowChoices = 3;
    static constexpr int kBandTypeChoices = 3;
    static constexpr int kBandComponentChoices = 4;
    // Band deviations in hundredths of a standard deviation: up to 100 of them.
    static constexpr std::int32_t kMaxBandDeviationHundredths = 10000;
    // prefix + word + suffix: the settings keys a class builds from its word.
    static std::string SettingsKey(std::string_view prefix, std::string_view word,
                                   std::string_view suffix = "");
    using DoubleRule = bool (*)(double);
    struct FieldEntry {
        int param = kNoParam;
        std::string_view key;
        IntRange range = kAnyInt;
        DoubleRule rule = nullptr;
        std::uint8_t since = 0;
    };

    // The entry forms a Fields list calls; Visitor::Visit(entry, member)
    // does the work.
    template <class Visitor>
    class FieldVisitor {
    public:
        void Int(int param, std::string_view key, std::int32_t& value, IntRange range = kAnyInt,
                 std::uint8_t since = 0) {
            Self().Visit(FieldEntry{param, key, range, nullptr, since}, value);
        }
        template <std::size_t N>
        void Ints(int firstParam, std::string_view key, std::array<std::int32_t, N>& values,
                  IntRange range = kAnyInt, std::uint8_t since = 0) {
            Self().Visit(FieldEntry{firstParam, key, range, nullptr, since}, values);
        }
        void Double(int param, std::string_view key, double& value, DoubleRule rule = nullptr,
                    std::uint8_t since = 0) {
            Self().Visit(FieldEntry{param, key, kAnyInt, rule, since}, value);
        }
        template <std::size_t N>
        void Doubles(int firstParam, std::string_view key, std::array<double, N>& values,
                     DoubleRule rule = nullptr, std::uint8_t since = 0) {
            Self().Visit(FieldEntry{firstParam, key, kAnyInt, rule, since}, values);
        }
        void Bool(int param, std::string_view key, bool& value, std::uint8_t since = 0) {
            Self().Visit(FieldEntry{param, key, kAnyInt, nullptr, since}, value);
        }
        template <std::size_t N>
        void Bools(int firstParam, std::string_view key, std::array<bool, N>& values,
                   std::uint8_t since = 0) {
            Self().Visit(FieldEntry{firstParam, key, kAnyInt, nullptr, since}, values);
        }
        void Pen(int param, std::string_view key, LOGPEN& value, std::uint8_t since = 0) {
            Self().Visit(FieldEntry{param, key, kAnyInt, nullptr, since}, value);
        }
        template <std::size_t N>
        void Pens(int firstParam, std::string_view key, std::array<LOGPEN, N>& values,
                  std::uint8_t since = 0) {
            Self().Visit(FieldEntry{firstParam, key, kAnyInt, nullptr, since}, values);
        }
        void Color(int param, std::string_view key, COLORREF& value, std::uint8_t since = 0) {
            Self().Visit(FieldEntry{param, key, kAnyInt, nullptr, since}, value);
        }
        void Font(int param, std::string_view key, LOGFONT& value, std::uint8_t since = 0) {
            Self().Visit(FieldEntry{param, key, kAnyInt, nullptr, since}, value);
        }
        // A field the settings file holds under another setting type than
        // its own (a flag kept in a whole BOOL entry, ...).
        template <SettingType Stored, class T>
        void StoredAs(int param, std::string_view key, T& value, std::uint8_t since = 0) {
            Self().template VisitStoredAs<Stored>(FieldEntry{param, key, kAnyInt, nullptr, since}, value);
        }
        // The threshold group: keys under the word ("RSI", "VOL", ...), the
        // pens, levels and flags at the threshold ids.
        void Thresholds(std::string_view word, indicators::Thresholds& thresholds, std::uint8_t since = 0) {
            Self().Visit(FieldEntry{kThresholdParam, word, kAnyInt, nullptr, since}, thresholds);
        }
        // Bytes that blocks of file versions below the given one hold at this
        // place and no field takes.
        void Skip(std::size_t bytes, std::uint8_t before) { Self().SkipBytes(bytes, before); }

        // What the visitors without their own do for these entries.
        template <SettingType Stored, class T>
        void VisitStoredAs(const FieldEntry& entry, T& value) {
            Self().Visit(entry, value);
        }
        void SkipBytes(std::size_t /*bytes*/, std::uint8_t /*before*/) {}

    private:
        Visitor& Self() { return static_cast<Visitor&>(*this); }
    };

    // Loads or saves the settings file; loading leaves a value whose key is
    // missing as it is.
    class SettingsWalk : public FieldVisitor<SettingsWalk> {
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
        template <class T>
        void Visit(const FieldEntry& entry, T& value) {
            if constexpr (std::is_same_v<T, indicators::Thresholds>) {
                WalkThresholds(entry.key, value);
            } else {
                VisitStoredAs<foundation::SettingTypeOf<T>()>(entry, value);
            }
        }
        template <SettingType Stored, class T>
        void VisitStoredAs(const FieldEntry& entry, T& value) {
            if (!entry.key.empty()) {
                Field<T, Stored>(entry.key, value);
            }
        }
        // Whether every value walked for saving reached the settings file.
        bool Saved() const { return m_saved; }

    private:
        // The threshold group under its three keys (word: "SSTO", "VOL", ...).
        void WalkThresholds(std::string_view word, indicators::Thresholds& thresholds);

        bool m_load;
        bool m_saved = true;
    };

    // Writes every field of the block.
    class BlockWriter : public FieldVisitor<BlockWriter> {
    public:
        explicit BlockWriter(plat::ArchiveWriter& out) : m_out(out) {}
        template <class T>
        void Visit(const FieldEntry& entry, T& value) {
            if (entry.since != kSettingsOnly) {
                WriteValue(m_out, value);
            }
        }

    private:
        plat::ArchiveWriter& m_out;
    };

    // Reads the fields a block of the file version holds; the others keep
    // their values.
    class BlockReader : public FieldVisitor<BlockReader> {
    public:
        BlockReader(plat::ArchiveReader& in, std::uint8_t fileVersion)
            : m_in(in), m_fileVersion(fileVersion) {}
        template <class T>
        void Visit(const FieldEntry& entry, T& value) {
            if (m_fileVersion >= entry.since && entry.since != kSettingsOnly) {
                ReadValue(m_in, value);
            }
        }
        void SkipBytes(std::size_t bytes, std::uint8_t before);

    private:
        plat::ArchiveReader& m_in;
        std::uint8_t m_fileVersion;
    };

    // Bytes of the fields a block of the file version holds.
    class ByteCount : public FieldVisitor<ByteCount> {
    public:
        explicit ByteCount(std::uint8_t fileVersion) : m_fileVersion(fileVersion) {}
        template <class T>
        void Visit(const FieldEntry& entry, const T& value) {
            if (m_fileVersion >= entry.since && entry.since != kSettingsOnly) {
                m_bytes += BytesOf(value);
            }
        }
        void SkipBytes(std::size_t bytes, std::uint8_t before) {
            if (m_fileVersion < before) {
                m_bytes += bytes;
            }
        }
        std::size_t Bytes() const { return m_bytes; }

    private:
        std::uint8_t m_fileVersion;
        std::size_t m_bytes = 0;
    };

    // Whether every field is within its range: periods and choices, finite
    // and ruled doubles, pens and thresholds in range.
    class RangeCheck : public FieldVisitor<RangeCheck> {
    public:
        template <class T>
        void Visit(const FieldEntry& entry, const T& value) {
            if (!IsValueInRange(entry, value)) {
                m_inRange = false;
            }
        }
        bool InRange() const { return m_inRange; }

    private:
        bool m_inRange = true;
    };

    // The field of type T a parameter id reaches: the field at that id, else
    // the one marked kOtherParam, else line 1 of the thresholds for their
    // flags and levels; nullptr when none.
    template <class T>
    class ParamFinder : public FieldVisitor<ParamFinder<T>> {
    public:
        explicit ParamFinder(int paramId) : m_paramId(paramId) {}
        template <class U>
        void Visit(const FieldEntry& entry, U& value) {
            if constexpr (std::is_same_v<U, T>) {
                if (entry.param == m_paramId) {
                    m_exact = &value;
                } else if (entry.param == kOtherParam && m_other == nullptr) {
                    m_other = &value;
                }
            } else if constexpr (std::is_same_v<U, indicators::Thresholds>) {
                VisitThresholds(value);
            } else if constexpr (IsArrayOf<U>::value) {
                const int k = m_paramId - entry.param;
                if (entry.param != kNoParam && k >= 0 && static_cast<std::size_t>(k) < value.size()) {
                    m_exact = &value[static_cast<std::size_t>(k)];
                }
            }
        }
        T* Found() const {
            if (m_exact != nullptr) {
                return m_exact;
            }
            return m_other != nullptr ? m_other : m_thresholdLine;
        }

    private:
        template <class U>
        struct IsArrayOf : std::false_type {};
        template <std::size_t N>
        struct IsArrayOf<std::array<T, N>> : std::true_type {};
        void VisitThresholds(indicators::Thresholds& thresholds) {
            const int k = ThresholdIndex(m_paramId);
            T* line = nullptr;
            if constexpr (std::is_same_v<T, LOGPEN>) {
                if (k >= 0) {
                    m_exact = &thresholds.pens[static_cast<std::size_t>(k)];
                }
            } else if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, double>) {
                auto& row = [&thresholds]() -> auto& {
                    if constexpr (std::is_same_v<T, bool>) {
                        return thresholds.shown;
                    } else {
                        return thresholds.levels;
                    }
                }
                ();
                line = &row[0];
                if (k >= 0) {
                    m_exact = &row[static_cast<std::size_t>(k)];
                }
            }
            if (m_thresholdLine == nullptr) {
                m_thresholdLine = line;
            }
        }

        int m_paramId;
        T* m_exact = nullptr;
        T* m_other = nullptr;
        T* m_thresholdLine = nullptr;
    };

    // Loads the settings file over the current settings and keeps the
    // result only when it is in range as a whole.
    template <class Settings>
    static void LoadSettingsInRange(Settings& current) {
        Settings loaded = current;
        SettingsWalk walk(true);
        Settings::Fields(walk, loaded);
        if (loaded.IsInRange()) {
            current = loaded;
        }
    }
    // Whether the settings file took every value.
    template <class Settings>
    static bool SaveSettingsOf(Settings settings) {
        SettingsWalk walk(false);
        Settings::Fields(walk, settings);
        return walk.Saved();
    }
    template <class Settings>
    static bool FieldsInRange(const Settings& settings) {
        Settings copy = settings;
        RangeCheck check;
        Settings::Fields(check, copy);
        return check.InRange();
    }
    template <class Settings>
    static std::size_t BlockBytes(const Settings& settings, std::uint8_t fileVersion) {
        Settings copy = settings;
        ByteCount count(fileVersion);
        Settings::Fields(count, copy);
        return count.Bytes();
    }
    template <class Settings>
    static void WriteBlock(plat::ArchiveWriter& out, const Settings& settings) {
        Settings copy = settings;
        BlockWriter writer(out);
        Settings::Fields(writer, copy);
    }
    // The fields of a block read over start; throws plat::ArchiveError
    // unless they are sound.
    template <class Settings>
    Settings ReadBlock(plat::ArchiveReader& in, std::uint8_t fileVersion, Settings start) const {
        BlockReader reader(in, fileVersion);
        Settings::Fields(reader, start);
        if (!start.IsInRange()) {
            ThrowUnsound();
        }
        return start;
    }
    // The protocol of a parameter: a read answers the field the id reaches,
    // a write stores value and answers writeAnswer; an id reaching no field
    // answers writeAnswer.
    template <class T, class Settings>
    static T AccessParam(bool get, Settings& settings, int paramId, const T& value, const T& writeAnswer) {
        ParamFinder<T> finder(paramId);
        Settings::Fields(finder, settings);
        T* field = finder.Found();
        return field != nullptr ? Access(get, *field, value, writeAnswer) : writeAnswer;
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
    // One field's encoding in a block, its width and its soundness.
    static void WriteValue(plat::ArchiveWriter& out, std::int32_t value);
    static void WriteValue(plat::ArchiveWriter& out, COLORREF value);
    static void WriteValue(plat::ArchiveWriter& out, double value);
    static void WriteValue(plat::ArchiveWriter& out, bool value) { WriteBool(out, value); }
    static void WriteValue(plat::ArchiveWriter& out, const LOGPEN& value) { WritePen(out, value); }
    static void WriteValue(plat::ArchiveWriter& out, const Thresholds& value) { WriteThresholds(out, value); }
    static void WriteValue(plat::ArchiveWriter& out, const LOGFONT& value);
    template <class T, std::size_t N>
    static void WriteValue(plat::ArchiveWriter& out, const std::array<T, N>& values) {
        for (const T& value : values) {
            WriteValue(out, value);
        }
    }
    static void ReadValue(plat::ArchiveReader& in, std::int32_t& value);
    static void ReadValue(plat::ArchiveReader& in, COLORREF& value);
    static void ReadValue(plat::ArchiveReader& in, double& value);
    static void ReadValue(plat::ArchiveReader& in, bool& value) { value = ReadBool(in); }
    static void ReadValue(plat::ArchiveReader& in, LOGPEN& value) { value = ReadPen(in); }
    static void ReadValue(plat::ArchiveReader& in, Thresholds& value) { ReadThresholds(in, value); }
    static void ReadValue(plat::ArchiveReader& in, LOGFONT& value);
    template <class T, std::size_t N>
    static void ReadValue(plat::ArchiveReader& in, std::array<T, N>& values) {
        for (T& value : values) {
            ReadValue(in, value);
        }
    }
    static constexpr std::size_t BytesOf(std::int32_t /*value*/) { return 4; }
    static constexpr std::size_t BytesOf(COLORREF /*value*/) { return 4; }
    static constexpr std::size_t BytesOf(double /*value*/) { return 8; }
    static constexpr std::size_t BytesOf(bool /*value*/) { return 1; }
    static constexpr std::size_t BytesOf(const LOGPEN& /*value*/) { return kPenBytes; }
    static constexpr std::size_t BytesOf(const Thresholds& /*value*/) { return kThresholdBytes; }
    static constexpr std::size_t BytesOf(const LOGFONT& /*value*/) { return sizeof(LOGFONT); }
    template <class T, std::size_t N>
    static constexpr std::size_t BytesOf(const std::array<T, N>& values) {
        return N * BytesOf(values[0]);
    }
    static bool IsValueInRange(const FieldEntry& entry, std::int32_t value) {
        return value >= entry.range.low && value <= entry.range.high;
    }
    static bool IsValueInRange(const FieldEntry& entry, double value) {
        return entry.rule == nullptr || entry.rule(value);
    }
    static bool IsValueInRange(const FieldEntry& /*entry*/, bool /*value*/) { return true; }
    static bool IsValueInRange(const FieldEntry& /*entry*/, COLORREF /*value*/) { return true; }
    static bool IsValueInRange(const FieldEntry& /*entry*/, const LOGPEN& value) { return IsPenInRange(value); }
    static bool IsValueInRange(const FieldEntry& /*entry*/, const Thresholds& value) {
        return AreThresholdsInRange(value);
    }
    static bool IsValueInRange(const FieldEntry& /*entry*/, const LOGFONT& value) { return IsFontInRange(value); }
    template <class T, std::size_t N>
    static bool IsValueInRange(const FieldEntry& entry, const std::array<T, N>& values) {
        for (const T& value : values) {
            if (!IsValueInRange(entry, value)) {
                return false;
            }
        }
        return true;
    }
    // The error of a block whose fields are out of range.
    [[noreturn]] void ThrowUnsound() const;

    // Range checks shared by the visitors and the classes' settings.
    static bool IsPenInRange(const LOGPEN& pen);
    // A terminated face name, a height and a weight a label can be drawn with.
    static bool IsFontInRange(const LOGFONT& font);
    static bool AreThresholdsInRange(const Thresholds& thresholds);

    IndicatorCalc m_calc;

private:
    // Sets the context and the rows' starting point for a computation under
    // the series lock; answers the signal columns grown to the bar count.
    Signals Prepare(const IndicatorChart& chart, std::size_t barCount);
    std::string TagText(bool end) const;

    std::atomic<bool> m_calculated{false};
    std::atomic<bool> m_freePending{false};
    double m_priceStep = 0.0;  // of the last standard calculation's chart
    int m_pane = 0;
    int m_slot = 0;
    int m_timeFrameCode = kDefaultTimeFrameCode;
};

}  // namespace indicators
