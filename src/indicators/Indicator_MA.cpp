#include "indicators/Indicator_MA.h"

#include <algorithm>
#include <string>

#include "indicators/kernels/MovingAverages.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

// Parameter id bases: line k's shown flag is id 1 + k, its source 6 + k, its period 12 + k and its
// offset 18 + k.
constexpr int kFirstShownId = 1;
constexpr int kFirstSourceId = 6;
constexpr int kFirstPeriodId = 12;
constexpr int kFirstOffsetId = 18;

// LineKey("VAL_OVERLAY_MA_TYPE_", 0) gives "VAL_OVERLAY_MA_TYPE_1", so stored keys count lines
// from 1.
std::string LineKey(const char* prefix, std::size_t line) {
    return prefix + std::to_string(line + 1);
}

}  // namespace

template <class Visitor>
void Indicator_MA::Settings::Fields(Visitor& v, Settings& s) {
    // Older blocks lack the arrow fields: they keep their present values.
    constexpr auto kArrowsFrom = static_cast<std::uint8_t>(kArrowFileVersion + 1);
    v.Bool(kOtherParam, "BOOL_OVERLAY_SHOW_MA", s.shown, kSettingsOnly);
    for (std::size_t k = 0; k < kLines; ++k) {
        v.Bool(kFirstShownId + static_cast<int>(k), LineKey("BOOL_OVERLAY_SHOW_MA_", k), s.lineShown[k]);
    }
    for (std::size_t k = 0; k < kLines; ++k) {
        v.Int(k == 0 ? kOtherParam : static_cast<int>(k), LineKey("VAL_OVERLAY_MA_TYPE_", k), s.type[k],
              Choices(kAverageTypeChoices));
    }
    for (std::size_t k = 0; k < kLines; ++k) {
        v.Int(kFirstSourceId + static_cast<int>(k), LineKey("VAL_OVERLAY_MA_DATA_", k), s.source[k],
              Choices(kPriceSourceChoices));
    }
    for (std::size_t k = 0; k < kLines; ++k) {
        v.Int(kFirstPeriodId + static_cast<int>(k), LineKey("VAL_OVERLAY_MA_PERIOD_", k), s.period[k],
              kPeriodRange);
    }
    for (std::size_t k = 0; k < kLines; ++k) {
        v.Pen(k == 0 ? kOtherParam : static_cast<int>(k), LineKey("LOGPEN_OVERLAY_MA_", k), s.pens[k]);
    }
    for (std::size_t k = 0; k < kLines; ++k) {
        v.Int(kFirstOffsetId + static_cast<int>(k), LineKey("VAL_OVERLAY_MA_OFFSET_", k), s.offset[k],
              kOffsetRange);
    }
    v.Color(kOtherParam, "COLOR_INDICATOR_ARROW_MA", s.arrowColor, kArrowsFrom);
    v.Int(kArrowsShownParam, "VAL_INDICATOR_SHOW_ARROWS_MA", s.arrowsShown, kFlagRange, kArrowsFrom);
}

Indicator_MA::Indicator_MA() {
    LoadSettings();
    // All flags start clear, so the first GetValue for each line computes it.
    for (std::atomic<bool>& calculated : m_lineCalculated) {
        calculated.store(false);
    }
}

double Indicator_MA::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    const int line = seriesCode - kFirstSeries;
    // An unknown code here and an out-of-range bar below both answer -1.0.
    if (line < 0 || line >= kLines) {
        return -1.0;
    }
    const auto k = static_cast<std::size_t>(line);
    if (!m_lineCalculated[k].load()) {
        CalculateLine(chartId, k);
    }
    const std::vector<double>& values = m_lines[k];
    if (barIndex < 0 || static_cast<std::size_t>(barIndex) >= values.size()) {
        return -1.0;
    }
    return values[static_cast<std::size_t>(barIndex)];
}

void Indicator_MA::Calculate(std::uint32_t /*chartId*/) {}

void Indicator_MA::CalculateLine(std::uint32_t chartId, std::size_t line) {
    RunStandard(chartId, [this, line](Bars bars, Signals signals) {
        std::vector<double>& values = m_lines[line];
        // exchange(false) consumes a pending free from Reset exactly once, before the line is
        // recomputed.
        if (m_lineFreePending[line].exchange(false)) {
            values.clear();
        }
        const std::size_t first = line < 2 ? ResumeRow(values.size()) : 0;
        const Settings& s = m_settings;
        MovingAverage(m_calc, bars, values, s.period[line], static_cast<MovingAverageType>(s.type[line]),
                      static_cast<PriceSource>(s.source[line]));
        m_lineCalculated[line].store(true);
        if (m_lineCalculated[0].load() && m_lineCalculated[1].load()) {
            MarkCrossings(signals, first);
        }
    });
}

void Indicator_MA::MarkCrossings(Signals signals, std::size_t first) const {
    const std::vector<double>& a = m_lines[0];
    const std::vector<double>& b = m_lines[1];
    const bool bothShown = m_settings.lineShown[0] && m_settings.lineShown[1];
    // Rows past the shortest of the two lines and the signal rows are left alone.
    const std::size_t end = std::min({a.size(), b.size(), signals.size()});
    for (std::size_t i = first; i < end; ++i) {
        // Every row from first to end is written, kNone where there is no crossing, so old arrows
        // are cleared; row 0, and every row while either line is hidden, gets kNone.
        Signal signal = Signal::kNone;
        if (i > 0 && bothShown) {
            if (b[i - 1] >= a[i - 1] && b[i] < a[i]) {
                signal = Signal::kBuy;
            } else if (b[i - 1] <= a[i - 1] && b[i] > a[i]) {
                signal = Signal::kSell;
            }
        }
        MarkSignal(signals, i, SignalBit::kMa, kOverlayCell, signal);
    }
}

void Indicator_MA::Reset(bool freeRows, int seriesCode) {
    const int line = seriesCode - kFirstSeries;
    // A code naming one line only flags that line and returns without the base Reset; other codes
    // reset the whole indicator and clear every line flag.
    if (line >= 0 && line < kLines) {
        const auto k = static_cast<std::size_t>(line);
        if (freeRows) {
            m_lineFreePending[k].store(true);
        }
        m_lineCalculated[k].store(false);
        return;
    }
    Indicator_Data::Reset(freeRows, seriesCode);
    for (std::atomic<bool>& calculated : m_lineCalculated) {
        calculated.store(false);
    }
}

void Indicator_MA::FreeRows() {
    // Runs before a computation under the series lock: every line starts over.
    for (std::size_t k = 0; k < kLines; ++k) {
        m_lines[k].clear();
        m_lineFreePending[k].store(false);
        m_lineCalculated[k].store(false);
    }
}

void Indicator_MA::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_MA::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_MA::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_MA::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_MA::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_MA::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_MA::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_MA::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_MA::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_MA::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_MA::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Reading over m_settings lets an older block without arrow fields keep the current arrow
    // colour and arrowsShown.
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
