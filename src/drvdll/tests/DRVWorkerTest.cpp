/*
 * Exercises the session worker with no broker reachable, because OpenSession points both hosts at
 * a port where nothing listens. These tests cover only start, stop, resume and terminate, the
 * status guard after termination, and the log lines each step writes.
 */
#include "DRVTestSupport.h"

namespace {

using drvtest::DrvTest;
using drvtest::PumpUntil;
using drvtest::SessionOf;

// A new session starts suspended and with no worker. DRVStart clears the suspension and wants
// streaming at once, but the worker's start can only be seen by pumping.
TEST_F(DrvTest, StartRunsTheWorkerStopSuspendsItAndStartResumesIt) {
    const DRVSessionHandle h = OpenSession(1);
    auto s = SessionOf(h);
    EXPECT_TRUE(s->Suspended());
    EXPECT_TRUE(s->WorkerEnded());

    ASSERT_EQ(DRVStart(h), 0);
    EXPECT_FALSE(s->Suspended());
    EXPECT_TRUE(s->StreamingWanted());
    ASSERT_TRUE(PumpUntil([&] { return !s->WorkerEnded(); }));

    // The stop completes asynchronously. Once suspended, the stop request is cleared, streaming is
    // unwanted, the status is Idle and the chunk timeout is 0. Starting again sets it to 1000.
    ASSERT_EQ(DRVStop(h), 0);
    ASSERT_TRUE(PumpUntil([&] { return s->Suspended(); }));
    EXPECT_FALSE(s->StopRequested());
    EXPECT_FALSE(s->StreamingWanted());
    EXPECT_EQ(s->Status(), DRV_STATUS_IDLE);
    EXPECT_EQ(s->ChunkTimeoutSeconds(), 0.0);

    ASSERT_EQ(DRVStart(h), 0);
    EXPECT_FALSE(s->Suspended());
    EXPECT_EQ(s->ChunkTimeoutSeconds(), 1000.0);
    ASSERT_TRUE(PumpUntil([&] { return Log().find("RESUMED FROM SUSPEND 2") != std::string::npos; }));

    // These lines record the suspend handshake. Only their presence is checked, not their order.
    const std::string log = Log();
    for (const char* line : {"SUSPENDIT=FALSE", "SUSPENDIT1=TRUE", "SUSPENDING 1", "SUSPENDING 2"})
        EXPECT_NE(log.find(line), std::string::npos) << line;

    s.reset();
    ASSERT_EQ(DRVTerminateSession(h), 0);
    EXPECT_NE(Log().find("TERMINATING SESSION " + std::to_string(h) + " - ALLDONE"), std::string::npos);
    EXPECT_NE(Log().find("MAINEXEC ALLDONE"), std::string::npos);
}

TEST_F(DrvTest, StartAfterALostConnectionGoesBackToIdleFirst) {
    const DRVSessionHandle h = OpenSession(1);
    auto s = SessionOf(h);
    // Login Failed is set by hand, so DRVStart's return to Idle shows in the status-change line.
    s->SetStatus(DRV_STATUS_LOGIN_FAILED);
    ASSERT_EQ(DRVStart(h), 0);
    // The log, not the session's previous status: the worker may already
    // have moved on from Idle.
    EXPECT_NE(Log().find("Status Change: Login Failed --> Idle"), std::string::npos);
}

TEST_F(DrvTest, TerminatedSessionChangesNoStatus) {
    const DRVSessionHandle h = OpenSession(1);
    auto s = SessionOf(h);
    // After Terminate, SetStatus is refused and logged, and the status stays Idle.
    s->Terminate();
    s->SetStatus(DRV_STATUS_RUNNING);
    EXPECT_EQ(s->Status(), DRV_STATUS_IDLE);
    EXPECT_NE(Log().find("SetST: Session Terminated"), std::string::npos);
}

}  // namespace
