#pragma once

#include <memory>
#include <string>
#include <vector>

#include "controlpanel/PanelSymbolSource.h"
#include "panelpage/ControlPage.h"

class CColumnTreeWnd;
class CustCombo;
class QMenu;
class QTreeWidgetItem;
class SymbolDropBox;

inline constexpr int IDD_CONTROL_CHARTS = 1103;
inline constexpr int IDC_CHARTS_SYMBOL = 1003;
inline constexpr int IDC_CHARTS_COMMODITY = 1135;
inline constexpr int IDC_CHARTS_DATE = 1539;
inline constexpr int IDC_CHARTS_TREE = 1737;
inline constexpr int IDC_CHARTS_OPEN_SYMBOL = 1738;
inline constexpr int IDC_CHARTS_CONTRACT = 1739;
inline constexpr int IDC_CHARTS_SYMBOL_CHOOSER = 1863;

// Context-menu commands of a symbol row: open a chart in frame mode 0 to 7,
// open all eight, delete all charts of the symbol. A chart row's menu carries
// the chart window's own time-frame and delete commands.
inline constexpr int ID_OPEN_CHART_FIRST = 34179;
inline constexpr int ID_OPEN_CHART_LAST = 34186;
inline constexpr int ID_OPEN_ALL_CHARTS = 34187;
inline constexpr int ID_DELETE_ALL_CHARTS = 32772;

// The charts page: the workspace's charts as a tree of symbol rows carrying
// the back-end's watch cells and, under each, one row per chart with its time
// frame, signal light and badges. The forex back-end tells it of symbols added
// to or removed from its watch list; the document asks it which chart to show
// after one was closed. In the futures market the commodity box lists the
// back-end's commodities; choosing one fills the symbol box with its
// contracts and puts the first in the contract field.
class ControlTabCharts : public ControlPage {
public:
    explicit ControlTabCharts(Session& session, QWidget* parent = nullptr);
    // Stores the watch columns' widths and orders and stops being the
    // trading interface's symbol-list window.
    ~ControlTabCharts() override;

    void RunStep(const PanelStep& step) override;

    // The row text of a chart: "`", optional grey and Auto Pilot marks, the
    // time frame, a tab and the signal light with its word; the chart of the
    // session's active document.
    static std::string FormatChartRow(const Session& session, int chartId);
    // The symbol a row names: its field at the display order of watch column
    // 0, the part between the first two ":" when it has one, leading blanks removed.
    static std::string SymbolField(const std::string& rowText, int symbolFieldIndex);

    void UpdateChartRow(int chartId, int hint);
    void SelectChartRow(int chartId);
    // Replaces every row by the back-end's watch rows.
    void RebuildWatchRows();
    // The chart to show after one was closed, or -1.
    int GetNextChartId() const;

    QTreeWidgetItem* FindSymbolRow(const std::string& symbol) const;
    static QTreeWidgetItem* FindChartRow(QTreeWidgetItem& symbolRow, int chartId);
    CColumnTreeWnd& Tree() const;
    CustCombo& CommodityBox() const;
    SymbolDropBox& SymbolBox() const;
    const std::string& CurrentSymbol() const { return m_currentSymbol; }

    // The context menu of a row (the row becomes the last clicked one and
    // a chart row is selected); null where the row has none.
    std::unique_ptr<QMenu> ContextMenuFor(QTreeWidgetItem& row);
    // A double click on a row.
    void OnDblClk(QTreeWidgetItem& row);

protected:
    bool OnInitDialog() override;
    void OnSize(UINT sizeType, int cx, int cy) override;

private:
    std::string SymbolRowText(const std::string& symbol) const;
    std::string WatchRowText(int index) const;
    // Inserts a root row in sorted place; it remembers the symbol it was made for.
    QTreeWidgetItem* InsertSymbolRow(const std::string& text, const std::string& symbol);
    // The symbol a root row names: its symbol field, else the symbol it was made for.
    std::string RowSymbol(const QTreeWidgetItem& row) const;
    void LoadColumns();
    void SaveColumns();
    bool IsTiled(const QTreeWidgetItem& row) const;
    QTreeWidgetItem* FirstTiledChart(QTreeWidgetItem& symbolRow) const;
    QTreeWidgetItem* NextSymbolWithGridChart(QTreeWidgetItem& symbolRow) const;

    void OnSelChanged(QTreeWidgetItem* row);
    void OnContextMenu(const QPoint& point);
    void OnOpenChart(plat::Notification& notification);
    void OnOpenAllCharts();
    void OnDeleteAllCharts();
    void OnDeleteChart();
    void OnTimeFrame(plat::Notification& notification);
    void OnOpenSymbol();
    void OnSymbolChooser();
    void OnCommodityDropDown();
    void OnCommoditySelChange();
    void AddCommodityEntry(const std::string& text);
    LRESULT OnSymbolsList(plat::Message& message);
    LRESULT OnChartsList(plat::Message& message);
    LRESULT OnRespondLogon(WPARAM, LPARAM);

    QTreeWidgetItem* m_lastClicked = nullptr;
    std::string m_currentSymbol;
    int m_menuChartId = -1;  // the chart of the chart-row menu
    HWND m_registered;       // the handle the trading interface was given
    PanelSymbolSource m_symbols{m_session};
};
