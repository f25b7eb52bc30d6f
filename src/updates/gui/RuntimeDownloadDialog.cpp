/*
 * Offers to download and install the broker's runtime. The OK button starts a worker thread that
 * runs a verified download from the update host. The thread posts status messages and a final done
 * message to the dialog's window, so every control update happens on the GUI thread. A verified
 * file is passed to the runtime updater program, and a 100 ms timer polls that process until it
 * ends. The shared atomics m_cancel and m_threadEnded let the GUI cancel the thread and tell
 * whether it has already posted its result. Finish joins the thread, drops the file and closes the
 * dialog with IDCANCEL.
 */
#include "updates/gui/RuntimeDownloadDialog.h"

#include <QProgressBar>
#include <QPushButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <limits>

#include "updates/CompanionPrograms.h"
#include "platform/MessageBus.h"
#include "platform/Services.h"
#include "commandlines/UpdaterCommandLine.h"

namespace app {
namespace {

using plat::Control;
using plat::Style;

constexpr plat::DialogItem kRuntimeDownloadItems[] = {
    {IDC_RUNTIME_STATUS,
     Control::Static,
     "The latest PLYX Orvanta runtime is not installed.",
     {7, 7, 226, 10}},
    {IDC_RUNTIME_EXPLANATION,
     Control::Static,
     "In order to use KOVQX with the PLYX service, you must install the Orvanta runtime.",
     {7, 20, 226, 18}},
    {IDC_RUNTIME_PROGRESS, Control::Progress, "", {7, 24, 226, 10}, Style::Hidden},
    {IDC_RUNTIME_SIZE, Control::Static, "Would you like to install Orvanta now?", {7, 42, 226, 10}},
    {IDOK, Control::DefPushButton, "OK", {62, 58, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {128, 58, 50, 14}},
};
constexpr plat::DialogTemplate kRuntimeDownloadTemplate{
    IDD_MISSING_PLYX_RUNTIME, "Update PLYX Runtime", {240, 79}, {}, 0, kRuntimeDownloadItems};

constexpr int kConnecting = 2;
constexpr int kBeginDownload = 4;
constexpr int kDownloading = 5;
constexpr int kCachedCopy = 10;

// Maps a status code to the word shown on the status line; any code not listed shows "Working".
const char* StatusWord(int code) {
    switch (code) {
        case 1:
            return "Finding";
        case 2:
            return "Connecting";
        case 3:
            return "Redirecting";
        case 4:
        case 5:
            return "Downloading";
        case 6:
            return "Disconnecting";
        case 10:
            return "Using cached copy.";
        case 11:
            return "Sending request";
        case 14:
            return "Cached";
        default:
            return "Working";
    }
}

// A progress bar takes ints: large sizes are scaled down alike.
int BarUnits(std::uint64_t value, std::uint64_t maximum) {
    // Example: a maximum of 5,000,000,000 is above the limit 2,147,483,647. The divisor is then
    // 5,000,000,000 / 2,147,483,647 + 1 = 3, so both the range and the value are divided by 3 and
    // keep their ratio.
    const std::uint64_t limit = std::numeric_limits<int>::max();
    return static_cast<int>(maximum > limit ? value / (maximum / limit + 1) : value);
}

}  // namespace

UINT DisplayStatusMessage() {
    // Registered on the first call only, so every later call returns the same message number.
    static const UINT message =
        plat::RegisterWindowMessage("DISPLAY_STATUS-{624D906D-6530-4115-83B3-C25314BFF08E}");
    return message;
}

RuntimeStatusTexts StatusTexts(const RuntimeDownloadStatus& status) {
    RuntimeStatusTexts texts{StatusWord(status.statusCode), {}};
    const int code = status.statusCode;
    // Only the download codes 4, 5 and 10 get a size text; for any other code the size line is
    // cleared.
    if (code == kBeginDownload || code == kDownloading || code == kCachedCopy) {
        char size[96];
        const double kb = static_cast<double>(status.progress) / 1024.0;
        // An unknown size (0) shows only what arrived: no percentage of nothing.
        if (status.maximum == 0 || status.progress == status.maximum) {
            std::snprintf(size, sizeof size, "%4.3f Kb", kb);
        } else {
            // Example: 12288 of 32768 bytes gives a share of 0.375, so the text is "37% (12.000 of
            // 32.000 Kb)".
            const double share = static_cast<double>(status.progress) / static_cast<double>(status.maximum);
            std::snprintf(size, sizeof size, "%2d%% (%4.3f of %4.3f Kb)", static_cast<int>(share * 100.0), kb,
                          static_cast<double>(status.maximum) / 1024.0);
        }
        texts.size = size;
    }
    return texts;
}

DLG_MissingPLYXRuntime::DLG_MissingPLYXRuntime(UpdateHostSettings host, std::filesystem::path programFolder,
                                               QWidget* owner)
    : Dialog(kRuntimeDownloadTemplate, owner),
      m_host(std::move(host)),
      m_programFolder(std::move(programFolder)) {
    AddMessageMap<DLG_MissingPLYXRuntime>({
        {IDOK, plat::Notify::Clicked, &DLG_MissingPLYXRuntime::OnDownload},
        {IDCANCEL, plat::Notify::Clicked, &DLG_MissingPLYXRuntime::OnCancelButton},
        {DisplayStatusMessage(), &DLG_MissingPLYXRuntime::OnDisplayStatus},
        {WM_RUNTIME_DOWNLOAD_DONE, &DLG_MissingPLYXRuntime::OnDownloadDone},
    });
    m_updaterWatch.setInterval(std::chrono::milliseconds(100));
    // Polls the updater process each 100 ms once Install has started it.
    QObject::connect(&m_updaterWatch, &QTimer::timeout, [this] {
        if (m_updater && !m_updater->IsRunning()) {
            m_updaterWatch.stop();
            // The process has already stopped, so a zero wait collects its exit code. A missing
            // code counts as plyx::kResultError.
            const int exitCode = m_updater->Wait(std::chrono::milliseconds(0)).value_or(plyx::kResultError);
            m_updater.reset();
            // A failed hand-over is said: the broker's log-on then finds no runtime.
            if (const std::string failure = RuntimeUpdaterFailure(m_programFolder, exitCode);
                !failure.empty()) {
                plat::Services::GetPrompter().MessageBox(failure, "Update PLYX Runtime",
                                                         MB_OK | MB_ICONERROR);
            }
            // Ends the dialog whether or not the updater succeeded.
            Finish();
        }
    });
}

DLG_MissingPLYXRuntime::~DLG_MissingPLYXRuntime() {
    // Cancels and joins the thread before members go away, because the thread captures this and
    // uses m_cancel.
    m_cancel = true;
    StopThread();
}

bool DLG_MissingPLYXRuntime::OnInitDialog() {
    Dialog::OnInitDialog();
    GotoDlgCtrl(IDOK);
    // Returning false keeps the focus that GotoDlgCtrl has just put on OK.
    return false;
}

void DLG_MissingPLYXRuntime::OnDownload() {
    EnableWindow(IDOK, false);
    ShowWindow(IDC_RUNTIME_EXPLANATION, SW_HIDE);
    ShowWindow(IDC_RUNTIME_PROGRESS, SW_SHOW);
    // If a thread from an earlier run still exists, it is cancelled and joined, and this click
    // starts no new download.
    if (m_thread) {
        m_cancel = true;
        StopThread();
        return;
    }
    m_cancel = false;
    m_threadEnded = false;
    // Drops any file kept from an earlier run before a new download begins.
    m_file.reset();
    // The handle is read here on the GUI thread; the worker only posts to it and never touches the
    // controls.
    const HWND window = GetSafeHwnd();
    m_thread.emplace([this, window] {
        plat::MessageBus& bus = plat::MessageBus::Instance();
        auto report = [&bus, window](RuntimeDownloadStatus status) {
            bus.Post(window, plat::Message{DisplayStatusMessage(), 0, 0, plat::Payload::Of(status)});
        };
        report({0, 0, kConnecting});
        bool begun = false;
        DownloadControl control;
        control.cancel = &m_cancel;
        // The first progress call reports "download begins" (4) and every later call reports
        // "downloading" (5). Returning false once m_cancel is set asks the download to stop.
        control.progress = [&](std::uint64_t done, std::uint64_t total) {
            report({done, total, begun ? kDownloading : kBeginDownload});
            begun = true;
            return !m_cancel.load();
        };
        VerifiedDownloadResult result = DownloadVerified(m_host, m_host.Url(kInstallerPath), control);
        // Set before the done message is posted, so OnCancel can see that the thread is about to
        // end and join it at once.
        m_threadEnded = true;
        bus.Post(window, plat::Message{WM_RUNTIME_DOWNLOAD_DONE, 0, 0, plat::Payload::Of(std::move(result))});
    });
}

LRESULT DLG_MissingPLYXRuntime::OnDisplayStatus(plat::Message& message) {
    const auto* status = message.payload.Get<RuntimeDownloadStatus>();
    if (!status) {
        return 0;
    }
    const int code = status->statusCode;
    if (code == kBeginDownload || code == kDownloading || code == kCachedCopy) {
        auto& bar = Item<QProgressBar>(IDC_RUNTIME_PROGRESS);
        // While the size is unknown (maximum 0), the range becomes 0..0, which Qt's progress bar
        // draws as a busy indicator. Otherwise the value is capped at the maximum.
        bar.setRange(0, BarUnits(status->maximum, status->maximum));
        bar.setValue(
            BarUnits(std::min(status->progress, status->maximum ? status->maximum : status->progress),
                     status->maximum));
    }
    const RuntimeStatusTexts texts = StatusTexts(*status);
    SetDlgItemText(IDC_RUNTIME_STATUS, texts.status);
    SetDlgItemText(IDC_RUNTIME_SIZE, texts.size);
    return 0;
}

LRESULT DLG_MissingPLYXRuntime::OnDownloadDone(plat::Message& message) {
    auto* result = message.payload.Get<VerifiedDownloadResult>();
    if (!result) {
        return 0;
    }
    if (result->Ok()) {
        SetDlgItemText(IDC_RUNTIME_STATUS, "Installing");
        SetDlgItemText(IDC_RUNTIME_EXPLANATION, "You may be prompted to provide admin credentials.");
        ShowWindow(IDC_RUNTIME_EXPLANATION, SW_SHOW);
        ShowWindow(IDC_RUNTIME_PROGRESS, SW_HIDE);
        std::error_code failure;
        // If the reported file is missing, an error is shown and the dialog stays open, with
        // neither the updater nor Finish run.
        if (!std::filesystem::exists(result->file->Path(), failure)) {
            plat::Services::GetPrompter().MessageBox(result->file->Path().string(),
                                                     "Downloaded installer not found", MB_OK | MB_ICONERROR);
            return 0;
        }
        m_file = std::move(result->file);
        // The thread has posted its result, so this join returns promptly.
        StopThread();
        Install(*m_file);
        return 0;
    }
    // A cancelled download closes the dialog without an error box; every other failure shows its
    // message first.
    if (result->outcome != VerifiedDownloadResult::Outcome::Cancelled) {
        plat::Services::GetPrompter().MessageBox(result->message, "Update PLYX Runtime",
                                                 MB_OK | MB_ICONERROR);
    }
    Finish();
    return 0;
}

void DLG_MissingPLYXRuntime::Install(const VerifiedFile& file) {
    std::string why;
    m_updater = StartRuntimeUpdater(m_programFolder, file.Path(), why);
    // If the updater cannot be started, the reason returned in why is shown and the dialog closes.
    if (!m_updater) {
        plat::Services::GetPrompter().MessageBox(why, "Update PLYX Runtime", MB_OK | MB_ICONERROR);
        Finish();
        return;
    }
    // The updater is waited for, as an installer was: the broker's log-on
    // tests the runtime again once the dialog has closed.
    EnableWindow(IDCANCEL, false);
    m_updaterWatch.start();
}

void DLG_MissingPLYXRuntime::Finish() {
    StopThread();
    m_file.reset();
    EndDialog(IDCANCEL);
}

void DLG_MissingPLYXRuntime::StopThread() {
    if (m_thread) {
        m_thread->join();
        m_thread.reset();
    }
}

void DLG_MissingPLYXRuntime::OnCancelButton() {
    EnableWindow(IDCANCEL, false);
    // The button's text shows the pending cancel while the worker thread winds down.
    SetDlgItemText(IDCANCEL, "Canceling");
    OnCancel();
}

void DLG_MissingPLYXRuntime::OnCancel() {
    // This also covers Escape and the close box while the updater runs: they do nothing.
    if (m_updater) {
        return;  // the updater is not left half done: its end closes the dialog
    }
    if (!m_thread) {
        EndDialog(IDCANCEL);
        return;
    }
    m_cancel = true;
    // If the thread has already posted its done message, it is joined here and the dialog closes.
    // That message then arrives at a dialog that has ended.
    if (m_threadEnded) {
        StopThread();
        EndDialog(IDCANCEL);
    }
    // Otherwise the transfer stops within moments and its done message closes.
}

}  // namespace app
