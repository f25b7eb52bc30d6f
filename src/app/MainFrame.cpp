/*
 * Builds the main window's menu, status bar, four toolbars and split client area, and saves and
 * restores their layout and the window's placement. Create must run after the constructor. Its
 * order matters: BuildClient inserts the splitters into the layout that BuildStatusBar made, and
 * RestoreDocking needs the toolbars to exist. The frame registers a handle on the message bus, and
 * its timers, refresh posts and splitter notices travel through that handle. A close request goes
 * through closeEvent to CloseFrame, which settles orders, offers to save the document and stores
 * the bars and placement. Placement and splitter sizes are applied once each, on the first show
 * and the first resize.
 */
#include "app/MainFrame.h"

#include <QCloseEvent>
#include <QDialog>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QShortcut>
#include <QSplitter>
#include <QStackedWidget>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <cstdint>

#include "app/AppResources.h"
#include "app/AppSettings.h"
#include "app/CommandIds.h"
#include "app/FramePlacement.h"
#include "app/KOVApp.h"
#include "app/LocalOrderQuestions.h"
#include "app/PaneWindows.h"
#include "app/SupportDialogs.h"
#include "apwindows/AccountDlgBar.h"
#include "chartview/ChartView.h"
#include "chartview/ChartViewGL.h"
#include "controlpanel/ControlFrm.h"
#include "controlpanel/ControlTabCharts.h"
#include "dialogs/DateTimePicker.h"
#include "foundation/DebugTrace.h"
#include "foundation/RegisteredMessages.h"
#include "foundation/Setting.h"
#include "foundation/SoundEvents.h"
#include "platform/MessageBus.h"
#include "platform/Profile.h"
#include "platform/Services.h"
#include "platform/gui/MenuTemplate.h"
#include "platform/gui/Resources.h"
#include "trading/TradingApi.h"
#include "ui/MessageBoxDontAsk.h"
#include "ui/WebBrowser.h"
#include "workspace/KOVDoc.h"

namespace {

// Parallel to kToolbarIds and m_toolbars: toolbar i is saved and restored under name i, so all
// three must keep four entries in the same order.
constexpr const char* kToolbarStateNames[] = {"TOOLBARSTATE_1", "TOOLBARSTATE_2", "TOOLBARSTATE_3",
                                              "TOOLBARSTATE_4"};
constexpr int kToolbarIds[] = {IDC_TOOLBAR_1, IDC_TOOLBAR_2, IDC_TOOLBAR_3, IDC_TOOLBAR_4};

// The accelerator table: the File commands the menu names with their keys,
// the layout modes and help.
struct Accelerator {
    QKeyCombination keys;
    int command;
};
// InstallAccelerators turns each entry into a window-wide shortcut; OnAccelerator then runs the
// command only while its menu entry, if any, is enabled.
constexpr Accelerator kAccelerators[] = {
    {Qt::CTRL | Qt::Key_N, ID_FILE_NEW},
    {Qt::CTRL | Qt::Key_O, ID_FILE_OPEN},
    {Qt::CTRL | Qt::Key_S, ID_FILE_SAVE},
    {QKeyCombination(Qt::Key_F6), ID_NEXT_LAYOUT},
    {Qt::SHIFT | Qt::Key_F6, ID_PREVIOUS_LAYOUT},
    {Qt::ALT | Qt::Key_F6, ID_TOGGLE_NORMAL_LAYOUT},
    {Qt::CTRL | Qt::Key_F6, ID_TOGGLE_VIEW_ONLY_LAYOUT},
    {QKeyCombination(Qt::Key_F1), ID_HELP},
    {Qt::SHIFT | Qt::Key_F1, ID_CONTEXT_HELP},
};

// Passed whole to the status bar's SetPanes in BuildStatusBar.
constexpr SBACTPANEINFO kPanes[] = {
    {0, 0, 0},
    {ID_PANE_DATE, ID_PANE_DATE, 0x1202},
    {ID_PANE_OPEN, ID_PANE_OPEN, 0x1202},
    {ID_PANE_HIGH, ID_PANE_HIGH, 0x1202},
    {ID_PANE_LOW, ID_PANE_LOW, 0x1202},
    {ID_PANE_CLOSE, ID_PANE_CLOSE, 0x1202},
    {ID_PANE_INDICATOR, ID_PANE_INDICATOR, 0x1202},
    {ID_PANE_CONNECTION, ID_PANE_CONNECTION, 0x120A},
    {ID_PANE_ONLINE, ID_PANE_ONLINE, 0},
    {ID_PANE_ACCOUNT_KIND, ID_PANE_ACCOUNT_KIND, 0},
};

// The area a window at this place opens on: the available part (less the
// desktop's panels) of the screen that holds its centre, else of the
// primary screen.
QRect AvailableAreaAt(const QRect& place) {
    // screenAt gives null when the centre lies on no screen, for example a stored place from a
    // screen no longer attached; with no screen at all, the place itself is returned.
    const QScreen* screen = QGuiApplication::screenAt(place.center());
    if (!screen) {
        screen = QGuiApplication::primaryScreen();
    }
    return screen ? screen->availableGeometry() : place;
}

// The date and time a replay plays to.
std::optional<plat::OleDate> AskDateTime(QWidget* owner, const plat::OleDate& preset) {
    // Modal; any close other than OK yields nullopt, so the caller plays nothing.
    DLG_DateTimePicker picker(owner);
    picker.SetValue(preset);
    if (picker.DoModal() != IDOK) {
        return std::nullopt;
    }
    return picker.Value();
}

}  // namespace

