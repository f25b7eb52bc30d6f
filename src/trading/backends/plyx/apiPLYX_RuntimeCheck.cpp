#include "trading/backends/plyx/apiPLYX.h"

#include <algorithm>
#include <cctype>
#include <functional>
#include <optional>
#include <string>

#include "platform/Registry.h"

namespace TRAPI::PLYX {

namespace {

constexpr const char* kRuntimeKey = "SOFTWARE\\Stelmar\\PLYXOrvanta";
constexpr const char* kRuntimeFilesKey = "SOFTWARE\\Stelmar\\PLYXOrvanta\\Files";
constexpr const char* kProxyKey = "SOFTWARE\\Stelmar\\ProxyServer";
// The runtime's core library, which the installer lists under "Files".
constexpr std::string_view kCoreLibrary = "TARNEX.DLL";
// The buffers the installer's entries must fit, terminator included.
constexpr std::size_t kEntryBuffer = 260;

bool NamesCoreLibrary(std::string name) {
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return name.size() >= kCoreLibrary.size() &&
           name.compare(name.size() - kCoreLibrary.size(), kCoreLibrary.size(), kCoreLibrary) == 0;
}

}  // namespace

bool PlyxRuntimeUpdateCheck() {
    using plat::RegistryRoot;
    const plat::Registry registry;
    bool proxyMissing = false;
    try {
        if (!registry.KeyExists(RegistryRoot::LocalMachine, kRuntimeKey)) {
            return false;
        }
        const std::optional<plat::RegistryValue> version =
            registry.QueryValue(RegistryRoot::LocalMachine, kRuntimeKey, "Version");
        if (!version || version->data.size() > kEntryBuffer ||
            !registry.KeyExists(RegistryRoot::LocalMachine, kRuntimeFilesKey)) {
            return false;
        }
        bool installed = false;
        for (const plat::RegistryValue& file : registry.EnumValues(RegistryRoot::LocalMachine, kRuntimeFilesKey)) {
            // An entry that does not fit the buffers ends the enumeration.
            if (file.name.size() >= kEntryBuffer || file.data.size() > kEntryBuffer) {
                break;
            }
            if (NamesCoreLibrary(file.name)) {
                installed = true;
                break;
            }
        }
        if (!installed) {
            return false;
        }
        proxyMissing = !registry.KeyExists(RegistryRoot::LocalMachine, kProxyKey);
    } catch (const plat::RegistryError&) {
        return false;
    }
    if (proxyMissing) {
        // The program's registration step writes the proxy key, here in this
        // process rather than in an elevated run of the program; its failure
        // (a store this user may not write) does not change the answer.
        if (const std::function<void()> registerServer = apiPLYX::GetRuntimeHooks().registerServer) {
            registerServer();
        }
    }
    return true;
}

}  // namespace TRAPI::PLYX
