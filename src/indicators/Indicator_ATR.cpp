/*
 * Wraps the ATR kernel as a chart indicator. Calculate has the kernel fill m_values with one value
 * per bar, and GetValue reads a value back by bar. m_settings is handed to the shared helpers that
 * load and save stored defaults, answer the parameter accessors and size, write and read the
 * workspace block.
 */
#include "indicators/Indicator_ATR.h"

#include <algorithm>

#include "indicators/kernels/AverageTrueRange.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kAtrWord = "ATR";
// Choices(kCalcTypeChoices) limits calcType to two values.
constexpr int kCalcTypeChoices = 2;

}  // namespace

template <class Visitor>
void Indicator_ATR::Settings::Fields(Visitor& v, Settings& s) {
    v.Int(kOtherParam, "VAL_INDICATOR_PERIOD_ATR", s.period, kPeriodRange);
    v.Int(kCalcTypeParam, "VAL_INDICATOR_CALC_ATR", s.calcType, Choices(kCalcTypeChoices));
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_ATR", s.mainPen);
    v.Thresholds(kAtrWord, s.thresholds);
    v.Ints(kThresholdParam, "VAL_INDICATOR_PorV_THRESH_ATR", s.thresholdKind, kFlagRange);
}

// LoadSettings runs after the members take their factory values, so stored defaults overlay them.
// Inside the constructor the call resolves to this class's own override.
Indicator_ATR::Indicator_ATR() {
    LoadSettings();
}

// The series code is ignored, so every series code answers the same ATR value at a given bar.
double Indicator_ATR::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    return StandardValue(chartId, m_values, barIndex, [](double value) { return value; });
}

void Indicator_ATR::Calculate(std::uint32_t chartId) {
    // Signals is unused here, so the kernel is given nothing to mark.
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        ATR(m_calc, bars, m_values, m_settings.period, m_settings.calcType);
    });
}

void Indicator_ATR::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_ATR::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_ATR::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_ATR::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_ATR::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_ATR::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_ATR::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_ATR::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_ATR::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_ATR::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_ATR::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Starts from factory settings rather than the present ones, unlike the classes that pass
    // m_settings.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
