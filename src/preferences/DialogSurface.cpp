/*
 * Implements ControlSurface over one plat::Dialog held by reference, without owning it. Text,
 * check and enable calls go to the dialog's item functions, and combo selections go to its
 * ComboBoxControl. Colour, line style and line width go through Item<T>, typed as the picker each
 * call names.
 */
#include "preferences/DialogSurface.h"

#include <QWidget>

#include "platform/gui/ComboBoxControl.h"
#include "ui/ColorPicker.h"
#include "ui/LinePicker.h"

namespace prefs {

std::string DialogSurface::GetText(int id) const {
    return m_dialog.GetDlgItemText(id);
}

void DialogSurface::SetText(int id, std::string_view text) {
    m_dialog.SetDlgItemText(id, text);
}

bool DialogSurface::GetCheck(int id) const {
    // Only BST_CHECKED counts as checked, so an indeterminate box reads as false.
    return m_dialog.IsDlgButtonChecked(id) == BST_CHECKED;
}

void DialogSurface::SetCheck(int id, bool checked) {
    // true maps to BST_CHECKED and false to BST_UNCHECKED; the indeterminate state is never set
    // from here.
    m_dialog.CheckDlgButton(id, checked ? BST_CHECKED : BST_UNCHECKED);
}

int DialogSurface::GetCurSel(int id) const {
    return m_dialog.Combo(id).GetCurSel();
}

void DialogSurface::SetCurSel(int id, int index) {
    m_dialog.Combo(id).SetCurSel(index);
}

COLORREF DialogSurface::GetColor(int id) const {
    return m_dialog.Item<ColorPickerCB>(id).GetSelectedColor();
}

void DialogSurface::SelectColor(int id, COLORREF color) {
    m_dialog.Item<ColorPickerCB>(id).SelectColor(color);
}

int DialogSurface::GetLineStyle(int id) const {
    return m_dialog.Item<LineStyleCombo>(id).GetSelectedStyle();
}

void DialogSurface::SelectLineStyle(int id, int style) {
    m_dialog.Item<LineStyleCombo>(id).SelectStyle(style);
}

int DialogSurface::GetLineWidth(int id) const {
    return m_dialog.Item<LineThickCombo>(id).GetSelectedWidth();
}

void DialogSurface::SelectLineWidth(int id, int width) {
    m_dialog.Item<LineThickCombo>(id).SelectWidth(width);
}

void DialogSurface::Enable(int id, bool enable) {
    m_dialog.EnableWindow(id, enable);
}

void DialogSurface::Repaint() {
    m_dialog.update();
}

std::string DialogSurface::GetSelectedText(int id) const {
    const plat::ComboBoxControl& combo = m_dialog.Combo(id);
    const int selected = combo.GetCurSel();
    // With no selection (a negative index) the result is an empty string, so it cannot be told
    // apart from a selected empty item.
    return selected < 0 ? std::string() : combo.GetLBText(selected);
}

void DialogSurface::SelectText(int id, std::string_view text) {
    plat::ComboBoxControl& combo = m_dialog.Combo(id);
    // -1 as the start makes FindStringExact search the whole list from its beginning.
    const int found = combo.FindStringExact(-1, text);
    // When no item matches exactly, the current selection is left as it was.
    if (found >= 0) {
        combo.SetCurSel(found);
    }
}

}  // namespace prefs
