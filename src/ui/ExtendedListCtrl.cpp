/*
 * Shows a table of text in a flat QTreeView and paints every cell through PaintCell with the
 * mark-up painter. An inner Model either holds the rows or, with owner data, asks a callback for
 * each cell. Every read goes through Model::Text, so the painting and the copied text agree on
 * what a cell says, and a read outside the table answers an empty string. Spanning is done at
 * paint time: each cell redraws the texts of cells to its left whose W code reaches it, clipped to
 * its own rectangle.
 */
#include "ui/ExtendedListCtrl.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <cmath>
#include <cstdio>

#include "foundation/MarkupPainter.h"
#include "platform/GdiCanvas.h"
#include "platform/GdiObjects.h"
#include "platform/Services.h"
#include "platform/gui/QtGdiCanvas.h"
#include "ui/ColorRef.h"
#include "ui/ColumnAlignment.h"

namespace {

QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

RECT ToRect(const QRect& rect) {
    // QRect's right and bottom are inclusive and RECT's are exclusive, hence the +1: a 10-wide
    // rect at x 0 gives right 10.
    return RECT{rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
}

class MarkupDelegate : public QStyledItemDelegate {
public:
    // The delegate is a child of the list, so it is destroyed with it. Painting goes wholly to the
    // list, without the styled delegate's own drawing.
    explicit MarkupDelegate(CExtendedListCtrl& list) : QStyledItemDelegate(&list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        m_list.PaintCell(*painter, option, index);
    }

private:
    CExtendedListCtrl& m_list;
};

}  // namespace

// The list's rows, held or asked of the owner.
class CExtendedListCtrl::Model : public QAbstractTableModel {
public:
    explicit Model(QObject* parent) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent) const override {
        // A flat table: no index has children.
        if (parent.isValid()) {
            return 0;
        }
        // With owner data the count is m_count, and m_rows stays empty.
        return m_cellText ? m_count : static_cast<int>(m_rows.size());
    }
    int columnCount(const QModelIndex& parent) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_headings.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        // Only display text is supplied; alignment and colours come from PaintCell and the
        // mark-up, not from model roles.
        if (role != Qt::DisplayRole || !index.isValid()) {
            return {};
        }
        return FromUtf8(Text(index.row(), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(m_headings.size())) {
            return {};
        }
        if (role == Qt::TextAlignmentRole) {
            // The column's stored DT_ flag, turned by ColumnAlignment into the value Qt reads for
            // this role.
            return ColumnAlignment(Alignment(section)).toInt();
        }
        if (role != Qt::DisplayRole) {
            return {};
        }
        return FromUtf8(m_headings[static_cast<std::size_t>(section)]);
    }

    // A column outside the stored alignments falls back to DT_LEFT.
    UINT Alignment(int column) const {
        return column >= 0 && column < static_cast<int>(m_alignments.size())
                   ? m_alignments[static_cast<std::size_t>(column)]
                   : DT_LEFT;
    }

    // Owner data means a callback is set, so passing an empty function to SetOwnerData returns the
    // model to held rows, which are now empty.
    bool IsOwnerData() const { return static_cast<bool>(m_cellText); }

    std::string Text(int row, int column) const {
        // The bounds come from rowCount, so with owner data m_count limits the rows asked of the
        // callback.
        if (row < 0 || row >= rowCount({}) || column < 0 || column >= columnCount({})) {
            return {};
        }
        if (m_cellText) {
            return m_cellText(row, column);
        }
        const std::vector<std::string>& cells = m_rows[static_cast<std::size_t>(row)];
        // A held row can be shorter than the column count, because InsertRow stores one cell and
        // SetText grows a row only up to the column it sets. Missing cells read as empty.
        return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                               : std::string();
    }

