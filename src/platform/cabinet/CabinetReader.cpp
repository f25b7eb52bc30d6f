/*
 * Opens a cabinet through libmspack and extracts its members, with every file access of the
 * library going through the FdSystem table of POSIX calls below. The constructor fills that table,
 * opens the cabinet and copies each member's header into m_members, keeping the library's file
 * records in State in the same order so one index serves both. For each extraction the caller
 * opens the output file itself and parks its descriptor in writeFd; the library's write-mode open
 * only duplicates it. ExtractTo creates the exact file given, while ExtractInto checks the name,
 * walks down the folder by descriptors that refuse links, and renames a temporary file into place.
 */
#include <fcntl.h>
#include <mspack.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <random>
#include <system_error>

#include "platform/cabinet/Cabinet.h"

namespace plat {

// libmspack reaches files only through this table, so the files it writes are
// the ones we open: never a path made from a member's name. Outside the
// anonymous namespace, as CabinetReader::State holds one.
struct FdSystem {
    // Must stay the first member: Open casts the mspack_system pointer it is handed back to
    // FdSystem to reach writeFd.
    mspack_system base{};
    int writeFd = -1;  // the file the next extraction writes to
};

namespace {

// Allocated with malloc in Open and released with free in Close; it holds the descriptor every
// later call on the handle uses.
struct FdFile {
    mspack_file base;  // first, so the library's pointer is ours
    int fd;
};

// -1 for no file, on which every call then fails: after a failed extraction
// the library may read through a file it has already given up.
int FdOf(mspack_file* file) {
    return file ? reinterpret_cast<FdFile*>(file)->fd : -1;
}

// Read mode opens the named file; write mode ignores the name and duplicates writeFd, so each
// handle owns its own descriptor and closing it leaves the caller's open. Any other mode, or a
// write while writeFd is -1, answers nullptr as a failed open.
mspack_file* Open(mspack_system* self, const char* filename, int mode) {
    int fd = -1;
    if (mode == MSPACK_SYS_OPEN_READ) {
        fd = ::open(filename, O_RDONLY | O_CLOEXEC);
    } else if (mode == MSPACK_SYS_OPEN_WRITE) {
        const int target = reinterpret_cast<FdSystem*>(self)->writeFd;
        fd = target < 0 ? -1 : ::fcntl(target, F_DUPFD_CLOEXEC, 0);
    }
    if (fd < 0) {
        return nullptr;
    }
    auto* file = static_cast<FdFile*>(std::malloc(sizeof(FdFile)));
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    file->fd = fd;
    return &file->base;
}

void Close(mspack_file* file) {
    if (file) {
        ::close(FdOf(file));
        std::free(reinterpret_cast<FdFile*>(file));
    }
}

// Retries only on EINTR and answers the count read, 0 at end of file or -1 on error; a handle of
// -1 fails in read itself.
int Read(mspack_file* file, void* buffer, int bytes) {
    ssize_t done;
    do {
        done = ::read(FdOf(file), buffer, static_cast<size_t>(bytes));
    } while (done < 0 && errno == EINTR);
    return static_cast<int>(done);
}

// Loops because write may take fewer bytes than asked; a failure or a zero-byte write answers -1,
// success the full count.
int Write(mspack_file* file, void* buffer, int bytes) {
    const char* next = static_cast<const char*>(buffer);
    int left = bytes;
    while (left > 0) {
        const ssize_t done = ::write(FdOf(file), next, static_cast<size_t>(left));
        if (done < 0 && errno == EINTR) {
            continue;
        }
        if (done <= 0) {
            return -1;
        }
        next += done;
        left -= static_cast<int>(done);
    }
    return bytes;
}

// Any mode other than start or current is taken as from the end; the answer is 0 or -1, never the
// new offset.
int Seek(mspack_file* file, off_t offset, int mode) {
    const int whence = mode == MSPACK_SYS_SEEK_START ? SEEK_SET : mode == MSPACK_SYS_SEEK_CUR ? SEEK_CUR : SEEK_END;
    return ::lseek(FdOf(file), offset, whence) < 0 ? -1 : 0;
}

off_t Tell(mspack_file* file) {
    return ::lseek(FdOf(file), 0, SEEK_CUR);
}

// Library diagnostics are dropped; failures reach callers only as the codes ErrorText turns into
// text.
void Message(mspack_file*, const char*, ...) {}

void* Alloc(mspack_system*, size_t bytes) {
    return std::malloc(bytes);
}

void Free(void* block) {
    std::free(block);
}

// The library passes the source first, the reverse of memmove's order.
void Copy(void* source, void* destination, size_t bytes) {
    std::memmove(destination, source, bytes);
}

std::string ErrorText(int code) {
    switch (code) {
        case MSPACK_ERR_OK: return "no error";
        case MSPACK_ERR_OPEN: return "the file could not be opened";
        case MSPACK_ERR_READ: return "the cabinet could not be read (it may be cut short)";
        case MSPACK_ERR_WRITE: return "the member could not be written";
        case MSPACK_ERR_SEEK: return "the cabinet could not be read (it may be cut short)";
        case MSPACK_ERR_NOMEMORY: return "out of memory";
        case MSPACK_ERR_SIGNATURE: return "the file is not a cabinet";
        case MSPACK_ERR_DATAFORMAT: return "the cabinet is damaged";
        case MSPACK_ERR_CHECKSUM: return "a checksum of the cabinet does not match";
        case MSPACK_ERR_DECRUNCH: return "a member could not be decompressed";
        default: return "cabinet error " + std::to_string(code);
    }
}

// Reads errno, so it must run before any other call can change it.
std::string SystemText(const std::string& what, const std::filesystem::path& path) {
    return what + " " + path.string() + ": " + std::generic_category().message(errno);
}

class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

}  // namespace

// A leading separator or a ':' as second character is refused first. The loop then takes one part
// between separators at a time; it runs while start <= size, so a trailing separator yields a
// final empty part. Example: "s\f.exe" gives parts "s" and "f.exe" and the path s/f.exe, while
// "s/" gives "s" then an empty part and nullopt.
std::optional<std::filesystem::path> SafeMemberPath(std::string_view name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\' ||
        (name.size() >= 2 && name[1] == ':')) {
        return std::nullopt;
    }
    std::filesystem::path path;
    std::size_t start = 0;
    while (start <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("/\\", start), name.size());
        const std::string_view part = name.substr(start, end - start);
        if (part.empty() || part == "." || part == "..") {
            return std::nullopt;
        }
        for (const unsigned char c : part) {
            // Bytes of 0x80 and above pass, so UTF-8 names keep their letters.
            if (c < ' ' || c == 0x7F) {
                return std::nullopt;
            }
        }
        path /= std::string(part);
        start = end + 1;
    }
    return path;
}

