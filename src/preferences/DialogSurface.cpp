#include "preferences/DialogSurface.h"

#include <QStyle>
#include <QStyleOptionSlider>
#include <QWidget>

#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/SliderControl.h"
#include "platform/gui/UpDownControl.h"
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
    return m_dialog.IsDlgButtonChecked(id) == BST_CHECKED;
}

void DialogSurface::SetCheck(int id, bool checked) {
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
    return selected < 0 ? std::string() : combo.GetLBText(selected);
}

void DialogSurface::SelectText(int id, std::string_view text) {
    plat::ComboBoxControl& combo = m_dialog.Combo(id);
    const int found = combo.FindStringExact(-1, text);
    if (found >= 0) {
        combo.SetCurSel(found);
    }
}

void DialogSurface::Show(int id, bool visible) {
    m_dialog.ShowWindow(id, visible ? SW_SHOW : SW_HIDE);
}

void DialogSurface::SetSpinPos(int id, int pos) {
    m_dialog.UpDown(id).SetPos(pos);
}

int DialogSurface::GetTrackPos(int id) const {
    return m_dialog.Item<plat::SliderControl>(id).value();
}

void DialogSurface::SetTrackPos(int id, int position) {
    m_dialog.Item<plat::SliderControl>(id).setValue(position);
}

void DialogSurface::SetTrackRange(int id, int lower, int upper) {
    m_dialog.Item<plat::SliderControl>(id).setRange(lower, upper);
}

void DialogSurface::PlaceUnderThumb(int id, int trackbar) {
    QWidget* control = m_dialog.GetDlgItem(id);
    auto* slider = dynamic_cast<plat::SliderControl*>(m_dialog.GetDlgItem(trackbar));
    if (!control || !slider) {
        return;
    }
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QRect thumb =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider);
    const int centre = slider->x() + thumb.left() + thumb.width() / 2;
    control->move(centre - control->width() / 2, control->y());
}

}  // namespace prefs
