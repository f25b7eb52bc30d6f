#pragma once

#include <QMenu>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/Dialog.h"

class AuotTradeAccountCtrl;
class CChart;
class CExtendedListCtrl;
struct Session;

inline constexpr int IDD_AP_GRAPH_PAGE = 1583;
inline constexpr int IDD_AP_TRADES_PAGE = 1584;
inline constexpr int IDD_AP_LOG_PAGE = 1585;
inline constexpr int IDC_AP_TRADES_LIST = 1638;
inline constexpr int IDC_AP_LOG_LIST = 1932;

inline constexpr int ID_AP_GRAPH_LINE = 34231;
inline constexpr int ID_AP_GRAPH_HISTOGRAM = 34232;
inline constexpr int ID_AP_GRAPH_FILL = 34234;
inline constexpr int ID_AP_GRAPH_PROFIT_ONLY = 34235;

// A child page of the Auto Pilot results window whose one control fills it,
// showing what the session's active document holds.
class ResultPage : public plat::Dialog {
public:
    ResultPage(Session& session, const plat::DialogTemplate& dialogTemplate, QWidget* parent)
        : Dialog(dialogTemplate, parent), m_session(session) {}

protected:
    void OnOK() override {}
    void OnCancel() override {}
    void resizeEvent(QResizeEvent* event) override;
    // The control that fills the page.
    virtual int FillingControl() const = 0;
    virtual void AfterResize() {}

    Session& m_session;
};

// The "Graph" page: the account curve of the active chart's back-test, with
// its menu (line or histogram, fill, profit and loss only).
class Auto_Pilot_DLG_Stats : public ResultPage {
public:
    explicit Auto_Pilot_DLG_Stats(Session& session, QWidget* parent = nullptr);

    // Takes the active chart and copies its result records into the graph.
    void Refresh();
    AuotTradeAccountCtrl& Graph() const;
    // The context menu as it opens now; empty without a chart.
    std::unique_ptr<QMenu> MakeMenu();
    void OnLine();
    void OnHistogram();
    void OnFill();
    void OnProfitLossOnly();

protected:
    bool OnInitDialog() override;
    int FillingControl() const override;

private:
    std::shared_ptr<CChart> m_chart;
};

// The "Trades" page: the back-test's trades newest first; a double click
// shows the trade's bar on the chart.
class Auto_Pilot_DLG_Trades : public ResultPage {
public:
    explicit Auto_Pilot_DLG_Trades(Session& session, QWidget* parent = nullptr);

    void Refresh();
    CExtendedListCtrl& List() const;
    // What the list shows in a cell.
    std::string CellText(int row, int column) const;
    void OnDblClk(int row);

protected:
    bool OnInitDialog() override;
    int FillingControl() const override;

private:
    std::shared_ptr<CChart> m_chart;
};

// The "Log" page: every line of the trading interface's Auto Pilot log.
class Auto_Pilot_DLG_Graph : public ResultPage {
public:
    explicit Auto_Pilot_DLG_Graph(Session& session, QWidget* parent = nullptr);

    // Takes the log as it is now.
    void Refresh();
    CExtendedListCtrl& List() const;

protected:
    bool OnInitDialog() override;
    int FillingControl() const override;
    void AfterResize() override;

private:
    std::vector<std::string> m_lines;
};
