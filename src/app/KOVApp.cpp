/*
 * Takes the run from its command line to a logged-in, visible main window. InitInstance fixes the
 * locale and edition, asks the licence, chooses the edition and logs in, either through the login
 * dialog or through command-line switches, then binds the login's services, builds the document
 * and the frame, trims the menu and starts the flag download. During start-up, process-wide hooks
 * of the trading back ends, market data and indicators are bound to lambdas over this object or
 * the trading interface. The destructor unbinds them before releasing what they reach. Instance
 * reaches the one application through a file-scope pointer.
 */
#include "app/KOVApp.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMenuBar>
#include <QPixmap>
#include <charconv>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <exception>
#include <optional>

#include "app/AppChartOrderDialogs.h"
#include "app/AppResources.h"
#include "app/AppSettings.h"
#include "app/DLG_EULA.h"
#include "app/DesktopIntegration.h"
#include "app/LocalOrderQuestions.h"
#include "app/MainFrame.h"
#include "app/ProxyDefaults.h"
#include "app/SplashScreen.h"
#include "app/login/Forex_Login.h"
#include "app/login/Futures_Login.h"
#include "app/login/Login.h"
#include "app/login/LoginTexts.h"
#include "autopilot/Auto_Pilot_System.h"
#include "chart/CChart.h"
#include "chart/ChartOrderDialogs.h"
#include "dialogs/StatementRequest.h"
#include "foundation/CurrentBackEnd.h"
#include "foundation/DebugTrace.h"
#include "foundation/Edition.h"
#include "foundation/Folders.h"
#include "foundation/SettingsStore.h"
#include "foundation/SoundEvents.h"
#include "indicators/IndicatorFactory.h"
#include "indicators/SeasonalHistory.h"
#include "marketdata/DataServiceSettings.h"
#include "marketdata/FuturesHistory.h"
#include "marketdata/IndicatorServices.h"
#include "marketdata/SeriesOwner.h"
#include "platform/Registry.h"
#include "platform/Services.h"
#include "platform/SpecialFolders.h"
#include "platform/gui/MenuTemplate.h"
#include "trading/ProgramUpdateOffer.h"
#include "trading/TradingApi.h"
#include "trading/backends/drv/DRVLibrary.h"
#include "trading/backends/gvx/apiGVX.h"
#include "trading/backends/plyx/apiPLYX.h"
#include "trading/backends/simulator/Simulator.h"
#include "ui/HowToBrowser.h"
#include "updates/FlagPackage.h"
#include "updates/PipSpreads.h"
#include "updates/UpdateOffer.h"
#include "updates/gui/AboutBox.h"
#include "updates/gui/RuntimeDownloadDialog.h"
#include "updates/gui/UpdateDlg.h"
#include "workspace/DailyHistorySource.h"
#include "workspace/DocumentChartBindings.h"
#include "workspace/KOVDoc.h"

