/*
 * Shows the active chart's bars in a list fed by m_source or, with the COT button down, the
 * symbol's commitments reports in a second list at the same place. RunStep either marks the page
 * stale or refreshes it, and BeforeShow refreshes a stale page. Refresh shows the list m_cotMode
 * picks and rebuilds it. Export and print both read whichever list is shown through Texts(), which
 * yields titles, widths, a row count and a cell callback. Long passes report through a
 * RowsProgress whose callback can stop them.
 */
#include "controlpanel/ControlTabData.h"

#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <algorithm>

#include "chart/CChart.h"
#include "controlpanel/CotTable.h"
#include "controlpanel/PanelContext.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "platform/AtomicFile.h"
#include "platform/Services.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"
#include "ui/CListCtrlEX.h"
#include "ui/ColumnAlignment.h"
#include "ui/ComboControls.h"
#include "ui/DataListCtrl.h"
#include "ui/ListControls.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

using plat::Control;
using plat::Style;

// Both lists share one rectangle and Refresh keeps exactly one of them visible; the COT check box
// is drawn as a push button, so its pressed state shows the mode.
constexpr plat::DialogItem kDataItems[] = {
    {IDC_DATA_EXPORT, Control::PushButton, "Export Data", {7, 6, 50, 14}},
    {IDC_DATA_PRINT, Control::PushButton, "Print Data", {61, 6, 50, 14}},
    {IDC_DATA_PRECISION, Control::AutoCheckBox, "4 digit precision", {7, 23, 65, 10}},
    {IDC_DATA_COT, Control::AutoCheckBox, "COT Data", {115, 6, 50, 14}, Style::PushLike},
    {IDC_DATA_LIST, plat::CustomControl(kDataListControl), "", {7, 36, 158, 172}},
    {IDC_DATA_COT_LIST, plat::CustomControl(kListCtrlExControl), "", {7, 36, 158, 172}},
};
constexpr plat::DialogTemplate kDataTemplate{IDD_CONTROL_DATA,         "",        {172, 215}, {},
                                             plat::DialogStyle::Child, kDataItems};

// The heading handed to PrintList for every printout from this page.
constexpr const char* kPrintTitle = "Kovalis Live:";
// The header row of a bar export, written in place of the list's own column titles; a COT export
// keeps its list's titles.
constexpr const char* kBarExportTitles[] = {"Date", "Open", "High", "Low", "Close", "Volume"};
// The commitments indicator's "Include Options Data", on the chart's price pane.
constexpr int kCotType = 28;
constexpr int kIncludeOptionsParam = 1;
// Work over this many rows shows its progress.
constexpr int kRowsWorthProgress = 2000;

// A progress window for a long pass over the rows, with a cancel button;
// none for a short one.
class RowsProgress {
public:
    // Below kRowsWorthProgress rows no dialog is made. Otherwise the dialog runs from 0 to rows,
    // blocks its parent window, and appears only once the work has lasted 500 ms.
    RowsProgress(QWidget* parent, const char* label, int rows) {
        if (rows >= kRowsWorthProgress) {
            m_dialog = std::make_unique<QProgressDialog>(QString::fromUtf8(label), QStringLiteral("Cancel"),
                                                         0, rows, parent);
            m_dialog->setWindowModality(Qt::WindowModal);
            m_dialog->setMinimumDuration(500);
        }
    }
    // The callback captures this, so the RowsProgress must outlive the pass that calls it; both
    // callers keep it on the stack across that call. Without a dialog it always returns true, so
    // the pass never stops.
    RowProgress Callback() {
        return [this](int done) {
            if (!m_dialog) {
                return true;
            }
            // The bar moves only on multiples of 200 (0, 200, 400 and so on), but the cancel check
            // runs on every call.
            if (done % 200 == 0) {
                m_dialog->setValue(done);
            }
            return !m_dialog->wasCanceled();
        };
    }

private:
    std::unique_ptr<QProgressDialog> m_dialog;
};

}  // namespace

