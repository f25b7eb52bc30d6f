/*
 * Computes Keltner bands for a chart. Calculate passes the multiplier, periods, average type and
 * band source to the Keltner kernel, which fills five-column m_rows and the m_atr buffer. GetValue
 * maps the three series codes to the middle, upper and lower columns through ColumnValue.
 * LoadSettings differs from the other indicators: it reads stored keys into a copy, repairs the
 * multiplier, then keeps the copy only if every field passes its range check. ReadFields reads
 * over the current settings, so fields absent from a block keep their values.
 */
#include "indicators/Indicator_KLT.h"

#include <cmath>

#include "foundation/SettingsStore.h"
#include "indicators/kernels/Donchian.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

// The row columns: middle, upper and lower line.
constexpr std::size_t kKeltnerMiddleColumn = 0;
constexpr std::size_t kKeltnerUpperColumn = 1;
constexpr std::size_t kKeltnerLowerColumn = 2;

// averageType and bandSource are range-checked against these counts both in their keyed entries
// and in their repeated block entries.
constexpr int kKeltnerTypeChoices = 3;
constexpr int kBandSourceChoices = 2;
// Wider bands than this many ranges say nothing on a chart.
constexpr double kMaxMultiplier = 1000.0;
constexpr std::string_view kMultiplierKey = "VAL_OVERLAY_KLT_MULT";

}  // namespace

template <class Visitor>
void Indicator_KLT::Settings::Fields(Visitor& v, Settings& s) {
    v.Bool(kOtherParam, "BOOL_OVERLAY_SHOW_KLT", s.shown, kSettingsOnly);
    v.Int(kOtherParam, "VAL_OVERLAY_KLT_PERIOD", s.period, kPeriodRange);
    v.Int(kAverageTypeParam, "VAL_OVERLAY_KLT_TYPE", s.averageType, Choices(kKeltnerTypeChoices));
    v.Pen(kOtherParam, "LOGPEN_OVERLAY_KLT_UPPER", s.upperPen);
    v.Pen(kMiddlePenParam, "LOGPEN_OVERLAY_KLT_MIDDLE", s.middlePen);
    v.Pen(kLowerPenParam, "LOGPEN_OVERLAY_KLT_LOWER", s.lowerPen);
    v.Int(kAtrPeriodParam, "VAL_OVERLAY_KLT_PERIODATR", s.atrPeriod, kPeriodRange);
    // This check allows any finite multiplier from -1000 to 1000, negatives included; replacing 0
    // and below happens in LoadSettings, not here.
    v.Double(kOtherParam, kMultiplierKey, s.multiplier, [](double multiplier) {
        return std::isfinite(multiplier) && std::fabs(multiplier) <= kMaxMultiplier;
    });
    v.Int(kBandSourceParam, "VAL_OVERLAY_KLT_WHICH", s.bandSource, Choices(kBandSourceChoices));
    // Blocks repeat the average type and the band source; the repeats count.
    v.Int(kNoParam, {}, s.averageType, Choices(kKeltnerTypeChoices));
    v.Int(kNoParam, {}, s.bandSource, Choices(kBandSourceChoices));
}

Indicator_KLT::Indicator_KLT() {
    LoadSettings();
}

double Indicator_KLT::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    return ColumnValue(chartId, m_rows, barIndex, seriesCode,
                       {{kMiddleSeries, kKeltnerMiddleColumn},
                        {kUpperSeries, kKeltnerUpperColumn},
                        {kLowerSeries, kKeltnerLowerColumn}});
}

void Indicator_KLT::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        const Settings& s = m_settings;
        // m_atr is the kernel's working buffer and is emptied along with m_rows by FreeRows.
        Keltner(m_calc, bars, m_rows, s.multiplier, s.period, s.averageType, s.bandSource, s.atrPeriod,
                m_atr);
    });
}

void Indicator_KLT::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_KLT::LoadSettings() {
    // Working on a copy means a stored set that fails the range check leaves m_settings untouched.
    Settings loaded = m_settings;
    SettingsWalk walk(true);
    // Fields drives the walk over every keyed field of the copy.
    Settings::Fields(walk, loaded);
    // The negated test also catches NaN. A stored 0, -3 or NaN becomes 2.5 before the range check.
    // A stored 1500 passes this test, then fails the range check and discards the whole load.
    if (!(loaded.multiplier > 0.0)) {
        loaded.multiplier = kDefaultMultiplier;
    }
    // All or nothing: one bad stored field rejects every stored field.
    if (loaded.IsInRange()) {
        m_settings = loaded;
    }
}

bool Indicator_KLT::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_KLT::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_KLT::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_KLT::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_KLT::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_KLT::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_KLT::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

// The layout holds averageType and bandSource twice; every copy is written.
void Indicator_KLT::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

// Every copy is read in order; the last copy of a field is the one kept.
void Indicator_KLT::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // m_settings is the base, unlike GTR, so fields absent from an older block keep their current
    // values.
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
