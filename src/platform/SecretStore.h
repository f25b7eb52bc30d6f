#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace plat {

// The desktop's store of passwords and tokens. When no store is reachable
// every call fails quietly and the program simply does not remember secrets.
// Implementations never log, print or throw with a secret in the text.
// Texts holding a NUL character are refused (the call fails).
class SecretStore {
public:
    virtual ~SecretStore() = default;

    // Stores or replaces the secret of (service, account); false when it
    // could not be stored.
    virtual bool Store(const std::string& service, const std::string& account, const std::string& secret) = 0;

    // nullopt when there is none or the store is not reachable.
    virtual std::optional<std::string> Lookup(const std::string& service, const std::string& account) = 0;

    // Forgets the secret; removing one that is not there succeeds. False only
    // when the store could not be reached.
    virtual bool Remove(const std::string& service, const std::string& account) = 0;
};

// Whether a text holds a NUL character, which every store refuses.
inline bool HasNul(std::string_view text) {
    return text.find('\0') != std::string_view::npos;
}

}  // namespace plat
