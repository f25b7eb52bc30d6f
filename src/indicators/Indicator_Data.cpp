/*
 * Implements the pieces every indicator shares: the freeing reset, the per-computation context,
 * the tagged workspace block, and the encoders, decoders and range checks the field visitors call.
 * Reset only sets atomic flags. Prepare, called by RunStandard under the series lock, consumes the
 * free request and sets the context. A block read takes the tags and exactly FieldBytes bytes off
 * the stream before ReadFields decodes and checks them, so settings change only when the whole
 * block passes.
 */
#include "indicators/Indicator_Data.h"

#include <cmath>
#include <cstring>
#include <string>

#include "platform/Archive.h"
#include "platform/LargeMemory.h"

namespace indicators {

namespace {

constexpr int kMaxPenWidth = 100;
constexpr LONG kMaxFontHeight = 1000;
constexpr LONG kMaxFontWeight = 1000;

}  // namespace

void Indicator_Data::Reset(bool freeRows, int /*seriesCode*/) {
    if (freeRows) {
        // Only the flag is set here; Prepare, or RunStandard when there is no chart, empties the
        // rows later under the series lock.
        m_freePending.store(true);
    }
    m_calculated.store(false);
}

std::pair<int, int> Indicator_Data::GetPoint(std::uint32_t /*chartId*/, int /*index*/) {
    return {0, 0};
}

int Indicator_Data::GetPointCount(std::uint32_t /*chartId*/) {
    return 0;
}

int Indicator_Data::GetState(std::uint32_t /*chartId*/, int /*barIndex*/) {
    return 0;
}

LOGFONT Indicator_Data::Font(bool /*get*/, const LOGFONT& /*value*/) {
    return LOGFONT{};
}

void Indicator_Data::SetPlace(int pane, int slot) {
    m_pane = pane;
    m_slot = slot;
}

int Indicator_Data::MinutesOfTimeFrame(int timeFrameCode) {
    switch (timeFrameCode) {
        case -2:
            return 28800;
        case -1:
            return 7200;
        case 0:
            return 1440;
        default:
            // Positive codes are already minutes, so 60 answers 60.
            return timeFrameCode;
    }
}

Signals Indicator_Data::Prepare(const IndicatorChart& chart, std::size_t barCount) {
    const bool heikinAshi = chart.series->IsHeikinAshi();
    // This comparison must run before the lines below overwrite the context; in the other order, a
    // change of price row or Heikin-Ashi choice would never free the rows.
    const bool otherPrices = m_calc.PriceRow != chart.priceRow || m_calc.UseHeikinAshi != heikinAshi;
    // exchange consumes the pending request, so one freeing Reset empties the rows once.
    if (m_freePending.exchange(false) || otherPrices) {
        FreeRows();
    }
    m_calc.PriceRow = chart.priceRow;
    m_calc.CloseForHighLow = false;
    m_calc.ExcludeLastBar = true;
    m_calc.UseHeikinAshi = heikinAshi;
    SignalColumns& signals = chart.series->GetSignals();
    // The columns are grown to the bar count but never shrunk here.
    if (signals.size() < barCount) {
        signals.Resize(barCount);
    }
    return Signals(signals);
}

std::string Indicator_Data::TagText(bool end) const {
    std::string text(end ? "</" : "<");
    text += Tag();
    text += '>';
    // The two zero bytes belong to the tag: "<DON>" plus two zeros is 7 bytes, and "</DON>" plus
    // two zeros is 8.
    text.append(2, '\0');
    return text;
}

// The file version is ignored, so the tags are written even for a version below
// kTaggedFileVersion.
bool Indicator_Data::Serialize(plat::ArchiveWriter& out, std::uint8_t /*fileVersion*/) {
    out.WriteBytes(TagText(false));
    WriteFields(out);
    out.WriteBytes(TagText(true));
    return true;
}

bool Indicator_Data::Serialize(plat::ArchiveReader& in, std::uint8_t fileVersion) {
    const bool tagged = fileVersion >= kTaggedFileVersion;
    const std::string start = TagText(false);
    if (tagged && in.ReadBytes(start.size()) != start) {
        // The message drops the two trailing zero bytes of the expected tag.
        throw plat::ArchiveError("indicator block: start tag is not " + start.substr(0, start.size() - 2));
    }
    // The fields are checked only once the whole block is known to be there.
    plat::ArchiveReader fields(in.ReadBytes(FieldBytes(fileVersion)));
    const std::string end = TagText(true);
    if (tagged && in.ReadBytes(end.size()) != end) {
        throw plat::ArchiveError("indicator block: end tag is not " + end.substr(0, end.size() - 2));
    }
    // This runs only after both tags have matched, and it throws before storing anything when a
    // field fails.
    ReadFields(fields, fileVersion);
    return true;
}

int Indicator_Data::ThresholdIndex(int paramId) {
    const int index = paramId - kThresholdParam;
    // For example, 100 gives 0 and 103 gives 3, while 99 and 104 give -1.
    return index >= 0 && index < kThresholdCount ? index : -1;
}

LOGPEN Indicator_Data::MakePen(UINT style, int width, COLORREF color) {
    // Both coordinates of lopnWidth take the width.
    return LOGPEN{style, POINT{width, width}, color};
}

std::string Indicator_Data::SettingsKey(std::string_view prefix, std::string_view word,
                                        std::string_view suffix) {
    std::string key(prefix);
    key += word;
    key += suffix;
    return key;
}

void Indicator_Data::SettingsWalk::WalkThresholds(std::string_view word, indicators::Thresholds& thresholds) {
    Field(SettingsKey("VAL_INDICATOR_SHOW_THRESH_", word), thresholds.shown);
    Field(SettingsKey("VAL_INDICATOR_LOGPEN_THRESH_", word), thresholds.pens);
    Field(SettingsKey("VAL_INDICATOR_THRESH_", word), thresholds.levels);
}

void Indicator_Data::BlockReader::SkipBytes(std::size_t bytes, std::uint8_t before) {
    // COT's four dropped bytes, for example, are skipped in a version 3 block but not in a version
    // 4 one; ByteCount counts them under the same rule.
    if (m_fileVersion < before) {
        m_in.Skip(bytes);
    }
}

void Indicator_Data::WriteBool(plat::ArchiveWriter& out, bool value) {
    out.WriteUInt8(value ? 1 : 0);
}

void Indicator_Data::WritePen(plat::ArchiveWriter& out, const LOGPEN& pen) {
    out.WritePod(pen);
}

void Indicator_Data::WriteThresholds(plat::ArchiveWriter& out, const Thresholds& thresholds) {
    // The order shown, pens, levels matches kThresholdBytes: 4 + 64 + 32 = 100 bytes.
    for (bool shown : thresholds.shown) {
        WriteBool(out, shown);
    }
    for (const LOGPEN& pen : thresholds.pens) {
        WritePen(out, pen);
    }
    for (double level : thresholds.levels) {
        out.WriteDouble(level);
    }
}

void Indicator_Data::WriteValue(plat::ArchiveWriter& out, std::int32_t value) {
    out.WriteInt32(value);
}

void Indicator_Data::WriteValue(plat::ArchiveWriter& out, COLORREF value) {
    out.WriteUInt32(value);
}

void Indicator_Data::WriteValue(plat::ArchiveWriter& out, double value) {
    out.WriteDouble(value);
}

void Indicator_Data::WriteValue(plat::ArchiveWriter& out, const LOGFONT& value) {
    out.WritePod(value);
}

void Indicator_Data::ReadValue(plat::ArchiveReader& in, std::int32_t& value) {
    value = in.ReadInt32();
}

void Indicator_Data::ReadValue(plat::ArchiveReader& in, COLORREF& value) {
    value = in.ReadUInt32();
}

void Indicator_Data::ReadValue(plat::ArchiveReader& in, double& value) {
    value = in.ReadDouble();
}

void Indicator_Data::ReadValue(plat::ArchiveReader& in, LOGFONT& value) {
    value = in.ReadPod<LOGFONT>();
}

void Indicator_Data::ThrowUnsound() const {
    throw plat::ArchiveError("indicator block " + std::string(Tag()) +
                             ": a period, choice, pen or level is out of range");
}

bool Indicator_Data::ReadBool(plat::ArchiveReader& in) {
    const std::uint8_t value = in.ReadUInt8();
    // Any byte other than 0 or 1 makes the whole block fail.
    if (value > 1) {
        throw plat::ArchiveError("indicator block: a flag byte is neither 0 nor 1");
    }
    return value == 1;
}

LOGPEN Indicator_Data::ReadPen(plat::ArchiveReader& in) {
    return in.ReadPod<LOGPEN>();
}

void Indicator_Data::ReadThresholds(plat::ArchiveReader& in, Thresholds& thresholds) {
    for (bool& shown : thresholds.shown) {
        shown = ReadBool(in);
    }
    for (LOGPEN& pen : thresholds.pens) {
        pen = ReadPen(in);
    }
    for (double& level : thresholds.levels) {
        level = in.ReadDouble();
    }
}

bool Indicator_Data::IsPenInRange(const LOGPEN& pen) {
    // The style may go up to PS_INSIDEFRAME and the width from 0 to 100; lopnWidth.y is not
    // checked.
    return pen.lopnStyle <= PS_INSIDEFRAME && pen.lopnWidth.x >= 0 && pen.lopnWidth.x <= kMaxPenWidth;
}

bool Indicator_Data::IsFontInRange(const LOGFONT& font) {
    // The face name must hold a zero byte within its array; the height may be -1000 to 1000 in
    // either sign and the weight 0 to 1000.
    const bool terminated = std::memchr(font.lfFaceName, '\0', sizeof font.lfFaceName) != nullptr;
    return terminated && font.lfHeight >= -kMaxFontHeight && font.lfHeight <= kMaxFontHeight &&
           font.lfWeight >= 0 && font.lfWeight <= kMaxFontWeight;
}

bool Indicator_Data::AreThresholdsInRange(const Thresholds& thresholds) {
    for (const LOGPEN& pen : thresholds.pens) {
        if (!IsPenInRange(pen)) {
            return false;
        }
    }
    for (double level : thresholds.levels) {
        // NaN and infinite levels fail, while the shown flags need no check.
        if (!std::isfinite(level)) {
            return false;
        }
    }
    return true;
}

}  // namespace indicators
