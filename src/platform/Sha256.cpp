/*
 * Both functions feed bytes, from memory or from a whole file, into one EvpDigest set up for
 * SHA-256 and return its hexadecimal text.
 */
#include "platform/Sha256.h"

#include "platform/EvpDigest.h"

namespace plat {

std::string Sha256Hex(std::string_view bytes) {
    detail::EvpDigest digest(EVP_sha256(), "SHA-256");
    digest.Add(bytes.data(), bytes.size());
    return digest.Hex();
}

std::string Sha256HexOfFile(const std::filesystem::path& file) {
    detail::EvpDigest digest(EVP_sha256(), "SHA-256");
    digest.AddFile(file);
    return digest.Hex();
}

}  // namespace plat
