/*
 * Turns a pane indicator's type code into its legend row, and lays out the ruler column beside the
 * pane, without drawing anything. BuildLegendEntry picks a recipe for each code. It reads pens,
 * parameters and series values through a LegendEntrySource by way of a single-use EntryBuilder,
 * and returns coloured text pieces with a scale-label rule and a system code. PlaceLegendPieces
 * then gives those pieces x positions using the caller's measure function, with the auto-trading
 * marker first when asked. The other functions stand alone: row tops, ruler labels, label-row
 * rectangles and the fills a label row paints in order.
 */
#include "render/PaneLegendRows.h"

#include <array>
#include <utility>

#include "platform/ShellColors.h"
#include "platform/StrFormat.h"
#include "render/PaneScale.h"
#include "render/SeasonalType.h"
#include "render/TimeFrameModes.h"

namespace render {

namespace {

// Both ids are read with kSeasonalType rather than the probability entry's own type, so they index
// the seasonal indicator's settings at the same place.
constexpr int kProbabilityYearsParam = 3;
constexpr int kProbabilityPenParam = 3;

// The names of the prices the two-colour volume bars compare the close with.
constexpr std::array<const char*, 7> kVolumeCompareNames{
    "Previous Open", "Previous High", "Previous Low", "Previous Close",
    "Current Open",  "Current High",  "Current Low",
};

// A value the series cannot give is shown as an empty piece rather than as
// the digits of the empty value or "nan".
std::string FixedText(double value, int decimals) {
    return IsDrawableValue(value) ? plat::StrFormat("%.*f", decimals, value) : std::string();
}

std::string PercentText(double value) {
    return IsDrawableValue(value) ? plat::StrFormat("%.2f%%", value) : std::string();
}

// Collects the pieces of one entry, reading pens with the entry's type.
class EntryBuilder {
public:
    // Keeps a reference, so the source must outlive the builder. Pen, Int and Bool always pass the
    // entry's own type, while Value reads by series code alone.
    EntryBuilder(int type, LegendEntrySource& source) : m_type(type), m_source(source) {}

    COLORREF Pen(int paramId) { return m_source.PenColor(m_type, paramId); }
    int Int(int paramId) { return m_source.Int(m_type, paramId); }
    bool Bool(int paramId) { return m_source.Bool(m_type, paramId); }
    double Value(int seriesCode) { return m_source.Value(seriesCode); }

    // Returns *this so pieces can be chained. PlaceLegendPieces adds gapAfter to the piece's
    // measured width, except on the row's first piece, which gets kLegendFirstPieceAdvance
    // instead.
    EntryBuilder& Add(std::string text, COLORREF color, int gapAfter) {
        m_entry.pieces.push_back(LegendPiece{std::move(text), color, gapAfter});
        return *this;
    }
    // A value coloured by its sign: up at 0 or above, down below (and for a
    // value that is not a number).
    static COLORREF BySign(double value, COLORREF up, COLORREF down) { return value >= 0.0 ? up : down; }

