#include "indicators/Indicator_MAC.h"

#include "indicators/kernels/MovingAverages.h"
#include "platform/Archive.h"

namespace indicators {

namespace {

constexpr int kTypeChoices = 5;
constexpr int kSourceChoices = 8;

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

bool Indicator_MAC::Settings::IsSound() const {
    for (std::size_t k = 0; k < kLines; ++k) {
        if (!IsChoice(type[k], kTypeChoices) || !IsChoice(source[k], kSourceChoices) ||
            !IsSoundPen(pens[k])) {
            return false;
        }
    }
    return true;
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

void Indicator_MAC::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("BOOL_OVERLAY_SHOW_MAC_10X8", s.shown10x8);
    walk.Field("BOOL_OVERLAY_SHOW_MAC_3X3", s.shown3x3);
    for (std::size_t k = 0; k < kLines; ++k) {
        walk.Field(kTypeKeys[k], s.type[k]);
        walk.Field(kSourceKeys[k], s.source[k]);
        walk.Field(kPenKeys[k], s.pens[k]);
    }
}

// "BOOL_OVERLAY_SHOW_MAC" is the chart preferences' to write.
void Indicator_MAC::LoadSettings() {
    Settings loaded = m_settings;
    SettingsWalk walk(true);
    walk.Field("BOOL_OVERLAY_SHOW_MAC", loaded.shown);
    WalkSettings(walk, loaded);
    if (loaded.IsSound()) {
        m_settings = loaded;
    }
}

bool Indicator_MAC::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_MAC::ArrowColor(bool /*get*/, int /*paramId*/, COLORREF /*value*/) {
    return 0;
}

LOGPEN Indicator_MAC::LinePen(bool get, int paramId, const LOGPEN& value) {
    const std::size_t k =
        paramId >= 1 && paramId < static_cast<int>(kLines) ? static_cast<std::size_t>(paramId) : 0;
    return Access(get, m_settings.pens[k], value, LOGPEN{});
}

double Indicator_MAC::DoubleParam(bool /*get*/, int /*paramId*/, double /*value*/) {
    return -1.0;
}

bool Indicator_MAC::BoolParam(bool get, int paramId, bool value) {
    bool& field = paramId == 1 ? m_settings.shown10x8 : paramId == 2 ? m_settings.shown3x3 : m_settings.shown;
    return Access(get, field, value, false);
}

// Ids 0 to 7 run through each channel's types, then its sources.
int Indicator_MAC::IntParam(bool get, int paramId, int value) {
    Settings& s = m_settings;
    std::int32_t* const fields[] = {&s.type[0], &s.type[1], &s.source[0], &s.source[1],
                                    &s.type[2], &s.type[3], &s.source[2], &s.source[3]};
    const int k = paramId >= 1 && paramId <= 7 ? paramId : 0;
    return Access(get, *fields[k], value, -1);
}

std::size_t Indicator_MAC::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 2 * (1 + 4 * 4 + 2 * kPenBytes);
}

void Indicator_MAC::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    for (std::size_t first : {std::size_t{0}, std::size_t{2}}) {
        WriteBool(out, first == 0 ? s.shown10x8 : s.shown3x3);
        for (std::int32_t v : {s.type[first], s.type[first + 1], s.source[first], s.source[first + 1]}) {
            out.WriteInt32(v);
        }
        WritePen(out, s.pens[first]);
        WritePen(out, s.pens[first + 1]);
    }
}

void Indicator_MAC::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read = m_settings;
    for (std::size_t first : {std::size_t{0}, std::size_t{2}}) {
        (first == 0 ? read.shown10x8 : read.shown3x3) = ReadBool(in);
        for (std::int32_t* field :
             {&read.type[first], &read.type[first + 1], &read.source[first], &read.source[first + 1]}) {
            *field = in.ReadInt32();
        }
        read.pens[first] = ReadPen(in);
        read.pens[first + 1] = ReadPen(in);
    }
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block MAC: a type, price source or pen is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