// Member order matters here: m_profile is declared before m_recentFiles, so the list reads the
// moved path, and m_handle exists before any break-timer callback can use it.
MainFrame::MainFrame(KOVApp& app, plat::Dispatcher& gui, const plat::Registry& registry,
                     std::filesystem::path profile)
    : m_app(app),
      m_gui(gui),
      m_registry(registry),
      m_profile(std::move(profile)),
      m_handle(plat::MessageBus::Instance().Register(*this, gui)),
      m_recentFiles(m_profile),
      m_controlPanelLeft(kControlPanelLeftSetting.Read()),
      m_breakTimers(WeeklyBreakTimers::Frame{[this](int timerId, std::int64_t milliseconds) {
                                                 // The weekly break timers run as bus timers on the
                                                 // frame's handle; the id and period are narrowed to
                                                 // the bus's types.
                                                 plat::MessageBus::Instance().SetTimer(
                                                     m_handle, static_cast<std::uintptr_t>(timerId),
                                                     static_cast<UINT>(milliseconds));
                                             },
                                             [this](int timerId) {
                                                 plat::MessageBus::Instance().KillTimer(
                                                     m_handle, static_cast<std::uintptr_t>(timerId));
                                             },
                                             [this] {
                                                 // The break's log-out happens only when a trading
                                                 // interface exists.
                                                 if (const auto& api = m_app.GetTradingApi()) {
                                                     api->Logout();
                                                 }
                                             },
                                             // After the break, as after a lost connection:
                                             // retried, and told when it cannot be made.
                                             [this] { StartBrokerLogon(); }},
                    [] { return plat::OleDate::NowUtc(); }) {
    setWindowTitle(QStringLiteral("Kovalis Live"));
    setWindowIcon(plat::Resources::LoadIcon(IDI_CONNECTED));
    // Initial size: 0.9 x 0.7 of the screen's available area, centred; a
    // stored placement replaces it on the first show.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        setGeometry(app::InitialFramePlace(screen->availableGeometry()));
    }
    // Lets the session reach the frame; the destructor clears it only while it still points here.
    m_app.GetSession().frame = this;
    // A question's Help button opens its page of the manual.
    SetMessageBoxHelpHandler([this](int helpId) { OnHelpPage(helpId); });
}

MainFrame::~MainFrame() {
    // The help handler captures this, so it is removed before the frame goes.
    SetMessageBoxHelpHandler(nullptr);
    // A frame that has since taken the session's slot keeps it.
    if (m_app.GetSession().frame == this) {
        m_app.GetSession().frame = nullptr;
    }
    // The trading interface loses its main window only when that window is this frame's handle.
    if (const auto& api = m_app.GetTradingApi(); api && api->GetMainWindow() == m_handle) {
        api->SetMainWindow(nullptr);
    }
    // The how-to window has no parent, so Qt does not delete it with the frame; the QPointer is
    // null once that window has closed itself, making this delete do nothing.
    delete m_howTo.data();
    BindAutoPilotDisclaimer({});
    // Unregistered last, after the handle has been compared above.
    plat::MessageBus::Instance().Unregister(m_handle);
}

