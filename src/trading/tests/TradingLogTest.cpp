/*
 * Tests the per-symbol autopilot trading log kept by the back-end, and the TradingLog store
 * underneath it. Each autopilot entry is kept in memory under its symbol and appended to the
 * symbol's signal log file under the "SIM_" prefix. Each stored entry also posts RWM_REFRESH_AP to
 * the main window. The fixture fixes the server time and display zone so that time stamps can be
 * rebuilt exactly. Switching autopilot on records a start time per symbol. A last test writes to
 * TradingLog from several threads at once and then clears it.
 */
#include "trading/TradingLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "foundation/RegisteredMessages.h"
#include "marketdata/AutopilotNotes.h"
#include "marketdata/QmdClient.h"
#include "marketdata/SignalLog.h"
#include "platform/EventLoop.h"
#include "testing/RecordingSink.h"
#include "testing/TestEnvironment.h"
#include "trading/tests/DescribedAutoPilotEngine.h"
#include "trading/tests/FakeBackEnd.h"

namespace {

using trading_testing::FakeBackEnd;

// A fixed server time makes every time-stamped line predictable.
const plat::OleDate kServerTime(2024, 3, 15, 14, 30, 45);

// The file is read whole in binary mode so that newline bytes are compared exactly; `value()`
// assumes that PathOf produced a path.
std::string SignalLogText(const std::string& symbol) {
    const auto path = marketdata::SignalLog::PathOf("SIM_", symbol);
    std::ifstream file(path.value(), std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

class TradingLogFixture : public ::testing::Test {
protected:
    // The main window is the sink, so each refresh notice can be counted; TimeText formats
    // kServerTime in the same New York zone the tables use.
    TradingLogFixture() {
        m_api.GetQmdClient().SetServerTime(kServerTime);
        m_api.AcctTables().SetDisplayTimeZone("America/New_York");
        m_api.SetMainWindow(m_sink.Handle());
    }

    std::vector<UINT> ReceivedMessages() {
        m_loop.PumpPending();
        std::vector<UINT> messages;
        for (const auto& received : m_sink.Messages()) {
            messages.push_back(received.message);
        }
        return messages;
    }
    static std::string TimeText() { return marketdata::AutopilotNoteTime(kServerTime, "America/New_York"); }

    testing_support::TestEnvironment m_environment;
    plat::EventLoop m_loop;
    testing_support::RecordingSink m_sink{m_loop};
    FakeBackEnd m_api;
};

// Signals get a "Signal SYM: N min - " prefix, while plain text is stored verbatim, with "%s" and
// "~" codes left untouched. Order text gets a time prefix. Four entries give four refresh notices,
// and only the ESZ9 lines go to the ESZ9 file.
TEST_F(TradingLogFixture, EntriesKeepTheirOrderPerSymbolAndReachTheSignalLogAndTheView) {
    m_api.AddAutopilotSignal("ESZ9", 15, "Buy at 1050.25");
    m_api.AddAutopilotText("ESZ9", 15, "~ibi~plain %s %d text");
    m_api.AddAutopilotOrderText("ESZ9", 60, "Filled");
    m_api.AddAutopilotSignal("NQZ9", 1440, "Sell");

    const std::string orderLine = TimeText() + " ESZ9: 60 min - Filled";
    EXPECT_EQ(m_api.GetTradingLogLines("ESZ9"),
              (std::vector<std::string>{"Signal ESZ9: 15 min - Buy at 1050.25", "~ibi~plain %s %d text",
                                        orderLine}));
    EXPECT_EQ(m_api.GetTradingLogLines("NQZ9"), std::vector<std::string>{"Signal NQZ9: 1440 min - Sell"});
    EXPECT_TRUE(m_api.GetTradingLogLines("YMZ9").empty());

    EXPECT_EQ(SignalLogText("ESZ9"),
              "Signal ESZ9: 15 min - Buy at 1050.25\n~ibi~plain %s %d text\n" + orderLine + "\n");
    EXPECT_EQ(ReceivedMessages(), std::vector<UINT>(4, RWM_REFRESH_AP));
}

// The blank line after the end entry appears only in the file, not among the stored lines.
TEST_F(TradingLogFixture, EndOfARunIsSetOffByABlankLine) {
    m_api.AddAutopilotSignal("ESZ9", 5, "Buy");
    m_api.AddAutopilotEndText("ESZ9", 5);

    const std::string endLine = "~iri~End Autopilot - ESZ9 - 5 min End Time: " + TimeText();
    const std::vector<std::string> lines = m_api.GetTradingLogLines("ESZ9");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], endLine);
    EXPECT_EQ(SignalLogText("ESZ9"), "Signal ESZ9: 5 min - Buy\n" + endLine + "\n\n");
}

// With no strategy registered, a start produces no line, no start time and no notice.
TEST_F(TradingLogFixture, StartOfARunWithoutAStrategyWritesNothing) {
    m_api.AddAutopilotStartText("ESZ9", 5);
    EXPECT_TRUE(m_api.GetTradingLogLines("ESZ9").empty());
    EXPECT_TRUE(m_api.GetAutopilotStartTimes("ESZ9").empty());
    EXPECT_TRUE(ReceivedMessages().empty());
}

// ScopedDescribedEngines provides a described strategy for its lifetime, and the start line ends
// with that description; the file again gets a blank line after it.
TEST_F(TradingLogFixture, StartOfARunNamesItsStrategy) {
    const trading_testing::ScopedDescribedEngines engines;
    m_api.AddAutopilotStartText("ESZ9", 15);

    const std::string startLine =
        "~igiXbF0F0F0~Start " + TimeText() + ": " + trading_testing::DescribedEngine::kDescription;
    EXPECT_EQ(m_api.GetTradingLogLines("ESZ9"), std::vector<std::string>{startLine});
    EXPECT_EQ(SignalLogText("ESZ9"), startLine + "\n\n");
    EXPECT_EQ(ReceivedMessages(), std::vector<UINT>{RWM_REFRESH_AP});
}

// Each switch sets the server time first, so the start time recorded is the one at that moment.
// The switch-off at `end` adds nothing, and a switch-on on the 5-minute series adds to ESZ9's
// list.
TEST_F(TradingLogFixture, EverySwitchOnKeepsItsServerTimeOldestFirstPerSymbol) {
    const trading_testing::ScopedDescribedEngines engines;
    const auto switchAt = [this](const plat::OleDate& time, const std::string& symbol, int minutes, bool on) {
        m_api.GetQmdClient().SetServerTime(time);
        marketdata::SetAutoPilot(*m_api.GetBarSeries(symbol, minutes), &m_api, symbol, minutes, on);
    };
    const plat::OleDate first(2024, 3, 15, 9, 0, 0);
    const plat::OleDate other(2024, 3, 15, 9, 30, 0);
    const plat::OleDate end(2024, 3, 15, 10, 0, 0);
    const plat::OleDate restart(2024, 3, 15, 11, 0, 0);
    switchAt(first, "ESZ9", 15, true);
    switchAt(other, "NQZ9", 60, true);
    switchAt(end, "ESZ9", 15, false);
    // Another series of the same symbol counts for the symbol.
    switchAt(restart, "ESZ9", 5, true);

    EXPECT_EQ(m_api.GetAutopilotStartTimes("ESZ9"), (std::vector<plat::OleDate>{first, restart}));
    EXPECT_EQ(m_api.GetAutopilotStartTimes("NQZ9"), std::vector<plat::OleDate>{other});
    EXPECT_TRUE(m_api.GetAutopilotStartTimes("YMZ9").empty());
}

// Four threads write 200 entries each to one symbol. The `next` counters check that each thread's
// lines keep their order; `line[0] - '0'` works because thread numbers are single digits. Run and
// start times grow one per line, and Clear empties all three lists.
TEST(TradingLogTest, EntriesFromSeveralThreadsAreAllKeptInEachThreadsOrder) {
    TRAPI::TradingLog log;
    constexpr int kThreads = 4;
    constexpr int kLines = 200;
    std::vector<std::thread> writers;
    for (int t = 0; t < kThreads; ++t) {
        writers.emplace_back([&log, t] {
            for (int i = 0; i < kLines; ++i) {
                log.AddLine("ESZ9", std::to_string(t) + ":" + std::to_string(i));
                log.AddRunTime("ESZ9", plat::OleDate(2024, 1, 1));
                log.AddStartTime("ESZ9", plat::OleDate(2024, 1, 1));
            }
        });
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    const std::vector<std::string> lines = log.GetLines("ESZ9");
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(kThreads * kLines));
    std::vector<int> next(kThreads, 0);
    for (const std::string& line : lines) {
        const int thread = line[0] - '0';
        EXPECT_EQ(line, std::to_string(thread) + ":" + std::to_string(next[thread]++));
    }
    EXPECT_EQ(log.GetRunTimes("ESZ9").size(), lines.size());
    EXPECT_EQ(log.GetStartTimes("ESZ9").size(), lines.size());
    log.Clear();
    EXPECT_TRUE(log.GetLines("ESZ9").empty());
    EXPECT_TRUE(log.GetRunTimes("ESZ9").empty());
    EXPECT_TRUE(log.GetStartTimes("ESZ9").empty());
}

}  // namespace
