/*
 * Maps the ribbon's settings onto the shared indicator helpers. Fields lists each setting once,
 * with its parameter id, stored key and range. The settings, parameter and archive methods below
 * all hand m_settings to those helpers. Calculate fills one eight-column row per bar through the
 * Rainbow kernel, and GetValue picks a column of that row by series code.
 */
#include "indicators/Indicator_RBN.h"

#include "indicators/kernels/Trix.h"
#include "platform/Archive.h"

namespace indicators {

template <class Visitor>
void Indicator_RBN::Settings::Fields(Visitor& v, Settings& s) {
    // kPeriodStepParam, kArithmeticParam and kSlowPenParam are all 1, so only the accessor type
    // tells periodStep, arithmetic and the slow pen apart. The kOtherParam entries take the
    // remaining ids of their type.
    v.Bool(kOtherParam, "BOOL_OVERLAY_SHOW_RBN", s.shown);
    v.Int(kOtherParam, "VAL_OVERLAY_RBN_BASE", s.basePeriod, kPeriodRange);
    // The step has its own bound, 0 to kMaxPeriod, rather than kPeriodRange.
    v.Int(kPeriodStepParam, "VAL_OVERLAY_RBN_INCR_MULT", s.periodStep, IntRange{0, kMaxPeriod});
    v.Bool(kArithmeticParam, "BOOL_OVERLAY_RBN_ARITH_OR_GEO", s.arithmetic);
    v.Pen(kOtherParam, "LOGPEN_OVERLAY_RBN_FAST", s.fastPen);
    v.Pen(kSlowPenParam, "LOGPEN_OVERLAY_RBN_SLOW", s.slowPen);
}

Indicator_RBN::Indicator_RBN() {
    LoadSettings();
}

double Indicator_RBN::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    std::size_t column = 0;
    // Code 117 reads column 1 and code 123 reads column 7. Codes 25 and 41 keep column 0, the
    // base-period average. Any other code returns -1 before any calculation runs.
    if (seriesCode >= kSecondSeries && seriesCode <= kEighthSeries) {
        column = static_cast<std::size_t>(seriesCode - kSecondSeries + 1);
    } else if (seriesCode != kPaneTypeCode && seriesCode != kOverlayTypeCode) {
        return -1.0;
    }
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows8& row) { return row[column]; });
}

void Indicator_RBN::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        const Settings& s = m_settings;
        Rainbow(m_calc, bars, m_rows, s.basePeriod, s.periodStep, s.arithmetic);
    });
}

void Indicator_RBN::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_RBN::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_RBN::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_RBN::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_RBN::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_RBN::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_RBN::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_RBN::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_RBN::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_RBN::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_RBN::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Reading starts from factory settings, not the current ones, so any field the block does not
    // supply takes its factory value.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
