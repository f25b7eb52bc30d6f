#pragma once

// The chart preference page's target: one chart's own preferences, found
// again by its id for each operation. The values the page's bindings name
// are listed here by accessor; the settings kept per time frame are those of
// the chart's current time frame. Changing a value marks the chart's display
// lists that draw it stale, so the redraw that follows draws it anew.

#include <memory>

#include "preferences/PageStore.h"

class CChart;
class KOVDoc;

namespace chart_page {

// Ints.
enum ChartInt : int {
    kBarTypeItem,  // price bar type as its list item: "None" (-1) is item 5
    kHighlight,
    kDisplayRow,  // 0 trade, 1 bid, 2 ask; the chart's tools are deselected
};

// Bools.
enum ChartBool : int {
    kBarText,
    kFillCandles,
    kHudShown,
    kSplitMarks,
    kPropWidth,  // per time frame
    kAutoScale,
    kFixedDivisions,  // per time frame
    kLogScale,        // per time frame
    kHudTop,
    kHeikinAshi,  // per time frame; read only here, changed through HeikinAshiSwitch
    kTabShown,    // custom tabs 1 to 5: kTabShown + 0 to 4
};

// Colours.
enum ChartColor : int {
    kRulerBackground,
    kRulerText,
    kGridLines,
    kBackground,
    kHigher,
    kLower,
    kUnchanged,
    kDays,
    kDays2,
    kHighlightColor,
    kSplitColor,
};

// Pens: the three location lines, and the style and the widths the
// last-price and cursor lines share, each written alone (each line keeps its
// colour, and its widths when the style changes).
enum ChartPen : int {
    kLastPen,
    kCursorPen,
    kBidAskPen,
    kLocationStyle,
    kLocationWidths,
};

// Fonts.
enum ChartFont : int {
    kRulerFont,
    kHudFont,
};

class ChartPreferenceStore : public prefs::PageStore {
public:
    ChartPreferenceStore(KOVDoc& document, std::shared_ptr<CChart> chart);

    // The chart of the target's id in the document; null when it has gone.
    static std::unique_ptr<prefs::PageStore> Open(KOVDoc& document, const prefs::PageTarget& target);

    CChart& Chart() { return *m_chart; }

    std::uint32_t ChartId() const override;
    int GetInt(int id) override;
    void SetInt(int id, int value) override;
    bool GetBool(int id) override;
    void SetBool(int id, bool value) override;
    double GetDouble(int id) override;
    void SetDouble(int id, double value) override;
    LOGPEN GetPen(int id) override;
    void SetPen(int id, const LOGPEN& pen) override;
    COLORREF GetColor(int id) override;
    void SetColor(int id, COLORREF color) override;
    LOGFONT GetFont(int id) override;
    void SetFont(int id, const LOGFONT& font) override;
    // Every indicator of the chart computes again.
    void Recalc() override;
    void InvalidateLists(std::span<const ChartLayer> layers) override;
    void SaveDefaults() override;
    void RestoreUserDefaults() override;
    void RestoreFactoryDefaults() override;
    // The chart's preferences drive no Auto Pilot system.
    std::optional<prefs::StrategySystems> Strategy() const override { return std::nullopt; }
    bool IsAutoTraded() const override;
    void SwitchAutoTradingOff() override;
    void InvalidateResults() override;

private:
    COLORREF* ColorField(int id);
    LOGPEN* PenField(int id);
    LOGFONT* FontField(int id);

    KOVDoc& m_document;
    std::shared_ptr<CChart> m_chart;
};

}  // namespace chart_page
