#pragma once

#include <string>

namespace testing_support {

// A self-signed certificate for "localhost" and 127.0.0.1 with its private
// key, made fresh in memory for each test. A TLS stand-in serves it, and the
// client under test is told to trust it; nothing is trusted machine-wide.
struct TestCertificate {
    std::string certificatePem;
    std::string privateKeyPem;

    // Throws std::runtime_error when OpenSSL cannot make one.
    static TestCertificate Generate();
};

}  // namespace testing_support
