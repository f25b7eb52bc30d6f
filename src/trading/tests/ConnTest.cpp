/*
 * Tests connection profiles. CreateConn picks a class from a type code whose high 16 bits are the
 * market and low 16 bits the broker, and GetConnTypeName labels codes. Write and ReadConn
 * round-trip each class's binary record of int32 values and zero-terminated texts. Passwords stay
 * out of the record: they are kept in the secret store bound through plat::Services, under keys
 * built from the type code, a role and a user, and are recalled on read. ReadConnRecords splits a
 * whole file into profiles and damaged byte runs, which WriteConnRecords writes back unchanged.
 */
#include "trading/Conn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <typeinfo>
#include <vector>

#include "platform/Archive.h"
#include "platform/MemorySecretStore.h"
#include "platform/Services.h"

namespace {

using TRAPI::Conn;

// Encodes one int32 exactly as ArchiveWriter writes it, so expected records use the same encoding
// as the code under test.
std::string Int32(std::int32_t value) {
    plat::ArchiveWriter out;
    out.WriteInt32(value);
    return out.Bytes();
}

// A record text: the bytes and the zero byte.
std::string Text(const std::string& bytes) {
    // The zero byte ends the text, so Text("") is that one byte alone.
    return bytes + std::string(1, '\0');
}

// Builds the fields every class writes first. These are the type code, two int32 values set to 0
// here, an empty name text, the data-service user name and its password field. Last comes a check
// value, which must equal the type code for the record to be read.
std::string BaseRecord(std::int32_t typeCode, const std::string& userName, const std::string& password,
                       std::int32_t check) {
    return Int32(typeCode) + Int32(0) + Int32(0) + Text("") + Text(userName) + Text(password) + Int32(check);
}

std::string Write(const Conn& conn) {
    plat::ArchiveWriter out;
    conn.Write(out);
    return out.Take();
}

// Fails the test if a successful read leaves bytes unread, so each class's reader consumes exactly
// its own record; a null result skips this check.
std::shared_ptr<Conn> Read(const std::string& bytes) {
    plat::ArchiveReader in(bytes);
    std::shared_ptr<Conn> conn = TRAPI::ReadConn(in);
    EXPECT_TRUE(!conn || in.AtEnd()) << "a profile read leaves bytes of its record";
    return conn;
}

class ConnTest : public ::testing::Test {
protected:
    // Binds the memory store for this test and keeps the previous binding, which the destructor
    // restores, so other tests never see this store.
    ConnTest() : m_previous(plat::Services::BindSecretStore(&m_secrets)) {}
    ~ConnTest() override { plat::Services::BindSecretStore(m_previous); }

    // Secrets live under the "connections" service, keyed by the type code in hex, a role (service
    // or broker) and a user.
    std::optional<std::string> Secret(const std::string& account) {
        return m_secrets.Lookup("connections", account);
    }

