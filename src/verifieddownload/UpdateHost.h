#pragma once

#include <chrono>
#include <string>
#include <string_view>

#include "platform/HttpClient.h"

namespace app {

// Where the program's downloads come from: the maker's update host, reached
// over HTTPS only. The host ("name" or "name:port") is a setting
// ("UPDATE_HOST"); like the data service's hosts it defaults to this machine,
// so nothing leaves it until an installation names the maker's host. The
// trusted certificates besides the system's are not stored: only tests set
// them.
struct UpdateHostSettings {
    static constexpr const char* kDefaultHost = "127.0.0.1:60443";
    // The digest manifest: one "<SHA-256 hex>  <path>" line per file the host
    // offers, the path as it follows the host in the file's address.
    static constexpr const char* kManifestPath = "/updates/SHA256SUMS";

    std::string host = kDefaultHost;
    std::string extraTrustedCaPem;
    std::chrono::milliseconds connectTimeout{30'000};
    std::chrono::milliseconds idleTimeout{60'000};

    // From the settings store; the default for a missing or unusable host.
    static UpdateHostSettings Load();

    // A host name with an optional port: letters, digits, '.', '-', and a
    // ":port" of 1 to 65535; nothing else.
    static bool IsValidHost(std::string_view host);

    // "https://" + host + path.
    std::string Url(std::string_view path) const;

    // The path (with any query) of an address on this host, or "" when the
    // address is not plain https on exactly this host: another scheme, host
    // or port, a user part, blanks, quotes, backslashes, control characters or
    // bytes beyond ASCII.
    std::string PathOnHost(std::string_view address) const;

    // The request options of every download from the host.
    plat::HttpOptions Options() const;
};

}  // namespace app
