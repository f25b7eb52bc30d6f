// Reads any text as a release's "listing.txt": a listing it takes holds unique
// names with 32-digit lower-case digests and sizes that add up to its total,
// and reads back the same from what it writes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>

#include "companions/crateswap/FileList.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    crateswap::CFileList list;
    try {
        list.Read(in);
    } catch (const std::runtime_error&) {
        return 0;
    }
    std::int64_t total = 0;
    for (const crateswap::FileListEntry& entry : list.Entries()) {
        Check(!entry.name.empty() && entry.digest.size() == 32 && entry.size >= 0);
        Check(list.Get(entry.name) == entry);
        total += entry.size;
    }
    Check(total == list.TotalSize());
    std::ostringstream out;
    list.Write(out);
    std::istringstream again(out.str());
    crateswap::CFileList reread;
    reread.Read(again);
    Check(reread.Entries() == list.Entries());
    return 0;
}
