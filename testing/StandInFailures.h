#pragma once

#include <string>

namespace testing_support {

// Where the stand-ins of outside servers tell of a failure of their own (a
// connection's script that threw): standard error unless set; the test mains
// make it a failure of the running test. Set before any stand-in runs.
using StandInFailureReporter = void (*)(const std::string& what);
void SetStandInFailureReporter(StandInFailureReporter reporter);
void ReportStandInFailure(const std::string& what);

}  // namespace testing_support
