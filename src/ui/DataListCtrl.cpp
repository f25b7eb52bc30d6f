/*
 * Shows the active chart's bars in a tree view used as a flat list. The view is backed by a Model
 * that keeps only the chart, the column titles, the alignments and a row count taken at Reload.
 * Each cell copies its bar under the series lock, then asks the source for its text with the lock
 * released. A left click on an editable column of a selected row of an intraday or daily chart
 * opens a CInEdit. OnEndLabelEdit parses the accepted text into that one field and writes the bar
 * back under the data set's lock. Ctrl+C copies the selected rows as tab-separated text.
 */
#include "ui/DataListCtrl.h"

#include <QAbstractTableModel>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <charconv>
#include <mutex>
#include <optional>
#include <set>

#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "platform/GdiObjects.h"
#include "platform/Services.h"
#include "ui/CInEdit.h"
#include "ui/CListCtrlEX.h"
#include "ui/ColumnAlignment.h"

namespace {

constexpr int kNarrowestEditedColumn = 9;  // pixels; a column this narrow or narrower is not edited

// Indexed by column minus kOpenColumn: column 2 maps to kTradeOpen and column 5 to kTradeClose, so
// the order must follow the columns.
constexpr std::uint32_t kPriceFields[] = {PriceField::kTradeOpen, PriceField::kTradeHigh,
                                          PriceField::kTradeLow, PriceField::kTradeClose};

// The whole text as a number of the type, blanks around it allowed.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text) {
    // Only spaces and tabs are trimmed; from_chars would reject any leading blank.
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) {
        text.remove_suffix(1);
    }
    // from_chars takes no plus sign, so one is dropped here. For example, " +12.5 " trims to
    // "12.5" and reads 12.5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    Number value{};
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Empty text, a parse error or unread trailing characters all give nullopt. "12x" stops at "x"
    // and fails, and a lone "+" is empty after stripping.
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Sets the one field the column shows from the text; false when the text
// does not read as that field's number.
bool SetEditedField(PriceRecord& bar, int column, std::string_view text) {
    if (column >= DataListCtrl::kOpenColumn && column <= DataListCtrl::kCloseColumn) {
        const std::optional<double> price = ParseNumber<double>(text);
        if (!price) {
            return false;
        }
        bar.SetField(kPriceFields[column - DataListCtrl::kOpenColumn], *price);
        return true;
    }
    if (column == DataListCtrl::kVolumeColumn) {
        // Volume must be a whole number: for "100.5", the ".5" is left unread, so the parse fails.
        const std::optional<std::int64_t> volume = ParseNumber<std::int64_t>(text);
        if (!volume) {
            return false;
        }
        bar.SetVolume(*volume);
        return true;
    }
    if (column == DataListCtrl::kInterestColumn) {
        const std::optional<double> interest = ParseNumber<double>(text);
        if (!interest) {
            return false;
        }
        // The parsed double is narrowed to float before it is stored.
        bar.SetOpenInterest(static_cast<float>(*interest));
        return true;
    }
    // Any other column, such as the label, the date or an indicator, is never written.
    return false;
}

}  // namespace

// The rows of the active chart's series. The row count is taken at a reload;
// each cell copies its one bar through the series' locked view, so no copy of
// the series is kept and a bar dropped meanwhile shows blank.
class DataListCtrl::Model final : public QAbstractTableModel {
public:
    explicit Model(QObject* parent) : QAbstractTableModel(parent) {}

    void SetSource(BarListSource* source) { m_source = source; }
    const std::optional<BarListSource::Chart>& Chart() const { return m_chart; }

    void SetColumns(const std::vector<std::string>& titles, const std::vector<UINT>& alignments) {
        beginResetModel();
        m_titles = titles;
        m_alignments = alignments;
        // Missing alignments are padded with DT_LEFT and extra ones are dropped, so each title has
        // exactly one.
        m_alignments.resize(titles.size(), DT_LEFT);
        endResetModel();
    }

    UINT Alignment(int column) const {
        return column >= 0 && column < static_cast<int>(m_alignments.size())
                   ? m_alignments[static_cast<std::size_t>(column)]
                   : DT_LEFT;
    }

    void Reload() {
        beginResetModel();
        // A chart without a series counts as no chart, so the row count and Text never reach a
        // null series.
        m_chart = m_source ? m_source->ActiveChart() : std::nullopt;
        if (m_chart && !m_chart->series) {
            m_chart.reset();
        }
        // Bars added after this point appear only after the next Reload.
        m_rows = m_chart ? m_chart->series->GetBarCount() : 0;
        endResetModel();
    }

