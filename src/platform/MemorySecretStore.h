#pragma once

#include <map>
#include <mutex>
#include <utility>

#include "platform/SecretStore.h"

namespace plat {

// A secret store in memory, for tests. It can be made unavailable to act as a
// desktop without a secret service.
class MemorySecretStore : public SecretStore {
public:
    bool Store(const std::string& service, const std::string& account, const std::string& secret) override;
    std::optional<std::string> Lookup(const std::string& service, const std::string& account) override;
    bool Remove(const std::string& service, const std::string& account) override;

    void SetAvailable(bool available);

private:
    std::mutex m_mutex;
    bool m_available = true;
    std::map<std::pair<std::string, std::string>, std::string> m_secrets;
};

}  // namespace plat
