#pragma once

#include <QLabel>

#include "platform/WinTypes.h"

// A static text with colours and a font of its own: black on the button face,
// "Arial" 10 points bold, until the owner changes them.
class CColorStatic : public QLabel {
public:
    explicit CColorStatic(QWidget* parent = nullptr);

    // Keeps the colour and repaints at once, so a value changing in a loop shows.
    void SetTextColor(COLORREF color);
    COLORREF TextColor() const { return m_textColor; }
    COLORREF BackgroundColor() const { return m_backgroundColor; }
    const LOGFONT& Font() const { return m_font; }

private:
    void ApplyColors();

    COLORREF m_backgroundColor;
    COLORREF m_textColor = RGB(0, 0, 0);
    LOGFONT m_font;
};
