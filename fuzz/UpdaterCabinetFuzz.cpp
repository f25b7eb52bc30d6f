// Extracts any bytes as an update cabinet the way plyxupdater does: whatever
// the member names, nothing is written outside the target folder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "CabinetInput.h"
#include "plyxupdater/transfer/CabDecompressor.h"

namespace {

struct SkippingCallback : plyxupdater::CCABDecompressorCallback {
    bool OnArchiveError(const std::string&, int) override { return true; }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzzing::CabinetInput input = fuzzing::WriteCabinetInput(data, size);
    plyxupdater::CCABDecompressor decompressor;
    SkippingCallback callback;
    decompressor.SetCallback(&callback);
    decompressor.Extract(input.cabinet, nullptr, input.target, true);
    if (!fuzzing::OnlyCabinetAndTarget(input)) {
        std::abort();  // something landed beside the target folder
    }
    // The member patterns take any text.
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t half = text.size() / 2;
    plyxupdater::MemberChosen({text.substr(0, half)}, text.substr(half));
    return 0;
}
