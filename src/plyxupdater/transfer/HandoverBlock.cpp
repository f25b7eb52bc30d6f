/*
 * Passes a hand-over block from the updater to a detached satellite process and lets the two
 * coordinate around it. The block is a fixed-layout byte string: little-endian 32-bit numbers and
 * two NUL-terminated text areas at fixed offsets, a continuation byte, then a source path list and
 * a target path list, each a run of NUL-terminated paths closed by an empty one. StartSatellite
 * writes it into a sealed memory file and passes that file, a process descriptor of itself and the
 * write end of a pipe to the satellite, then waits for one byte on the pipe. The satellite calls
 * ReceiveHandover and then SignalStarted, and can use WaitForUpdaterEnd to wait until the updater
 * has exited.
 */
#include "plyxupdater/transfer/HandoverBlock.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <system_error>

#include "platform/Process.h"

namespace plyxupdater {
namespace {

// Byte offsets: four 32-bit numbers, then two text areas 1024 bytes apart, then the continuation
// byte at 2064.
constexpr std::size_t kProcessField = 0;
constexpr std::size_t kStartedField = 4;
constexpr std::size_t kSourceOffsetField = 8;
constexpr std::size_t kTargetOffsetField = 12;
constexpr std::size_t kFilesKeyField = 16;
constexpr std::size_t kRestartField = 1040;
constexpr std::size_t kContinuationField = 2064;

// Writes the least significant byte first. bytes must already be long enough, and
// WriteHandoverBlock sizes it before any write.
void PutU32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
}

// Casts through unsigned char so a byte above 127 is not sign-extended into the higher bits.
std::uint32_t GetU32(std::string_view bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    }
    return value;
}

// The text must leave at least one byte of its area free; since the block is zero-filled, that
// byte becomes the terminator GetText needs. A NUL inside the text would cut it short when read
// back.
void PutText(std::string& bytes, std::size_t at, const std::string& text, const char* field) {
    if (text.size() >= HandoverBlock::kFieldSize) {
        throw HandoverError(std::string(field) + " does not fit the hand-over block");
    }
    if (text.find('\0') != std::string::npos) {
        throw HandoverError(std::string(field) + " holds a NUL character");
    }
    std::memcpy(bytes.data() + at, text.data(), text.size());
}

std::string GetText(std::string_view bytes, std::size_t at, const char* field) {
    // The terminator must lie inside the area, otherwise the field counts as unterminated.
    const std::string_view area = bytes.substr(at, HandoverBlock::kFieldSize);
    const std::size_t end = area.find('\0');
    if (end == std::string_view::npos) {
        throw HandoverError(std::string(field) + " is not terminated");
    }
    return std::string(area.substr(0, end));
}

// Each path takes its length plus one NUL, plus one byte for the empty path that ends the list:
// {a, bc} needs 2 + 3 + 1 = 6 bytes.
std::size_t ListSize(const std::vector<std::string>& paths) {
    std::size_t size = 1;
    for (const std::string& path : paths) {
        size += path.size() + 1;
    }
    return size;
}

void CheckPaths(const std::vector<std::string>& paths, const char* list) {
    // An empty path would read back as the end of the list, so it is refused together with
    // over-long paths and lists longer than kMaxEntries.
    if (paths.empty() || paths.size() > HandoverBlock::kMaxEntries) {
        throw HandoverError(std::string(list) + " must hold 1 to 255 paths");
    }
    for (const std::string& path : paths) {
        if (path.empty() || path.size() > HandoverBlock::kMaxPath || path.find('\0') != std::string::npos) {
            throw HandoverError(std::string(list) + " holds an empty, over-long or broken path");
        }
    }
}

