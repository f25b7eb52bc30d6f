// plyxupdater: brings an installed broker runtime up to the state its update
// server describes, resuming an interrupted update from its Update key.

#include <QApplication>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/LibSecretStore.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "platform/gui/QtPrompter.h"
#include "plyxupdater/PendingMoves.h"
#include "plyxupdater/UpdateDlg.h"
#include "plyxupdater/UpdaterApp.h"
#include "plyxupdater/UpdaterMessages.h"
#include "plyxupdater/transfer/ReplacementRecord.h"
#include "plyxupdater/transfer/SupportBundle.h"
#include "plyxupdater/transfer/UpdateLog.h"

namespace {

namespace fs = std::filesystem;

// On failure, read_symlink reports through error and returns an empty path, so the program folder
// derived from it is empty too.
fs::path OwnProgram() {
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error);
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // argv[0] is left out; the rest is passed on as text.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    plat::QtPrompter prompter;
    const std::string caption = plyx::UpdaterMessage(57344);

    const fs::path program = OwnProgram();
    const fs::path programFolder = program.parent_path();
    // The log is set before anything else runs, so the replacement steps below already write into
    // it.
    plyxupdater::SetLogFile(plyxupdater::LogFilePath(programFolder, "update", std::time(nullptr)));

    const std::string language = plyx::CUpdaterApp::FindLanguage(arguments);
    if (!language.empty()) {
        // Read as data: a language file that does not fit leaves the built-in texts.
        plyx::SetUpdaterLocalization(std::make_shared<plyx::CDefaultUpdaterLocalization>(fs::path(language)));
    }

    plat::Registry registry;
    std::unique_ptr<plat::SecretStore> secrets;
    // Without a known session bus no secret store is made, and the app receives a null pointer.
    if (plat::LibSecretStore::SessionBusKnown()) {
        secrets = std::make_unique<plat::LibSecretStore>();
    }
    plyx::CUpdaterApp app(registry, secrets.get());
    if (!app.ParseCommandLine(arguments)) {
        prompter.Ask({plyx::CUpdaterApp::UsageText(), caption, MB_OK | MB_ICONINFORMATION});
        return plyx::kResultError;
    }
    // A second updater stops here, before it reaches the journal or the recovery below.
    if (!app.TakeSingleInstance(plyx::UpdaterStateFolder() / "instance.lock")) {
        prompter.Ask({plyx::UpdaterMessage(57400), caption, MB_OK | MB_ICONERROR});
        return plyx::kResultError;
    }
    // Replacements that had to wait for this start go first. One that fails
    // stays in the journal, and the resumed copy step finds its file not
    // replaced and copies it again.
    const plyx::UpdateLogSink log = [](int level, const std::string& text) {
        plyxupdater::WriteLog(text, level);
    };
    plyx::PendingMoves pending(plyx::PendingMoves::DefaultJournal());
    pending.ApplyAll(log);
    // ApplyAll leaves failed entries in the journal, so a non-empty list afterwards means at least
    // one replacement was not made.
    if (!pending.Entries().empty()) {
        plyxupdater::WriteLog("Replacements waiting for this start could not all be made", plyx::kLogError);
    }
    // A satellite ended midway left its backups: they go back, and the
    // resumed copy step hands the files over again.
    std::string detail;
    if (plyxupdater::RecoverInterruptedReplacement(programFolder, detail) == plyxupdater::Recovery::Failed) {
        plyxupdater::WriteLog("An interrupted replacement of the updater's files cannot be undone: " + detail,
                              plyx::kLogError);
    }
    // Stored settings are read before HasSomethingToDo, so a continued run is judged by them and
    // not by the command line alone.
    if (app.Settings().continued) {
        app.LoadStoredSettings();
    }
    if (!app.HasSomethingToDo()) {
        prompter.Ask({plyx::CUpdaterApp::UsageText(), caption, MB_OK | MB_ICONINFORMATION});
        return plyx::kResultError;
    }

    plyx::UpdateSettings& settings = app.Settings();
    // These paths and hooks are assigned after the command line and stored settings are read, so
    // they replace whatever either held.
    settings.program = program;
    settings.satellite = programFolder / "updater.bin";
    settings.pendingMovesJournal = plyx::PendingMoves::DefaultJournal();
    settings.errorDump = plyxupdater::LogFilePath(programFolder, "errdump", std::time(nullptr));
    settings.connection.registry = &registry;
    plyx::CUpdateProcess engine(registry, settings);
    engine.SetLogSink(log);
    if (!settings.downloadPage.empty()) {
        engine.SetDownloadPage(settings.downloadPage);
    }

    plyx::UpdateFinish finish;
    // Runs only when the dialog asks. It captures programFolder, engine, registry and prompter by
    // reference, and all of them live until main returns. The mail module is loaded anew on each
    // report.
    finish.report = [&](const std::string& errorText) {
        const std::shared_ptr<plyxupdater::MailModule> mail = plyxupdater::LoadMailModule(programFolder);
        plyxupdater::SendUpdateLogs(
            errorText, plyx::CUtil::getStationKind(engine.UpdateKeyPath()),
            [](int id) { return plyx::UpdaterMessage(static_cast<std::uint16_t>(id)); }, mail.get(), registry,
            programFolder, prompter);
    };
    finish.reboot = [] {
        try {
            // True only when systemctl exits with 0 within the 30 seconds; a failure that throws
            // counts as false.
            return plat::RunAndWait({"systemctl", "reboot"}, std::chrono::seconds(30)) == 0;
        } catch (const std::exception&) {
            return false;
        }
    };
    finish.start = [](const std::vector<std::string>& command, const fs::path& folder) {
        try {
            // Starts the command in the given working folder without waiting for it; a failed
            // start becomes false.
            plat::StartDetached(command, {.workingFolder = folder});
            return true;
        } catch (const std::exception&) {
            return false;
        }
    };
    plyx::CUpdateDlg dialog(engine, app, prompter, std::move(finish));
    dialog.show();
    // The engine starts only after the dialog is shown. If it cannot start, its error is shown and
    // the event loop never runs.
    if (!engine.Start()) {
        prompter.Ask({engine.ErrorText(), caption, MB_OK | MB_ICONERROR});
        return plyx::kResultError;
    }
    application.exec();
    // When the window closes the engine may still be running, so it is cancelled and waited for
    // before dialog and engine are destroyed.
    engine.Cancel();
    engine.Wait();
    return dialog.ExitCode();
}
