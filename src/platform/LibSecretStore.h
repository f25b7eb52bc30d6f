#pragma once

#include "platform/SecretStore.h"

namespace plat {

// The desktop's secret service (through libsecret), in its default
// collection, under a schema with the attributes "service" and "account".
// A session bus must be known (DBUS_SESSION_BUS_ADDRESS, or the bus socket in
// XDG_RUNTIME_DIR) before any call is made, so that a machine without one
// fails at once instead of trying to launch a bus. The calls are synchronous;
// a locked keyring may make the desktop ask the user to unlock it.
class LibSecretStore : public SecretStore {
public:
    bool Store(const std::string& service, const std::string& account, const std::string& secret) override;
    std::optional<std::string> Lookup(const std::string& service, const std::string& account) override;
    bool Remove(const std::string& service, const std::string& account) override;

    // True when a session bus address is known; the service itself may still
    // be missing.
    static bool SessionBusKnown();
};

}  // namespace plat
