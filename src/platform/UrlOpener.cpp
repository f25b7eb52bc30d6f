/*
 * Decides whether a URL may be handed to the desktop opener. Checks run in order: forbidden bytes
 * anywhere, then the scheme, then the authority, then the host and an optional port. OpenUrl calls
 * the opener only after IsOpenableUrl accepts.
 */
#include "platform/UrlOpener.h"

#include "platform/Services.h"
#include "platform/StrFormat.h"

namespace plat {
namespace {

// ASCII classes, whatever the process locale says about other bytes.
bool IsDigit(unsigned char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(unsigned char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsHexDigit(unsigned char c) {
    return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool AllOf(std::string_view text, bool (*allowed)(unsigned char)) {
    for (unsigned char c : text) {
        if (!allowed(c)) {
            return false;
        }
    }
    return true;
}

bool IsHostNameChar(unsigned char c) {
    return IsLetter(c) || IsDigit(c) || c == '-' || c == '.' || c == '_';
}

bool IsAddressChar(unsigned char c) {
    return IsHexDigit(c) || c == ':' || c == '.';
}

bool IsValidPort(std::string_view port) {
    // The length check keeps the sum from overflowing: "65536" passes it and then fails the range
    // test, while "065535" fails on length.
    if (port.empty() || port.size() > 5 || !AllOf(port, IsDigit)) {
        return false;
    }
    unsigned value = 0;
    for (char c : port) {
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    return value <= 65535;
}

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F || c == '\\') {
            return false;
        }
    }
    std::string_view rest;
    if (StartsWithIgnoringCase(url, "http://")) {
        rest = url.substr(7);
    } else if (StartsWithIgnoringCase(url, "https://")) {
        rest = url.substr(8);
    } else {
        return false;
    }
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) {
        return false;
    }

    std::string_view host;
    std::string_view afterHost;
    if (!authority.empty() && authority.front() == '[') {
        const std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return false;
        }
        // "[::1]:80" gives host "::1" and afterHost ":80".
        host = authority.substr(1, close - 1);
        afterHost = authority.substr(close + 1);
        if (!AllOf(host, IsAddressChar)) {
            return false;
        }
    } else {
        const std::size_t colon = authority.find(':');
        // The first colon splits host from port, so "a:1:2" leaves port "1:2", which fails the
        // digit test.
        host = authority.substr(0, colon);
        afterHost = colon == std::string_view::npos ? std::string_view() : authority.substr(colon);
        if (!AllOf(host, IsHostNameChar)) {
            return false;
        }
    }
    if (host.empty()) {
        return false;
    }
    // Anything after the host must be ':' and a valid port: "host:" and "[::1]x" are refused.
    return afterHost.empty() || (afterHost.front() == ':' && IsValidPort(afterHost.substr(1)));
}

bool OpenUrl(std::string_view url) {
    // The opener is never called for a URL that fails the check.
    return IsOpenableUrl(url) && Services::GetUrlOpener().Open(std::string(url));
}

}  // namespace plat
