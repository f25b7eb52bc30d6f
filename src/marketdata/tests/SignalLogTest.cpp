/*
 * Tests SignalLog, which appends text to a per-symbol file in the back end's cache folder, and
 * SetAutoPilot, which flips a series' auto-trade flag and asks the back end for a start or end
 * note. A FakeTradingInterface serves as the back end; it holds the prefix and records the notes
 * asked of it. TestEnvironment provides the data home that the paths are built under. HeldLock
 * plays a second writer holding an exclusive flock, so the tests can check how Append retries a
 * busy file and gives up.
 */
#include "marketdata/SignalLog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "marketdata/DrawnData.h"
#include "marketdata/tests/DataSetTestSupport.h"
#include "platform/Archive.h"
#include "testing/Eventually.h"
#include "testing/TestEnvironment.h"

namespace {

using marketdata::SignalLog;
using marketdata::SignalLogRetry;

// Holds an exclusive lock on a file, as another writer would.
class HeldLock {
public:
    explicit HeldLock(const std::filesystem::path& path)
        : m_fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600)) {
        EXPECT_GE(m_fd, 0);
        // A flock is tied to the open file, so closing the descriptor in Release is what frees the
        // lock for the writer under test.
        EXPECT_EQ(::flock(m_fd, LOCK_EX), 0);
    }
    ~HeldLock() { Release(); }
    void Release() {
        if (m_fd >= 0) {
            ::close(m_fd);
            // Marking the descriptor closed makes the destructor's later Release do nothing.
            m_fd = -1;
        }
    }

private:
    int m_fd;
};

class SignalLogTest : public ::testing::Test {
protected:
    testing_support::TestEnvironment m_environment;
    marketdata_test::FakeTradingInterface m_api;
};

TEST_F(SignalLogTest, AppendsLinesUnchangedInTheBackEndsCacheFolder) {
    // The written file is the one PathOf gives for this prefix and symbol.
    m_api.m_prefix = "PLYX_";
    const auto path = SignalLog::PathOf("PLYX_", "EUR/USD");
    ASSERT_TRUE(path);
    EXPECT_EQ(*path, m_environment.DataHome() / "Talvo Software" / "Kovalis Live" / "PLYX_Cache" /
                         "EUR%2FUSD_Signals.sig");
    // The cache folder does not exist yet, so the first Append has to create it.
    EXPECT_FALSE(std::filesystem::exists(path->parent_path()));

    EXPECT_TRUE(SignalLog::Append(&m_api, "EUR/USD", "~igiXbF0F0F0~Start 01/03/24: Autopilot\n\n"));
    EXPECT_TRUE(SignalLog::Append(&m_api, "EUR/USD", "Signal \xC3\xA9t\xC3\xA9\n"));
    // Lines are written back to back as given, except that the UTF-8 é, bytes C3 A9, is stored as
    // the single byte E9.
    EXPECT_EQ(plat::ReadFileBytes(*path), "~igiXbF0F0F0~Start 01/03/24: Autopilot\n\nSignal \xE9t\xE9\n");
}

TEST_F(SignalLogTest, NothingIsWrittenWithoutABackEndOrAFileName) {
    // With no back end, Append returns false and the SIM_ file is not created.
    EXPECT_FALSE(SignalLog::Append(nullptr, "ES", "line"));
    EXPECT_FALSE(std::filesystem::exists(*SignalLog::PathOf("SIM_", "ES")));
    // An empty symbol, or one with a newline, yields no file name, so Append fails.
    EXPECT_FALSE(SignalLog::Append(&m_api, "", "line"));
    EXPECT_FALSE(SignalLog::Append(&m_api, "E\nS", "line"));
}

TEST_F(SignalLogTest, ABusyFileIsRetriedAndDroppedWhenItStaysBusy) {
    const auto path = *SignalLog::PathOf("SIM_", "ES");
    ASSERT_TRUE(SignalLog::Append(&m_api, "ES", "first\n"));
    // 20 attempts with 5 ms between them.
    const SignalLogRetry quick{20, std::chrono::milliseconds(5)};
    // Retries for as long as a test waits: the release comes late on a loaded machine.
    const SignalLogRetry patient{static_cast<int>(testing_support::kEventBound / quick.waitWhenBusy),
                                 quick.waitWhenBusy};

    {
        HeldLock other(path);
        // The lock is released 30 ms in, while Append is still retrying.
        std::thread release([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            other.Release();
        });
        EXPECT_TRUE(SignalLog::Append(&m_api, "ES", "second\n", patient));
        release.join();
    }
    {
        HeldLock other(path);
        const auto start = std::chrono::steady_clock::now();
        // The lock is held throughout, so all 20 attempts meet a busy file and the line is dropped
        // with false.
        EXPECT_FALSE(SignalLog::Append(&m_api, "ES", "lost\n", quick));
        // Twenty busy attempts, each followed by its wait.
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(100));
    }
    // Only the lines whose append succeeded reach the file; lost is absent.
    EXPECT_EQ(plat::ReadFileBytes(path), "first\nsecond\n");
}

TEST_F(SignalLogTest, TheSwitchSetsTheFlagAndAsksForTheNote) {
    TRAPI::DrawnData series;
    // The flag is set on the series itself; with a back end, each switch also asks it for a note.
    marketdata::SetAutoPilot(series, &m_api, "ES", 15, true);
    EXPECT_TRUE(series.IsAutoTraded());
    marketdata::SetAutoPilot(series, &m_api, "ES", 15, false);
    EXPECT_FALSE(series.IsAutoTraded());
    // Without a back end the flag still changes but no note is asked for, which is why only two
    // notes are recorded.
    marketdata::SetAutoPilot(series, nullptr, "ES", 15, true);
    EXPECT_TRUE(series.IsAutoTraded());
    ASSERT_EQ(m_api.m_notes.size(), 2u);
    // A note pairs the word start or end and the symbol with the number passed in, 15.
    EXPECT_EQ(m_api.m_notes[0], std::make_pair(std::string("start ES"), 15));
    EXPECT_EQ(m_api.m_notes[1], std::make_pair(std::string("end ES"), 15));
}

}  // namespace