// BuildToolbars runs before RestoreDocking because QMainWindow::restoreState can only place bars
// that are already added.
bool MainFrame::Create() {
    BuildMenu();
    ShowRecentFiles();
    BuildStatusBar();
    if (!BuildToolbars() || !BuildClient()) {
        return false;
    }
    RestoreDocking();
    InstallCaptureShortcuts();
    InstallAccelerators();
    // Auto Pilot is allowed only when the user presses OK in the disclaimer.
    BindAutoPilotDisclaimer([](QWidget* owner) { return Dlg_Disclaimer(true, owner).DoModal() == IDOK; });
    // Without a trading interface the frame still opens; the user is told, and Create still
    // returns true.
    if (const auto& api = m_app.GetTradingApi()) {
        api->SetMainWindow(m_handle);
    } else {
        plat::Services::GetPrompter().MessageBox("Unable to start response worker thread.", "Thread Fails",
                                                 MB_OK);
    }
    setAcceptDrops(true);
    // Every 250 ms the command states and the status panes are refreshed; the direct calls below
    // fill them before the first tick.
    m_idleTimer = new QTimer(this);
    connect(m_idleTimer, &QTimer::timeout, this, [this] {
        UpdateCommandUi();
        UpdateStatusPanes();
    });
    m_idleTimer->start(250);
    UpdateCommandUi();
    UpdateStatusPanes();
    return true;
}

void MainFrame::BuildMenu() {
    // The unique_ptr deletes the template menu when this function returns; each popup is
    // reparented to the menu bar first so that it survives. The popup's window flags are passed
    // along so it stays a popup.
    const std::unique_ptr<QMenu> menu = plat::Resources::LoadMenu(IDR_MAINFRAME);
    if (!menu) {
        return;
    }
    for (QAction* entry : menu->actions()) {
        QMenu* popup = entry->menu();
        if (!popup) {
            continue;
        }
        popup->setParent(menuBar(), popup->windowFlags());
        menuBar()->addMenu(popup);
        connect(popup, &QMenu::triggered, this, [this](QAction* action) {
            const int id = plat::MenuItemId(*action);
            // The Web Window entry goes through OnAskedForWebWindow so the user hears why no page
            // shows; an id of 0 (no command) is ignored.
            if (id == ID_VIEW_WEB_WINDOW) {
                OnAskedForWebWindow();
            } else if (id) {
                OnCommand(id);
            }
        });
        // Refreshes the enabled and check states right before the menu opens rather than waiting
        // for the idle timer.
        connect(popup, &QMenu::aboutToShow, this, &MainFrame::UpdateCommandUi);
    }
}

void MainFrame::BuildStatusBar() {
    // The central widget's vertical layout holds the status bar; BuildClient later inserts the
    // splitters above it at index 0.
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_statusBar = new CStatusBarACT(central);
    m_statusBar->setObjectName(QString::number(kStatusBarId));
    m_statusBar->setFixedHeight(22);
    m_statusBar->SetPanes(kPanes);
    m_statusBar->SetSizeGrip(true);
    // Only the low 16 bits carry the command: 0x00010457 becomes 0x0457.
    m_statusBar->SetCommandSink([this](WPARAM command) { OnCommand(static_cast<int>(command & 0xFFFF)); });
    layout->addWidget(m_statusBar);
    // Needs m_statusBar, which was set just above.
    UpdatePriceTips();
    setCentralWidget(central);
}

