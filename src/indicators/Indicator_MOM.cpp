/*
 * Momentum indicator. Settings::Fields lists each setting once, with its parameter id, store key
 * and range, for the base helpers that load, check, access and block the settings. Calculate feeds
 * the bars to the Momentum kernel, which fills m_rows with a momentum column and an average
 * column. GetValue picks one of those columns by series code. Serialize wraps the settings block
 * in its own tags and, when reading, checks both tags before any field is parsed.
 */
#include "indicators/Indicator_MOM.h"

#include <algorithm>

#include "indicators/kernels/RateOfChange.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

// The row columns: momentum, its average.
constexpr std::size_t kMomentumColumn = 0;
constexpr std::size_t kMomentumAverageColumn = 1;

constexpr std::string_view kMomWord = "MOM";
// The length argument keeps the embedded zero bytes in the string_view, which a bare literal would
// cut off at the first zero. Both tags are seven bytes.
constexpr std::string_view kStartTag("<MOM>\0\0", 7);
constexpr std::string_view kEndTag("</MOM>\0", 7);

}  // namespace

template <class Visitor>
void Indicator_MOM::Settings::Fields(Visitor& v, Settings& s) {
    // Each call gives the parameter id, the store key, the field and, for ints, the range that the
    // field must lie in.
    v.Int(kPeriodParam, "VAL_INDICATOR_PERIOD_MOM", s.period, kPeriodRange);
    v.Int(kAveragePeriodParam, "VAL_INDICATOR_PERIOD_MOMMA", s.averagePeriod, kPeriodRange);
    v.Int(kStyleParam, "VAL_INDICATOR_STYLE_MOM", s.style, kFlagRange);
    v.Pen(kOtherParam, "LOGPEN_INDICATOR_MOM", s.mainPen);
    // kAveragePenParam has the same value as kAveragePeriodParam. They do not clash, because pens
    // and ints are reached through different accessors.
    v.Pen(kAveragePenParam, "LOGPEN_INDICATOR_MOMMA", s.averagePen);
    v.Bool(kOtherParam, "BOOL_INDICATOR_SHOW_MOMMA", s.averageShown);
    v.Int(kArrowsShownParam, "VAL_INDICATOR_SHOW_ARROWS_MOM", s.arrowsShown, kFlagRange);
    v.Color(kOtherParam, "COLOR_INDICATOR_ARROW_MOM", s.arrowColor);
    v.Thresholds(kMomWord, s.thresholds);
    v.Ints(kThresholdParam, "VAL_INDICATOR_PorV_THRESH_MOM", s.thresholdKind, kFlagRange);
}

Indicator_MOM::Indicator_MOM() {
    LoadSettings();
}

double Indicator_MOM::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    // Only the two series codes have a column. Any other code answers -1 without reading the rows.
    if (seriesCode != kMomentumSeries && seriesCode != kAverageSeries) {
        return -1.0;
    }
    // For example, series 54 reads column 1, the average, and series 10 reads column 0.
    const std::size_t column = seriesCode == kMomentumSeries ? kMomentumColumn : kMomentumAverageColumn;
    return StandardValue(chartId, m_rows, barIndex,
                         [column](const IndicatorRows2& row) { return row[column]; });
}

void Indicator_MOM::Calculate(std::uint32_t chartId) {
    RunStandard(chartId, [this](Bars bars, Signals signals) {
        const Settings& s = m_settings;
        // The kernel gets the averageShown flag, which decides whether the arrows follow the
        // average's crossings or the zero crossings.
        Momentum(m_calc, bars, m_rows, s.period, s.averagePeriod, s.averageShown, Cell(), signals);
    });
}

void Indicator_MOM::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_MOM::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_MOM::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_MOM::ArrowColor(bool get, int paramId, COLORREF value) {
    // The last argument here is the caller's own value, not a fixed sentinel.
    return AccessParam(get, m_settings, paramId, value, value);
}

LOGPEN Indicator_MOM::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_MOM::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_MOM::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

int Indicator_MOM::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

// The tagged form is always written, whatever fileVersion is passed.
bool Indicator_MOM::Serialize(plat::ArchiveWriter& out, std::uint8_t /*fileVersion*/) {
    out.WriteBytes(kStartTag);
    WriteFields(out);
    out.WriteBytes(kEndTag);
    return true;
}

bool Indicator_MOM::Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Blocks older than kTaggedFileVersion hold bare fields with no tags.
    const bool tagged = fileVersion >= kTaggedFileVersion;
    if (tagged && in.ReadBytes(kStartTag.size()) != kStartTag) {
        throw plat::ArchiveError("indicator block: start tag is not <MOM>");
    }
    // The fields are checked only once the whole block is known to be there.
    plat::ArchiveReader fields(in.ReadBytes(FieldBytes(fileVersion)));
    if (tagged && in.ReadBytes(kEndTag.size()) != kEndTag) {
        throw plat::ArchiveError("indicator block: end tag is not </MOM>");
    }
    // This runs only after both tags matched, so a malformed block throws before m_settings is
    // changed.
    ReadFields(fields, fileVersion);
    return true;
}

std::size_t Indicator_MOM::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_MOM::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_MOM::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // The block is read over factory Settings, not over the present ones.
    m_settings = ReadBlock(in, fileVersion, Settings{});
}

}  // namespace indicators
