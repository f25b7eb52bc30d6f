#include "indicators/Indicator_KST.h"

#include <algorithm>
#include <string>

#include "indicators/kernels/RateOfChange.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "KST";
constexpr int kAverageTypes = 3;
// The fourth average period has its own key.
constexpr std::array<std::string_view, 4> kAverageKeys{
    "VAL_INDICATOR_KST_PERIOD1", "VAL_INDICATOR_KST_PERIOD2", "VAL_INDICATOR_KST_PERIOD3",
    "VAL_INDICATOR_KST_OFFSET4"};

std::string RocKey(std::size_t k) {
    return "VAL_INDICATOR_KST_ROCPERIOD" + std::to_string(k + 1);
}

}  // namespace

bool Indicator_KST::Settings::IsSound() const {
    auto allPeriods = [](const std::array<std::int32_t, 4>& periods) {
        return std::all_of(periods.begin(), periods.end(), [](std::int32_t p) { return IsPeriod(p); });
    };
    const bool kindsSound = std::all_of(thresholdKind.begin(), thresholdKind.end(),
                                        [](std::int32_t kind) { return IsChoice(kind, 2); });
    return kindsSound && allPeriods(rocPeriods) && allPeriods(averagePeriods) &&
           IsChoice(averageType, kAverageTypes) && IsSoundPen(mainPen) && AreSoundThresholds(thresholds) &&
           IsChoice(arrowsShown, 2) && IsPeriod(triggerPeriod) && IsSoundPen(triggerPen);
}

Indicator_KST::Indicator_KST() {
    LoadSettings();
}

double Indicator_KST::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    const std::size_t column = seriesCode == kKstSeries ? 0 : 1;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

void Indicator_KST::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        KST(m_calc, bars, m_rows, s.averageType, s.averagePeriods, s.rocPeriods, s.triggerPeriod, Cell(),
            signals, m_rocs, m_averages);
    });
}

void Indicator_KST::FreeRows() {
    m_rows.clear();
    for (std::size_t k = 0; k < m_rocs.size(); ++k) {
        m_rocs[k].clear();
        m_averages[k].clear();
    }
}

void Indicator_KST::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_KST::WalkSettings(SettingsWalk& walk, Settings& s) {
    for (std::size_t k = 0; k < 4; ++k) {
        walk.Field(RocKey(k), s.rocPeriods[k]);
        walk.Field(kAverageKeys[k], s.averagePeriods[k]);
    }
    walk.Field("VAL_INDICATOR_KST_TYPE", s.averageType);
    walk.Field("VAL_INDICATOR_KST_DRAWN_TYPE", s.drawnType);
    walk.Field("VAL_INDICATOR_KST_PERIOD_TRIG", s.triggerPeriod);
    walk.Field("VAL_INDICATOR_PorV_THRESH_KST", s.thresholdKind);
    walk.Field("VAL_INDICATOR_SHOW_ARROWS_KST", s.arrowsShown);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("LOGPEN_INDICATOR_KST", s.mainPen);
    walk.Field("LOGPEN_INDICATOR_KST_TRIG", s.triggerPen);
    walk.Field("COLOR_INDICATOR_ARROW_KST", s.arrowColor);
}

void Indicator_KST::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_KST::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_KST::ArrowColor(bool get, int /*paramId*/, COLORREF value) {
    return Access(get, m_settings.arrowColor, value, value);
}

LOGPEN Indicator_KST::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN& pen = k >= 0         ? m_settings.thresholds.pens[static_cast<std::size_t>(k)]
                  : paramId == 1 ? m_settings.triggerPen
                                 : m_settings.mainPen;
    return Access(get, pen, value, LOGPEN{});
}

double Indicator_KST::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_KST::BoolParam(bool get, int paramId, bool value) {
    return ThresholdShown(get, m_settings.thresholds, paramId, value);
}

int Indicator_KST::IntParam(bool get, int paramId, int value) {
    const int k = ThresholdIndex(paramId);
    Settings& s = m_settings;
    std::int32_t* field = &s.rocPeriods[0];
    if (k >= 0) {
        field = &s.thresholdKind[static_cast<std::size_t>(k)];
    } else if (paramId >= 1 && paramId <= 3) {
        field = &s.rocPeriods[static_cast<std::size_t>(paramId)];
    } else if (paramId >= 4 && paramId <= 7) {
        field = &s.averagePeriods[static_cast<std::size_t>(paramId - 4)];
    } else if (paramId == 8) {
        field = &s.averageType;
    } else if (paramId == 9) {
        field = &s.drawnType;
    } else if (paramId == 10) {
        field = &s.triggerPeriod;
    } else if (paramId == kArrowsShownParam) {
        field = &s.arrowsShown;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_KST::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 4 * 4 + 4 * 4 + 4 + kPenBytes + kThresholdBytes + 4 * 4 + 4 + 4 + 4 + 4 + kPenBytes;
}

void Indicator_KST::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    for (std::int32_t period : s.rocPeriods) {
        out.WriteInt32(period);
    }
    for (std::int32_t period : s.averagePeriods) {
        out.WriteInt32(period);
    }
    out.WriteInt32(s.averageType);
    WritePen(out, s.mainPen);
    WriteThresholds(out, s.thresholds);
    for (std::int32_t kind : s.thresholdKind) {
        out.WriteInt32(kind);
    }
    out.WriteInt32(s.arrowsShown);
    out.WriteUInt32(s.arrowColor);
    out.WriteInt32(s.triggerPeriod);
    out.WriteInt32(s.drawnType);
    WritePen(out, s.triggerPen);
}

void Indicator_KST::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    for (std::int32_t& period : read.rocPeriods) {
        period = in.ReadInt32();
    }
    for (std::int32_t& period : read.averagePeriods) {
        period = in.ReadInt32();
    }
    read.averageType = in.ReadInt32();
    read.mainPen = ReadPen(in);
    ReadThresholds(in, read.thresholds);
    for (std::int32_t& kind : read.thresholdKind) {
        kind = in.ReadInt32();
    }
    read.arrowsShown = in.ReadInt32();
    read.arrowColor = in.ReadUInt32();
    read.triggerPeriod = in.ReadInt32();
    read.drawnType = in.ReadInt32();
    read.triggerPen = ReadPen(in);
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block KST: a period, choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
