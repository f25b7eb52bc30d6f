// The commands the main frame handles itself, with their enabling and check
// rules: what the menu, the toolbars and the keys send.
#include <QAction>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenuBar>
#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <system_error>
#include <utility>

#include "app/AppSettings.h"
#include "app/BrowserView.h"
#include "app/CommandIds.h"
#include "app/DLG_EULA.h"
#include "app/KOVApp.h"
#include "app/MainFrame.h"
#include "app/PaneWindows.h"
#include "app/SupportDialogs.h"
#include "apwindows/LowerPaneSettings.h"
#include "dialogs/CacheManage.h"
#include "dialogs/CommodityChooser.h"
#include "dialogs/DialogSettings.h"
#include "dialogs/SoundDialog.h"
#include "dialogs/TimeZonePicker.h"
#include "workspace/KOVDoc.h"
#include "workspace/WorkspaceSettings.h"
#include "updates/gui/PipSpreadsDialog.h"
#include "chart/CChart.h"
#include "chart/ChartSettings.h"
#include "chartview/ChartCommands.h"
#include "chartview/ChartViewCore.h"
#include "controlpanel/PanelSettings.h"
#include "foundation/Folders.h"
#include "foundation/Setting.h"
#include "foundation/SettingsStore.h"
#include "marketdata/DataServiceSettings.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "platform/Services.h"
#include "platform/gui/MenuTemplate.h"
#include "trading/OnlineStatus.h"
#include "trading/TradingApi.h"
#include "trading/TradingSettings.h"

namespace {

// Maps the command ids sent by the menu bar, toolbars and keys to handlers, and decides how each
// menu and toolbar action is enabled and checked. CommandHandler is the single dispatcher:
// OnCommand runs the function it returns, and CommandHandled treats an empty function as
// unhandled, which UpdateCommandUi uses to grey actions. The id ranges (tools, replay, chart
// commands, browser navigation, toolbars, recent files) are tested before the switch over single
// ids, so an id caught by a range never reaches the switch. Chart commands go either to the main
// view's own command layer or to a temporary one built over the active document. The file also
// keeps the recent-file menu in step with its list, opens help and web pages, and resets
// remembered answers and preferences.
constexpr const char* kManualUrl = "https://www.talvosoftware.com/live/manual/";
constexpr const char* kReportUrl = "https://help.talvosoftware.com/report_bug.cgi";
constexpr const char* kForumUrl = "https://help.talvosoftware.com/support_forum/index.php";
constexpr const char* kAccountManagerUrl = "https://secure.talvosoftware.com/account_manager/";
constexpr const char* kTradersBoardUrl = "https://traders.talvosoftware.com/board/";

// The remembered answers the reset clears, each to "0".
const foundation::Setting<std::string>* const kQuestionAnswers[] = {&kDeleteToolAnswerSetting,
                                                                    &kDeleteChartsAnswerSetting,
                                                                    &kCloseAutosaveAnswerSetting,
                                                                    &kWorkOfflineAnswerSetting,
                                                                    &kCacheDeleteAnswerSetting,
                                                                    &kRememberPasswordAnswerSetting,
                                                                    &kChangeFeesAnswerSetting,
                                                                    &kChangeFilledPriceAnswerSetting,
                                                                    &kChangeFilledQuantityAnswerSetting,
                                                                    &kTrailingStopAnswerSetting,
                                                                    &kQCalcAnswerSetting};
// The switches the reset sets back to their defaults.
const foundation::Setting<bool>* const kQuestionSwitches[] = {
    &kSkipQuickStopLimitDialogSetting, &kSkipQuickMarketDialogSetting, &kSkipQuickOcoDialogSetting,
    &kShowHowTosSetting, &kShowAutoPilotDisclaimerSetting};

// Percent-encodes everything but the unreserved characters, for a query value.
std::string EncodeQueryValue(const std::string& text) {
    // High nibble then low nibble, for example a space (0x20) becomes "%20" and '&' becomes "%26",
    // so "a b&c" encodes as "a%20b%26c".
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string encoded;
    // Iterating as unsigned char keeps bytes above 127 non-negative for isalnum and for the
    // shifts, so each byte of a multi-byte character is encoded separately.
    for (const unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
            encoded += static_cast<char>(c);
        } else {
            encoded += '%';
            encoded += kHex[c >> 4];
            encoded += kHex[c & 0xF];
        }
    }
    return encoded;
}

// Pairs a help id with a page path that OnHelpPage appends to the manual's base address.
struct HelpPage {
    int id;
    const char* path;
};