namespace {

// Set by the constructor; the destructor clears it only while it still points to the instance
// being destroyed.
KOVApp* gApplication = nullptr;

// The account of a login switch, its password read from its descriptor;
// nullopt, said on standard error, when that cannot be read or the switch
// still carries a password of the old "USER:PASSWORD" form.
std::optional<SimulatorAccount> AccountOf(const app::LoginSwitch& login, const std::string& name,
                                          const std::string& user) {
    // Checked before the descriptor is read: "alice:secret" is refused with a message, and no
    // password is taken from the switch itself.
    if (user.find(':') != std::string::npos) {
        std::fprintf(stderr, "KOV_Live: --%s takes no password; give it on --%s-password-fd\n", name.c_str(),
                     name.c_str());
        return std::nullopt;
    }
    std::optional<std::string> password = app::ReadSwitchPassword(login);
    if (!password) {
        std::fprintf(stderr, "KOV_Live: the password of --%s cannot be read from descriptor %d\n",
                     name.c_str(), *login.passwordFd);
        return std::nullopt;
    }
    // The password read from the descriptor is moved into the account.
    return SimulatorAccount{user, std::move(*password)};
}

// Takes the switch's whole value as the user; the stock-broker login passes only the part before
// its last '@' instead.
std::optional<SimulatorAccount> AccountOf(const app::LoginSwitch& login, const std::string& name) {
    return AccountOf(login, name, login.value);
}

constexpr int ID_SHOW_EXPIRATION_LINES_ITEM = 34223;
constexpr int ID_MANAGE_PIP_SPREADS_ITEM = 34160;
constexpr int ID_GVX_ACCOUNT_MANAGER_ITEM = 34224;
constexpr int ID_WORK_OFFLINE_ITEM = 34115;

// "HOST:PORT" into the data service's hosts and ports; false when it is not one.
bool ApplyDataService(const std::string& text, marketdata::DataServiceSettings& settings) {
    // The last colon splits host from port, and a leading colon (an empty host) is refused:
    // "host:7000" gives host "host" and port 7000.
    const std::size_t colon = text.rfind(':');
    if (colon == std::string::npos || colon == 0) {
        return false;
    }
    std::uint16_t port = 0;
    const char* first = text.data() + colon + 1;
    const char* last = text.data() + text.size();
    // Parsed straight into 16 bits: "host:70000" is out of range, "host:7000x" stops before the
    // end, and "host:" and "host:0" are refused as well.
    const auto [end, error] = std::from_chars(first, last, port);
    if (error != std::errc() || end != last || port == 0) {
        return false;
    }
    const std::string host = text.substr(0, colon);
    // One address serves both hosts and both ports.
    settings.hosts = {host, host};
    settings.forexPort = port;
    settings.otherPort = port;
    return true;
}

void RemoveCommand(QMenuBar& bar, int id) {
    // Every top-level entry with a popup has the command taken out of it; entries without a popup
    // are passed over.
    for (QAction* entry : bar.actions()) {
        if (QMenu* popup = entry->menu()) {
            plat::RemoveMenuItem(*popup, id);
        }
    }
}

}  // namespace

// m_session is declared before m_orderDialogs, so it is built by the time the dialogs receive it.
// The time-frame lambda gives nullopt until the document exists, and again once it has been
// released.
KOVApp::KOVApp(app::CommandLine commandLine, plat::Dispatcher& gui)
    : m_commandLine(std::move(commandLine)),
      m_gui(gui),
      m_started(std::chrono::steady_clock::now()),
      m_sounds(std::make_unique<SoundEvents>()),
      m_orderDialogs(std::make_unique<app::AppChartOrderDialogs>(m_session, [this]() -> std::optional<int> {
          const std::shared_ptr<CChart> chart = m_document ? m_document->GetActiveChart() : nullptr;
          return chart ? std::optional<int>(chart->GetTimeFrameMinutes()) : std::nullopt;
      })) {
    gApplication = this;
    // Unbound in the destructor before the document and the trading interface go.
    BindChartOrderDialogs(m_orderDialogs.get());
    m_pipSpreads = std::make_unique<app::PipSpreads>();
}