    // column must already lie in 0..columnCount; CExtendedListCtrl::InsertColumn clamps it before
    // calling.
    void InsertColumn(int column, std::string_view heading, UINT alignment) {
        beginInsertColumns({}, column, column);
        m_headings.insert(m_headings.begin() + column, std::string(heading));
        m_alignments.insert(m_alignments.begin() + column, alignment);
        for (std::vector<std::string>& cells : m_rows) {
            // Rows too short to reach the column are left alone, since their missing cells read as
            // empty anyway.
            if (static_cast<std::size_t>(column) <= cells.size()) {
                cells.insert(cells.begin() + column, std::string());
            }
        }
        endInsertColumns();
    }
    bool RemoveColumn(int column) {
        if (column < 0 || column >= columnCount({})) {
            return false;
        }
        beginRemoveColumns({}, column, column);
        m_headings.erase(m_headings.begin() + column);
        m_alignments.erase(m_alignments.begin() + column);
        for (std::vector<std::string>& cells : m_rows) {
            // Rows that never reached this column have nothing to remove.
            if (static_cast<std::size_t>(column) < cells.size()) {
                cells.erase(cells.begin() + column);
            }
        }
        endRemoveColumns();
        return true;
    }
    int InsertRow(int row, std::string_view text) {
        // Out-of-range rows are clamped: with 5 rows, row 99 becomes 5 (appended) and -3 becomes
        // 0.
        row = std::min(std::max(row, 0), static_cast<int>(m_rows.size()));
        beginInsertRows({}, row, row);
        m_rows.insert(m_rows.begin() + row, std::vector<std::string>{std::string(text)});
        endInsertRows();
        return row;
    }
    bool SetText(int row, int column, std::string_view text) {
        if (m_cellText || row < 0 || row >= rowCount({}) || column < 0 || column >= columnCount({})) {
            return false;
        }
        std::vector<std::string>& cells = m_rows[static_cast<std::size_t>(row)];
        if (cells.size() <= static_cast<std::size_t>(column)) {
            cells.resize(static_cast<std::size_t>(column) + 1);
        }
        cells[static_cast<std::size_t>(column)] = std::string(text);
        // The whole row is reported, because a spanning text set here can also be drawn in cells
        // to its right.
        Q_EMIT dataChanged(index(row, 0), index(row, columnCount({}) - 1));
        return true;
    }
    void Clear() {
        beginResetModel();
        m_rows.clear();
        m_count = 0;
        endResetModel();
    }
    void SetOwnerData(std::function<std::string(int, int)> cellText) {
        beginResetModel();
        m_rows.clear();
        // The count drops to 0, so no rows show until SetItemCount is called.
        m_count = 0;
        m_cellText = std::move(cellText);
        endResetModel();
    }
    void SetCount(int count) {
        beginResetModel();
        // A negative count becomes 0. The model is reset as a whole rather than told of inserted
        // or removed rows.
        m_count = std::max(count, 0);
        endResetModel();
    }

private:
    std::vector<std::string> m_headings;
    std::vector<UINT> m_alignments;
    std::vector<std::vector<std::string>> m_rows;
    std::function<std::string(int, int)> m_cellText;
    int m_count = 0;
};

CExtendedListCtrl::CExtendedListCtrl(QWidget* parent)
    : QTreeView(parent),
      m_model(new Model(this)),
      m_bkColor(ToColorRef(palette().color(QPalette::Active, QPalette::Base))),
      m_textColor(ToColorRef(palette().color(QPalette::Active, QPalette::Text))) {
    setModel(m_model);
    setItemDelegate(new MarkupDelegate(*this));
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Columns keep the widths given to InsertColumn instead of the last one filling the view.
    header()->setStretchLastSection(false);
}

CExtendedListCtrl::~CExtendedListCtrl() = default;

int CExtendedListCtrl::InsertColumn(int column, std::string_view heading, int width, UINT alignment) {
    // With 2 columns, 5 becomes 2 (appended) and -1 becomes 0.
    column = std::min(std::max(column, 0), GetColumnCount());
    m_model->InsertColumn(column, heading, alignment);
    setColumnWidth(column, width);
    return column;
}

