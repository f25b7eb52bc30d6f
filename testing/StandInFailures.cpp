#include "testing/StandInFailures.h"

#include <atomic>
#include <cstdio>

namespace testing_support {
namespace {

void ToStandardError(const std::string& what) {
    std::fprintf(stderr, "%s\n", what.c_str());
}

std::atomic<StandInFailureReporter> g_reporter{&ToStandardError};

}  // namespace

void SetStandInFailureReporter(StandInFailureReporter reporter) {
    g_reporter.store(reporter ? reporter : &ToStandardError);
}

void ReportStandInFailure(const std::string& what) {
    g_reporter.load()(what);
}

}  // namespace testing_support
