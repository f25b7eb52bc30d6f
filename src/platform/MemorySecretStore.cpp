/*
 * Keeps secrets in a map keyed by the (service, account) pair, with every call made under one
 * mutex. While the store is marked unavailable, every call fails and the map is left untouched, so
 * secrets stored earlier appear again once it is available.
 */
#include "platform/MemorySecretStore.h"

namespace plat {

bool MemorySecretStore::Store(const std::string& service, const std::string& account,
                              const std::string& secret) {
    std::lock_guard lock(m_mutex);
    if (!m_available || HasNul(service) || HasNul(account) || HasNul(secret)) {
        return false;
    }
    // Storing the same pair again replaces its secret.
    m_secrets[{service, account}] = secret;
    return true;
}

std::optional<std::string> MemorySecretStore::Lookup(const std::string& service, const std::string& account) {
    std::lock_guard lock(m_mutex);
    if (!m_available) {
        return std::nullopt;
    }
    const auto found = m_secrets.find({service, account});
    if (found == m_secrets.end()) {
        return std::nullopt;
    }
    return found->second;
}

bool MemorySecretStore::Remove(const std::string& service, const std::string& account) {
    std::lock_guard lock(m_mutex);
    if (!m_available) {
        return false;
    }
    // Erasing an absent pair is no error: Remove answers true whenever the store is available.
    m_secrets.erase({service, account});
    return true;
}

void MemorySecretStore::SetAvailable(bool available) {
    std::lock_guard lock(m_mutex);
    m_available = available;
}

}  // namespace plat