// The comma expression registers the list control classes before the template that names them
// reaches the base constructor.
ControlTabData::ControlTabData(Session& session, QWidget* parent)
    : ControlPage(session, (RegisterListControls(), kDataTemplate), parent) {
    AddMessageMap<ControlTabData>({
        {IDC_DATA_EXPORT, BN_CLICKED, &ControlTabData::OnExportData},
        {IDC_DATA_PRINT, BN_CLICKED, &ControlTabData::OnPrintData},
        {IDC_DATA_PRECISION, BN_CLICKED, &ControlTabData::OnPrecisionClicked},
        {IDC_DATA_COT, BN_CLICKED, &ControlTabData::OnCotDataClicked},
    });
}

bool ControlTabData::OnInitDialog() {
    ControlPage::OnInitDialog();
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    // Without a trading interface, m_noVolume is false and the COT button is hidden; the button
    // shows only when the back-end has contracts.
    m_noVolume = api && !api->Traits().barVolume;
    DataListCtrl& list = List();
    list.SetEditLabels(true);
    list.SetSource(&m_source);
    ShowWindow(IDC_DATA_COT, api && api->Traits().contracts ? SW_SHOW : SW_HIDE);
    // A plain list: its cells follow their column's alignment, as its header does.
    CListCtrlEX& reports = CotList();
    reports.hide();
    reports.setSelectionMode(QAbstractItemView::ExtendedSelection);
    QStringList titles;
    for (const CotColumn& column : CotColumns()) {
        titles.push_back(QString::fromUtf8(column.title));
    }
    reports.setHeaderLabels(titles);
    // The header takes the same alignment that RefreshCot gives each cell, so titles and values
    // line up.
    for (int index = 0; index < static_cast<int>(CotColumns().size()); ++index) {
        reports.setColumnWidth(index, CotColumns()[static_cast<std::size_t>(index)].width);
        reports.headerItem()->setTextAlignment(index, ColumnAlignment(kCotColumnAlignment));
    }
    return true;
}

CListCtrlEX& ControlTabData::CotList() const {
    return Item<CListCtrlEX>(IDC_DATA_COT_LIST);
}

DataListCtrl& ControlTabData::List() const {
    return Item<DataListCtrl>(IDC_DATA_LIST);
}

void ControlTabData::OnSize(UINT sizeType, int cx, int cy) {
    ControlPage::OnSize(sizeType, cx, cy);
    QWidget* list = GetDlgItem(IDC_DATA_LIST);
    if (!list) {
        return;
    }
    // The page's surface follows the page: the list fills it.
    list->parentWidget()->setFixedSize(std::max(1, cx), std::max(1, cy));
    // This leaves a 5-pixel margin on the right and bottom, but the list is never narrower than 1
    // pixel or shorter than 140. For example, with cx 300 and the list at x 7, right is 295 and
    // the width 288.
    const int right = std::max(cx - 5, list->x() + 1);
    const int bottom = std::max(cy - 5, list->y() + 140);
    const QRect area(list->x(), list->y(), right - list->x(), bottom - list->y());
    list->setGeometry(area);
    GetDlgItem(IDC_DATA_COT_LIST)->setGeometry(area);
}

// MarkDataStale only defers the rebuild to the next BeforeShow; RefreshData rebuilds now; any
// other action is ignored.
void ControlTabData::RunStep(const PanelStep& step) {
    if (step.action == PageAction::MarkDataStale) {
        m_stale = true;
    } else if (step.action == PageAction::RefreshData) {
        Refresh();
    }
}

void ControlTabData::BeforeShow() {
    if (m_stale) {
        Refresh();
    }
}

void ControlTabData::Refresh() {
    // With no active document nothing is touched and m_stale stays as it was, so a later
    // BeforeShow tries again.
    if (!m_session.ActiveDocument()) {
        return;
    }
    List().setVisible(!m_cotMode);
    CotList().setVisible(m_cotMode);
    if (m_cotMode) {
        RefreshCot();
    } else {
        RefreshBars();
    }
    if (const std::shared_ptr<CChart> chart = ActiveChart(m_session)) {
        // The precision box follows the chart: more than 2 decimals checks it.
        CheckDlgButton(IDC_DATA_PRECISION, chart->GetPriceDecimals() > 2 ? BST_CHECKED : BST_UNCHECKED);
    }
}

