#include "indicators/Indicator_PSAR.h"

#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr int kInitialId = 1;
constexpr int kStepId = 2;
constexpr int kLimitId = 3;
constexpr int kArrowColorId = 100;

bool IsAcceleration(std::int32_t value) {
    return value >= 0 && value <= Indicator_PSAR::kMaxAcceleration;
}

}  // namespace

bool Indicator_PSAR::Settings::IsSound() const {
    return IsChoice(style, kStyleCount) && IsAcceleration(initialAcceleration) &&
           IsAcceleration(accelerationStep) && IsAcceleration(accelerationLimit) && IsChoice(arrowsShown, 2);
}

Indicator_PSAR::Indicator_PSAR() {
    LoadSettings();
}

double Indicator_PSAR::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    const double value = StandardValue(chartId, m_values, barIndex, [](double stop) { return stop; });
    if (barIndex < 0 || static_cast<std::size_t>(barIndex) >= m_values.size() || value == kNoStop) {
        return value;
    }
    return ChartOf(chartId).RoundToPriceStep(value);
}

void Indicator_PSAR::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        ParabolicSAR(m_calc, bars, m_values, s.initialAcceleration, s.accelerationStep, s.accelerationLimit,
                     m_state, signals, false);
    });
}

void Indicator_PSAR::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_PSAR::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("BOOL_OVERLAY_SHOW_PSAR", s.shown);
    walk.Field("VAL_OVERLAY_PSAR_STYLE", s.style);
    walk.Field("VAL_OVERLAY_PSAR_INIT_ACC", s.initialAcceleration);
    walk.Field("VAL_OVERLAY_PSAR_ADD_ACC", s.accelerationStep);
    walk.Field("VAL_OVERLAY_PSAR_LIMIT_ACC", s.accelerationLimit);
    walk.Field("BOOL_OVERLAY_PSAR_SHOW_ARROW", s.arrowsShown);
    walk.Field("COLOR_OVERLAY_PSAR", s.dotColor);
    walk.Field("COLOR_OVERLAY_PSAR_ARROW", s.arrowColor);
}

void Indicator_PSAR::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_PSAR::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_PSAR::ArrowColor(bool get, int paramId, COLORREF value) {
    COLORREF& color = paramId == kArrowColorId ? m_settings.arrowColor : m_settings.dotColor;
    return Access(get, color, value, COLORREF{0});
}

LOGPEN Indicator_PSAR::LinePen(bool /*get*/, int /*paramId*/, const LOGPEN& /*value*/) {
    return LOGPEN{};
}

double Indicator_PSAR::DoubleParam(bool /*get*/, int /*paramId*/, double /*value*/) {
    return -1.0;
}

bool Indicator_PSAR::BoolParam(bool get, int /*paramId*/, bool value) {
    return Access(get, m_settings.shown, value, false);
}

int Indicator_PSAR::IntParam(bool get, int paramId, int value) {
    std::int32_t* field = &m_settings.style;
    switch (paramId) {
        case kInitialId:
            field = &m_settings.initialAcceleration;
            break;
        case kStepId:
            field = &m_settings.accelerationStep;
            break;
        case kLimitId:
            field = &m_settings.accelerationLimit;
            break;
        case kArrowsShownParam:
            field = &m_settings.arrowsShown;
            break;
        default:
            break;
    }
    return Access(get, *field, value, -1);
}

std::size_t Indicator_PSAR::FieldBytes(std::uint8_t fileVersion) const {
    return fileVersion >= kArrowFileVersion ? 7 * 4 : 5 * 4;
}

void Indicator_PSAR::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    out.WriteInt32(s.style);
    out.WriteInt32(s.initialAcceleration);
    out.WriteInt32(s.accelerationStep);
    out.WriteInt32(s.accelerationLimit);
    out.WriteUInt32(s.dotColor);
    out.WriteUInt32(s.arrowColor);
    out.WriteInt32(s.arrowsShown);
}

void Indicator_PSAR::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    Settings read = m_settings;
    read.style = in.ReadInt32();
    read.initialAcceleration = in.ReadInt32();
    read.accelerationStep = in.ReadInt32();
    read.accelerationLimit = in.ReadInt32();
    read.dotColor = in.ReadUInt32();
    if (fileVersion >= kArrowFileVersion) {
        read.arrowColor = in.ReadUInt32();
        read.arrowsShown = in.ReadInt32();
    }
    if (!read.IsSound()) {
        throw plat::ArchiveError(
            "indicator block PSAR: the style, an acceleration or the arrow flag is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
