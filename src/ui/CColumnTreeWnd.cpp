/*
 * A tree widget that keeps each item's whole tab-separated line in a custom role on column 0 and
 * lets CellDelegate split it through ColumnTexts and draw every cell with the mark-up painter.
 * Header moves and resizes made by hand go to the owner's handler and are undone when it refuses;
 * m_headerPressed, set by the header viewport's event filter, tells those apart from the program's
 * own changes, and m_undoing stops the undo from reaching the handler again. Mouse presses steer
 * selection onto chart children, and double clicking a divider measures the column with
 * WidestText.
 */
#include "ui/CColumnTreeWnd.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <algorithm>

#include "foundation/MarkupPainter.h"
#include "platform/GdiObjects.h"
#include "platform/gui/QtGdiCanvas.h"
#include "ui/ColorRef.h"

namespace {

// The two roles differ, so storing the text never overwrites the data on the same column; the
// display role stays empty and the delegate draws everything.
constexpr int kTextRole = Qt::UserRole + 1;  // the whole tab-separated text, on column 0
constexpr int kDataRole = Qt::UserRole;      // the item's data, on column 0
constexpr int kFitMargin = 20;
constexpr int kHeaderPadding = 7;
// The cell text stands this far inside its row: 2 pixels above, 1 below.
constexpr int kTextTopInset = 2;
constexpr int kTextBottomInset = 1;

// QRect::right() is inclusive and RECT's right is exclusive, hence the +1: QRect(0, 0, 10, 5) has
// right() 9 and becomes RECT{0, 0, 10, 5}.
RECT RectOf(const QRect& rect) {
    return RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
}

// Always answers at least one part: "" gives {""}, "a\tb" gives {"a", "b"} and a trailing tab adds
// an empty last part, as in "a\t" giving {"a", ""}.
std::vector<std::string> SplitAtTabs(std::string_view text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t tab = text.find('\t', start);
        parts.emplace_back(
            text.substr(start, tab == std::string_view::npos ? std::string_view::npos : tab - start));
        if (tab == std::string_view::npos) {
            return parts;
        }
        start = tab + 1;
    }
}

}  // namespace

// Draws each cell: its background, its text through the cell mark-up aligned
// as its header item, and a sunken edge at its bottom and right.
class CColumnTreeWnd::CellDelegate final : public QStyledItemDelegate {
public:
    explicit CellDelegate(CColumnTreeWnd& tree) : QStyledItemDelegate(&tree), m_tree(tree) {}

    // The index is safe because ColumnTexts always returns exactly max(columnCount(), 1) texts;
    // the colours come from the tree's palette, switched to the highlight pair for a selected row.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const QTreeWidgetItem* item = m_tree.itemFromIndex(index);
        if (!item) {
            return;
        }
        const std::vector<std::string> texts = m_tree.ColumnTexts(*item);
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        const QPalette& palette = m_tree.palette();
        const COLORREF background = ToColorRef(palette.color(selected ? QPalette::Highlight : QPalette::Base));
        const COLORREF textColor =
            ToColorRef(palette.color(selected ? QPalette::HighlightedText : QPalette::Text));

        plat::QtGdiCanvas canvas(*painter);
        const RECT cell = RectOf(option.rect);
        canvas.FillSolidRect(cell, background);
        canvas.SetTextColor(textColor);
        canvas.SetBkMode(TRANSPARENT);
        // Two pixels in from the left edge and one in from the right, so the text clears the
        // sunken edge drawn last.
        const RECT textRect{cell.left + 2, cell.top + kTextTopInset, cell.right - 1,
                            cell.bottom - kTextBottomInset};
        const std::string& text = texts[static_cast<std::size_t>(index.column())];
        DrawMarkupText(canvas, textRect, text, HeaderAlignment(index.column()));
        canvas.DrawEdge(cell, BDR_SUNKENINNER, BF_BOTTOM | BF_RIGHT);
    }

    // A row holds the whole line of text at its insets: the base size is
    // that of the item's own (empty) text, which would cut the drawn one.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QSize size = QStyledItemDelegate::sizeHint(option, index);
        size.setHeight(
            std::max(size.height(), m_tree.fontMetrics().height() + kTextTopInset + kTextBottomInset));
        return size;
    }

private:
    // Centring is tested before right alignment, so a header item carrying both draws centred;
    // anything else draws left.
    UINT HeaderAlignment(int column) const {
        const int alignment = m_tree.headerItem()->data(column, Qt::TextAlignmentRole).toInt();
        return (alignment & Qt::AlignHCenter) ? DT_CENTER : (alignment & Qt::AlignRight) ? DT_RIGHT : DT_LEFT;
    }

    CColumnTreeWnd& m_tree;
};

