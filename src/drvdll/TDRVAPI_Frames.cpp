// One frame of the stream, handed to the decoder of its service.
#include "DRVStreamReader.h"
#include "DRVTextHelpers.h"
#include "TDRVAPI.h"

// Binds the stream reader to this object through a set of callbacks, then reads one frame from
// m_reader with them; the result is whatever ReadStreamFrame reports.
bool TDRVAPI::ReadFrame() {
    DRVFrameHooks hooks;
    hooks.setStatus = [this](int status) { SetStatus(status); };
    hooks.ping = [this](char ping) { CallPingCallback(ping); };
    // The last text is stored even when empty, so an empty message clears it, but only non-empty
    // text reaches the message callback.
    hooks.message = [this](const std::string& text) {
        m_lastMessageText = text;
        if (!text.empty()) {
            CallMessageCallback(text);
        }
    };
    // The service id picks the decoder; five level-2 services share ProcessL2 and differ only in
    // the letter passed, e.g. 81 gives 'Y' and 8 gives 'N'. Unknown ids are dropped silently.
    hooks.decodeFields = [this](std::uint16_t serviceId) {
        switch (serviceId) {
            case 1:
                ProcessL1Quote();
                break;
            case 18:
                ProcessL1OptionQuote();
                break;
            case 27:
                ProcessNews();
                break;
            case 81:
                ProcessL2('Y');
                break;
            case 84:
                ProcessL2('O');
                break;
            case 60:
                ProcessL2('I');
                break;
            case 64:
                ProcessL2('A');
                break;
            case 8:
                ProcessL2('N');
                break;
            case 87:
                ProcessL2TV();
                break;
            default:
                break;
        }
    };
    hooks.decodeBlock = [this](std::uint16_t, const std::string& block) { ProcessActives(block); };
    hooks.log = [this](int level, const std::string& line) { Log(level, line); };
    hooks.touchDataTime = [this] { SetLastDataTime(NowUTC()); };
    // The level is read once, when the hooks are built for this frame.
    hooks.logLevel = LogLevel();
    return ReadStreamFrame(m_reader, hooks);
}
