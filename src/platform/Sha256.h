#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace plat {

// SHA-256 digests as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view bytes);

// Digest of a whole file; throws std::runtime_error when it cannot be read.
std::string Sha256HexOfFile(const std::filesystem::path& file);

}  // namespace plat
