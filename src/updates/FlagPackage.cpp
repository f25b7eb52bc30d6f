/*
 * Fetches and unpacks the flag archive. FetchFlagPackage skips the work when the Flags folder
 * already holds a file; otherwise it downloads through DownloadVerified and passes the bytes to
 * UnpackFlagPackage. Unpacking runs in two phases: Gunzip inflates the whole stream under a size
 * cap, then ReadEntries parses every tar header and checks every name before anything is written.
 * Only the second phase touches disk, creating folders step by step while refusing symbolic links,
 * and writing each file atomically.
 */
#include "updates/FlagPackage.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <vector>

#include "verifieddownload/VerifiedDownload.h"
#include "platform/AtomicFile.h"

namespace app {
namespace {

using Outcome = FlagPackageResult::Outcome;

constexpr std::size_t kBlock = 512;

FlagPackageResult Result(Outcome outcome, std::string message = {}) {
    return {outcome, std::move(message)};
}

// The whole gzip stream inflated, or nullopt with *error set.
std::optional<std::string> Gunzip(std::string_view packed, std::string& error) {
    z_stream stream{};
    // 16 + MAX_WBITS makes zlib expect a gzip header and trailer rather than a raw zlib stream.
    if (inflateInit2(&stream, 16 + MAX_WBITS) != Z_OK) {
        error = "the decompressor could not start";
        return std::nullopt;
    }
    std::string out;
    std::array<char, 64 * 1024> buffer;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    stream.avail_in = static_cast<uInt>(packed.size());
    int status = Z_OK;
    // Each pass inflates into the 64 KiB buffer and appends what it produced. The loop goes on
    // only while zlib answers Z_OK, so Z_STREAM_END, any error or the two forced statuses below
    // end it.
    while (status == Z_OK) {
        stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
        stream.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&stream, Z_NO_FLUSH);
        out.append(buffer.data(), buffer.size() - stream.avail_out);
        // Passing the cap is turned into Z_MEM_ERROR only to leave the loop; the message below
        // tells this case apart by the size.
        if (out.size() > flag_package::kMaxUnpackedBytes) {
            status = Z_MEM_ERROR;
        } else if (status == Z_BUF_ERROR && stream.avail_in == 0) {
            status = Z_DATA_ERROR;  // cut short
        }
    }
    inflateEnd(&stream);
    if (status != Z_STREAM_END) {
        error = out.size() > flag_package::kMaxUnpackedBytes ? "it unpacks to more than 64 MiB"
                                                             : "it is not a whole gzip stream";
        return std::nullopt;
    }
    return out;
}

std::string FieldText(std::string_view block, std::size_t offset, std::size_t width) {
    const std::string_view field = block.substr(offset, width);
    return std::string(field.substr(0, field.find('\0')));
}

// Leading spaces and NULs are skipped, digits build the value, and the first space or NUL after a
// digit ends it; any other character fails. An all-blank field gives 0, and "0000644\0" gives 420.
// The shift test refuses a value that would not fit 64 bits.
std::optional<std::uint64_t> OctalField(std::string_view block, std::size_t offset, std::size_t width) {
    std::uint64_t value = 0;
    bool digits = false;
    for (const char c : block.substr(offset, width)) {
        if (c >= '0' && c <= '7') {
            if (value > (UINT64_MAX >> 3)) {
                return std::nullopt;
            }
            value = value * 8 + static_cast<std::uint64_t>(c - '0');
            digits = true;
        } else if (c == ' ' || c == '\0') {
            if (digits) {
                break;
            }
        } else {
            return std::nullopt;
        }
    }
    return value;
}

bool ChecksumHolds(std::string_view block) {
    const std::optional<std::uint64_t> stored = OctalField(block, 148, 8);
    std::uint64_t sum = 0;
    for (std::size_t i = 0; i < kBlock; ++i) {
        // The tar checksum sums all 512 header bytes, with its own 8-byte field at 148 counted as
        // spaces.
        sum += (i >= 148 && i < 156) ? ' ' : static_cast<unsigned char>(block[i]);
    }
    return stored && *stored == sum;
}

// The name as a path inside the folder, or nullopt when it would leave it.
std::optional<std::filesystem::path> InsideName(const std::string& name) {
    if (name.empty() || name.front() == '/') {
        return std::nullopt;
    }
    std::filesystem::path inside;
    std::size_t start = 0;
    // The name is split at '/' and empty and "." parts are dropped, so "a//./b/" becomes a/b,
    // while "./" alone yields an empty path and is refused. A ".." part, a control character, DEL
    // or a backslash refuses the whole name.
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find('/', start), name.size());
        const std::string part = name.substr(start, end - start);
        const bool bad = part == ".." || std::any_of(part.begin(), part.end(), [](unsigned char c) {
                             return c < ' ' || c == 0x7F || c == '\\';
                         });
        if (bad) {
            return std::nullopt;
        }
        if (!part.empty() && part != ".") {
            inside /= part;
        }
        start = end + 1;
    }
    if (inside.empty()) {
        return std::nullopt;
    }
    return inside;
}

struct Entry {
    std::filesystem::path name;
    bool folder = false;
    std::string_view data;
};