    plat::MemorySecretStore m_secrets;
    plat::SecretStore* m_previous;
};

TEST_F(ConnTest, CreateConnPicksTheClassByBrokerCodeOnly) {
    struct Case {
        std::int32_t typeCode;
        const std::type_info* type;  // null: no profile
        int market;
        int broker;
    };
    // 0x10001 and 0x20001 share broker 1 and both give the base Conn; broker 5 and broker 0 have
    // no class and give null. The market comes from the high half, so 0x30002 is market 3 with
    // broker 2.
    const Case cases[] = {
        {0x10001, &typeid(Conn), 1, 1},
        {0x20001, &typeid(Conn), 2, 1},
        {0x30002, &typeid(TRAPI::PLYX::Conn_PLYX), 3, 2},
        {TRAPI::CONN_STOCKS_DRV, &typeid(TRAPI::DRV::Conn_DRV), 2, 3},
        {TRAPI::CONN_FUTURES_GVX, &typeid(TRAPI::GVX::Conn_GVX), 3, 4},
        {5, nullptr, 0, 5},
        {0x10000, nullptr, 1, 0},
    };
    for (const Case& c : cases) {
        std::shared_ptr<Conn> conn = TRAPI::CreateConn(c.typeCode);
        if (c.type == nullptr) {
            EXPECT_EQ(conn, nullptr) << c.typeCode;
            continue;
        }
        ASSERT_NE(conn, nullptr) << c.typeCode;
        const auto& made = *conn;
        EXPECT_EQ(typeid(made), *c.type) << c.typeCode;
        EXPECT_EQ(conn->GetTypeCode(), c.typeCode);
        EXPECT_EQ(conn->GetMarket(), c.market);
        EXPECT_EQ(conn->GetBroker(), c.broker);
        // Each cast succeeds only for its own broker's class and gives null for the others.
        EXPECT_EQ(TRAPI::CastToConnDRV(conn) != nullptr, c.broker == 3);
        EXPECT_EQ(TRAPI::CastToConnGVX(conn) != nullptr, c.broker == 4);
        EXPECT_EQ(TRAPI::CastToConnPLYX(conn) != nullptr, c.broker == 2);
    }
}

TEST_F(ConnTest, TypeNames) {
    // Full type codes get a market-and-account label and bare broker codes 1 to 4 a broker label.
    // Anything else gets the fallback with the value in decimal, so 0x40001 shows as 262145.
    const std::pair<std::int32_t, const char*> cases[] = {
        {TRAPI::CONN_FOREX_SIM, "Forex: Historical Trade Simulator"},
        {TRAPI::CONN_FOREX_PLYX, "Forex: Live PLYX Demo or Real Account"},
        {TRAPI::CONN_STOCKS_SIM, "Stocks: Historical Trade Simulator"},
        {TRAPI::CONN_STOCKS_DRV, "Stocks: Live Dravik Stocks Account"},
        {TRAPI::CONN_FUTURES_GVX, "Futures: Live Gravex Futures Account"},
        {1, "Talvo Simulator"},
        {2, "PLYX Forex"},
        {3, "Dravik Stocks"},
        {4, "Gravex Futures"},
        {0x40001, "Unlabled connection type (262145)"},
        {-1, "Unlabled connection type (-1)"},
    };
    for (const auto& [value, name] : cases) {
        EXPECT_EQ(TRAPI::GetConnTypeName(value), name);
    }
}

TEST_F(ConnTest, EmptySimulatorRecordIsNineteenBytes) {
    const std::shared_ptr<Conn> conn = TRAPI::CreateConn(TRAPI::CONN_FOREX_SIM);
    // Nineteen bytes (4+4+4+3+4): the type code, two zero int32 values, three empty texts of one
    // zero byte each, and the check copy of the type code.
    const std::string expected(
        "\x01\x00\x01\x00"
        "\0\0\0\0"
        "\0\0\0\0"
        "\0\0\0"
        "\x01\x00\x01\x00",
        19);
    EXPECT_EQ(Write(*conn), expected);

    const std::shared_ptr<Conn> read = Read(expected);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetTypeCode(), TRAPI::CONN_FOREX_SIM);
    EXPECT_EQ(read->GetUserNameRef(), "");
    // An empty password recalls nothing from the store, so no stored-password marks are set.
    EXPECT_EQ(read->GetStoredPasswordMarks(), 0u);
}

