/*
 * Serves volume and open interest straight from the chart's price series, and connects the display
 * settings to stored defaults, parameter access and workspace blocks. No kernel runs and no rows
 * are kept. Each GetValue call locks the series, reads one bar and picks the intraday volume, the
 * plain volume or the open interest. BoolParam is written out by hand so that ids with no flag
 * answer false.
 */
#include "indicators/Indicator_VOL.h"

#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::string_view kVolWord = "VOL";
// Time-frame modes 0 to 4 count as intraday. Negative modes and modes above 4 read the ordinary
// volume.
constexpr int kLastIntradayMode = 4;
constexpr int kDisplayChoices = 3;
// Choices(n) admits n values: displayAs 0 to 2, compareWith 0 to 6.
constexpr int kCompareChoices = 7;

}  // namespace

template <class Visitor>
void Indicator_VOL::Settings::Fields(Visitor& v, Settings& s) {
    v.Pen(kInterestPenParam, "LOGPEN_INDICATOR_VOLOI", s.interestPen, kInterestFileVersion);
    v.Bool(kInterestShownParam, "BOOL_INDICATOR_VOL_SHOW_OI", s.interestShown, kInterestFileVersion);
    v.Pen(kUpPenParam, "LOGPEN_INDICATOR_VOLUP", s.upPen);
    v.Pen(kDownPenParam, "LOGPEN_INDICATOR_VOLDOWN", s.downPen);
    v.Bool(kTwoColorParam, "BOOL_INDICATOR_SHOW_TWOCOLOR", s.twoColor);
    v.Int(kDisplayAsParam, "VAL_INDICATOR_DISPAS_VOL", s.displayAs, Choices(kDisplayChoices));
    v.Int(kOtherParam, "VAL_INDICATOR_COMPARE_VOL", s.compareWith, Choices(kCompareChoices));
    v.Thresholds(kVolWord, s.thresholds);
    v.Ints(kThresholdParam, "VAL_INDICATOR_PorV_THRESH_VOL", s.thresholdKind, kFlagRange);
}

Indicator_VOL::Indicator_VOL() {
    LoadSettings();
}

double Indicator_VOL::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    const IndicatorChart chart = ChartOf(chartId);
    // A missing series or a negative index answers 0 before any lock is taken.
    if (chart.series == nullptr || barIndex < 0) {
        return 0.0;
    }
    // One bar read under the series lock, not a copy of the series per bar.
    const TRAPI::LockedBars view = chart.series->LockBars();
    // The size is checked while the lock is held, so an index past the series' current end answers
    // 0 instead of reading beyond it.
    if (static_cast<std::size_t>(barIndex) >= view.size()) {
        return 0.0;
    }
    const PriceRecord& bar = view[static_cast<std::size_t>(barIndex)];
    if (seriesCode != kVolumeSeries) {
        return bar.GetOpenInterest();
    }
    // For example, timeFrameMode 4 reads GetIntradayVolume, while 5 or -1 reads GetVolume.
    const bool intraday = chart.timeFrameMode >= 0 && chart.timeFrameMode <= kLastIntradayMode;
    return static_cast<double>(intraday ? bar.GetIntradayVolume() : bar.GetVolume());
}

void Indicator_VOL::Calculate(std::uint32_t /*chartId*/) {}

void Indicator_VOL::SetDefaults() {
    m_settings = Settings{};
}

void Indicator_VOL::LoadSettings() {
    LoadSettingsInRange(m_settings);
}

bool Indicator_VOL::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_VOL::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_VOL::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_VOL::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_VOL::BoolParam(bool get, int paramId, bool value) {
    // A non-negative k selects a threshold's shown flag. Only after that are twoColor's id and
    // interestShown's id tried.
    const int k = ThresholdIndex(paramId);
    bool* flag = nullptr;
    if (k >= 0) {
        flag = &m_settings.thresholds.shown[static_cast<std::size_t>(k)];
    } else if (paramId == kTwoColorParam) {
        flag = &m_settings.twoColor;
    } else if (paramId == kInterestShownParam) {
        flag = &m_settings.interestShown;
    }
    // When no flag matches, a write is dropped and false is answered, whether get is set or not.
    return flag != nullptr ? Access(get, *flag, value, false) : false;
}

int Indicator_VOL::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_VOL::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_VOL::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_VOL::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // Unlike TRIX, ULT and WAD, which pass factory Settings{}, this passes the current settings as
    // the base that ReadBlock reads over.
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
