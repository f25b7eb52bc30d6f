/*
 * On-balance volume, a single value per bar. Calculate tells the OnBalanceVolume kernel whether
 * the time frame is daily or longer, and the kernel fills m_values. GetValue reads m_values for
 * any series code. The settings hold only the main pen, the thresholds and their kinds. IntParam
 * reaches the kinds directly, through the threshold index.
 */
#include "indicators/Indicator_OBV.h"

#include <algorithm>

#include "indicators/kernels/MoneyFlow.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kObvWord = "OBV";

}  // namespace

template <class Visitor>
void Indicator_OBV::Settings::Fields(Visitor& v, Settings& s) {
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_OBV", s.mainPen);
    v.Thresholds(kObvWord, s.thresholds);
    v.Ints(kThresholdParam, "VAL_INDICATOR_PorV_THRESH_OBV", s.thresholdKind, kFlagRange);
}

Indicator_OBV::Indicator_OBV() {
    LoadSettings();
}

double Indicator_OBV::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_values, barIndex, [](double value) { return value; });
}

void Indicator_OBV::Calculate(std::uint32_t chartId) {
    // The flag is worked out before RunStandard, so the lambda captures a plain bool. A frame of
    // kDailyMinutes or more counts as daily.
    const bool daily = MinutesOfTimeFrame(TimeFrameCode()) >= kDailyMinutes;
    RunStandard(chartId, [this, daily](Bars bars, Signals /*signals*/) {
        OnBalanceVolume(m_calc, bars, m_values, daily);
    });
}

void Indicator_OBV::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_OBV::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_OBV::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_OBV::ArrowColor(bool get, int paramId, COLORREF value) {
    // An id that has no colour field answers 0.
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_OBV::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_OBV::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_OBV::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_OBV::IntParam(bool get, int paramId, int value) {
    // A negative index, meaning an id outside the thresholds, is clamped to 0. Such an id
    // therefore reads and writes thresholdKind[0].
    const int k = ThresholdIndex(paramId);
    return Access(get, m_settings.thresholdKind[static_cast<std::size_t>(k < 0 ? 0 : k)], value, -1);
}

std::size_t Indicator_OBV::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_OBV::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_OBV::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // The block is read over factory Settings.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
