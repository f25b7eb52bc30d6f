// Reads any text as the update host's digest manifest: a manifest it takes
// lists only 64-digit lower-case digests for paths that start with '/', and
// finds each path a line of the text names.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "verifieddownload/DigestManifest.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    const std::optional<app::DigestManifest> manifest = app::DigestManifest::Parse(text, &error);
    if (!manifest) {
        Check(!error.empty());
        return 0;
    }
    std::size_t lines = 0;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        ++lines;
        const std::optional<std::string> digest = manifest->Find(line.substr(66));
        Check(digest.has_value());
        Check(digest->size() == 64 && std::all_of(digest->begin(), digest->end(), [](unsigned char c) {
                  return std::isdigit(c) || (c >= 'a' && c <= 'f');
              }));
    }
    Check(manifest->Size() <= lines);
    return 0;
}
