#include "indicators/Indicator_COT.h"

#include "indicators/kernels/CommitmentsIndex.h"
#include "marketdata/BaseData.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "COT";
constexpr std::size_t kPaneFieldBytes = 4 * 16 + 1 + 3 * 4;
constexpr std::size_t kDroppedWordBytes = 4;
constexpr std::size_t kIndexFieldBytes = 2 * 16 + 4 * 4 + 1;

// A weekly bar holds five daily ones.
int WeeklyPeriod(int period) {
    return period > 0 ? period / 5 + (period % 5 != 0 ? 1 : 0) : period;
}

}  // namespace

bool Indicator_COT::Settings::IsSound() const {
    for (const LOGPEN& pen : {commercialPen, largePen, smallPen, openInterestPen, indexPen1, indexPen2}) {
        if (!IsSoundPen(pen)) {
            return false;
        }
    }
    for (std::int32_t kind : thresholdKinds) {
        if (!IsChoice(kind, 2)) {
            return false;
        }
    }
    return IsChoice(displayType, kDisplayTypeCount) && shadePercent >= 1 &&
           shadePercent <= kMaxShadePercent && IsPeriod(indexPeriod1) && IsPeriod(indexPeriod2) &&
           IsChoice(arrowsShown, 2) && AreSoundThresholds(thresholds);
}

Indicator_COT::Indicator_COT() {
    LoadSettings();
}

double Indicator_COT::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    const std::size_t column = seriesCode == kLine1Series ? 0 : 1;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

void Indicator_COT::Calculate(std::uint32_t chartId) {
    // The reports are copied before the series lock is taken: the data set's
    // lock comes first.
    const IndicatorChart chart = ChartOf(chartId);
    const CotReports reports = chart.dataSet != nullptr ? chart.dataSet->GetCotRecords() : CotReports{};
    const bool weekly = chart.timeFrameMode == IndicatorChart::kWeeklyMode;
    RunStandard(chartId, [this, &reports, weekly](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        const int period1 = weekly ? WeeklyPeriod(s.indexPeriod1) : s.indexPeriod1;
        const int period2 = weekly ? WeeklyPeriod(s.indexPeriod2) : s.indexPeriod2;
        CommitmentsIndex(bars, m_rows, reports, s.reportSet != 0, period1, period2, Cell(), signals);
    });
}

void Indicator_COT::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_COT::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("BOOL_INDICATOR_USESHADE_COT", s.useShade);
    walk.Field("LOGPEN_INDICATOR_COT_COMM", s.commercialPen);
    walk.Field("LOGPEN_INDICATOR_COT_LARGE", s.largePen);
    walk.Field("LOGPEN_INDICATOR_COT_SMALL", s.smallPen);
    walk.Field("LOGPEN_INDICATOR_COT_OI", s.openInterestPen);
    walk.Field("BOOL_INDICATOR_SHOW_QVCOT", s.showIndex);
    walk.Field("LOGPEN_INDICATOR_COT_MA1", s.indexPen1);
    walk.Field("LOGPEN_INDICATOR_COT_MA2", s.indexPen2);
    walk.Field("COLOR_INDICATOR_COT_ARROW", s.arrowColor);
    walk.Field("VAL_INDICATOR_QVCOT_PERIOD1", s.indexPeriod1);
    walk.Field("VAL_INDICATOR_QVCOT_PERIOD2", s.indexPeriod2);
    walk.Field("VAL_INDICATOR_QVCOT_ARROWS", s.arrowsShown);
    walk.Field("VAL_INDICATOR_COT_TYPE", s.displayType);
    walk.Field("VAL_INDICATOR_COT_DATA", s.reportSet);
    walk.Field("VAL_INDICATOR_COT_SHADE", s.shadePercent);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("VAL_INDICATOR_PorV_THRESH_COT", s.thresholdKinds);
}

void Indicator_COT::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_COT::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_COT::ArrowColor(bool get, int /*paramId*/, COLORREF value) {
    return Access(get, m_settings.arrowColor, value, value);
}

