#pragma once

#include "ui/OwnerDrawCombo.h"

// The pen width and pen style pickers: five entries each, drawn as lines in
// the window-text colour, with their names beside them when asked. They fill
// themselves when made, so a page binding one to its template gets a filled
// list; pages show a stored value with the select call and read the get call.
class LineThickCombo : public OwnerDrawCombo {
public:
    explicit LineThickCombo(QWidget* parent = nullptr);

    // Empties the list and adds "Fine" (1) to "Fat" (5), the first selected.
    void InitList();
    // The selected entry's width, 0 for none.
    int GetSelectedWidth() const;
    // The first entry of that width, or the first entry.
    void SelectWidth(int width);
    void SetShowNames(bool show) { m_showNames = show; }

    void DrawItem(plat::GdiCanvas& canvas, const ComboDrawItem& item) override;
    int MeasureItem(int index) override;

private:
    bool m_showNames = false;
};

class LineStyleCombo : public OwnerDrawCombo {
public:
    explicit LineStyleCombo(QWidget* parent = nullptr);

    // Empties the list and adds "Solid" (PS_SOLID) to "Dash Dot Dot", the first selected.
    void InitList();
    // The selected entry's PS_ style, 0 for none.
    int GetSelectedStyle() const;
    // The first entry of that style, or the first entry.
    void SelectStyle(int style);
    void SetShowNames(bool show) { m_showNames = show; }

    void DrawItem(plat::GdiCanvas& canvas, const ComboDrawItem& item) override;
    int MeasureItem(int index) override;

private:
    bool m_showNames = false;
};
