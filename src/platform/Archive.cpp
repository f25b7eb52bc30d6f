/*
 * Implements the length-prefixed string and object count encodings for writing and for reading, a
 * bounds-checked Take that every read goes through, and two ways to load a whole file.
 * ReadFileBytes reads through FileSnapshot and treats a missing file as an error. ReadLargeFile
 * reads once into a LargeBlock of the file's size and returns nothing when the file is missing.
 */
#include "platform/Archive.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>

#include "platform/AtomicFile.h"
#include "platform/CodePage.h"

namespace plat {
namespace {

// The escape values that, in a length or count prefix, say that a wider field follows.
constexpr std::uint8_t kByteEscape = 0xFF;
constexpr std::uint16_t kWordEscape = 0xFFFF;
constexpr std::uint16_t kUnicodeMarker = 0xFFFE;
constexpr std::uint32_t kDwordEscape = 0xFFFFFFFF;

// A descriptor closed when it goes.
struct OpenFile {
    explicit OpenFile(int descriptor) : fd(descriptor) {}
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    // A failed open leaves -1, which is never closed, so OpenFile can wrap the result of open
    // directly.
    ~OpenFile() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
    const int fd;
};

}  // namespace

void ArchiveWriter::WriteString(std::string_view text) {
    // The prefix gives the length in 1252 bytes after conversion: a 300-byte string is written as
    // 0xFF, a 16-bit 300 and then the 300 bytes.
    const std::string bytes = Utf8ToCp1252(text);
    const std::uint64_t length = bytes.size();
    if (length < kByteEscape) {
        WriteUInt8(static_cast<std::uint8_t>(length));
    } else {
        WriteUInt8(kByteEscape);
        // A length of exactly 0xFFFE cannot go in the 16-bit field, because a reader takes that
        // value as the UTF-16 marker, so it moves to the 32-bit form.
        if (length < kUnicodeMarker) {
            WriteUInt16(static_cast<std::uint16_t>(length));
        } else {
            WriteUInt16(kWordEscape);
            if (length < kDwordEscape) {
                WriteUInt32(static_cast<std::uint32_t>(length));
            } else {
                WriteUInt32(kDwordEscape);
                WriteUInt64(length);
            }
        }
    }
    WriteBytes(bytes);
}

void ArchiveWriter::WriteCount(std::uint64_t count) {
    // A count of 70000 is written as 0xFFFF and a 32-bit 70000; a count of exactly 0xFFFF also
    // takes the long form, so it cannot be read back as the escape.
    if (count < kWordEscape) {
        WriteUInt16(static_cast<std::uint16_t>(count));
        return;
    }
    if (count > kDwordEscape) {
        throw ArchiveError("an object count of " + std::to_string(count) + " does not fit in an archive");
    }
    WriteUInt16(kWordEscape);
    WriteUInt32(static_cast<std::uint32_t>(count));
}

void ArchiveWriter::WriteToFile(const std::filesystem::path& path, mode_t newFileMode) const {
    WriteFileAtomically(path, m_bytes, newFileMode);
}

std::string_view ArchiveReader::Take(std::uint64_t size, const char* what) {
    // The size is compared as 64 bits before any narrowing, so a huge length read from a damaged
    // file throws here instead of wrapping on the cast.
    if (size > Remaining()) {
        throw ArchiveError("archive ends at offset " + std::to_string(m_bytes.size()) + " after " +
                           std::to_string(Remaining()) + " of " + std::to_string(size) + " bytes of " + what);
    }
    const std::string_view taken = m_bytes.substr(m_position, static_cast<std::size_t>(size));
    m_position += taken.size();
    return taken;
}

std::string ArchiveReader::ReadString() {
    std::uint64_t length = ReadRaw<std::uint8_t>("a string length");
    // Each escape value leads to the next wider field, the reverse of WriteString.
    if (length == kByteEscape) {
        length = ReadRaw<std::uint16_t>("a string length");
        if (length == kUnicodeMarker) {
            // Three bytes were just read (the 0xFF and the 16-bit marker), so m_position - 3 is
            // where the prefix starts.
            throw ArchiveError("archive holds a UTF-16 string at offset " + std::to_string(m_position - 3) +
                               "; only single-byte strings are read");
        }
        if (length == kWordEscape) {
            length = ReadRaw<std::uint32_t>("a string length");
            if (length == kDwordEscape) {
                length = ReadRaw<std::uint64_t>("a string length");
            }
        }
    }
    return Cp1252ToUtf8(Take(length, "a string"));
}

std::uint64_t ArchiveReader::ReadCount(std::size_t minItemBytes) {
    const std::size_t start = m_position;
    std::uint64_t count = ReadRaw<std::uint16_t>("an object count");
    if (count == kWordEscape) {
        count = ReadRaw<std::uint32_t>("an object count");
    }
    // Dividing what is left avoids overflowing count times minItemBytes: with 10 bytes left and
    // 4-byte items, a count of 2 passes and a count of 3 throws.
    if (minItemBytes > 0 && count > Remaining() / minItemBytes) {
        throw ArchiveError("archive counts " + std::to_string(count) + " objects at offset " +
                           std::to_string(start) + " but only " + std::to_string(Remaining()) +
                           " bytes are left");
    }
    return count;
}

std::string ReadFileBytes(const std::filesystem::path& path) {
    FileSnapshot snapshot = FileSnapshot::Read(path);
    // A missing file becomes an ENOENT std::system_error here, unlike in ReadLargeFile.
    if (!snapshot.Exists()) {
        throw std::system_error(ENOENT, std::generic_category(), "cannot open " + path.string());
    }
    return std::move(snapshot).TakeBytes();
}

std::optional<FileBytes> ReadLargeFile(const std::filesystem::path& path, std::uintmax_t maxBytes) {
    const OpenFile file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    const int fd = file.fd;
    if (fd < 0) {
        // A missing file, or a path through something that is not a folder, counts as absent
        // rather than as an error.
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;
        }
        throw std::system_error(errno, std::generic_category(), "cannot open " + path.string());
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot read " + path.string());
    }
    // A folder is reported as EISDIR and any other file that is not a regular one as EINVAL.
    if (!S_ISREG(info.st_mode)) {
        throw std::system_error(S_ISDIR(info.st_mode) ? EISDIR : EINVAL, std::generic_category(),
                                "cannot read " + path.string() + ": not a file");
    }
    // A negative st_size is treated as 0, so the size never wraps when it is made unsigned.
    const auto size = static_cast<std::uintmax_t>(std::max<off_t>(info.st_size, 0));
    if (size > maxBytes) {
        throw std::length_error(path.string() + " holds " + std::to_string(size) + " bytes, more than " +
                                std::to_string(maxBytes));
    }
    FileBytes bytes{static_cast<std::size_t>(size)};
    // A file that grows meanwhile is read as far as its size was; one that
    // shrinks, as far as it goes.
    char* const data = reinterpret_cast<char*>(bytes.m_block.Data());
    // A read cut short by a signal is retried; an early end of file stops the loop, and m_size,
    // not the block's size, bounds what View shows.
    while (bytes.m_size < size) {
        const ssize_t got = ::read(fd, data + bytes.m_size, static_cast<std::size_t>(size) - bytes.m_size);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            throw std::system_error(errno, std::generic_category(), "cannot read " + path.string());
        }
        if (got == 0) {
            break;
        }
        bytes.m_size += static_cast<std::size_t>(got);
    }
    return bytes;
}

}  // namespace plat
