/*
 * Writes Auto Pilot entries for each symbol. Every Add method builds a line and passes it to
 * AddEntry, which stores it in m_tradingLog, appends it to the symbol's signal log file and asks
 * the Auto Pilot view to refresh. Start and end entries also record run times, and start entries
 * record a start time as well; the getters return those stored lines and times.
 */
#include "foundation/RegisteredMessages.h"
#include "marketdata/AutoPilotEngine.h"
#include "marketdata/AutopilotNotes.h"
#include "marketdata/DrawnData.h"
#include "marketdata/SignalLog.h"
#include "platform/MessageBus.h"
#include "platform/StrFormat.h"
#include "trading/TradingApi.h"

namespace TRAPI {

namespace {

// Formats the server time in the display time zone that the user chose.
std::string LogTimeText(TradingApi& api) {
    return marketdata::AutopilotNoteTime(api.GetServerTime(), api.GetDisplayTimeZone());
}

// Every entry: into the symbol's list, then its signal log file with the
// line ending, then the Auto Pilot view is told.
void AddEntry(TradingApi& api, TradingLog& log, const std::string& symbol, const std::string& line,
              const char* ending) {
    // The ending is added only to the file copy; the stored line goes in without it.
    log.AddLine(symbol, line);
    marketdata::SignalLog::Append(&api, symbol, line + ending);
    if (const HWND window = api.GetMainWindow()) {
        plat::MessageBus::Instance().Post(window, plat::Message{RWM_REFRESH_AP, 0, 0, {}});
    }
}

}  // namespace

// The minutes are ignored and the text is stored as given.
void TradingApi::AddAutopilotText(const std::string& symbol, int /*minutes*/, const std::string& text) {
    AddEntry(*this, m_tradingLog, symbol, text, "\n");
}

void TradingApi::AddAutopilotSignal(const std::string& symbol, int minutes, const std::string& text) {
    // For example, symbol EURUSD, 5 minutes and text Buy give "Signal EURUSD: 5 min - Buy".
    AddEntry(*this, m_tradingLog, symbol,
             plat::StrFormat("Signal %s: %d min - %s", symbol.c_str(), minutes, text.c_str()), "\n");
}

void TradingApi::AddAutopilotOrderText(const std::string& symbol, int minutes, const std::string& text) {
    AddEntry(*this, m_tradingLog, symbol,
             plat::StrFormat("%s %s: %d min - %s", LogTimeText(*this).c_str(), symbol.c_str(), minutes,
                             text.c_str()),
             "\n");
}

void TradingApi::AddAutopilotStartText(const std::string& symbol, int minutes) {
    // Without a strategy there is no run to note.
    const std::shared_ptr<DrawnData> series = GetBarSeries(symbol, minutes);
    const marketdata::AutoPilotEngine* engine = series->GetAutoPilot();
    const std::string description = engine ? engine->GetDescription() : std::string();
    if (description.empty()) {
        return;
    }
    const plat::OleDate now = GetServerTime();
    // A start entry records both a run time and a start time, while an end entry records only a
    // run time. The double line ending leaves a blank line between runs in the file.
    m_tradingLog.AddRunTime(symbol, now);
    m_tradingLog.AddStartTime(symbol, now);
    AddEntry(*this, m_tradingLog, symbol,
             marketdata::AutopilotStartText(now, GetDisplayTimeZone(), description), "\n\n");
}

void TradingApi::AddAutopilotEndText(const std::string& symbol, int minutes) {
    // Unlike the start entry, the end entry is written whether or not the series has a strategy.
    const plat::OleDate now = GetServerTime();
    m_tradingLog.AddRunTime(symbol, now);
    AddEntry(*this, m_tradingLog, symbol,
             marketdata::AutopilotEndText(symbol, minutes, now, GetDisplayTimeZone()), "\n\n");
}

std::vector<std::string> TradingApi::GetTradingLogLines(const std::string& symbol) const {
    return m_tradingLog.GetLines(symbol);
}

std::vector<std::string> TradingApi::GetAllTradingLogLines() const {
    return m_tradingLog.GetAllLines();
}

std::vector<plat::OleDate> TradingApi::GetAutopilotStartTimes(const std::string& symbol) const {
    return m_tradingLog.GetStartTimes(symbol);
}

}  // namespace TRAPI
