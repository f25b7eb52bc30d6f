/*
 * Turns an update announcement from a logon reply into a question for the user and, on a yes,
 * posts the address to a window. Settle checks the address against the update host and posts the
 * question to the GUI dispatcher. It then blocks its caller on a condition variable until AskOnGui
 * settles the question or Cancel, also run by the destructor, wakes it. State behind m_shared's
 * mutex lets a posted task learn that the offer has been cancelled.
 */
#include "updates/UpdateOffer.h"

#include <cstdio>

#include "foundation/RegisteredMessages.h"
#include "marketdata/QmdRecords.h"
#include "platform/MessageBus.h"
#include "platform/Services.h"

namespace app {
namespace {

constexpr std::size_t kAddressRoom = 259;  // and the NUL, as the receiver's block holds

}  // namespace

UpdateOffer::UpdateOffer(plat::Dispatcher& gui, UpdateHostSettings host, Ask ask, MainWindow mainWindow)
    : m_gui(gui), m_host(std::move(host)), m_ask(std::move(ask)), m_mainWindow(std::move(mainWindow)) {}

UpdateOffer::~UpdateOffer() {
    Cancel();
}

void UpdateOffer::Offer(const QMDReply& reply, HWND replyWindow) {
    Settle(reply.Bytes(), replyWindow);
}

UpdateOffer::Outcome UpdateOffer::Settle(std::span<const std::uint8_t> reply, HWND replyWindow) {
    const std::optional<UpdateAnnouncement> announcement = UpdateAnnouncement::Parse(reply);
    if (!announcement) {
        return Outcome::NoAnnouncement;
    }
    if (m_host.PathOnHost(announcement->address).empty()) {
        std::fprintf(stderr, "KOV_Live: a program update at an address off the update host %s was ignored\n",
                     m_host.host.c_str());
        return Outcome::Refused;
    }
    // The Question is shared by the waiter and the posted task, so it lives as long as either
    // needs it.
    auto question = std::make_shared<Question>();
    {
        std::lock_guard lock(m_shared->mutex);
        if (m_shared->cancelled) {
            return Outcome::Cancelled;
        }
    }
    // The task holds its own reference to the shared state, so it can test the cancel flag even
    // after this offer is gone, and only then uses this.
    const bool posted = m_gui.Post([this, shared = m_shared, question, offered = *announcement, replyWindow] {
        {
            std::lock_guard lock(shared->mutex);
            if (shared->cancelled) {
                return;  // the offer may be gone: touch nothing of it
            }
        }
        AskOnGui(offered, replyWindow, question);
    });
    if (!posted) {
        return Outcome::Cancelled;
    }
    std::unique_lock lock(m_shared->mutex);
    m_shared->answered.wait(lock, [&] { return m_shared->cancelled || question->settled; });
    if (!question->settled) {
        return Outcome::Cancelled;
    }
    return question->yes ? Outcome::Accepted : Outcome::Declined;
}

void UpdateOffer::AskOnGui(const UpdateAnnouncement& announcement, HWND replyWindow,
                           const std::shared_ptr<Question>& question) {
    const bool yes = m_ask(announcement);
    {
        std::lock_guard lock(m_shared->mutex);
        question->settled = true;
        // A Cancel during the dialog turns a yes into a no, matching the Cancelled answer the
        // waiter may already have given.
        question->yes = yes && !m_shared->cancelled;
    }
    m_shared->answered.notify_all();
    if (!question->yes) {
        return;
    }
    plat::MessageBus& bus = plat::MessageBus::Instance();
    // The reply window is used only while it still exists; otherwise the main window is used, if
    // the callback gives one.
    HWND destination = bus.IsWindow(replyWindow) ? replyWindow : HWND();
    if (!destination) {
        destination = m_mainWindow ? m_mainWindow() : HWND();
    }
    // A longer address is cut before posting, and a missing window or a failed post shows an error
    // box.
    const std::string address = announcement.address.substr(0, kAddressRoom);
    if (!destination || !bus.Post(destination, plat::Message{RWM_QMD_RESPOND_SOFTWARE_UPDATE, 0, 0,
                                                             plat::Payload::Of(address)})) {
        plat::Services::GetPrompter().MessageBox("", "Update failed", MB_OK | MB_ICONERROR);
    }
}

void UpdateOffer::Cancel() {
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->cancelled = true;
    }
    m_shared->answered.notify_all();
}

}  // namespace app