// The paths of a list starting at `at`, and where the list ends.
std::vector<std::string> GetList(std::string_view bytes, std::size_t at, std::size_t& end, const char* list) {
    std::vector<std::string> paths;
    for (;;) {
        // Reaching the end of the block before the empty path means the list was never closed.
        if (at >= bytes.size()) {
            throw HandoverError(std::string(list) + " runs past the block");
        }
        const std::size_t zero = bytes.find('\0', at);
        if (zero == std::string_view::npos) {
            throw HandoverError(std::string(list) + " is not terminated");
        }
        // Two NULs in a row: the list ends, and end points just past this one.
        if (zero == at) {
            end = at + 1;
            return paths;
        }
        // The same limits as CheckPaths, so only blocks that WriteHandoverBlock could produce get
        // through.
        if (zero - at > HandoverBlock::kMaxPath || paths.size() == HandoverBlock::kMaxEntries) {
            throw HandoverError(std::string(list) + " holds an over-long path or too many paths");
        }
        paths.emplace_back(bytes.substr(at, zero - at));
        at = zero + 1;
    }
}

// A pidfd for this process; it becomes readable when the process ends, which is what
// WaitForUpdaterEnd polls for. The result is -1 when the call fails.
int PidFdOfSelf() {
    return static_cast<int>(::syscall(SYS_pidfd_open, ::getpid(), 0));
}

// Owns one descriptor and closes it once, on Reset or destruction. Copying is deleted so two
// owners never close the same number.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() { Reset(); }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return m_fd; }
    void Reset() {
        if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }

private:
    int m_fd;
};

}  // namespace

std::string WriteHandoverBlock(const HandoverBlock& block) {
    // Both lists are validated before sizing, so every later write stays inside the zero-filled
    // buffer.
    CheckPaths(block.sources, "The source list");
    CheckPaths(block.targets, "The target list");
    if (block.sources.size() != block.targets.size()) {
        throw HandoverError("The source and target lists differ in length");
    }
    const std::size_t sourceSize = ListSize(block.sources);
    std::string bytes(HandoverBlock::kListsOffset + sourceSize + ListSize(block.targets), '\0');
    PutU32(bytes, kProcessField, static_cast<std::uint32_t>(block.updaterProcess));
    PutU32(bytes, kStartedField, static_cast<std::uint32_t>(block.startedEvent));
    PutU32(bytes, kSourceOffsetField, HandoverBlock::kListsOffset);
    // The target list starts right after the empty path that ends the source list.
    PutU32(bytes, kTargetOffsetField, static_cast<std::uint32_t>(HandoverBlock::kListsOffset + sourceSize));
    PutText(bytes, kFilesKeyField, block.filesKey, "The Files key path");
    PutText(bytes, kRestartField, block.restartCommandLine, "The restart command line");
    bytes[kContinuationField] = block.isContinuation ? 1 : 0;
    std::size_t at = HandoverBlock::kListsOffset;
    for (const auto* list : {&block.sources, &block.targets}) {
        for (const std::string& path : *list) {
            std::memcpy(bytes.data() + at, path.data(), path.size());
            at += path.size() + 1;
        }
        ++at;  // the empty path that ends the list
    }
    return bytes;
}