// Looked up linearly and the first match wins; ids 163 and 164 share one page, and any id not
// listed yields an empty path.
constexpr HelpPage kHelpPages[] = {
    {102, "charting_tools/crosshair.htm"},
    {103, "charting_tools/line_tools.htm"},
    {104, "charting_tools/mulit-line_tools.htm"},
    {105, "charting_tools/1-2-3.htm"},
    {106, "charting_tools/head_shoulders.htm"},
    {107, "charting_tools/horizontal_channel.htm"},
    {108, "charting_tools/npercent.htm"},
    {109, "charting_tools/trend_channel.htm"},
    {110, "charting_tools/wedge_triangle.htm"},
    {111, "charting_tools/trend_fan.htm"},
    {112, "advanced_tools/elliott_wave.htm"},
    {113, "charting_tools/dart_blip.htm"},
    {114, "advanced_tools/gann_fan.htm"},
    {115, "advanced_tools/andrews_pitchfork.htm"},
    {116, "advanced_tools/fib_ruler.htm"},
    {117, "advanced_tools/fib_arc.htm"},
    {118, "advanced_tools/fib_time_zones.htm"},
    {119, "charting_tools/day_calculator.htm"},
    {120, "charting_tools/arc_tool.htm"},
    {121, "notation_tools/arrow_tool.htm"},
    {122, "notation_tools/flag_tool.htm"},
    {123, "notation_tools/text_tool.htm"},
    {124, "notation_tools/box_tool.htm"},
    {125, "notation_tools/circle_tool.htm"},
    {126, "notation_tools/dollar_calculator.htm"},
    {127, "notation_tools/risk_reward.htm"},
    {128, "notation_tools/magnify.htm"},
    {139, "indicators/page-1.htm"},
    {140, "advanced_indicators/atr.htm"},
    {141, "indicators/williams_ad.htm"},
    {142, "indicators/cci.htm"},
    {143, "advanced_indicators/cmf.htm"},
    {144, "indicators/dmi.htm"},
    {145, "advanced_indicators/gtr.htm"},
    {146, "indicators/hvol.htm"},
    {147, "advanced_indicators/kst.htm"},
    {148, "indicators/macd.htm"},
    {149, "advanced_indicators/mfi.htm"},
    {150, "indicators/mom.htm"},
    {151, "advanced_indicators/ppo.htm"},
    {152, "advanced_indicators/pvo.htm"},
    {153, "advanced_indicators/obv.htm"},
    {154, "advanced_indicators/percent-r.htm"},
    {155, "advanced_indicators/roc.htm"},
    {156, "indicators/rsi.htm"},
    {157, "advanced_indicators/srsi.htm"},
    {158, "indicators/fsto.htm"},
    {159, "indicators/ssto.htm"},
    {160, "advanced_indicators/trix.htm"},
    {161, "advanced_indicators/ult.htm"},
    {162, "indicators/vol.htm"},
    {163, "advanced_indicators/percentb-bollinger_width.htm"},
    {164, "advanced_indicators/percentb-bollinger_width.htm"},
    {181, "indicators/bollinger_bands.htm"},
    {182, "advanced_indicators/overlay/donchian_channels.htm"},
    {183, "indicators/moving_averages.htm"},
    {184, "advanced_indicators/overlay/parabolic_sar.htm"},
    {185, "advanced_indicators/overlay/pivot_points.htm"},
    {186, "advanced_indicators/overlay/10x8_mac.htm"},
    {187, "advanced_indicators/overlay/zig_zag.htm"},
    {188, "advanced_indicators/overlay/alligator.htm"},
    {189, "advanced_indicators/overlay/keltner.htm"},
    {190, "torvane/page1.htm"},
    {191, "advanced_indicators/overlay/advantage_lines.htm"},
};

// The position in this array is the index passed to Toolbar(), so the order must match the frame's
// toolbars.
constexpr std::array<int, 4> kToolbarCommands{ID_VIEW_TOOLBAR_1, ID_VIEW_TOOLBAR_2, ID_VIEW_TOOLBAR_3,
                                              ID_VIEW_TOOLBAR_4};

