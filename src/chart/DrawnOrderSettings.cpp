// The order preference page's operations: each applies one display value to
// every selected drawn order of the chart, under the order lock. They touch
// no change flag and redraw nothing; the page redraws.

#include <cstring>
#include <string>

#include "chart/CChart.h"

namespace {

using TRAPI::DrawnOrder;
using TRAPI::DrawnOrderDisplay;
using Pen = LOGPEN DrawnOrderDisplay::*;
using Font = LOGFONT DrawnOrderDisplay::*;

// The three profit-unit bits together; SetProfitUnit masks out the chosen one to get the other
// two.
constexpr std::uint32_t kProfitUnits =
    TRAPI::kProfitInDollars | TRAPI::kProfitInPercent | TRAPI::kProfitInPips;

// Applies a change to each selected drawn order. The lock from LockOrders is held for the whole
// loop and released when the function returns, so every helper below runs under it; with no
// selection nothing changes.
template <class Change>
void ChangeSelected(CChart& chart, Change change) {
    const auto lock = chart.LockOrders();
    for (DrawnOrder* order : chart.SelectedDrawnOrders()) {
        change(*order);
    }
}

template <class T>
void SetField(CChart& chart, T DrawnOrderDisplay::*field, const T& value) {
    // Assigns one whole member of the display record, chosen by member pointer, to every selected
    // order.
    ChangeSelected(chart, [&](DrawnOrder& order) { order.Display().*field = value; });
}

void SetPenColor(CChart& chart, Pen pen, COLORREF color) {
    // Changes only the colour of the chosen pen, keeping its style and width.
    ChangeSelected(chart, [&](DrawnOrder& order) { (order.Display().*pen).lopnColor = color; });
}

void SetPenStyle(CChart& chart, Pen pen, int style) {
    // The style int is cast to UINT because LOGPEN stores it that way.
    ChangeSelected(chart,
                   [&](DrawnOrder& order) { (order.Display().*pen).lopnStyle = static_cast<UINT>(style); });
}

// Width x only: the page has one width box, and width y keeps what it was.
void SetPenWidth(CChart& chart, Pen pen, int width) {
    ChangeSelected(chart, [&](DrawnOrder& order) { (order.Display().*pen).lopnWidth.x = width; });
}

// A face that does not fit the record (with its terminating NUL) keeps the
// old face: cut short it would name another font.
void SetFaceAndSize(CChart& chart, Font font, const std::string& face, int points) {
    ChangeSelected(chart, [&](DrawnOrder& order) {
        LOGFONT& f = order.Display().*font;
        // An empty face keeps the old one. LF_FACESIZE counts the NUL, so a face of LF_FACESIZE -
        // 1 characters is the longest taken.
        if (!face.empty() && face.size() < static_cast<std::size_t>(LF_FACESIZE)) {
            // The whole face buffer is zeroed first so no bytes of a longer old face remain after
            // the copy, and the copied name ends in NUL.
            std::memset(f.lfFaceName, 0, sizeof f.lfFaceName);
            std::memcpy(f.lfFaceName, face.data(), face.size());
        }
        // Zero points keeps the current height; otherwise points are stored in tenths, so 12
        // becomes 120.
        if (points != 0) {
            f.lfHeight = points * 10;
        }
    });
}

void SetHeight(CChart& chart, Font font, int tenths) {
    // Unlike SetFaceAndSize, the value goes into lfHeight as given, without scaling.
    ChangeSelected(chart, [&](DrawnOrder& order) { (order.Display().*font).lfHeight = tenths; });
}

void SetBold(CChart& chart, Font font, bool bold) {
    // Bold and normal are the two standard weights; any other weight the record held is replaced.
    ChangeSelected(chart,
                   [&](DrawnOrder& order) { (order.Display().*font).lfWeight = bold ? FW_BOLD : FW_NORMAL; });
}

void SetItalic(CChart& chart, Font font, bool italic) {
    // lfItalic is a byte flag, written as 1 or 0.
    ChangeSelected(chart, [&](DrawnOrder& order) { (order.Display().*font).lfItalic = italic ? 1 : 0; });
}

// lineText: the item word of the position line, else of the order box.
void SetTextItem(CChart& chart, bool lineText, std::uint32_t item, bool show) {
    ChangeSelected(chart, [&](DrawnOrder& order) {
        if (lineText) {
            // The position line's items live in the second flag word, the order box's in the
            // first.
            order.SetOrClearFlagBits2(item, show);
        } else {
            order.SetOrClearFlagBits(item, show);
        }
    });
}

// The profit units are radio buttons: checking one clears the other two,
// unchecking it sets them.
void SetProfitUnit(CChart& chart, bool lineText, std::uint32_t unit, bool show) {
    ChangeSelected(chart, [&](DrawnOrder& order) {
        // With unit kProfitInDollars, for example, others holds the percent and pips bits.
        const std::uint32_t others = kProfitUnits & ~unit;
        if (lineText) {
            order.SetOrClearFlagBits2(unit, show);
            // Setting the others after the unit leaves the unit's own bit as chosen, since others
            // never contains it.
            order.SetOrClearFlagBits2(others, !show);
        } else {
            order.SetOrClearFlagBits(unit, show);
            order.SetOrClearFlagBits(others, !show);
        }
    });
}

}  // namespace

