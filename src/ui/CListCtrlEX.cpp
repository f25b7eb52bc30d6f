/*
 * Places in-place editors over the cells of a tree-widget report list and routes their results. A
 * click on the row that was already current asks the owner's begin handler, which picks an edit
 * box or a drop-down list. EditSubLabel or ShowInPlaceList then uses PlaceOverCell to scroll the
 * cell into view and compute a rectangle, and builds the editor with a callback into
 * OnEndLabelEdit. That method either writes the text into the row or, for owner data, hands the
 * end to the owner. A filter on the header's viewport lets the owner veto a column resize when the
 * mouse is pressed on a divider.
 */
#include "ui/CListCtrlEX.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>
#include <cstdlib>

#include "ui/CInEdit.h"
#include "ui/CInList.h"

namespace {

constexpr int kDividerGrip = 4;  // pixels either side of a header divider that start a resize

Qt::Alignment HeaderAlignment(const QTreeWidget& list, int column) {
    const Qt::Alignment alignment =
        Qt::Alignment(list.headerItem()->data(column, Qt::TextAlignmentRole).toInt()) &
        Qt::AlignHorizontal_Mask;
    // Centre is tested before right, so a value carrying both bits yields centre; a value with
    // neither bit, justify included, yields left.
    return (alignment & Qt::AlignHCenter) ? Qt::AlignHCenter
           : (alignment & Qt::AlignRight) ? Qt::AlignRight
                                          : Qt::AlignLeft;
}

// The column whose right divider lies under x in the header, or -1.
int DividerAt(const QHeaderView& header, int x) {
    // Sections are walked in on-screen order, so when two dividers both lie within kDividerGrip of
    // x, the leftmost one wins.
    for (int visual = 0; visual < header.count(); ++visual) {
        const int logical = header.logicalIndex(visual);
        if (header.isSectionHidden(logical)) {
            continue;
        }
        const int right = header.sectionViewportPosition(logical) + header.sectionSize(logical);
        if (std::abs(x - right) <= kDividerGrip) {
            return logical;
        }
    }
    return -1;
}

}  // namespace

std::optional<CellPlace> PlaceOverCell(QTreeView& list, int item, int subItem) {
    QAbstractItemModel* model = list.model();
    if (!model || item < 0 || item >= model->rowCount() || subItem < 0 || subItem >= list.header()->count()) {
        return std::nullopt;
    }
    const QModelIndex first = model->index(item, 0);
    // Only the row is brought into view here; the column is handled below.
    QScrollBar& horizontal = *list.horizontalScrollBar();
    // scrollTo may also scroll sideways toward column 0; restoring the saved value keeps the
    // horizontal position as it was.
    const int scrolled = horizontal.value();
    list.scrollTo(first);
    horizontal.setValue(scrolled);
    const QHeaderView& header = *list.header();
    CellPlace place;
    const int visual = header.visualIndex(subItem);
    // Hidden columns take no space, so only visible sections before the cell's visual position add
    // to the offset; a moved column is placed by where it shows, not by its index.
    for (int before = 0; before < visual; ++before) {
        const int logical = header.logicalIndex(before);
        if (!header.isSectionHidden(logical)) {
            place.offset += header.sectionSize(logical);
        }
    }
    place.width = header.sectionSize(subItem);
    const QRect row = list.visualRect(first);
    // The row spans the whole header and starts at minus the scroll value, so adding offset to its
    // left gives the cell's x in the viewport.
    place.rowBounds = QRect(-horizontal.value(), row.top(), header.length(), row.height());
    const int start = place.offset + place.rowBounds.left();
    // The scroll bar may clamp the request, so rowBounds is shifted by the change actually made.
    // Example: offset 300, scroll 0, viewport 250 wide, maximum 200: start is 300, the scroll
    // becomes 200, rowBounds.left becomes -200, and the cell starts at x 100.
    if (start < 0 || start > list.viewport()->width()) {
        const int before = horizontal.value();
        horizontal.setValue(before + start);
        place.rowBounds.translate(-(horizontal.value() - before), 0);
    }
    return place;
}

CListCtrlEX::CListCtrlEX(QWidget* parent) : QTreeWidget(parent) {
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    // Header presses reach eventFilter through this before the header acts on them.
    header()->viewport()->installEventFilter(this);
}

