/*
 * Computes the two moving-average channels: four lines with fixed periods of 10, 8, 3 and 3 bars,
 * each with its own average type and price source. Settings::Fields lists every setting once. That
 * one list serves loading, saving, the archive block and the parameter accessors, so an entry's
 * id, key and range hold for all of them. Calculate fills one value vector per line, and GetValue
 * reads those vectors by series code. No signals are produced.
 */
#include "indicators/Indicator_MAC.h"

#include "indicators/kernels/MovingAverages.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr std::array<std::string_view, Indicator_MAC::kLines> kTypeKeys{
    "VAL_OVERLAY_MAC_10X8_TYPE_1", "VAL_OVERLAY_MAC_10X8_TYPE_2", "VAL_OVERLAY_MAC_3X3_TYPE_1",
    "VAL_OVERLAY_MAC_3X3_TYPE_2"};
constexpr std::array<std::string_view, Indicator_MAC::kLines> kSourceKeys{
    "VAL_OVERLAY_MAC_10X8_Data_1", "VAL_OVERLAY_MAC_10X8_Data_2", "VAL_OVERLAY_MAC_3X3_Data_1",
    "VAL_OVERLAY_MAC_3X3_Data_2"};
constexpr std::array<std::string_view, Indicator_MAC::kLines> kPenKeys{
    "LOGPEN_OVERLAY_MAC_10X8_1", "LOGPEN_OVERLAY_MAC_10X8_2", "LOGPEN_OVERLAY_MAC_3X3_1",
    "LOGPEN_OVERLAY_MAC_3X3_2"};

}  // namespace

template <class Visitor>
void Indicator_MAC::Settings::Fields(Visitor& v, Settings& s) {
    // Int ids 0 to 7 run through each channel's types, then its sources; pen
    // ids 0 to 3 are the lines.
    // The overlay switch is read from the preferences on loading only.
    v.Bool(kOtherParam, {}, s.shown, kSettingsOnly);
    for (std::size_t first : {std::size_t{0}, std::size_t{2}}) {
        const bool tenByEight = first == 0;
        v.Bool(tenByEight ? kShown10x8Param : kShown3x3Param,
               tenByEight ? "BOOL_OVERLAY_SHOW_MAC_10X8" : "BOOL_OVERLAY_SHOW_MAC_3X3",
               tenByEight ? s.shown10x8 : s.shown3x3);
        // Traced ids: for 10X8, firstId is 0, so the types take kOtherParam and 1 and the sources
        // take 2 and 3. For 3X3, firstId is 4, so the types take 4 and 5 and the sources take 6
        // and 7.
        const int firstId = 2 * static_cast<int>(first);
        for (std::size_t k = first; k < first + 2; ++k) {
            const int id = firstId + static_cast<int>(k - first);
            v.Int(k == 0 ? kOtherParam : id, kTypeKeys[k], s.type[k], Choices(kAverageTypeChoices));
        }
        for (std::size_t k = first; k < first + 2; ++k) {
            const int id = firstId + 2 + static_cast<int>(k - first);
            v.Int(id, kSourceKeys[k], s.source[k], Choices(kPriceSourceChoices));
        }
        for (std::size_t k = first; k < first + 2; ++k) {
            v.Pen(k == 0 ? kOtherParam : static_cast<int>(k), kPenKeys[k], s.pens[k]);
        }
    }
}

Indicator_MAC::Indicator_MAC() {
    LoadSettings();
}

double Indicator_MAC::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    const int line = seriesCode - kFirstSeries;
    if (line < 0 || line >= static_cast<int>(kLines)) {
        return -1.0;
    }
    return StandardValue(chartId, m_values[static_cast<std::size_t>(line)], barIndex,
                         [](double value) { return value; });
}

void Indicator_MAC::Calculate(std::uint32_t chartId) {
    // Every line is computed even when its channel is hidden, so GetValue can read any of them.
    // The signals are left unused, so this overlay sets no arrows.
    RunStandard(chartId, [this](Bars bars, Signals /*signals*/) {
        for (std::size_t k = 0; k < kLines; ++k) {
            MovingAverage(m_calc, bars, m_values[k], kPeriods[k],
                          static_cast<MovingAverageType>(m_settings.type[k]),
                          static_cast<PriceSource>(m_settings.source[k]));
        }
    });
}

void Indicator_MAC::SetDefaults() {
    m_settings = Settings{};
}

// "BOOL_OVERLAY_SHOW_MAC" is the chart preferences' to write.
void Indicator_MAC::LoadSettings() {
    // Reading into a copy lets the range check reject the stored defaults as a whole: m_settings
    // changes only if every loaded field passes.
    Settings loaded = m_settings;
    SettingsWalk walk(true);
    // The shown entry in Fields carries an empty key, so its stored value is read here under its
    // own key before the walk.
    walk.Field("BOOL_OVERLAY_SHOW_MAC", loaded.shown);
    Settings::Fields(walk, loaded);
    if (loaded.IsInRange()) {
        m_settings = loaded;
    }
}

bool Indicator_MAC::SaveSettings() {
    return SaveSettingsOf(m_settings);
}

COLORREF Indicator_MAC::ArrowColor(bool get, int paramId, COLORREF value) {
    return AccessParam(get, m_settings, paramId, value, COLORREF{0});
}

LOGPEN Indicator_MAC::LinePen(bool get, int paramId, const LOGPEN& value) {
    return AccessParam(get, m_settings, paramId, value, LOGPEN{});
}

double Indicator_MAC::DoubleParam(bool get, int paramId, double value) {
    return AccessParam(get, m_settings, paramId, value, -1.0);
}

bool Indicator_MAC::BoolParam(bool get, int paramId, bool value) {
    return AccessParam(get, m_settings, paramId, value, false);
}

// Ids 0 to 7 run through each channel's types, then its sources.
int Indicator_MAC::IntParam(bool get, int paramId, int value) {
    return AccessParam(get, m_settings, paramId, value, -1);
}

std::size_t Indicator_MAC::FieldBytes(std::uint8_t fileVersion) const {
    return BlockBytes(m_settings, fileVersion);
}

void Indicator_MAC::WriteFields(plat::ArchiveWriter& out) const {
    WriteBlock(out, m_settings);
}

void Indicator_MAC::ReadFields(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    // ReadBlock gets the current settings as its starting values.
    m_settings = ReadBlock(in, fileVersion, m_settings);
}

}  // namespace indicators