bool MainFrame::BuildToolbars() {
    for (std::size_t i = 0; i < m_toolbars.size(); ++i) {
        // Toolbar i gets id kToolbarIds[i] and the title "Toolbar i+1".
        auto* toolbar = new MainMenuButtons(kToolbarIds[i], QStringLiteral("Toolbar %1").arg(i + 1), this);
        toolbar->SetCommandSink([this](int command) { OnCommand(command); });
        toolbar->SetupButtons();
        m_toolbars[i] = toolbar;
    }
    // The symbol box: type a symbol and press Enter or Open for a chart of it.
    auto* symbolBox = new QLineEdit(m_toolbars[2]);
    symbolBox->setObjectName(QString::number(IDC_SYMBOL_EDIT));
    symbolBox->setPlaceholderText(QStringLiteral("Symbol"));
    symbolBox->setFixedWidth(90);
    connect(symbolBox, &QLineEdit::returnPressed, this, [this] { OnCommand(ID_ENTER); });
    // With no buttons, first is null and the insertions append. Otherwise the box and then Open
    // both go in front of the first button.
    QAction* first = m_toolbars[2]->actions().isEmpty() ? nullptr : m_toolbars[2]->actions().front();
    m_toolbars[2]->insertWidget(first, symbolBox);
    QAction* open = new QAction(QStringLiteral("Open"), m_toolbars[2]);
    connect(open, &QAction::triggered, this, [this] { OnCommand(ID_OPEN_SYMBOL); });
    m_toolbars[2]->insertAction(first, open);
    // The first and third toolbars share the top row, the second sits on the right, and the fourth
    // starts a second top row, hidden. RestoreState below may change this.
    addToolBar(Qt::TopToolBarArea, m_toolbars[0]);
    addToolBar(Qt::TopToolBarArea, m_toolbars[2]);
    addToolBar(Qt::RightToolBarArea, m_toolbars[1]);
    addToolBarBreak(Qt::TopToolBarArea);
    addToolBar(Qt::TopToolBarArea, m_toolbars[3]);
    m_toolbars[3]->hide();
    for (std::size_t i = 0; i < m_toolbars.size(); ++i) {
        m_toolbars[i]->RestoreState(m_registry, kToolbarStateNames[i]);
    }
    // Returns true on every path.
    return true;
}

bool MainFrame::BuildClient() {
    // The row splitter's name is PaneId(0, 0), that is 59648.
    m_rowSplitter = new QSplitter(Qt::Vertical, centralWidget());
    m_rowSplitter->setObjectName(QString::number(PaneId(0, 0)));
    m_rowSplitter->setOpaqueResize(false);
    m_columnSplitter = new QSplitter(Qt::Horizontal, m_rowSplitter);
    m_columnSplitter->setOpaqueResize(false);
    m_rowSplitter->addWidget(m_columnSplitter);

    auto* account = new AccountFrame(m_app.GetSession(), m_handle, m_rowSplitter);
    // A failed account window stops the build, and Create returns false.
    if (!account->OnCreateClient()) {
        DebugTrace("Failed to create Accounting View\n");
        return false;
    }
    m_accountWindow = account;
    m_bottomPane = new QStackedWidget(m_rowSplitter);
    m_bottomPane->addWidget(account);
    m_rowSplitter->addWidget(m_bottomPane);

    KOVDoc* document = m_app.GetDocument();
    if (!document) {
        return false;
    }
    const auto& api = m_app.GetTradingApi();
    // Market 0 is passed when there is no trading interface.
    auto* panel = new ControlFrm(m_app.GetSession(), api ? api->GetMarket() : 0, m_columnSplitter);
    m_controlPanel = panel;
    if (!panel->Create(document)) {
        return false;
    }
    m_mainPane = new QStackedWidget(m_columnSplitter);
    // Where the platform has no OpenGL the GDI view draws the charts: the
    // OpenGL widget could not show.
    if (m_app.IsOpenGLView() && ChartViewGL::IsSupported()) {
        auto* view = new ChartViewGL(*document, m_mainPane);
        m_chartView = view;
        m_chartViewCore = &view->Core();
    } else {
        auto* view = new ChartView(*document, m_mainPane);
        m_chartView = view;
        m_chartViewCore = &view->Core();
    }
    // The application is told when the view draws its first chart.
    m_chartViewCore->SetFirstChartDrawn([this] { m_app.OnFirstChartDrawn(); });
    m_mainPane->addWidget(m_chartView);
    // PlaceColumns orders the control panel and the main pane inside the column splitter.
    PlaceColumns();

    // Stretch 1 gives the splitters all the height above the fixed 22-pixel status bar.
    static_cast<QVBoxLayout*>(centralWidget()->layout())->insertWidget(0, m_rowSplitter, 1);
    // Stored positions below 0 are clamped to 0. The splitters have no real size yet, so Qt scales
    // these pairs by weight; ApplyFirstSize sets the real sizes after the first resize.
    const int columnWidth = std::max(0, kSplitterPosSetting.Read());
    const int rowHeight = std::max(0, kSplitterHorzPosSetting.Read());
    m_rowSplitter->setSizes({rowHeight, 1});
    m_columnSplitter->setSizes({columnWidth, 1});
    // What the window gains or loses goes to the charts: the control panel
    // and the bottom window keep their sizes until the user moves a splitter.
    const auto stretch = [](QWidget& pane, int factor) {
        QSizePolicy policy = pane.sizePolicy();
        policy.setHorizontalStretch(factor);
        policy.setVerticalStretch(factor);
        pane.setSizePolicy(policy);
    };
    stretch(*m_columnSplitter, 1);
    stretch(*m_mainPane, 1);
    stretch(*m_bottomPane, 0);
    stretch(*m_controlPanel, 0);
    // Both splitters post the same message; its handler reads the two splitters' sizes together.
    connect(m_rowSplitter, &QSplitter::splitterMoved, this, [this] {
        plat::MessageBus::Instance().Post(m_handle, plat::Message{RWM_MSG_SPLITTER_MOVED, 0, 0, {}});
    });
    connect(m_columnSplitter, &QSplitter::splitterMoved, this, [this] {
        plat::MessageBus::Instance().Post(m_handle, plat::Message{RWM_MSG_SPLITTER_MOVED, 0, 0, {}});
    });
    // Set true here, so the first resizeEvent lays the splitters out.
    kAutoSizeStaticSetting.Write(true);
    return true;
}

