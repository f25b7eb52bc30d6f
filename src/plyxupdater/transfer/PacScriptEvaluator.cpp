#include "plyxupdater/transfer/PacScriptEvaluator.h"

#include <pacparser.h>

#include <chrono>
#include <cstdarg>
#include <cstdio>
#include <memory>
#include <mutex>

#include "plyxupdater/transfer/UpdateLog.h"

namespace plyxupdater {
namespace {

// The engine of the whole process, one evaluation at a time.
std::timed_mutex& EngineTurn() {
    static std::timed_mutex turn;
    return turn;
}

// The library's complaints about a script go to the update log, not to the
// terminal.
int LogScriptError(const char* format, va_list arguments) {
    char text[1024];
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    std::string line(text);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) {
        line.pop_back();
    }
    if (!line.empty()) {
        WriteLog("Proxy script: " + line, kLogWarn);
    }
    return length;
}

}  // namespace

std::shared_ptr<ProxyScriptEvaluator> SystemProxyScriptEvaluator() {
    static const std::shared_ptr<ProxyScriptEvaluator> evaluator = std::make_shared<PacScriptEvaluator>();
    return evaluator;
}

std::optional<std::string> PacScriptEvaluator::FindProxy(const std::string& script, const std::string& url,
                                                         const std::string& host,
                                                         const std::atomic<bool>& stop) {
    std::unique_lock turn(EngineTurn(), std::defer_lock);
    while (!turn.try_lock_for(std::chrono::milliseconds(50))) {
        if (stop) {
            return std::nullopt;
        }
    }
    if (stop) {
        return std::nullopt;
    }
    pacparser_set_error_printer(&LogScriptError);
    if (!pacparser_init()) {
        return std::nullopt;
    }
    std::optional<std::string> answer;
    if (pacparser_parse_pac_string(script.c_str())) {
        // The text belongs to the engine and goes with it: copied first.
        if (const char* found = pacparser_find_proxy(url.c_str(), host.c_str())) {
            answer = found;
        }
    }
    pacparser_cleanup();
    return answer;
}

}  // namespace plyxupdater
