#include "ui/ColorPicker.h"

#include <QColorDialog>
#include <QFontMetrics>
#include <QTimer>
#include <vector>

#include "foundation/NamedColours.h"
#include "platform/GdiCanvas.h"

ColorPickerCB::ColorPickerCB(const NamedColorTable& colors, QWidget* parent)
    : OwnerDrawCombo(parent), m_colors(colors) {
    // A selection change comes before the activation that reports SelChange
    // to the owner, so the custom colour is in place when the owner reads it.
    connect(this, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (m_userAct) {
            OnSelectionChanged(index);
        }
    });
    FillColors();
}

COLORREF ColorPickerCB::GetSelectedColor() const {
    const int index = GetCurSel();
    return index < 0 ? static_cast<COLORREF>(CB_ERR) : static_cast<COLORREF>(GetItemData(index));
}

COLORREF ColorPickerCB::SelectColor(COLORREF color) {
    const COLORREF previous = GetSelectedColor();
    for (int index = 1; index < GetCount(); ++index) {
        if (static_cast<COLORREF>(GetItemData(index)) == color) {
            SetCurSel(index);
            return previous;
        }
    }
    for (int index = 0; index < GetCount(); ++index) {
        if (GetLBText(index).starts_with(kCustom)) {
            SetItemData(index, color);
            SetCurSel(index);
            update();
            break;
        }
    }
    return previous;
}

int ColorPickerCB::AddColor(std::string_view name, COLORREF color) {
    const int index = AddString(name);
    if (index >= 0) {
        SetItemData(index, color);
    }
    return index;
}

void ColorPickerCB::FillColors() {
    ResetContent();
    std::vector<Entry> entries{{kCustom, RGB(255, 255, 255)}};
    entries.reserve(m_colors.Entries().size() + 1);
    for (const NamedColor& color : m_colors.Entries()) {
        entries.push_back({color.name, color.color});
    }
    AddEntries(entries);
}

void ColorPickerCB::DrawItem(plat::GdiCanvas& canvas, const ComboDrawItem& item) {
    DrawBackground(canvas, item);
    if (item.index >= 0) {
        const int height = item.rect.bottom - item.rect.top;
        const RECT swatch{item.rect.left + 2, item.rect.top + 2, item.rect.left + height,
                          item.rect.bottom - 2};
        canvas.SetBkMode(TRANSPARENT);
        canvas.TextOut(item.rect.left + height + 2, item.rect.top + 2, GetLBText(item.index));
        const COLORREF color =
            item.disabled ? InactiveTextColor() : static_cast<COLORREF>(GetItemData(item.index));
        canvas.FillSolidRect(swatch, color);
        canvas.FrameRect(swatch, plat::GetStockBrush(BLACK_BRUSH));
    }
}

int ColorPickerCB::MeasureItem(int) {
    // The list's default entry height: the dialog font's line and a margin.
    return QFontMetrics(font()).height() + 4;
}

void ColorPickerCB::hidePopup() {
    // A pick in the list closes it first, then selects; the flag lasts
    // until the event that closed the list is done.
    m_userAct = true;
    QTimer::singleShot(0, this, [this] { m_userAct = false; });
    OwnerDrawCombo::hidePopup();
}

void ColorPickerCB::keyPressEvent(QKeyEvent* event) {
    m_userAct = true;
    OwnerDrawCombo::keyPressEvent(event);
    m_userAct = false;
}

void ColorPickerCB::wheelEvent(QWheelEvent* event) {
    m_userAct = true;
    OwnerDrawCombo::wheelEvent(event);
    m_userAct = false;
}

void ColorPickerCB::OnSelectionChanged(int index) {
    if (index < 0 || GetLBText(index) != kCustom) {
        return;
    }
    m_userAct = false;  // the dialog's own events are not picks
    // The dialog opens with its own default settings, not at the entry's colour.
    QColorDialog dialog(this);
    if (dialog.exec() == QDialog::Accepted) {
        const QColor chosen = dialog.selectedColor();
        SetItemData(index, RGB(chosen.red(), chosen.green(), chosen.blue()));
        update();
    }
}