// Accepts exactly the layout WriteHandoverBlock produces: the source list at kListsOffset, the
// target list directly after it, and nothing after the targets.
HandoverBlock ReadHandoverBlock(std::string_view bytes) {
    if (bytes.size() < HandoverBlock::kListsOffset + 4) {
        throw HandoverError("The hand-over block is too short");
    }
    HandoverBlock block;
    block.updaterProcess = static_cast<std::int32_t>(GetU32(bytes, kProcessField));
    block.startedEvent = static_cast<std::int32_t>(GetU32(bytes, kStartedField));
    const std::uint32_t sourceOffset = GetU32(bytes, kSourceOffsetField);
    const std::uint32_t targetOffset = GetU32(bytes, kTargetOffsetField);
    if (sourceOffset != HandoverBlock::kListsOffset) {
        throw HandoverError("The source list is not where the block puts it");
    }
    block.filesKey = GetText(bytes, kFilesKeyField, "The Files key path");
    block.restartCommandLine = GetText(bytes, kRestartField, "The restart command line");
    block.isContinuation = bytes[kContinuationField] != 0;
    std::size_t sourceEnd = 0;
    block.sources = GetList(bytes, sourceOffset, sourceEnd, "The source list");
    if (targetOffset != sourceEnd) {
        throw HandoverError("The target list does not follow the source list");
    }
    std::size_t targetEnd = 0;
    block.targets = GetList(bytes, targetOffset, targetEnd, "The target list");
    if (targetEnd != bytes.size()) {
        throw HandoverError("The hand-over block has bytes after its lists");
    }
    // GetList accepts an empty list, so emptiness and equal lengths are checked once both lists
    // are read.
    if (block.sources.empty() || block.sources.size() != block.targets.size()) {
        throw HandoverError("The hand-over block's lists are empty or differ in length");
    }
    return block;
}

SatelliteStartResult StartSatellite(const std::filesystem::path& satellite, HandoverBlock block,
                                    const std::atomic<bool>* cancel, std::chrono::milliseconds limit) {
    SatelliteStartResult result;
    // The block carries the fixed descriptor numbers the satellite is to see, not this process's
    // own numbers; ReceiveHandover checks for the same constants.
    block.updaterProcess = kHandoverProcessDescriptor;
    block.startedEvent = kHandoverStartedDescriptor;
    std::string bytes;
    try {
        bytes = WriteHandoverBlock(block);
    } catch (const HandoverError& e) {
        result.error = e.what();
        return result;
    }
    // A memory-only file. MFD_CLOEXEC keeps it from other children, and sealing is allowed so it
    // can be frozen below. The write leaves its offset at the end, which does not matter because
    // the reader uses pread at explicit offsets.
    const Fd memory(::memfd_create("plyxupdater-handover", MFD_CLOEXEC | MFD_ALLOW_SEALING));
    if (memory.Get() < 0 || ::write(memory.Get(), bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        result.error = "cannot make the hand-over block: " + std::string(std::strerror(errno));
        return result;
    }
    // The satellite reads what we wrote, and nobody may change it afterwards.
    ::fcntl(memory.Get(), F_ADD_SEALS, F_SEAL_SHRINK | F_SEAL_GROW | F_SEAL_WRITE | F_SEAL_SEAL);
    const Fd self(PidFdOfSelf());
    if (self.Get() < 0) {
        result.error = "cannot make a descriptor of this process: " + std::string(std::strerror(errno));
        return result;
    }
    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of other children; the write end reaches the
    // satellite only through passDescriptors.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.error = "cannot make the start event: " + std::string(std::strerror(errno));
        return result;
    }
    const Fd startedRead(pipeFds[0]);
    Fd startedWrite(pipeFds[1]);
    try {
        plat::ProcessOptions options;
        // Three descriptors go to the satellite: the block, this process and the write end of the
        // start event.
        options.passDescriptors = {memory.Get(), self.Get(), startedWrite.Get()};
        options.workingFolder = satellite.parent_path();
        plat::StartDetached({satellite.string()}, options);
    } catch (const std::exception& e) {
        result.error = e.what();
        return result;
    }
    // Only the satellite holds the write end now: its end closes the pipe.
    startedWrite.Reset();
    // The deadline covers only the wait, not the start above.
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // Cancelling and timing out give the same outcome and message.
        if ((cancel && cancel->load()) || std::chrono::steady_clock::now() >= deadline) {
            result.outcome = SatelliteStart::Cancelled;
            result.error = "the satellite did not report in time";
            return result;
        }
        pollfd poll{startedRead.Get(), POLLIN, 0};
        // Waits in slices of 100 ms so that cancel and the deadline are noticed soon after they
        // change.
        const int ready = ::poll(&poll, 1, 100);
        if (ready < 0 && errno != EINTR) {
            result.error = "cannot wait for the satellite: " + std::string(std::strerror(errno));
            return result;
        }
        if (ready > 0) {
            char signal = 0;
            const ssize_t count = ::read(startedRead.Get(), &signal, 1);
            // One byte is the satellite's start signal. End of file, or a read error, means every
            // write end closed without sending it.
            result.outcome = count == 1 ? SatelliteStart::Started : SatelliteStart::EndedEarly;
            if (count != 1) {
                result.error = "the satellite ended without taking the hand-over block";
            }
            return result;
        }
    }
}

