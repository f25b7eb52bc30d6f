/*
 * Tests ExportFrame, the wrapper an export runs its work through. It finds the session by handle,
 * logs a call line, and turns an unknown handle into DRV_ERR_NO_SESSION and an escaping exception
 * into DRV_ERR_EXCEPTION with an error line. It holds the export lock around the work unless
 * Lookup() is asked for. GuardOperation is checked for logging an operation's failure under the
 * operation's name.
 */
#include <future>
#include <stdexcept>

#include "DRVExportFrame.h"
#include "DRVTestSupport.h"

namespace {

using drvexport::ExportFrame;
using drvtest::DrvTest;

// Tries the lock from a new thread, so the answer shows whether any thread holds it, the calling
// thread included.
bool ExportLockFreeForOtherThreads() {
    return std::async(std::launch::async,
                      [] {
                          std::unique_lock lock(drvexport::ExportLock(), std::try_to_lock);
                          return lock.owns_lock();
                      })
        .get();
}

TEST_F(DrvTest, FramePathsGiveTheirResultCodesAndLines) {
    const DRVSessionHandle h = OpenSession(1);
    const std::string hs = std::to_string(h);

    // Found: the call line with its arguments, then the operation's result.
    EXPECT_EQ(ExportFrame("DRVThing", h).ErrorPrefix("THING ERROR: ").Logged("IBM", 5).Run([](TDRVAPI&) {
        return 3;
    }),
              3);
    // Unknown handle.
    EXPECT_EQ(ExportFrame("DRVThing", h + 100).Run([](TDRVAPI&) { return 3; }), DRV_ERR_NO_SESSION);
    // A failure inside: -2 and the error line with handle and message.
    EXPECT_EQ(ExportFrame("DRVThing", h).ErrorPrefix("THING ERROR: ").Run([](TDRVAPI&) -> int32_t {
        throw std::runtime_error("boom");
    }),
              DRV_ERR_EXCEPTION);
    // Numbered steps: 4 once the lock is held, or what the operation set.
    ExportFrame numbered("DRVStepped", h);
    // Step numbers are written into the error line between the prefix and the handle, as the log
    // checks below show.
    numbered.ErrorPrefix("STEP ERROR: ").StepNumbers(2);
    EXPECT_EQ(numbered.Run([](TDRVAPI&) -> int32_t { throw std::runtime_error("early"); }),
              DRV_ERR_EXCEPTION);
    ExportFrame later("DRVStepped", h);
    later.ErrorPrefix("STEP ERROR: ").StepNumbers(2);
    EXPECT_EQ(later.Run([&](TDRVAPI&) -> int32_t {
        // later is captured by reference, so the operation can set the step of the very frame it
        // runs in.
        later.Step(5);
        throw std::runtime_error("inside");
    }),
              DRV_ERR_EXCEPTION);
    // No prefix: -2 without a line; a double result keeps the codes.
    EXPECT_EQ(ExportFrame("DRVQuiet", h).Run([](TDRVAPI&) -> int32_t { throw std::runtime_error("hushed"); }),
              DRV_ERR_EXCEPTION);
    // Run<double> gives the same codes as doubles, and a thrown non-exception value such as 7 is
    // caught as well.
    EXPECT_EQ(ExportFrame("DRVReal", h).Run<double>([](TDRVAPI&) -> double { throw 7; }), -2.0);
    EXPECT_EQ(ExportFrame("DRVReal", h + 100).Run<double>([](TDRVAPI&) { return 1.5; }), -1.0);
    // NotLogged drops the call line, so the log holds no DRVSilent at all.
    EXPECT_EQ(ExportFrame("DRVSilent", h).NotLogged().Run([](TDRVAPI&) { return 0; }), 0);

    const std::string log = Log();
    // Logged("IBM", 5) appended its arguments to the call line after the export's name.
    EXPECT_NE(log.find(" *DRVThing IBM 5\r\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" DRVThing Error: Hdl=" + std::to_string(h + 100) + " cannot find object.\r\n"),
              std::string::npos);
    EXPECT_NE(log.find(" THING ERROR: " + hs + " boom\r\n"), std::string::npos);
    EXPECT_NE(log.find(" STEP ERROR: 4 " + hs + " early\r\n"), std::string::npos);
    EXPECT_NE(log.find(" STEP ERROR: 5 " + hs + " inside\r\n"), std::string::npos);
    EXPECT_EQ(log.find("hushed"), std::string::npos);
    EXPECT_EQ(log.find("DRVSilent"), std::string::npos);
    // The lock is always given back.
    EXPECT_TRUE(ExportLockFreeForOtherThreads());
}

// With Lookup() the export lock is released once the session is found, so the operation runs
// without it. By default the lock is held through the operation.
TEST_F(DrvTest, LookupReleasesTheExportLockHeldKeepsIt) {
    const DRVSessionHandle h = OpenSession(0);
    bool freeDuringLookup = false;
    bool freeDuringHeld = true;
    ExportFrame("DRVLookup", h).Lookup().Run([&](TDRVAPI&) {
        freeDuringLookup = ExportLockFreeForOtherThreads();
        return 0;
    });
    ExportFrame("DRVHeld", h).Run([&](TDRVAPI&) {
        freeDuringHeld = ExportLockFreeForOtherThreads();
        return 0;
    });
    EXPECT_TRUE(freeDuringLookup);
    EXPECT_FALSE(freeDuringHeld);
}

// A Lookup frame keeps the session it found. DRVTerminateSession on another thread removes the
// handle at once, yet the running operation still reads IDLE from a whole session.
TEST_F(DrvTest, SessionOutlivesItsEndWhileALookupExportRuns) {
    const DRVSessionHandle h = OpenSession(0);
    std::promise<void> entered;
    std::promise<void> release;
    auto running = std::async(std::launch::async, [&] {
        return ExportFrame("DRVSlow", h).Lookup().Run([&](TDRVAPI& s) {
            entered.set_value();
            release.get_future().wait();
            return s.Status();  // the session is still whole
        });
    });
    entered.get_future().wait();
    EXPECT_EQ(DRVTerminateSession(h), 0);
    EXPECT_EQ(DRVGetStreamStatus(h), DRV_ERR_NO_SESSION);
    release.set_value();
    EXPECT_EQ(running.get(), DRV_STATUS_IDLE);
}

TEST_F(DrvTest, OperationFailuresAreLoggedWithTheirName) {
    const DRVSessionHandle h = OpenSession(1);
    auto s = drvtest::SessionOf(h);
    // When the operation throws, GuardOperation returns the fallback it was given (-7 here) and
    // logs the operation name after "TDRVAPI.".
    const int result =
        drvexport::GuardOperation(*s, "Subscribe", -7, []() -> int { throw std::runtime_error("bad list"); });
    EXPECT_EQ(result, -7);
    EXPECT_NE(Log().find(" EXCEPTION in TDRVAPI.Subscribe bad list\r\n"), std::string::npos);
}

}  // namespace