// Linear search giving the position of the command, for example ID_VIEW_TOOLBAR_3 gives 2, or -1
// when the id is not a toolbar command.
int ToolbarIndexOf(int command) {
    for (std::size_t i = 0; i < kToolbarCommands.size(); ++i) {
        if (kToolbarCommands[i] == command) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Both ends are inclusive, so InRange(5, 5, 5) is true.
bool InRange(int id, int first, int last) {
    return id >= first && id <= last;
}

// The values Revert to Factory Settings keeps: the licence's acceptance and
// where the data service runs, so the program still starts and connects.
struct KeptSettings {
    // The acceptance value read before the settings file is deleted; when it is empty, nothing is
    // written back.
    std::string licence;
    // The default member initializer loads the data-service settings as soon as KeptSettings is
    // constructed, which must happen before the settings file is removed, or only defaults would
    // be kept.
    marketdata::DataServiceSettings dataService = marketdata::DataServiceSettings::Load();
};

// The chart window's commands go to the command layer of the main view;
// while the main view serves none of its own, to one over the document
// whose drawing goes through the document's refresh.
class DocumentChartTarget : public ChartCommandTarget {
public:
    // Keeps a reference to the document, so the document must outlive this target; the view may be
    // null.
    DocumentChartTarget(KOVDoc& document, QWidget* view) : m_document(document), m_view(view) {}
    // Drawing a chart is delegated to the document's refresh of that chart's views instead of
    // painting here.
    void RenderChart(int chartId) override { m_document.RefreshChartViews(chartId); }
    // RedrawNow paints at once through repaint, while InvalidateView only schedules a paint
    // through update; with a null view, both do nothing.
    void RedrawNow() override {
        if (m_view) {
            m_view->repaint();
        }
    }
    void InvalidateView() override {
        if (m_view) {
            m_view->update();
        }
    }

private:
    KOVDoc& m_document;
    QWidget* m_view;
};

// Calls use with the main view's own ChartCommands when the view is a ChartCommandHost, otherwise
// with ChartCommands built over the document, and returns whatever use returns.
template <typename Use>
auto WithChartCommands(QWidget* mainView, KOVDoc* document, Use use) {
    if (auto* host = dynamic_cast<ChartCommandHost*>(mainView)) {
        return use(host->GetChartCommands());
    }
    if (!document) {
        // With neither a host view nor a document, no command runs and a value-initialised result
        // of use's return type comes back.
        return decltype(use(std::declval<ChartCommands&>())){};
    }
    // The target and the command layer are locals, destroyed when this returns, so nothing from
    // this path carries over to the next command.
    DocumentChartTarget target(*document, mainView);
    ChartCommands commands(*document, target);
    return use(commands);
}

}  // namespace

// Linear search of kHelpPages; an unknown id, such as 0, gives an empty string, so the manual's
// base address is opened.
std::string MainFrame::HelpPagePath(int helpId) {
    for (const HelpPage& page : kHelpPages) {
        if (page.id == helpId) {
            return page.path;
        }
    }
    return {};
}

void MainFrame::OnHelpPage(int helpId) {
    OpenInBrowser(std::string(kManualUrl) + HelpPagePath(helpId), "the online manual");
}

// Returns as soon as the opener reports success; on failure, the address is shown in full so the
// user can open it by hand.
void MainFrame::OpenInBrowser(const std::string& address, const std::string& what) {
    if (plat::Services::GetUrlOpener().Open(address)) {
        return;
    }
    // Nothing on screen would otherwise tell the user that nothing opened.
    plat::Services::GetPrompter().MessageBox("No web browser could be started to show " + what +
                                                 ". Open this address in a web browser:\n\n" + address,
                                             "Web Browser", MB_OK | MB_ICONINFORMATION);
}

// The menu is rebuilt after every addition, because ShowRecentFiles removes the old entries and
// inserts the list afresh.
void MainFrame::AddToRecentFileList(const std::filesystem::path& file) {
    m_recentFiles.Add(file);
    ShowRecentFiles();
}

void MainFrame::ShowRecentFiles() {
    // The File menu is found as the parent of the Open action; without that action, or when its
    // parent is not a QMenu, the menu is left unchanged.
    QAction* open = FindMenuCommand(ID_FILE_OPEN);
    QMenu* fileMenu = open ? qobject_cast<QMenu*>(open->parent()) : nullptr;
    if (!fileMenu) {
        return;
    }
    // Recent entries are the ids from ID_FILE_MRU_FILE1 up to, but not including,
    // ID_FILE_MRU_FILE1 plus the list's capacity.
    const auto isRecent = [](const QAction& action) {
        const int id = plat::MenuItemId(action);
        return id >= ID_FILE_MRU_FILE1 &&
               id < ID_FILE_MRU_FILE1 + static_cast<int>(app::RecentFileList::kCapacity);
    };
    int position = -1;
    const QList<QAction*> actions = fileMenu->actions();
    // Walking backwards keeps the indices of unvisited actions valid while entries are removed,
    // and leaves position at the lowest index found, where the old block began, or -1 when there
    // was none.
    for (int i = static_cast<int>(actions.size()) - 1; i >= 0; --i) {
        if (isRecent(*actions[i])) {
            position = i;
            plat::RemoveMenuItem(*fileMenu, plat::MenuItemId(*actions[i]));
        }
    }
    const std::vector<std::filesystem::path>& files = m_recentFiles.Files();
    if (files.empty()) {
        // The class library's place holder, greyed: it has no handler.
        plat::InsertMenuItem(*fileMenu, position, ID_FILE_MRU_FILE1, "Recent File");
        return;
    }
    for (std::size_t i = 0; i < files.size(); ++i) {
        QString name = QString::fromStdString(files[i].string());
        // Ampersands in the path are doubled so Qt shows them literally; the leading "&" plus
        // number makes the digit the mnemonic, for example the third file "a&b" shows as "&3
        // a&&b".
        name.replace(QLatin1Char('&'), QStringLiteral("&&"));
        const std::string text = "&" + std::to_string(i + 1) + " " + name.toStdString();
        // Entries go in at consecutive positions from the old block's start, and their ids follow
        // the list's order, which is how CommandHandler maps an id back to a file.
        plat::InsertMenuItem(*fileMenu, position < 0 ? -1 : position + static_cast<int>(i),
                             ID_FILE_MRU_FILE1 + static_cast<int>(i), text);
    }
}

void MainFrame::OpenRecentFile(const std::filesystem::path& file) {
    // Existence is checked before the open attempt, and the error_code overload reports a failed
    // check as false instead of throwing.
    std::error_code error;
    const bool existed = std::filesystem::exists(file, error);
    // A file leaves the list only when opening failed and the file did not exist beforehand.
    if (!m_app.OnFileOpen(file) && !existed) {
        // A file that is gone leaves the list; one the user chose not to
        // open now (a question cancelled) stays on it.
        m_recentFiles.Remove(file);
        ShowRecentFiles();
    }
}

// Only the menu bar's drop-down menus are searched; the first match wins, and null means the id is
// in none of them.
QAction* MainFrame::FindMenuCommand(int id) const {
    for (QAction* entry : menuBar()->actions()) {
        if (QMenu* popup = entry->menu()) {
            if (QAction* found = plat::FindMenuItem(*popup, id)) {
                return found;
            }
        }
    }
    return nullptr;
}

void MainFrame::OnCommand(int id) {
    // An empty function means the id is not handled here, and nothing happens.
    if (const std::function<void()> handler = CommandHandler(id)) {
        handler();
    }
}

// This is what enables actions in UpdateCommandUi, so the conditions under which CommandHandler
// returns an empty function decide the greying; a closure is built just to be tested.
bool MainFrame::CommandHandled(int id) {
    return static_cast<bool>(CommandHandler(id));
}

std::function<void()> MainFrame::CommandHandler(int id) {
    // The active document is looked up when the handler runs, not when it is built, so a missing
    // document makes the command do nothing while still counting as handled.
    if (InRange(id, ID_TOOL_FIRST, ID_TOOL_LAST)) {
        return [this, id] {
            if (KOVDoc* document = GetActiveDocument()) {
                document->SetToolCommand(id);
                document->SelectTool();
            }
        };
    }
    // Everything from ID_PLAY_TO_DATE to ID_CENTER_CHART inclusive goes to the document's play
    // handling.
    if (InRange(id, ID_PLAY_TO_DATE, ID_CENTER_CHART)) {
        return [this, id] {
            if (KOVDoc* document = GetActiveDocument()) {
                document->OnPlayCommand(id);
            }
        };
    }
    if (ChartCommands::IsChartCommand(id)) {
        return [this, id] {
            WithChartCommands(GetMainView(), GetActiveDocument(),
                              [id](ChartCommands& commands) { return commands.Execute(id); });
        };
    }
    // The handler exists whatever the main view is; the chart view check happens only when it
    // runs, and greying comes from the print case in UpdateCommandUi.
    if (id == ID_FILE_PRINT || id == ID_FILE_PRINT_SETUP) {
        // The chart view prints its last rendering, after the print dialog.
        return [this] {
            if (MainViewIsChartView() && m_chartViewCore) {
                m_chartViewCore->OnFilePrint();
            }
        };
    }
    if (BrowserView::IsNavigationCommand(id)) {
        // The web view's own buttons: greyed while the chart view shows.
        if (!dynamic_cast<BrowserView*>(GetMainView())) {
            return {};
        }
        return [this, id] {
            if (auto* web = dynamic_cast<BrowserView*>(GetMainView())) {
                web->OnCommand(id);
            }
        };
    }
    if (const int toolbar = ToolbarIndexOf(id); toolbar >= 0) {
        // Flips the visibility of the toolbar at the index found in kToolbarCommands.
        return [this, toolbar] { Toolbar(toolbar).setVisible(!Toolbar(toolbar).isVisible()); };
    }
    // Any id at or above ID_FILE_MRU_FILE1 that no earlier range matched is treated as a
    // recent-file slot, and the path is captured by value; an index past the list's end falls
    // through to the switch, so a switch case at or above that id is reached only when its offset
    // exceeds the list's size.
    if (id >= ID_FILE_MRU_FILE1) {
        const auto index = static_cast<std::size_t>(id - ID_FILE_MRU_FILE1);
        if (index < m_recentFiles.Files().size()) {
            return [this, file = m_recentFiles.Files()[index]] { OpenRecentFile(file); };
        }
    }
    switch (id) {
        case ID_FILE_NEW:
            return [this] { m_app.OnFileNew(); };
        case ID_FILE_OPEN:
            return [this] {
                plat::FileDialogOptions options;
                options.title = "Open";
                // Beside the open workspace; else the user's documents.
                if (const KOVDoc* document = GetActiveDocument()) {
                    // The dialog starts in the folder of the open workspace's path; without a
                    // document, no initial folder is set.
                    options.initialFolder = document->GetPathName().parent_path();
                }
                options.filters = {plat::FileFilter{"KOV Live Files (*.kovlv)", {"*.kovlv"}}};
                options.defaultExtension = "kovlv";
                const auto chosen = plat::Services::GetFileChooser().Open(options);
                // Only the first chosen file is opened; a cancelled or empty choice does nothing.
                if (chosen && !chosen->empty()) {
                    m_app.OnFileOpen(chosen->front());
                }
            };
        case ID_FILE_SAVE:
            return [this] {
                if (KOVDoc* document = GetActiveDocument()) {
                    document->DoSave(document->GetPathName(), true);
                }
            };
        case ID_FILE_SAVE_AS:
            return [this] {
                if (KOVDoc* document = GetActiveDocument()) {
                    // Save As differs from Save only in the empty path it hands to DoSave.
                    document->DoSave({}, true);
                }
            };
        case ID_APP_EXIT:
            return [this] { close(); };
        case ID_VIEW_CURSOR_PRICE:
        case ID_VIEW_LAST_PRICE:
        case ID_PANE_DATE:
        case ID_PANE_OPEN:
        case ID_PANE_HIGH:
        case ID_PANE_LOW:
        case ID_PANE_CLOSE:
        case ID_PANE_INDICATOR:
            // All these ids share one toggle, and the id that was chosen is not passed on.
            return [this] { TogglePriceMode(); };
        case ID_VIEW_CHART_WINDOW:
            return [this] { OnViewChartswindow(); };
        case ID_VIEW_WEB_WINDOW:
            return [this] { OnViewWebWindow(); };
        case ID_TOGGLE_WEB_CHART:
            return [this] { OnToggleWebChart(); };
        case ID_SCREEN_CAPTURE:
            // The modifiers are read when the handler runs, not taken from the triggering event,
            // so the keys held at that moment choose layout and destination.
            return [this] { OnScreenCapture(QGuiApplication::queryKeyboardModifiers()); };
        case ID_VIEW_CONTROL_PANEL_LEFT:
            return [this] { SwapControlPanel(); };
        case ID_HIDE_CLOSED_ORDERS:
            return [this] { OnHideClosedOrders(); };
        case ID_SHOW_DRAWING_TOOLS:
            return [this] {
                if (KOVDoc* document = GetActiveDocument()) {
                    document->ToggleShowDrawingTools();
                    // After the flag flips, only the active chart's views are refreshed.
                    document->RefreshChartViews(document->GetActiveChartId());
                }
            };
        case ID_SHOW_EXPIRATION_LINES:
            return [this] {
                if (KOVDoc* document = GetActiveDocument()) {
                    document->ToggleShowExpirationLines();
                    document->RefreshChartViews(document->GetActiveChartId());
                }
            };
        case ID_DYNAMIC_INDICATOR_UPDATES:
            return [this] { OnDynamicIndicatorUpdates(); };
        case ID_HELP_INDEX:
        case ID_DEFAULT_HELP:
        case ID_HELP:
        case ID_CONTEXT_HELP:
            // Every general help id opens help id 0, which matches no page, so the manual's base
            // address opens.
            return [this] { OnHelpPage(0); };
        case ID_VIDEO_TUTORIALS:
            return [this] {
                if (KOVDoc* document = GetActiveDocument()) {
                    document->ShowHowTo(true);
                }
            };
        case ID_VIEW_EULA:
            return [this] {
                DLG_EULA licence(true, this);
                licence.DoModal();
            };
        case ID_APP_ABOUT:
            return [this] { m_app.OnAppAbout(); };
        case ID_MANAGE_PIP_SPREADS:
            return [this] {
                std::vector<std::string> openSymbols;
                if (const KOVDoc* document = GetActiveDocument()) {
                    for (const std::shared_ptr<CChart>& chart : document->GetCharts()) {
                        openSymbols.push_back(chart->GetSymbol());
                    }
                }
                // The symbols of every open chart are passed to the dialog; without a document,
                // the list is empty.
                app::DLG_ManagePipSpreads spreads(&m_app.PipSpreadTable(), this, std::move(openSymbols));
                spreads.DoModal();
            };
        case ID_LIVE_TECH_SUPPORT:
            return [this] {
                DLG_TechSupport support(this);
                support.DoModal();
            };
        case ID_RESET_QUESTIONS:
            return [this] { OnResetQuestions(); };
        case ID_REPORT_PROBLEM:
            return [this] { OnReportProblem(); };
        case ID_ACCOUNT_MANAGER:
            return [this] { OnAccountManager(); };
        case ID_GVX_ACCOUNT_MANAGER:
            return [this] {
                if (const auto& api = m_app.GetTradingApi()) {
                    api->OpenAccountManagement();
                }
            };
        case ID_TRADERS_FORUM:
            return [this] {
                // Without an active document nothing opens, although the command still counts as
                // handled and stays enabled.
                if (GetActiveDocument()) {
                    OpenInBrowser(kTradersBoardUrl, "the traders forum");
                    UpdateWebChartButton();
                }
            };
        case ID_HELP_FORUM:
            return [this] {
                if (GetActiveDocument()) {
                    OpenInBrowser(kForumUrl, "the help forum");
                }
            };
        case ID_REVERT_FACTORY_SETTINGS:
            return [this] { ResetUserPreferences(); };
        case ID_OPEN_SYMBOL:
        case ID_ENTER:
            return [this] { OpenChartFromSymbolEdit(); };
        case ID_NEXT_LAYOUT:
            return [this] {
                m_previousLayoutMode = m_layoutMode;
                // Four layout modes are cycled; adding 3 modulo 4 steps back without going
                // negative, so the next mode after 3 is 0 and the previous mode before 0 is 3.
                m_layoutMode = (m_layoutMode + 1) % 4;
                ApplyLayoutMode();
            };
        case ID_PREVIOUS_LAYOUT:
            return [this] {
                m_previousLayoutMode = m_layoutMode;
                m_layoutMode = (m_layoutMode + 3) % 4;
                ApplyLayoutMode();
            };
        case ID_TOGGLE_NORMAL_LAYOUT:
            return [this] {
                // From any other mode this saves it and switches to mode 0; from mode 0 it
                // restores the saved mode, which stays 0 if that was saved.
                if (m_layoutMode != 0) {
                    m_previousLayoutMode = m_layoutMode;
                    m_layoutMode = 0;
                } else {
                    m_layoutMode = m_previousLayoutMode;
                }
                ApplyLayoutMode();
            };
        case ID_TOGGLE_VIEW_ONLY_LAYOUT:
            return [this] {
                // Mode 1 toggles the same way: entering it saves the current mode, and leaving it
                // restores the saved one.
                if (m_layoutMode == 1) {
                    m_layoutMode = m_previousLayoutMode;
                } else {
                    m_previousLayoutMode = m_layoutMode;
                    m_layoutMode = 1;
                }
                ApplyLayoutMode();
            };
        case ID_SYMBOL_CHOOSER_MENU:
        case ID_SYMBOL_CHOOSER:
            return [this] {
                DLG_CommodityChooser chooser(m_app.GetSession(), this);
                chooser.DoModal();
            };
        case ID_SOUND_EVENTS:
            return [this] {
                SoundDialog sounds(m_app.Sounds(), this);
                sounds.DoModal();
            };
        case ID_MANAGE_TIME_ZONE:
            return [this] {
                if (const auto& api = m_app.GetTradingApi()) {
                    TimeZonePicker picker(KnownZoneChoices(), this);
                    picker.SetZone(api->GetDisplayTimeZone());
                    // The display time zone changes only when the picker closes with OK.
                    if (picker.DoModal() == IDOK) {
                        api->SetDisplayTimeZone(picker.Zone());
                    }
                }
            };
        case ID_MANAGE_CACHE:
            return [this] {
                DLG_CacheManage cache(m_app.GetSession().TradingInterface(), this);
                cache.DoModal();
            };
        case ID_ESCAPE:
        case ID_CONSUMED:
            // An empty handler makes these count as handled, so they stay enabled and the key is
            // consumed, yet nothing happens.
            return [] {};
        default:
            return {};
    }
}

void MainFrame::OnHideClosedOrders() {
    KOVDoc* document = GetActiveDocument();
    if (!document) {
        return;
    }
    // Flips the stored value between 0 and 1, and any non-zero value reads as drawn, then makes
    // the document sync the orders drawn on its charts.
    kDrawClosedOrdersSetting.Write(kDrawClosedOrdersSetting.Read() == 0 ? 1 : 0);
    document->SyncOrdersOnCharts("", true);
}

void MainFrame::OnDynamicIndicatorUpdates() {
    const auto& api = m_app.GetTradingApi();
    if (!api) {
        return;
    }
    // Turning updates off needs no confirmation; turning them on happens only after Yes.
    if (api->DynamicIndicatorUpdates()) {
        api->SetDynamicIndicatorUpdates(false);
    } else {
        const int answer = plat::Services::GetPrompter().MessageBox(
            "Dynamic Indicator Updates allows all visible indicators to be recalculated and redrawn with "
            "each "
            "market price change instead of once per chart interval  (e.g. pricebar).\n\nEnabling this "
            "option "
            "may cause less than optimal performance with too many visible indicators and charts. You can "
            "reduce "
            "its impact by:\n\n* Using the fastest processor and video card available.\n* Switching to "
            "single "
            "chart mode from multi-chart mode.\n* Reducing the number of indicators active\n* Deleting "
            "charts you "
            "are not trading on.\n\nDo you wish to enable Dynamic Indicator Updates?",
            "Performance Warning", MB_YESNO | MB_ICONWARNING);
        if (answer == IDYES) {
            api->SetDynamicIndicatorUpdates(true);
        }
    }
    // The stored value is taken from the interface after the change, so answering No stores the
    // current off state.
    TRAPI::kDynamicIndicatorUpdatesSetting.Write(api->DynamicIndicatorUpdates() ? 1 : 0);
}

void MainFrame::OnResetQuestions() {
    // Only the listed answers and switches are touched; every other setting keeps its value.
    for (const foundation::Setting<std::string>* answer : kQuestionAnswers) {
        answer->Write("0");
    }
    for (const foundation::Setting<bool>* flag : kQuestionSwitches) {
        flag->Write(flag->Default());
    }
}

void MainFrame::ResetUserPreferences() {
    const int answer = plat::Services::GetPrompter().MessageBox(
        "This will reset all of your user preferences.\nAre you sure you want to do this?",
        "Reset user preferences", MB_YESNO | MB_ICONWARNING);
    if (answer != IDYES) {
        return;
    }
    // Constructing KeptSettings loads the data-service settings, and the licence value is read
    // next, both before the file is removed, because afterwards only defaults could be read.
    KeptSettings kept;
    kept.licence = kShowEulaSetting.Read();
    std::error_code ignored;
    // A failed removal is ignored, and the kept values are written back either way.
    std::filesystem::remove(GetSettingsFilePath(), ignored);
    if (!kept.licence.empty()) {
        kShowEulaSetting.Write(kept.licence);
    }
    kept.dataService.Save();
}

void MainFrame::OnReportProblem() {
    const auto& api = m_app.GetTradingApi();
    if (GetActiveDocument()) {
        // Without a connection, the user name is empty, and the report page still opens with an
        // empty key.
        const std::string user = api && api->GetConn() ? api->GetConn()->GetUserNameRef() : std::string();
        // Both query values are percent-encoded, so a user name "a b" goes out as key=a%20b.
        OpenInBrowser(std::string(kReportUrl) + "?key=" + EncodeQueryValue(user) +
                          "&pid=405&version=" + EncodeQueryValue(GetProgramVersionText()),
                      "the problem report");
    }
    // Runs whether or not a document was active.
    UpdateWebChartButton();
}

void MainFrame::OnAccountManager() {
    const auto& api = m_app.GetTradingApi();
    KOVDoc* document = GetActiveDocument();
    // Needs a trading interface, a live connection and an active document; without any of them,
    // nothing happens.
    if (!api || !api->GetConn() || !document) {
        return;
    }
    // A form post in the web window, so the password's digest never rides in an address.
    document->m_pendingWebUrl = kAccountManagerUrl;
    // The pending address and post data are set on the document before OnViewWebWindow is called.
    document->m_pendingWebPostData = "&key=" + EncodeQueryValue(api->GetConn()->GetUserNameRef()) +
                                     ";pass=" + api->GetConn()->GetPasswordDigest();
    OnViewWebWindow();
}

void MainFrame::OpenChartFromSymbolEdit() {
    // The edit is found by an object name equal to the decimal value of IDC_SYMBOL_EDIT.
    auto* edit = findChild<QLineEdit*>(QString::number(IDC_SYMBOL_EDIT));
    if (!edit) {
        return;
    }
    const std::string symbol = edit->text().trimmed().toStdString();
    KOVDoc* document = GetActiveDocument();
    // The text is trimmed first, so blanks alone add no chart, and the edit is cleared even when
    // nothing was added.
    if (!symbol.empty() && document) {
        document->AddChart(symbol, false, true, -1);
    }
    edit->clear();
}

// The drawing-tool and replay buttons: enabled and checked by the document's
// tool, replay state and play-to date against the active chart's bars.
void MainFrame::OnUpdateToolAndPlayCommand(QAction& action, int id) {
    KOVDoc* document = GetActiveDocument();
    const auto& api = m_app.GetTradingApi();
    const std::shared_ptr<CChart> chart = document ? document->GetActiveChart() : nullptr;
    const std::shared_ptr<TRAPI::DrawnData> series = chart ? chart->GetChartData() : nullptr;
    double first = 0.0;
    double last = 0.0;
    bool hasBars = false;
    if (series) {
        // The bars stay locked only inside this block; the first and last bar dates are copied out
        // for the checks below.
        const TRAPI::LockedBars bars = series->LockBars();
        if (!bars.empty()) {
            hasBars = true;
            first = bars[0].GetDate();
            last = bars[bars.size() - 1].GetDate();
        }
    }
    // With no trading interface, or with no bars on the active chart, the action is disabled and
    // its check state is left as it was.
    if (!api || !hasBars) {
        action.setEnabled(false);
        return;
    }
    const int tool = document->GetToolCommand();
    const int play = document->GetPlayCommand();
    const double playDate = document->GetPlayDate().Raw();
    const foundation::MarketTraits& traits = api->Traits();
    const bool autofollow = play == ID_AUTOFOLLOW;
    bool enabled = true;
    bool checked = false;
    // A tool is checked while it is the document's current tool; placing orders needs autofollow,
    // drawing tools, meaning ids up to ID_TOOL_LAST_DRAWING, follow the show-drawing-tools flag,
    // and the other tools and centre chart stay enabled.
    if (InRange(id, ID_TOOL_FIRST, ID_TOOL_LAST) || id == ID_CENTER_CHART) {
        checked = tool == id;
        if (id == ID_TOOL_PLACE_ORDER) {
            enabled = autofollow;
        } else if (id <= ID_TOOL_LAST_DRAWING) {
            enabled = document->GetShowDrawingTools();
        }
    } else {
        checked = play == id;
        // Replay commands are checked while they are the document's play command; stepping back
        // needs the play date after the first bar, and stepping forward needs it before the last,
        // so a play date equal to the last bar's date greys the forward steps.
        if (id == ID_PLAY_TO_DATE || id == ID_PLAY_STOP) {
            enabled = traits.playBack && !autofollow;
        } else if (InRange(id, ID_PLAY_FIRST_BACK, ID_PLAY_LAST_BACK)) {
            enabled = traits.playBack && !autofollow && playDate > first;
        } else if (id == ID_AUTOFOLLOW) {
            enabled = traits.playForward;
        } else {
            enabled = traits.playForward && !autofollow && playDate < last;
        }
        // Without any replay, no replay command stands checked.
        if (!traits.playBack && !traits.playForward && id != ID_CENTER_CHART) {
            checked = false;
        }
    }
    action.setEnabled(enabled);
    // Every tool and replay action that gets this far becomes checkable, even when it is disabled.
    action.setCheckable(true);
    action.setChecked(checked);
}

void MainFrame::UpdateCommandUi() {
    KOVDoc* document = GetActiveDocument();
    const auto& api = m_app.GetTradingApi();
    // Applied to every menu action with a non-zero id and to every toolbar action that carries an
    // id in its data.
    const auto update = [&](QAction& action, int id) {
        // The whole span from ID_TOOL_FIRST to ID_CENTER_CHART goes to OnUpdateToolAndPlayCommand.
        if (InRange(id, ID_TOOL_FIRST, ID_CENTER_CHART)) {
            OnUpdateToolAndPlayCommand(action, id);
            return;
        }
        if (ChartCommands::IsChartCommand(id)) {
            const ChartCommandState state = WithChartCommands(
                GetMainView(), document, [id](ChartCommands& commands) { return commands.GetState(id); });
            // A state that is not checkable leaves the action's checkable flag as it was.
            if (state.checkable) {
                action.setCheckable(true);
                action.setChecked(state.checked);
            }
            action.setEnabled(state.enabled);
            return;
        }
        const auto check = [&action](bool on) {
            action.setCheckable(true);
            action.setChecked(on);
        };
        switch (id) {
            case ID_FILE_PRINT:
            case ID_FILE_PRINT_SETUP:
                // The cases that return skip the handler-based enabling at the end, so their own
                // rule is final.
                action.setEnabled(MainViewIsChartView() && document && document->GetChartCount() > 0);
                return;
            case ID_FILE_SAVE:
                action.setEnabled(document && document->IsModified());
                return;
            case ID_FILE_SAVE_AS:
                action.setEnabled(document && (document->GetChartCount() > 0 || document->IsModified()));
                return;
            case ID_HIDE_CLOSED_ORDERS:
                // Checked means closed orders are hidden, which is when the draw setting reads 0.
                check(kDrawClosedOrdersSetting.Read() == 0);
                break;
            case ID_VIEW_CURSOR_PRICE:
                check(!m_lastBarMode);
                break;
            case ID_VIEW_LAST_PRICE:
                check(m_lastBarMode);
                break;
            case ID_VIEW_CHART_WINDOW:
                check(MainViewIsChartView());
                break;
            case ID_VIEW_WEB_WINDOW:
                check(dynamic_cast<BrowserView*>(GetMainView()) != nullptr);
                break;
            case ID_SHOW_DRAWING_TOOLS:
                check(document && document->GetShowDrawingTools());
                break;
            case ID_SHOW_EXPIRATION_LINES:
                check(document && document->GetShowExpirationLines());
                break;
            case ID_VIEW_CONTROL_PANEL_LEFT:
                check(m_controlPanelLeft);
                break;
            case ID_DYNAMIC_INDICATOR_UPDATES:
                if (api) {
                    check(api->DynamicIndicatorUpdates());
                }
                break;
            case ID_WORK_OFFLINE:
                if (api) {
                    const int status = api->GetOnlineStatus();
                    // Checked while not connected or connecting, and disabled only while
                    // connecting; when logged on or an update is available, it is unchecked; other
                    // statuses leave it untouched.
                    if (status == TRAPI::kOnlineNotConnected || status == TRAPI::kOnlineConnecting) {
                        check(true);
                        action.setEnabled(status != TRAPI::kOnlineConnecting);
                    } else if (status == TRAPI::kOnlineLoggedOn || status == TRAPI::kOnlineUpdateAvailable) {
                        check(false);
                    }
                }
                return;
            default:
                if (const int toolbar = ToolbarIndexOf(id); toolbar >= 0) {
                    check(Toolbar(toolbar).isVisible());
                }
                break;
        }
        // Without a handler a command is greyed, as the class library does.
        action.setEnabled(id == ID_WORK_OFFLINE || CommandHandled(id));
    };
    for (QAction* entry : menuBar()->actions()) {
        if (QMenu* popup = entry->menu()) {
            // The walk calls itself through the std::function it captures by reference, so
            // submenus of any depth are visited, and actions with id 0 are skipped.
            std::function<void(QMenu&)> walk = [&](QMenu& menu) {
                for (QAction* action : menu.actions()) {
                    if (QMenu* sub = action->menu()) {
                        walk(*sub);
                    } else if (const int id = plat::MenuItemId(*action)) {
                        update(*action, id);
                    }
                }
            };
            walk(*popup);
        }
    }
    for (MainMenuButtons* toolbar : m_toolbars) {
        for (QAction* action : toolbar->actions()) {
            // Separators and actions without a valid data value are skipped; the data value is
            // used as the command id.
            if (!action->isSeparator() && action->data().isValid()) {
                update(*action, action->data().toInt());
            }
        }
    }
}
