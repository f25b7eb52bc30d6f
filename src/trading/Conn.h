#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace plat {
class ArchiveReader;
class ArchiveWriter;
}  // namespace plat

namespace TRAPI {

// A profile's type code: market << 16 | broker.
enum ConnType : std::int32_t {
    CONN_FOREX_SIM = 0x10001,
    CONN_FOREX_PLYX = 0x10002,
    CONN_STOCKS_SIM = 0x20001,
    CONN_STOCKS_DRV = 0x20003,
    CONN_FUTURES_GVX = 0x30004,
};

// Everything needed to log in for one kind of connection: the data-service
// account, the broker account and the broker's own settings. Held by shared
// pointer everywhere; one class per broker.
//
// The saved record (Write, ReadConn): 4-byte little-endian integers, and each
// text as its Windows-1252 bytes followed by one zero byte:
//   type code, reserved 1, reserved 2, profile name, user name, password,
//   type code again (check value), then the subclass's texts.
//
// Passwords never go into the record: Write leaves both password fields
// empty and keeps the passwords in the desktop's secret store
// (plat::Services::FindSecretStore) under the service "connections" and the
// account "<type code as 0x%x>:service:<data-service user>" for the
// data-service password and "<type code as 0x%x>:broker:<broker user>" for a
// broker profile's broker password. ReadConn takes a password from the
// record when an older file carries one, else from the secret store; the next
// Write moves it into the store. Without a secret store nothing is
// remembered and the login asks for the password.
class Conn {
public:
    // Stored-password marks: the password was remembered (read from a
    // record or from the secret store), not typed in this run.
    static constexpr std::uint32_t kServicePasswordStored = 1;
    static constexpr std::uint32_t kBrokerPasswordStored = 2;

    explicit Conn(std::int32_t typeCode) : m_typeCode(typeCode) {}
    virtual ~Conn() = default;
    Conn(const Conn&) = delete;
    Conn& operator=(const Conn&) = delete;

    // The broker account. A simulator profile has none of its own: these
    // act on the data-service user name and password.
    virtual const std::string& GetUser() const { return m_userName; }
    virtual const std::string& GetPassword() const { return m_password; }
    virtual void SetUser(const std::string& user) { m_userName = user; }
    virtual void SetPassword(const std::string& password) { m_password = password; }

    // Appends the record and keeps its non-empty passwords in the secret
    // store (see the class comment).
    virtual void Write(plat::ArchiveWriter& out) const;
    // Reads the rest of a record whose type code was already taken. False
    // when the check value differs from the type code; throws
    // plat::ArchiveError when the bytes end inside the record.
    virtual bool Read(plat::ArchiveReader& in);

    std::int32_t GetTypeCode() const { return m_typeCode; }
    int GetMarket() const { return static_cast<int>(static_cast<std::uint32_t>(m_typeCode) >> 16); }
    int GetBroker() const { return static_cast<int>(m_typeCode & 0xFFFF); }

    // The data-service account, whatever the broker.
    const std::string& GetUserNameRef() const { return m_userName; }
    const std::string& GetPasswordRef() const { return m_password; }
    void AssignUserName(const std::string& userName) { m_userName = userName; }
    void AssignPassword(const std::string& password) { m_password = password; }

    // MD5 of the whole data-service password's single-byte characters, as 32
    // lower-case hexadecimal digits: what the data service's logon sends.
    std::string GetPasswordDigest() const;

    std::uint32_t GetStoredPasswordMarks() const { return m_storedPasswordMarks; }

    // Set by the login once the data-service logon has been posted; not stored.
    bool IsOnline() const { return m_online; }
    void SetOnline(bool online) { m_online = online; }

