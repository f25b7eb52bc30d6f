/*
 * Tests the connection file of each edition. Profiles must save and load with their passwords kept
 * in a secret store. A file of the wrong shape must be refused and left untouched. Damaged bytes
 * between records must survive a save. Clear-text passwords from an older layout must move to the
 * store on the first load. The fixture binds an in-memory store per test, and Profile builds
 * profiles carrying both the data-service and the broker accounts.
 */
#include "app/login/ConnectionFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "foundation/Edition.h"
#include "platform/Archive.h"
#include "platform/MemorySecretStore.h"
#include "platform/Services.h"
#include "testing/TestEnvironment.h"

namespace {

class ConnectionFileTest : public ::testing::Test {
protected:
    // The store returned by the bind is kept so the destructor can put it back, and no test's
    // secrets reach another.
    ConnectionFileTest() : m_previousStore(plat::Services::BindSecretStore(&m_secrets)) {}
    ~ConnectionFileTest() override { plat::Services::BindSecretStore(m_previousStore); }

    static std::string FileBytes(const EditionLogin& login) {
        return plat::ReadFileBytes(ConnectionFilePath(login));
    }
    static void WriteBytes(const EditionLogin& login, const std::string& bytes) {
        std::ofstream(ConnectionFilePath(login), std::ios::binary) << bytes;
    }
    // One profile's record as Write emits it, without a header, for building files by hand.
    static std::string Record(const std::shared_ptr<TRAPI::Conn>& conn) {
        plat::ArchiveWriter out;
        conn->Write(out);
        return out.Take();
    }