// The archive's entries, every one checked, or nullopt with *error set.
std::optional<std::vector<Entry>> ReadEntries(std::string_view tar, std::string& error) {
    std::vector<Entry> entries;
    std::size_t at = 0;
    while (true) {
        if (tar.size() - at < kBlock) {
            error = "it ends inside an entry";
            return std::nullopt;
        }
        const std::string_view block = tar.substr(at, kBlock);
        // An all-zero block ends the archive; input that runs out before one is refused, so an
        // archive needs its end marker.
        if (std::all_of(block.begin(), block.end(), [](char c) { return c == '\0'; })) {
            return entries;
        }
        if (!ChecksumHolds(block)) {
            error = "an entry's header is damaged";
            return std::nullopt;
        }
        std::string name = FieldText(block, 0, 100);
        // ustar headers may keep the front of a long name in a 155-byte prefix field, which is
        // joined to the name with '/'.
        if (block.substr(257, 5) == "ustar") {
            const std::string prefix = FieldText(block, 345, 155);
            if (!prefix.empty()) {
                name = prefix + "/" + name;
            }
        }
        const char type = block[156];
        const std::optional<std::uint64_t> size = OctalField(block, 124, 12);
        at += kBlock;
        // The size is checked against what follows the header before the name or type is looked
        // at, so a size beyond the data refuses the package.
        if (!size || *size > tar.size() - at) {
            error = "the entry " + name + " is cut short";
            return std::nullopt;
        }
        const std::optional<std::filesystem::path> inside = InsideName(name);
        if (!inside) {
            error = "the name " + name + " leaves the " + flag_package::kFolderName + " folder";
            return std::nullopt;
        }
        if (type != '0' && type != '\0' && type != '5') {
            error = "the entry " + name + " is neither a file nor a folder";
            return std::nullopt;
        }
        // Folders get no data; a file's data is a view into the inflated tar, which must outlive
        // the entries.
        entries.push_back({*inside, type == '5', tar.substr(at, type == '5' ? 0 : *size)});
        // Data is padded to whole blocks: size 0 skips nothing, 1 to 512 skip 512, and 513 skips
        // 1024. The skip is clamped to the data left, so an unpadded last entry leads to the "ends
        // inside an entry" refusal.
        const std::uint64_t padded = (*size + kBlock - 1) / kBlock * kBlock;
        at += std::min<std::uint64_t>(padded, tar.size() - at);
    }
}

// Makes the folders of the path inside root, refusing to pass through a link.
void MakeFoldersInside(const std::filesystem::path& root, const std::filesystem::path& inside) {
    std::filesystem::path at = root;
    for (const std::filesystem::path& part : inside) {
        at /= part;
        // Each step is checked before it is made, so a link anywhere along the path stops the
        // unpack with an error that the caller turns into WriteFailed.
        if (std::filesystem::is_symlink(at)) {
            throw std::system_error(std::make_error_code(std::errc::too_many_symbolic_link_levels),
                                    at.string());
        }
        std::filesystem::create_directory(at);
    }
}

}  // namespace

FlagPackageResult UnpackFlagPackage(std::string_view archive, const std::filesystem::path& folder) {
    std::string error;
    const std::optional<std::string> tar = Gunzip(archive, error);
    const std::optional<std::vector<Entry>> entries = tar ? ReadEntries(*tar, error) : std::nullopt;
    if (!entries) {
        return Result(Outcome::Refused, "The flag package was refused: " + error + ". Nothing was unpacked.");
    }
    try {
        // Files are written in archive order; when one fails, those before it stay written.
        for (const Entry& entry : *entries) {
            if (entry.folder) {
                MakeFoldersInside(folder, entry.name);
                continue;
            }
            MakeFoldersInside(folder, entry.name.parent_path());
            const std::filesystem::path target = folder / entry.name;
            // A link already at the file's own place is refused like a linked folder.
            if (std::filesystem::is_symlink(target)) {
                throw std::system_error(std::make_error_code(std::errc::too_many_symbolic_link_levels),
                                        target.string());
            }
            plat::WriteFileAtomically(target, entry.data, 0644);
        }
    } catch (const std::exception& failure) {
        return Result(Outcome::WriteFailed,
                      std::string("The flag pictures could not be written: ") + failure.what());
    }
    return Result(Outcome::Unpacked);
}

FlagPackageResult FetchFlagPackage(const std::filesystem::path& dataFolder, const UpdateHostSettings& host,
                                   const std::atomic<bool>* cancel) {
    const std::filesystem::path folder = dataFolder / flag_package::kFolderName;
    std::error_code failure;
    // The folder counts as filled only when it holds something other than a folder. An empty
    // folder, or one holding only subfolders, is filled again.
    if (std::filesystem::is_directory(folder, failure)) {
        for (const auto& entry : std::filesystem::directory_iterator(folder, failure)) {
            if (!entry.is_directory(failure)) {
                return Result(Outcome::Present);
            }
        }
    } else if (!std::filesystem::create_directory(folder, failure)) {
        return Result(Outcome::NoFolder, "The folder " + folder.string() + " could not be made.");
    }
    DownloadControl control;
    control.cancel = cancel;
    const VerifiedDownloadResult download = DownloadVerified(host, host.Url(flag_package::kPath), control);
    using Fetch = VerifiedDownloadResult::Outcome;
    // Answers that the file can't be trusted map to NotVerified; failures to get an answer, a
    // cancel included, map to Unreachable.
    switch (download.outcome) {
        case Fetch::Verified:
            break;
        case Fetch::NotOnHost:
        case Fetch::NotListed:
        case Fetch::DigestMismatch:
            return Result(Outcome::NotVerified, download.message);
        case Fetch::NoManifest:
        case Fetch::DownloadFailed:
        case Fetch::Cancelled:
            return Result(Outcome::Unreachable, download.message);
    }
    std::ifstream in(download.file->Path(), std::ios::binary);
    const std::string archive{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    // Only a stream error counts as a read failure; the read reaches end of file either way.
    if (in.bad()) {
        return Result(Outcome::WriteFailed, "The downloaded flag package could not be read.");
    }
    return UnpackFlagPackage(archive, folder);
}

}  // namespace app
