#include "indicators/Indicator_RBN.h"

#include "indicators/kernels/Trix.h"
#include "platform/Archive.h"

namespace indicators {

bool Indicator_RBN::Settings::IsSound() const {
    return IsPeriod(basePeriod) && periodStep >= 0 && periodStep <= kMaxPeriod && IsSoundPen(fastPen) &&
           IsSoundPen(slowPen);
}

Indicator_RBN::Indicator_RBN() {
    LoadSettings();
}

double Indicator_RBN::GetValue(std::uint32_t chartId, int seriesCode, int barIndex) {
    std::size_t column = 0;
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

void Indicator_RBN::WalkSettings(SettingsWalk& walk, Settings& s) {
    walk.Field("BOOL_OVERLAY_SHOW_RBN", s.shown);
    walk.Field("VAL_OVERLAY_RBN_BASE", s.basePeriod);
    walk.Field("BOOL_OVERLAY_RBN_ARITH_OR_GEO", s.arithmetic);
    walk.Field("VAL_OVERLAY_RBN_INCR_MULT", s.periodStep);
    walk.Field("LOGPEN_OVERLAY_RBN_FAST", s.fastPen);
    walk.Field("LOGPEN_OVERLAY_RBN_SLOW", s.slowPen);
}

void Indicator_RBN::LoadSettings() {
    LoadSoundSettings(m_settings, WalkSettings);
}

bool Indicator_RBN::SaveSettings() {
    return SaveSettingsOf(m_settings, WalkSettings);
}

COLORREF Indicator_RBN::ArrowColor(bool /*get*/, int /*paramId*/, COLORREF /*value*/) {
    return 0;
}

LOGPEN Indicator_RBN::LinePen(bool get, int paramId, const LOGPEN& value) {
    return Access(get, paramId == 1 ? m_settings.slowPen : m_settings.fastPen, value, LOGPEN{});
}

double Indicator_RBN::DoubleParam(bool /*get*/, int /*paramId*/, double /*value*/) {
    return -1.0;
}

bool Indicator_RBN::BoolParam(bool get, int paramId, bool value) {
    return Access(get, paramId == 1 ? m_settings.arithmetic : m_settings.shown, value, false);
}

int Indicator_RBN::IntParam(bool get, int paramId, int value) {
    return Access(get, paramId == 1 ? m_settings.periodStep : m_settings.basePeriod, value, -1);
}

std::size_t Indicator_RBN::FieldBytes(std::uint8_t /*fileVersion*/) const {
    return 1 + 4 + 4 + 1 + 2 * kPenBytes;
}

void Indicator_RBN::WriteFields(plat::ArchiveWriter& out) const {
    const Settings& s = m_settings;
    WriteBool(out, s.shown);
    out.WriteInt32(s.basePeriod);
    out.WriteInt32(s.periodStep);
    WriteBool(out, s.arithmetic);
    WritePen(out, s.fastPen);
    WritePen(out, s.slowPen);
}

void Indicator_RBN::ReadFields(plat::ArchiveReader& in, std::uint8_t /*fileVersion*/) {
    Settings read;
    read.shown = ReadBool(in);
    read.basePeriod = in.ReadInt32();
    read.periodStep = in.ReadInt32();
    read.arithmetic = ReadBool(in);
    read.fastPen = ReadPen(in);
    read.slowPen = ReadPen(in);
    if (!read.IsSound()) {
        throw plat::ArchiveError("indicator block RBN: a period, the step or a pen is out of range");
    }
    m_settings = read;
}

}  // namespace indicators
