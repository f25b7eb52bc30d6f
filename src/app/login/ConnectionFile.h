#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "trading/Conn.h"

// The saved connection files, one per edition in the data folder: a header
// (0x92, "QSI", CR LF, the edition's signature word, 0x1A, LF, 0) and then
// the profile records back to back (TRAPI::Conn's record), with no count or
// trailer. The passwords are never in the file: the records go out with
// empty password fields and the passwords to the secret store (TRAPI::Conn).

// What tells the editions' logins apart where they share everything else.
struct EditionLogin {
    int edition;                 // foundation::kEdition...
    std::string_view fileName;   // "QX_CONN_FUT.bin" ...
    std::string_view signature;  // "KOV_FUT_CONNECTIONS" ...
    int market;                  // foundation::kMarket...
    int broker;                  // foundation::kBroker...
    std::int32_t brokerTypeCode;
};

// The edition's row; futures for any number that names no edition.
const EditionLogin& EditionLoginOf(int edition);

// The 28 bytes of the futures and stocks header, the 27 of the forex one.
std::string ConnectionFileHeader(const EditionLogin& login);
std::filesystem::path ConnectionFilePath(const EditionLogin& login);

struct SavedConnections {
    // In file order: the profiles of the edition's broker, and of the
    // simulator for the edition's market.
    std::vector<std::shared_ptr<TRAPI::Conn>> profiles;
    // Runs of bytes that held no readable record, written back as they were.
    std::vector<std::string> damaged;
};

// The largest file read; a larger one is no connection file of ours.
inline constexpr std::uintmax_t kMaxConnectionFileSize = 64 * 1024;

// Nothing, and the file left as it is, when it is missing, unreadable, too
// large or its header is not the edition's. Profiles of other brokers are
// skipped (and gone at the next save). A file whose records hold passwords
// (as an older release wrote them) is rewritten at once without them, the
// passwords going to the secret store.
SavedConnections LoadConnections(const EditionLogin& login);

// Rewrites the file with the header, the profiles in order, then the damaged
// runs (by temporary file and rename; owner-only for a new file). The
// profiles' passwords go to the secret store. False when it could not be
// written; the old file then stays.
bool SaveConnections(const EditionLogin& login, const std::vector<std::shared_ptr<TRAPI::Conn>>& profiles,
                     const std::vector<std::string>& damaged);
