#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/WinTypes.h"

namespace plat {
class Dispatcher;
}

// The callbacks through which a trading back-end talks to the user, and the
// small trading-interface services that live beside them.
namespace TRAPI::detail {

// What the back-ends store: (type code, caption, text) -> answer.
using BackEndCallback = std::function<int(unsigned, const std::string&, const std::string&)>;

// Type codes 0 to 27: the icon group is code / 7 (error, information,
// warning, question), the button set code % 7 (OK; OK Cancel; Abort Retry
// Ignore; Cancel Try-Again Continue; Retry Cancel; Yes No; Yes No Cancel).
// A code above 27 is a plain OK box.
UINT NotificationStyle(unsigned type);
// The back-end's answer of a button id: OK 0, Cancel 1, Retry 2, Abort 3,
// Ignore 4, Try Again 5, Yes 6, No 7, Continue 8, anything else 0.
int NotificationAnswer(int buttonId);

// A message box for a back-end. Boxes are shown only on the GUI thread:
// called there it asks the prompter at once; called on a back-end's thread
// it posts the box to the GUI and blocks until the user answers, the GUI
// dispatcher stops (answer 0) or the wait bound passes (answer 0). The
// back-end's thread must not hold a lock the GUI thread takes.
class kovNotification {
public:
    static constexpr std::chrono::minutes kDefaultMaxWait{30};

    explicit kovNotification(plat::Dispatcher& gui, std::chrono::milliseconds maxWait = kDefaultMaxWait)
        : m_gui(&gui), m_maxWait(maxWait) {}

    int operator()(unsigned type, const std::string& caption, const std::string& text) const;

private:
    plat::Dispatcher* m_gui;
    std::chrono::milliseconds m_maxWait;
};

// An error report of a back-end: traced as "[<severity>: <caption>]\n<text>",
// answers 0.
struct kovError {
    // "Information" for 7 to 13, "Warning" for 14 to 20, "Question" for 21
    // to 27, "Error" for every other code.
    static const char* SeverityWord(unsigned type);

    int operator()(unsigned type, const std::string& caption, const std::string& text) const;
};

}  // namespace TRAPI::detail

namespace marketdata {

// The base text of an error code a back-end does not know:
// "Unknown error code (<code>)".
std::string UnknownErrorText(int code);

// The process-wide counter order ids are drawn from.
std::int32_t GetNextId();
void SetNextId(std::int32_t value);
// The counter as decimal text, then counts it up.
std::string NextIdText();
// Keeps the counter above an id seen from a broker: reads a decimal integer
// from the start of the text and, when it is at or above the counter, sets
// the counter to it plus 1. A text without a number, or one the counter
// cannot pass, changes nothing.
void RaiseNextIdAbove(std::string_view idText);

}  // namespace marketdata
