/*
 * Maps a back-end, symbol and interval to a cache file, and converts between those files and price
 * series. EncodeCacheFile and WriteCacheFile store a series; ReadCacheFile and DecodeCacheFile
 * load it back, keeping the complete bars that come before any damage.
 */
#include "marketdata/ServerCacheFile.h"

#include <system_error>

#include "foundation/DebugTrace.h"
#include "foundation/Folders.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "platform/OleDate.h"
#include "platform/StrFormat.h"

namespace marketdata {

std::filesystem::path CacheFolder(std::string_view settingsPrefix) {
    return GetDataFolder(false) / (std::string(settingsPrefix) + "Cache");
}

std::optional<std::string> SymbolFileStem(std::string_view symbol) {
    if (symbol.empty()) {
        return std::nullopt;
    }
    for (const char c : symbol) {
        // Control characters and DEL are refused before escaping, so such a symbol gets no file
        // name.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return std::nullopt;
        }
    }
    std::string stem(symbol);
    EscapeFileNameChars(stem, true);
    return stem;
}

std::optional<std::filesystem::path> CacheFilePath(std::string_view settingsPrefix, std::string_view symbol,
                                                   int interval) {
    const std::optional<std::string> stem = SymbolFileStem(symbol);
    if (!stem) {
        return std::nullopt;
    }
    // Stem ES with interval 5 gives ES_5.bin in the cache folder.
    return CacheFolder(settingsPrefix) / plat::StrFormat("%s_%d.bin", stem->c_str(), interval);
}

std::string EncodeCacheFile(const TRAPI::PriceSeries& series) {
    plat::ArchiveWriter out;
    // A first pass sums the header and every record's serialized size, so the buffer is reserved
    // once.
    std::size_t size = kCacheHeaderSize;
    for (const auto& [date, bar] : series) {
        size += PriceRecord::SerializedSize(bar.GetFlags() & PriceField::kAll);
    }
    out.Reserve(size);
    out.WriteBytes(kCacheSignature);
    out.WriteUInt16(kCacheVersion);
    for (const auto& [date, bar] : series) {
        bar.Write(out);
    }
    return out.Take();
}

TRAPI::PriceSeries DecodeCacheFile(std::string_view bytes) {
    // The signature is checked before a reader exists, so a short or foreign file fails as a
    // header error.
    if (bytes.size() < kCacheSignature.size() || bytes.substr(0, kCacheSignature.size()) != kCacheSignature) {
        throw CacheFileError("cache file header error: not a server cache file");
    }
    plat::ArchiveReader in(bytes);
    in.Skip(kCacheSignature.size());
    std::uint16_t version = 0;
    try {
        version = in.ReadUInt16();
    } catch (const plat::ArchiveError&) {
        throw CacheFileError("cache file header error: the version is cut short");
    }
    // Only older versions are refused; newer ones are read as this one.
    if (version < kCacheVersion) {
        throw CacheFileError(plat::StrFormat("cache file version error: version %u is too old", version));
    }
    TRAPI::PriceSeries series;
    while (!in.AtEnd()) {
        const std::size_t offset = in.Position();
        std::string damage;
        // A bar that repeats an earlier date replaces that bar, as insert_or_assign keeps one
        // record per date.
        PriceRecord bar;
        try {
            bar.Read(in);
            if (!bar.Has(PriceField::kDateTime) || !plat::OleDate(bar.GetDate()).IsValid()) {
                damage = "no valid date";
            }
        } catch (const plat::ArchiveError& error) {
            damage = error.what();
        }
        if (!damage.empty()) {
            const std::string why = plat::StrFormat("cache file bar at byte %zu: %s", offset, damage.c_str());
            // Damage at the first bar, right after the 24-byte header, leaves nothing to keep and
            // fails the file; later damage ends the loop with the bars read so far.
            if (offset == kCacheHeaderSize) {
                throw CacheFileError(why);
            }
            DebugTrace("%s; the %zu bars before it are kept\n", why.c_str(), series.size());
            break;
        }
        // Files are written in date order, so the hint makes loading linear.
        series.insert_or_assign(series.end(), bar.GetDate(), bar);
    }
    return series;
}

void WriteCacheFile(const std::filesystem::path& path, std::string_view bytes) {
    std::error_code error;
    // The error_code overload reads a missing or unreadable folder as absent instead of throwing;
    // create_directory then makes one level and throws std::system_error on failure.
    if (!std::filesystem::is_directory(path.parent_path(), error)) {
        std::filesystem::create_directory(path.parent_path());
    }
    plat::WriteFileAtomically(path, bytes);
}

std::optional<TRAPI::PriceSeries> ReadCacheFile(const std::filesystem::path& path) {
    std::optional<plat::FileBytes> bytes;
    try {
        // A std::length_error for a file above kMaxCacheFileBytes becomes a CacheFileError, the
        // type callers catch for unreadable files.
        bytes = plat::ReadLargeFile(path, kMaxCacheFileBytes);
    } catch (const std::length_error& tooLarge) {
        throw CacheFileError(plat::StrFormat("cache file is larger than any series: %s", tooLarge.what()));
    }
    if (!bytes) {
        return std::nullopt;
    }
    return DecodeCacheFile(bytes->View());
}

}  // namespace marketdata
