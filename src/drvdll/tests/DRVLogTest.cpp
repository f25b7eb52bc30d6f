/*
 * Tests the driver log: the line format, masking of secret values in logged text, filtering by a
 * session's log level, and how the log file name is chosen. The pure helpers FormatLogLine and
 * RedactSecrets are called directly. The remaining tests use the DrvTest fixture, which supplies a
 * temporary folder (m_dir), a log path (m_logPath) and Log() to read back what reached the file
 * through the public API.
 */
#include <unistd.h>
#include <regex>

#include "DRVLog.h"
#include "DRVTestSupport.h"

namespace {

using drvtest::DrvTest;
using drvtest::ReadFile;

TEST(DRVLogFormat, StampIsTimeOfDayWithMillisecondsAndLineEndIsCrLf) {
    // Each field is zero-padded, hours, minutes and seconds to two digits and milliseconds to
    // three, so 7, 5, 3, 42 becomes "07:05:03.042". An empty text still keeps the space after the
    // stamp before the CR LF.
    EXPECT_EQ(drvlog::FormatLogLine(23, 59, 59, 999, "last"), "23:59:59.999 last\r\n");
    EXPECT_EQ(drvlog::FormatLogLine(0, 0, 0, 0, "first"), "00:00:00.000 first\r\n");
    EXPECT_EQ(drvlog::FormatLogLine(7, 5, 3, 42, ""), "07:05:03.042 \r\n");
}

TEST(DRVLogSecrets, SecretValuesAreMaskedWherePlainValuesStay) {
    struct Case {
        const char* text;
        const char* secret;  // must be gone
        const char* kept;    // must stay
    };
    // The cases cover a jsessionid path parameter, a form password, the streamer's W, token and
    // acl fields, XML session-id and token elements, and cookie values. The last case holds
    // nothing secret and uses a byte absent from its text, so only its kept check matters: plain
    // time and symbol values must pass unchanged.
    const Case cases[] = {
        {"GET https://h /apps/100/StreamerInfo;jsessionid=ABC123XYZ?source=APP", "ABC123XYZ", "source=APP"},
        {"POST https://h /apps/100/LogIn userid=bob&password=p%26ss&source=APP&version=1.0", "p%26ss",
         "userid=bob"},
        {"GET http://s /!U=ACC1&W=tok987&A=userid=ACC1&token=tok987&acl=ADMNQ&timestamp=1", "tok987",
         "userid=ACC1"},
        {"GET http://s /!U=ACC1&W=tok987&acl=ADMNQ&timestamp=1", "ADMNQ", "timestamp=1"},
        {"LOGIN RES <amtd><result>OK</result><session-id>S355ION</session-id></amtd>", "S355ION",
         "<result>OK</result>"},
        {"<streamer-info><token>T0KEN55</token></streamer-info>", "T0KEN55", "<streamer-info>"},
        {"LOGIN COOKIE Cookie: JSESSIONID=C00KIE1; DRVKTRADING=C00KIE2", "C00KIE", "LOGIN COOKIE"},
        {"time=12:30:00&symbol=IBM", "\x01", "time=12:30:00&symbol=IBM"},
    };
    for (const Case& c : cases) {
        const std::string out = drvlog::RedactSecrets(c.text);
        // On failure the input and the masked output are both printed.
        EXPECT_EQ(out.find(c.secret), std::string::npos) << c.text << " -> " << out;
        EXPECT_NE(out.find(c.kept), std::string::npos) << c.text << " -> " << out;
    }
}

TEST_F(DrvTest, LinesAreAppendedInTheLineFormat) {
    drvlog::WriteLogLine("one");
    drvlog::WriteLogLine("two");
    const std::string log = Log();
    // regex_match must cover the whole file, so the two writes must appear in call order, each
    // with its own stamp and CR LF, and with nothing before, between or after them.
    EXPECT_TRUE(
        std::regex_match(log, std::regex(R"(\d\d:\d\d:\d\d\.\d\d\d one\r\n\d\d:\d\d:\d\d\.\d\d\d two\r\n)")))
        << log;
}

// Values the session holds are masked even in free text where no parameter name marks them. The
// password comes from DRVSetLoginInfo and the id from SetSessionId, and each is replaced by "***".
// The user name stays visible in the call trace.
TEST_F(DrvTest, RememberedSecretsNeverReachTheFile) {
    const DRVSessionHandle session = OpenSession(10);
    ASSERT_EQ(DRVSetLoginInfo(session, "someone", "Hunter2Pass"), 0);
    drvtest::SessionOf(session)->SetSessionId("SESSION-ID-77");
    drvtest::SessionOf(session)->Log(1, "reply body: Hunter2Pass and SESSION-ID-77 in free text");
    const std::string log = Log();
    EXPECT_NE(log.find("reply body: *** and *** in free text"), std::string::npos) << log;
    EXPECT_EQ(log.find("Hunter2Pass"), std::string::npos);
    EXPECT_EQ(log.find("SESSION-ID-77"), std::string::npos);
    EXPECT_NE(log.find("*DRVSetLoginInfo someone"), std::string::npos);
}

// At level 0 the "*DRVStart" call trace and the SUSPENDIT text are both absent. An error for a
// handle that finds no object is still written, with that handle's number.
TEST_F(DrvTest, LogLevelFiltersTraceButNotErrorLines) {
    const DRVSessionHandle quiet = OpenSession(0);
    EXPECT_EQ(DRVStart(quiet), 0);
    EXPECT_EQ(DRVGetStreamStatus(quiet + 1000), DRV_ERR_NO_SESSION);
    const std::string log = Log();
    EXPECT_EQ(log.find("*DRVStart"), std::string::npos);
    EXPECT_EQ(log.find("SUSPENDIT"), std::string::npos);
    EXPECT_NE(log.find("DRVGetStreamStatus Error: Hdl=" + std::to_string(quiet + 1000) +
                       " cannot find object.\r\n"),
              std::string::npos)
        << log;
}

TEST_F(DrvTest, FileNameChoices) {
    // A folder that does not exist loses the lines and fails nothing.
    DRVSetLogFile((m_dir / "missing" / "x.log").c_str());
    const DRVSessionHandle session = OpenSession(1);
    EXPECT_GE(session, 1);
    EXPECT_EQ(DRVSetSourceApp(session, "APP"), 0);
    // The missing folder is not created as a side effect.
    EXPECT_FALSE(std::filesystem::exists(m_dir / "missing"));

    // A null name keeps the name; an empty one selects the default in the current folder.
    DRVSetLogFile(m_logPath.c_str());
    // The null call leaves the path set on the line above in place, so "kept" lands in m_logPath.
    DRVSetLogFile(nullptr);
    drvlog::WriteLogLine("kept");
    EXPECT_NE(Log().find("kept"), std::string::npos);

    char previous[4096];
    // An empty name resolves to DRVLOG.LOG in the working directory, so the test moves into m_dir,
    // writes, moves back, and reads the file from m_dir.
    ASSERT_NE(getcwd(previous, sizeof previous), nullptr);
    ASSERT_EQ(chdir(m_dir.Path().c_str()), 0);
    DRVSetLogFile("");
    drvlog::WriteLogLine("default");
    ASSERT_EQ(chdir(previous), 0);
    EXPECT_NE(ReadFile(m_dir / "DRVLOG.LOG").find("default\r\n"), std::string::npos);
    // Restores the fixture's path so that Log() and later writes use the expected file.
    DRVSetLogFile(m_logPath.c_str());
}

}  // namespace