// Every class writes its record byte for byte, with empty password fields,
// and puts the passwords in the secret store instead.
TEST_F(ConnTest, RecordsOfEachClassAreExactAndCarryNoPassword) {
    const std::shared_ptr<Conn> sim = TRAPI::CreateConn(TRAPI::CONN_STOCKS_SIM);
    sim->AssignUserName("jos\xc3\xa9@example.com");  // UTF-8 inside, 1252 in the record
    sim->SetPassword("sim-secret");

    const std::shared_ptr<Conn> drv = TRAPI::CreateConn(TRAPI::CONN_STOCKS_DRV);
    drv->AssignUserName("ann@example.com");
    drv->AssignPassword("service-secret");
    drv->SetUser("ann");
    drv->SetPassword("drv-secret");

    const std::shared_ptr<Conn> gvx = TRAPI::CreateConn(TRAPI::CONN_FUTURES_GVX);
    gvx->AssignUserName("bob@example.com");
    gvx->SetUser("bob");
    gvx->SetPassword("gvx-secret");
    TRAPI::CastToConnGVX(gvx)->SetStoredFlag(true);
    TRAPI::CastToConnGVX(gvx)->SetServer("gvx.example.net");

    const std::shared_ptr<Conn> plyx = TRAPI::CreateConn(TRAPI::CONN_FOREX_PLYX);
    plyx->SetUser("cy");
    TRAPI::CastToConnPLYX(plyx)->SetAccountType("Demo");
    TRAPI::CastToConnPLYX(plyx)->SetServerUrl("https://plyx.example.net/api");

    struct Case {
        std::shared_ptr<Conn> conn;
        std::string record;
    };
    // Password fields are empty texts in every record. Broker classes append their broker user and
    // an empty broker-password text. The GVX class then adds its stored flag as the text "1" and
    // its server, and the PLYX class its account type and server URL.
    const Case cases[] = {
        {sim, BaseRecord(0x20001, "jos\xe9@example.com", "", 0x20001)},
        {drv, BaseRecord(0x20003, "ann@example.com", "", 0x20003) + Text("ann") + Text("")},
        {gvx, BaseRecord(0x30004, "bob@example.com", "", 0x30004) + Text("bob") + Text("") + Text("1") +
                  Text("gvx.example.net")},
        {plyx, BaseRecord(0x10002, "", "", 0x10002) + Text("cy") + Text("") + Text("Demo") +
                   Text("https://plyx.example.net/api")},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Write(*c.conn), c.record) << c.conn->GetTypeCode();
    }
    // Store keys use the UTF-8 user name, even though the record holds the converted one.
    EXPECT_EQ(Secret("0x20001:service:jos\xc3\xa9@example.com"), "sim-secret");
    EXPECT_EQ(Secret("0x20003:service:ann@example.com"), "service-secret");
    EXPECT_EQ(Secret("0x20003:broker:ann"), "drv-secret");
    EXPECT_EQ(Secret("0x30004:broker:bob"), "gvx-secret");
    EXPECT_EQ(Secret("0x30004:service:bob@example.com"), std::nullopt);  // empty passwords are not stored
    // The PLYX profile set no broker password, so nothing is stored for it.
    EXPECT_EQ(Secret("0x10002:broker:cy"), std::nullopt);

    // Read back, the passwords come from the store and count as remembered.
    for (const Case& c : cases) {
        // Each record read back refills its passwords from the store and writes back the identical
        // bytes.
        const std::shared_ptr<Conn> read = Read(c.record);
        ASSERT_NE(read, nullptr);
        const auto& readBack = *read;
        const auto& written = *c.conn;
        EXPECT_EQ(typeid(readBack), typeid(written));
        EXPECT_EQ(read->GetUserNameRef(), c.conn->GetUserNameRef());
        EXPECT_EQ(read->GetPasswordRef(), c.conn->GetPasswordRef());
        EXPECT_EQ(read->GetUser(), c.conn->GetUser());
        EXPECT_EQ(read->GetPassword(), c.conn->GetPassword());
        EXPECT_EQ(Write(*read), c.record);
    }
    // Recalling both passwords gives marks of 3, while recalling only the broker password gives
    // kBrokerPasswordStored.
    EXPECT_EQ(Read(cases[1].record)->GetStoredPasswordMarks(), 3u);
    EXPECT_EQ(Read(cases[2].record)->GetStoredPasswordMarks(), Conn::kBrokerPasswordStored);
    EXPECT_EQ(TRAPI::CastToConnGVX(Read(cases[2].record))->GetServerRef(), "gvx.example.net");
    EXPECT_TRUE(TRAPI::CastToConnGVX(Read(cases[2].record))->GetStoredFlag());
    EXPECT_EQ(TRAPI::CastToConnPLYX(Read(cases[3].record))->GetAccountTypeRef(), "Demo");
    EXPECT_EQ(TRAPI::CastToConnPLYX(Read(cases[3].record))->GetServerUrlRef(),
              "https://plyx.example.net/api");
}