// --- Pens: colour, style, width.

void CChart::SetSelectedOrdersWorkLOutlineColor(COLORREF color) {
    // Each pen operation picks one LOGPEN member of the display record and hands it to the
    // matching helper, so all of them share its locking and selection rules.
    SetPenColor(*this, &DrawnOrderDisplay::workLongOutline, color);
}
void CChart::SetSelectedOrdersWorkLOutlineStyle(int style) {
    SetPenStyle(*this, &DrawnOrderDisplay::workLongOutline, style);
}
void CChart::SetSelectedOrdersWorkLOutlineWidth(int width) {
    // Sets width x only; width y of the outline pen keeps its old value.
    SetPenWidth(*this, &DrawnOrderDisplay::workLongOutline, width);
}
void CChart::SetSelectedOrdersWorkSOutlineColor(COLORREF color) {
    SetPenColor(*this, &DrawnOrderDisplay::workShortOutline, color);
}
void CChart::SetSelectedOrdersWorkSOutlineStyle(int style) {
    SetPenStyle(*this, &DrawnOrderDisplay::workShortOutline, style);
}
void CChart::SetSelectedOrdersWorkSOutlineWidth(int width) {
    SetPenWidth(*this, &DrawnOrderDisplay::workShortOutline, width);
}
// Fill outlines differ from work outlines only in the member they target.
void CChart::SetSelectedOrdersFillLOutlineColor(COLORREF color) {
    SetPenColor(*this, &DrawnOrderDisplay::fillLongOutline, color);
}
void CChart::SetSelectedOrdersFillLOutlineStyle(int style) {
    SetPenStyle(*this, &DrawnOrderDisplay::fillLongOutline, style);
}
void CChart::SetSelectedOrdersFillLOutlineWidth(int width) {
    SetPenWidth(*this, &DrawnOrderDisplay::fillLongOutline, width);
}
void CChart::SetSelectedOrdersFillSOutlineColor(COLORREF color) {
    SetPenColor(*this, &DrawnOrderDisplay::fillShortOutline, color);
}
void CChart::SetSelectedOrdersFillSOutlineStyle(int style) {
    SetPenStyle(*this, &DrawnOrderDisplay::fillShortOutline, style);
}
void CChart::SetSelectedOrdersFillSOutlineWidth(int width) {
    SetPenWidth(*this, &DrawnOrderDisplay::fillShortOutline, width);
}
void CChart::SetSelectedOrdersOcoConnectionsPenStyle(int style) {
    SetPenStyle(*this, &DrawnOrderDisplay::ocoConnectionsPen, style);
}
void CChart::SetSelectedOrdersOcoConnectionsPenWidth(int width) {
    SetPenWidth(*this, &DrawnOrderDisplay::ocoConnectionsPen, width);
}
// OCO stop and limit have separate outline and line pens; each setter touches only its named
// member.
void CChart::SetSelectedOrdersOcoStpOutlineColor(COLORREF color) {
    SetPenColor(*this, &DrawnOrderDisplay::ocoStopOutline, color);
}
void CChart::SetSelectedOrdersOcoStpOutlineStyle(int style) {
    SetPenStyle(*this, &DrawnOrderDisplay::ocoStopOutline, style);
}
void CChart::SetSelectedOrdersOcoStpOutlineWidth(int width) {
    SetPenWidth(*this, &DrawnOrderDisplay::ocoStopOutline, width);
}
void CChart::SetSelectedOrdersOcoLmtOutlineColor(COLORREF color) {
    SetPenColor(*this, &DrawnOrderDisplay::ocoLimitOutline, color);
}
void CChart::SetSelectedOrdersOcoLmtOutlineStyle(int style) {
    SetPenStyle(*this, &DrawnOrderDisplay::ocoLimitOutline, style);
}
void CChart::SetSelectedOrdersOcoLmtOutlineWidth(int width) {
    SetPenWidth(*this, &DrawnOrderDisplay::ocoLimitOutline, width);
}
void CChart::SetSelectedOrdersLongPositionPenColor(COLORREF color) {
    SetPenColor(*this, &DrawnOrderDisplay::longPositionPen, color);
}
void CChart::SetSelectedOrdersLongPositionPenStyle(int style) {
    SetPenStyle(*this, &DrawnOrderDisplay::longPositionPen, style);
}
void CChart::SetSelectedOrdersLongPositionPenWidth(int width) {
    SetPenWidth(*this, &DrawnOrderDisplay::longPositionPen, width);
}
void CChart::SetSelectedOrdersShortPositionPenColor(COLORREF color) {
    SetPenColor(*this, &DrawnOrderDisplay::shortPositionPen, color);
}
void CChart::SetSelectedOrdersShortPositionPenStyle(int style) {
    SetPenStyle(*this, &DrawnOrderDisplay::shortPositionPen, style);
}
void CChart::SetSelectedOrdersShortPositionPenWidth(int width) {
    SetPenWidth(*this, &DrawnOrderDisplay::shortPositionPen, width);
}
void CChart::SetSelectedOrdersOcoStpLineColor(COLORREF color) {
    SetPenColor(*this, &DrawnOrderDisplay::ocoStopLine, color);
}
void CChart::SetSelectedOrdersOcoStpLineStyle(int style) {
    SetPenStyle(*this, &DrawnOrderDisplay::ocoStopLine, style);
}
void CChart::SetSelectedOrdersOcoStpLineWidth(int width) {
    SetPenWidth(*this, &DrawnOrderDisplay::ocoStopLine, width);
}
void CChart::SetSelectedOrdersOcoLmtLineColor(COLORREF color) {
    SetPenColor(*this, &DrawnOrderDisplay::ocoLimitLine, color);
}
void CChart::SetSelectedOrdersOcoLmtLineStyle(int style) {
    SetPenStyle(*this, &DrawnOrderDisplay::ocoLimitLine, style);
}
void CChart::SetSelectedOrdersOcoLmtLineWidth(int width) {
    SetPenWidth(*this, &DrawnOrderDisplay::ocoLimitLine, width);
}

