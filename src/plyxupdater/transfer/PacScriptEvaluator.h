#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "plyxupdater/transfer/ProxyConfig.h"

namespace plyxupdater {

// Evaluates proxy auto-config scripts with libpacparser. The library keeps
// one script engine for the whole process, so evaluations take turns: each
// waits for the one before it (giving up when `stop` is set) and sets the
// engine up, evaluates and tears it down again while it holds it. An
// evaluation cannot be interrupted once it runs; its caller's bound decides
// how long anyone waits for it (CProxyConfig).
class PacScriptEvaluator : public ProxyScriptEvaluator {
public:
    std::optional<std::string> FindProxy(const std::string& script, const std::string& url,
                                         const std::string& host, const std::atomic<bool>& stop) override;
};

}  // namespace plyxupdater
