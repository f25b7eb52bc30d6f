#pragma once

// The files of a cabinet target's run in the private folder: the input bytes
// as "input.cab" and the "target" folder, emptied, that extraction writes
// into.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "PrivateFolder.h"

namespace fuzzing {

struct CabinetInput {
    std::filesystem::path cabinet;
    std::filesystem::path target;
};

inline CabinetInput WriteCabinetInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path& folder = PrivateFolder();
    CabinetInput input{folder / "input.cab", folder / "target"};
    std::error_code ignored;
    std::filesystem::remove_all(input.target, ignored);
    std::ofstream(input.cabinet, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return input;
}

// Whether the private folder holds nothing beside the input and the target
// folder.
inline bool OnlyCabinetAndTarget(const CabinetInput& input) {
    for (const auto& entry : std::filesystem::directory_iterator(PrivateFolder())) {
        if (entry.path() != input.cabinet && entry.path() != input.target) {
            return false;
        }
    }
    return true;
}

}  // namespace fuzzing
