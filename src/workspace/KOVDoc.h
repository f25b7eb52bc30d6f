#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "chart/tools/ToolCommands.h"
#include "platform/Message.h"
#include "platform/OleDate.h"
#include "platform/WinTypes.h"
#include "workspace/ChartGrid.h"
#include "workspace/DocumentFrame.h"
#include "workspace/DocumentView.h"
#include "workspace/Session.h"

class CChart;
class ChartDocument;
class DrawingTool;
struct LoadedWorkspace;

namespace plat {
class ArchiveReader;
class ArchiveWriter;
}  // namespace plat

namespace TRAPI {
class DrawnData;
class TradingApi;
}  // namespace TRAPI

// The workspace document: every chart of the open workspace by id, which of
// them the chart window shows and where (the grid, the single chart), the
// active chart, the mouse tool, the replay state and the state the control
// panel shares with the charts. One document lives for the whole run; a new
// and a loaded workspace reuse it.
//
// Views register themselves (AddView) and hear of changes by hint
// (foundation/UpdateHints.h); the main frame and the trading interface are
// reached through the session the document is made with.
//
// Threads: the GUI thread only. The document lock (recursive) guards the
// chart map against clearing, entering and erasing; readers on the GUI thread
// do not take it, other threads (the order logic's chart questions) do.
class WorkspaceChartDocument;

class KOVDoc {
public:
    // Replay commands.
    static constexpr int kPlayToDate = 32875;
    static constexpr int kPlayBeginning = 32876;
    static constexpr int kPlayJumpBack = 32877;
    static constexpr int kPlayStepBack = 32878;
    static constexpr int kPlayRewind = 32879;
    static constexpr int kPlayReverse = 32880;
    static constexpr int kPlayAutofollow = 32881;
    static constexpr int kPlayStop = 32882;
    static constexpr int kPlayForward = 32883;
    static constexpr int kPlayFastForward = 32884;
    static constexpr int kPlayStepForward = 32885;
    static constexpr int kPlayJumpForward = 32886;
    static constexpr int kPlayToEnd = 32887;
    static constexpr int kPlayCenterChart = 32888;
    static constexpr int kReplayJumpBars = 20;
    // Time-frame commands of the chart menu, mode = command - first.
    static constexpr int kFirstTimeFrameCommand = 32889;
    static constexpr int kLastTimeFrameCommand = 32896;
    // Mouse event codes of OnChartMouse.
    enum MouseEvent : int {
        kLButtonDown = 0,
        kLButtonUp = 1,
        kRButtonDown = 2,
        kRButtonUp = 3,
        kMButtonDown = 4,
        kMButtonUp = 5,
        kMouseWheel = 6,
        kMouseMove = 7,
    };
    // A chart's left release on its close box: the chart asked to be closed.
    static constexpr int kChartClosedItself = -24;
    // The title of a workspace that has no file yet.
    static constexpr char kUntitledTitle[] = "Untitled Book";
    // The most symbols the futures broker streams at once.
    static constexpr int kStreamedSymbolLimit = 19;

    // The session outlives the document.
    explicit KOVDoc(Session& session);
    ~KOVDoc();
    KOVDoc(const KOVDoc&) = delete;
    KOVDoc& operator=(const KOVDoc&) = delete;

    Session& GetSession() const { return m_session; }
    // What the charts ask of the document, set on each chart it holds; the
    // program hands it to the Auto Pilot engines, which find charts by id.
    ChartDocument& ChartSide();

    // --- Views.
    void AddView(DocumentView* view);
    void RemoveView(DocumentView* view);
    // Tells every view, in registration order.
    void UpdateAllViews(int hint, const int* value);
    void UpdateAllViews(int hint) { UpdateAllViews(hint, nullptr); }
    void UpdateAllViews(int hint, int value) { UpdateAllViews(hint, &value); }

