#pragma once

#include <QPalette>

#include "platform/WinTypes.h"
#include "platform/gui/ComboBoxControl.h"

class QPaintEvent;

namespace plat {
class GdiCanvas;
}

// What DrawItem is told about the entry it draws.
struct ComboDrawItem {
    int index = -1;  // -1: the edit field of an empty selection
    RECT rect{0, 0, 0, 0};
    bool selected = false;
    bool focused = false;
    bool disabled = false;
    bool editPart = false;  // the closed combo's field rather than the list
};

// A drop-down list whose entries, in the list and in the closed field, are
// drawn by DrawItem on a GDI canvas and are MeasureItem pixels high.
class OwnerDrawCombo : public plat::ComboBoxControl {
public:
    explicit OwnerDrawCombo(QWidget* parent = nullptr);

    void showPopup() override;

    virtual void DrawItem(plat::GdiCanvas& canvas, const ComboDrawItem& item) = 0;
    virtual int MeasureItem(int index) = 0;

    // The desktop's colours the drawing follows.
    COLORREF WindowColor() const { return ColorOf(QPalette::Base); }
    COLORREF WindowTextColor() const { return ColorOf(QPalette::Text); }
    COLORREF HighlightColor() const { return ColorOf(QPalette::Highlight); }
    COLORREF HighlightTextColor() const { return ColorOf(QPalette::HighlightedText); }
    // Stands for the inactive caption text of disabled entries.
    COLORREF InactiveTextColor() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    // The background, text colour and focus rectangle of a line or colour
    // entry, drawn before its content: the highlight with the inverse text
    // colour when selected, the focus rectangle over the whole entry.
    void DrawBackground(plat::GdiCanvas& canvas, const ComboDrawItem& item) const;

private:
    COLORREF ColorOf(QPalette::ColorRole role) const;

    // The list and its drawing are made when it first drops: a page of
    // pickers would otherwise make a list view for each, most never opened.
    bool m_listDrawn = false;
};
