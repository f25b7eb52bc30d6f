#include "indicators/Indicator_MOM.h"

#include <algorithm>

#include "indicators/kernels/RateOfChange.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kWord = "MOM";
constexpr std::string_view kStartTag("<MOM>\0\0", 7);
constexpr std::string_view kEndTag("</MOM>\0", 7);

}  // namespace

bool Indicator_MOM::Settings::IsSound() const {
    const bool kindsSound = std::all_of(thresholdKind.begin(), thresholdKind.end(),
                                        [](std::int32_t kind) { return IsChoice(kind, 2); });
    return kindsSound && IsPeriod(period) && IsPeriod(averagePeriod) && IsChoice(style, 2) &&
           IsSoundPen(mainPen) && IsSoundPen(averagePen) && AreSoundThresholds(thresholds) &&
           IsChoice(arrowsShown, 2);
}

Indicator_MOM::Indicator_MOM() {
    LoadSettings();
}

double Indicator_MOM::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    if (seriesCode != kMomentumSeries && seriesCode != kAverageSeries) {
        return -1.0;
    }
    const std::size_t column = seriesCode == kMomentumSeries ? 0 : 1;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

void Indicator_MOM::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        Momentum(m_calc, bars, m_rows, s.period, s.averagePeriod, s.averageShown, Cell(), signals);
    });
}

void Indicator_MOM::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_MOM::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("VAL_INDICATOR_PERIOD_MOM", s.period);
    walk.Field("VAL_INDICATOR_PERIOD_MOMMA", s.averagePeriod);
    walk.Field("VAL_INDICATOR_STYLE_MOM", s.style);
    walk.Field("VAL_INDICATOR_PorV_THRESH_MOM", s.thresholdKind);
    walk.Field("VAL_INDICATOR_SHOW_ARROWS_MOM", s.arrowsShown);
    walk.Field("BOOL_INDICATOR_SHOW_MOMMA", s.averageShown);
    walk.Thresholds(kWord, s.thresholds);
    walk.Field("LOGPEN_INDICATOR_MOM", s.mainPen);
    walk.Field("LOGPEN_INDICATOR_MOMMA", s.averagePen);
    walk.Field("COLOR_INDICATOR_ARROW_MOM", s.arrowColor);
}

void Indicator_MOM::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_MOM::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_MOM::ArrowColor(bool get, int /*paramId*/, COLORREF value) {
    return Access(get, m_settings.arrowColor, value, value);
}

LOGPEN Indicator_MOM::LinePen(bool get, int paramId, const LOGPEN& value) {
    const int k = ThresholdIndex(paramId);
    LOGPEN* pen = &m_settings.mainPen;
    if (k >= 0) {
        pen = &m_settings.thresholds.pens[static_cast<std::size_t>(k)];
    } else if (paramId == 1) {
        pen = &m_settings.averagePen;
    }
    return Access(get, *pen, value, LOGPEN{});
}

double Indicator_MOM::DoubleParam(bool get, int paramId, double value) {
    return ThresholdLevel(get, m_settings.thresholds, paramId, value);
}

bool Indicator_MOM::BoolParam(bool get, int paramId, bool value) {
    const int k = ThresholdIndex(paramId);
    bool& flag = k >= 0 ? m_settings.thresholds.shown[static_cast<std::size_t>(k)] : m_settings.averageShown;
    return Access(get, flag, value, false);
}

int Indicator_MOM::IntParam(bool get, int paramId, int value) {
    const int k = ThresholdIndex(paramId);
    std::int32_t* field = nullptr;
    if (k >= 0) {
        field = &m_settings.thresholdKind[static_cast<std::size_t>(k)];
    } else if (paramId == 0) {
        field = &m_settings.period;
    } else if (paramId == 1) {
        field = &m_settings.averagePeriod;
    } else if (paramId == 2) {
        field = &m_settings.style;
    } else if (paramId == kArrowsShownParam) {
        field = &m_settings.arrowsShown;
    }
    return field != nullptr ? Access(get, *field, value, -1) : -1;
}

bool Indicator_MOM::Serialize(plat::ArchiveWriter& out, std::uint8_t /*fileVersion*/) {
    out.WriteBytes(kStartTag);
    WriteFields(out);
    out.WriteBytes(kEndTag);
    return true;
}

bool Indicator_MOM::Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    const bool tagged = fileVersion >= kTaggedFileVersion;
    if (tagged && in.ReadBytes(kStartTag.size()) != kStartTag) {
        throw plat::ArchiveError("indicator block: start tag is not <MOM>");
    }
    // The fields are checked only once the whole block is known to be there.
    plat::ArchiveReader fields(in.ReadBytes(FieldBytes(fileVersion)));
    if (tagged && in.ReadBytes(kEndTag.size()) != kEndTag) {
        throw plat::ArchiveError("indicator block: end tag is not </MOM>");
    }
    ReadFields(fields, fileVersion);
    return true;
}

std::size_t Indicator_MOM::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 3 * 4 + 2 * kPenBytes + 1 + 4 + 4 + kThresholdBytes + 4 * 4;
}

void Indicator_MOM::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.period);
    out.WriteInt32(s.averagePeriod);
    out.WriteInt32(s.style);
    WritePen(out, s.mainPen);
    WritePen(out, s.averagePen);
    WriteBool(out, s.averageShown);
    out.WriteInt32(s.arrowsShown);
    out.WriteUInt32(s.arrowColor);
    WriteThresholds(out, s.thresholds);
    for (std::int32_t kind : s.thresholdKind) {
        out.WriteInt32(kind);
    }
}

void Indicator_MOM::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.period = in.ReadInt32();
    read.averagePeriod = in.ReadInt32();
    read.style = in.ReadInt32();
    read.mainPen = ReadPen(in);
    read.averagePen = ReadPen(in);
    read.averageShown = ReadBool(in);
    read.arrowsShown = in.ReadInt32();
    read.arrowColor = in.ReadUInt32();
    ReadThresholds(in, read.thresholds);
    for (std::int32_t& kind : read.thresholdKind) {
        kind = in.ReadInt32();
    }
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block MOM: a period, choice, pen or level is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
