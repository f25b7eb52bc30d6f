#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "marketdata/DrawnData.h"

namespace marketdata {

// The server cache files: one per back-end, symbol and interval, in the
// back-end's cache folder of the data folder
// ("<data>/<PREFIX>Cache/<escaped symbol>_<interval>.bin"). Layout,
// little-endian: the 22-byte signature, the format version (unsigned 16-bit,
// 2), then the bars in their stored PriceRecord form in ascending date order
// up to the end of the file.

// A cache file that cannot be read at all: foreign, too old, oversized, or
// damaged before its first complete bar.
class CacheFileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::string_view kCacheSignature{"\x92QSI\r\nQMDDataRecord\x1A\n\0", 22};
inline constexpr std::uint16_t kCacheVersion = 2;
inline constexpr std::size_t kCacheHeaderSize = 24;
// Far above a million bars of the largest record; a bigger file is refused
// before it is read into memory.
inline constexpr std::uintmax_t kMaxCacheFileBytes = 512u * 1024 * 1024;

// The back-end's cache folder: "<data folder>/<prefix>Cache".
std::filesystem::path CacheFolder(std::string_view settingsPrefix);

// The file-name stem of a symbol: the symbol with the characters file names
// cannot hold percent-encoded. Nullopt for a symbol that must not become a
// file name (empty, or holding a control character).
std::optional<std::string> SymbolFileStem(std::string_view symbol);

// "<cache folder>/<stem>_<interval>.bin"; nullopt when the symbol has no stem.
std::optional<std::filesystem::path> CacheFilePath(std::string_view settingsPrefix, std::string_view symbol,
                                                   int interval);

// The bytes of a cache file holding the series.
std::string EncodeCacheFile(const TRAPI::PriceSeries& series);

// The series of a cache file's bytes. Versions above 2 are read as 2.
// Reading stops at the first bar that is cut short, names unknown fields or
// has no valid date: the complete bars before it are kept, as nothing after
// it can be trusted. Throws CacheFileError for a wrong signature, a version
// below 2, or a damaged first bar.
TRAPI::PriceSeries DecodeCacheFile(std::string_view bytes);

// Replaces the file with encoded bytes by temporary file and rename,
// creating the cache folder (one level) when missing; an old file survives a
// failed write. Throws std::system_error.
void WriteCacheFile(const std::filesystem::path& path, std::string_view bytes);

// The series of the file; nullopt when there is no file. Throws
// CacheFileError for a file that cannot be read at all and std::system_error
// when it cannot be opened.
std::optional<TRAPI::PriceSeries> ReadCacheFile(const std::filesystem::path& path);

}  // namespace marketdata