    // --- Modified flag, path and title of the workspace.
    bool IsModified() const { return m_modified; }
    void SetModifiedFlag(bool modified = true) { m_modified = modified; }
    const std::filesystem::path& GetPathName() const { return m_pathName; }
    // The file's name without its folder; "Untitled Book" for a new workspace.
    std::string GetTitle() const;

    // --- Charts.
    std::shared_ptr<CChart> GetChart(int id) const;
    std::shared_ptr<CChart> GetActiveChart() const;
    // The first chart, in ascending id order, of exactly that symbol; empty
    // for an empty symbol or no match.
    std::shared_ptr<CChart> FindChartByName(const std::string& symbol) const;
    // Every chart in ascending id order.
    std::vector<std::shared_ptr<CChart>> GetCharts() const;
    std::size_t GetChartCount() const { return m_charts.size(); }
    // The symbol of an open chart; for a closed chart its symbol once, then
    // empty.
    std::string GetChartTitle(int id);
    // The ids of the charts ever opened on the symbol in this workspace, in
    // creation order, closed ones removed.
    std::vector<int> GetSymbolGroup(const std::string& symbol) const;
    // Draws at once, in every chart view: the chart of the id, every chart
    // for -1, nothing for any other id or while redraw is suspended.
    void RefreshChartViews(int id);
    // With a chart, that chart is not drawn while the flag is set; with
    // null, no chart is.
    void SetRedrawFlag(const CChart* chart, bool flag);
    // A value of 0 or more sets the display phase; then it flips.
    void ToggleDisplayFlag(int value);
    int GetDisplayPhase() const { return m_displayPhase; }
    static int MakeChartKey(int column, int row) { return column * 65536 + row; }
    void ShowHelpTopic(int topic);
    void ShowHowTo(bool asked);
    static std::string GetDefaultWebUrl();
    // "email=<user>" and the server of the connection type; the user name
    // percent-encoded.
    std::string GetDefaultWebPostData() const;
    // The check mark of a time-frame command (32889-32896): on for the
    // active chart's mode, off without an active chart id, nullopt (left
    // unchanged) when the active id names no chart.
    std::optional<bool> GetTimeFrameCheck(int command) const;

    // --- Opening and closing charts.
    bool OnNewDocument();
    // Opens a chart of the symbol (backquotes removed, upper case); empty
    // when the trading interface refuses it (interactive callers see why).
    std::shared_ptr<CChart> AddChart(const std::string& symbol, bool loading, bool inGrid, int mode);
    // False when there is no such chart or the user kept it.
    bool DeleteChart(int id);
    void ShowNextChart();
    void SetActiveTimeFrame(int command);

    // --- Workspace file (.kovlv).
    // The workspace's bytes.
    std::string SaveWorkspace() const;
    // Replaces the workspace by the file's; a file that cannot be read or is
    // not valid is refused with a message and the workspace stays as it was.
    bool OnOpenDocument(const std::filesystem::path& path);
    // The same for a file's bytes; the workspace takes the path when it
    // takes the file.
    bool LoadWorkspace(std::string_view bytes, const std::filesystem::path& path);
    // Writes by temporary file and rename; a failure is reported and leaves
    // the old file whole.
    bool OnSaveDocument(const std::filesystem::path& path);
    // Asked before the workspace is closed or replaced; false to keep it.
    bool SaveModified();
    // The save with a file prompt (no path given: asks for one); replace
    // makes the file the workspace's path.
    bool DoSave(const std::filesystem::path& path, bool replace);
    int GetChartsNotLoaded() const { return m_chartsNotLoaded; }
    bool GetLogoutOnClose() const { return m_logoutOnClose; }