struct CabinetReader::State {
    // The library keeps the name it opened and opens it again to extract.
    std::string path;
    // The decompressor is given this table's address, and State lives on the heap, so the address
    // stays fixed for the decompressor's life.
    FdSystem system;
    mscab_decompressor* decompressor = nullptr;
    mscabd_cabinet* cabinet = nullptr;
    std::vector<mscabd_file*> files;
};

// On an open failure the decompressor is destroyed here, as a throwing constructor never reaches
// the destructor.
CabinetReader::CabinetReader(const std::filesystem::path& cabinet) : m_state(std::make_unique<State>()) {
    mspack_system& system = m_state->system.base;
    system.open = Open;
    system.close = Close;
    system.read = Read;
    system.write = Write;
    system.seek = Seek;
    system.tell = Tell;
    system.message = Message;
    system.alloc = Alloc;
    system.free = Free;
    system.copy = Copy;
    m_state->decompressor = mspack_create_cab_decompressor(&system);
    if (!m_state->decompressor) {
        throw CabinetError("The cabinet library could not be set up.");
    }
    m_state->path = cabinet.string();
    m_state->cabinet = m_state->decompressor->open(m_state->decompressor, m_state->path.c_str());
    if (!m_state->cabinet) {
        const int code = m_state->decompressor->last_error(m_state->decompressor);
        mspack_destroy_cab_decompressor(m_state->decompressor);
        throw CabinetError("The cabinet " + cabinet.string() + " cannot be read: " + ErrorText(code) + ".");
    }
    for (mscabd_file* file = m_state->cabinet->files; file; file = file->next) {
        m_state->files.push_back(file);
        m_members.push_back({file->filename ? file->filename : "", file->length, file->date_y, file->date_m,
                             file->date_d, file->time_h, file->time_m, file->time_s,
                             static_cast<std::uint16_t>(file->attribs)});
    }
}

CabinetReader::~CabinetReader() {
    m_state->decompressor->close(m_state->decompressor, m_state->cabinet);
    mspack_destroy_cab_decompressor(m_state->decompressor);
}