LOGPEN Indicator_COT::LinePen(bool get, int paramId, const LOGPEN& value) {
    Settings& s = m_settings;
    LOGPEN* pen = &s.commercialPen;
    const int threshold = ThresholdIndex(paramId);
    if (threshold >= 0) {
        pen = &s.thresholds.pens[static_cast<std::size_t>(threshold)];
    } else if (paramId == 1) {
        pen = &s.largePen;
    } else if (paramId == 2) {
        pen = &s.smallPen;
    } else if (paramId == 3) {
        pen = &s.openInterestPen;
    } else if (paramId == 4) {
        pen = &s.indexPen1;
    } else if (paramId == 5) {
        pen = &s.indexPen2;
    }
    return Access(get, *pen, value, LOGPEN{});
}

double Indicator_COT::DoubleParam(bool get, int paramId, double value) {
    const int threshold = ThresholdIndex(paramId);
    return Access(get, m_settings.thresholds.levels[static_cast<std::size_t>(threshold < 0 ? 0 : threshold)],
                  value, -1.0);
}

bool Indicator_COT::BoolParam(bool get, int paramId, bool value) {
    Settings& s = m_settings;
    const int threshold = ThresholdIndex(paramId);
    if (threshold >= 0) {
        return Access(get, s.thresholds.shown[static_cast<std::size_t>(threshold)], value, false);
    }
    if (paramId == 0) {
        return Access(get, s.useShade, value, false);
    }
    if (paramId == 1) {
        return Access(get, s.showIndex, value, false);
    }
    return false;
}

int Indicator_COT::IntParam(bool get, int paramId, int value) {
    Settings& s = m_settings;
    const int threshold = ThresholdIndex(paramId);
    std::int32_t* field = nullptr;
    if (threshold >= 0) {
        field = &s.thresholdKinds[static_cast<std::size_t>(threshold)];
    } else {
        switch (paramId) {
            case 0:
                field = &s.displayType;
                break;
            case 1:
                field = &s.reportSet;
                break;
            case 2:
                field = &s.shadePercent;
                break;
            case 3:
                field = &s.indexPeriod1;
                break;
            case 4:
                field = &s.indexPeriod2;
                break;
            case kArrowsShownParam:
                field = &s.arrowsShown;
                break;
            default:
                return -1;
        }
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_COT::FieldBytes(std::uint8_t fileVersion) const {
    const std::size_t common = kPaneFieldBytes + kThresholdBytes + 4 * 4;
    return fileVersion >= kIndexFileVersion ? common + kIndexFieldBytes : common + kDroppedWordBytes;
}

void Indicator_COT::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    WritePen(out, s.commercialPen);
    WritePen(out, s.largePen);
    WritePen(out, s.smallPen);
    WritePen(out, s.openInterestPen);
    WriteBool(out, s.useShade);
    out.WriteInt32(s.displayType);
    out.WriteInt32(s.reportSet);
    out.WriteInt32(s.shadePercent);
    WriteThresholds(out, s.thresholds);
    for (std::int32_t kind : s.thresholdKinds) {
        out.WriteInt32(kind);
    }
    WritePen(out, s.indexPen1);
    WritePen(out, s.indexPen2);
    out.WriteInt32(s.indexPeriod1);
    out.WriteInt32(s.indexPeriod2);
    out.WriteUInt32(s.arrowColor);
    out.WriteInt32(s.arrowsShown);
    WriteBool(out, s.showIndex);
}

void Indicator_COT::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    Settings read = m_settings;
    read.commercialPen = ReadPen(in);
    read.largePen = ReadPen(in);
    read.smallPen = ReadPen(in);
    read.openInterestPen = ReadPen(in);
    read.useShade = ReadBool(in);
    if (fileVersion < kIndexFileVersion) {
        in.Skip(kDroppedWordBytes);
    }
    read.displayType = in.ReadInt32();
    read.reportSet = in.ReadInt32();
    read.shadePercent = in.ReadInt32();
    ReadThresholds(in, read.thresholds);
    for (std::int32_t& kind : read.thresholdKinds) {
        kind = in.ReadInt32();
    }
    if (fileVersion >= kIndexFileVersion) {
        read.indexPen1 = ReadPen(in);
        read.indexPen2 = ReadPen(in);
        read.indexPeriod1 = in.ReadInt32();
        read.indexPeriod2 = in.ReadInt32();
        read.arrowColor = in.ReadUInt32();
        read.arrowsShown = in.ReadInt32();
        read.showIndex = ReadBool(in);
    }
    if (!read.IsSound()) {
        throw plat::ArchiveError(
            "indicator block COT: a pen, a threshold, the display type, shading, a period or a flag is out "
            "of range");
    }
    m_settings = read;
}

}  // namespace indicators