void MainFrame::InstallAccelerators() {
    for (const Accelerator& accelerator : kAccelerators) {
        // WindowShortcut makes the keys work wherever the focus lies within this window.
        auto* shortcut = new QShortcut(QKeySequence(accelerator.keys), this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this,
                [this, command = accelerator.command] { OnAccelerator(command); });
    }
}

void MainFrame::OnAccelerator(int command) {
    // As a menu does: a greyed command does not run.
    if (const QAction* item = FindMenuCommand(command)) {
        UpdateCommandUi();
        if (!item->isEnabled()) {
            return;
        }
    }
    OnCommand(command);
}

void MainFrame::RestoreDocking() {
    // The docking state is kept base64-encoded under MainToolBars/State; empty means none was
    // stored.
    const std::string text = plat::GetProfileString(m_profile, "MainToolBars", "State", "");
    if (text.empty()) {
        return;
    }
    const QByteArray state = QByteArray::fromBase64(QByteArray::fromStdString(text));
    // On unreadable data the window keeps the layout BuildToolbars gave it.
    if (!restoreState(state)) {
        DebugTrace("TOOLBARSTATE IN REGISTRY CORRUPT -- IGNORING\n");
    }
}

void MainFrame::SaveBarState() {
    for (std::size_t i = 0; i < m_toolbars.size(); ++i) {
        // A toolbar whose save throws is logged, and the other toolbars and the docking state are
        // still saved.
        try {
            m_toolbars[i]->SaveState(m_registry, kToolbarStateNames[i]);
        } catch (const std::exception& error) {
            DebugTrace("Toolbar state not saved: %s\n", error.what());
        }
    }
    plat::WriteProfileString(m_profile, "MainToolBars", "State", saveState().toBase64().toStdString());
}

void MainFrame::OnSplitterMoved() {
    // Stores the width of the column splitter's first widget and the height of the top row, which
    // BuildClient and ApplyFirstSize read back at the next start.
    const QList<int> columns = m_columnSplitter->sizes();
    const QList<int> rows = m_rowSplitter->sizes();
    if (!columns.isEmpty()) {
        kSplitterPosSetting.Write(columns.front());
    }
    if (!rows.isEmpty()) {
        kSplitterHorzPosSetting.Write(rows.front());
    }
}

void MainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // Once per run, the stored positions (or the defaults around a 350 x 200
    // control panel and bottom window) are laid out on the real client
    // size, which the splitter has once the layouts of this resize have run.
    if (m_firstSizeDone || !m_rowSplitter || !kAutoSizeStaticSetting.Read()) {
        return;
    }
    m_firstSizeDone = true;
    // Queued, so that it runs after this resize's layouts have given the splitter its real size.
    QMetaObject::invokeMethod(
        this, [this] { ApplyFirstSize(); }, Qt::QueuedConnection);
}