KOVApp::~KOVApp() {
    // Windows first (the chart view is a view of the document), then the
    // document and what the login bound, then the trading interface, whose
    // last owner's release stops and joins its threads. An update question
    // still waiting is settled first, so the data-service reader can end.
    m_flagCancel = true;
    if (m_flagThread.joinable()) {
        m_flagThread.join();
    }
    if (m_updateOffer) {
        m_updateOffer->Cancel();
    }
    // The QPointer is null once the splash has closed itself, so only a splash still open is
    // deleted.
    delete m_splash.data();
    m_frame.reset();
    BindChartOrderDialogs(nullptr);
    m_chartBindings.reset();
    m_document.reset();
    // Only a login that succeeded bound these services; without an interface there is nothing of
    // them to unbind.
    if (m_api) {
        TRAPI::GVX::apiGVX::BindProgramHooks({});
        indicators::BindSeasonalHistory(nullptr);
        m_seasonalHistory.reset();
        marketdata::SetIndicatorFactory({});
        marketdata::SetAutoPilotEngineFactory({});
        foundation::BindSettingsPrefixSource({});
        marketdata::BindSeriesOwner(nullptr);
        // The session's copy is released first, so that m_api.reset() drops the reference this
        // object holds last.
        m_session.api.reset();
        m_api->StopBackgroundWork();
        m_api.reset();
    }
    TRAPI::DRV::DRVLibrary::BindDeliveryDispatcher(nullptr);
    TRAPI::SIM::Simulator::BindGuiDispatcher(nullptr);
    // Paired with the binding made in InitInstance whenever the offer was created.
    if (m_updateOffer) {
        TRAPI::BindProgramUpdateOffer(nullptr);
    }
    TRAPI::PLYX::apiPLYX::BindRuntimeHooks({});
    TRAPI::PLYX::apiPLYX::BindStatementDialog(nullptr);
    if (gApplication == this) {
        gApplication = nullptr;
    }
}

KOVApp* KOVApp::Instance() {
    return gApplication;
}

KOVApp::Started KOVApp::InitInstance() {
    // The "C" locale makes the C library format and parse numbers with a '.' decimal point,
    // whatever the user's locale.
    std::setlocale(LC_ALL, "C");
    // Before the edition is chosen the settings are the futures edition's:
    // the toolbars' docking and the recent files lie in its file in every
    // edition, whatever edition ran before in this process.
    SetEdition(foundation::kEditionFutures);
    // Read while the edition is still futures, so the path is the futures settings file in every
    // edition.
    m_profile = GetSettingsFilePath();
    m_registry = std::make_unique<plat::Registry>();
    app::RegisterAppResources();
    RegisterHowToBrowserControl();
    try {
        app::InstallDesktopFiles(plat::GetSpecialFolder(plat::SpecialFolder::AppData),
                                 QCoreApplication::applicationFilePath().toStdString());
    } catch (const std::exception& error) {
        DebugTrace("The desktop entry was not installed: %s\n", error.what());
    }
    // Written false at every start, so the setting turns true only once this run's main window has
    // built its client area.
    kAutoSizeStaticSetting.Write(false);
    m_updateOffer =
        std::make_shared<app::UpdateOffer>(m_gui, app::UpdateHostSettings::Load(), &app::UpdateDlg::Ask,
                                           [this] { return m_frame ? m_frame->GetSafeHwnd() : HWND(); });
    TRAPI::BindProgramUpdateOffer(m_updateOffer);
    // A registration run writes the proxy defaults and ends with code 0, with no licence question
    // and no login.
    if (m_commandLine.registerServer) {
        app::WriteBrokerProxyDefaults(*m_registry, IsUserAdmin());
        return {false, 0};
    }
    if (!AskLicence() || !ChooseEditionAndLogIn()) {
        return {false, 1};
    }
    ShowSplash();
    // Bound before CreateMainWindow, because the document and the frame are made with the session
    // that now holds the interface.
    BindLoginServices();
    // The table is kept in the edition's settings file, known from here on.
    *m_pipSpreads = app::PipSpreads::Load();
    // A failure here ends with code 1; whatever the login bound is undone by the destructor.
    if (!CreateMainWindow()) {
        return {false, 1};
    }
    TrimMenu();
    m_sounds->SetDefaultSounds();
    m_frame->show();
    StartFlagDownload();
    OpenStartingWorkspace();
    return {true, 0};
}

