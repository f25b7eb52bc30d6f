#pragma once

#include <functional>
#include <string>

namespace plyx {

// The levels of the update log.
enum LogLevel : int {
    kLogOff = 0,
    kLogFatal = 10,
    kLogError = 20,
    kLogWarn = 30,
    kLogInfo = 40,
    kLogDebug = 50,
    kLogTrace = 60,
    kLogAll = 70,
};

// Where the core's log lines go; the program binds the update log's writer.
using UpdateLogSink = std::function<void(int level, const std::string& text)>;

}  // namespace plyx
