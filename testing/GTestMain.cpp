// Test main of the core tests: a pinned time zone and the "C" locale, so
// results never depend on the machine running them.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <clocale>

#include "testing/SanitizerOptions.h"
#include "testing/StandInFailures.h"

int main(int argc, char** argv) {
    setenv("TZ", "UTC", 1);
    tzset();
    std::setlocale(LC_ALL, "C");
    ::testing::InitGoogleTest(&argc, argv);
    testing_support::SetStandInFailureReporter([](const std::string& what) { ADD_FAILURE() << what; });
    return RUN_ALL_TESTS();
}
