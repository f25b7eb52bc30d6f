#pragma once

#include <memory>

#include "platform/Registry.h"

namespace kovqx_fx {

// Where the forex runtime's installer registers it.
inline constexpr const char* kRuntimeKey = "SOFTWARE\\Stelmar\\PLYXOrvanta";

// Makes the registered forex runtime this process's, as creating its
// registered class would: our simulated runtime, answering the version its
// registration names. Nothing is installed (null) when no runtime is
// registered or the registry cannot be read. It stays installed while the
// answer is held.
std::shared_ptr<void> InstallRegisteredForexRuntime(const plat::Registry& registry);

}  // namespace kovqx_fx
