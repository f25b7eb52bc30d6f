// Unpacks any bytes as the package of flag pictures (a gzip-compressed tar
// archive) into a folder: nothing is written outside it, and a package that
// is refused writes nothing at all.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "PrivateFolder.h"
#include "updates/FlagPackage.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fs::path folder = fuzzing::PrivateFolder() / "Flags";
    std::error_code ignored;
    fs::remove_all(folder, ignored);
    fs::create_directory(folder);
    const app::FlagPackageResult result =
        app::UnpackFlagPackage(std::string_view(reinterpret_cast<const char*>(data), size), folder);
    if (result.outcome == app::FlagPackageResult::Outcome::Refused) {
        Check(fs::is_empty(folder));
    }
    for (const auto& entry : fs::directory_iterator(fuzzing::PrivateFolder())) {
        Check(entry.path() == folder);
    }
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        Check(!entry.is_symlink());
    }
    return 0;
}
