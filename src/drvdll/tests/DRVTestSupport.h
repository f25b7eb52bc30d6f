#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "DRVDLL.h"
#include "DRVMailbox.h"
#include "DRVSessionTable.h"
#include "TDRVAPI.h"
#include "testing/Eventually.h"
#include "testing/TempDir.h"

namespace drvtest {

// Pumps the library's callbacks on this thread until the predicate holds or the time is up.
template <class Predicate>
bool PumpUntil(Predicate predicate, std::chrono::milliseconds timeout = testing_support::kEventBound) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        if (std::chrono::steady_clock::now() >= deadline)
            return false;
        DRVPumpCallbacks();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

inline std::shared_ptr<TDRVAPI> SessionOf(DRVSessionHandle handle) {
    return DRVSessionTable::Instance().Find(handle);
}

// A test with its own log file and sessions that are ended when it ends.
class DrvTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_logPath = m_dir / "drv.log";
        DRVSetLogFile(m_logPath.c_str());
    }
    void TearDown() override {
        for (DRVSessionHandle handle : m_sessions)
            DRVTerminateSession(handle);
        PumpUntil([] { return DRVMailbox::Instance().ThreadObjectCount() == 0; });
    }

    // A session whose log-in fails at once (nothing listens on its hosts) unless a test points it
    // at the stand-in.
    DRVSessionHandle OpenSession(int logLevel = 1) {
        const DRVSessionHandle handle = DRVInitSession(logLevel);
        m_sessions.push_back(handle);
        if (auto session = DRVSessionTable::Instance().Find(handle)) {
            session->SetTradingHost("127.0.0.1:1");
            session->SetStreamingSite("127.0.0.1:1");
        }
        return handle;
    }
    std::string Log() const { return ReadFile(m_logPath); }

    testing_support::TempDir m_dir;
    std::filesystem::path m_logPath;
    std::vector<DRVSessionHandle> m_sessions;
};

}  // namespace drvtest