    testing_support::TestEnvironment m_environment;
    plat::MemorySecretStore m_secrets;
    plat::SecretStore* m_previousStore;
};

std::shared_ptr<TRAPI::Conn> Profile(std::int32_t typeCode, const std::string& user,
                                     const std::string& password) {
    std::shared_ptr<TRAPI::Conn> conn = TRAPI::CreateConn(typeCode);
    // The data-service account is the same for every profile; only the broker account varies.
    conn->AssignUserName("trader@example.com");
    conn->AssignPassword("service secret");
    conn->SetUser(user);
    conn->SetPassword(password);
    return conn;
}

TEST_F(ConnectionFileTest, EachEditionsFileRoundTripsWithoutItsPasswords) {
    const struct {
        int edition;
        std::size_t headerSize;
        std::int32_t broker;
        std::int32_t simulator;
        std::int32_t other;
    } cases[] = {
        {foundation::kEditionFutures, 28, 0x30004, 0x30001, 0x10002},
        {foundation::kEditionForex, 27, 0x10002, 0x10001, 0x20001},
        {foundation::kEditionStocks, 28, 0x20003, 0x20001, 0x30004},
    };
    // Each edition saves its broker profile, its simulator profile and one profile of another
    // edition's broker. The header must have the listed size and open the file.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.edition);
        const EditionLogin& login = EditionLoginOf(c.edition);
        ASSERT_EQ(ConnectionFileHeader(login).size(), c.headerSize);
        const auto broker = Profile(c.broker, "broker user", "broker secret");
        const auto simulator = Profile(c.simulator, "trader@example.com", "service secret");
        ASSERT_TRUE(SaveConnections(login, {broker, simulator, Profile(c.other, "x", "y")}, {}));

        const std::string bytes = FileBytes(login);
        EXPECT_EQ(bytes.substr(0, c.headerSize), ConnectionFileHeader(login));
        // Both passwords contain the word secret, so a password written to disk in any form fails
        // here.
        EXPECT_EQ(bytes.find("secret"), std::string::npos) << "no password in the file";
        EXPECT_EQ(
            std::filesystem::status(ConnectionFilePath(login)).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

        const SavedConnections saved = LoadConnections(login);
        ASSERT_EQ(saved.profiles.size(), 2u) << "the other broker's profile is skipped";
        EXPECT_EQ(saved.profiles[0]->GetTypeCode(), c.broker);
        EXPECT_EQ(saved.profiles[0]->GetUser(), "broker user");
        // The broker password comes back from the secret store, and the data-service password
        // comes back through GetPasswordRef.
        EXPECT_EQ(saved.profiles[0]->GetPassword(), "broker secret") << "from the secret store";
        EXPECT_EQ(saved.profiles[0]->GetPasswordRef(), "service secret");
        EXPECT_EQ(saved.profiles[1]->GetTypeCode(), c.simulator);
        EXPECT_TRUE(saved.damaged.empty());
    }
}

TEST_F(ConnectionFileTest, AFileThatIsNotTheEditionsIsRefusedAndLeftAsItIs) {
    const EditionLogin& forex = EditionLoginOf(foundation::kEditionForex);
    const std::string header = ConnectionFileHeader(forex);
    const std::string record = Record(Profile(0x10002, "u", ""));
    std::string futuresHeader = ConnectionFileHeader(EditionLoginOf(foundation::kEditionFutures));
    // Each case must give no profiles and no damaged records, and must leave the bytes exactly as
    // written.
    const std::string cases[] = {
        futuresHeader + record,                                      // another edition's 28-byte header
        header.substr(0, 20),                                        // cut inside the header
        std::string(header).replace(1, 3, "QSX") + record,           // a damaged signature
        header + record + std::string(kMaxConnectionFileSize, 'x'),  // far too large
        std::string(5000, '\xff'),
    };
    for (const std::string& bytes : cases) {
        WriteBytes(forex, bytes);
        const SavedConnections saved = LoadConnections(forex);
        EXPECT_TRUE(saved.profiles.empty()) << bytes.size();
        EXPECT_TRUE(saved.damaged.empty());
        EXPECT_EQ(FileBytes(forex), bytes) << "left untouched";
    }
}

TEST_F(ConnectionFileTest, DamagedBytesBetweenRecordsCostOnlyThemselvesAndAreKept) {
    const EditionLogin& stocks = EditionLoginOf(foundation::kEditionStocks);
    const std::string first = Record(Profile(0x20003, "first", ""));
    const std::string second = Record(Profile(0x20003, "second", ""));
    // The length 5 is passed because the literal holds a NUL, where the pointer constructor would
    // stop.
    const std::string garbage("\x07\x00\x09\x00\x01", 5);
    WriteBytes(stocks, ConnectionFileHeader(stocks) + first + garbage + second);

    SavedConnections saved = LoadConnections(stocks);
    ASSERT_EQ(saved.profiles.size(), 2u);
    EXPECT_EQ(saved.profiles[1]->GetUser(), "second");
    ASSERT_EQ(saved.damaged.size(), 1u);
    EXPECT_EQ(saved.damaged[0], garbage);

    // Saving the second profile with the kept damaged bytes writes them after the records: header,
    // then second, then garbage.
    ASSERT_TRUE(SaveConnections(stocks, {saved.profiles[1]}, saved.damaged));
    EXPECT_EQ(FileBytes(stocks), ConnectionFileHeader(stocks) + second + garbage);
}

TEST_F(ConnectionFileTest, PasswordsAnOlderReleaseWroteInTheClearMoveToTheSecretStoreAtOnce) {
    const EditionLogin& stocks = EditionLoginOf(foundation::kEditionStocks);
    plat::ArchiveWriter record;
    record.WriteInt32(0x20003);
    record.WriteInt32(0);
    record.WriteInt32(0);
    // The lengths 35 and 26 count the embedded NULs. The first string starts with one, so without
    // its length it would be empty.
    record.WriteBytes(std::string("\0trader@example.com\0service secret\0", 35));
    record.WriteInt32(0x20003);
    record.WriteBytes(std::string("broker user\0broker secret\0", 26));
    WriteBytes(stocks, ConnectionFileHeader(stocks) + record.Bytes());

    const SavedConnections saved = LoadConnections(stocks);
    ASSERT_EQ(saved.profiles.size(), 1u);
    EXPECT_EQ(saved.profiles[0]->GetPasswordRef(), "service secret");
    EXPECT_EQ(saved.profiles[0]->GetPassword(), "broker secret");
    EXPECT_EQ(FileBytes(stocks).find("secret"), std::string::npos);
    // The broker password is filed under the profile's type code, the word broker and the user
    // name.
    EXPECT_EQ(m_secrets.Lookup("connections", "0x20003:broker:broker user"), "broker secret");

    // A second load still finds the password although the file no longer holds it.
    const SavedConnections again = LoadConnections(stocks);
    ASSERT_EQ(again.profiles.size(), 1u);
    EXPECT_EQ(again.profiles[0]->GetPassword(), "broker secret");
}

}  // namespace
