#include "verifieddownload/UpdateHost.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "platform/StrFormat.h"
#include "verifieddownload/DownloadSettings.h"

namespace app {

UpdateHostSettings UpdateHostSettings::Load() {
    UpdateHostSettings settings;
    const std::string host = kUpdateHostSetting.Read();
    if (IsValidHost(host)) {
        settings.host = host;
    }
    return settings;
}

bool UpdateHostSettings::IsValidHost(std::string_view host) {
    // Splits at the first colon. In "a:b:c" the port text is "b:c", which from_chars does not
    // consume fully, so the host is refused.
    const std::size_t colon = host.find(':');
    const std::string_view name = host.substr(0, colon);
    // Empty names are refused, which covers "" and ":443". So are names that start with '.' or
    // '-'.
    if (name.empty() || name.front() == '.' || name.front() == '-') {
        return false;
    }
    const bool nameOk = std::all_of(name.begin(), name.end(),
                                    [](unsigned char c) { return std::isalnum(c) || c == '.' || c == '-'; });
    if (!nameOk) {
        return false;
    }
    if (colon == std::string_view::npos) {
        return true;
    }
    const std::string_view port = host.substr(colon + 1);
    unsigned value = 0;
    // The whole port text must parse as a number from 1 to 65535. "443x" stops before the end, "0"
    // and "65536" are out of range, and an empty port is refused.
    const auto [end, error] = std::from_chars(port.data(), port.data() + port.size(), value);
    return !port.empty() && error == std::errc() && end == port.data() + port.size() && value >= 1 &&
           value <= 65535;
}

std::string UpdateHostSettings::Url(std::string_view path) const {
    return "https://" + host + std::string(path);
}

std::string UpdateHostSettings::PathOnHost(std::string_view address) const {
    // A single blank, control character, non-ASCII byte, quote, backslash or backtick makes the
    // address unusable.
    const bool clean = std::none_of(address.begin(), address.end(), [](unsigned char c) {
        return c <= ' ' || c >= 0x7F || c == '"' || c == '\'' || c == '\\' || c == '`';
    });
    constexpr std::string_view kScheme = "https://";
    if (!clean || address.size() <= kScheme.size() ||
        !plat::EqualsIgnoringCase(address.substr(0, kScheme.size()), kScheme)) {
        return {};
    }
    const std::string_view rest = address.substr(kScheme.size());
    const std::size_t slash = rest.find('/');
    // The comparison takes in the port and ignores case. "user@name" does not equal the host, and
    // an address with nothing after the host has no slash, so both give "".
    if (slash == std::string_view::npos || !plat::EqualsIgnoringCase(rest.substr(0, slash), host)) {
        return {};
    }
    // The result keeps the leading slash and any query, which is the form the manifest's paths are
    // matched against.
    return std::string(rest.substr(slash));
}

plat::HttpOptions UpdateHostSettings::Options() const {
    plat::HttpOptions options;
    options.extraTrustedCaPem = extraTrustedCaPem;
    options.connectTimeout = connectTimeout;
    options.idleTimeout = idleTimeout;
    // Uses the system's proxy settings.
    options.proxy.mode = plat::HttpProxy::Mode::System;
    options.reload = true;  // the newest copy, never a cache's
    // A redirect could lead off the host whose manifest vouches for the file.
    options.maxRedirects = 0;
    return options;
}

}  // namespace app