void KOVApp::ShowSplash() {
    if (!SplashScreen::IsWanted(m_commandLine)) {
        return;
    }
    const int edition = GetEdition();
    // Forex and stocks have their own pictures; every other edition shows the futures picture.
    const int picture = edition == foundation::kEditionForex    ? SplashScreen::kForexPicture
                        : edition == foundation::kEditionStocks ? SplashScreen::kStocksPicture
                                                                : SplashScreen::kFuturesPicture;
    // Type 0 when there is no interface or no connection.
    const int connectionType = m_api && m_api->GetConn() ? m_api->GetConn()->GetTypeCode() : 0;
    m_splash = SplashScreen::Open(picture, SplashScreen::kDisplayTimeMs, connectionType, m_gui,
                                  [this]() -> QWidget* { return m_frame.get(); });
}

bool KOVApp::AskLicence() {
    // Acceptance given on the command line skips the dialog but is not remembered; only an
    // accepted dialog records it.
    if (m_commandLine.acceptLicence || DLG_EULA::WasAccepted()) {
        return true;
    }
    DLG_EULA licence(false);
    if (licence.DoModal() != IDOK) {
        return false;
    }
    DLG_EULA::RememberAcceptance();
    return true;
}

bool KOVApp::ChooseEditionAndLogIn() {
    // The file argument selects an edition only when it equals one of the three program names
    // exactly. Any other argument given to a file-open command is refused, because no workspace
    // can open before the login. Everything else runs the futures edition with named false.
    const std::string& file = m_commandLine.fileArgument;
    int edition = foundation::kEditionFutures;
    bool named = true;
    if (file == "KOV_FUT.exe") {
        edition = foundation::kEditionFutures;
    } else if (file == "KOV_FX.exe") {
        edition = foundation::kEditionForex;
    } else if (file == "KOV_STK.exe") {
        edition = foundation::kEditionStocks;
    } else if (m_commandLine.shellCommand == app::ShellCommand::FileOpen) {
        plat::Services::GetPrompter().MessageBox(
            "NOTICE: Please open your file from within Kovalis after you have successfully logged in.",
            "Cannot open file", MB_OK | MB_ICONWARNING);
        return false;
    } else {
        named = false;
    }
    SetEdition(edition);

    // --data-service overrides the loaded settings and saves them, so the override also holds for
    // later runs.
    marketdata::DataServiceSettings settings = marketdata::DataServiceSettings::Load();
    if (m_commandLine.dataService) {
        if (!ApplyDataService(*m_commandLine.dataService, settings)) {
            std::fprintf(stderr, "KOV_Live: --data-service takes HOST:PORT\n");
            return false;
        }
        settings.Save();
    }
    if (m_commandLine.futuresData) {
        if (!marketdata::FuturesHistorySettings::IsValidBaseUrl(*m_commandLine.futuresData)) {
            std::fprintf(stderr, "KOV_Live: --futures-data takes an http address ending in /\n");
            return false;
        }
        marketdata::FuturesHistorySettings futures = marketdata::FuturesHistorySettings::Load();
        futures.baseUrl = *m_commandLine.futuresData;
        futures.Save();
    }
    if (edition == foundation::kEditionFutures) {
        // Kept in a member for the whole run, so the installed component outlives the interface
        // that uses it.
        m_futuresBroker = InstallSimulatedFuturesBroker(m_gui);
    }
    if (edition == foundation::kEditionForex) {
        m_forexRuntime = InstallSimulatedForexRuntime(m_gui, *m_registry);
        // The runtime check's registration step writes the proxy key here,
        // as the elevated registration run would.
        TRAPI::PLYX::apiPLYX::BindRuntimeHooks(
            {[this] { return IsApiUpdateRequested(); },
             [] {
                 app::DLG_MissingPLYXRuntime dialog(app::UpdateHostSettings::Load(), GetModuleFolder());
                 dialog.DoModal();
             },
             [registry = m_registry.get()] { app::WriteBrokerProxyDefaults(*registry, true); }});
        TRAPI::PLYX::apiPLYX::BindStatementDialog(
            []() -> std::optional<TRAPI::PLYX::apiPLYX::StatementRequest> {
                DLG_PLYXRequestStatement dialog;
                if (dialog.DoModal() != IDOK) {
                    return std::nullopt;
                }
                return TRAPI::PLYX::apiPLYX::StatementRequest{dialog.From(), dialog.To(), dialog.FormatCode(),
                                                              dialog.LanguageCode()};
            });
    }
    // The stock broker's library delivers on this thread, through its event loop.
    TRAPI::DRV::DRVLibrary::BindDeliveryDispatcher(&m_gui);
    TRAPI::SIM::Simulator::BindGuiDispatcher(&m_gui);
    if (m_commandLine.drvLibrary) {
        TRAPI::DRV::DRVLibrary::SetFileName(*m_commandLine.drvLibrary);
    }
    // An empty default account, replaced by the --simulator switch's account; if that account
    // cannot be read, the login ends.
    std::optional<SimulatorAccount> simulator = SimulatorAccount{};
    if (m_commandLine.simulatorLogin) {
        simulator = AccountOf(*m_commandLine.simulatorLogin, "simulator");
        if (!simulator) {
            return false;
        }
    }
    const SimulatorAccount& account = *simulator;
    // A broker switch counts only in its own edition: --forex-broker in the futures edition is
    // ignored, and with no other switch the login dialog opens.
    const bool forexBroker = m_commandLine.forexBrokerLogin && edition == foundation::kEditionForex;
    const bool futuresBroker = m_commandLine.futuresBrokerLogin && edition == foundation::kEditionFutures;
    if (!forexBroker && !futuresBroker && !m_commandLine.stockBroker && !m_commandLine.simulatorLogin) {
        // A null interface means the dialog did not log in, and start-up ends.
        m_api = RunLoginDialog(edition, settings);
        if (!m_api) {
            return false;
        }
    } else {
        // Names the login in the failure message.
        const char* login = "the simulator login";
        SimulatorLoginResult result;
        if (forexBroker) {
            const std::optional<SimulatorAccount> broker =
                AccountOf(*m_commandLine.forexBrokerLogin, "forex-broker");
            if (!broker) {
                return false;
            }
            login = "the forex broker login";
            result = LoginToForexBroker(account, *broker, settings);
        } else if (futuresBroker) {
            const std::optional<SimulatorAccount> broker =
                AccountOf(*m_commandLine.futuresBrokerLogin, "futures-broker");
            if (!broker) {
                return false;
            }
            login = "the futures broker login";
            result = LoginToFuturesBroker(account, *broker, settings);
        } else if (m_commandLine.stockBroker) {
            std::optional<StockBrokerLogin> stockLogin =
                ParseStockBrokerLogin(m_commandLine.stockBroker->value);
            // The stock-broker switch is accepted only in the stocks edition and only when its
            // value parses.
            if (!stockLogin || edition != foundation::kEditionStocks) {
                std::fprintf(stderr,
                             "KOV_Live: --stock-broker is for KOV_STK.exe and takes "
                             "USER@TRADING_HOST:PORT,STREAMING_HOST:PORT[,CA_FILE]\n");
                return false;
            }
            const std::string& value = m_commandLine.stockBroker->value;
            const std::optional<SimulatorAccount> broker =
                AccountOf(*m_commandLine.stockBroker, "stock-broker", value.substr(0, value.rfind('@')));
            if (!broker) {
                return false;
            }
            login = "the stock broker login";
            // The parsed login takes the password read from the descriptor and uses the simulator
            // account as its data-service login.
            stockLogin->password = broker->password;
            stockLogin->dataService = account;
            result = LoginToStockBroker(*stockLogin, settings);
        } else {
            result = LoginToSimulator(edition, account, settings);
        }
        if (!result.api) {
            // Said as the login dialogs say it, and on standard error for a
            // script that started the program.
            std::fprintf(stderr, "KOV_Live: %s failed: %s\n", login, result.error.c_str());
            plat::Services::GetPrompter().MessageBox(result.error, kConnectionFailedCaption,
                                                     MB_OK | MB_ICONINFORMATION);
            return false;
        }
        m_api = std::move(result.api);
    }
    // Clearing the edition's name keeps OpenStartingWorkspace from treating it as a workspace.
    if (named) {
        // The edition's name is never opened as a workspace.
        m_commandLine.fileArgument.clear();
        m_commandLine.shellCommand = app::ShellCommand::FileNew;
    }
    return true;
}

