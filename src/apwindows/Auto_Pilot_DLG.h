#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"

class CChart;
class CExtendedListCtrl;
class Auto_Pilot_DLG_Stats;
class Auto_Pilot_DLG_Trades;
class Auto_Pilot_DLG_Graph;
struct Session;

inline constexpr int IDD_AP_RESULTS = 1582;
inline constexpr int IDC_AP_GRAPH_RADIO = 1883;
inline constexpr int IDC_AP_TRADES_RADIO = 1884;
inline constexpr int IDC_AP_LOG_RADIO = 1683;
inline constexpr int IDC_AP_STATS_LIST = 1635;
inline constexpr int IDC_AP_PRINT = 1954;
inline constexpr int ID_AP_COLUMN_SETUP = 34233;

// The Auto Pilot results window: the two-row statistics list of the active
// chart's back-test with its column setup, the radio buttons of its three
// pages (graph, trades, log) and "Print".
class Auto_Pilot_DLG : public plat::Dialog {
public:
    enum Mode { kGraph = 0, kTrades = 1, kLog = 2 };

    // The pages and the print window work in the session, which outlives the window.
    explicit Auto_Pilot_DLG(Session& session, QWidget* parent = nullptr);
    ~Auto_Pilot_DLG() override;

    // Takes the active chart, repaints the statistics and refreshes the
    // page shown.
    void Refresh();
    // Shows the page of a mode, as its radio button does.
    void SetMode(int mode);
    int GetMode() const { return m_mode; }

    // The statistics list's columns anew from "AP_STATS_COLUMNS".
    void BuildColumns();
    // The text of a statistics cell, by the list's column.
    std::string CellText(int row, int listColumn) const;
    CExtendedListCtrl& StatsList() const;
    Auto_Pilot_DLG_Stats& GraphPage() const { return *m_graphPage; }
    Auto_Pilot_DLG_Trades& TradesPage() const { return *m_tradesPage; }
    Auto_Pilot_DLG_Graph& LogPage() const { return *m_logPage; }
    const std::shared_ptr<CChart>& GetChart() const { return m_chart; }

protected:
    bool OnInitDialog() override;
    void OnOK() override {}
    void OnCancel() override {}
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void OnGraph() { SetMode(kGraph); }
    void OnTrades() { SetMode(kTrades); }
    void OnLog() { SetMode(kLog); }
    void OnPrint();
    void OnColumnSetup();
    void Relayout();
    void ShowPageOfMode();
    std::vector<int> ShownColumns() const;

    int m_mode = kGraph;
    std::vector<int> m_shownColumns;
    Session& m_session;
    std::shared_ptr<CChart> m_chart;
    Auto_Pilot_DLG_Stats* m_graphPage = nullptr;
    Auto_Pilot_DLG_Trades* m_tradesPage = nullptr;
    Auto_Pilot_DLG_Graph* m_logPage = nullptr;
};