    std::string Title(int column) const {
        if (column < 0 || column >= static_cast<int>(m_titles.size())) {
            return {};
        }
        return m_titles[static_cast<std::size_t>(column)];
    }

    void RowChanged(int row) { Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1)); }

    std::string Text(int row, int column) const {
        if (!m_chart || !m_source || row < 0 || row >= m_rows) {
            return {};
        }
        // The source is asked with the series released: an indicator column
        // takes its data set's lock, which comes before the series' lock
        // (MarketDataLocks.h).
        PriceRecord bar;
        {
            const TRAPI::LockedBars bars = m_chart->series->LockBars();
            // The size is checked again under the lock, because the series may have shrunk since
            // Reload counted m_rows.
            if (static_cast<std::size_t>(row) >= bars.size()) {
                return {};
            }
            bar = bars[row];
        }
        return m_source->CellText(bar, row, column);
    }

    // The table is flat: only the invisible root has children.
    int rowCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : m_rows;
    }
    int columnCount(const QModelIndex& parent = QModelIndex()) const override {
        return parent.isValid() ? 0 : static_cast<int>(m_titles.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) {
            return {};
        }
        if (role == Qt::TextAlignmentRole) {
            // For example, DT_RIGHT becomes right-aligned and vertically centred.
            return ColumnAlignment(Alignment(index.column())).toInt();
        }
        if (role != Qt::DisplayRole) {
            return {};
        }
        return QString::fromStdString(Text(index.row(), index.column()));
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || section < 0 || section >= static_cast<int>(m_titles.size())) {
            return {};
        }
        if (role == Qt::TextAlignmentRole) {
            return ColumnAlignment(Alignment(section)).toInt();
        }
        if (role != Qt::DisplayRole) {
            return {};
        }
        return QString::fromStdString(m_titles[section]);
    }

private:
    BarListSource* m_source = nullptr;
    std::optional<BarListSource::Chart> m_chart;
    std::vector<std::string> m_titles;
    std::vector<UINT> m_alignments;
    int m_rows = 0;
};

DataListCtrl::DataListCtrl(QWidget* parent) : QTreeView(parent), m_model(new Model(this)) {
    // With no branch decoration or expanding and with whole-row selection, the tree view acts as a
    // multi-column list.
    setRootIsDecorated(false);
    setUniformRowHeights(true);
    setItemsExpandable(false);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setModel(m_model);
}

void DataListCtrl::SetSource(BarListSource* source) {
    m_source = source;
    m_model->SetSource(source);
    // Reloading at once shows the new source's active chart, or an empty list for nullptr.
    m_model->Reload();
}

void DataListCtrl::SetColumns(const std::vector<std::string>& titles, const std::vector<UINT>& alignments) {
    m_model->SetColumns(titles, alignments);
}

void DataListCtrl::Reload() {
    m_model->Reload();
}

int DataListCtrl::GetItemCount() const {
    return m_model->rowCount();
}

std::string DataListCtrl::GetItemText(int row, int column) const {
    return m_model->Text(row, column);
}

bool DataListCtrl::IsEditableColumn(int column) const {
    // Volume and OI can be edited only when the source's traits report contracts; otherwise Close
    // (column 5) is the last editable column.
    const int last = m_source && m_source->Traits().contracts ? kInterestColumn : kCloseColumn;
    // Only a bar field's own column: where the list has no volume or open
    // interest column, an indicator's column stands at that index.
    constexpr std::string_view kFieldTitles[] = {"Open", "High", "Low", "Close", "Volume", "OI"};
    // The title must match as well; for example, column 6 is edited only while it is titled
    // "Volume".
    return column >= kOpenColumn && column <= last &&
           m_model->Title(column) == kFieldTitles[static_cast<std::size_t>(column - kOpenColumn)];
}

CInEdit* DataListCtrl::EditSubLabel(int item, int subItem) {
    const std::optional<CellPlace> place = PlaceOverCell(*this, item, subItem);
    // A cell that cannot be placed, or a column that is too narrow, returns nullptr before
    // m_openedText is touched.
    if (!place || place->width <= kNarrowestEditedColumn) {
        return nullptr;
    }
    // The row is widened by 2 pixels on each side. The box starts at the column's offset and is 2
    // pixels wider than the column, clipped to the viewport. For example, with the row at 0,
    // offset 100, width 60 and a 140-pixel viewport: left is 98 and right is min(160, 140) = 140.
    const QRect bounds = place->rowBounds.adjusted(-2, -2, 2, 2);
    const int left = bounds.left() + place->offset;
    const int right = std::min(left + place->width + 2, viewport()->width());
    // A QRect built from two points includes both corners, hence right - 1.
    const QRect rect(QPoint(left, bounds.top()), QPoint(right - 1, bounds.bottom()));
    // The opening text is kept for comparison, so an accepted but unchanged text writes nothing.
    m_openedText = GetItemText(item, subItem);
    // The end of the edit comes back through the callback. m_editor is a QPointer, so it reads
    // null once the editor is deleted.
    m_editor = new CInEdit(*this, rect, Qt::AlignLeft, kEditorId, item, subItem, m_openedText, 1,
                           [this](const LabelEditEnd& end) { OnEndLabelEdit(end); });
    return m_editor;
}

