/*
 * Loads the built library at run time through DRVBindLibrary and checks three things. First, that
 * the binding gets a pointer for each export in DRV_BOUND_EXPORTS and that calls through those
 * pointers behave like direct calls. Second, that C++ symbols stay hidden from dlsym. Third, that
 * a path which cannot be loaded leaves the binding empty.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "DRVDLLHeaders.h"
#include "testing/TempDir.h"

namespace {

TEST(DRVBinding, EveryExportIsBoundAndWorksThroughTheBinding) {
    DRVDLLBinding b;
    ASSERT_EQ(DRVBindLibrary(&b, DRVDLL_FILE), 1);
// Expands once per entry of DRV_BOUND_EXPORTS, so an export added to that list is checked here
// without editing the test.
#define DRV_EXPECT_BOUND(name, result, arguments) \
    EXPECT_NE(reinterpret_cast<void*>(b.name), nullptr) << #name;
    DRV_BOUND_EXPORTS(DRV_EXPECT_BOUND)
#undef DRV_EXPECT_BOUND
    EXPECT_EQ(b.DRVGetDLLVer(), 55);

    testing_support::TempDir dir;
    b.DRVSetLogFile((dir / "bound.log").c_str());
    const DRVSessionHandle session = b.DRVInitSession(0);
    ASSERT_GE(session, 1);
    EXPECT_EQ(b.DRVRegisterSubscriber(session, 1, 2), 0);
    EXPECT_EQ(b.DRVGetStreamStatus(session), DRV_STATUS_IDLE);
    EXPECT_EQ(b.DRVPumpCallbacks(), 0);
    EXPECT_EQ(b.DRVTerminateSession(session), 0);
    EXPECT_EQ(b.DRVGetStreamStatus(session), DRV_ERR_NO_SESSION);
}

TEST(DRVBinding, OnlyTheCFunctionsAreVisible) {
    void* library = dlopen(DRVDLL_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr);
    EXPECT_NE(dlsym(library, "DRVInitSession"), nullptr);
    // Mangled C++ names; none of them may be found in the library.
    for (const char* hidden : {"_ZN7TDRVAPI2GOEv", "_ZN10DRVMailbox8InstanceEv",
                               "_ZN15DRVSessionTable8InstanceEv", "_ZNKSt9type_infoeqERKS_"})
        EXPECT_EQ(dlsym(library, hidden), nullptr) << hidden;
}

TEST(DRVBinding, MissingLibraryLeavesTheBindingUnloaded) {
    DRVDLLBinding b;
    EXPECT_EQ(DRVBindLibrary(&b, "/nonexistent/libDRVDLL.so"), 0);
    EXPECT_EQ(b.loaded, 0);
    EXPECT_EQ(b.DRVInitSession, nullptr);
}

}  // namespace