void KOVApp::BindLoginServices() {
    m_session.api = m_api;
    marketdata::BindSeriesOwner(m_api);
    const std::weak_ptr<TRAPI::TradingApi> api = m_api;
    // The prefix source holds the interface weakly, so it keeps nothing alive and gives an empty
    // prefix once the interface is gone.
    foundation::BindSettingsPrefixSource([api] {
        const auto held = api.lock();
        return held ? held->GetSettingsPrefix() : std::string();
    });
    indicators::BindIndicatorFactory();
    // The engines back-test the charts of the program's document, read when
    // a back-test runs (the GUI thread); the document comes after the login.
    autopilot::BindAutoPilotEngine(
        m_api, [this]() -> ChartDocument* { return m_document ? &m_document->ChartSide() : nullptr; });
    // Only the futures broker's interface gets these hooks.
    if (dynamic_cast<TRAPI::GVX::apiGVX*>(m_api.get())) {
        // The futures broker's fills sound, and its exit orders take the
        // quantity of the trade box.
        TRAPI::GVX::apiGVX::BindProgramHooks({[this](int event) { m_sounds->Play(event); },
                                              [this]() -> std::optional<int> {
                                                  // nullopt while no document exists.
                                                  return m_document
                                                             ? std::optional<int>(m_document->m_TradeQuantity)
                                                             : std::nullopt;
                                              }});
    }
    // Maps a chart id to its chart's symbol, giving an empty string for an unknown chart or when
    // there is no document.
    m_seasonalHistory = std::make_shared<workspace::DailyHistorySource>(m_api, [this](std::uint32_t chartId) {
        const std::shared_ptr<CChart> chart =
            m_document ? m_document->GetChart(static_cast<int>(chartId)) : nullptr;
        return chart ? chart->GetSymbol() : std::string();
    });
    indicators::BindSeasonalHistory(m_seasonalHistory);
}