TEST_F(ConnTest, OldRecordWithPasswordsIsReadAndMigratedOnSave) {
    // Name, reserved values and texts as an older release wrote them.
    const std::string old = Int32(0x30004) + Int32(7) + Int32(-2) + Text("Main") + Text("eve@example.com") +
                            Text("old-service") + Int32(0x30004) + Text("eve") + Text("old-broker") +
                            Text("0") + Text("host");
    // Passwords found in the record itself are still read, and they count as recalled, with marks
    // of 3.
    const std::shared_ptr<Conn> conn = Read(old);
    ASSERT_NE(conn, nullptr);
    EXPECT_EQ(conn->GetPasswordRef(), "old-service");
    EXPECT_EQ(conn->GetPassword(), "old-broker");
    EXPECT_EQ(conn->GetStoredPasswordMarks(), 3u);
    EXPECT_FALSE(TRAPI::CastToConnGVX(conn)->GetStoredFlag());

    // Saving keeps the name, the values 7 and -2 and the other texts byte for byte, but blanks
    // both password fields and moves the passwords into the store.
    const std::string saved = Write(*conn);
    EXPECT_EQ(saved, Int32(0x30004) + Int32(7) + Int32(-2) + Text("Main") + Text("eve@example.com") +
                         Text("") + Int32(0x30004) + Text("eve") + Text("") + Text("0") + Text("host"));
    EXPECT_EQ(saved.find("old-"), std::string::npos);
    EXPECT_EQ(Secret("0x30004:service:eve@example.com"), "old-service");
    EXPECT_EQ(Secret("0x30004:broker:eve"), "old-broker");

    const std::shared_ptr<Conn> again = Read(saved);
    EXPECT_EQ(again->GetPasswordRef(), "old-service");
    EXPECT_EQ(again->GetPassword(), "old-broker");

    // ForgetPasswords removes the store entries, so a later read of the same record finds no
    // broker password.
    EXPECT_TRUE(again->ForgetPasswords());
    EXPECT_EQ(Secret("0x30004:broker:eve"), std::nullopt);
    EXPECT_EQ(Read(saved)->GetPassword(), "");
}

TEST_F(ConnTest, WithoutSecretStoreNothingIsRemembered) {
    // With no store bound, writing still keeps passwords out of the record, reading recalls none,
    // and ForgetPasswords still reports true.
    plat::Services::BindSecretStore(nullptr);
    const std::shared_ptr<Conn> conn = TRAPI::CreateConn(TRAPI::CONN_STOCKS_DRV);
    conn->AssignUserName("ann@example.com");
    conn->AssignPassword("service-secret");
    conn->SetUser("ann");
    conn->SetPassword("drv-secret");
    const std::string record = Write(*conn);
    EXPECT_EQ(record.find("secret"), std::string::npos);

    const std::shared_ptr<Conn> read = Read(record);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetPasswordRef(), "");
    EXPECT_EQ(read->GetPassword(), "");
    EXPECT_EQ(read->GetStoredPasswordMarks(), 0u);
    EXPECT_TRUE(read->ForgetPasswords());

    // An unreachable store behaves the same.
    plat::Services::BindSecretStore(&m_secrets);
    // While the store is unavailable the write stores nothing. Once the store is back, a read
    // still finds no password.
    m_secrets.SetAvailable(false);
    Write(*conn);
    m_secrets.SetAvailable(true);
    EXPECT_EQ(Read(record)->GetPassword(), "");
}

TEST_F(ConnTest, SimulatorUserIsTheDataServiceUserAndBrokerUserIsItsOwn) {
    // On the simulator class, SetUser and SetPassword set the data-service user and password. On a
    // broker class, SetUser sets the broker user, which is separate from the service user name.
    const std::shared_ptr<Conn> sim = TRAPI::CreateConn(TRAPI::CONN_FOREX_SIM);
    sim->SetUser("sim@example.com");
    sim->SetPassword("pw");
    EXPECT_EQ(sim->GetUserNameRef(), "sim@example.com");
    EXPECT_EQ(sim->GetPasswordRef(), "pw");

    const std::shared_ptr<Conn> plyx = TRAPI::CreateConn(TRAPI::CONN_FOREX_PLYX);
    plyx->AssignUserName("data@example.com");
    plyx->SetUser("broker");
    EXPECT_EQ(plyx->GetUser(), "broker");
    EXPECT_EQ(plyx->GetUserNameRef(), "data@example.com");
}

TEST_F(ConnTest, StoredFlagReadsTrueOnlyForTextOne) {
    // Only the exact text "1" reads as set; "11", "true" and "01" all read as false.
    for (const char* text : {"1", "0", "", "11", "true", "01"}) {
        const std::string record =
            BaseRecord(0x30004, "", "", 0x30004) + Text("") + Text("") + Text(text) + Text("");
        const std::shared_ptr<Conn> conn = Read(record);
        ASSERT_NE(conn, nullptr);
        EXPECT_EQ(TRAPI::CastToConnGVX(conn)->GetStoredFlag(), std::string(text) == "1") << text;
    }
}

