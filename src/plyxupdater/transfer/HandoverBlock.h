#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace plyxupdater {

// The block plyxupdater hands to its satellite `updater` when it must
// replace its own executable. Little-endian, laid out as:
//
//   0     4     hUpdaterProcess     the satellite's descriptor of plyxupdater's process
//   4     4     hStartedEvent       the satellite's descriptor it signals once it runs
//   8     4     sourceListOffset    always 2068
//   12    4     targetListOffset    2068 + source list size
//   16    1024  szFilesKey          NUL-terminated registry path of the component's Files key
//   1040  1024  restartCommandLine  NUL-terminated command line restarting plyxupdater
//   2064  1     isContinuation      1 when plyxupdater runs as a continuation
//   2065  3     padding             zero
//   2068  n     szSourceFiles       NUL-terminated paths ended by an empty one
//   2068+n m    szTargetFiles       the same; the i-th source replaces the i-th target
//
// The block travels in an anonymous memory file that the satellite inherits
// as descriptor 3, never under a name another program could open or make
// first; the two descriptors inside it are inherited too.
struct HandoverBlock {
    static constexpr std::size_t kFieldSize = 1024;
    static constexpr std::uint32_t kListsOffset = 2068;
    // Paths the satellite works with are at most this long.
    static constexpr std::size_t kMaxPath = 4095;
    static constexpr std::size_t kMaxEntries = 255;

    std::int32_t updaterProcess = -1;
    std::int32_t startedEvent = -1;
    std::string filesKey;
    std::string restartCommandLine;
    bool isContinuation = false;
    std::vector<std::string> sources;
    std::vector<std::string> targets;
};

// A block that cannot be written, or bytes that are no valid block.
class HandoverError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The bytes of a block, exactly as large as its content. Throws HandoverError
// for a text field that does not fit its 1024 bytes with the terminator, an
// empty or over-long path, a NUL inside a text, or lists of other lengths.
std::string WriteHandoverBlock(const HandoverBlock& block);

// Reads and checks a block: offsets inside it and where the writer puts them,
// every text terminated inside its field or list, lists of one length with
// at least one pair. Throws HandoverError saying what is wrong.
HandoverBlock ReadHandoverBlock(std::string_view bytes);

// The descriptor numbers the satellite receives.
inline constexpr int kHandoverBlockDescriptor = 3;
inline constexpr int kHandoverProcessDescriptor = 4;
inline constexpr int kHandoverStartedDescriptor = 5;

enum class SatelliteStart {
    Started,        // the satellite runs and has the block
    EndedEarly,     // it ended without taking the block
    CannotStart,    // no block or the program could not be started
    Cancelled,      // the update was cancelled, or the wait passed its limit
};

struct SatelliteStartResult {
    SatelliteStart outcome = SatelliteStart::CannotStart;
    std::string error;  // what failed, for the log
};

// Starts the satellite program with the block (descriptors 3 to 5 as above;
// the block's two descriptor fields are filled here) and waits until it
// signals that it runs or ends. The wait is bounded and stops with `cancel`.
SatelliteStartResult StartSatellite(const std::filesystem::path& satellite, HandoverBlock block,
                                    const std::atomic<bool>* cancel,
                                    std::chrono::milliseconds limit = std::chrono::minutes(2));

// The satellite's side. Reads and checks the block of descriptor 3 and
// checks that the two descriptors it names are open; nullopt with `error`
// set when there is none or it is not valid.
std::optional<HandoverBlock> ReceiveHandover(std::string& error);
// Tells plyxupdater that the satellite runs; it may end now.
void SignalStarted(const HandoverBlock& block);
// Waits until plyxupdater has ended; false when it still runs at the limit.
bool WaitForUpdaterEnd(const HandoverBlock& block, std::chrono::milliseconds limit);

}  // namespace plyxupdater
