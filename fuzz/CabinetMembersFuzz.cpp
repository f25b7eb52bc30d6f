// Opens any bytes as an update cabinet and extracts what it can: a member the
// update takes lands below the target folder, and nothing is written outside.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "CabinetInput.h"
#include "companions/crateswap/CabinetUpdate.h"
#include "platform/cabinet/Cabinet.h"

namespace {

void Check(bool condition) {
    if (!condition) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    namespace fs = std::filesystem;
    const fuzzing::CabinetInput input = fuzzing::WriteCabinetInput(data, size);
    const fs::path& target = input.target;
    fs::create_directory(target);
    try {
        const plat::CabinetReader reader(input.cabinet);
        for (std::size_t i = 0; i < reader.Members().size(); ++i) {
            const plat::CabinetMember& member = reader.Members()[i];
            const std::optional<std::string> name = crateswap::AcceptedMemberName(member.name);
            if (name) {
                Check(plat::SafeMemberPath(*name).has_value());
            }
            // Members a damaged header makes huge are not worth the disk.
            if (member.size > (1u << 20)) {
                continue;
            }
            try {
                const fs::path written = reader.ExtractInto(i, target);
                const std::string inside = fs::weakly_canonical(written).string();
                Check(inside.rfind(fs::weakly_canonical(target).string() + "/", 0) == 0);
            } catch (const plat::CabinetError&) {
            }
        }
    } catch (const plat::CabinetError&) {
    }
    Check(fuzzing::OnlyCabinetAndTarget(input));
    return 0;
}
