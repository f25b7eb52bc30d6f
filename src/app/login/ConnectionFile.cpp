/*
 * Reads and writes the per-edition file of saved login profiles. EditionLoginOf picks the
 * edition's row, which supplies the file name, the header signature and the broker and market used
 * for filtering. LoadConnections checks the size and header, decodes the records, rewrites the
 * file when re-encoding them changes its bytes, and then keeps only the edition's profiles.
 * SaveConnections writes the header and records back atomically.
 */
#include "app/login/ConnectionFile.h"

#include <system_error>

#include "foundation/BrokerAndMarketCodes.h"
#include "foundation/DebugTrace.h"
#include "foundation/Edition.h"
#include "foundation/Folders.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"

namespace {

// The first row, futures, is also the fallback for an unknown edition number.
constexpr EditionLogin kEditionLogins[] = {
    {foundation::kEditionFutures, "QX_CONN_FUT.bin", "KOV_FUT_CONNECTIONS", foundation::kMarketFutures,
     foundation::kBrokerFutures, TRAPI::CONN_FUTURES_GVX},
    {foundation::kEditionForex, "QX_CONN_FX.bin", "KOV_FX_CONNECTIONS", foundation::kMarketForex,
     foundation::kBrokerForex, TRAPI::CONN_FOREX_PLYX},
    {foundation::kEditionStocks, "QX_CONN_STK.bin", "KOV_STK_CONNECTIONS", foundation::kMarketStocks,
     foundation::kBrokerStocks, TRAPI::CONN_STOCKS_DRV},
};

// A profile is kept if its broker is the edition's broker, or if it is a simulator profile on the
// edition's market.
bool KeptBy(const EditionLogin& login, const TRAPI::Conn& conn) {
    return conn.GetBroker() == login.broker ||
           (conn.GetBroker() == foundation::kBrokerSimulator && conn.GetMarket() == login.market);
}

}  // namespace

const EditionLogin& EditionLoginOf(int edition) {
    for (const EditionLogin& login : kEditionLogins) {
        if (login.edition == edition) {
            return login;
        }
    }
    return kEditionLogins[0];
}

std::string ConnectionFileHeader(const EditionLogin& login) {
    // Futures: 6 bytes, then the 19-letter signature, then 0x1A and LF, then the NUL, for 28 bytes
    // in all. The NUL is appended as a char because a string literal would stop at it.
    std::string header("\x92QSI\r\n");
    header += login.signature;
    header += "\x1A\n";
    header += '\0';
    return header;
}

std::filesystem::path ConnectionFilePath(const EditionLogin& login) {
    return GetDataFolder(false) / login.fileName;
}

SavedConnections LoadConnections(const EditionLogin& login) {
    SavedConnections saved;
    const std::filesystem::path path = ConnectionFilePath(login);
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // The size is checked before the read, and a missing file's error gives an empty result.
    if (error || size > kMaxConnectionFileSize) {
        return saved;
    }
    std::string bytes;
    try {
        bytes = plat::ReadFileBytes(path);
    } catch (const std::system_error&) {
        return saved;
    }
    const std::string header = ConnectionFileHeader(login);
    // The size is checked again after the read in case the file changed in between. A file shorter
    // than the header fails the compare.
    if (bytes.size() > kMaxConnectionFileSize || bytes.compare(0, header.size(), header) != 0) {
        return saved;
    }
    TRAPI::ConnRecords records = TRAPI::ReadConnRecords(std::string_view(bytes).substr(header.size()));
    // Records of an older release carry their passwords in the clear: written
    // back, they keep them only in the secret store.
    plat::ArchiveWriter rewritten;
    rewritten.WriteBytes(header);
    TRAPI::WriteConnRecords(rewritten, records.profiles, records.damaged);
    // The rewrite re-encodes every record, other brokers' included, because the filtering comes
    // after it. An unchanged encoding leaves the file untouched.
    if (rewritten.Bytes() != bytes) {
        try {
            plat::WriteFileAtomically(path, rewritten.Bytes());
        } catch (const std::system_error& failure) {
            // A failed rewrite is only traced, and the profiles still load.
            DebugTrace("Saved connections with clear passwords not rewritten: %s\n", failure.what());
        }
    }
    for (std::shared_ptr<TRAPI::Conn>& conn : records.profiles) {
        if (KeptBy(login, *conn)) {
            saved.profiles.push_back(std::move(conn));
        }
    }
    saved.damaged = std::move(records.damaged);
    return saved;
}

bool SaveConnections(const EditionLogin& login, const std::vector<std::shared_ptr<TRAPI::Conn>>& profiles,
                     const std::vector<std::string>& damaged) {
    plat::ArchiveWriter out;
    out.WriteBytes(ConnectionFileHeader(login));
    TRAPI::WriteConnRecords(out, profiles, damaged);
    try {
        plat::WriteFileAtomically(ConnectionFilePath(login), out.Bytes());
    } catch (const std::system_error& failure) {
        DebugTrace("Saved connections not written: %s\n", failure.what());
        return false;
    }
    return true;
}
