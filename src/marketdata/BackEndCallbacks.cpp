/*
 * Maps back-end type codes to message-box styles and button ids to back-end answers. On the GUI
 * thread it shows boxes through the prompter; from other threads it posts them through the
 * dispatcher and waits on a promise. It also traces error reports and keeps the atomic order-id
 * counter, which issues ids and is raised past ids seen from a broker.
 */
#include "marketdata/BackEndCallbacks.h"

#include <atomic>
#include <charconv>
#include <future>
#include <limits>
#include <memory>

#include "foundation/DebugTrace.h"
#include "platform/Dispatcher.h"
#include "platform/Prompter.h"
#include "platform/Services.h"

namespace TRAPI::detail {

namespace {

// Windows' Cancel, Try Again, Continue set and its answers; the prompter
// shows the sets it knows.
constexpr UINT kCancelTryContinue = 0x6;
constexpr int kIdTryAgain = 10;
constexpr int kIdContinue = 11;

}  // namespace

UINT NotificationStyle(unsigned type) {
    // Beyond 27, type / 7 would index past the four icon groups.
    if (type > 27) {
        return MB_OK;
    }
    static constexpr UINT kIcons[] = {MB_ICONERROR, MB_ICONINFORMATION, MB_ICONWARNING, MB_ICONQUESTION};
    static constexpr UINT kButtons[] = {MB_OK,          MB_OKCANCEL, MB_ABORTRETRYIGNORE, kCancelTryContinue,
                                        MB_RETRYCANCEL, MB_YESNO,    MB_YESNOCANCEL};
    // Example: code 19 gives 19 / 7 = 2, the warning icon, and 19 % 7 = 5, Yes No.
    return kIcons[type / 7] | kButtons[type % 7];
}

int NotificationAnswer(int buttonId) {
    switch (buttonId) {
        case IDOK:
            return 0;
        case IDCANCEL:
            return 1;
        case IDRETRY:
            return 2;
        case IDABORT:
            return 3;
        case IDIGNORE:
            return 4;
        case kIdTryAgain:
            return 5;
        case IDYES:
            return 6;
        case IDNO:
            return 7;
        case kIdContinue:
            return 8;
        default:
            return 0;
    }
}

int kovNotification::operator()(unsigned type, const std::string& caption, const std::string& text) const {
    const UINT style = NotificationStyle(type);
    // On the GUI thread the box is shown directly; posting to this thread and then blocking on it
    // would wait for a task that could never run.
    if (m_gui->IsCurrentThread()) {
        return NotificationAnswer(plat::Services::GetPrompter().MessageBox(text, caption, style));
    }
    // The promise is shared with the posted task, so it stays alive for the task even if this call
    // has already returned on a timeout.
    auto answer = std::make_shared<std::promise<int>>();
    std::future<int> answered = answer->get_future();
    // A dispatcher that stops drops the task, which breaks the promise and
    // releases this thread.
    if (!m_gui->Post([answer, text, caption, style] {
            answer->set_value(plat::Services::GetPrompter().MessageBox(text, caption, style));
        })) {
        return 0;
    }
    // Dropping this thread's share leaves the task as the promise's only owner; a dispatcher that
    // destroys the task unrun breaks the promise and ends the wait early.
    answer.reset();
    if (answered.wait_for(m_maxWait) != std::future_status::ready) {
        DebugTrace("No answer to \"%s\" in time\n", caption.c_str());
        return 0;
    }
    try {
        return NotificationAnswer(answered.get());
    } catch (const std::future_error&) {
        return 0;
    }
}

const char* kovError::SeverityWord(unsigned type) {
    if (type >= 7 && type <= 13) {
        return "Information";
    }
    if (type >= 14 && type <= 20) {
        return "Warning";
    }
    if (type >= 21 && type <= 27) {
        return "Question";
    }
    return "Error";
}

int kovError::operator()(unsigned type, const std::string& caption, const std::string& text) const {
    DebugTrace("[%s: %s]\n%s", SeverityWord(type), caption.c_str(), text.c_str());
    return 0;
}

}  // namespace TRAPI::detail

namespace marketdata {

namespace {

std::atomic<std::int32_t> g_nextId{1};

}  // namespace

std::string UnknownErrorText(int code) {
    return "Unknown error code (" + std::to_string(code) + ")";
}

std::int32_t GetNextId() {
    return g_nextId.load();
}

void SetNextId(std::int32_t value) {
    g_nextId.store(value);
}

std::string NextIdText() {
    // fetch_add returns the value before the increment, so each call gets a distinct id even
    // across threads.
    return std::to_string(g_nextId.fetch_add(1));
}

void RaiseNextIdAbove(std::string_view idText) {
    std::size_t start = 0;
    // Leading spaces, tabs and one plus sign are skipped because from_chars accepts none of them.
    while (start < idText.size() && (idText[start] == ' ' || idText[start] == '\t')) {
        ++start;
    }
    if (start < idText.size() && idText[start] == '+') {
        ++start;
    }
    std::int64_t id = -1;
    const auto [end, error] = std::from_chars(idText.data() + start, idText.data() + idText.size(), id);
    // An id at or above the int32 maximum is ignored, since id + 1 would not fit the counter.
    if (error != std::errc() || id >= std::numeric_limits<std::int32_t>::max()) {
        return;
    }
    std::int32_t current = g_nextId.load();
    // A failed exchange reloads current, and the loop ends once the counter is above id, also when
    // another thread raised it. Example: with "41" and the counter at 10, the counter becomes 42;
    // with "5", it stays at 10.
    while (id >= current && !g_nextId.compare_exchange_weak(current, static_cast<std::int32_t>(id + 1))) {
    }
}

}  // namespace marketdata