TEST_F(ConnTest, RecordsBackToBackAndBadRecords) {
    const std::string sim = BaseRecord(0x10001, "a", "", 0x10001);
    const std::string drv = BaseRecord(0x20003, "b", "", 0x20003) + Text("u") + Text("");
    const std::string both = sim + drv;
    // Successive ReadConn calls on one reader take one record each; at the end of the input
    // ReadConn returns null rather than throwing.
    plat::ArchiveReader in(both);
    EXPECT_EQ(TRAPI::ReadConn(in)->GetUserNameRef(), "a");
    EXPECT_EQ(TRAPI::ReadConn(in)->GetUser(), "u");
    EXPECT_EQ(TRAPI::ReadConn(in), nullptr);  // nothing left

    // A check value that differs, and a broker code with no class.
    EXPECT_EQ(Read(BaseRecord(0x10001, "a", "", 0x10002)), nullptr);
    EXPECT_EQ(Read(BaseRecord(0x20003, "a", "", 0x20001) + Text("u") + Text("")).get(), nullptr);
    const std::string unknown = Int32(0x10009) + "rest";
    plat::ArchiveReader unknownIn(unknown);
    // A type code whose broker has no class returns null after reading only those four bytes,
    // leaving the reader at position 4.
    EXPECT_EQ(TRAPI::ReadConn(unknownIn), nullptr);
    EXPECT_EQ(unknownIn.Position(), 4u);
}

// Every record cut short anywhere, in a fixed field or inside a text, is
// refused with an archive error instead of a read past the end.
TEST_F(ConnTest, TruncatedRecordsThrow) {
    const std::string full =
        BaseRecord(0x30004, "u@example.com", "", 0x30004) + Text("bob") + Text("") + Text("1") + Text("host");
    ASSERT_NE(Read(full), nullptr);
    // Every prefix from one byte to one short of the full record throws ArchiveError, whether the
    // cut falls inside an int32 or inside a text.
    for (std::size_t length = 1; length < full.size(); ++length) {
        const std::string cut = full.substr(0, length);
        plat::ArchiveReader in(cut);
        EXPECT_THROW(TRAPI::ReadConn(in), plat::ArchiveError) << length;
    }
}

TEST_F(ConnTest, TextsAreCutAtAZeroByteSoTheRecordStaysReadable) {
    const std::shared_ptr<Conn> conn = TRAPI::CreateConn(TRAPI::CONN_FOREX_PLYX);
    // A user with an embedded zero byte is written only up to that byte, so it reads back as "ab"
    // and the fields after it stay aligned.
    conn->SetUser(std::string("ab\0cd", 5));
    TRAPI::CastToConnPLYX(conn)->SetAccountType("Real");
    const std::shared_ptr<Conn> read = Read(Write(*conn));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->GetUser(), "ab");
    EXPECT_EQ(TRAPI::CastToConnPLYX(read)->GetAccountTypeRef(), "Real");
}

TEST_F(ConnTest, PasswordDigestCoversTheWholePassword) {
    const std::shared_ptr<Conn> conn = TRAPI::CreateConn(TRAPI::CONN_FOREX_SIM);
    // The empty password and a short one give fixed digests. The two long passwords below differ
    // only in their last character and must give different digests.
    EXPECT_EQ(conn->GetPasswordDigest(), "d47674ac2c7e54972b55dccb0338e717");
    conn->AssignPassword("abc");
    EXPECT_EQ(conn->GetPasswordDigest(), "9098b617171e5464c43a69093fed6963");
    // Two 40-character passwords that differ only after character 31.
    const std::string longA = std::string(39, 'x') + "a";
    conn->AssignPassword(longA);
    const std::string digestA = conn->GetPasswordDigest();
    conn->AssignPassword(std::string(39, 'x') + "b");
    EXPECT_NE(conn->GetPasswordDigest(), digestA);
}

TEST_F(ConnTest, OnlineFlagIsNotStored) {
    const std::shared_ptr<Conn> conn = TRAPI::CreateConn(TRAPI::CONN_FOREX_SIM);
    const std::string offline = Write(*conn);
    // Setting the online flag leaves the written bytes unchanged, and a profile read from a record
    // starts offline.
    conn->SetOnline(true);
    EXPECT_TRUE(conn->IsOnline());
    EXPECT_EQ(Write(*conn), offline);
    EXPECT_FALSE(Read(offline)->IsOnline());
}

