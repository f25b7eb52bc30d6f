/*
 * Stores, looks up and removes secrets in the desktop secret service through libsecret's
 * synchronous password calls, each item keyed by the service and account attributes of one shared
 * schema. Every call first passes Usable, so names that HasNul flags, and a machine with no known
 * session bus, are refused before libsecret is reached. Errors come back as a GError, which
 * Succeeded frees and turns into a plain failure.
 */
#include "platform/LibSecretStore.h"

#include <libsecret/secret.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <string_view>

namespace plat {
namespace {

const SecretSchema* Schema() {
    // Built once, on first use, by a lambda that initialises a function-local static, so the
    // pointer handed to libsecret stays valid for the rest of the program. The attribute slots
    // after the two set here stay zeroed by made{}.
    static const SecretSchema schema = [] {
        SecretSchema made{};
        made.name = "org.kovalis.live.Secret";
        made.flags = SECRET_SCHEMA_NONE;
        made.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
        made.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
        return made;
    }();
    return &schema;
}

bool Usable(const std::string& service, const std::string& account) {
    return !HasNul(service) && !HasNul(account) && LibSecretStore::SessionBusKnown();
}

// The error text is dropped unread: it is of no use to the caller, and the
// program keeps working without remembered secrets.
bool Succeeded(GError* error) {
    if (error) {
        g_error_free(error);
        return false;
    }
    return true;
}

}  // namespace

bool LibSecretStore::SessionBusKnown() {
    // An address set in the environment counts as known without any connection being tried; only
    // when it is unset or empty is the per-user socket looked for.
    const char* address = getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) {
        return true;
    }
    const char* runtime = getenv("XDG_RUNTIME_DIR");
    if (!runtime || !*runtime) {
        return false;
    }
    struct stat info {};
    // For example, XDG_RUNTIME_DIR=/run/user/1000 gives /run/user/1000/bus. Only a socket at that
    // path counts; a missing path or a regular file answers false.
    const std::string socket = std::string(runtime) + "/bus";
    return stat(socket.c_str(), &info) == 0 && S_ISSOCK(info.st_mode);
}

bool LibSecretStore::Store(const std::string& service, const std::string& account,
                           const std::string& secret) {
    if (!Usable(service, account) || HasNul(secret)) {
        return false;
    }
    const std::string label = "Kovalis Live: " + service + " (" + account + ")";
    GError* error = nullptr;
    const gboolean stored = secret_password_store_sync(Schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                                       secret.c_str(), nullptr, &error, "service",
                                                       service.c_str(), "account", account.c_str(), nullptr);
    // Succeeded is evaluated first, so the GError is freed even when stored is false. Success
    // needs both no error and a true flag.
    return Succeeded(error) && stored;
}

std::optional<std::string> LibSecretStore::Lookup(const std::string& service, const std::string& account) {
    if (!Usable(service, account)) {
        return std::nullopt;
    }
    GError* error = nullptr;
    gchar* secret = secret_password_lookup_sync(Schema(), nullptr, &error, "service", service.c_str(),
                                                "account", account.c_str(), nullptr);
    // An error and a NULL answer both give nullopt, so the caller cannot tell a missing secret
    // from a failed lookup.
    if (!Succeeded(error) || !secret) {
        return std::nullopt;
    }
    std::string result(secret);
    secret_password_free(secret);  // wipes the library's copy
    return result;
}

bool LibSecretStore::Remove(const std::string& service, const std::string& account) {
    if (!Usable(service, account)) {
        return false;
    }
    GError* error = nullptr;
    secret_password_clear_sync(Schema(), nullptr, &error, "service", service.c_str(), "account",
                               account.c_str(), nullptr);
    // The call's own answer, whether anything was removed, is ignored. Only an error makes Remove
    // fail, so removing an absent secret reports true.
    return Succeeded(error);
}

}  // namespace plat
