/*
 * Draws a combo box's drop-down rows and closed field through the subclass's DrawItem, on a
 * QtGdiCanvas over the current painter, and sizes rows with MeasureItem. Each row or field is
 * described as a ComboDrawItem in GDI terms. The list delegate is installed on the first showPopup
 * only. Palette colours are turned into COLORREF values for DrawBackground, which a subclass calls
 * before drawing a row's content.
 */
#include "ui/OwnerDrawCombo.h"

#include <QAbstractItemView>
#include <QStylePainter>
#include <QStyledItemDelegate>
#include <utility>

#include "platform/GdiCanvas.h"
#include "platform/gui/QtGdiCanvas.h"

namespace {

class OwnerDrawDelegate : public QStyledItemDelegate {
public:
    // The delegate is parented to the combo, so the combo deletes it, and m_combo refers to that
    // same parent.
    explicit OwnerDrawDelegate(OwnerDrawCombo& combo) : QStyledItemDelegate(&combo), m_combo(combo) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        ComboDrawItem item;
        item.index = index.row();
        // QRect's right() and bottom() are inclusive, while RECT edges are exclusive: a row at
        // left 0 and 100 wide has right() 99 and becomes right 100.
        item.rect =
            RECT{option.rect.left(), option.rect.top(), option.rect.right() + 1, option.rect.bottom() + 1};
        item.selected = (option.state & QStyle::State_Selected) != 0;
        item.focused = (option.state & QStyle::State_HasFocus) != 0;
        item.disabled = !(index.flags() & Qt::ItemIsEnabled);
        plat::QtGdiCanvas canvas(*painter);
        m_combo.DrawItem(canvas, item);
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        // Keeps the width the view offers and takes only the height from the subclass.
        return QSize(option.rect.width(), m_combo.MeasureItem(index.row()));
    }

private:
    OwnerDrawCombo& m_combo;
};

}  // namespace

OwnerDrawCombo::OwnerDrawCombo(QWidget* parent) : ComboBoxControl(false, false, parent) {}

void OwnerDrawCombo::showPopup() {
    // std::exchange returns false on the first call only, so the delegate is made once.
    if (!std::exchange(m_listDrawn, true)) {
        setItemDelegate(new OwnerDrawDelegate(*this));
    }
    ComboBoxControl::showPopup();
}

COLORREF OwnerDrawCombo::ColorOf(QPalette::ColorRole role) const {
    const QColor color = palette().color(QPalette::Active, role);
    return RGB(color.red(), color.green(), color.blue());
}

COLORREF OwnerDrawCombo::InactiveTextColor() const {
    const QColor color = palette().color(QPalette::Disabled, QPalette::Text);
    return RGB(color.red(), color.green(), color.blue());
}

void OwnerDrawCombo::DrawBackground(plat::GdiCanvas& canvas, const ComboDrawItem& item) const {
    canvas.FillSolidRect(item.rect, item.selected ? HighlightColor() : WindowColor());
    // XOR with 0xFFFFFF inverts each colour channel, so black text 0x000000 becomes white 0xFFFFFF
    // on the highlight.
    const COLORREF text = item.disabled   ? InactiveTextColor()
                          : item.selected ? (WindowTextColor() ^ 0xFFFFFF)
                                          : WindowTextColor();
    canvas.SetTextColor(text);
    if (item.focused) {
        canvas.DrawFocusRect(item.rect);
    }
}

void OwnerDrawCombo::paintEvent(QPaintEvent*) {
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // With text and icon cleared, the style draws only the frame and arrow, and DrawItem supplies
    // the field's content.
    option.currentText.clear();
    option.currentIcon = QIcon();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // Keeps DrawItem from painting over the frame or the arrow.
    painter.setClipRect(field);
    ComboDrawItem item;
    item.index = currentIndex();
    item.rect = RECT{field.left(), field.top(), field.right() + 1, field.bottom() + 1};
    item.selected = hasFocus();
    item.focused = hasFocus();
    item.disabled = !isEnabled();
    item.editPart = true;
    plat::QtGdiCanvas canvas(painter);
    DrawItem(canvas, item);
}
