#pragma once

#include <QMainWindow>
#include <QPointer>
#include <array>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/CStatusBarACT.h"
#include "app/MainFrameTimers.h"
#include "app/MainMenuButtons.h"
#include "app/RecentFileList.h"
#include "logon/BrokerLogonRetry.h"
#include "platform/Message.h"
#include "workspace/DocumentFrame.h"

class QSplitter;
class QStackedWidget;
class QTimer;
class KOVApp;
namespace chart_views {
class ChartViewCore;
}  // namespace chart_views
class BrowserView;
class DLG_HowTo;

namespace plat {
class Dispatcher;
class Registry;
}  // namespace plat

// The program's main window: the menu, four customisable toolbars, the status
// bar and the split client area, with the main view (the chart view, or the
// web view) beside the control panel on top and the account window (or the
// Auto Pilot window) below. It receives the registered messages of the
// workers, brokers and windows (MainFrameHandlers.cpp), handles the menu and
// toolbar commands (MainFrameCommands.cpp), keeps the status panes current
// (MainFrameStatusPanes.cpp) and exchanges its panes (MainFramePanes.cpp).
// The document reaches it as its DocumentFrame. GUI thread only.
class MainFrame : public QMainWindow, public plat::MessageReceiver, public DocumentFrame {
public:
    // Pane ids of the class library's static splitters: row r, column c.
    static constexpr int PaneId(int row, int column) { return 59648 + 16 * row + column; }
    static constexpr int kStatusBarId = 59393;
    static constexpr int kReplayTimer = 2300;

    // profile: the application profile, where the toolbars' docking lies.
    MainFrame(KOVApp& app, plat::Dispatcher& gui, const plat::Registry& registry,
              std::filesystem::path profile);
    ~MainFrame() override;
    MainFrame(const MainFrame&) = delete;
    MainFrame& operator=(const MainFrame&) = delete;

    // Builds the bars and the panes (the frame's creation and its client
    // area); false when one of them could not be made.
    bool Create();
    HWND GetSafeHwnd() const { return m_handle; }

    // --- Views.
    QWidget* GetMainView() const;
    QWidget* GetControlPanelView() const;
    QWidget* GetBottomWindow() const;
    // The chart view (GDI, or OpenGL with "/GL") and the state both kinds share.
    QWidget* GetChartView() const { return m_chartView; }
    chart_views::ChartViewCore* GetChartViewCore() const { return m_chartViewCore; }
    BrowserView* GetWebView() const { return m_webView; }
    QWidget* GetAccountWindow() const { return m_accountWindow; }
    QWidget* GetAutoPilotWindow() const { return m_autoPilotWindow; }
    bool IsControlPanelLeft() const { return m_controlPanelLeft; }
    QSplitter& ColumnSplitter() const { return *m_columnSplitter; }
    QSplitter& RowSplitter() const { return *m_rowSplitter; }

    // --- Commands (MainFrameCommands.cpp), as the menu, a toolbar or a key sends them.
    void OnCommand(int id);
    // The menu entry of a command, or null.
    QAction* FindMenuCommand(int id) const;
    // Enables and checks every menu entry and toolbar button by its rule,
    // as the class library does when the application is idle.
    void UpdateCommandUi();
    // Opens a page of the online manual; 0 the start page.
    void OnHelpPage(int helpId);
    // The manual page of a help id; empty for the start page.
    static std::string HelpPagePath(int helpId);
    // Opens a web page in the user's browser; when none can be started, a
    // window says so and gives the address, what names the page.
    void OpenInBrowser(const std::string& address, const std::string& what);
    void ResetUserPreferences();
    MainMenuButtons& Toolbar(int index) const { return *m_toolbars[static_cast<std::size_t>(index)]; }

    // --- Status bar (MainFrameStatusPanes.cpp).
    CStatusBarACT& StatusBar() const { return *m_statusBar; }
    // Refreshes every pane from the document and the trading interface.
    void UpdateStatusPanes();
    void TogglePriceMode();
    bool IsLastBarMode() const { return m_lastBarMode; }
    void UpdatePriceTips();

    // --- Pane switching (MainFramePanes.cpp).
    void OnViewChartswindow();
    void OnViewWebWindow();
    // View > Web Window and the web/chart button, as the user asks.
    void OnAskedForWebWindow();
    void OnToggleWebChart();
    void ViewAcct();
    void ViewAutoPilot();
    void SwapControlPanel();
    void ApplyLayoutMode();
    int GetLayoutMode() const { return m_layoutMode; }
    void UpdateWebChartButton();

    // --- Screen capture (MainFrameCapture.cpp). The hot keys: Alt+PrintScreen
    // puts the whole window on the clipboard, PrintScreen saves it to a file.
    static constexpr int kCaptureToClipboardHotKey = -1;
    static constexpr int kCaptureToFileHotKey = -2;
    void OnHotKey(int hotKeyId);
    // The "Screen Capture" button with the modifier keys held: the chart view,
    // beside the control panel with Alt, to the clipboard with Ctrl.
    void OnScreenCapture(Qt::KeyboardModifiers held);