bool CExtendedListCtrl::DeleteColumn(int column) {
    return m_model->RemoveColumn(column);
}

int CExtendedListCtrl::GetColumnCount() const {
    return m_model->columnCount({});
}

int CExtendedListCtrl::InsertItem(int row, std::string_view text) {
    // Owner data holds no rows, so no row can be inserted.
    return m_model->IsOwnerData() ? -1 : m_model->InsertRow(row, text);
}

bool CExtendedListCtrl::SetItemText(int row, int column, std::string_view text) {
    return m_model->SetText(row, column, text);
}

std::string CExtendedListCtrl::GetItemText(int row, int column) const {
    return m_model->Text(row, column);
}

int CExtendedListCtrl::GetItemCount() const {
    return m_model->rowCount({});
}

void CExtendedListCtrl::SetOwnerData(std::function<std::string(int row, int column)> cellText) {
    m_model->SetOwnerData(std::move(cellText));
}

void CExtendedListCtrl::SetItemCount(int count) {
    // Without owner data the count comes from the held rows, and this call does nothing.
    if (m_model->IsOwnerData()) {
        m_model->SetCount(count);
    }
}

void CExtendedListCtrl::SetItemSelected(int row, bool selected) {
    if (row < 0 || row >= GetItemCount()) {
        return;
    }
    // The Rows flag widens the selection from column 0 across the whole row.
    selectionModel()->select(
        m_model->index(row, 0),
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void CExtendedListCtrl::SelectAll() {
    // With no rows or no columns, index(-1, ...) would give no valid range.
    if (GetItemCount() == 0 || GetColumnCount() == 0) {
        return;
    }
    const QItemSelection all(m_model->index(0, 0), m_model->index(GetItemCount() - 1, GetColumnCount() - 1));
    selectionModel()->select(all, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

std::vector<int> CExtendedListCtrl::GetSelectedRows() const {
    std::vector<int> rows;
    for (int row = 0; row < GetItemCount(); ++row) {
        // isRowSelected holds only when every column of the row is selected, as the Rows-wide
        // selections above make it.
        if (selectionModel()->isRowSelected(row, QModelIndex())) {
            rows.push_back(row);
        }
    }
    return rows;
}

std::string CExtendedListCtrl::SelectedRowsText() const {
    std::string text;
    const int columns = GetColumnCount();
    for (int row : GetSelectedRows()) {
        for (int column = 0; column < columns; ++column) {
            text += GetItemText(row, column);
            // A row with cells "a" and "b" adds "a\tb\r\n"; with no columns the rows add nothing.
            text += column + 1 < columns ? "\t" : "\r\n";
        }
    }
    return text;
}

bool CExtendedListCtrl::Copy() {
    // Answers whatever the clipboard service reports for setting the text.
    return plat::Services::GetClipboard().SetText(SelectedRowsText());
}

void CExtendedListCtrl::SetBkColor(COLORREF color) {
    m_bkColor = color;
    // The viewport's fill: what no row covers shows the background too.
    QPalette colors = palette();
    // All three groups are set, so the colour stays the same while the window is inactive or
    // disabled.
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        colors.setColor(group, QPalette::Base, QColor(GetRValue(color), GetGValue(color), GetBValue(color)));
    }
    setPalette(colors);
    viewport()->update();
}

void CExtendedListCtrl::SetTextColor(COLORREF color) {
    m_textColor = color;
    // Only PaintCell reads m_textColor; the palette is left unchanged.
    viewport()->update();
}

int CExtendedListCtrl::SpanOf(std::string_view text) {
    // "~W3~Total" gives 3: the close is at 3, the first code "~W3~" has W at 1, and the digit
    // after it is '3'.
    if (text.empty() || text.front() != '~') {
        return 0;
    }
    const std::size_t close = text.find('~', 1);
    if (close == std::string_view::npos) {
        return 0;
    }
    // W is searched for only up to the first closing '~', so in "~B~W2" the W falls outside and
    // the span is 0; in "~W~" the character after W is '~', which also gives 0.
    const std::size_t code = text.substr(0, close + 1).find('W');
    if (code == std::string_view::npos || code + 1 >= text.size()) {
        return 0;
    }
    const char digit = text[code + 1];
    return digit >= '0' && digit <= '9' ? digit - '0' : 0;
}

QRect CExtendedListCtrl::CellRect(int row, int column, int span) const {
    QRect rect = visualRect(m_model->index(row, column));
    // Empty when the view gives the cell no valid rectangle.
    if (!rect.isValid()) {
        return {};
    }
    // For column 1 with span 3 among 4 columns, the right edge becomes column 3's. A span of 0 or
    // 1 leaves the cell's own rectangle.
    for (int next = column + 1; next < column + span && next < GetColumnCount(); ++next) {
        rect.setRight(visualRect(m_model->index(row, next)).right());
    }
    return rect;
}

void CExtendedListCtrl::PaintCell(QPainter& painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const {
    const bool selected = (option.state & QStyle::State_Selected) != 0;
    painter.save();
    // Clipping to this cell lets a spanning text drawn over the full span show only its part
    // inside this cell.
    painter.setClipRect(option.rect, Qt::IntersectClip);
    {
        plat::QtGdiCanvas canvas(painter);
        // Selected cells take the active highlight colour whatever m_bkColor is.
        canvas.FillSolidRect(
            ToRect(option.rect),
            selected ? ToColorRef(palette().color(QPalette::Active, QPalette::Highlight)) : m_bkColor);
        // A dialog sizes its controls' fonts in pixels; the canvas takes points.
        const double points = font().pointSizeF() > 0
                                  ? font().pointSizeF()
                                  : font().pixelSize() * 72.0 / plat::QtGdiCanvas::kDefaultDpi;
        // Ten times the point size, rounded: 8.25 points gives lround(82.5) = 83.
        LOGFONT cellFont = plat::PointFont(static_cast<int>(std::lround(points * 10)), "");
        const QByteArray face = font().family().toUtf8();
        // snprintf cuts a long family name to fit LF_FACESIZE and always ends it with a NUL.
        std::snprintf(cellFont.lfFaceName, LF_FACESIZE, "%s", face.constData());
        canvas.SelectFont(cellFont);
        canvas.SetTextColor(selected
                                ? ToColorRef(palette().color(QPalette::Active, QPalette::HighlightedText))
                                : m_textColor);
        // Cells are drawn in column order, so a cell spanning this one shows
        // under this cell's own text, as on a list painted cell by cell.
        for (int origin = 0; origin <= index.column(); ++origin) {
            const std::string text = GetItemText(index.row(), origin);
            const int span = SpanOf(text);
            // For this cell at column 2, origin 0 with span 3 reaches 0 + 3 - 1 = 2 and is drawn,
            // while origin 1 with span 0 reaches only 0 and is skipped. The cell itself, origin
            // equal to column, is always drawn.
            if (origin < index.column() && origin + span - 1 < index.column()) {
                continue;
            }
            // The cell's own text with a span is laid out over its full width, then cut to this
            // cell by the clip.
            const QRect area = CellRect(index.row(), origin, span);
            if (!area.isEmpty()) {
                // Only a cell's own mark-up aligns it otherwise.
                DrawMarkupText(canvas, ToRect(area), text, DT_LEFT);
            }
        }
    }
    painter.restore();
}

void CExtendedListCtrl::keyPressEvent(QKeyEvent* event) {
    if (event->modifiers() & Qt::ControlModifier) {
        if (event->key() == Qt::Key_A) {
            // After selecting every row, the key still goes on to the view's own handling below.
            SelectAll();
        } else if (event->key() == Qt::Key_C) {
            // The view's own copy would put only the current cell on the clipboard.
            Copy();
            // Returning here keeps the view from handling the key after the copy.
            return;
        }
    }
    QTreeView::keyPressEvent(event);
}
