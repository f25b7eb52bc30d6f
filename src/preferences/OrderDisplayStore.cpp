/*
 * Reads and writes the display settings of one chart's drawn orders for the preferences page,
 * through the generic PageStore calls for ints, bools, colours, pens and fonts. Each id is decoded
 * by range. Ids inside a count pick a row from one of the constant tables, which pair a
 * DrawnOrderDisplay field with the CChart setter for it; the remaining ids are fixed enum values
 * handled case by case. Reads come from m_first, a copy of the first order's display taken when
 * the store is opened. Each successful write calls the chart's setter and then Refresh, so m_first
 * shows what the chart now holds.
 */
#include "preferences/OrderDisplayStore.h"

#include <array>
#include <climits>

#include "workspace/KOVDoc.h"
#include "chart/CChart.h"

namespace order_page {

namespace {

using TRAPI::DrawnOrderDisplay;
using BoolSetter = void (CChart::*)(bool);
using ColorSetter = void (CChart::*)(COLORREF);
using IntSetter = void (CChart::*)(int);

// Entry i is the setter for bit i of showText and for id kBoxItem + i, so this order must match
// the order of the item bits.
constexpr std::array<BoolSetter, kItemCount> kBoxItemSetters{
    &CChart::SetSelectedOrdersTextItem_ShowText,   &CChart::SetSelectedOrdersTextItem_Buy,
    &CChart::SetSelectedOrdersTextItem_Quantity,   &CChart::SetSelectedOrdersTextItem_Type,
    &CChart::SetSelectedOrdersTextItem_Price,      &CChart::SetSelectedOrdersTextItem_Status,
    &CChart::SetSelectedOrdersTextItem_GtcDay,     &CChart::SetSelectedOrdersTextItem_AutoTrailing,
    &CChart::SetSelectedOrdersTextItem_ProfitLoss, &CChart::SetSelectedOrdersTextItem_Dollars,
    &CChart::SetSelectedOrdersTextItem_Percent,    &CChart::SetSelectedOrdersTextItem_Pips,
};
// The same twelve items for the position line's text: entry i matches bit i of showText2 and id
// kLineItem + i.
constexpr std::array<BoolSetter, kItemCount> kLineItemSetters{
    &CChart::SetSelectedOrdersLineTextItem_ShowText,   &CChart::SetSelectedOrdersLineTextItem_Buy,
    &CChart::SetSelectedOrdersLineTextItem_Quantity,   &CChart::SetSelectedOrdersLineTextItem_Type,
    &CChart::SetSelectedOrdersLineTextItem_Price,      &CChart::SetSelectedOrdersLineTextItem_Status,
    &CChart::SetSelectedOrdersLineTextItem_GtcDay,     &CChart::SetSelectedOrdersLineTextItem_AutoTrailing,
    &CChart::SetSelectedOrdersLineTextItem_ProfitLoss, &CChart::SetSelectedOrdersLineTextItem_Dollars,
    &CChart::SetSelectedOrdersLineTextItem_Percent,    &CChart::SetSelectedOrdersLineTextItem_Pips,
};

// One bool of the display: the field it is read from and the chart setter that writes it.
struct FlagField {
    bool DrawnOrderDisplay::*field;
    BoolSetter set;
};
// The bools from kShowPosition on, in their order.
constexpr std::array<FlagField, 8> kFlags{{
    {&DrawnOrderDisplay::showPosition, &CChart::SetSelectedOrdersShowPosition},
    {&DrawnOrderDisplay::showPlacement, &CChart::SetSelectedOrdersShowPlacement},
    {&DrawnOrderDisplay::showTextLeft, &CChart::SetSelectedOrdersShowTextLeft},
    {&DrawnOrderDisplay::showLineTextLeft, &CChart::SetSelectedOrdersShowLineTextLeft},
    {&DrawnOrderDisplay::showOrderArrow, &CChart::SetSelectedOrdersShowOrderArrow},
    {&DrawnOrderDisplay::showOcoConnections, &CChart::SetSelectedOrdersShowOcoConnections},
    {&DrawnOrderDisplay::showOcoPositionLines, &CChart::SetSelectedOrdersShowOcoPositionlines},
    {&DrawnOrderDisplay::showOcoOrderArrows, &CChart::SetSelectedOrdersShowOcoOrderArrows},
}};

// One pen of the display: the LOGPEN it is read from and the three setters that write its parts.
struct PenField {
    LOGPEN DrawnOrderDisplay::*pen;
    ColorSetter color;  // null: the page has no colour for it
    IntSetter style;
    IntSetter width;
};
// Row n belongs to pen id n of OrderPen, so the rows must stay in that enum's order. The OCO
// connections row has no colour setter, so its colour can be read but not written.
constexpr std::array<PenField, kPenCount> kPens{{
    {&DrawnOrderDisplay::workLongOutline, &CChart::SetSelectedOrdersWorkLOutlineColor,
     &CChart::SetSelectedOrdersWorkLOutlineStyle, &CChart::SetSelectedOrdersWorkLOutlineWidth},
    {&DrawnOrderDisplay::workShortOutline, &CChart::SetSelectedOrdersWorkSOutlineColor,
     &CChart::SetSelectedOrdersWorkSOutlineStyle, &CChart::SetSelectedOrdersWorkSOutlineWidth},
    {&DrawnOrderDisplay::fillLongOutline, &CChart::SetSelectedOrdersFillLOutlineColor,
     &CChart::SetSelectedOrdersFillLOutlineStyle, &CChart::SetSelectedOrdersFillLOutlineWidth},
    {&DrawnOrderDisplay::fillShortOutline, &CChart::SetSelectedOrdersFillSOutlineColor,
     &CChart::SetSelectedOrdersFillSOutlineStyle, &CChart::SetSelectedOrdersFillSOutlineWidth},
    {&DrawnOrderDisplay::longPositionPen, &CChart::SetSelectedOrdersLongPositionPenColor,
     &CChart::SetSelectedOrdersLongPositionPenStyle, &CChart::SetSelectedOrdersLongPositionPenWidth},
    {&DrawnOrderDisplay::shortPositionPen, &CChart::SetSelectedOrdersShortPositionPenColor,
     &CChart::SetSelectedOrdersShortPositionPenStyle, &CChart::SetSelectedOrdersShortPositionPenWidth},
    {&DrawnOrderDisplay::ocoConnectionsPen, nullptr, &CChart::SetSelectedOrdersOcoConnectionsPenStyle,
     &CChart::SetSelectedOrdersOcoConnectionsPenWidth},
    {&DrawnOrderDisplay::ocoStopLine, &CChart::SetSelectedOrdersOcoStpLineColor,
     &CChart::SetSelectedOrdersOcoStpLineStyle, &CChart::SetSelectedOrdersOcoStpLineWidth},
    {&DrawnOrderDisplay::ocoLimitLine, &CChart::SetSelectedOrdersOcoLmtLineColor,
     &CChart::SetSelectedOrdersOcoLmtLineStyle, &CChart::SetSelectedOrdersOcoLmtLineWidth},
    {&DrawnOrderDisplay::ocoStopOutline, &CChart::SetSelectedOrdersOcoStpOutlineColor,
     &CChart::SetSelectedOrdersOcoStpOutlineStyle, &CChart::SetSelectedOrdersOcoStpOutlineWidth},
    {&DrawnOrderDisplay::ocoLimitOutline, &CChart::SetSelectedOrdersOcoLmtOutlineColor,
     &CChart::SetSelectedOrdersOcoLmtOutlineStyle, &CChart::SetSelectedOrdersOcoLmtOutlineWidth},
}};

// Half-open test of first <= id < first + count. For example, InRange(21, 0, 22) is true and
// InRange(22, 0, 22) is false.
bool InRange(int id, int first, int count) {
    return id >= first && id < first + count;
}

}  // namespace

OrderDisplayStore::OrderDisplayStore(std::shared_ptr<CChart> chart, const DrawnOrderDisplay& first)
    : m_chart(std::move(chart)), m_first(first) {}

// Ids above INT_MAX are turned away before the cast, because GetChart takes an int.
std::unique_ptr<prefs::PageStore> OrderDisplayStore::Open(KOVDoc& document, const prefs::PageTarget& target) {
    if (target.chartId > static_cast<std::uint32_t>(INT_MAX)) {
        return nullptr;
    }
    std::shared_ptr<CChart> chart = document.GetChart(static_cast<int>(target.chartId));
    if (!chart) {
        return nullptr;
    }
    CChart::DrawnOrderList selected;
    chart->CopyDrawnOrders(selected);
    // With no orders there is no display to copy, so no store is made and the page has nothing to
    // read.
    if (selected.empty()) {
        return nullptr;
    }
    // Only the first order's display is copied; the values the page shows come from that order
    // alone.
    return std::make_unique<OrderDisplayStore>(std::move(chart), selected.front().GetDisplay());
}

// The list is read again after every write. If it has become empty, m_first keeps its last copy.
void OrderDisplayStore::Refresh() {
    CChart::DrawnOrderList selected;
    m_chart->CopyDrawnOrders(selected);
    if (!selected.empty()) {
        m_first = selected.front().GetDisplay();
    }
}

std::uint32_t OrderDisplayStore::ChartId() const {
    return static_cast<std::uint32_t>(m_chart->GetChartId());
}

// Two ints per pen: an even id is the style and an odd id is the width. For example, id 5 gives
// pen 2 (kFillLong) and, being odd, returns lopnWidth.x. Ids out of range read as 0.
int OrderDisplayStore::GetInt(int id) {
    if (!InRange(id, 0, 2 * kPenCount)) {
        return 0;
    }
    const LOGPEN& pen = m_first.*kPens[static_cast<std::size_t>(id / 2)].pen;
    return id % 2 == 0 ? static_cast<int>(pen.lopnStyle) : pen.lopnWidth.x;
}

void OrderDisplayStore::SetInt(int id, int value) {
    if (!InRange(id, 0, 2 * kPenCount)) {
        return;
    }
    // The same even/odd split picks the style setter or the width setter of the pen's row.
    const PenField& pen = kPens[static_cast<std::size_t>(id / 2)];
    (m_chart.get()->*(id % 2 == 0 ? pen.style : pen.width))(value);
    Refresh();
}

// Item ids test one bit each. For example, id 3 reads bit 3 of showText, and id 15 reads bit 3 (15
// - 12) of showText2.
bool OrderDisplayStore::GetBool(int id) {
    if (InRange(id, kBoxItem, kItemCount)) {
        return (m_first.showText & (1u << (id - kBoxItem))) != 0;
    }
    if (InRange(id, kLineItem, kItemCount)) {
        return (m_first.showText2 & (1u << (id - kLineItem))) != 0;
    }
    switch (id) {
        case kFontBold:
            // Bold reads true only for a weight exactly equal to FW_BOLD, so any other weight
            // shows as not bold.
            return m_first.font.lfWeight == FW_BOLD;
        case kFontItalic:
            return m_first.font.lfItalic != 0;
        case kFont2Bold:
            return m_first.font2.lfWeight == FW_BOLD;
        case kFont2Italic:
            return m_first.font2.lfItalic != 0;
        default:
            break;
    }
    // The flags start at kShowPosition (28) and run for eight ids, so ids 28 to 35 map to
    // kFlags[0] to kFlags[7].
    if (InRange(id, kShowPosition, static_cast<int>(kFlags.size()))) {
        return m_first.*kFlags[static_cast<std::size_t>(id - kShowPosition)].field;
    }
    return false;
}

void OrderDisplayStore::SetBool(int id, bool value) {
    CChart& chart = *m_chart;
    // Each unit radio's bit is written here on its own; this store clears none of the others.
    if (InRange(id, kBoxItem, kItemCount)) {
        (chart.*kBoxItemSetters[static_cast<std::size_t>(id - kBoxItem)])(value);
    } else if (InRange(id, kLineItem, kItemCount)) {
        (chart.*kLineItemSetters[static_cast<std::size_t>(id - kLineItem)])(value);
    } else if (id == kFontBold) {
        chart.SetSelectedOrdersFontBold(value);
    } else if (id == kFontItalic) {
        chart.SetSelectedOrdersFontItalic(value);
    } else if (id == kFont2Bold) {
        chart.SetSelectedOrdersFont2Bold(value);
    } else if (id == kFont2Italic) {
        chart.SetSelectedOrdersFont2Italic(value);
    } else if (InRange(id, kShowPosition, static_cast<int>(kFlags.size()))) {
        (chart.*kFlags[static_cast<std::size_t>(id - kShowPosition)].set)(value);
    } else {
        // An unknown id writes nothing and skips the reread.
        return;
    }
    Refresh();
}

// Ids out of range give a zeroed LOGPEN.
LOGPEN OrderDisplayStore::GetPen(int id) {
    return InRange(id, 0, kPenCount) ? m_first.*kPens[static_cast<std::size_t>(id)].pen : LOGPEN{};
}

// Pen ids 0 to 10 give the pen's own colour; the extra colours follow from kFontColor (11) on, and
// any other id reads as 0.
COLORREF OrderDisplayStore::GetColor(int id) {
    if (InRange(id, 0, kPenCount)) {
        return (m_first.*kPens[static_cast<std::size_t>(id)].pen).lopnColor;
    }
    switch (id) {
        case kFontColor:
            return m_first.fontColor;
        case kFont2Color:
            return m_first.font2Color;
        case kFilledLongColor:
            return m_first.filledLongColor;
        case kFilledShortColor:
            return m_first.filledShortColor;
        default:
            return 0;
    }
}

void OrderDisplayStore::SetColor(int id, COLORREF color) {
    CChart& chart = *m_chart;
    if (InRange(id, 0, kPenCount)) {
        // A row with a null colour setter writes nothing, but the code still goes on to Refresh.
        if (const ColorSetter set = kPens[static_cast<std::size_t>(id)].color) {
            (chart.*set)(color);
        }
    } else if (id == kFontColor) {
        chart.SetSelectedOrdersFontColor(color);
    } else if (id == kFont2Color) {
        chart.SetSelectedOrdersFont2Color(color);
    } else if (id == kFilledLongColor) {
        chart.SetSelectedOrdersFilledLColor(color);
    } else if (id == kFilledShortColor) {
        chart.SetSelectedOrdersFilledSColor(color);
    } else {
        return;
    }
    Refresh();
}

// Any id other than kLineFont returns the order box's font.
LOGFONT OrderDisplayStore::GetFont(int id) {
    return id == kLineFont ? m_first.font2 : m_first.font;
}

// Nothing changes on the orders, so no reread is needed. The setter's result is not passed on, and
// no message is shown from here.
void OrderDisplayStore::SaveDefaults() {
    m_chart->SaveSelectedOrderDisplayAsDefault();
}

void OrderDisplayStore::RestoreUserDefaults() {
    // true asks for the stored user defaults; the reread lets the next load show the reset values.
    m_chart->ResetSelectedDrawnOrdersDisplay(true);
    Refresh();
}

void OrderDisplayStore::RestoreFactoryDefaults() {
    // false asks for the built-in values instead of the stored ones.
    m_chart->ResetSelectedDrawnOrdersDisplay(false);
    Refresh();
}

}  // namespace order_page