    // Moves the collected entry out, so each builder yields one entry. A systemCode of 0 never
    // matches in ShowsAutoTradingMarker.
    LegendEntry Done(int systemCode, LegendScaleLabels labels = LegendScaleLabels::Copy) {
        m_entry.systemCode = systemCode;
        m_entry.labels = labels;
        return std::move(m_entry);
    }

private:
    int m_type;
    LegendEntrySource& m_source;
    LegendEntry m_entry;
};

// "NAME: [ period ]" followed by one value, every piece in pen 0.
LegendEntry SinglePeriodEntry(EntryBuilder& b, const char* name, int gap, std::string value, int systemCode,
                              LegendScaleLabels labels = LegendScaleLabels::Copy) {
    // Pen 0 and parameter 0 are read with the entry's type. For example, ATR with period 14 gives
    // "ATR: [ 14 ]" followed by the gap, then the value piece, which ends the row with gap 0.
    const COLORREF pen = b.Pen(0);
    b.Add(plat::StrFormat("%s: [ %d ]", name, b.Int(0)), pen, gap);
    b.Add(std::move(value), pen, 0);
    return b.Done(systemCode, labels);
}

// A line with its signal line: "NAME: [ a, b, ", "c ", "]" and both values.
LegendEntry LineAndSignalEntry(EntryBuilder& b, const char* name, int lineSeries, int signalSeries,
                               int systemCode) {
    // With parameters 12, 26 and 9 this gives "PPO: [ 12, 26, " in the line pen, "9 " in the
    // signal pen and "]" in the line pen, then the two series values at two decimals in the same
    // two pens.
    const COLORREF line = b.Pen(0);
    const COLORREF signal = b.Pen(1);
    b.Add(plat::StrFormat("%s: [ %d, %d, ", name, b.Int(0), b.Int(1)), line, 3);
    b.Add(plat::StrFormat("%d ", b.Int(2)), signal, 3);
    b.Add("]", line, 5);
    b.Add(FixedText(b.Value(lineSeries), 2), line, 5);
    b.Add(FixedText(b.Value(signalSeries), 2), signal, 0);
    return b.Done(systemCode);
}

}  // namespace

// Each case reads its pens first, adds pieces left to right and ends with Done, which sets the
// system code the marker compares and the ruler-label rule. facts.priceDecimals sets the precision
// only where a case passes decimals; other values use a fixed 2 or 4 decimals.
std::optional<LegendEntry> BuildLegendEntry(int type, const LegendEntryFacts& facts,
                                            LegendEntrySource& source) {
    EntryBuilder b(type, source);
    const int decimals = facts.priceDecimals;
    switch (type) {
        case 0:  // ATR
            return SinglePeriodEntry(b, "ATR", 13, FixedText(b.Value(0), decimals), 0);
        case 1: {  // WAD
            // One flag controls both the ADMA label and its value piece, so with it off the row is
            // just "AD: " followed by one value.
            const bool average = b.Bool(0);
            const COLORREF ad = b.Pen(0);
            const COLORREF adma = b.Pen(1);
            b.Add("AD: ", ad, 13);
            if (average) {
                b.Add(plat::StrFormat("ADMA: [ %d ]", b.Int(0)), adma, 13);
            }
            b.Add(FixedText(b.Value(1), 2), ad, 13);
            if (average) {
                b.Add(FixedText(b.Value(55), decimals), adma, 0);
            }
            return b.Done(10);
        }
        case 2:  // CCI
            return SinglePeriodEntry(b, "CCI", 3, FixedText(b.Value(2), 2), 8);
        case 3: {  // CMF
            const COLORREF main = b.Pen(0);
            const COLORREF second = b.Pen(1);
            b.Add("CMF: [ ", main, 3);
            b.Add(plat::StrFormat("%d ", b.Int(0)), second, 3);
            b.Add("]", main, 13);
            const double value = b.Value(3);
            // The value is coloured by its sign, taking the parameter pen when at or above 0 and
            // the main pen otherwise.
            b.Add(FixedText(value, 2), EntryBuilder::BySign(value, second, main), 0);
            return b.Done(11);
        }
        case 4: {  // DMI
            const COLORREF plus = b.Pen(0);
            const COLORREF minus = b.Pen(1);
            const COLORREF adx = b.Pen(2);
            const int period = b.Int(0);
            const int adxPeriod = b.Int(1);
            // Period 14 with ADX period 6 gives "DMI: [ 14 , 6 ]". An ADX period of 1 or less
            // shows only "DMI: [ 14 ]".
            const std::string label = adxPeriod > 1
                                          ? plat::StrFormat("%s: [ %d , %d ]", "DMI", period, adxPeriod)
                                          : plat::StrFormat("%s: [ %d ]", "DMI", period);
            b.Add(label, adx, 5);
            b.Add("DM+", plus, 5);
            b.Add("DM-", minus, 5);
            // The three series are fractions scaled to percent before formatting, e.g. 0.2534
            // becomes "25.34%".
            b.Add(PercentText(b.Value(53) * 100.0), adx, 5);
            b.Add(PercentText(b.Value(51) * 100.0), plus, 5);
            b.Add(PercentText(b.Value(52) * 100.0), minus, 0);
            return b.Done(12, LegendScaleLabels::CopyWithPercent);
        }
        case 5: {  // GTR
            const COLORREF up = b.Pen(0);
            const COLORREF down = b.Pen(1);
            b.Add("GTR: [ ", up, 13);
            b.Add(plat::StrFormat("%d , %d , %d ", b.Int(0), b.Int(1), b.Int(2)), down, 3);
            b.Add("]", up, 5);
            b.Add(FixedText(b.Value(5), 4), up, 5);
            b.Add(FixedText(b.Value(60), 4), up, 0);
            return b.Done(0);
        }
        case 6:  // HVOL
            return SinglePeriodEntry(b, "HVOL", 13, PercentText(b.Value(6) * 100.0), 0,
                                     LegendScaleLabels::CopyWithPercent);
        case 7: {  // KST
            const COLORREF line = b.Pen(0);
            const COLORREF trigger = b.Pen(1);
            b.Add(plat::StrFormat("KST: [ %d , %d , %d , %d ,", b.Int(4), b.Int(5), b.Int(6), b.Int(7)), line,
                  3);
            b.Add(plat::StrFormat("%d", b.Int(10)), trigger, 3);
            b.Add("]", line, 5);
            b.Add(FixedText(b.Value(7), 2), line, 5);
            b.Add(FixedText(b.Value(61), 2), trigger, 0);
            return b.Done(14);
        }
        case 8: {  // MACD
            const COLORREF bull = b.Pen(0);
            const COLORREF bear = b.Pen(1);
            const COLORREF trigger = b.Pen(2);
            b.Add(plat::StrFormat("MACD: [ %d,%d ]", b.Int(0), b.Int(1)), bull, 3);
            b.Add("Bullish", bull, 3);
            b.Add("Bearish", bear, 3);
            b.Add(plat::StrFormat("Trigger: [ %d ]", b.Int(2)), trigger, 5);
            // A calculation setting of exactly 1 selects one pair of series codes, and any other
            // value selects the other pair. The first value is coloured by sign, the second is
            // always in the trigger pen.
            const bool lineCalc = b.Int(4) == 1;
            const double first = b.Value(lineCalc ? 48 : 49);
            const double second = b.Value(lineCalc ? 47 : 50);
            b.Add(FixedText(first, decimals), EntryBuilder::BySign(first, bull, bear), 5);
            b.Add(FixedText(second, decimals), trigger, 0);
            return b.Done(5);
        }
        case 9:  // MFI
            return SinglePeriodEntry(b, "MFI", 3, FixedText(b.Value(9), 2), 15,
                                     LegendScaleLabels::CopyWithPercent);
        case 10: {  // MOM
            const COLORREF mom = b.Pen(0);
            const COLORREF average = b.Pen(1);
            b.Add(plat::StrFormat("MOM: [ %d ]", b.Int(0)), mom, 5);
            b.Add(plat::StrFormat("MOMMA: [ %d ]", b.Int(1)), average, 5);
            b.Add(FixedText(b.Value(10), 4), mom, 5);
            b.Add(FixedText(b.Value(54), 4), average, 0);
            return b.Done(16);
        }
        case 11:  // PPO
            return LineAndSignalEntry(b, "PPO", 11, 59, 17);
        case 12:  // PVO
            return LineAndSignalEntry(b, "PVO", 12, 58, 18);
        case 13: {  // OBV
            const COLORREF pen = b.Pen(0);
            b.Add("OBV", pen, 13);
            b.Add(FixedText(b.Value(13), 2), pen, 0);
            return b.Done(0);
        }
        case 14: {  // PRCR
            const COLORREF pen = b.Pen(0);
            // "%%" prints one literal percent sign. PercentText receives the series value unscaled
            // here, unlike the cases that multiply by 100.
            b.Add(plat::StrFormat("%%R: [ %d ]", b.Int(0)), pen, 5);
            b.Add(PercentText(b.Value(14)), pen, 0);
            return b.Done(19, LegendScaleLabels::CopyWithPercent);
        }
        case 15:  // ROC
            return SinglePeriodEntry(b, "ROC", 13, FixedText(b.Value(15), 2), 0);
        case 16:  // RSI
            return SinglePeriodEntry(b, "RSI", 3, PercentText(b.Value(16) * 100.0), 7,
                                     LegendScaleLabels::CopyWithPercent);
        case 17:  // SRSI
            return SinglePeriodEntry(b, "SRSI", 3, PercentText(b.Value(17) * 100.0), 20,
                                     LegendScaleLabels::CopyWithPercent);
        case 18: {  // FSTO
            const COLORREF k = b.Pen(0);
            const COLORREF d = b.Pen(1);
            b.Add("FSTO:  ", k, 3);
            // Passing "%" through %s yields "%K: [ n ]" without a literal percent in the format
            // string.
            b.Add(plat::StrFormat("%sK: [ %d ]", "%", b.Int(0)), k, 3);
            b.Add(plat::StrFormat("%sD: [ %d ]", "%", b.Int(1)), d, 5);
            b.Add(PercentText(b.Value(18)), k, 5);
            b.Add(PercentText(b.Value(44)), d, 0);
            return b.Done(13, LegendScaleLabels::CopyWithPercent);
        }
        case 19: {  // SSTO: pen 1 is %K, pen 2 %D; pen 0 is not read
            const COLORREF k = b.Pen(1);
            const COLORREF d = b.Pen(2);
            b.Add(plat::StrFormat("SSTO: [ %d ]", b.Int(0)), k, 3);
            // The %K period comes from parameter 2 and the %D period from parameter 1, the reverse
            // of the pens' order.
            b.Add(plat::StrFormat("%sK: [ %d ]", "%", b.Int(2)), k, 3);
            b.Add(plat::StrFormat("%sD: [ %d ]", "%", b.Int(1)), d, 5);
            b.Add(PercentText(b.Value(19)), k, 5);
            b.Add(PercentText(b.Value(45)), d, 0);
            return b.Done(6, LegendScaleLabels::CopyWithPercent);
        }
        case 20: {  // TRIX
            const COLORREF line = b.Pen(0);
            const COLORREF signal = b.Pen(1);
            b.Add(plat::StrFormat("TRIX: [ %d, ", b.Int(0)), line, 3);
            b.Add(plat::StrFormat("%d ", b.Int(1)), signal, 3);
            b.Add("]", line, 5);
            b.Add(FixedText(b.Value(20), 2), line, 5);
            b.Add(FixedText(b.Value(57), 2), signal, 0);
            return b.Done(21);
        }
        case 21: {  // ULT
            const COLORREF pen = b.Pen(0);
            b.Add(plat::StrFormat("ULT: [ %d, %d, %d ]", b.Int(0), b.Int(1), b.Int(2)), pen, 3);
            b.Add(PercentText(b.Value(21)), pen, 0);
            return b.Done(22, LegendScaleLabels::CopyWithPercent);
        }
        case 22: {  // VOL
            const COLORREF up = b.Pen(0);
            const COLORREF down = b.Pen(1);
            b.Add("VOL/OI:  ", up, 13);
            if (b.Bool(0)) {
                // A compare setting outside the table names nothing.
                const int compare = b.Int(0);
                // Only indices 0 to 6 name a price; the name is shown in the down pen and only
                // when Bool(0) is set.
                const char* name = compare >= 0 && compare < static_cast<int>(kVolumeCompareNames.size())
                                       ? kVolumeCompareNames[static_cast<std::size_t>(compare)]
                                       : "";
                b.Add(plat::StrFormat("[ %s ]", name), down, 5);
            }
            // The whole 64-bit figure: a large volume stays positive.
            const long long figure = source.VolumeFigure(facts.timeFrameMode < kDailyMode);
            b.Add(plat::StrFormat("%lld", figure), up, 0);
            // The ruler keeps the type's top label and shows "0" at the bottom.
            return b.Done(0, LegendScaleLabels::VolumeTop);
        }
        case 23: {  // PRCB
            const COLORREF up = b.Pen(0);
            const COLORREF down = b.Pen(1);
            b.Add("%B: [ ", up, 3);
            b.Add(plat::StrFormat("%d ", b.Int(0)), down, 3);
            b.Add("]", up, 5);
            const double value = b.Value(23);
            b.Add(FixedText(value, 2), EntryBuilder::BySign(value, up, down), 0);
            return b.Done(9);
        }
        case 24:  // BW
            return SinglePeriodEntry(b, "BW", 13, FixedText(b.Value(24), 2), 0);
        case 25: {  // RBN
            const COLORREF pen = b.Pen(0);
            b.Add("RBN:", pen, 13);
            b.Add(FixedText(b.Value(25), 2), pen, 0);
            return b.Done(0);
        }
        case 26: {  // SEAS, daily and longer charts only
            // Returning before any read leaves the indicator without a row on intraday charts.
            if (facts.timeFrameMode < kDailyMode) {
                return std::nullopt;
            }
            const COLORREF first = b.Pen(0);
            const COLORREF second = b.Pen(1);
            b.Add(plat::StrFormat("SEAS: [ %d , ", b.Int(0)), first, 13);
            b.Add(plat::StrFormat("%d ", b.Int(1)), second, 3);
            b.Add("]", first, 5);
            b.Add(FixedText(b.Value(26) * 100.0, 2), first, 5);
            b.Add(FixedText(b.Value(62) * 100.0, 2), second, 0);
            return b.Done(0);
        }
        case 27: {  // PROB: the settings of the seasonal indicator of the same place
            if (facts.timeFrameMode < kDailyMode) {
                return std::nullopt;
            }
            // Reads through the source directly, not through the builder, so the seasonal type's
            // pen and years setting are used instead of type 27's.
            const COLORREF pen = source.PenColor(kSeasonalType, kProbabilityPenParam);
            b.Add(plat::StrFormat("PROB: [ %d ]", source.Int(kSeasonalType, kProbabilityYearsParam)), pen,
                  13);
            b.Add(FixedText(b.Value(27), 2), pen, 0);
            return b.Done(0);
        }
        default:  // COT and codes without an entry
            return std::nullopt;
    }
}

bool ShowsAutoTradingMarker(const LegendEntry& entry, const std::optional<marketdata::TradedSystems>& traded,
                            int pane, int slot) {
    // Every condition must hold. Because of the systemCode check, entries built with system code 0
    // never show the marker, whatever traded holds.
    return traded.has_value() && entry.systemCode != 0 && traded->system == entry.systemCode &&
           traded->pane == pane && traded->slot == slot;
}

std::vector<PlacedLegendPiece> PlaceLegendPieces(const LegendEntry& entry, bool marker,
                                                 const std::function<int(std::string_view)>& measure) {
    std::vector<PlacedLegendPiece> placed;
    // The extra slot is for the marker.
    placed.reserve(entry.pieces.size() + 1);
    int advance = 0;
    // The first piece sits at kLegendFirstPieceX and its own gap is ignored. For example, a first
    // piece 60 wide lands at x 10, the next at 73 (60 + 13), and a 30-wide second piece with gap 5
    // moves the third to 108.
    const auto place = [&](const std::string& text, COLORREF color, int gapAfter) {
        const int width = measure(text);
        if (placed.empty()) {
            placed.push_back(PlacedLegendPiece{text, color, kLegendFirstPieceX});
            advance = width + kLegendFirstPieceAdvance;
            return;
        }
        placed.push_back(PlacedLegendPiece{text, color, advance});
        advance += width + gapAfter;
    };
    if (marker) {
        // The marker's gap of 0 is never used, since the first placed piece always advances by
        // kLegendFirstPieceAdvance.
        place(std::string(kAutoTradingMarker), kAutoTradingColor, 0);
    }
    for (const LegendPiece& piece : entry.pieces) {
        place(piece.text, piece.color, piece.gapAfter);
    }
    return placed;
}

int LegendRowTop(int paneTop, int paneBottom, int row, int textHeight, bool fromTop) {
    // With textHeight 14 and paneBottom 400, row 0 from the bottom starts at 386 and row 1 at 372;
    // from a paneTop of 50, row 1 starts at 64.
    return fromTop ? paneTop + row * textHeight : paneBottom - (row + 1) * textHeight;
}

ScaleLabelPair RulerScaleLabels(LegendScaleLabels rule, const ScaleLabelPair& typePair) {
    // Copy returns the pair as given; the return after the switch covers values outside the enum
    // the same way.
    switch (rule) {
        case LegendScaleLabels::Copy:
            return typePair;
        case LegendScaleLabels::CopyWithPercent:
            // For example, {"100", "0"} becomes {"100%", "0%"}.
            return {typePair.top + "%", typePair.bottom + "%"};
        case LegendScaleLabels::VolumeTop:
            return {typePair.top, "0"};
    }
    return typePair;
}

std::string LabelRowText(int type) {
    // Indexed by type code 0 to 28. Code 28 has label-row text even though BuildLegendEntry gives
    // it no legend entry.
    static constexpr std::array<const char*, 29> kTexts{
        "ATR",  "AD",  "CCI", "CMF", "DMI", "GTR", "HVOL", "KST",  "MACD", "MFI",
        "MOM",  "PPO", "PVO", "OBV", "%R",  "ROC", "RSI",  "SRSI", "FSTO", "SSTO",
        "TRIX", "ULT", "VOL", "%B",  "BW",  "RBN", "SEAS", "PROB", "COT",
    };
    if (type < 0 || type >= static_cast<int>(kTexts.size())) {
        return {};
    }
    return kTexts[static_cast<std::size_t>(type)];
}

RulerColumnLayout LayoutRulerColumn(int rulerLeft, int rulerRight, int paneTop, int paneBottom,
                                    int textHeight, int indicatorCount) {
    RulerColumnLayout layout;
    layout.column = RECT{rulerLeft, paneTop, rulerRight, paneBottom};
    layout.topCell = RECT{rulerLeft, paneTop, rulerRight, paneTop + textHeight};
    layout.bottomCell = RECT{rulerLeft, paneBottom - textHeight, rulerRight, paneBottom};
    // Computed in long long so the subtraction cannot overflow int. The rows need strictly more
    // room than indicatorCount times textHeight.
    const long long bandHeight = static_cast<long long>(layout.bottomCell.top) - layout.topCell.bottom;
    // With paneTop 0, paneBottom 200 and textHeight 14 the band is 172. Twelve indicators need 168
    // and get rows; thirteen need 182 and get none; a count of zero or below gets none.
    if (indicatorCount > 0 && bandHeight > static_cast<long long>(indicatorCount) * textHeight) {
        const int bandBottom = layout.bottomCell.top;
        for (int i = 0; i < indicatorCount; ++i) {
            // Row i spans from i + 1 to i text heights above the bottom cell's top, so row 0
            // touches the bottom cell.
            layout.labelRows.push_back(
                RECT{rulerLeft, bandBottom - (i + 1) * textHeight, rulerRight, bandBottom - i * textHeight});
        }
    }
    return layout;
}

LabelRowColors MakeLabelRowColors(COLORREF rulerBackground) {
    // Each colour depends only on the background and its step, so these must be remade when the
    // ruler background changes.
    return LabelRowColors{plat::ContrastColor(rulerBackground, kPressedLuminanceStep),
                          plat::ContrastColor(rulerBackground, kDragSourceLuminanceStep),
                          plat::ContrastColor(rulerBackground, kActiveLuminanceStep)};
}

// Fills are pushed in painting order, so when several states hold, the drag-source fill shows over
// the pressed fill, which shows over the active one. The vector is empty when no condition holds.
std::vector<COLORREF> LabelRowFills(const LabelRowState& state, const LabelRowColors& colors) {
    std::vector<COLORREF> fills;
    if (state.highlight && state.active && state.pressedPane) {
        fills.push_back(colors.active);
    }
    if (state.mouseInside && state.leftButtonDown) {
        fills.push_back(colors.pressed);
    }
    if (state.pressedRow && state.pressedPane) {
        fills.push_back(colors.dragSource);
    }
    return fills;
}

}  // namespace render
