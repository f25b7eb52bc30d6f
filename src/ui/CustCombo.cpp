/*
 * Draws a combo whose entry texts live in a map keyed by index, apart from the list's own strings.
 * DrawItem paints the highlight or window colour, then writes the map's text in a small font, bold
 * for index 0. Every entry has the same fixed height, derived from the font's pixel size.
 */
#include "ui/CustCombo.h"

#include "platform/GdiCanvas.h"
#include "platform/GdiObjects.h"

namespace {

constexpr int kTextHeight = 8;  // pixels, as the entries' font is made
// The entries' font in points at 96 DPI: 8 pixels are 6 points.
constexpr int kTextTenths = kTextHeight * 72 * 10 / 96;

LOGFONT EntryFont(bool bold) {
    LOGFONT font = plat::PointFont(kTextTenths, "MS Sans Serif");
    font.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    return font;
}

}  // namespace

CustCombo::CustCombo(QWidget* parent) : OwnerDrawCombo(parent) {}

void CustCombo::SetDisplayText(int index, std::string_view text) {
    // An existing text for the index is overwritten; only ResetContent removes texts.
    m_texts[index] = std::string(text);
    update();
}

std::string CustCombo::GetDisplayText(int index) const {
    const auto found = m_texts.find(index);
    return found == m_texts.end() ? std::string() : found->second;
}

void CustCombo::ResetContent() {
    m_texts.clear();
    OwnerDrawCombo::ResetContent();
}

void CustCombo::DrawItem(plat::GdiCanvas& canvas, const ComboDrawItem& item) {
    canvas.FillSolidRect(item.rect, item.selected ? HighlightColor() : WindowColor());
    canvas.SetTextColor(item.selected ? HighlightTextColor() : WindowTextColor());
    // With no entry (index below zero), the background is still painted but no text is drawn.
    if (item.index < 0) {
        return;
    }
    canvas.SetBkMode(TRANSPARENT);
    canvas.SelectFont(EntryFont(item.index == 0));
    RECT area = item.rect;
    canvas.DrawText(GetDisplayText(item.index), area, DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

int CustCombo::MeasureItem(int) {
    // The height is fixed: the font's 8 pixels plus a 4-pixel margin, so 12 pixels at any DPI.
    return kTextHeight + 4;
}
