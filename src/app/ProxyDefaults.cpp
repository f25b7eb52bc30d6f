/*
 * Writes the broker's default proxy settings into the machine-wide registry once: only for an
 * administrator, only when the broker's runtime key exists, and only when no proxy key is there
 * yet.
 */
#include "app/ProxyDefaults.h"

#include <exception>

#include "app/login/BrokerUpdater.h"
#include "platform/Registry.h"

namespace app {
namespace {

constexpr const char* kProxyKey = "SOFTWARE\\Stelmar\\ProxyServer";

}  // namespace

bool WriteBrokerProxyDefaults(const plat::Registry& registry, bool isAdministrator) {
    using plat::RegistryRoot;
    // Writing under the local machine root is not attempted without administrator rights.
    if (!isAdministrator) {
        return false;
    }
    try {
        // An existing proxy key is left untouched, so settings made earlier are never overwritten.
        if (!registry.KeyExists(RegistryRoot::LocalMachine, kBrokerRuntimeKey) ||
            registry.KeyExists(RegistryRoot::LocalMachine, kProxyKey)) {
            return false;
        }
        registry.CreateKey(RegistryRoot::LocalMachine, kProxyKey);
        registry.SetString(RegistryRoot::LocalMachine, kProxyKey, "HostsPath", "Hosts.jsp");
        registry.SetDword(RegistryRoot::LocalMachine, kProxyKey, "TCPTimeOut", 180000);
        registry.SetDword(RegistryRoot::LocalMachine, kProxyKey, "ConnectAsync", 1);
        registry.SetString(RegistryRoot::LocalMachine, kProxyKey, "ProxyAddress", "");
        registry.SetDword(RegistryRoot::LocalMachine, kProxyKey, "ProxyPort", 0);
        registry.SetString(RegistryRoot::LocalMachine, kProxyKey, "ProxyPwd", "");
        registry.SetString(RegistryRoot::LocalMachine, kProxyKey, "ProxyUser", "");
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace app
