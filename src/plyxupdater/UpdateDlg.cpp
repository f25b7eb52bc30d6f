/*
 * Builds the progress window of an update run and connects the engine's worker thread to the Qt
 * window thread. Engine messages reach OnMessage on any thread and are re-posted as queued calls.
 * OnRefresh then reads the status, detail, step and bar positions back through the engine's locked
 * getters. Questions and notices from the worker run as blocking queued calls, so the worker waits
 * while the window shows the box. Cancel or closing asks the engine to stop, but only in steps 1
 * and 2. The window really closes only after OnFinished has logged the result, reported errors,
 * offered a reboot, or checked the system version and started the application through the
 * UpdateFinish callbacks.
 */
#include "plyxupdater/UpdateDlg.h"

#include <QApplication>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/Prompter.h"
#include "plyxupdater/RegistryKey.h"
#include "plyxupdater/UpdaterApp.h"
#include "plyxupdater/UpdaterMessages.h"

namespace plyx {

namespace {

QString Text(const std::string& text) {
    return QString::fromStdString(text);
}

}  // namespace

// Widgets are stacked top to bottom: status text, detail line, sub bar, label, total bar, then a
// centred Cancel button. The engine hooks installed at the end are removed again by the
// destructor.
CUpdateDlg::CUpdateDlg(CUpdateProcess& engine, const CUpdaterApp& app, plat::Prompter& prompter,
                       UpdateFinish finish)
    : m_engine(engine), m_app(app), m_prompter(prompter), m_finish(std::move(finish)) {
    setWindowTitle(Text(UpdaterMessage(57344)));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    m_status = new QPlainTextEdit(this);
    m_status->setObjectName("status");
    m_status->setReadOnly(true);
    m_status->setMinimumSize(420, 110);
    m_detail = new QLineEdit(this);
    m_detail->setObjectName("detail");
    m_detail->setReadOnly(true);
    m_sub = new QProgressBar(this);
    m_sub->setObjectName("sub");
    m_sub->setTextVisible(false);
    auto* label = new QLabel(Text(UpdaterMessage(57450)), this);
    m_total = new QProgressBar(this);
    m_total->setObjectName("total");
    m_total->setTextVisible(false);
    // A language may name the button (its text 2).
    std::string cancel;
    // If the language text 2 cannot be loaded or is empty, the translatable "Cancel" is used
    // instead.
    m_cancel =
        new QPushButton(LoadUpdaterMessage(2, cancel) && !cancel.empty() ? Text(cancel) : tr("Cancel"), this);
    m_cancel->setObjectName("cancel");
    layout->addWidget(m_status);
    layout->addWidget(m_detail);
    layout->addWidget(m_sub);
    layout->addWidget(label);
    layout->addWidget(m_total);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    layout->addLayout(buttons);
    // The button goes through reject, so Cancel, Escape and the window's close button all share
    // one path.
    connect(m_cancel, &QPushButton::clicked, this, &CUpdateDlg::reject);
    m_engine.AddListener(this);
    // What the run asks of the user, from its worker.
    m_engine.SetFolderQuestion([this](const std::string& component) { return AskFolder(component); });
    m_engine.SetQuestion([this](const std::string& text) { return AskYesNo(text); });
    m_engine.SetNotice([this](const std::string& text) { Tell(text); });
}

CUpdateDlg::~CUpdateDlg() {
    // The listener is unregistered and the hooks are cleared first, so the worker can no longer
    // post to or block on a destroyed window.
    m_engine.RemoveListener(this);
    m_engine.SetFolderQuestion({});
    m_engine.SetQuestion({});
    m_engine.SetNotice({});
}

void CUpdateDlg::OnMessage(int message, std::int64_t value1, std::int64_t value2) {
    // The lambda copies its arguments and runs later on the window's thread. This call returns at
    // once and never waits on the window. Message numbers other than the four handled ones are
    // ignored.
    QMetaObject::invokeMethod(
        this,
        [this, message, value1, value2] {
            switch (message) {
                case kMsgSubRange:
                    OnSubRange(value1, value2);
                    break;
                case kMsgTotalRange:
                    OnTotalRange(value1, value2);
                    break;
                case kMsgRefresh:
                    OnRefresh();
                    break;
                case kMsgFinished:
                    OnFinished(static_cast<int>(value1));
                    break;
                default:
                    break;
            }
        },
        Qt::QueuedConnection);
}

std::string CUpdateDlg::AskFolder(const std::string& componentName) {
    std::string answer;
    // The default folder is read on the calling thread before the blocking call. The answer is
    // captured by reference, which is only valid because the caller is held until the lambda has
    // run. A blocking queued call made from the window's own thread would deadlock, so this is for
    // the worker only.
    const std::string folder = m_engine.Settings().folders.programFiles.string();
    QMetaObject::invokeMethod(
        this, [&] { answer = AskComponentFolder(this, componentName, folder); },
        Qt::BlockingQueuedConnection);
    return answer;
}

bool CUpdateDlg::AskYesNo(const std::string& text) {
    // The answer starts as IDNO, so any result other than IDYES counts as No.
    int answer = IDNO;
    QMetaObject::invokeMethod(
        this,
        [&] {
            answer = m_prompter.Ask({text, UpdaterMessage(57344), MB_YESNO | MB_ICONQUESTION});
        },
        Qt::BlockingQueuedConnection);
    return answer == IDYES;
}

void CUpdateDlg::Tell(const std::string& text) {
    // The notice text is captured by reference, which is valid because the worker stays blocked
    // until the box is closed.
    QMetaObject::invokeMethod(
        this,
        [&] {
            m_prompter.Ask({text, UpdaterMessage(57344), MB_OK | MB_ICONINFORMATION});
        },
        Qt::BlockingQueuedConnection);
}

QString CUpdateDlg::Caption() const {
    return windowTitle();
}

namespace {

// An empty range shows an empty bar: Qt would animate a bar of no range as busy.
void SetBarRange(QProgressBar* bar, std::int64_t low, std::int64_t high) {
    // The top is raised to at least low + 1. For example, low 0 and high 0 gives range 0..1 with
    // value 0, while low 5 and high 100 gives 5..100 with value 5. The 64-bit values are narrowed
    // to int.
    bar->setRange(static_cast<int>(low), static_cast<int>(std::max(low + 1, high)));
    bar->setValue(static_cast<int>(low));
}

}  // namespace

void CUpdateDlg::OnSubRange(std::int64_t low, std::int64_t high) {
    SetBarRange(m_sub, low, high);
}

void CUpdateDlg::OnTotalRange(std::int64_t low, std::int64_t high) {
    SetBarRange(m_total, low, high);
}

void CUpdateDlg::OnRefresh() {
    const QString status = Text(m_engine.StatusText());
    // Each widget is written only when its text has changed, so repeated refreshes leave unchanged
    // widgets alone.
    if (status != m_status->toPlainText()) {
        m_status->setPlainText(status);
    }
    const int step = m_engine.ShownStep();
    if (step != m_shownStep) {
        m_shownStep = step;
        // The title gets the step and the count of four appended. Example: step 3 disables Cancel,
        // because m_cancelAllowed becomes false.
        setWindowTitle(Text(UpdaterMessage(57344) + UpdaterMessage(57363, {std::to_string(step), "4"})));
        // Once files are being copied or actions run, stopping would leave
        // the runtime half installed.
        m_cancelAllowed = step == 1 || step == 2;
        EnableCancel(m_cancelAllowed && !m_cancelling);
    }
    const QString detail = Text(m_engine.DetailText());
    if (detail != m_detail->text()) {
        m_detail->setText(detail);
    }
    // The engine's position is clamped to the bar's current range. For example, with a total bar
    // of 0..100, position 250 shows as 100 and −5 shows as 0.
    const auto clamp = [](QProgressBar* bar, std::int64_t value) {
        const int position =
            static_cast<int>(std::clamp<std::int64_t>(value, bar->minimum(), bar->maximum()));
        if (position != bar->value()) {
            bar->setValue(position);
        }
    };
    clamp(m_total, m_engine.OverallPosition());
    clamp(m_sub, m_engine.SubPosition());
}

void CUpdateDlg::EnableCancel(bool enabled) {
    m_cancel->setEnabled(enabled);
}

void CUpdateDlg::reject() {
    // Closing asks the run to stop; the window goes when the run has ended.
    if (m_finished) {
        QDialog::reject();
        return;
    }
    if (m_cancelling || !m_cancelAllowed) {
        return;
    }
    m_cancelling = true;
    EnableCancel(false);
    m_engine.Cancel();
}

void CUpdateDlg::OnFinished(int result) {
    // The exit code is the engine's result as it stands. Setting m_finished here lets the close()
    // at the end pass through reject.
    m_exitCode = result;
    m_finished = true;
    const UpdateSettings& settings = m_app.Settings();
    switch (result) {
        // Only the cancel is logged. The errors already recorded by the engine are not reported
        // again.
        case kResultCancelled:
            plyxupdater::WriteLog("Update result: update process canceled", kLogWarn);
            break;
        case kResultError: {
            const std::string text = "\nError " + m_engine.ErrorCode() + ": " + m_engine.ErrorText();
            plyxupdater::WriteLog(text, kLogError);
            if (m_finish.report) {
                m_finish.report(m_engine.ErrorText());
            }
            break;
        }
        // If no restart entry was registered, a reboot would resume nothing, so the engine's error
        // is logged and reported. If the user answers No, the run ends without a reboot and
        // nothing more is logged.
        case kResultReboot:
            // A reboot is offered only when something resumes the update after it.
            if (!m_engine.RestartRegistered()) {
                const std::string text = "\nError " + m_engine.ErrorCode() + ": " + m_engine.ErrorText();
                plyxupdater::WriteLog(text, kLogError);
                if (m_finish.report) {
                    m_finish.report(m_engine.ErrorText());
                }
            } else if (m_prompter.Ask({UpdaterMessage(57382), UpdaterMessage(57344),
                                       MB_YESNO | MB_ICONQUESTION}) == IDYES) {
                plyxupdater::WriteLog("Update result: rebooting computer", kLogInfo);
                // A missing reboot callback is logged the same way as a callback that returns
                // false.
                if (!m_finish.reboot || !m_finish.reboot()) {
                    plyxupdater::WriteLog("The computer could not be restarted", kLogError);
                }
            }
            break;
        case kResultNothingToUpdate: {
            plyxupdater::WriteLog("Update result: update process completed", kLogInfo);
            bool failed = false;
            // The version check runs only when an expected version is set. It uses the engine's
            // root system key, falling back to the one in the settings. A key that does not open
            // counts as a mismatch.
            if (!settings.expectedSystemVersion.empty()) {
                RegistryKey root(m_engine.Registry());
                const std::string rootKey =
                    m_engine.RootSystemKey().empty() ? settings.rootSystemKey : m_engine.RootSystemKey();
                if (!root.OpenKeyByPath(rootKey) ||
                    root.QueryStringValue("Version") != settings.expectedSystemVersion) {
                    const std::string text = UpdaterMessage(57413);
                    plyxupdater::WriteLog("Error E002: " + text, kLogError);
                    if (m_finish.report) {
                        m_finish.report(text);
                    }
                    failed = true;
                }
            }
            // The application is started only if asked for and only if the version check did not
            // fail. A failure to build the command line reports the builder's own error text
            // without logging it here.
            if (settings.runApp && !failed) {
                std::vector<std::string> argv;
                std::filesystem::path folder;
                std::string error;
                if (!m_app.BuildRunCommandLine(argv, folder, error)) {
                    if (m_finish.report) {
                        m_finish.report(error);
                    }
                } else if (!m_finish.start || !m_finish.start(argv, folder)) {
                    const std::string text = UpdaterMessage(57406);
                    plyxupdater::WriteLog("Error E132: " + text, kLogError);
                    if (m_finish.report) {
                        m_finish.report(text);
                    }
                }
            }
            break;
        }
        default:
            break;
    }
    // close() leads back to reject, which now closes because m_finished is true.
    close();
}

// Runs modally on the caller's thread. The browse dialog starts at the field's current text, and
// cancelling it leaves the field unchanged. Rejecting the dialog returns an empty string, and so
// does OK with an empty field.
std::string AskComponentFolder(QWidget* parent, const std::string& componentName,
                               const std::string& defaultFolder) {
    QDialog dialog(parent);
    dialog.setWindowTitle("Dialog");
    // 276 dialog units wide at the system font's 6-pixel unit.
    dialog.setMinimumWidth(414);
    auto* layout = new QVBoxLayout(&dialog);
    auto* text = new QLabel(Text(UpdaterMessage(57359, {componentName})), &dialog);
    text->setWordWrap(true);
    text->setTextFormat(Qt::PlainText);
    auto* folder = new QLineEdit(Text(defaultFolder), &dialog);
    folder->setObjectName("folder");
    auto* browse = new QPushButton("...", &dialog);
    browse->setFixedWidth(40);
    auto* row = new QHBoxLayout;
    row->addWidget(folder);
    row->addWidget(browse);
    auto* ok = new QPushButton(QObject::tr("OK"), &dialog);
    ok->setObjectName("ok");
    auto* cancel = new QPushButton(QObject::tr("Cancel"), &dialog);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addWidget(text);
    layout->addLayout(row);
    layout->addLayout(buttons);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
        const QString chosen = QFileDialog::getExistingDirectory(
            &dialog, Text(UpdaterMessage(57414, {componentName})), folder->text());
        if (!chosen.isEmpty()) {
            folder->setText(chosen);
        }
    });
    return dialog.exec() == QDialog::Accepted ? folder->text().toStdString() : std::string();
}

}  // namespace plyx