// One damaged record of a saved connection file costs only itself: the
// profiles on both sides are read, and writing the list back keeps the
// damaged bytes, so nothing that could not be read is lost.
TEST_F(ConnTest, ConnectionFileKeepsEveryProfileAroundADamagedRecord) {
    const std::string first =
        BaseRecord(0x30004, "first", "", 0x30004) + Text("a") + Text("") + Text("1") + Text("h");
    const std::string last = BaseRecord(0x20003, "last", "", 0x20003) + Text("b") + Text("");
    const std::string gvx =
        BaseRecord(0x30004, "mid", "", 0x30004) + Text("c") + Text("") + Text("0") + Text("");
    struct Case {
        const char* what;
        std::string damaged;
        bool lastReadable;  // false: the damage runs to the end of the file
    };
    // In the first four cases the damaged run sits between two good records. The last case cuts a
    // record so that it runs to the end of the file, leaving only the first profile readable.
    const Case cases[] = {
        {"a broker code with no class", Int32(0x10009) + Text("x") + Text("y"), true},
        {"a check value that differs", BaseRecord(0x10001, "mid", "", 0x10002), true},
        {"stray bytes", std::string("\xff\x01zz", 4), true},
        {"a record cut short", gvx.substr(0, 15), true},
        {"a record cut short at the end of the file", gvx.substr(0, 17), false},
    };
    for (const Case& c : cases) {
        const std::string file = first + c.damaged + (c.lastReadable ? last : "");
        // The damaged bytes come back exactly. Writing the profiles and damaged runs back gives a
        // file of the same size, which reads into the same split.
        const TRAPI::ConnRecords records = TRAPI::ReadConnRecords(file);
        ASSERT_EQ(records.profiles.size(), c.lastReadable ? 2u : 1u) << c.what;
        EXPECT_EQ(records.profiles[0]->GetUserNameRef(), "first") << c.what;
        if (c.lastReadable) {
            EXPECT_EQ(records.profiles[1]->GetUserNameRef(), "last") << c.what;
        }
        ASSERT_EQ(records.damaged.size(), 1u) << c.what;
        EXPECT_EQ(records.damaged[0], c.damaged) << c.what;

        plat::ArchiveWriter out;
        TRAPI::WriteConnRecords(out, records.profiles, records.damaged);
        const std::string written = out.Take();
        EXPECT_EQ(written.size(), file.size()) << c.what;
        const TRAPI::ConnRecords again = TRAPI::ReadConnRecords(written);
        EXPECT_EQ(again.profiles.size(), records.profiles.size()) << c.what;
        EXPECT_EQ(again.damaged, records.damaged) << c.what;
    }
}

TEST_F(ConnTest, ConnectionFileWithoutDamage) {
    const std::string sim = BaseRecord(0x10001, "a", "", 0x10001);
    // Empty input gives no profiles and no damage, while input with no readable record becomes a
    // single damaged run.
    const TRAPI::ConnRecords empty = TRAPI::ReadConnRecords("");
    EXPECT_TRUE(empty.profiles.empty());
    EXPECT_TRUE(empty.damaged.empty());
    const TRAPI::ConnRecords two = TRAPI::ReadConnRecords(sim + sim);
    EXPECT_EQ(two.profiles.size(), 2u);
    EXPECT_TRUE(two.damaged.empty());
    const TRAPI::ConnRecords garbage = TRAPI::ReadConnRecords("garbage");
    EXPECT_TRUE(garbage.profiles.empty());
    EXPECT_EQ(garbage.damaged, std::vector<std::string>{"garbage"});
}

// A profile read from the file gets its passwords from the secret store, as
// one read alone does.
TEST_F(ConnTest, ConnectionFileProfilesRecallTheirPasswords) {
    m_secrets.Store("connections", "0x10001:service:a", "secret");
    // The stray leading bytes don't stop the profile after them from being read, and that profile
    // recalls its password from the store.
    const TRAPI::ConnRecords records = TRAPI::ReadConnRecords("xx" + BaseRecord(0x10001, "a", "", 0x10001));
    ASSERT_EQ(records.profiles.size(), 1u);
    EXPECT_EQ(records.profiles[0]->GetPasswordRef(), "secret");
}

}  // namespace
