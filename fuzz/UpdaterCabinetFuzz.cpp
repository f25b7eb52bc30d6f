// Extracts any bytes as an update cabinet the way plyxupdater does: whatever
// the member names, nothing is written outside the target folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "PrivateFolder.h"
#include "plyxupdater/transfer/CabDecompressor.h"

namespace {

struct SkippingCallback : plyxupdater::CCABDecompressorCallback {
    bool OnArchiveError(const std::string&, int) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fs::path folder = fuzzing::PrivateFolder();
    const fs::path cabinet = folder / "input.cab";
    const fs::path target = folder / "target";
    std::error_code ignored;
    fs::remove_all(target, ignored);
    std::ofstream(cabinet, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    plyxupdater::CCABDecompressor decompressor;
    SkippingCallback callback;
    decompressor.SetCallback(&callback);
    decompressor.Extract(cabinet, nullptr, target, true);
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path() != cabinet && entry.path() != target) {
            std::abort();  // something landed beside the target folder
        }
    }
    // The member patterns take any text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t half = text.size() / 2;
    plyxupdater::MemberChosen({text.substr(0, half)}, text.substr(half));
    return 0;
}
