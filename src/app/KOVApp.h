#pragma once

#include <QPointer>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "app/CommandLine.h"
#include "workspace/Session.h"

class KOVDoc;
class MainFrame;
class DocumentChartBindings;
class SplashScreen;

namespace TRAPI {
class TradingApi;
}
class SoundEvents;
namespace app {
class AppChartOrderDialogs;
class PipSpreads;
class UpdateOffer;
}  // namespace app
namespace indicators {
class SeasonalHistory;
}
namespace plat {
class Dispatcher;
class Registry;
}  // namespace plat

// The application: it takes the process from its command line to a visible,
// logged-in main window, holds the trading interface from the login to the
// end of the run, and at the end lets everything go in order, every thread
// joined. Made and used on the GUI thread; one at a time.
class KOVApp {
public:
    // The outcome of start-up: run the event loop, or end with the code.
    struct Started {
        bool run = false;
        int exitCode = 0;
    };

    KOVApp(app::CommandLine commandLine, plat::Dispatcher& gui);
    // Binds the chart's order dialogs for the whole run. The shut-down:
    // unbinds them and what the login bound, releases the document, the
    // window and the trading interface.
    ~KOVApp();
    KOVApp(const KOVApp&) = delete;
    KOVApp& operator=(const KOVApp&) = delete;

    // The application of the run; null when none exists.
    static KOVApp* Instance();

    // The start-up sequence.
    Started InitInstance();

    bool IsOpenGLView() const { return m_commandLine.openGlView; }
    bool IsApiUpdateRequested() const { return m_commandLine.apiUpdateRequested; }
    const std::shared_ptr<TRAPI::TradingApi>& GetTradingApi() const { return m_api; }
    KOVDoc* GetDocument() const { return m_document.get(); }
    // The session the document and the main frame are made with.
    Session& GetSession() { return m_session; }
    MainFrame* GetMainFrame() const { return m_frame.get(); }
    SoundEvents& Sounds() const { return *m_sounds; }

    // New and Open of a workspace, after the questions on the local orders;
    // false when the user kept the workspace.
    bool OnFileNew();
    bool OnFileOpen(const std::filesystem::path& path);

    // The chart view drew its first chart: the screenshot and the early end
    // the command line may ask for.
    void OnFirstChartDrawn();

    // The About box (command 57664).
    void OnAppAbout();

    // The forex pip-spread table, read from its setting once the edition is
    // known; GUI thread only. GetPipSpread is 0 for a symbol never entered.
    std::int32_t GetPipSpread(const std::string& symbol) const;
    app::PipSpreads& PipSpreadTable() { return *m_pipSpreads; }

private:
    bool AskLicence();
    bool ChooseEditionAndLogIn();
    void BindLoginServices();
    bool CheckLocalOrders();
    void ShowSplash();
    bool CreateMainWindow();
    void TrimMenu();
    void OpenStartingWorkspace();
    void StartFlagDownload();

    app::CommandLine m_commandLine;
    plat::Dispatcher& m_gui;
    const std::chrono::steady_clock::time_point m_started;
    std::filesystem::path m_profile;  // the futures settings file, in every edition
    std::unique_ptr<plat::Registry> m_registry;
    std::unique_ptr<SoundEvents> m_sounds;
    Session m_session;
    std::unique_ptr<app::AppChartOrderDialogs> m_orderDialogs;
    std::shared_ptr<void> m_futuresBroker;  // the installed broker component, outliving the interface
    std::shared_ptr<void> m_forexRuntime;   // the installed forex runtime, outliving the interface
    std::shared_ptr<TRAPI::TradingApi> m_api;
    std::unique_ptr<KOVDoc> m_document;
    std::unique_ptr<DocumentChartBindings> m_chartBindings;
    std::shared_ptr<indicators::SeasonalHistory> m_seasonalHistory;
    std::unique_ptr<MainFrame> m_frame;
    std::unique_ptr<app::PipSpreads> m_pipSpreads;
    // Asks about updates the data service announces; bound for the whole run.
    std::shared_ptr<app::UpdateOffer> m_updateOffer;
    // The one-shot fetch of the flag pictures; stopped and joined at the end.
    std::atomic<bool> m_flagCancel{false};
    std::thread m_flagThread;
    QPointer<SplashScreen> m_splash;  // null once it has closed itself
};