// The header gets a fixed height of one font line plus 7 pixels, and the filter on its viewport is
// what sets m_headerPressed, so the move and resize slots can tell a hand-made change from a
// programmatic one.
CColumnTreeWnd::CColumnTreeWnd(QWidget* parent) : QTreeWidget(parent) {
    setItemDelegate(new CellDelegate(*this));
    setUniformRowHeights(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QHeaderView& columns = *header();
    columns.setSectionsMovable(true);
    columns.setFirstSectionMovable(false);
    columns.setStretchLastSection(false);
    columns.setFixedHeight(QFontMetrics(columns.font()).height() + kHeaderPadding);
    columns.viewport()->installEventFilter(this);
    connect(&columns, &QHeaderView::sectionMoved, this, [this](int logical, int oldVisual, int newVisual) {
        OnSectionMoved(logical, oldVisual, newVisual);
    });
    connect(&columns, &QHeaderView::sectionResized, this,
            [this](int logical, int oldSize, int newSize) { OnSectionResized(logical, oldSize, newSize); });
    connect(&columns, &QHeaderView::sectionHandleDoubleClicked, this,
            [this](int logical) { FitColumn(logical); });
}

// Extra widths beyond the titles are ignored, and columns without a width keep the header's
// default size.
void CColumnTreeWnd::SetColumns(const std::vector<std::string>& titles, const std::vector<int>& widths) {
    setColumnCount(static_cast<int>(titles.size()));
    QStringList labels;
    for (const std::string& title : titles) {
        labels << QString::fromStdString(title);
    }
    setHeaderLabels(labels);
    for (std::size_t column = 0; column < widths.size() && column < titles.size(); ++column) {
        header()->resizeSection(static_cast<int>(column), widths[column]);
    }
}

QTreeWidgetItem* CColumnTreeWnd::InsertItem(std::string_view text, QTreeWidgetItem* parent,
                                            std::uint32_t data) {
    auto* item = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(this);
    item->setData(0, kDataRole, QVariant::fromValue(data));
    SetItemText(*item, text);
    return item;
}

void CColumnTreeWnd::SetItemText(QTreeWidgetItem& item, std::string_view text) {
    item.setData(0, kTextRole, QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

std::string CColumnTreeWnd::GetItemText(const QTreeWidgetItem& item) const {
    return item.data(0, kTextRole).toString().toStdString();
}

std::uint32_t CColumnTreeWnd::GetItemData(const QTreeWidgetItem& item) {
    return item.data(0, kDataRole).value<std::uint32_t>();
}

std::vector<std::string> CColumnTreeWnd::ColumnTexts(const QTreeWidgetItem& item) const {
    const std::string text = GetItemText(item);
    std::vector<std::string> texts = SplitAtTabs(text);
    // Padded to the column count first so the swap below may index any logical column, even when
    // the text has fewer tabs than columns.
    texts.resize(std::max<std::size_t>(texts.size(), static_cast<std::size_t>(std::max(columnCount(), 1))));
    // Example with three columns and column 2 dragged into second place: "`AAPL\t5\t10" splits to
    // {"`AAPL", "5", "10"}, loses the backtick to give "AAPL", then swaps to {"AAPL", "10", "5"}.
    if (text.find('`') != std::string::npos) {
        if (!texts[0].empty()) {
            texts[0].erase(0, 1);
        }
        // logicalIndex answers -1 when there is no second visual place, which the check skips; an
        // answer of 1 swaps a text with itself.
        const int secondOnScreen = header()->logicalIndex(1);
        if (secondOnScreen > 0 && static_cast<std::size_t>(secondOnScreen) < texts.size()) {
            std::swap(texts[1], texts[static_cast<std::size_t>(secondOnScreen)]);
        }
    }
    // Trims texts beyond the column count, so extra tab-separated parts are never shown.
    texts.resize(static_cast<std::size_t>(std::max(columnCount(), 1)));
    return texts;
}

void CColumnTreeWnd::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // The row's background is filled from the column-0 cell to the viewport's right edge before
    // the cells paint, so space right of the last column matches the row.
    const int labelLeft = visualRect(index.siblingAtColumn(0)).left();
    const QRect row(labelLeft, option.rect.top(), viewport()->width() - labelLeft, option.rect.height());
    painter->fillRect(row, palette().color(QPalette::Base));
    QTreeWidget::drawRow(painter, option, index);
    // The current index may sit in any column, so rows are matched by row number and parent
    // instead of by index.
    if (hasFocus() && currentIndex().isValid() && currentIndex().row() == index.row() &&
        currentIndex().parent() == index.parent()) {
        plat::QtGdiCanvas canvas(*painter);
        canvas.DrawFocusRect(RectOf(row));
    }
}

void CColumnTreeWnd::OnSectionMoved(int logical, int oldVisual, int newVisual) {
    if (m_undoing || !m_headerPressed) {
        return;  // the program's own moves, and the undoing of a refused one
    }
    // A move out of or into visual place 0 is refused without asking the handler; otherwise the
    // handler decides.
    bool refused = oldVisual == 0 || newVisual == 0;
    if (!refused && m_onHeader) {
        refused = m_onHeader(HeaderChange::EndDrag, logical) != 0;
    }
    if (refused) {
        // moveSection emits sectionMoved again; m_undoing makes that nested call return at once.
        m_undoing = true;
        header()->moveSection(newVisual, oldVisual);
        m_undoing = false;
    }
    // Repaints because ColumnTexts swaps texts by the column now second on screen.
    viewport()->update();
}

void CColumnTreeWnd::OnSectionResized(int logical, int oldSize, int /*newSize*/) {
    if (m_undoing || !m_headerPressed || !m_onHeader) {
        return;
    }
    // Without a handler the early return above lets every resize stand; a refusal restores the old
    // width, guarded like the move undo.
    if (m_onHeader(HeaderChange::ItemChanged, logical) != 0) {
        m_undoing = true;
        header()->resizeSection(logical, oldSize);
        m_undoing = false;
    }
    viewport()->update();
}

int CColumnTreeWnd::WidestText(int column, const QTreeWidgetItem& item, int depth, bool expandedOnly) const {
    const QFontMetrics metrics(font());
    int widest = metrics.horizontalAdvance(QString::fromStdString(ColumnTexts(item)[column]));
    if (column == 0) {
        // Example: depth 1 with decorated root and no icon is 2 steps, so with indentation 20 the
        // text width grows by 40.
        const int steps = depth + (rootIsDecorated() ? 1 : 0) + (item.icon(0).isNull() ? 0 : 1);
        widest += indentation() * steps;
    }
    // With expandedOnly false every descendant counts; FitColumn passes true, so collapsed
    // branches are skipped.
    if (!expandedOnly || item.isExpanded()) {
        for (int child = 0; child < item.childCount(); ++child) {
            widest = std::max(widest, WidestText(column, *item.child(child), depth + 1, expandedOnly));
        }
    }
    return widest;
}

// The measure: the widest text of the column among the top-level items; for
// column 0 also their expanded children, each with the indentation of its
// depth (plus one step for lines at the root and one for an icon).
void CColumnTreeWnd::FitColumn(int column) {
    // Out-of-range columns, such as -1 from a divider with no section, are ignored.
    if (column < 0 || column >= columnCount()) {
        return;
    }
    int widest = 0;
    const QFontMetrics metrics(font());
    for (int top = 0; top < topLevelItemCount(); ++top) {
        const QTreeWidgetItem& item = *topLevelItem(top);
        if (column == 0) {
            widest = std::max(widest, WidestText(0, item, 0, true));
        } else {
            widest = std::max(widest,
                              metrics.horizontalAdvance(QString::fromStdString(ColumnTexts(item)[column])));
        }
    }
    // Example: a widest text of 80 pixels gives a column of 100.
    header()->resizeSection(column, widest + kFitMargin);
}

void CColumnTreeWnd::mousePressEvent(QMouseEvent* event) {
    const QPoint point = event->position().toPoint();
    QTreeWidgetItem* item = itemAt(point);
    if (!item || event->button() != Qt::LeftButton) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    // Children are chart items whose data holds the chart id; a press on one the grid test rejects
    // neither selects nor expands.
    if (item->parent()) {
        if (m_chartInGrid && !m_chartInGrid(GetItemData(*item))) {
            event->accept();
            return;
        }
        QTreeWidget::mousePressEvent(event);
        return;
    }
    if (item->childCount() == 0) {
        QTreeWidget::mousePressEvent(event);
        return;
    }
    // A press left of the item's rectangle lands in the indentation where the expand button sits.
    const bool onButton = point.x() < visualItemRect(item).left();
    if (onButton) {
        const QTreeWidgetItem* selected = currentItem();
        if (selected && selected->parent() == item) {
            event->accept();  // the branch holding the selection stays open
            return;
        }
        QTreeWidget::mousePressEvent(event);
        return;
    }
    // A press on a symbol's own text selects its first chart rather than the symbol.
    setCurrentItem(item->child(0));
    event->accept();
}

void CColumnTreeWnd::wheelEvent(QWheelEvent* event) {
    // With no vertical scroll bar the wheel does nothing, and accepting it keeps the event from
    // reaching the parent.
    if (!verticalScrollBar()->isVisible()) {
        event->accept();
        return;
    }
    QTreeWidget::wheelEvent(event);
}

bool CColumnTreeWnd::eventFilter(QObject* watched, QEvent* event) {
    if (watched == header()->viewport()) {
        if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
            // A double click also counts, because it starts the divider double click that resizes
            // a column through FitColumn.
            m_headerPressed = true;
        } else if (event->type() == QEvent::MouseButtonRelease && !m_forwarding) {
            // The header ends its drag on this release first, then the hand leaves.
            m_forwarding = true;
            // The re-sent release comes back through this filter; m_forwarding sends it to the
            // base class, so the header handles it while m_headerPressed is still true and its
            // sectionMoved still reaches the handler, and the original release is then swallowed.
            QCoreApplication::sendEvent(watched, event);
            m_forwarding = false;
            m_headerPressed = false;
            return true;
        }
    }
    return QTreeWidget::eventFilter(watched, event);
}
