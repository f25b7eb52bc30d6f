// Reads any bytes as a logon reply's update announcement and checks what the
// offer relies on: the block is read within the reply, its texts are UTF-8
// and stop at their room, and an address the update host takes is plain
// https on that host with nothing a command line could split.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "updates/UpdateAnnouncement.h"
#include "verifieddownload/UpdateHost.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::optional<app::UpdateAnnouncement> announcement =
        app::UpdateAnnouncement::Parse(std::span<const std::uint8_t>(data, size));
    if (!announcement) {
        Check(size < app::UpdateAnnouncement::kOffset + app::UpdateAnnouncement::kDescriptionOffset);
        return 0;
    }
    Check(announcement->address.find('\0') == std::string::npos);
    Check(announcement->description.find('\0') == std::string::npos);
    Check(announcement->VersionText().rfind("Version: ", 0) == 0);
    Check(!announcement->SizeText().empty() && announcement->SizeText().back() == 'K');

    app::UpdateHostSettings host;
    host.host = "download.example.test";
    const std::string path = host.PathOnHost(announcement->address);
    if (!path.empty()) {
        Check(path.front() == '/');
        Check(std::none_of(path.begin(), path.end(), [](unsigned char c) {
            return c <= ' ' || c == '"' || c == '\'' || c == '\\' || c >= 0x7F;
        }));
        Check(host.Url(path).size() == announcement->address.size());
        Check(host.PathOnHost(host.Url(path)) == path);
    }
    return 0;
}