    // --- Replay and the active chart.
    plat::OleDate GetPlayDate() const;
    void SetPlayDate(const plat::OleDate& date);
    void SetPlayDateToLatestBar(const plat::OleDate& date);
    void OnMinuteTimer();
    void MarkChartsForRebuild();
    void StepPlay(int bars);
    void OnReplayTimer();
    void OnPlayCommand(int command);
    void CenterCharts(bool activeOnly);
    void SetActiveChart(int id, bool quiet);
    int GetActiveChartId() const { return m_activeChartId; }
    int GetPlayCommand() const { return m_playCommand; }
    int GetPlayDirection() const { return m_playDirection; }
    // The play date as stored, whatever the play command.
    const plat::OleDate& GetStoredPlayDate() const { return m_playDate; }

    // --- Mouse and tools.
    // Non-zero when the calling view must repaint itself whole.
    int OnChartMouse(int column, int row, int event, UINT flags, int x, int y, int wheelDelta);
    void SelectTool();
    void DiscardToolInProgress();
    int GetToolCommand() const { return m_toolCommand; }
    void SetToolCommand(int command) { m_toolCommand = command; }
    DrawingTool* GetToolInProgress() const { return m_toolInProgress.get(); }
    // The tool in progress, handed to the chart that creates it.
    std::unique_ptr<DrawingTool> TakeToolInProgress();
    bool IsTileDragActive() const { return m_tileDragActive; }

    // --- Grid.
    std::shared_ptr<CChart> ChartAtCell(int column, int row) const;
    bool IsChartInGrid(int id) const;
    std::shared_ptr<CChart> ChartAtPoint(int x, int y) const;
    bool PlaceChartInGrid(int id, bool loading);
    bool RemoveChartFromGrid(int id);
    void CompactGrid();
    int GetGridRows() const { return m_grid.Rows(); }
    int GetGridColumns() const { return m_grid.Columns(); }
    // -1: the grid of all charts; else the chart that fills the window.
    int GetSingleChartId() const { return m_singleChartId; }

    // --- Notifications.
    // The charts of the series (symbol and time frame) redraw their views.
    int OnSeriesChanged(const std::string& symbol, int minutes);
    // A series built again from its history: its charts' lists are rebuilt and
    // they scroll to their ends, then as OnSeriesChanged.
    int OnSeriesRebuilt(const std::string& symbol, int minutes);
    int OnQuoteChanged(const std::string& symbol);
    void SyncOrdersOnCharts(const std::string& symbol, bool flag);
    void ShowBar(int barIndex, int indicatorCode, int chartId);
    int GetHighlightedBar() const { return m_highlightedBar; }
    int GetHighlightedIndicator() const { return m_highlightedIndicator; }

    // --- Display switches.
    bool GetShowDrawingTools() const { return m_showDrawingTools; }
    void ToggleShowDrawingTools() { m_showDrawingTools = !m_showDrawingTools; }
    bool GetShowExpirationLines() const { return m_showExpirationLines; }
    // Flips the switch and stores it as "SHOW_EXPERATION_DATES".
    void ToggleShowExpirationLines();
    bool IsRedrawSuspended() const { return m_redrawSuspended; }
    bool IsChartRedrawSuspended(int id) const { return m_chartsNotDrawn.contains(id); }

    void SetRedrawSuspended(bool suspended) { m_redrawSuspended = suspended; }
    // The chart views among the views.
    std::vector<ChartViewPort*> GetChartViews() const;
    // -1: the grid; else the chart that fills the window alone.
    void SetSingleChartId(int id) { m_singleChartId = id; }
    void SetHighlightedBar(int index) { m_highlightedBar = index; }

    // The lock of the chart map, for callers off the GUI thread.
    std::recursive_mutex& GetLock() const { return m_lock; }

