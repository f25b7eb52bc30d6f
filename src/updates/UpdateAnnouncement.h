#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace app {

// The data service's announcement of a newer program, a block of its logon
// reply: version (32 bits, its four bytes most significant first), download
// size in kilobytes (float), mandatory flag, the download address (128 bytes,
// NUL-terminated) and a description running to the reply's end.
struct UpdateAnnouncement {
    static constexpr std::size_t kOffset = 68;  // into the logon reply
    static constexpr std::size_t kAddressOffset = 9;
    static constexpr std::size_t kAddressWidth = 128;
    static constexpr std::size_t kDescriptionOffset = 137;

    std::uint32_t version = 0;
    float sizeKb = 0.0f;
    bool mandatory = false;
    std::string address;      // as sent; an offer acts on it only after checking it
    std::string description;  // UTF-8

    // The block of a logon reply's bytes; nullopt when they are too short to
    // hold one. Texts stop at their NUL or the end of their room.
    static std::optional<UpdateAnnouncement> Parse(std::span<const std::uint8_t> reply);

    // "Version: 01.04.10.05": each byte as at least two digits.
    std::string VersionText() const;
    // "5598.5K".
    std::string SizeText() const;
};

}  // namespace app
