#pragma once

#include <QTimer>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "verifieddownload/UpdateHost.h"
#include "verifieddownload/VerifiedDownload.h"
#include "platform/Process.h"
#include "platform/gui/Dialog.h"

namespace app {

inline constexpr int IDD_MISSING_PLYX_RUNTIME = 1578;
inline constexpr int IDC_RUNTIME_STATUS = 1860;
inline constexpr int IDC_RUNTIME_EXPLANATION = 1859;
inline constexpr int IDC_RUNTIME_SIZE = 1858;
inline constexpr int IDC_RUNTIME_PROGRESS = 1000;

// "DISPLAY_STATUS-{...}": the download's progress, posted by its thread with
// a RuntimeDownloadStatus payload.
UINT DisplayStatusMessage();
// The dialog's download-done message, posted with the VerifiedDownloadResult.
inline constexpr UINT WM_RUNTIME_DOWNLOAD_DONE = WM_APP + 0x102;

// A progress report with the bind-status codes of the old download callback:
// 2 connecting, 4 download begins, 5 downloading.
struct RuntimeDownloadStatus {
    std::uint64_t progress = 0;
    std::uint64_t maximum = 0;  // 0 while the size is unknown
    int statusCode = 0;
};

// The size and status texts of a report: "Downloading" with
// "37% (12.000 of 32.000 Kb)", or "32.000 Kb" once the whole size arrived.
struct RuntimeStatusTexts {
    std::string status;
    std::string size;
};
RuntimeStatusTexts StatusTexts(const RuntimeDownloadStatus& status);

// Offers the forex broker's runtime when the broker adapter's log-on finds it
// missing (or "/apiupdate" asks for it). OK fetches the installer from the
// update host through a verified download on a thread of its own, with
// progress; a verified file is handed to the broker runtime updater program
// as its install script, and the dialog waits for it to end and says when it
// failed. Anything but a verified file runs nothing and is said. The modal
// result is always Cancel.
class DLG_MissingPLYXRuntime : public plat::Dialog {
public:
    static constexpr const char* kInstallerPath = "/PLYXOrvanta_081109.EXE";

    // programFolder is where the updater program is looked for.
    DLG_MissingPLYXRuntime(UpdateHostSettings host, std::filesystem::path programFolder,
                           QWidget* owner = nullptr);
    ~DLG_MissingPLYXRuntime() override;

protected:
    bool OnInitDialog() override;
    void OnCancel() override;

private:
    void OnDownload();
    void OnCancelButton();
    LRESULT OnDisplayStatus(plat::Message& message);
    LRESULT OnDownloadDone(plat::Message& message);
    void Install(const VerifiedFile& file);
    void Finish();
    void StopThread();

    const UpdateHostSettings m_host;
    const std::filesystem::path m_programFolder;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_threadEnded{false};
    std::optional<std::thread> m_thread;
    std::optional<VerifiedFile> m_file;
    std::optional<plat::Process> m_updater;
    QTimer m_updaterWatch;
};

}  // namespace app
