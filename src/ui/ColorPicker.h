#pragma once

#include <optional>
#include <string_view>

#include "ui/OwnerDrawCombo.h"

class NamedColorTable;

// The colour picker: "Custom..." (white until given another colour) and the
// named colours, each drawn with its swatch. It fills itself when made.
// Choosing "Custom..." opens a colour dialog before the owner hears of the
// change, so the owner's SelChange handler reads the chosen colour.
class ColorPickerCB : public OwnerDrawCombo {
public:
    static constexpr std::string_view kCustom = "Custom...";

    explicit ColorPickerCB(const NamedColorTable& colors, QWidget* parent = nullptr);

    // The selected entry's colour; CB_ERR (0xFFFFFFFF) when none is selected.
    COLORREF GetSelectedColor() const;
    // Selects the named entry of the colour (never "Custom..."), or puts the
    // colour into "Custom..." and selects that; answers the colour selected before.
    COLORREF SelectColor(COLORREF color);
    // The index of the new entry, CB_ERR when it could not be added.
    int AddColor(std::string_view name, COLORREF color);
    // Empties the list and adds "Custom..." and the named colours.
    void FillColors();

    void DrawItem(plat::GdiCanvas& canvas, const ComboDrawItem& item) override;
    int MeasureItem(int index) override;
    void hidePopup() override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void OnSelectionChanged(int index);

    const NamedColorTable& m_colors;
    bool m_userAct = false;  // a selection change now comes from the user
};
