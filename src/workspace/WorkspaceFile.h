#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace plat {
class ArchiveReader;
class ArchiveWriter;
}  // namespace plat

// The framing of the workspace file (".kovlv"): a 23-byte magic, the version
// byte, the chart count, the chart records, the single and active chart ids,
// the Autofollow byte and the account block between its tags. Each chart
// record is the in-grid byte, the chart's opening tag, the chart's own block
// and its closing tag. Little-endian, no padding. Tags are fixed-width fields
// of their text and NUL fill; a reader takes their width and never compares
// them.
namespace workspace_file {

inline constexpr std::uint8_t kVersion = 17;
inline constexpr std::size_t kMagicBytes = 23;
inline constexpr std::string_view kMagicText = "KOV_LIVE_FILE";
// What a file's magic must begin with, whatever edition wrote it.
inline constexpr std::string_view kMagicPrefix = "KOV_LIVE_";

struct Tag {
    std::string_view text;
    std::size_t width;
};
inline constexpr Tag kChartOpenTag{"<Chart>", 9};
inline constexpr Tag kChartCloseTag{"</Chart>", 10};
inline constexpr Tag kAccountOpenTag{"<Account>", 11};
inline constexpr Tag kAccountCloseTag{"</Account>", 12};

// The smallest chart record: in-grid byte, both tags, the symbol's length, a
// framed empty symbol and the mode.
inline constexpr std::size_t kMinChartRecordBytes = 1 + 9 + 4 + 2 + 4 + 10;

// "_FX", "_STOCKS", "_FUTURES" or nothing, by connection type.
std::string_view EditionSuffix(std::int32_t connectionType);
// The 23-byte magic of the edition.
std::string MakeMagic(std::int32_t connectionType);

void WriteTag(plat::ArchiveWriter& out, const Tag& tag);
void SkipTag(plat::ArchiveReader& in, const Tag& tag);

struct Header {
    std::string magic;  // the text up to the first NUL
    std::uint8_t version = 0;

    // Any edition's magic, at a version this program reads.
    bool IsValid() const;
    // Written by the futures edition.
    bool IsFutures() const;
};

// Magic and version. Throws plat::ArchiveError on a short file.
Header ReadHeader(plat::ArchiveReader& in);

// The chart count, checked against what is left of the file. Throws
// plat::ArchiveError when it is negative or more records than fit.
int ReadChartCount(plat::ArchiveReader& in);

}  // namespace workspace_file