// --- Colours and show flags.

void CChart::SetSelectedOrdersFilledLColor(COLORREF color) {
    // Colours and flags are plain members, so SetField assigns each one whole to every selected
    // order.
    SetField(*this, &DrawnOrderDisplay::filledLongColor, color);
}
void CChart::SetSelectedOrdersFilledSColor(COLORREF color) {
    SetField(*this, &DrawnOrderDisplay::filledShortColor, color);
}
// The text colours of the two fonts are separate members, fontColor and font2Color.
void CChart::SetSelectedOrdersFontColor(COLORREF color) {
    SetField(*this, &DrawnOrderDisplay::fontColor, color);
}
void CChart::SetSelectedOrdersFont2Color(COLORREF color) {
    SetField(*this, &DrawnOrderDisplay::font2Color, color);
}
// Each show flag is written as given to its bool member for every selected order.
void CChart::SetSelectedOrdersShowPlacement(bool show) {
    SetField(*this, &DrawnOrderDisplay::showPlacement, show);
}
void CChart::SetSelectedOrdersShowPosition(bool show) {
    SetField(*this, &DrawnOrderDisplay::showPosition, show);
}
void CChart::SetSelectedOrdersShowOrderArrow(bool show) {
    SetField(*this, &DrawnOrderDisplay::showOrderArrow, show);
}
void CChart::SetSelectedOrdersShowOcoConnections(bool show) {
    SetField(*this, &DrawnOrderDisplay::showOcoConnections, show);
}
void CChart::SetSelectedOrdersShowOcoPositionlines(bool show) {
    SetField(*this, &DrawnOrderDisplay::showOcoPositionLines, show);
}
void CChart::SetSelectedOrdersShowOcoOrderArrows(bool show) {
    SetField(*this, &DrawnOrderDisplay::showOcoOrderArrows, show);
}
void CChart::SetSelectedOrdersShowTextLeft(bool left) {
    SetField(*this, &DrawnOrderDisplay::showTextLeft, left);
}
void CChart::SetSelectedOrdersShowLineTextLeft(bool left) {
    SetField(*this, &DrawnOrderDisplay::showLineTextLeft, left);
}