bool KOVApp::CreateMainWindow() {
    // The document comes first, then its chart bindings and the frame. OnFileNew then asks about
    // local orders and unsaved changes before making the first workspace, and a refusal fails the
    // start.
    m_document = std::make_unique<KOVDoc>(m_session);
    m_chartBindings = std::make_unique<DocumentChartBindings>(*m_document);
    m_frame = std::make_unique<MainFrame>(*this, m_gui, *m_registry, m_profile);
    if (!m_frame->Create()) {
        return false;
    }
    return OnFileNew();
}

void KOVApp::TrimMenu() {
    QMenuBar& bar = *m_frame->menuBar();
    const foundation::MarketTraits& traits = m_api->Traits();
    // Exactly one of the two items goes: markets with pip spreads lose the expiration-lines item,
    // all others lose the pip-spread manager.
    RemoveCommand(bar, traits.pipSpreads ? ID_SHOW_EXPIRATION_LINES_ITEM : ID_MANAGE_PIP_SPREADS_ITEM);
    // The account manager stays only when the market has one and the interface is on the
    // production server.
    if (!traits.accountManager || !m_api->IsProductionServer()) {
        RemoveCommand(bar, ID_GVX_ACCOUNT_MANAGER_ITEM);
    }
    RemoveCommand(bar, ID_WORK_OFFLINE_ITEM);
    // Each broker's own trade desk; the stock broker has none listed, and its
    // users are never sent to another broker's desk.
    if (m_api->IsRealAccount() && !traits.tradeDesk.empty()) {
        // Parented to the menu bar, which deletes it.
        auto* desk = new QLabel(
            QString::fromUtf8(traits.tradeDesk.data(), static_cast<qsizetype>(traits.tradeDesk.size())),
            &bar);
        desk->setObjectName(QStringLiteral("tradeDesk"));
        bar.setCornerWidget(desk, Qt::TopRightCorner);
    }
}

