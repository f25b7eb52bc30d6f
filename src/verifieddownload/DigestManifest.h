#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// The update host's list of SHA-256 digests, one file a line as sha256sum
// writes it: 64 hexadecimal digits, a blank, a blank or '*', and the file's
// path on the host ("/updates/kov-qx/flags.exe"). Blank lines and lines
// starting with '#' are skipped; CR LF line ends are taken too.
class DigestManifest {
public:
    // The manifest of the text, or nullopt with *error saying why: a line
    // that is none of the above, a path that does not start with '/', or a
    // path listed twice with different digests. One bad line refuses the
    // whole manifest: a damaged list vouches for nothing.
    static std::optional<DigestManifest> Parse(std::string_view text, std::string* error = nullptr);

    // The digest (lower case) listed for the path; nullopt when none is.
    std::optional<std::string> Find(std::string_view path) const;

    std::size_t Size() const { return m_digests.size(); }

private:
    std::map<std::string, std::string, std::less<>> m_digests;
};

}  // namespace app
