/*
 * Parabolic SAR overlay. Calculate runs the ParabolicSAR kernel with three accelerations in
 * thousandths. The kernel writes the stops to m_values and carries its running state in m_state.
 * GetValue rounds a stop to the symbol's price step. The arrow fields exist only in blocks from
 * kArrowFileVersion on. The shown flag is settings-only, so ReadFields reads over the present
 * settings.
 */
#include "indicators/Indicator_PSAR.h"

#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr int kInitialId = 1;
constexpr int kStepId = 2;
constexpr int kLimitId = 3;
// Only ArrowColor uses this id.
constexpr int kSarArrowColorId = 100;

}  // namespace

template <class Visitor>
void Indicator_PSAR::Settings::Fields(Visitor& v, Settings& s) {
    v.Bool(kOtherParam, "BOOL_OVERLAY_SHOW_PSAR", s.shown, kSettingsOnly);
    v.Int(kOtherParam, "VAL_OVERLAY_PSAR_STYLE", s.style, Choices(kStyleCount));
    // The defaults of 20, 20 and 200 thousandths mean 0.02, 0.02 and 0.2.
    v.Int(kInitialId, "VAL_OVERLAY_PSAR_INIT_ACC", s.initialAcceleration, IntRange{0, kMaxAcceleration});
    v.Int(kStepId, "VAL_OVERLAY_PSAR_ADD_ACC", s.accelerationStep, IntRange{0, kMaxAcceleration});
    v.Int(kLimitId, "VAL_OVERLAY_PSAR_LIMIT_ACC", s.accelerationLimit, IntRange{0, kMaxAcceleration});
    v.Color(kOtherParam, "COLOR_OVERLAY_PSAR", s.dotColor);
    // Blocks older than kArrowFileVersion do not hold this field or the flag below it.
    v.Color(kSarArrowColorId, "COLOR_OVERLAY_PSAR_ARROW", s.arrowColor, kArrowFileVersion);
    v.Int(kArrowsShownParam, "BOOL_OVERLAY_PSAR_SHOW_ARROW", s.arrowsShown, kFlagRange, kArrowFileVersion);
}

Indicator_PSAR::Indicator_PSAR() {
    LoadSettings();
}

double Indicator_PSAR::GetValue(std::uint32_t chartId, int /*seriesCode*/, int barIndex) {
    const double value = StandardValue(chartId, m_values, barIndex, [](double stop) { return stop; });
    // An out-of-range bar or a kNoStop answers the raw result, so only real stops are rounded.
    if (barIndex < 0 || static_cast<std::size_t>(barIndex) >= m_values.size() || value == kNoStop) {
        return value;
    }
    return RoundToCalculatedStep(value);
}

void Indicator_PSAR::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        // m_state is carried between runs, and FreeRows resets it together with the rows.
        ParabolicSAR(m_calc, bars, m_values, s.initialAcceleration, s.accelerationStep, s.accelerationLimit,
                     m_state, signals, false);
    });
}

void Indicator_PSAR::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_PSAR::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_PSAR::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_PSAR::ArrowColor(bool get, int paramId, COLORREF value) {
    // Ids without a colour field answer 0.
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_PSAR::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_PSAR::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_PSAR::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_PSAR::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_PSAR::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_PSAR::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_PSAR::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Reading over m_settings keeps the settings-only shown flag, along with arrow fields that
    // older blocks lack.
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