bool KOVApp::CheckLocalOrders() {
    // With no interface there are no local orders to settle.
    return !m_api || app::SettleLocalOrders(*m_api);
}

bool KOVApp::OnFileNew() {
    // Short-circuit: when the local-orders question is refused, the save question is never asked.
    if (!CheckLocalOrders() || !m_document->SaveModified()) {
        return false;
    }
    return m_document->OnNewDocument();
}

bool KOVApp::OnFileOpen(const std::filesystem::path& path) {
    if (!CheckLocalOrders() || !m_document->SaveModified()) {
        return false;
    }
    return m_document->OnOpenDocument(path);
}

void KOVApp::OpenStartingWorkspace() {
    // A workspace handed over by the shell is opened, and the result of opening it is not checked.
    if (m_commandLine.shellCommand == app::ShellCommand::FileDde && !m_commandLine.fileArgument.empty()) {
        m_document->OnOpenDocument(m_commandLine.fileArgument);
    }
    if (m_commandLine.chartSymbol) {
        // The chart the start was asked for is where the workspace starts,
        // not a change of the user's: opening another one asks nothing.
        const bool modified = m_document->IsModified();
        m_document->AddChart(*m_commandLine.chartSymbol, false, true, CChart::kDailyMode);
        m_document->SetModifiedFlag(modified);
    }
}

void KOVApp::StartFlagDownload() {
    // The data folder and the host settings are taken on the GUI thread when the thread starts.
    // The destructor joins the thread, so this object outlives its use of m_flagCancel.
    m_flagThread = std::thread([this, data = GetDataFolder(false), host = app::UpdateHostSettings::Load()] {
        const app::FlagPackageResult result = app::FetchFlagPackage(data, host, &m_flagCancel);
        using Outcome = app::FlagPackageResult::Outcome;
        // Not reaching the host is no news; a package that fails its check is.
        if (result.outcome == Outcome::NotVerified || result.outcome == Outcome::Refused ||
            result.outcome == Outcome::WriteFailed) {
            std::fprintf(stderr, "KOV_Live: %s\n", result.message.c_str());
        }
    });
}

void KOVApp::OnAppAbout() {
    app::CAboutDlg about(m_api.get(), m_frame.get());
    about.DoModal();
}

std::int32_t KOVApp::GetPipSpread(const std::string& symbol) const {
    // Reads the table that InitInstance loads once the edition is known.
    return m_pipSpreads->Get(symbol);
}

void KOVApp::OnFirstChartDrawn() {
    if (m_commandLine.screenshotPath) {
        // The panes and buttons as the next idle refresh would show them.
        m_frame->UpdateCommandUi();
        m_frame->UpdateStatusPanes();
        const QPixmap picture = m_frame->grab();
        if (picture.save(QString::fromStdString(*m_commandLine.screenshotPath), "PNG")) {
            std::printf("%s\n", m_commandLine.screenshotPath->c_str());
        } else {
            std::fprintf(stderr, "KOV_Live: cannot write %s\n", m_commandLine.screenshotPath->c_str());
        }
        std::fflush(stdout);
    }
    if (m_commandLine.exitAfterFirstChart) {
        // Measured from the constructor, so the time includes the licence question and the login.
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
            std::chrono::steady_clock::now() - m_started);
        std::printf("first chart drawn after %lld ms\n", static_cast<long long>(elapsed.count()));
        std::fflush(stdout);
        // Nothing the user made needs saving: the run ends as it was asked to.
        m_document->SetModifiedFlag(false);
        QMetaObject::invokeMethod(m_frame.get(), &QWidget::close, Qt::QueuedConnection);
    }
}
