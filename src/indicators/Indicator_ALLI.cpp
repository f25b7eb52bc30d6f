/*
 * Implements the alligator overlay. Settings::Fields names each period, offset, choice and pen
 * together with its parameter id, stored key and range, and the shared helpers take the whole
 * Settings for loading, saving, parameter access and archiving. Calculate passes the periods,
 * average type and price source to the Alligator kernel, which fills three-column rows that
 * GetValue reads by series code.
 */
#include "indicators/Indicator_ALLI.h"

#include "indicators/kernels/AdvantageLines.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

// The row columns: jaws, teeth, lips.
constexpr std::size_t kJawsColumn = 0;
constexpr std::size_t kTeethColumn = 1;
constexpr std::size_t kLipsColumn = 2;

}  // namespace

// Each integer parameter has its own id except jawsPeriod, which as kOtherParam answers any id not
// listed. averageType and priceSource may only take values from their choice lists.
template <class Visitor>
void Indicator_ALLI::Settings::Fields(Visitor& v, Settings& s) {
    v.Bool(kOtherParam, "BOOL_OVERLAY_SHOW_ALLIGATOR", s.shown, kSettingsOnly);
    v.Int(kOtherParam, "VAL_OVERLAY_ALL_PERIOD_JAWS", s.jawsPeriod, kPeriodRange);
    v.Int(kTeethPeriodParam, "VAL_OVERLAY_ALL_PERIOD_TEETH", s.teethPeriod, kPeriodRange);
    v.Int(kLipsPeriodParam, "VAL_OVERLAY_ALL_PERIOD_LIPS", s.lipsPeriod, kPeriodRange);
    v.Int(kJawsOffsetParam, "VAL_OVERLAY_ALL_OFFSET_JAWS", s.jawsOffset, kOffsetRange);
    v.Int(kTeethOffsetParam, "VAL_OVERLAY_ALL_OFFSET_TEETH", s.teethOffset, kOffsetRange);
    v.Int(kLipsOffsetParam, "VAL_OVERLAY_ALL_OFFSET_LIPS", s.lipsOffset, kOffsetRange);
    v.Int(kAverageTypeParam, "VAL_OVERLAY_ALL_TYPE", s.averageType, Choices(kAverageTypeChoices));
    v.Int(kPriceSourceParam, "VAL_OVERLAY_ALL_DATA", s.priceSource, Choices(kPriceSourceChoices));
    v.Pen(kOtherParam, "LOGPEN_OVERLAY_ALL_JAWS", s.jawsPen);
    v.Pen(kTeethPenParam, "LOGPEN_OVERLAY_ALL_TEETH", s.teethPen);
    v.Pen(kLipsPenParam, "LOGPEN_OVERLAY_ALL_LIPS", s.lipsPen);
}

Indicator_ALLI::Indicator_ALLI() {
    LoadSettings();
}

double Indicator_ALLI::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    // The lips column answers series 36, the overlay's own type code, while the jaws and teeth
    // have series codes of their own.
    return ColumnValue(
        chartId, m_rows, barIndex, seriesCode,
        {{kJawsSeries, kJawsColumn}, {kTeethSeries, kTeethColumn}, {kLipsSeries, kLipsColumn}});
}

void Indicator_ALLI::Calculate(std::uint32_t chartId) {
    // Signals are ignored because the alligator draws no arrows.
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        const Settings& s = m_settings;
        // The integer settings are cast straight to the kernel's enums. The Choices ranges in
        // Fields are what bound them when stored defaults are loaded.
        Alligator(m_calc, bars, m_rows, static_cast<MovingAverageType>(s.averageType),
                  static_cast<PriceSource>(s.priceSource), s.jawsPeriod, s.teethPeriod, s.lipsPeriod, m_jaws,
                  m_teeth, m_lips);
    });
}

void Indicator_ALLI::SetDefaults() {
    // Factory values only; the stored defaults are not reread.
    m_settings = Settings{};
}

void Indicator_ALLI::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_ALLI::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_ALLI::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_ALLI::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_ALLI::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_ALLI::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_ALLI::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_ALLI::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_ALLI::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_ALLI::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