    // Fills the empty passwords from the secret store, marking the ones found
    // as stored. ReadConn does this for every profile it reads.
    void RecallPasswords();
    // Removes the profile's passwords from the secret store, for a login that
    // no longer remembers them. False when the store could not be reached.
    bool ForgetPasswords() const;

protected:
    // Whether the broker account is apart from the data-service account.
    virtual bool HasBrokerAccount() const { return false; }
    void MarkPasswordStored(std::uint32_t mark) { m_storedPasswordMarks |= mark; }

private:
    std::uint32_t m_storedPasswordMarks = 0;
    std::int32_t m_typeCode;
    std::string m_profileName;
    std::string m_userName;
    std::string m_password;
    std::int32_t m_reserved1 = 0;
    std::int32_t m_reserved2 = 0;
    bool m_online = false;
};

// The profile class of the type code's broker (low 16 bits): 1 Conn,
// 2 PLYX::Conn_PLYX, 3 DRV::Conn_DRV, 4 GVX::Conn_GVX; empty for any other.
// The market half is not checked.
std::shared_ptr<Conn> CreateConn(std::int32_t typeCode);

// One record. Empty when no bytes are left, when the type code names no class
// (the rest of that record stays unread, so what follows cannot be trusted)
// or when the check value differs. Throws plat::ArchiveError when the bytes
// end inside a record. Fills the passwords the record lacks from the secret
// store. A saved connection file is read with ReadConnRecords.
std::shared_ptr<Conn> ReadConn(plat::ArchiveReader& in);

// The records of a saved connection file (the bytes after its header). A
// damaged record costs only itself: records have no length, so reading goes on
// at the next byte where a whole record reads, and the bytes passed over are
// kept, so that writing the file back loses none of them.
struct ConnRecords {
    std::vector<std::shared_ptr<Conn>> profiles;  // in file order
    std::vector<std::string> damaged;             // each run of unreadable bytes, in file order
};
ConnRecords ReadConnRecords(std::string_view bytes);
// The profiles' records, then the damaged bytes as they were read.
void WriteConnRecords(plat::ArchiveWriter& out, const std::vector<std::shared_ptr<Conn>>& profiles,
                      const std::vector<std::string>& damaged);

// The type code's or bare broker code's name, shown by the login and the
// About box.
std::string GetConnTypeName(std::int32_t value);

namespace DRV {

// The stock broker's profile.
class Conn_DRV : public Conn {
public:
    explicit Conn_DRV(std::int32_t typeCode) : Conn(typeCode) {}

    const std::string& GetUser() const override { return m_brokerUser; }
    const std::string& GetPassword() const override { return m_brokerPassword; }
    void SetUser(const std::string& user) override { m_brokerUser = user; }
    void SetPassword(const std::string& password) override { m_brokerPassword = password; }
    void Write(plat::ArchiveWriter& out) const override;
    bool Read(plat::ArchiveReader& in) override;

protected:
    bool HasBrokerAccount() const override { return true; }

private:
    std::string m_brokerUser;
    std::string m_brokerPassword;
};

}  // namespace DRV

namespace GVX {

// The futures broker's profile.
class Conn_GVX : public Conn {
public:
    explicit Conn_GVX(std::int32_t typeCode) : Conn(typeCode) {}

    const std::string& GetUser() const override { return m_brokerUser; }
    const std::string& GetPassword() const override { return m_brokerPassword; }
    void SetUser(const std::string& user) override { m_brokerUser = user; }
    void SetPassword(const std::string& password) override { m_brokerPassword = password; }
    // Broker part: broker user, broker password, the stored flag as "1" or
    // "0", server host. Any text but "1" reads as false.
    void Write(plat::ArchiveWriter& out) const override;
    bool Read(plat::ArchiveReader& in) override;

    const std::string& GetServerRef() const { return m_server; }
    void SetServer(const std::string& server) { m_server = server; }
    bool GetStoredFlag() const { return m_stored; }
    void SetStoredFlag(bool stored) { m_stored = stored; }

protected:
    bool HasBrokerAccount() const override { return true; }

private:
    bool m_stored = false;
    std::string m_server;
    std::string m_brokerUser;
    std::string m_brokerPassword;
};

}  // namespace GVX

namespace PLYX {

// The forex broker's profile.
class Conn_PLYX : public Conn {
public:
    explicit Conn_PLYX(std::int32_t typeCode) : Conn(typeCode) {}

    const std::string& GetUser() const override { return m_brokerUser; }
    const std::string& GetPassword() const override { return m_brokerPassword; }
    void SetUser(const std::string& user) override { m_brokerUser = user; }
    void SetPassword(const std::string& password) override { m_brokerPassword = password; }
    // Broker part: broker user, broker password, connection kind, server URL.
    void Write(plat::ArchiveWriter& out) const override;
    bool Read(plat::ArchiveReader& in) override;

    // "Real" or "Demo".
    const std::string& GetAccountTypeRef() const { return m_accountType; }
    void SetAccountType(const std::string& accountType) { m_accountType = accountType; }
    const std::string& GetServerUrlRef() const { return m_serverUrl; }
    void SetServerUrl(const std::string& serverUrl) { m_serverUrl = serverUrl; }

protected:
    bool HasBrokerAccount() const override { return true; }

private:
    std::string m_accountType;
    std::string m_serverUrl;
    std::string m_brokerUser;
    std::string m_brokerPassword;
};

}  // namespace PLYX

// The profile as one broker's class, or empty when it is of another class.
std::shared_ptr<DRV::Conn_DRV> CastToConnDRV(const std::shared_ptr<Conn>& conn);
std::shared_ptr<GVX::Conn_GVX> CastToConnGVX(const std::shared_ptr<Conn>& conn);
std::shared_ptr<PLYX::Conn_PLYX> CastToConnPLYX(const std::shared_ptr<Conn>& conn);

}  // namespace TRAPI
