#pragma once

// The order display page's target: the selected drawn orders of one chart,
// found again by the chart's id for each operation. Values read come from
// the first selected order; each value written goes to every selected order
// through the chart's setter of that one value, under the chart's order lock.

#include <memory>

#include "platform/WinTypes.h"
#include "preferences/PageStore.h"
#include "trading/DrawnOrderDisplay.h"

class CChart;
class KOVDoc;

namespace order_page {

// The twelve text items of a label (kShowText ... kProfitInPips, bit i is
// item i); the position line's items follow the order box's.
inline constexpr int kItemCount = 12;
inline constexpr int kBoxItem = 0;
inline constexpr int kLineItem = kItemCount;

// Bools beyond the items.
enum OrderBool : int {
    kFontBold = 2 * kItemCount,
    kFontItalic,
    kFont2Bold,
    kFont2Italic,
    kShowPosition,
    kShowPlacement,
    kShowTextLeft,
    kShowLineTextLeft,
    kShowOrderArrow,
    kShowOcoConnections,
    kShowOcoPositionLines,
    kShowOcoOrderArrows,
};

// The pens: their colour is colour id = pen, their style int 2 * pen and
// their width int 2 * pen + 1.
enum OrderPen : int {
    kWorkLong,
    kWorkShort,
    kFillLong,
    kFillShort,
    kLongPosition,
    kShortPosition,
    kOcoConnections,
    kOcoStopLine,
    kOcoLimitLine,
    kOcoStopOutline,
    kOcoLimitOutline,
    kPenCount,
};
constexpr int StyleOf(int pen) {
    return 2 * pen;
}
constexpr int WidthOf(int pen) {
    return 2 * pen + 1;
}

// Colours beyond the pens'.
enum OrderColor : int {
    kFontColor = kPenCount,
    kFont2Color,
    kFilledLongColor,
    kFilledShortColor,
};

// Fonts: 0 the order box's, 1 the position line's (read only here).
enum OrderFont : int {
    kBoxFont,
    kLineFont,
};

class OrderDisplayStore : public prefs::PageStore {
public:
    OrderDisplayStore(std::shared_ptr<CChart> chart, const TRAPI::DrawnOrderDisplay& first);

    // The selected orders of the chart of the target's id; null when the
    // chart has gone or no order of it is selected.
    static std::unique_ptr<prefs::PageStore> Open(KOVDoc& document, const prefs::PageTarget& target);

    CChart& Chart() { return *m_chart; }
    const TRAPI::DrawnOrderDisplay& First() const { return m_first; }

    std::uint32_t ChartId() const override;
    int GetInt(int id) override;
    void SetInt(int id, int value) override;
    bool GetBool(int id) override;
    void SetBool(int id, bool value) override;
    double GetDouble(int /*id*/) override { return 0.0; }
    void SetDouble(int /*id*/, double /*value*/) override {}
    LOGPEN GetPen(int id) override;
    void SetPen(int /*id*/, const LOGPEN& /*pen*/) override {}
    COLORREF GetColor(int id) override;
    void SetColor(int id, COLORREF color) override;
    LOGFONT GetFont(int id) override;
    void SetFont(int /*id*/, const LOGFONT& /*font*/) override {}
    void Recalc() override {}
    void InvalidateLists(std::span<const ChartLayer> /*layers*/) override {}
    void SaveDefaults() override;
    void RestoreUserDefaults() override;
    void RestoreFactoryDefaults() override;
    std::optional<prefs::StrategySystems> Strategy() const override { return std::nullopt; }
    bool IsAutoTraded() const override { return false; }
    void SwitchAutoTradingOff() override {}
    void InvalidateResults() override {}

private:
    // Keeps the copy of the first order in step with what was written.
    void Refresh();

    std::shared_ptr<CChart> m_chart;
    TRAPI::DrawnOrderDisplay m_first;
};

}  // namespace order_page