// O_EXCL and O_NOFOLLOW make an existing file or link at the path fail the open instead of being
// written. The name given to extract only reaches Open, which ignores it in write mode.
void CabinetReader::ExtractTo(std::size_t index, const std::filesystem::path& file) const {
    if (index >= m_state->files.size()) {
        throw CabinetError("The cabinet has no member " + std::to_string(index) + ".");
    }
    const Descriptor out(::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (out.Get() < 0) {
        throw CabinetError(SystemText("Cannot create", file));
    }
    m_state->system.writeFd = out.Get();
    const int code = m_state->decompressor->extract(m_state->decompressor, m_state->files[index], "member");
    m_state->system.writeFd = -1;
    if (code != MSPACK_ERR_OK) {
        ::unlink(file.c_str());
        throw CabinetError("The member " + m_members[index].name + " cannot be extracted: " + ErrorText(code) +
                           ".");
    }
}

// Example: "s\f.exe" makes or enters s under the folder by openat from the folder's descriptor,
// with O_NOFOLLOW so a link stops the walk, then writes f.exe there and answers folder/s/f.exe.
std::filesystem::path CabinetReader::ExtractInto(std::size_t index, const std::filesystem::path& folder) const {
    if (index >= m_members.size()) {
        throw CabinetError("The cabinet has no member " + std::to_string(index) + ".");
    }
    const std::optional<std::filesystem::path> relative = SafeMemberPath(m_members[index].name);
    if (!relative) {
        throw CabinetError("The member name \"" + m_members[index].name + "\" would leave the folder.");
    }
    // Held through unique_ptr so each step can replace it, closing the directory above as the walk
    // moves down.
    auto directory =
        std::make_unique<Descriptor>(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory->Get() < 0) {
        throw CabinetError(SystemText("Cannot open the folder", folder));
    }
    std::filesystem::path reached = folder;
    const std::filesystem::path leaf = relative->filename();
    for (const std::filesystem::path& part : relative->parent_path()) {
        reached /= part;
        // EEXIST lets an existing part be entered; the openat below then decides whether it is a
        // real folder.
        if (::mkdirat(directory->Get(), part.c_str(), 0755) != 0 && errno != EEXIST) {
            throw CabinetError(SystemText("Cannot make the folder", reached));
        }
        auto next = std::make_unique<Descriptor>(
            ::openat(directory->Get(), part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (next->Get() < 0) {
            throw CabinetError(SystemText("Cannot enter the folder (a link is not followed)", reached));
        }
        directory = std::move(next);
    }
    // A leaf that exists as anything but a plain file, a link included, is refused; a missing leaf
    // is fine.
    struct stat existing {};
    if (::fstatat(directory->Get(), leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 &&
        !S_ISREG(existing.st_mode)) {
        throw CabinetError("Will not replace " + (reached / leaf).string() + ": it is not a plain file.");
    }
    std::random_device random;
    std::string temporary;
    int fd = -1;
    // Up to 16 random names are tried while a name is taken; any other error stops at once.
    for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
        temporary = "." + leaf.string() + "." + std::to_string(random()) + ".part";
        fd = ::openat(directory->Get(), temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                      0644);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        throw CabinetError(SystemText("Cannot create a file in", reached));
    }
    {
        const Descriptor out(fd);
        m_state->system.writeFd = out.Get();
        const int code = m_state->decompressor->extract(m_state->decompressor, m_state->files[index], "member");
        m_state->system.writeFd = -1;
        // fsync makes the bytes reach the disk before the rename puts the file in place.
        if (code != MSPACK_ERR_OK || ::fsync(out.Get()) != 0) {
            ::unlinkat(directory->Get(), temporary.c_str(), 0);
            throw CabinetError("The member " + m_members[index].name + " cannot be extracted: " +
                               (code != MSPACK_ERR_OK ? ErrorText(code) : std::string("it could not be saved")) +
                               ".");
        }
    }
    // Within one directory rename replaces any old file in one step, so it stays whole until the
    // new one is complete.
    if (::renameat(directory->Get(), temporary.c_str(), directory->Get(), leaf.c_str()) != 0) {
        ::unlinkat(directory->Get(), temporary.c_str(), 0);
        throw CabinetError(SystemText("Cannot replace", reached / leaf));
    }
    return reached / leaf;
}

}  // namespace plat