// The source is rebuilt first because the columns and widths are read from it; Reload then refills
// the rows, and the page is no longer stale.
void ControlTabData::RefreshBars() {
    m_source.Rebuild(m_noVolume);
    DataListCtrl& list = List();
    std::vector<std::string> titles;
    std::vector<UINT> alignments;
    for (const DataColumn& column : m_source.Columns()) {
        titles.push_back(column.title);
        alignments.push_back(column.alignment);
    }
    list.SetColumns(titles, alignments);
    for (std::size_t i = 0; i < m_source.Columns().size(); ++i) {
        list.setColumnWidth(static_cast<int>(i), m_source.Columns()[i].width);
    }
    list.Reload();
    m_stale = false;
    list.viewport()->update();
}

void ControlTabData::RefreshCot() {
    const std::shared_ptr<CChart> chart = ActiveChart(m_session);
    const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface();
    // Without a chart or an interface, the old rows and m_stale are left as they were.
    if (!chart || !api) {
        return;
    }
    // The reports are kept in m_cotReports in the order GetCotRecords yields them, so Texts can
    // read them back by row index for export and print.
    m_cotReports.clear();
    if (const std::shared_ptr<TRAPI::BaseData> data = api->FindSymbolData(chart->GetSymbol(), true)) {
        for (const auto& [date, report] : data->GetCotRecords()) {
            m_cotReports.push_back(report);
        }
    }
    const std::shared_ptr<TRAPI::DrawnData> series = chart->GetChartData();
    // The commitments indicator's include-options parameter is read from the chart's price-pane
    // overlay; a nonzero value makes every cell text include options data.
    m_cotWithOptions = series && series->IndicatorInt(static_cast<std::uint32_t>(chart->GetChartId()),
                                                      kCotType, CChart::kPricePane, CChart::kOverlaySlot,
                                                      true, kIncludeOptionsParam, 0) != 0;
    CListCtrlEX& list = CotList();
    list.clear();
    // All rows are built first and added in a single call.
    QList<QTreeWidgetItem*> rows;
    for (const DataRecCOT& report : m_cotReports) {
        auto* row = new QTreeWidgetItem;
        for (int column = 0; column < list.columnCount(); ++column) {
            row->setText(column, QString::fromStdString(CotCellText(report, m_cotWithOptions, column)));
            row->setTextAlignment(column, ColumnAlignment(kCotColumnAlignment));
        }
        rows.push_back(row);
    }
    list.addTopLevelItems(rows);
    m_stale = false;
}

void ControlTabData::OnCotDataClicked() {
    // Toggling the mode rebuilds at once; Refresh also swaps which list is visible.
    m_cotMode = !m_cotMode;
    Refresh();
}

void ControlTabData::OnPrecisionClicked() {
    const std::shared_ptr<CChart> chart = ActiveChart(m_session);
    if (!chart) {
        return;
    }
    // Checked means 4 decimals and unchecked means 2. Both the chart's views and the data list are
    // redrawn afterwards.
    chart->SetPriceDecimals(IsDlgButtonChecked(IDC_DATA_PRECISION) == BST_CHECKED ? 4 : 2);
    chart->RefreshViews();
    List().viewport()->update();
}

// In COT mode the widths are the fixed CotColumns widths and the cells come from the stored
// reports. In bar mode the widths are the list's current ones and the cells are its item texts.
// The cell callback holds this or the list by reference, so the result must not outlive the page
// or a later rebuild.
TableTexts ControlTabData::Texts() const {
    TableTexts texts;
    if (m_cotMode) {
        for (const CotColumn& column : CotColumns()) {
            texts.titles.push_back(column.title);
            texts.widths.push_back(column.width);
        }
        texts.rowCount = static_cast<int>(m_cotReports.size());
        texts.cell = [this](int row, int column) {
            return CotCellText(m_cotReports[static_cast<std::size_t>(row)], m_cotWithOptions, column);
        };
        return texts;
    }
    const DataListCtrl& list = List();
    for (const DataColumn& column : m_source.Columns()) {
        texts.titles.push_back(column.title);
    }
    for (std::size_t i = 0; i < texts.titles.size(); ++i) {
        texts.widths.push_back(list.columnWidth(static_cast<int>(i)));
    }
    texts.rowCount = list.GetItemCount();
    texts.cell = [&list](int row, int column) { return list.GetItemText(row, column); };
    return texts;
}

