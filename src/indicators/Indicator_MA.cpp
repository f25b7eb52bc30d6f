#include "indicators/Indicator_MA.h"

#include <algorithm>
#include <string>

#include "indicators/kernels/MovingAverages.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr int kTypeChoices = 5;
constexpr int kSourceChoices = 8;
constexpr int kFirstSourceId = 6;
constexpr int kFirstPeriodId = 12;
constexpr int kFirstOffsetId = 18;

std::string LineKey(const char* prefix, std::size_t line) {
    return prefix + std::to_string(line + 1);
}

}  // namespace

bool Indicator_MA::Settings::IsSound() const {
    for (std::size_t k = 0; k < kLines; ++k) {
        if (!IsChoice(type[k], kTypeChoices) || !IsChoice(source[k], kSourceChoices) ||
            !IsPeriod(period[k]) || offset[k] < -kMaxPeriod || offset[k] > kMaxPeriod ||
            !IsSoundPen(pens[k])) {
            return false;
        }
    }
    return IsChoice(arrowsShown, 2);
}

Indicator_MA::Indicator_MA() {
    LoadSettings();
    for (std::atomic<bool>& calculated : m_lineCalculated) {
        calculated.store(false);
    }
}

double Indicator_MA::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    const int line = seriesCode - kFirstSeries;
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
    const std::size_t end = std::min({a.size(), b.size(), signals.size()});
    for (std::size_t i = first; i < end; ++i) {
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

void Indicator_MA::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("BOOL_OVERLAY_SHOW_MA", s.shown);
    for (std::size_t k = 0; k < kLines; ++k) {
        walk.Field(LineKey("BOOL_OVERLAY_SHOW_MA_", k), s.lineShown[k]);
        walk.Field(LineKey("VAL_OVERLAY_MA_TYPE_", k), s.type[k]);
        walk.Field(LineKey("VAL_OVERLAY_MA_DATA_", k), s.source[k]);
        walk.Field(LineKey("VAL_OVERLAY_MA_PERIOD_", k), s.period[k]);
        walk.Field(LineKey("VAL_OVERLAY_MA_OFFSET_", k), s.offset[k]);
        walk.Field(LineKey("LOGPEN_OVERLAY_MA_", k), s.pens[k]);
    }
    walk.Field("VAL_INDICATOR_SHOW_ARROWS_MA", s.arrowsShown);
    walk.Field("COLOR_INDICATOR_ARROW_MA", s.arrowColor);
}

void Indicator_MA::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_MA::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_MA::ArrowColor(bool get, int /*paramId*/, COLORREF value) {
    return Access(get, m_settings.arrowColor, value, COLORREF{0});
}

LOGPEN Indicator_MA::LinePen(bool get, int paramId, const LOGPEN& value) {
    const std::size_t k = paramId >= 1 && paramId < kLines ? static_cast<std::size_t>(paramId) : 0;
    return Access(get, m_settings.pens[k], value, LOGPEN{});
}

double Indicator_MA::DoubleParam(bool /*get*/, int /*paramId*/, double /*value*/) {
    return -1.0;
}

bool Indicator_MA::BoolParam(bool get, int paramId, bool value) {
    bool& flag = paramId >= 1 && paramId <= kLines
                     ? m_settings.lineShown[static_cast<std::size_t>(paramId - 1)]
                     : m_settings.shown;
    return Access(get, flag, value, false);
}

int Indicator_MA::IntParam(bool get, int paramId, int value) {
    Settings& s = m_settings;
    std::int32_t* field = &s.type[0];
    if (paramId >= 1 && paramId < kFirstSourceId) {
        field = &s.type[static_cast<std::size_t>(paramId)];
    } else if (paramId >= kFirstSourceId && paramId < kFirstPeriodId) {
        field = &s.source[static_cast<std::size_t>(paramId - kFirstSourceId)];
    } else if (paramId >= kFirstPeriodId && paramId < kFirstOffsetId) {
        field = &s.period[static_cast<std::size_t>(paramId - kFirstPeriodId)];
    } else if (paramId >= kFirstOffsetId && paramId < kFirstOffsetId + kLines) {
        field = &s.offset[static_cast<std::size_t>(paramId - kFirstOffsetId)];
    } else if (paramId == kArrowsShownParam) {
        field = &s.arrowsShown;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_MA::FieldBytes(std::uint8_t fileVersion) const {
    const std::size_t arrows = fileVersion > kArrowFileVersion ? 4 + 4 : 0;
    return kLines * (1 + 4 + 4 + 4 + kPenBytes + 4) + arrows;
}

void Indicator_MA::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    for (bool shown : s.lineShown) {
        WriteBool(out, shown);
    }
    for (const auto* values : {&s.type, &s.source, &s.period}) {
        for (std::int32_t v : *values) {
            out.WriteInt32(v);
        }
    }
    for (const LOGPEN& pen : s.pens) {
        WritePen(out, pen);
    }
    for (std::int32_t v : s.offset) {
        out.WriteInt32(v);
    }
    out.WriteUInt32(s.arrowColor);
    out.WriteInt32(s.arrowsShown);
}

void Indicator_MA::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Older blocks lack the arrow fields: they keep their present values.
    Settings read = m_settings;
    for (std::size_t k = 0; k < kLines; ++k) {
        read.lineShown[k] = ReadBool(in);
    }
    for (auto* values : {&read.type, &read.source, &read.period}) {
        for (std::int32_t& v : *values) {
            v = in.ReadInt32();
        }
    }
    for (LOGPEN& pen : read.pens) {
        pen = ReadPen(in);
    }
    for (std::int32_t& v : read.offset) {
        v = in.ReadInt32();
    }
    if (fileVersion > kArrowFileVersion) {
        read.arrowColor = in.ReadUInt32();
        read.arrowsShown = in.ReadInt32();
    }
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block MA: a period, choice, offset or pen is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
