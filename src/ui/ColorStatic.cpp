/*
 * Keeps the label's text and background colours as COLORREF values and moves them into its
 * palette. The constructor takes the background from the active button colour, sets a bold font
 * and then applies both colours; SetTextColor applies them again and repaints.
 */
#include "ui/ColorStatic.h"

#include <QPalette>

#include "platform/GdiObjects.h"
#include "platform/gui/QtFonts.h"
#include "ui/ColorRef.h"

namespace {

QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

}  // namespace

CColorStatic::CColorStatic(QWidget* parent)
    : QLabel(parent),
      m_backgroundColor(ToColorRef(palette().color(QPalette::Active, QPalette::Button))),
      m_font(plat::PointFont(100, "Arial")) {
    m_font.lfWeight = FW_BOLD;
    setFont(plat::MakeQFont(m_font, logicalDpiY()));
    // Without automatic filling, the palette's Window colour would not be painted behind the text.
    setAutoFillBackground(true);
    ApplyColors();
}

void CColorStatic::SetTextColor(COLORREF color) {
    m_textColor = color;
    ApplyColors();
    repaint();
}

void CColorStatic::ApplyColors() {
    QPalette colors = palette();
    // All three colour groups get the same pair, so the label keeps its colours when its window is
    // inactive or the label is disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Window, ToQColor(m_backgroundColor));
        colors.setColor(group, QPalette::WindowText, ToQColor(m_textColor));
    }
    setPalette(colors);
}
