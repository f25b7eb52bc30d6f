/*
 * Reads the runtime's Version string from the machine registry and installs a simulated runtime
 * that answers it, returning a handle that reinstalls the earlier runtime.
 */
#include "companions/kovqx_fx/RegisteredForexRuntime.h"

#include <optional>
#include <string>

#include "trading/backends/plyx/runtime/SimulatedPlyxRuntime.h"

namespace kovqx_fx {

std::shared_ptr<void> InstallRegisteredForexRuntime(const plat::Registry& registry) {
    std::optional<std::string> version;
    try {
        version = registry.QueryString(plat::RegistryRoot::LocalMachine, kRuntimeKey, "Version");
    } catch (const plat::RegistryError&) {
        return nullptr;
    }
    if (!version) {
        return nullptr;
    }
    PLYXRT::sim::SimulatedPlyxRuntimeConfig config;
    config.version = *version;
    std::shared_ptr<PLYXRT::PlyxRuntimeClasses> previous =
        PLYXRT::InstallPlyxRuntime(PLYXRT::sim::SimulatedPlyxRuntime::Create(config));
    // The handle owns no pointer and exists for its deleter, which runs when the last copy is
    // released and reinstalls whatever runtime was installed before, even if that was none.
    return std::shared_ptr<void>(nullptr, [previous = std::move(previous)](void*) mutable {
        PLYXRT::InstallPlyxRuntime(std::move(previous));
    });
}

}  // namespace kovqx_fx