// --- Fonts.

void CChart::SetSelectedOrdersFont(const std::string& face, int points) {
    // Applies face and point size together; either part is skipped when it is empty or zero.
    SetFaceAndSize(*this, &DrawnOrderDisplay::font, face, points);
}
void CChart::SetSelectedOrdersFontBold(bool bold) {
    // Bold and italic touch only the weight or italic byte of the primary font.
    SetBold(*this, &DrawnOrderDisplay::font, bold);
}
void CChart::SetSelectedOrdersFontItalic(bool italic) {
    SetItalic(*this, &DrawnOrderDisplay::font, italic);
}
void CChart::SetSelectedOrdersFont2(const std::string& face, int points) {
    // The second font has the same face, size, bold and italic operations over the font2 member.
    SetFaceAndSize(*this, &DrawnOrderDisplay::font2, face, points);
}
void CChart::SetSelectedOrdersFont2Bold(bool bold) {
    SetBold(*this, &DrawnOrderDisplay::font2, bold);
}
void CChart::SetSelectedOrdersFont2Italic(bool italic) {
    SetItalic(*this, &DrawnOrderDisplay::font2, italic);
}
// These set lfHeight directly, so callers pass tenths rather than points, such as 120 for 12.
void CChart::SetSelectedOrdersFontHeight(int tenths) {
    SetHeight(*this, &DrawnOrderDisplay::font, tenths);
}
void CChart::SetSelectedOrdersFont2Height(int tenths) {
    SetHeight(*this, &DrawnOrderDisplay::font2, tenths);
}

// --- Text items of the order box.

void CChart::SetSelectedOrdersTextItem_ShowText(bool show) {
    // Order box items: each call sets or clears one item bit in the first flag word of every
    // selected order.
    SetTextItem(*this, false, TRAPI::kShowText, show);
}
void CChart::SetSelectedOrdersTextItem_Buy(bool show) {
    SetTextItem(*this, false, TRAPI::kShowSide, show);
}
void CChart::SetSelectedOrdersTextItem_Quantity(bool show) {
    SetTextItem(*this, false, TRAPI::kShowQuantity, show);
}
void CChart::SetSelectedOrdersTextItem_Type(bool show) {
    SetTextItem(*this, false, TRAPI::kShowType, show);
}
void CChart::SetSelectedOrdersTextItem_Price(bool show) {
    SetTextItem(*this, false, TRAPI::kShowPrice, show);
}
void CChart::SetSelectedOrdersTextItem_Status(bool show) {
    SetTextItem(*this, false, TRAPI::kShowStatus, show);
}
// kShowDuration is the bit behind the GtcDay item.
void CChart::SetSelectedOrdersTextItem_GtcDay(bool show) {
    SetTextItem(*this, false, TRAPI::kShowDuration, show);
}
void CChart::SetSelectedOrdersTextItem_AutoTrailing(bool show) {
    SetTextItem(*this, false, TRAPI::kShowAutoTrailing, show);
}
// Turning profit display on or off here does not change which unit bit is set.
void CChart::SetSelectedOrdersTextItem_ProfitLoss(bool show) {
    SetTextItem(*this, false, TRAPI::kShowProfit, show);
}
// Dollars, percent and pips go through SetProfitUnit, so each call changes all three unit bits,
// not only its own.
void CChart::SetSelectedOrdersTextItem_Dollars(bool show) {
    SetProfitUnit(*this, false, TRAPI::kProfitInDollars, show);
}
void CChart::SetSelectedOrdersTextItem_Percent(bool show) {
    SetProfitUnit(*this, false, TRAPI::kProfitInPercent, show);
}
void CChart::SetSelectedOrdersTextItem_Pips(bool show) {
    SetProfitUnit(*this, false, TRAPI::kProfitInPips, show);
}

