#pragma once

#include <filesystem>
#include <vector>

#include "controlpanel/DataTableColumns.h"
#include "controlpanel/DataTableOutput.h"
#include "marketdata/CotRecord.h"
#include "panelpage/ControlPage.h"

class CListCtrlEX;
class DataListCtrl;
class QPrinter;

inline constexpr int IDD_CONTROL_DATA = 1220;
inline constexpr int IDC_DATA_LIST = 1302;
inline constexpr int IDC_DATA_EXPORT = 1210;
inline constexpr int IDC_DATA_PRINT = 1211;
inline constexpr int IDC_DATA_PRECISION = 1084;
inline constexpr int IDC_DATA_COT = 1688;
inline constexpr int IDC_DATA_COT_LIST = 1303;

// The data page: the active chart's bars as a table, one row per bar with
// its date, prices, volume and open interest, then the values of the chart's
// overlays and indicators. The rows are produced as the list shows them. In
// the futures market "COT Data" shows the symbol's commitments of traders
// reports instead. The table goes out as a CSV file or printed page by page.
class ControlTabData : public ControlPage {
public:
    explicit ControlTabData(Session& session, QWidget* parent = nullptr);

    void RunStep(const PanelStep& step) override;
    void BeforeShow() override;

    // The columns and rows of the active chart anew.
    void Refresh();
    bool IsStale() const { return m_stale; }
    DataListCtrl& List() const;
    CListCtrlEX& CotList() const;
    bool IsCotMode() const { return m_cotMode; }
    const std::vector<DataColumn>& Columns() const { return m_source.Columns(); }

    // Writes the CSV file of the table (the bars, or the reports in the
    // commitments view, each under its own header line); a failure is told to the user and
    // leaves an existing file as it was. False when nothing was written.
    bool ExportTo(const std::filesystem::path& path);
    // Prints the table (only the selected rows with selectionOnly) under the
    // title; false when the table is empty or the printing failed or was stopped.
    bool PrintList(QPrinter& printer, const std::string& title, bool selectionOnly);

protected:
    bool OnInitDialog() override;
    void OnSize(UINT sizeType, int cx, int cy) override;

private:
    void OnExportData();
    void OnPrintData();
    void OnPrecisionClicked();
    void OnCotDataClicked();
    void RefreshBars();
    void RefreshCot();
    TableTexts Texts() const;
    // The rows the user selected in the list shown, ascending.
    std::vector<int> SelectedRows() const;

    DataTableSource m_source{m_session};
    bool m_stale = true;
    bool m_noVolume = false;
    bool m_cotMode = false;
    // The reports of the active chart's symbol at the last refresh, oldest first.
    std::vector<DataRecCOT> m_cotReports;
    bool m_cotWithOptions = false;
};
