// KOV_Live: the desktop trading program.
#include <QApplication>
#include <QPalette>
#include <cstdio>
#include <string>
#include <vector>

#include "app/CommandLine.h"
#include "app/KOVApp.h"
#include "foundation/Folders.h"
#include "foundation/NamedColours.h"
#include "foundation/ProgramObjects.h"
#include "platform/LibSecretStore.h"
#include "platform/Services.h"
#include "platform/gui/QtServices.h"
#include "ui/ColorRef.h"
#if KOV_WEB_ENGINE
#include "ui/webengine/WebEngineView.h"
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> arguments(argv, argv + argc);
    const app::CommandLine commandLine = app::ParseCommandLine(arguments);
    if (commandLine.help) {
        std::fputs(app::CommandLineHelp().c_str(), stdout);
        return 0;
    }
    for (const std::string& unknown : commandLine.unknownSwitches) {
        std::fprintf(stderr, "KOV_Live: unknown switch %s (see --help)\n", unknown.c_str());
    }

#if KOV_WEB_ENGINE
    // The web engine's sandbox cannot run for root, and the engine ends the
    // whole process rather than show pages unsandboxed: for root the web
    // windows have no page view and the frame stays with its charts.
    const bool webPages = !IsUserAdmin();
    if (webPages) {
        // The engine draws through OpenGL contexts shared with the windows'.
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    }
#endif
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Kovalis Live"));
#if KOV_WEB_ENGINE
    if (webPages) {
        UseWebEnginePageViews();
    } else {
        WebPageView::SetFactory({},
                                "Web pages are not shown while Kovalis Live runs as root: the web engine "
                                "refuses to run for root. Start Kovalis Live as an ordinary user to see them "
                                "here; web pages still open in your web browser.");
    }
#endif
    int exitCode = 0;
    {
        plat::QtServices services;
        plat::LibSecretStore secrets;
        plat::SecretStore* previousStore =
            plat::Services::BindSecretStore(plat::LibSecretStore::SessionBusKnown() ? &secrets : nullptr);
        const QPalette palette = QApplication::palette();
        foundation::ProgramObjects::Instance().Emplace<NamedColorTable>(
            ToColorRef(palette.color(QPalette::Button)), ToColorRef(palette.color(QPalette::ButtonText)));
        {
            KOVApp kovApp(commandLine, services.GuiDispatcher());
            const KOVApp::Started started = kovApp.InitInstance();
            exitCode = started.run ? QApplication::exec() : started.exitCode;
        }
        foundation::ProgramObjects::Instance().Clear();
        plat::Services::BindSecretStore(previousStore);
    }
    return exitCode;
}