// For a client area of 1200 x 800 the defaults are column 850 and row 600, and stored values
// replace them. Narrower than 350 pixels, the column falls back to 350. A client area 150 high
// gives row -50, and the sizes become {0, 150}.
void MainFrame::ApplyFirstSize() {
    const QSize client = m_rowSplitter->size();
    int columnWidth = client.width() - 350;
    if (columnWidth < 0) {
        columnWidth = 350;
    }
    int rowHeight = client.height() - 200;
    kSplitterPosSetting.ReadOver(columnWidth);
    kSplitterHorzPosSetting.ReadOver(rowHeight);
    m_rowSplitter->setSizes({std::max(0, rowHeight), std::max(0, client.height() - rowHeight)});
    m_columnSplitter->setSizes({std::max(0, columnWidth), std::max(0, client.width() - columnWidth)});
}

void MainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // Only on the first show; later shows keep wherever the user left the window.
    if (!m_placementApplied) {
        m_placementApplied = true;
        ApplyStoredPlacement();
    }
}

void MainFrame::ApplyStoredPlacement() {
    // With nothing stored, the initial centred size stays.
    const std::optional<app::FramePlacement> stored = app::DecodePlacement(kPlacementSetting.Read());
    if (!stored) {
        return;
    }
    // The window lies within the area with its frame, as the desktop draws it.
    const QRect inner = geometry();
    const QRect outer = frameGeometry();
    // Per-side frame widths: with the client area at (8, 31) inside a frame at (0, 0), left is 8
    // and top is 31.
    const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                         outer.right() - inner.right(), outer.bottom() - inner.bottom());
    // The stored normal place is fitted to the available area of its screen, less the frame.
    setGeometry(app::FitFramePlace(stored->normal, AvailableAreaAt(stored->normal).marginsRemoved(frame)));
    if (stored->maximized) {
        // The normal geometry is set first, so un-maximising returns to the stored place.
        showMaximized();
    }
}

void MainFrame::StorePlacement() {
    // When maximised, normalGeometry is the place to restore to; if it is invalid, the current
    // geometry is stored instead.
    const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
    if (!kPlacementSetting.Write(app::EncodePlacement({normal, isMaximized()}))) {
        DebugTrace("The main window's place was not stored\n");
    }
}

QWidget* MainFrame::GetMainView() const {
    return m_mainPane ? m_mainPane->currentWidget() : nullptr;
}

QWidget* MainFrame::GetControlPanelView() const {
    return m_controlPanel;
}

QWidget* MainFrame::GetBottomWindow() const {
    return m_bottomPane ? m_bottomPane->currentWidget() : nullptr;
}

bool MainFrame::CloseFrame() {
    const auto& api = m_app.GetTradingApi();
    // Only Shift and Ctrl are tested, so Alt may also be held. The reset happens even if a later
    // question keeps the window open.
    if ((QGuiApplication::queryKeyboardModifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) ==
        (Qt::ShiftModifier | Qt::ControlModifier)) {
        ResetUserPreferences();
    }
    // The orders are settled before the save question; cancelling either one keeps the window open
    // with nothing else changed.
    if (api && !app::SettleLocalOrders(*api)) {
        return false;
    }
    plat::Prompter& prompter = plat::Services::GetPrompter();
    KOVDoc* document = m_app.GetDocument();
    if (document && document->IsModified()) {
        const int answer = prompter.MessageBox("Save changes to " + document->GetTitle() + "?", "KOV",
                                               MB_YESNOCANCEL | MB_ICONQUESTION);
        if (answer == IDCANCEL) {
            return false;
        }
        // Saving to the document's own path; a failed save keeps the window open.
        if (answer == IDYES && !document->DoSave(document->GetPathName(), true)) {
            return false;
        }
        // Cleared after a Yes that saved or after a No, so the question is not asked again.
        document->SetModifiedFlag(false);
    }
    // Logs out when there is no document, or when the document asks for a log-out on close.
    if (api && (!document || document->GetLogoutOnClose())) {
        api->Logout();
    }
    // The bars and the placement are stored only once the close is certain; stopping the idle
    // timer ends the refreshes during teardown.
    SaveBarState();
    StorePlacement();
    m_idleTimer->stop();
    return true;
}

namespace {

// The first local file among dropped addresses; none when there is none.
std::optional<std::filesystem::path> DroppedFile(const QMimeData* data) {
    // Null data and drops without a local file give nullopt; remote addresses are skipped.
    if (data) {
        for (const QUrl& url : data->urls()) {
            if (url.isLocalFile()) {
                return std::filesystem::path(url.toLocalFile().toStdString());
            }
        }
    }
    return std::nullopt;
}

}  // namespace

