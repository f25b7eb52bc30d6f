#pragma once

#include <QDialog>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "plyxupdater/UpdateProcess.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace plat {
class Prompter;
}

namespace plyx {

class CUpdaterApp;

// What the end of a run may need of the desktop.
struct UpdateFinish {
    // The error report of a failed run (the mail module's, or a plain box).
    std::function<void(const std::string& errorText)> report;
    // Restarts the computer; false when it cannot.
    std::function<bool()> reboot;
    // Starts the system's application; false when it cannot.
    std::function<bool(const std::vector<std::string>& argv, const std::filesystem::path& folder)> start;
};

// The progress window: the engine's status and detail texts, the bars of the
// current item and of the whole run, and Cancel (usable in the first two
// steps only). The engine runs on its worker and reaches the window only
// through posted messages; the window never waits on it. The questions and
// notices of the run are asked on the window's thread while the worker
// waits. When the run ends the window reports its result and closes.
class CUpdateDlg final : public QDialog, public IUpdateMessageListener {
public:
    CUpdateDlg(CUpdateProcess& engine, const CUpdaterApp& app, plat::Prompter& prompter, UpdateFinish finish);
    ~CUpdateDlg() override;

    // Any thread: posts the message to the window.
    void OnMessage(int message, std::int64_t value1, std::int64_t value2) override;
    // From the worker: asks on the window's thread and waits for the answer.
    std::string AskFolder(const std::string& componentName);
    bool AskYesNo(const std::string& text);
    // From the worker: an information box; returns once it is closed.
    void Tell(const std::string& text);

    int ExitCode() const { return m_exitCode; }
    bool IsFinished() const { return m_finished; }
    QString Caption() const;

protected:
    void reject() override;

private:
    void OnSubRange(std::int64_t low, std::int64_t high);
    void OnTotalRange(std::int64_t low, std::int64_t high);
    void OnRefresh();
    void OnFinished(int result);
    void EnableCancel(bool enabled);

    CUpdateProcess& m_engine;
    const CUpdaterApp& m_app;
    plat::Prompter& m_prompter;
    UpdateFinish m_finish;
    QPlainTextEdit* m_status = nullptr;
    QLineEdit* m_detail = nullptr;
    QProgressBar* m_sub = nullptr;
    QProgressBar* m_total = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_shownStep = 0;
    int m_exitCode = kResultError;
    bool m_cancelAllowed = true;  // Cancel and Close: only before the copying starts
    bool m_cancelling = false;
    bool m_finished = false;
};

// Asks where a new component goes: the folder typed or chosen, empty when
// the user cancels.
std::string AskComponentFolder(QWidget* parent, const std::string& componentName,
                               const std::string& defaultFolder);

}  // namespace plyx
