// updater ("updater.bin"), plyxupdater's satellite: takes the hand-over block
// plyxupdater passes it, waits until plyxupdater has ended, replaces
// plyxupdater's own files and starts it again. It reads no command line: all
// it needs is in the block.
#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <filesystem>
#include <memory>

#include "companions/updater/Satellite.h"
#include "platform/Process.h"
#include "platform/Registry.h"
#include "plyxupdater/PendingMoves.h"

namespace {

// How long plyxupdater may take to end after the satellite has reported in.
constexpr std::chrono::minutes kUpdaterEndLimit(10);

class DesktopSystem : public updater::SatelliteSystem {
public:
    DesktopSystem(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}

    // The application is made only for a message: a hand-over that goes
    // well needs no display.
    bool Show(updater::SatelliteMessage message) override {
        if (!m_application) {
            m_application = std::make_unique<QApplication>(m_argc, m_argv);
            QApplication::setApplicationName("updater");
        }
        const bool question = message == updater::SatelliteMessage::RebootQuestion;
        QMessageBox box(question ? QMessageBox::Question : QMessageBox::Critical,
                        QString::fromStdString(updater::MessageText(updater::SatelliteMessage::Caption)),
                        QString::fromStdString(updater::MessageText(message)),
                        question ? QMessageBox::Yes | QMessageBox::No : QMessageBox::Ok);
        const int answer = box.exec();
        return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
    }

    void Reboot() override {
        try {
            plat::StartDetached({"systemctl", "reboot"});
        } catch (const std::exception& e) {
            std::fprintf(stderr, "updater: %s\n", e.what());
        }
    }

    // In plyxupdater's journal of replacements, which it makes first at its
    // next start.
    bool ScheduleReplacement(const std::filesystem::path& source,
                             const std::filesystem::path& target) override {
        return plyx::PendingMoves(plyx::PendingMoves::DefaultJournal()).Add(source, target) == 0;
    }

    bool Start(const std::vector<std::string>& argv) override {
        try {
            plat::StartDetached(argv);
            return true;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "updater: %s\n", e.what());
            return false;
        }
    }

private:
    int& m_argc;
    char** m_argv;
    std::unique_ptr<QApplication> m_application;
};

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<plyxupdater::HandoverBlock> block = plyxupdater::ReceiveHandover(error);
    if (!block) {
        std::fprintf(stderr, "updater: %s\n", error.c_str());
        return updater::kFailed;
    }
    std::error_code unknown;
    const std::filesystem::path ownFolder =
        std::filesystem::read_symlink("/proc/self/exe", unknown).parent_path();
    if (unknown) {
        std::fprintf(stderr, "updater: its own folder is unknown\n");
        return updater::kFailed;
    }
    const std::vector<std::string> restart = updater::CheckHandover(*block, ownFolder, error);
    if (restart.empty()) {
        std::fprintf(stderr, "updater: %s\n", error.c_str());
        return updater::kFailed;
    }
    plyxupdater::SignalStarted(*block);
    if (!plyxupdater::WaitForUpdaterEnd(*block, kUpdaterEndLimit)) {
        std::fprintf(stderr, "updater: plyxupdater did not end\n");
        return updater::kFailed;
    }
    DesktopSystem system(argc, argv);
    return updater::ReplaceFiles(*block, restart, plat::Registry(), system);
}
