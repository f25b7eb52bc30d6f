/*
 * Fills two owner-drawn combo boxes from fixed five-entry tables, one of pen widths and one of pen
 * styles, and keeps each entry's value as item data. Both draw an entry as a horizontal line
 * through DrawLine: the width picker varies the width of a solid pen, and the style picker varies
 * the style at width 3. Selecting by value searches the item data and falls back to the first
 * entry.
 */
#include "ui/LinePicker.h"

#include <QFontMetrics>
#include <array>
#include <string_view>

#include "platform/GdiCanvas.h"

namespace {

struct LineEntry {
    std::string_view name;
    int data;
};

constexpr std::array<LineEntry, 5> kWidths{
    {{"Fine", 1}, {"Thin", 2}, {"Medium", 3}, {"Thick", 4}, {"Fat", 5}}};
constexpr std::array<LineEntry, 5> kStyles{{{"Solid", PS_SOLID},
                                            {"Dashed", PS_DASH},
                                            {"Dotted", PS_DOT},
                                            {"Dash Dot", PS_DASHDOT},
                                            {"Dash Dot Dot", PS_DASHDOTDOT}}};
constexpr int kItemHeight = 12;

// Replaces the contents in one batch, each name paired with its value widened to the item-data
// type, then selects entry 0.
void Fill(plat::ComboBoxControl& combo, const std::array<LineEntry, 5>& entries) {
    combo.ResetContent();
    std::array<plat::ComboBoxControl::Entry, 5> list;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        list[i] = {entries[i].name, static_cast<std::uintptr_t>(entries[i].data)};
    }
    combo.AddEntries(list);
    combo.SetCurSel(0);
}

int SelectedData(const plat::ComboBoxControl& combo) {
    const int index = combo.GetCurSel();
    return index < 0 ? 0 : static_cast<int>(combo.GetItemData(index));
}

void SelectData(plat::ComboBoxControl& combo, int data) {
    // A linear search in which the first match wins; an unknown value selects entry 0 rather than
    // clearing the selection.
    for (int index = 0; index < combo.GetCount(); ++index) {
        if (static_cast<int>(combo.GetItemData(index)) == data) {
            combo.SetCurSel(index);
            return;
        }
    }
    combo.SetCurSel(0);
}

// A line across the entry at mid-height, drawn with a geometric pen of the
// entry's width and style; when the name is shown, the line ends at a quarter
// of the entry's width and the name starts there.
void DrawLine(OwnerDrawCombo& combo, plat::GdiCanvas& canvas, const ComboDrawItem& item, bool showNames,
              DWORD penStyle, DWORD width) {
    // The line is inset 2 pixels on every side; with names shown, a 200 pixel wide entry gets a
    // line from left + 2 to left + 50, and the name is written from left + 50, 2 pixels below the
    // top.
    const int fullWidth = item.rect.right - item.rect.left;
    RECT area{item.rect.left + 2, item.rect.top + 2, item.rect.right - 2, item.rect.bottom - 2};
    if (showNames) {
        area.right = item.rect.left + fullWidth / 4;
        canvas.SetBkMode(TRANSPARENT);
        canvas.TextOut(area.right, item.rect.top + 2, combo.GetLBText(item.index));
    }
    const LOGBRUSH brush{BS_SOLID, combo.WindowTextColor(), 0};
    // The previous pen is kept and selected again after the line, leaving the canvas's pen as it
    // was.
    const plat::GdiPen old = canvas.SelectPen(plat::ExtCreatePen(PS_GEOMETRIC | penStyle, width, brush));
    const int middle = (area.top + area.bottom) / 2;
    canvas.MoveTo(area.left, middle);
    canvas.LineTo(area.right, middle);
    canvas.SelectPen(old);
}

}  // namespace

LineThickCombo::LineThickCombo(QWidget* parent) : OwnerDrawCombo(parent) {
    InitList();
}

void LineThickCombo::InitList() {
    Fill(*this, kWidths);
}

int LineThickCombo::GetSelectedWidth() const {
    return SelectedData(*this);
}

void LineThickCombo::SelectWidth(int width) {
    SelectData(*this, width);
}

void LineThickCombo::DrawItem(plat::GdiCanvas& canvas, const ComboDrawItem& item) {
    DrawBackground(canvas, item);
    if (item.index >= 0) {
        // The item data is the pen width, 1 to 5, drawn with a solid pen.
        DrawLine(*this, canvas, item, m_showNames, PS_SOLID, static_cast<DWORD>(GetItemData(item.index)));
    }
}

// Every entry has the same height: the font's line height when names are shown, 12 pixels
// otherwise.
int LineThickCombo::MeasureItem(int) {
    // The extent of "Mg" measured as text: as high as the font's ascent and descent.
    return m_showNames ? QFontMetrics(font()).height() : kItemHeight;
}

LineStyleCombo::LineStyleCombo(QWidget* parent) : OwnerDrawCombo(parent) {
    InitList();
}

void LineStyleCombo::InitList() {
    Fill(*this, kStyles);
}

int LineStyleCombo::GetSelectedStyle() const {
    return SelectedData(*this);
}

void LineStyleCombo::SelectStyle(int style) {
    SelectData(*this, style);
}

void LineStyleCombo::DrawItem(plat::GdiCanvas& canvas, const ComboDrawItem& item) {
    DrawBackground(canvas, item);
    if (item.index >= 0) {
        // The item data is the pen style; every entry is drawn 3 pixels wide.
        DrawLine(*this, canvas, item, m_showNames, static_cast<DWORD>(GetItemData(item.index)), 3);
    }
}

int LineStyleCombo::MeasureItem(int) {
    // Always 12 pixels, whether or not names are shown.
    return kItemHeight;
}