// Runs in the satellite: reads the block from kHandoverBlockDescriptor and checks it. On any
// failure, error gets the reason and nothing is returned.
std::optional<HandoverBlock> ReceiveHandover(std::string& error) {
    struct stat info {};
    // A memory file shows up as a regular file; anything else, or a closed descriptor, means no
    // block was passed.
    if (::fstat(kHandoverBlockDescriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = "no hand-over block was passed";
        return std::nullopt;
    }
    // The largest block two full lists can make: kMaxEntries paths of kMaxPath bytes plus a NUL
    // each, twice, plus the two empty paths that end the lists.
    constexpr off_t kLargest = HandoverBlock::kListsOffset + 2 * HandoverBlock::kMaxEntries * (HandoverBlock::kMaxPath + 1) + 2;
    if (info.st_size < static_cast<off_t>(HandoverBlock::kListsOffset) || info.st_size > kLargest) {
        error = "the hand-over block has an impossible size";
        return std::nullopt;
    }
    std::string bytes(static_cast<std::size_t>(info.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        // pread at explicit offsets ignores the descriptor's shared position. A short read is
        // repeated, and a read of 0 before the end counts as failure.
        const ssize_t count = ::pread(kHandoverBlockDescriptor, bytes.data() + done, bytes.size() - done,
                                      static_cast<off_t>(done));
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            error = "the hand-over block cannot be read";
            return std::nullopt;
        }
        done += static_cast<std::size_t>(count);
    }
    ::close(kHandoverBlockDescriptor);
    // The block descriptor is closed once its bytes are read; parsing works on the copy.
    try {
        HandoverBlock block = ReadHandoverBlock(bytes);
        // The block must name exactly the agreed descriptor numbers, and F_GETFD confirms that
        // both are open in this process.
        if (block.updaterProcess != kHandoverProcessDescriptor || block.startedEvent != kHandoverStartedDescriptor ||
            ::fcntl(kHandoverProcessDescriptor, F_GETFD) < 0 || ::fcntl(kHandoverStartedDescriptor, F_GETFD) < 0) {
            error = "the hand-over block names descriptors that were not passed";
            return std::nullopt;
        }
        return block;
    } catch (const HandoverError& e) {
        error = e.what();
        return std::nullopt;
    }
}

// Writes the one byte StartSatellite waits for, retrying while interrupted, then closes the write
// end. If the write fails, only the close happens, and StartSatellite reads that as an early end.
void SignalStarted(const HandoverBlock& block) {
    const char signal = 1;
    while (::write(block.startedEvent, &signal, 1) < 0 && errno == EINTR) {
    }
    ::close(block.startedEvent);
}

// Polls the pidfd, which becomes readable once the updater ends. Returns true then, and false at
// the deadline or on a poll error.
bool WaitForUpdaterEnd(const HandoverBlock& block, std::chrono::milliseconds limit) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    for (;;) {
        // The remaining time is recomputed on each pass, so interrupted polls do not stretch the
        // wait.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd poll{block.updaterProcess, POLLIN, 0};
        // Each poll waits at most one second and never past the deadline.
        const int ready = ::poll(&poll, 1, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready > 0) {
            return true;
        }
        if (ready < 0 && errno != EINTR) {
            return false;
        }
    }
}

}  // namespace plyxupdater