    // --- Closing: false when a question kept the window open.
    bool CloseFrame();

    // --- plat::MessageReceiver: the registered messages (MainFrameHandlers.cpp).
    LRESULT OnMessage(plat::Message& message) override;
    // The waits of the frame's broker log-ons after a failure; shortened by tests.
    void SetBrokerLogonPolicy(BrokerLogonRetry::Policy policy) { m_logonPolicy = policy; }

    // --- DocumentFrame.
    KOVDoc* GetActiveDocument() override;
    void PostCommand(int command) override;
    void PostRefreshAutoPilot(int wParam) override;
    void UpdateAutofollowButton(int playCommand) override;
    void SetReplayTimer(int periodMs) override;
    void KillReplayTimer() override;
    std::optional<RECT> GetMainViewClientRect() override;
    int GetNextChartId() override;
    std::optional<plat::OleDate> PickPlayDate(const plat::OleDate& preset) override;
    TextKeyState GetKeyState() override;
    int GetPipSpread(const std::string& symbol) override;
    void PlaySoundEvent(int index) override;
    void ShowHelpTopic(int topic) override;
    void ShowHowTo(bool asked) override;
    void AddToRecentFileList(const std::filesystem::path& file) override;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // A workspace file dropped on the window opens as File > Open opens it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // Creation (MainFrame.cpp).
    void BuildMenu();
    bool BuildToolbars();
    void BuildStatusBar();
    bool BuildClient();
    void RestoreDocking();
    void InstallCaptureShortcuts();
    // The frame's accelerator keys; each sends its command while its menu
    // item, when it has one, is enabled.
    void InstallAccelerators();
    void OnAccelerator(int command);
    void SaveBarState();
    void ApplyFirstSize();
    void ApplyStoredPlacement();
    void StorePlacement();
    void OnSplitterMoved();

    // Pane switching helpers.
    void PlaceColumns();
    bool MainViewIsChartView() const;

    // Commands.
    // What a command does; empty for a command the frame does not handle.
    std::function<void()> CommandHandler(int id);
    bool CommandHandled(int id);
    void OnHideClosedOrders();
    void OnDynamicIndicatorUpdates();
    void OnResetQuestions();
    void OnReportProblem();
    void OnAccountManager();
    void OpenChartFromSymbolEdit();
    void OnUpdateToolAndPlayCommand(QAction& action, int id);
    // The File menu's entries of the recent-file list, as the list stands.
    void ShowRecentFiles();
    void OpenRecentFile(const std::filesystem::path& file);

    // Handlers of the frame's own messages (OnMessage routes the document's
    // to the document).
    LRESULT OnTimerMessage(WPARAM timer);
    LRESULT OnCheckLocalOrders();
    LRESULT OnRefreshAutoPilot(WPARAM refreshValues);
    LRESULT OnToggleAutoPilot();
    LRESULT OnSymbolError(WPARAM wParam, const std::string& symbolOfSymbolError);
    LRESULT OnQMDLogonStatus(WPARAM wParam);
    LRESULT OnApiRespondLogon(LPARAM lParam);
    LRESULT OnApiStatusChanged();
    LRESULT OnApiReRequest();
    void StartBrokerLogon();

    // Status panes.
    void UpdatePricePanes();
    void UpdateApiPanes();

    KOVApp& m_app;
    plat::Dispatcher& m_gui;
    const plat::Registry& m_registry;
    const std::filesystem::path m_profile;
    HWND m_handle;
    app::RecentFileList m_recentFiles;

    QSplitter* m_rowSplitter = nullptr;
    QSplitter* m_columnSplitter = nullptr;
    QStackedWidget* m_mainPane = nullptr;    // the chart view or the web view
    QStackedWidget* m_bottomPane = nullptr;  // the account or the Auto Pilot window
    QWidget* m_controlPanel = nullptr;
    QWidget* m_chartView = nullptr;
    chart_views::ChartViewCore* m_chartViewCore = nullptr;
    BrowserView* m_webView = nullptr;
    QWidget* m_accountWindow = nullptr;
    QWidget* m_autoPilotWindow = nullptr;
    CStatusBarACT* m_statusBar = nullptr;
    std::array<MainMenuButtons*, 4> m_toolbars{};
    QTimer* m_idleTimer = nullptr;

    int m_layoutMode = 0;
    int m_previousLayoutMode = 0;
    bool m_lastBarMode = false;
    bool m_controlPanelLeft = false;
    bool m_firstSizeDone = false;
    bool m_placementApplied = false;
    int m_duplicateLoginNotices = 0;
    int m_disabledAccountNotices = 0;
    std::unique_ptr<BrokerLogonRetry> m_logonRetry;  // the frame's own broker log-ons
    BrokerLogonRetry::Policy m_logonPolicy;
    WeeklyBreakTimers m_breakTimers;
    QPointer<DLG_HowTo> m_howTo;  // the how-to videos window while it is open
};
