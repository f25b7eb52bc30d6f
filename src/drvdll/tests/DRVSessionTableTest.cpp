/*
 * Checks the session exports against the handle table behind them: handles count up and are not
 * reused, and each export tried refuses an ended handle with DRV_ERR_NO_SESSION. The DrvTest
 * fixture opens sessions with OpenSession and gathers log text through Log. SessionOf gives the
 * session object behind a handle, so a test can seed accounts or sync results and read back
 * settings. Other tests cover the status texts, copying texts into caller buffers with or without
 * a terminator, account lookup, one-shot sync results, host and port parsing, when the login is
 * reset, and the Eastern UTC offset.
 */
#include <cstring>

#include "DRVExportTexts.h"
#include "DRVTestSupport.h"

namespace {

using drvtest::DrvTest;
using drvtest::SessionOf;

// Each new handle is one above the last one issued, and ending a handle does not free its number:
// the third session gets first + 2, not first.
TEST_F(DrvTest, HandlesCountUpAndAreNeverReused) {
    const DRVSessionHandle first = OpenSession();
    const DRVSessionHandle second = OpenSession();
    EXPECT_EQ(second, first + 1);
    ASSERT_EQ(DRVTerminateSession(first), 0);
    const DRVSessionHandle third = OpenSession();
    EXPECT_EQ(third, first + 2);

    // The ended handle names no session for any export.
    char buffer[64] = {};
    EXPECT_EQ(DRVStart(first), DRV_ERR_NO_SESSION);
    EXPECT_EQ(DRVStop(first), DRV_ERR_NO_SESSION);
    EXPECT_EQ(DRVGetStreamStatus(first), DRV_ERR_NO_SESSION);
    EXPECT_EQ(DRVIsLoggedIn(first), DRV_ERR_NO_SESSION);
    EXPECT_EQ(DRVRegisterSubscriber(first, 1, 2), DRV_ERR_NO_SESSION);
    EXPECT_EQ(DRVSetCallback(first, 0, DRV_CB_STATUS, nullptr), DRV_ERR_NO_SESSION);
    EXPECT_EQ(DRVGetAccountIDs(first, buffer, sizeof buffer), DRV_ERR_NO_SESSION);
    EXPECT_EQ(DRVSetLoginInfo(first, "a", "b"), DRV_ERR_NO_SESSION);
    // A missing session shows here as -1.0 rather than as DRV_ERR_NO_SESSION.
    EXPECT_EQ(DRVGetLastDataTime(first), -1.0);
    // A second terminate of the same handle is refused as well.
    EXPECT_EQ(DRVTerminateSession(first), DRV_ERR_NO_SESSION);
    // Ending one session leaves the other untouched and still idle.
    EXPECT_EQ(DRVGetStreamStatus(second), DRV_STATUS_IDLE);
}

// Each way a terminate can fail writes its own log line. Zero and a never-issued handle write
// INVALID HANDLE! with the number, an ended handle writes BAD SESSION!, and a good one ends with
// ALLDONE.
TEST_F(DrvTest, TerminatingBadHandlesWritesItsOwnLines) {
    const DRVSessionHandle session = OpenSession();
    EXPECT_EQ(DRVTerminateSession(0), DRV_ERR_NO_SESSION);
    EXPECT_EQ(DRVTerminateSession(session + 50), DRV_ERR_NO_SESSION);
    ASSERT_EQ(DRVTerminateSession(session), 0);
    EXPECT_EQ(DRVTerminateSession(session), DRV_ERR_NO_SESSION);
    const std::string log = Log();
    // The number follows the text directly, and the line ends in carriage return and line feed.
    EXPECT_NE(log.find("TERMINATING SESSION: INVALID HANDLE! 0\r\n"), std::string::npos);
    EXPECT_NE(log.find("TERMINATING SESSION: INVALID HANDLE! " + std::to_string(session + 50)),
              std::string::npos);
    EXPECT_NE(log.find("TERMINATING SESSION " + std::to_string(session) + " - ALLDONE"), std::string::npos);
    EXPECT_NE(log.find("TERMINATING SESSION: BAD SESSION!"), std::string::npos);
}

TEST_F(DrvTest, NewSessionIsIdleAndNeverStartedEndsAtOnce) {
    const DRVSessionHandle session = OpenSession();
    char text[32] = {};
    // Passing 31 leaves room in the 32-byte buffer, since the cases below show a zero written
    // right after maxLength characters.
    DRVGetStreamStatusStr(DRVGetStreamStatus(session), text, 31);
    EXPECT_STREQ(text, "Idle");
    EXPECT_EQ(DRVIsLoggedIn(session), 0);
    // No data has come yet, so the last data time is 0.0.
    EXPECT_EQ(DRVGetLastDataTime(session), 0.0);
    EXPECT_EQ(DRVTerminateSession(session), 0);
    // No worker to wait for, so no wait that could run out.
    EXPECT_NE(Log().find("TERMINATING SESSION " + std::to_string(session) + " - ALLDONE"), std::string::npos)
        << Log();
}

// maxLength counts the characters copied, and every case here writes a zero after them. The buffer
// is filled with x first, so a missing zero would break the string compare.
TEST(DRVExportsWithoutSession, VersionAndStatusTexts) {
    EXPECT_EQ(DRVGetDLLVer(), 55);
    struct Case {
        int32_t code;
        int32_t maxLength;
        const char* text;
    };
    // Codes 0 and 14 fall outside the table and get Unknown Status. Code 6 with a limit of 3 keeps
    // only the first three letters of its text, and a limit of 0 writes just the zero.
    const Case cases[] = {{1, 50, "Idle"},
                          {8, 50, "Chunk Timeout"},
                          {13, 50, "Got an Invalid Keep-Alive Response"},
                          {14, 50, "Unknown Status"},
                          {0, 50, "Unknown Status"},
                          {6, 3, "Run"},
                          {6, 0, ""}};
    for (const Case& c : cases) {
        char buffer[64];
        std::memset(buffer, 'x', sizeof buffer);
        DRVGetStreamStatusStr(c.code, buffer, c.maxLength);
        EXPECT_STREQ(buffer, c.text) << c.code;
    }
    // With no buffer, the call must return without writing.
    DRVGetStreamStatusStr(1, nullptr, 10);  // nothing to write to
}

// Account ids are joined with commas and copied with no terminating zero; the '#' fill shows where
// writing stopped.
TEST_F(DrvTest, TextsCopiedWithoutTerminatingZero) {
    const DRVSessionHandle session = OpenSession();
    TAccountInfo a;
    a.accountId = "ABCDE";
    TAccountInfo b;
    b.accountId = "FGHIJ";
    SessionOf(session)->SetAccounts({a, b});

    char buffer[100];
    std::memset(buffer, '#', sizeof buffer);
    // A limit of 5 copies just the first id and returns 5, while 100 copies the whole 11
    // characters and returns 11.
    EXPECT_EQ(DRVGetAccountIDs(session, buffer, 5), 5);
    EXPECT_EQ(std::string(buffer, 6), "ABCDE#");
    EXPECT_EQ(DRVGetAccountIDs(session, buffer, 100), 11);
    EXPECT_EQ(std::string(buffer, 12), "ABCDE,FGHIJ#");
    // A zero limit writes nothing, and a negative limit is returned as given.
    EXPECT_EQ(DRVGetAccountIDs(session, buffer, 0), 0);
    EXPECT_EQ(DRVGetAccountIDs(session, buffer, -3), -3);

    // There are four sites, each followed by a comma, the last included. The buffer is zeroed and
    // one byte is held back, so the copied text ends in a zero.
    const std::string sites =
        "stream1.drv-broker.example,stream2.drv-broker.example,"
        "stream3.drv-broker.example,stream4.drv-broker.example,";
    char sitesBuffer[200] = {};
    EXPECT_EQ(DRVGetStreamingSites(session, sitesBuffer, sizeof sitesBuffer - 1),
              static_cast<int32_t>(sites.size()));
    EXPECT_EQ(std::string(sitesBuffer), sites);
}

// Lookup ignores case, so ACCT01 finds Acct01. The record is filled with 0x5A first, so any field
// left unwritten would show.
TEST_F(DrvTest, AccountInfoFoundWithoutRegardToCase) {
    const DRVSessionHandle session = OpenSession();
    TAccountInfo a;
    a.accountId = "Acct01";
    a.description = std::string(80, 'd');
    a.associatedAccount = true;
    a.streamer = true;
    a.timeout = 55;
    a.amexQuotesDelayed = true;
    a.exchangeStatus = 'P';
    SessionOf(session)->SetAccounts({a});

    AccountInfoRecord record;
    std::memset(&record, 0x5A, sizeof record);
    ASSERT_EQ(DRVGetAccountInfo(session, "ACCT01", &record), 0);
    EXPECT_STREQ(record.accountId, "Acct01");
    // The 80-character description is cut to 63, with a zero after it.
    EXPECT_EQ(std::strlen(record.description), 63u);
    // Flags that are set come back as -1, and unset ones as 0.
    EXPECT_EQ(record.associatedAccount, -1);
    EXPECT_EQ(record.streamer, -1);
    EXPECT_EQ(record.unified, 0);
    EXPECT_EQ(record.timeout, 55);
    EXPECT_EQ(record.amexQuotesDelayed, -1);
    EXPECT_EQ(record.exchangeStatus, 'P');

    std::memset(&record, 0x5A, sizeof record);
    // An unknown id still returns 0, with every byte of the record zeroed.
    ASSERT_EQ(DRVGetAccountInfo(session, "nobody", &record), 0);
    const AccountInfoRecord zero{};
    EXPECT_EQ(std::memcmp(&record, &zero, sizeof record), 0);
}

// StoreSyncResult keeps bytes under a new positive id. DRVGetSyncResult copies them out and drops
// the entry, so a second fetch of the same id gets DRV_ERR_CONDITION.
TEST_F(DrvTest, SyncResultsAreFetchedOnceWithUniqueIds) {
    const DRVSessionHandle session = OpenSession();
    auto s = SessionOf(session);
    const int32_t first = s->StoreSyncResult({1, 2, 3});
    const int32_t second = s->StoreSyncResult({});
    EXPECT_NE(first, second);
    EXPECT_GT(first, 0);

    unsigned char buffer[3] = {};
    // The three-byte buffer matches the stored size, and buffer[2] holds the last byte, 3.
    EXPECT_EQ(DRVGetSyncResult(session, first, buffer), 0);
    EXPECT_EQ(buffer[2], 3);
    EXPECT_EQ(DRVGetSyncResult(session, first, buffer), DRV_ERR_CONDITION);
    // An empty result can be fetched with no buffer at all.
    EXPECT_EQ(DRVGetSyncResult(session, second, nullptr), 0);
    EXPECT_EQ(DRVGetSyncResult(session, second, nullptr), DRV_ERR_CONDITION);
    // Ids keep rising after fetches: the next one is still above the last.
    EXPECT_GT(s->StoreSyncResult({9}), second);
}

// Each setter returns 0, and its value reaches the session's Settings().
TEST_F(DrvTest, SettingsExportsReachTheSession) {
    const DRVSessionHandle session = OpenSession();
    EXPECT_EQ(DRVSetLoginSite(session, "127.0.0.1:8443"), 0);
    EXPECT_EQ(DRVSetWebTradingSite(session, "localhost:9443"), 0);
    EXPECT_EQ(DRVSetStreamingSite(session, "127.0.0.1:8080"), 0);
    EXPECT_EQ(DRVSetCAFile(session, "/tmp/ca.pem"), 0);
    EXPECT_EQ(DRVSetHTTPTimeout(session, 7), 0);
    EXPECT_EQ(DRVSetL1SubFields(session, "0+1+2"), 0);
    EXPECT_EQ(DRVSetSourceApp(session, "APP1"), 0);
    // The null request proxy host reads as an empty host, 82 lands as the request proxy port, and
    // the last argument 5 reads as true.
    EXPECT_EQ(DRVSetProxy(session, "sp", 81, nullptr, 82, "pu", "pp-secret", 5), 0);
    const DRVSessionSettings s = SessionOf(session)->Settings();
    EXPECT_EQ(s.tradingHost, "127.0.0.1:8443");
    EXPECT_EQ(s.webTradingHost, "localhost:9443");
    EXPECT_EQ(s.streamingSite, "127.0.0.1:8080");
    EXPECT_EQ(s.caFile, "/tmp/ca.pem");
    EXPECT_EQ(s.httpTimeoutSeconds, 7);
    EXPECT_EQ(s.l1Fields, "0+1+2");
    EXPECT_EQ(s.sourceApp, "APP1");
    EXPECT_EQ(s.streamingProxyHost, "sp");
    EXPECT_EQ(s.requestProxyHost, "");
    EXPECT_EQ(s.requestProxyPort, 82);
    EXPECT_TRUE(s.useSystemSettings);
    // The proxy password must not reach the log.
    EXPECT_EQ(Log().find("pp-secret"), std::string::npos);

    struct HostCase {
        const char* text;
        const char* host;
        int port;
    };
    // A port is taken only from a valid number after the colon. An empty port, 99999 or 12a leaves
    // the whole text, colon included, as the host, with the default port 443.
    const HostCase hosts[] = {{"example.test", "example.test", 443},
                              {"example.test:8443", "example.test", 8443},
                              {"example.test:", "example.test:", 443},
                              {"example.test:99999", "example.test:99999", 443},
                              {"example.test:12a", "example.test:12a", 443}};
    for (const HostCase& h : hosts) {
        const DRVHostPort parsed = ParseHostPort(h.text, 443);
        EXPECT_EQ(parsed.host, h.host) << h.text;
        EXPECT_EQ(parsed.port, h.port) << h.text;
    }
}

// A repeat of the same name and password keeps the logged-in state. A new name, or the same name
// with a new password, sets it back to 0.
TEST_F(DrvTest, LoginNameChangeOnlyWhenDifferent) {
    const DRVSessionHandle session = OpenSession();
    auto s = SessionOf(session);
    ASSERT_EQ(DRVSetLoginInfo(session, "user", "pw1"), 0);
    s->SetLoggedIn(true);
    ASSERT_EQ(DRVSetLoginInfo(session, "user", "pw1"), 0);
    EXPECT_EQ(DRVIsLoggedIn(session), 1);
    ASSERT_EQ(DRVSetLoginInfo(session, "other", "pw1"), 0);
    EXPECT_EQ(DRVIsLoggedIn(session), 0);
    s->SetLoggedIn(true);
    ASSERT_EQ(DRVSetLoginInfo(session, "other", "pw2"), 0);
    EXPECT_EQ(DRVIsLoggedIn(session), 0);
}

// The offset is 4 hours in daylight time and 5 otherwise, and the rule holds for any year tested,
// one of them long past. On the day daylight time starts the offset is already 4, and on the day
// it ends it is already 5.
TEST(DRVEasternOffset, DaylightRuleOfAnyYear) {
    // Days since 1970-01-01.
    struct Case {
        int32_t day;
        int offset;
    };
    const Case cases[] = {
        {20649, 4},  // 2026-07-15
        {20801, 5},  // 2026-12-14
        {19792, 4},  // 2024-03-10, second Sunday of March
        {19791, 5},  // 2024-03-09
        {20030, 5},  // 2024-11-03, first Sunday of November
        {20029, 4},  // 2024-11-02
        {10419, 4},  // 1998-07-12, long before any fixed table
    };
    for (const Case& c : cases)
        EXPECT_EQ(TDRVAPI::EasternUTCOffset(c.day), c.offset) << c.day;
}

}  // namespace