std::string CListCtrlEX::CellText(int item, int subItem) const {
    const QTreeWidgetItem* row = topLevelItem(item);
    return row ? row->text(subItem).toStdString() : std::string();
}

CInEdit* CListCtrlEX::EditSubLabel(int item, int subItem) {
    const std::optional<CellPlace> place = PlaceOverCell(*this, item, subItem);
    if (!place) {
        return nullptr;
    }
    // Insets the box 4 pixels from the column's left and makes it 3 pixels narrower, cut at the
    // viewport's edge; QRect's corner form is inclusive, hence right - 1. Example: left 0, offset
    // 100, width 80 gives x 104 to 180.
    const int left = place->rowBounds.left() + place->offset + 4;
    const int right = std::min(left + place->width - 3, viewport()->width());
    const QRect rect(QPoint(left, place->rowBounds.top()), QPoint(right - 1, place->rowBounds.bottom()));
    // Initial key 1 puts the caret after the cell's text.
    auto* edit =
        new CInEdit(*this, rect, HeaderAlignment(*this, subItem), kEditorId, item, subItem,
                    CellText(item, subItem), 1, [this](const LabelEditEnd& end) { OnEndLabelEdit(end); });
    // m_editor is a QPointer, so it reads null once the editor deletes itself.
    m_editor = edit;
    return edit;
}

CInList* CListCtrlEX::ShowInPlaceList(int item, int subItem, std::vector<std::string> choices) {
    const std::optional<CellPlace> place = PlaceOverCell(*this, item, subItem);
    if (!place) {
        return nullptr;
    }
    const int left = place->rowBounds.left() + place->offset + 4;
    const int right = std::min(left + place->width - 3, viewport()->width());
    const QRect rect(QPoint(left, place->rowBounds.top()), QPoint(right - 1, place->rowBounds.bottom()));
    auto* list = new CInList(*this, rect, kEditorId, item, subItem, CellText(item, subItem),
                             std::move(choices), [this](const LabelEditEnd& end) { OnEndLabelEdit(end); });
    m_editor = list;
    return list;
}

void CListCtrlEX::mousePressEvent(QMouseEvent* event) {
    // Taken before the base class runs, because that call moves the current index.
    const QModelIndex index = indexAt(event->position().toPoint());
    const bool onFocusedRow = event->button() == Qt::LeftButton && index.isValid() &&
                              currentIndex().isValid() && currentIndex().row() == index.row();
    QTreeWidget::mousePressEvent(event);
    if (!onFocusedRow || !m_editLabels || !m_onBegin) {
        return;
    }
    // The handler fills in editor and choices on this request; a false answer, or an editor of
    // neither kind, opens nothing.
    LabelEditBegin begin;
    begin.item = index.row();
    begin.subItem = index.column();
    if (!m_onBegin(begin)) {
        return;
    }
    if (begin.editor == kLabelEditBox) {
        EditSubLabel(begin.item, begin.subItem);
    } else if (begin.editor == kLabelEditList) {
        ShowInPlaceList(begin.item, begin.subItem, std::move(begin.choices));
    }
}

void CListCtrlEX::OnEndLabelEdit(const LabelEditEnd& end) {
    // Without an end handler, an owner-data list drops the result.
    if (m_ownerData) {
        if (m_onEnd) {
            m_onEnd(end);
        }
        return;
    }
    // An absent text, as from a cancelled drop-down list, leaves the cell alone; an empty one
    // still clears it.
    if (end.text) {
        if (QTreeWidgetItem* row = topLevelItem(end.item)) {
            row->setText(end.subItem, QString::fromStdString(*end.text));
        }
    }
}

bool CListCtrlEX::eventFilter(QObject* watched, QEvent* event) {
    // The owner may forbid resizing a column before the drag starts.
    if (watched == header()->viewport() && event->type() == QEvent::MouseButtonPress && m_onTrack) {
        // Returning true swallows the press, so the header never starts the resize.
        const int column = DividerAt(*header(), static_cast<QMouseEvent*>(event)->position().toPoint().x());
        if (column >= 0 && m_onTrack(column)) {
            return true;
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}
