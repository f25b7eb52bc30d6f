// Crateswap, the cabinet updater beside KOV_Live. Without arguments it builds
// the listing and the cabinet of a release in its folder; with an update
// address it updates its folder from that cabinet; with the address and
// "/CALLER=" it runs the update as a second copy with the rights it needs and
// then restarts the caller.
#include <QApplication>
#include <QMessageBox>

#include <clocale>
#include <cstdio>
#include <locale>
#include <string>
#include <vector>

#include "verifieddownload/UpdateHost.h"
#include "companions/crateswap/BuildRelease.h"
#include "companions/crateswap/CabinetUpdate.h"
#include "companions/crateswap/CrateswapArguments.h"
#include "companions/crateswap/CrateswapDlg.h"
#include "companions/crateswap/Relaunch.h"
#include "foundation/Edition.h"
#include "platform/Process.h"

namespace {

std::filesystem::path ModulePath() {
    std::error_code failure;
    return std::filesystem::read_symlink("/proc/self/exe", failure);
}

int RunDialog(crateswap::CrateswapDlg::Work work) {
    crateswap::CrateswapDlg dialog(std::move(work));
    dialog.Start();
    dialog.exec();
    return dialog.Succeeded() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::locale::global(std::locale::classic());
    // Taken before Qt sees the arguments, which it may otherwise read as its own.
    const std::vector<std::string> arguments(argv, argv + argc);
    QApplication application(argc, argv);
    std::setlocale(LC_NUMERIC, "C");

    const std::filesystem::path module = ModulePath();
    const crateswap::CrateswapArguments parsed = crateswap::ParseCrateswapArguments(arguments);
    switch (parsed.mode) {
        case crateswap::CrateswapArguments::Mode::Invalid:
            std::fprintf(stderr, "Crateswap: %s\n", parsed.error.c_str());
            return 2;
        case crateswap::CrateswapArguments::Mode::Relaunch: {
            crateswap::RelaunchServices services;
            services.runSecondCopy = crateswap::RunSecondCopy;
            services.startCaller = [](const std::vector<std::string>& argv, const std::filesystem::path& folder) {
                plat::ProcessOptions options;
                options.workingFolder = folder;
                plat::StartDetached(argv, options);
            };
            services.showError = [](const std::string& text, const std::string& caption) {
                QMessageBox::critical(nullptr, QString::fromStdString(caption), QString::fromStdString(text));
            };
            return crateswap::Relaunch(
                parsed, module,
                [](int edition) {
                    SetEdition(edition);
                    return app::UpdateHostSettings::Load();
                },
                services);
        }
        case crateswap::CrateswapArguments::Mode::Update: {
            crateswap::UpdateJob job;
            job.source = parsed.source;
            job.modulePath = module;
            // The caller's copy checked the address against the configured
            // host; an address of no valid host is refused by the download.
            job.host = crateswap::HostOfAddress(parsed.source).value_or(app::UpdateHostSettings{});
            return RunDialog([job](crateswap::StatusSink& sink, const std::atomic<bool>& cancel) mutable {
                job.cancel = &cancel;
                return crateswap::RunUpdate(job, sink);
            });
        }
        case crateswap::CrateswapArguments::Mode::Build:
            return RunDialog([folder = module.parent_path()](crateswap::StatusSink& sink, const std::atomic<bool>&) {
                const crateswap::BuildResult result = crateswap::BuildRelease(folder, sink);
                if (result.built) {
                    std::printf("%s\n", result.manifestLine.c_str());
                    std::fflush(stdout);
                }
                return result.built;
            });
    }
    return 2;
}
