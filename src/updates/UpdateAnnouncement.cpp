/*
 * Reads the update-announcement block from a logon reply's bytes into an UpdateAnnouncement and
 * formats its version and size for display; the texts are converted from code page 1252 to UTF-8.
 */
#include "updates/UpdateAnnouncement.h"

#include <cstdio>
#include <cstring>
#include <string_view>

#include "platform/CodePage.h"

namespace app {
namespace {

std::string_view TextIn(std::span<const std::uint8_t> bytes) {
    const std::string_view room(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return room.substr(0, room.find('\0'));
}

}  // namespace

std::optional<UpdateAnnouncement> UpdateAnnouncement::Parse(std::span<const std::uint8_t> reply) {
    // The reply must reach the description's start, 68 + 137 = 205 bytes; the description itself
    // may then be empty.
    if (reply.size() < kOffset + kDescriptionOffset) {
        return std::nullopt;
    }
    const std::span<const std::uint8_t> block = reply.subspan(kOffset);
    UpdateAnnouncement announcement;
    // Wire integers and floats are little-endian, as every field of the reply.
    announcement.version = static_cast<std::uint32_t>(block[0]) | static_cast<std::uint32_t>(block[1]) << 8 |
                           static_cast<std::uint32_t>(block[2]) << 16 |
                           static_cast<std::uint32_t>(block[3]) << 24;
    const std::uint32_t sizeBits =
        static_cast<std::uint32_t>(block[4]) | static_cast<std::uint32_t>(block[5]) << 8 |
        static_cast<std::uint32_t>(block[6]) << 16 | static_cast<std::uint32_t>(block[7]) << 24;
    // The size's four bytes are taken as the bit pattern of a float, not converted as a number.
    std::memcpy(&announcement.sizeKb, &sizeBits, sizeof sizeBits);
    announcement.mandatory = block[8] != 0;
    announcement.address = plat::Cp1252ToUtf8(TextIn(block.subspan(kAddressOffset, kAddressWidth)));
    announcement.description = plat::Cp1252ToUtf8(TextIn(block.subspan(kDescriptionOffset)));
    return announcement;
}

std::string UpdateAnnouncement::VersionText() const {
    char text[64];
    std::snprintf(text, sizeof text, "Version: %2.2u.%2.2u.%2.2u.%2.2u", version >> 24,
                  (version >> 16) & 0xFFu, (version >> 8) & 0xFFu, version & 0xFFu);
    return text;
}

std::string UpdateAnnouncement::SizeText() const {
    char text[64];
    std::snprintf(text, sizeof text, "%.1fK", static_cast<double>(sizeKb));
    return text;
}

}  // namespace app
