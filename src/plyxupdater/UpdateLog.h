#pragma once

#include <functional>
#include <string>

#include "plyxupdater/transfer/UpdateLog.h"

namespace plyx {

// The levels are the update log's own.
using plyxupdater::kLogAll;
using plyxupdater::kLogDebug;
using plyxupdater::kLogError;
using plyxupdater::kLogFatal;
using plyxupdater::kLogInfo;
using plyxupdater::kLogOff;
using plyxupdater::kLogTrace;
using plyxupdater::kLogWarn;

// Where the core's log lines go; the program binds the update log's writer.
using UpdateLogSink = std::function<void(int level, const std::string& text)>;

}  // namespace plyx