void MainFrame::dragEnterEvent(QDragEnterEvent* event) {
    // Without a local file the drag is refused, so the cursor shows that no drop is possible.
    if (DroppedFile(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void MainFrame::dropEvent(QDropEvent* event) {
    const std::optional<std::filesystem::path> file = DroppedFile(event->mimeData());
    if (!file) {
        return;
    }
    event->acceptProposedAction();
    // Activated first, so any question raised while opening the file appears in front.
    activateWindow();
    m_app.OnFileOpen(*file);
}

void MainFrame::closeEvent(QCloseEvent* event) {
    if (CloseFrame()) {
        event->accept();
    } else {
        event->ignore();
    }
}

KOVDoc* MainFrame::GetActiveDocument() {
    return m_app.GetDocument();
}

void MainFrame::PostCommand(int command) {
    // Queued: the command runs after the current event, once the caller has returned.
    QMetaObject::invokeMethod(
        this, [this, command] { OnCommand(command); }, Qt::QueuedConnection);
}

void MainFrame::PostRefreshAutoPilot(int wParam) {
    plat::MessageBus::Instance().Post(m_handle,
                                      plat::Message{RWM_REFRESH_AP, static_cast<WPARAM>(wParam), 0, {}});
}

void MainFrame::SetReplayTimer(int periodMs) {
    plat::MessageBus::Instance().SetTimer(m_handle, kReplayTimer, static_cast<UINT>(periodMs));
}

void MainFrame::KillReplayTimer() {
    plat::MessageBus::Instance().KillTimer(m_handle, kReplayTimer);
}

std::optional<RECT> MainFrame::GetMainViewClientRect() {
    if (!m_chartView) {
        return std::nullopt;
    }
    // The view's own size with its origin at 0, 0; nullopt before BuildClient has made the view.
    return RECT{0, 0, m_chartView->width(), m_chartView->height()};
}

int MainFrame::GetNextChartId() {
    // The charts page of the control panel knows the order of the charts.
    auto* panel = dynamic_cast<ControlFrm*>(m_controlPanel);
    auto* charts = panel ? dynamic_cast<ControlTabCharts*>(panel->Page(kTabCharts)) : nullptr;
    return charts ? charts->GetNextChartId() : -1;
}

std::optional<plat::OleDate> MainFrame::PickPlayDate(const plat::OleDate& preset) {
    return AskDateTime(this, preset);
}

TextKeyState MainFrame::GetKeyState() {
    // The chart view takes no keys of its own: the modifiers held now, no toggles.
    const Qt::KeyboardModifiers held = QGuiApplication::queryKeyboardModifiers();
    TextKeyState keys;
    // Each flag reflects the modifier held right now; the toggle states are left unset.
    keys.shift = (held & Qt::ShiftModifier) != 0;
    keys.ctrl = (held & Qt::ControlModifier) != 0;
    keys.alt = (held & Qt::AltModifier) != 0;
    return keys;
}

int MainFrame::GetPipSpread(const std::string& symbol) {
    return m_app.GetPipSpread(symbol);
}

void MainFrame::PlaySoundEvent(int index) {
    m_app.Sounds().Play(index);
}

void MainFrame::ShowHelpTopic(int topic) {
    OnHelpPage(topic);
}

void MainFrame::OnAskedForWebWindow() {
    // The user hears why no page shows; the unasked openings (at the start)
    // stay with the charts without a word.
    if (!WebPageView::Available()) {
        plat::Services::GetPrompter().MessageBox(WebPageView::MissingReason(), "Web Window",
                                                 MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Only reached when a web engine is available.
    OnViewWebWindow();
}

void MainFrame::ShowHowTo(bool asked) {
    // Unasked, a window that could show only a note about the missing web
    // engine is not opened: the Help menu still opens it with that note.
    if (!asked && !WebPageView::Available()) {
        return;
    }
    // An open window is brought to the front instead of a second one being made.
    if (m_howTo) {
        m_howTo->show();
        m_howTo->raise();
        m_howTo->activateWindow();
        return;
    }
    // A window of its own, without a parent: it stays up beside the frame.
    m_howTo = new DLG_HowTo;
    m_howTo->Create(nullptr);
}