    // --- Held for other windows.
    // The web window's next address and form data; the main frame empties
    // them after use.
    std::string m_pendingWebUrl;
    std::string m_pendingWebPostData;
    // The open keyword-lookup dialog's window; null when none.
    HWND LookupWindow = 0;
    // The quick-trade tab's order template, read by the charts' mouse
    // handlers: quantity (never below 1), the two price offsets, the two
    // switches and the order kind (0, 4 or 5).
    int m_TradeQuantity = 1;
    int m_ocoLimitOffset = 10;
    int m_ocoStopOffset = 10;
    bool m_ocoMarketBuy = true;
    bool m_orderOption = false;
    int m_ocoEntryType = 0;

private:
    enum class SymbolAnswer { Usable, Unsupported, OverLimit };
    // Backquotes removed, upper case.
    static std::string NormalizeSymbol(const std::string& symbol);
    // What the trading interface says of a symbol for a chart.
    static SymbolAnswer ClassifySymbol(TRAPI::TradingApi& api, const std::string& symbol);

    std::shared_ptr<CChart> CreateChart(const std::string& symbol, bool loading, bool inGrid, int mode);
    // Enters a built chart: its document, map, grid, symbol maps,
    // trading-interface values, hints.
    void EnterChart(const std::shared_ptr<CChart>& chart, bool loading, bool inGrid);
    // Releases every chart's market data and empties the maps.
    void ReleaseCharts();
    // Each chart of the series, found once, shows the change: rebuilt first
    // where the series was built again.
    void ShowSeriesChange(const std::string& symbol, int minutes, bool rebuilt);
    // Every chart of the map stops reaching the document: whoever still
    // holds one after the document lets it go finds no document through it.
    void DetachCharts();
    // The shown charts: the single chart in single-chart mode, else each
    // chart by its id.
    void RefreshShownCharts();
    bool IsGridMode() const { return m_singleChartId == -1; }
    // The cells of every chart, and back.
    GridCells CollectCells() const;
    void ApplyCells(const GridCells& cells);
    void KeepRightEdge(CChart& chart);
    // The left release that ends a tile drag, over the cell; its answer.
    int DropTile(const std::shared_ptr<CChart>& chart, GridCell target, UINT flags, int x, int y);
    // The questions on the local and trailing orders of a symbol whose last
    // chart closes; false when the user keeps the chart.
    bool SettleOrdersOfLastChart(TRAPI::TradingApi& api, const std::string& symbol);
    void StopReplayTimer();
    void SetReplayTimer(int direction, int periodMs, int command);
    // Replaces the workspace by one read whole from a file.
    void ApplyWorkspace(const std::filesystem::path& path, LoadedWorkspace& loaded);
    // The workspace is now the file's (opened or saved under its name).
    void TakePathName(const std::filesystem::path& path);

    mutable std::recursive_mutex m_lock;
    std::vector<DocumentView*> m_views;
    bool m_modified = false;
    std::filesystem::path m_pathName;

    GridCell m_dragSourceCell{};
    GridCell m_lastMouseCell{};
    bool m_tileDragActive = false;
    std::map<std::string, std::vector<int>> m_symbolGroups;
    std::map<int, std::string> m_chartSymbols;
    std::map<int, std::string> m_closedChartSymbols;
    int m_toolCommand = kPointerCommand;
    std::unique_ptr<DrawingTool> m_toolInProgress;
    std::map<int, std::shared_ptr<CChart>> m_charts;
    ChartGrid m_grid;
    int m_singleChartId = -1;
    bool m_showDrawingTools = true;
    Session& m_session;
    bool m_showExpirationLines = true;
    int m_chartsNotLoaded = 0;
    int m_displayPhase = 0;
    int m_activeChartId = -1;
    bool m_logoutOnClose = true;
    int m_playCommand = kPlayAutofollow;
    int m_playDirection = 0;
    plat::OleDate m_playDate;
    bool m_redrawSuspended = false;
    std::set<int> m_chartsNotDrawn;
    bool m_showHowTo = true;
    int m_highlightedBar = -1;
    int m_highlightedIndicator = -1;
    // The document as the charts see it, bound while the document lives.
    std::unique_ptr<WorkspaceChartDocument> m_chartSide;
};
