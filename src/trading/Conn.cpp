/*
 * Writes connection profiles to a byte archive and reads them back, moving their passwords between
 * the record and the desktop secret store. CreateConn picks the class from the type code's low 16
 * bits; the base Read then takes the shared fields and each subclass follows with its broker
 * texts, so each class's Write and Read must list fields in the same order. A whole file goes
 * through ReadConnRecords, which passes byte by byte over damaged records and keeps the skipped
 * bytes for WriteConnRecords. After each profile is read, RecallPasswords fills the passwords its
 * record lacked.
 */
#include "trading/Conn.h"

#include <algorithm>

#include "platform/Archive.h"
#include "platform/CodePage.h"
#include "platform/Md5.h"
#include "platform/SecretStore.h"
#include "platform/Services.h"
#include "platform/StrFormat.h"

namespace TRAPI {
namespace {

constexpr const char* kSecretService = "connections";

// A zero byte would end the text early and shift every later field, so a
// text is cut before one.
void WriteConnText(plat::ArchiveWriter& out, const std::string& text) {
    // The text is cut at its first zero and then converted, so "ab\0cd" is written as "ab" plus
    // the terminating zero.
    const std::string bytes = plat::Utf8ToCp1252(text.substr(0, text.find('\0')));
    out.WriteBytes(bytes);
    out.WriteUInt8(0);
}

std::string ReadConnText(plat::ArchiveReader& in) {
    std::string bytes;
    for (;;) {
        // A missing terminator becomes an ArchiveError, which TryReadRecord treats as no record at
        // this place.
        if (in.AtEnd()) {
            throw plat::ArchiveError("connection record: a text has no terminating zero byte");
        }
        const char c = static_cast<char>(in.ReadUInt8());
        if (c == '\0') {
            return plat::Cp1252ToUtf8(bytes);
        }
        bytes += c;
    }
}

std::string SecretAccount(std::int32_t typeCode, const char* role, const std::string& user) {
    // E.g. type code 0x20003, role "broker" and user "u1" give "0x20003:broker:u1".
    return plat::StrFormat("0x%x:%s:", static_cast<unsigned>(typeCode), role) + user;
}

// The record without the passwords of the secret store.
std::shared_ptr<Conn> ReadRecord(plat::ArchiveReader& in) {
    // Only an exhausted reader yields null without error; a tail of one to three bytes throws
    // below.
    if (in.AtEnd()) {
        return nullptr;
    }
    if (in.Remaining() < sizeof(std::int32_t)) {
        throw plat::ArchiveError("connection record: the type code is cut short");
    }
    // For an unknown broker code, null comes back with the rest of the record unread.
    std::shared_ptr<Conn> conn = CreateConn(in.ReadInt32());
    if (!conn || !conn->Read(in)) {
        return nullptr;
    }
    return conn;
}

// The whole record at the reader's place, or empty when none starts there.
std::shared_ptr<Conn> TryReadRecord(plat::ArchiveReader& in) {
    try {
        return ReadRecord(in);
    } catch (const plat::ArchiveError&) {
        return nullptr;
    }
}

}  // namespace

void Conn::Write(plat::ArchiveWriter& out) const {
    out.WriteInt32(m_typeCode);
    out.WriteInt32(m_reserved1);
    out.WriteInt32(m_reserved2);
    WriteConnText(out, m_profileName);
    WriteConnText(out, m_userName);
    // The password slot is always written empty; the passwords go to the secret store below.
    WriteConnText(out, std::string());
    // The check value that Read compares with the type code.
    out.WriteInt32(m_typeCode);

    // The record is complete before the store is sought, so a missing store leaves the written
    // bytes unchanged.
    plat::SecretStore* store = plat::Services::FindSecretStore();
    if (store == nullptr) {
        return;
    }
    if (!m_password.empty()) {
        store->Store(kSecretService, SecretAccount(m_typeCode, "service", m_userName), m_password);
    }
    // GetUser and GetPassword are virtual, so for a broker subclass they name the broker account.
    if (HasBrokerAccount() && !GetPassword().empty()) {
        store->Store(kSecretService, SecretAccount(m_typeCode, "broker", GetUser()), GetPassword());
    }
}

// ReadRecord has already taken the type code, so reading starts at reserved 1.
bool Conn::Read(plat::ArchiveReader& in) {
    m_reserved1 = in.ReadInt32();
    m_reserved2 = in.ReadInt32();
    m_profileName = ReadConnText(in);
    m_userName = ReadConnText(in);
    m_password = ReadConnText(in);
    if (!m_password.empty()) {
        MarkPasswordStored(kServicePasswordStored);
    }
    // A mismatch answers false after the base texts are consumed; subclasses then return before
    // reading their own texts.
    return in.ReadInt32() == m_typeCode;
}

std::string Conn::GetPasswordDigest() const {
    // Hashes the Windows-1252 bytes rather than the UTF-8 text.
    return plat::Md5Hex(plat::Utf8ToCp1252(m_password));
}

void Conn::RecallPasswords() {
    plat::SecretStore* store = plat::Services::FindSecretStore();
    if (store == nullptr) {
        return;
    }
    // Only empty passwords are looked up, so one from the record or set in this run is never
    // overwritten.
    if (m_password.empty()) {
        if (auto found = store->Lookup(kSecretService, SecretAccount(m_typeCode, "service", m_userName))) {
            m_password = std::move(*found);
            MarkPasswordStored(kServicePasswordStored);
        }
    }
    if (HasBrokerAccount() && GetPassword().empty()) {
        if (auto found = store->Lookup(kSecretService, SecretAccount(m_typeCode, "broker", GetUser()))) {
            SetPassword(*found);
            MarkPasswordStored(kBrokerPasswordStored);
        }
    }
}

bool Conn::ForgetPasswords() const {
    plat::SecretStore* store = plat::Services::FindSecretStore();
    if (store == nullptr) {
        // With no store there is nothing to remove, which counts as success.
        return true;
    }
    bool removed = store->Remove(kSecretService, SecretAccount(m_typeCode, "service", m_userName));
    if (HasBrokerAccount()) {
        // Both removals are attempted even if the first fails; true only when each attempted
        // removal answered true.
        removed = store->Remove(kSecretService, SecretAccount(m_typeCode, "broker", GetUser())) && removed;
    }
    return removed;
}

std::shared_ptr<Conn> CreateConn(std::int32_t typeCode) {
    // Only the low 16 bits choose the class, so 0x10002 and 0x20002 both make a Conn_PLYX that
    // keeps its full code.
    switch (typeCode & 0xFFFF) {
        case 1:
            return std::make_shared<Conn>(typeCode);
        case 2:
            return std::make_shared<PLYX::Conn_PLYX>(typeCode);
        case 3:
            return std::make_shared<DRV::Conn_DRV>(typeCode);
        case 4:
            return std::make_shared<GVX::Conn_GVX>(typeCode);
        default:
            return nullptr;
    }
}

std::shared_ptr<Conn> ReadConn(plat::ArchiveReader& in) {
    // Unlike ReadConnRecords, archive errors propagate from here.
    std::shared_ptr<Conn> conn = ReadRecord(in);
    if (conn) {
        conn->RecallPasswords();
    }
    return conn;
}

ConnRecords ReadConnRecords(std::string_view bytes) {
    ConnRecords records;
    // damagedFrom equal to bytes.size() means no damaged run is open.
    std::size_t damagedFrom = bytes.size();
    const auto endDamage = [&](std::size_t end) {
        if (damagedFrom < end) {
            records.damaged.emplace_back(bytes.substr(damagedFrom, end - damagedFrom));
        }
        damagedFrom = bytes.size();
    };
    std::size_t position = 0;
    // E.g. a good record at 0 to 39, unreadable bytes 40 to 42 and a good record from 43: the
    // failures at 40, 41 and 42 set damagedFrom to 40, then the read at 43 succeeds and
    // endDamage(43) saves bytes 40 to 42 as one run.
    while (position < bytes.size()) {
        // Each attempt reads a fresh reader over the suffix, so in.Position() afterwards is that
        // record's length.
        plat::ArchiveReader in(bytes.substr(position));
        if (const std::shared_ptr<Conn> conn = TryReadRecord(in)) {
            endDamage(position);
            conn->RecallPasswords();
            records.profiles.push_back(conn);
            position += in.Position();
        } else {
            damagedFrom = std::min(damagedFrom, position);
            ++position;
        }
    }
    // Closes a damaged run that reaches the end of the bytes.
    endDamage(bytes.size());
    return records;
}

void WriteConnRecords(plat::ArchiveWriter& out, const std::vector<std::shared_ptr<Conn>>& profiles,
                      const std::vector<std::string>& damaged) {
    // Profiles come first and damaged runs after, so damaged bytes land after all records, not in
    // their old places.
    for (const std::shared_ptr<Conn>& conn : profiles) {
        conn->Write(out);
    }
    for (const std::string& bytes : damaged) {
        out.WriteBytes(bytes);
    }
}

std::string GetConnTypeName(std::int32_t value) {
    // Every full type code exceeds 0xFFFF, so it cannot match a bare broker code 1 to 4.
    switch (value) {
        case CONN_FOREX_SIM:
            return "Forex: Historical Trade Simulator";
        case CONN_FOREX_PLYX:
            return "Forex: Live PLYX Demo or Real Account";
        case CONN_STOCKS_SIM:
            return "Stocks: Historical Trade Simulator";
        case CONN_STOCKS_DRV:
            return "Stocks: Live Dravik Stocks Account";
        case CONN_FUTURES_GVX:
            return "Futures: Live Gravex Futures Account";
        case 1:
            return "Talvo Simulator";
        case 2:
            return "PLYX Forex";
        case 3:
            return "Dravik Stocks";
        case 4:
            return "Gravex Futures";
        default:
            return "Unlabled connection type (" + std::to_string(value) + ")";
    }
}

namespace DRV {

void Conn_DRV::Write(plat::ArchiveWriter& out) const {
    Conn::Write(out);
    WriteConnText(out, m_brokerUser);
    // The broker password slot stays empty; the base Write has already stored it through the
    // overridden GetPassword.
    WriteConnText(out, std::string());
}

bool Conn_DRV::Read(plat::ArchiveReader& in) {
    if (!Conn::Read(in)) {
        return false;
    }
    m_brokerUser = ReadConnText(in);
    m_brokerPassword = ReadConnText(in);
    if (!m_brokerPassword.empty()) {
        MarkPasswordStored(kBrokerPasswordStored);
    }
    return true;
}

}  // namespace DRV

namespace GVX {

void Conn_GVX::Write(plat::ArchiveWriter& out) const {
    Conn::Write(out);
    WriteConnText(out, m_brokerUser);
    WriteConnText(out, std::string());
    // Written as the text "1" or "0"; Read compares with "1" exactly.
    WriteConnText(out, m_stored ? "1" : "0");
    WriteConnText(out, m_server);
}

bool Conn_GVX::Read(plat::ArchiveReader& in) {
    if (!Conn::Read(in)) {
        return false;
    }
    m_brokerUser = ReadConnText(in);
    m_brokerPassword = ReadConnText(in);
    if (!m_brokerPassword.empty()) {
        MarkPasswordStored(kBrokerPasswordStored);
    }
    m_stored = ReadConnText(in) == "1";
    m_server = ReadConnText(in);
    return true;
}

}  // namespace GVX

namespace PLYX {

void Conn_PLYX::Write(plat::ArchiveWriter& out) const {
    Conn::Write(out);
    WriteConnText(out, m_brokerUser);
    WriteConnText(out, std::string());
    WriteConnText(out, m_accountType);
    WriteConnText(out, m_serverUrl);
}

bool Conn_PLYX::Read(plat::ArchiveReader& in) {
    if (!Conn::Read(in)) {
        return false;
    }
    m_brokerUser = ReadConnText(in);
    m_brokerPassword = ReadConnText(in);
    if (!m_brokerPassword.empty()) {
        MarkPasswordStored(kBrokerPasswordStored);
    }
    m_accountType = ReadConnText(in);
    m_serverUrl = ReadConnText(in);
    return true;
}

}  // namespace PLYX

// The result shares ownership with conn and is null for another class or a null input.
std::shared_ptr<DRV::Conn_DRV> CastToConnDRV(const std::shared_ptr<Conn>& conn) {
    return std::dynamic_pointer_cast<DRV::Conn_DRV>(conn);
}

std::shared_ptr<GVX::Conn_GVX> CastToConnGVX(const std::shared_ptr<Conn>& conn) {
    return std::dynamic_pointer_cast<GVX::Conn_GVX>(conn);
}

std::shared_ptr<PLYX::Conn_PLYX> CastToConnPLYX(const std::shared_ptr<Conn>& conn) {
    return std::dynamic_pointer_cast<PLYX::Conn_PLYX>(conn);
}

}  // namespace TRAPI
