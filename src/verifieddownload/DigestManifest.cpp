/*
 * Parses sha256sum-style text into a map from host path to lower-case digest, and answers exact
 * lookups against that map. Parse cuts the text one line at a time, skips empty and '#' lines,
 * checks each remaining line's layout and path, and returns nullopt at the first bad line with a
 * message naming its number. Find only reads the map that Parse filled.
 */
#include "verifieddownload/DigestManifest.h"

#include <algorithm>
#include <cctype>

namespace app {
namespace {

// A SHA-256 digest written as hex is 64 digits.
constexpr std::size_t kDigestLength = 64;

// True only for exactly 64 characters that are all hex digits, in either case.
bool IsHexDigest(std::string_view text) {
    return text.size() == kDigestLength &&
           std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isxdigit(c) != 0; });
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower;
}

// Writes the reason only when the caller passed somewhere to put it.
bool Fail(std::string* error, std::string why) {
    if (error) {
        *error = std::move(why);
    }
    return false;
}

}  // namespace

std::optional<DigestManifest> DigestManifest::Parse(std::string_view text, std::string* error) {
    DigestManifest manifest;
    int lineNumber = 0;
    // Each pass removes one line from the front of text. A final line with no newline is still
    // read, and a trailing "\n" leaves text empty, so "x\n" counts as one line, not two.
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        ++lineNumber;
        // Drops one trailing CR so that CR LF files give the same lines as LF files.
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        // lineNumber also counts skipped lines, so the message matches the line as it appears in
        // the file.
        const std::string where = "line " + std::to_string(lineNumber);
        // The minimum length is 67: 64 digits, a blank, a blank or '*', and at least one path
        // character. "<64 digits>  " has 66 characters and is refused.
        if (line.size() < kDigestLength + 3 || !IsHexDigest(line.substr(0, kDigestLength)) ||
            line[kDigestLength] != ' ' ||
            (line[kDigestLength + 1] != ' ' && line[kDigestLength + 1] != '*')) {
            Fail(error, where + " is not \"<SHA-256> <path>\"");
            return std::nullopt;
        }
        // The length check guarantees at least one character here, so front() is valid.
        const std::string_view path = line.substr(kDigestLength + 2);
        const bool pathOk =
            path.front() == '/' &&
            std::none_of(path.begin(), path.end(), [](unsigned char c) { return c < ' ' || c == 0x7F; });
        if (!pathOk) {
            Fail(error, where + " names no path on the host");
            return std::nullopt;
        }
        const std::string digest = Lower(line.substr(0, kDigestLength));
        // emplace keeps the first entry for a path. A repeat whose lower-cased digest is the same
        // is accepted; one whose digest differs refuses the whole manifest.
        const auto [entry, added] = manifest.m_digests.emplace(std::string(path), digest);
        if (!added && entry->second != digest) {
            Fail(error, where + " lists " + std::string(path) + " again with another digest");
            return std::nullopt;
        }
    }
    return manifest;
}

// The std::less<> comparator lets find take the string_view directly.
std::optional<std::string> DigestManifest::Find(std::string_view path) const {
    const auto entry = m_digests.find(path);
    if (entry == m_digests.end()) {
        return std::nullopt;
    }
    return entry->second;
}

}  // namespace app
