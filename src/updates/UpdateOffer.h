#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <span>
#include <string>

#include "updates/UpdateAnnouncement.h"
#include "verifieddownload/UpdateHost.h"
#include "platform/Dispatcher.h"
#include "platform/Message.h"
#include "trading/ProgramUpdateOffer.h"

namespace app {

// The program's answer to the data service's announcement of an update. The
// announcement comes unauthenticated over plain TCP, so only an https address
// on the configured update host is offered at all (any other is written to
// the error output and the logon goes on); the updater that takes an accepted
// address checks the cabinet's digest itself.
//
// The reader thread that calls Settle never shows a window: it posts the
// question to the GUI thread and waits, holding no lock, until the user has
// answered or Cancel is called (the program's shut-down, or the trading
// interface stopping its threads). A Yes posts RWM_QMD_RESPOND_SOFTWARE_UPDATE
// with the address (a std::string payload of at most 259 bytes) to the window
// that asked for the logon, else to the main window; with neither an
// "Update failed" box is shown.
class UpdateOffer final : public TRAPI::ProgramUpdateOffer {
public:
    // On the GUI thread: the update dialog, answering true for Yes.
    using Ask = std::function<bool(const UpdateAnnouncement&)>;
    // On the GUI thread: the main window, or none.
    using MainWindow = std::function<HWND()>;

    enum class Outcome { NoAnnouncement, Refused, Declined, Accepted, Cancelled };

    UpdateOffer(plat::Dispatcher& gui, UpdateHostSettings host, Ask ask, MainWindow mainWindow);
    // Cancels: a question still queued for the GUI is then dropped unasked.
    ~UpdateOffer() override;
    UpdateOffer(const UpdateOffer&) = delete;
    UpdateOffer& operator=(const UpdateOffer&) = delete;

    // The whole offer for a logon reply's bytes. Any thread but the GUI's.
    Outcome Settle(std::span<const std::uint8_t> reply, HWND replyWindow);

    void Offer(const QMDReply& reply, HWND replyWindow) override;
    void Cancel() override;

private:
    struct Shared {
        std::mutex mutex;
        std::condition_variable answered;
        bool cancelled = false;
    };
    struct Question {
        bool settled = false;
        bool yes = false;
    };

    void AskOnGui(const UpdateAnnouncement& announcement, HWND replyWindow,
                  const std::shared_ptr<Question>& question);

    plat::Dispatcher& m_gui;
    const UpdateHostSettings m_host;
    Ask m_ask;
    MainWindow m_mainWindow;
    // Shared with the posted questions, which may run after the offer is gone.
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

}  // namespace app