// --- Text items of the position line.

void CChart::SetSelectedOrdersLineTextItem_ShowText(bool show) {
    // The same items for the position line, written to the second flag word.
    SetTextItem(*this, true, TRAPI::kShowText, show);
}
void CChart::SetSelectedOrdersLineTextItem_Buy(bool show) {
    SetTextItem(*this, true, TRAPI::kShowSide, show);
}
void CChart::SetSelectedOrdersLineTextItem_Quantity(bool show) {
    SetTextItem(*this, true, TRAPI::kShowQuantity, show);
}
void CChart::SetSelectedOrdersLineTextItem_Type(bool show) {
    SetTextItem(*this, true, TRAPI::kShowType, show);
}
void CChart::SetSelectedOrdersLineTextItem_Price(bool show) {
    SetTextItem(*this, true, TRAPI::kShowPrice, show);
}
void CChart::SetSelectedOrdersLineTextItem_Status(bool show) {
    SetTextItem(*this, true, TRAPI::kShowStatus, show);
}
void CChart::SetSelectedOrdersLineTextItem_GtcDay(bool show) {
    SetTextItem(*this, true, TRAPI::kShowDuration, show);
}
void CChart::SetSelectedOrdersLineTextItem_AutoTrailing(bool show) {
    SetTextItem(*this, true, TRAPI::kShowAutoTrailing, show);
}
void CChart::SetSelectedOrdersLineTextItem_ProfitLoss(bool show) {
    SetTextItem(*this, true, TRAPI::kShowProfit, show);
}
// As for the order box, each unit call rewrites all three unit bits, here in the second flag word.
void CChart::SetSelectedOrdersLineTextItem_Dollars(bool show) {
    SetProfitUnit(*this, true, TRAPI::kProfitInDollars, show);
}
void CChart::SetSelectedOrdersLineTextItem_Percent(bool show) {
    SetProfitUnit(*this, true, TRAPI::kProfitInPercent, show);
}
void CChart::SetSelectedOrdersLineTextItem_Pips(bool show) {
    SetProfitUnit(*this, true, TRAPI::kProfitInPips, show);
}

// --- Defaults.

bool CChart::SaveSelectedOrderDisplayAsDefault() {
    // Starts true, so with no selection the result is true.
    bool saved = true;
    // Save is called before the && so every selected order saves even after an earlier failure;
    // the result is true only if all saves succeed.
    ChangeSelected(*this, [&](DrawnOrder& order) { saved = order.GetDisplay().Save() && saved; });
    return saved;
}

void CChart::ResetAllDrawnOrdersDisplay(bool useStored) {
    // Resets every drawn order, selected or not, under the same order lock the selection helpers
    // take.
    const auto lock = LockOrders();
    for (auto it = DrawnOrdersBegin(); it != DrawnOrdersEnd(); ++it) {
        // useStored is passed through unchanged to each order's reset.
        it->ResetDisplaySettings(useStored);
    }
}

void CChart::ResetSelectedDrawnOrdersDisplay(bool useStored) {
    // The same reset, for the selection only.
    ChangeSelected(*this, [&](DrawnOrder& order) { order.ResetDisplaySettings(useStored); });
}