// These are row indices of the visible list, sorted ascending whatever order the selection holds
// them in.
std::vector<int> ControlTabData::SelectedRows() const {
    const QAbstractItemView& list = m_cotMode ? static_cast<const QAbstractItemView&>(CotList()) : List();
    std::vector<int> rows;
    for (const QModelIndex& index : list.selectionModel()->selectedRows()) {
        rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

void ControlTabData::OnExportData() {
    const std::shared_ptr<CChart> chart = ActiveChart(m_session);
    if (!chart) {
        return;
    }
    const std::string symbol = chart->GetSymbol();
    plat::FileDialogOptions options;
    // A symbol "EUR/USD" proposes the file name "EUR-USD Exported Data"; cancelling the chooser
    // does nothing.
    options.title = "Save \"" + symbol + "\" to file - ";
    // A forex pair's "/" would name a folder in the proposed file name.
    std::string name = symbol + " Exported Data";
    std::replace(name.begin(), name.end(), '/', '-');
    options.defaultName = name;
    options.filters = {{"Comma Seperated Values (*.csv)", {"*.csv"}}};
    options.defaultExtension = "csv";
    options.confirmOverwrite = true;
    if (const std::optional<std::filesystem::path> path = plat::Services::GetFileChooser().Save(options)) {
        ExportTo(*path);
    }
}

// Returns false when there is no active chart, when the user stops the pass, or when writing
// fails, in which case a message box names the path and the error.
bool ControlTabData::ExportTo(const std::filesystem::path& path) {
    const std::shared_ptr<CChart> chart = ActiveChart(m_session);
    if (!chart) {
        return false;
    }
    const TableTexts texts = Texts();
    std::vector<std::string> exported;
    if (m_cotMode) {
        exported = texts.titles;
    } else {
        exported.assign(std::begin(kBarExportTitles), std::end(kBarExportTitles));
    }
    RowsProgress progress(this, "Exporting the data...", texts.rowCount);
    const std::string csv = DataCsvText(chart->GetSymbol(), texts, exported, progress.Callback());
    if (csv.empty()) {
        return false;  // stopped by the user: the file stays as it was
    }
    try {
        plat::WriteFileAtomically(path, csv, 0644);
    } catch (const std::exception& error) {
        plat::Services::GetPrompter().MessageBox(
            "The data could not be saved to\n" + path.string() + "\n\n" + error.what(), "Export Data",
            MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}

void ControlTabData::OnPrintData() {
    // An empty visible table opens no print dialog at all.
    if (Texts().rowCount == 0) {
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, true);
    // "Pages" offers page 1 to 1; the printing keeps to the range chosen.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, 1);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // Choosing "Selection" in the dialog prints only the selected rows; otherwise every row is
    // printed.
    if (!PrintList(printer, kPrintTitle, dialog.printRange() == QAbstractPrintDialog::Selection)) {
        plat::Services::GetPrompter().MessageBox("The data could not be printed.", "Print Data",
                                                 MB_OK | MB_ICONERROR);
    }
}

bool ControlTabData::PrintList(QPrinter& printer, const std::string& title, bool selectionOnly) {
    const TableTexts texts = Texts();
    if (texts.rowCount == 0) {
        return false;
    }
    // The progress counts only the rows being printed, so a small selection from a long table
    // shows no dialog. A null selection pointer tells PrintTable to print all rows.
    const std::vector<int> selected = selectionOnly ? SelectedRows() : std::vector<int>{};
    const QWidget& list = m_cotMode ? static_cast<const QWidget&>(CotList()) : List();
    RowsProgress progress(this, "Printing the data...",
                          selectionOnly ? static_cast<int>(selected.size()) : texts.rowCount);
    // The shown list's font and horizontal DPI are passed to PrintTable together with the table
    // texts.
    return PrintTable(printer, texts, title, list.font(), list.logicalDpiX(),
                      selectionOnly ? &selected : nullptr, progress.Callback());
}