CInEdit* DataListCtrl::Editor() const {
    return m_editor;
}

void DataListCtrl::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid()) {
        // A click below the rows is swallowed, so it neither clears nor changes the selection.
        event->accept();
        return;
    }
    // Other buttons, and clicks on unselected rows, take the normal path and select as usual. Only
    // a left click on an already selected row may start an edit.
    if (event->button() != Qt::LeftButton || !selectionModel()->isRowSelected(index.row(), QModelIndex())) {
        QTreeView::mousePressEvent(event);
        return;
    }
    event->accept();
    // With editing off, a click on a selected row does nothing and the selection stays.
    if (!m_editLabels) {
        return;
    }
    if (!IsEditableColumn(index.column())) {
        // On a column that cannot be edited, the selection is cleared and the base handles the
        // click, selecting the clicked row again.
        clearSelection();
        QTreeView::mousePressEvent(event);
        return;
    }
    const std::optional<BarListSource::Chart> chart = m_source ? m_source->ActiveChart() : std::nullopt;
    // Only time-frame modes 0 through kLastDailyMode are edited. A negative or later mode leaves
    // the click with no effect, and the selection unchanged.
    if (chart && chart->timeFrameMode >= 0 && chart->timeFrameMode <= BarListSource::kLastDailyMode) {
        clearSelection();
        EditSubLabel(index.row(), index.column());
    }
}

void DataListCtrl::OnEndLabelEdit(const LabelEditEnd& end) {
    // Nothing is written when there is no source, the edit ended without text or with empty text,
    // Escape was pressed, or the text equals what the cell showed.
    if (!m_source || !end.text || end.text->empty() || end.key == Qt::Key_Escape ||
        *end.text == m_openedText) {
        return;
    }
    const std::optional<BarListSource::Chart> chart = m_source->ActiveChart();
    if (!chart || !chart->dataSet || !chart->series) {
        return;
    }
    {
        // The data set's lock covers the read, the change and the replace, and is released before
        // the views are refreshed.
        const std::unique_lock<marketdata::DataSetMutex> setLock = chart->dataSet->LockSet();
        PriceRecord bar;
        // Any failure returns with nothing refreshed. Failures are a missing bar, text that does
        // not parse (for example "12,5" stops at the comma), or a refused replacement.
        if (!chart->series->GetBar(end.item, bar) || !SetEditedField(bar, end.subItem, *end.text) ||
            !chart->series->ReplaceCurrentBar(bar)) {
            return;
        }
    }
    m_source->RefreshViews();
    // Only the edited row is redrawn; the row count stays as it was.
    m_model->RowChanged(end.item);
}

std::string DataListCtrl::SelectedRowsText() const {
    // selectedIndexes gives one index per cell, so the set removes duplicate rows and keeps them
    // in ascending order.
    std::set<int> rows;
    for (const QModelIndex& index : selectionModel()->selectedIndexes()) {
        rows.insert(index.row());
    }
    std::string text;
    const int columns = m_model->columnCount();
    for (int row : rows) {
        // Every column is copied, hidden ones included. For example, two rows of columns a, b and
        // c give "a\tb\tc\r\n" twice.
        for (int column = 0; column < columns; ++column) {
            if (column > 0) {
                text += '\t';
            }
            text += GetItemText(row, column);
        }
        text += "\r\n";
    }
    return text;
}

void DataListCtrl::keyPressEvent(QKeyEvent* event) {
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_C) {
        // Qt's own copy would put the current cell alone on the clipboard.
        plat::Services::GetClipboard().SetText(SelectedRowsText());
        event->accept();
        return;
    }
    // Ctrl+A selects every row and is then still passed to the base.
    if ((event->modifiers() & Qt::ControlModifier) && event->key() == Qt::Key_A) {
        selectAll();
    }
    QTreeView::keyPressEvent(event);
}
