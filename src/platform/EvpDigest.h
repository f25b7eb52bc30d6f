/*
 * Wraps an OpenSSL EVP digest context. Construction initializes it for one algorithm, and Add and
 * AddFile feed bytes over any number of calls. Hex finishes the digest and spells it out in
 * lower-case hex.
 */
#pragma once

#include <openssl/evp.h>

#include <array>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

namespace plat::detail {

// One OpenSSL message digest, fed a chunk at a time and read as lower-case hex.
class EvpDigest {
public:
    // Throws when the context cannot be allocated or the algorithm cannot be initialized. name
    // appears only in error messages.
    EvpDigest(const EVP_MD* kind, const char* name) : m_context(EVP_MD_CTX_new()), m_name(name) {
        if (!m_context || EVP_DigestInit_ex(m_context.get(), kind, nullptr) != 1) {
            throw std::runtime_error(std::string(name) + " is not available");
        }
    }

    void Add(const void* data, size_t size) { EVP_DigestUpdate(m_context.get(), data, size); }

    // Feeds the whole file; throws std::runtime_error when it cannot be read.
    void AddFile(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        if (!in) {
            throw std::runtime_error("cannot open " + file.string() + " for its " + m_name + " digest");
        }
        std::array<char, 64 * 1024> buffer;
        // The last read is usually short and sets end-of-file, but gcount still counts its bytes,
        // so the tail of the file is fed before the loop ends.
        while (in) {
            in.read(buffer.data(), buffer.size());
            Add(buffer.data(), static_cast<size_t>(in.gcount()));
        }
        // bad() marks a real read error, unlike the fail and eof bits that a normal end of file
        // leaves.
        if (in.bad()) {
            throw std::runtime_error("cannot read " + file.string() + " for its " + m_name + " digest");
        }
    }

    std::string Hex() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
        unsigned int length = 0;
        EVP_DigestFinal_ex(m_context.get(), digest.data(), &length);
        static constexpr char kDigits[] = "0123456789abcdef";
        std::string hex;
        // Each byte gives two digits, high nibble first: the byte 0x3c gives "3c". The count of
        // bytes comes from the digest kind.
        for (unsigned int i = 0; i < length; ++i) {
            hex += kDigits[digest[i] >> 4];
            hex += kDigits[digest[i] & 0xF];
        }
        return hex;
    }

private:
    struct ContextDeleter {
        void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
    };

    std::unique_ptr<EVP_MD_CTX, ContextDeleter> m_context;
    std::string m_name;
};

}  // namespace plat::detail
