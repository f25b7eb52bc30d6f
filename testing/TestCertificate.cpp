/*
 * Builds a self-signed P-256 certificate for localhost in memory: a fresh key, a random positive
 * serial, a validity window, CA extensions and a SHA-256 signature, exported as PEM. OpenSSL
 * objects are held in unique_ptrs with their matching free functions. Every call goes through
 * Check, which throws on the first failure while the pointers free what was made.
 */
#include "testing/TestCertificate.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <memory>
#include <stdexcept>

namespace testing_support {
namespace {

// Binds an OpenSSL free function into a deleter type, so each alias below frees its object with
// the matching call.
template <typename T, void (*Free)(T*)>
struct OpenSslDeleter {
    void operator()(T* object) const { Free(object); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, OpenSslDeleter<EVP_PKEY, EVP_PKEY_free>>;
using CertPtr = std::unique_ptr<X509, OpenSslDeleter<X509, X509_free>>;
using BioPtr = std::unique_ptr<BIO, OpenSslDeleter<BIO, BIO_free_all>>;
using BignumPtr = std::unique_ptr<BIGNUM, OpenSslDeleter<BIGNUM, BN_free>>;
using ExtensionPtr = std::unique_ptr<X509_EXTENSION, OpenSslDeleter<X509_EXTENSION, X509_EXTENSION_free>>;

void Check(bool ok, const char* what) {
    if (!ok) {
        throw std::runtime_error(std::string("test certificate: ") + what + " failed");
    }
}

void AddExtension(X509* cert, int nid, const char* value) {
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    // Issuer and subject are both this certificate, as it signs itself; the "hash" subject key
    // identifier reads the public key, which is set before these calls.
    X509V3_set_ctx(&context, cert, cert, nullptr, nullptr, 0);
    ExtensionPtr extension(X509V3_EXT_conf_nid(nullptr, &context, nid, value));
    Check(extension != nullptr, value);
    Check(X509_add_ext(cert, extension.get(), -1) == 1, "adding an extension");
}

template <typename Writer>
std::string ToPem(Writer write) {
    BioPtr bio(BIO_new(BIO_s_mem()));
    // The && keeps write from being called on a null BIO.
    Check(bio != nullptr && write(bio.get()) == 1, "writing PEM");
    char* data = nullptr;
    // The memory BIO's data has no terminating NUL, so the string is built from the returned
    // length.
    const long size = BIO_get_mem_data(bio.get(), &data);
    return std::string(data, static_cast<size_t>(size));
}

}  // namespace

TestCertificate TestCertificate::Generate() {
    KeyPtr key(EVP_PKEY_Q_keygen(nullptr, nullptr, "EC", "P-256"));
    Check(key != nullptr, "key generation");

    CertPtr cert(X509_new());
    Check(cert != nullptr, "X509_new");
    Check(X509_set_version(cert.get(), X509_VERSION_3) == 1, "setting the version");
    // A random serial, so two certificates of one run never look alike.
    unsigned char serial[8];
    Check(RAND_bytes(serial, sizeof serial) == 1, "RAND_bytes");
    // Clearing the top bit keeps the eight bytes a positive big-endian integer, as a serial number
    // must be.
    serial[0] &= 0x7F;
    BignumPtr serialNumber(BN_bin2bn(serial, sizeof serial, nullptr));
    Check(serialNumber && BN_to_ASN1_INTEGER(serialNumber.get(), X509_get_serialNumber(cert.get())),
          "setting the serial");
    // Valid from an hour ago, so clocks a little apart do not matter.
    Check(X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600) != nullptr, "setting notBefore");
    // X509_gmtime_adj offsets from the current time, so the certificate expires one day after it
    // is made.
    Check(X509_gmtime_adj(X509_getm_notAfter(cert.get()), 24 * 3600) != nullptr, "setting notAfter");
    X509_NAME* name = X509_get_subject_name(cert.get());
    Check(X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                                     reinterpret_cast<const unsigned char*>("localhost"), -1, -1, 0) == 1,
          "setting the name");
    Check(X509_set_issuer_name(cert.get(), name) == 1, "setting the issuer");
    Check(X509_set_pubkey(cert.get(), key.get()) == 1, "setting the key");
    // CA:TRUE and keyCertSign let a client trust this certificate directly as its own root.
    AddExtension(cert.get(), NID_basic_constraints, "critical,CA:TRUE");
    AddExtension(cert.get(), NID_key_usage, "critical,digitalSignature,keyCertSign");
    AddExtension(cert.get(), NID_subject_key_identifier, "hash");
    AddExtension(cert.get(), NID_subject_alt_name, "DNS:localhost,IP:127.0.0.1");
    Check(X509_sign(cert.get(), key.get(), EVP_sha256()) > 0, "signing");

    TestCertificate result;
    result.certificatePem = ToPem([&](BIO* bio) { return PEM_write_bio_X509(bio, cert.get()); });
    result.privateKeyPem = ToPem([&](BIO* bio) {
        return PEM_write_bio_PrivateKey(bio, key.get(), nullptr, nullptr, 0, nullptr, nullptr);
    });
    return result;
}

}  // namespace testing_support
