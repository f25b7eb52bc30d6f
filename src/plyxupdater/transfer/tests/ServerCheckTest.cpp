/*
 * Tests CheckServersMaintenance, Connect and PostDownload against a local HTTPS update server.
 * FakeEngine records every status, detail, error and server text the code reports, and also serves
 * as the transfer callback, whose answer follows its `cancelled` flag. The fixture blanks the
 * HTTPS proxy variables, points the update log at a file inside the test environment and trusts
 * the server's certificate. Check then runs the maintenance check, and the tests assert on its
 * return value, the engine's records and the log lines.
 */
#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <fstream>
#include <sstream>

#include "platform/Registry.h"
#include "plyxupdater/transfer/ServerCheck.h"
#include "plyxupdater/transfer/UpdateLog.h"
#include "testing/ConnectProxyStandIn.h"
#include "testing/HttpStandIn.h"
#include "testing/TempDir.h"
#include "testing/TestEnvironment.h"
#include "testing/UpdateServerStandIn.h"

namespace plyxupdater {
namespace {

using testing_support::UpdateServerStandIn;

class FakeEngine : public TransferEngine, public IHttpCallback {
public:
    bool IsCancelled() const override { return cancelled; }
    void SetStatus(int messageId, int step) override {
        statuses.push_back(messageId);
        shownStep = step;
    }
    void SetDetail(int messageId, const std::vector<std::string>& arguments) override {
        details.push_back({messageId, arguments});
    }
    void SetSubRange(std::int32_t range) override { subRange = range; }
    void RecordError(int messageId, const std::vector<std::string>& arguments,
                     const std::string& code) override {
        errors.push_back({messageId, arguments, code});
    }
    void SetServerText(const std::string& text) override { serverText = text; }
    IHttpCallback& RequestCallback() override { return *this; }
    // Returning false stops a transfer, so setting `cancelled` also cuts off a download in
    // progress.
    bool OnData(std::int32_t) override { return !cancelled; }

    struct Error {
        int message;
        std::vector<std::string> arguments;
        std::string code;
    };
    bool cancelled = false;
    int shownStep = 0;
    std::int32_t subRange = -1;
    std::vector<int> statuses;
    std::vector<std::pair<int, std::vector<std::string>>> details;
    std::vector<Error> errors;
    // The marker shows whether SetServerText was called; the status test resets it before each
    // case.
    std::string serverText = "<unset>";
};

class ServerCheckTest : public ::testing::Test {
protected:
    ServerCheckTest() {
        // The desktop's settings lead straight to the stand-in.
        for (const char* name : {"https_proxy", "HTTPS_PROXY", "all_proxy", "ALL_PROXY"}) {
            m_environment.Set(name, "");
        }
        // Log lines go to m_log until the destructor passes an empty path.
        SetLogFile(m_log);
        m_settings.registry = &m_registry;
        m_settings.transfer.extraTrustedCaPem = m_server.CertificatePem();
    }
    ~ServerCheckTest() override { SetLogFile({}); }

    std::string Log() const {
        std::ifstream in(m_log);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    int Check(const std::string& connection = "Demo") {
        return CheckServersMaintenance(m_engine, m_settings, m_server.HostsUrl(), connection);
    }

    testing_support::TestEnvironment m_environment;
    plat::Registry m_registry;
    // Relies on m_environment being declared, and so built, before this member.
    std::filesystem::path m_log = m_environment.Root() / "update_01012026.log";
    UpdateServerStandIn m_server;
    ConnectionSettings m_settings;
    FakeEngine m_engine;
};

TEST_F(ServerCheckTest, HostStatusPages) {
    struct Case {
        const char* what;
        std::string page;
        int result;
        std::string serverText;  // "<unset>" when no closed server was reported
        const char* logLine;
    };
    // Results seen here: 2 when the named host's status is anything but active (compared without
    // regard to case), and 0 when it is active or the page cannot answer. Only a closed host sets
    // the server text, which is empty when the host carries none.
    const std::vector<Case> cases = {
        {"active", UpdateServerStandIn::HostsDocument({{"Live", "closed", ""}, {"Demo", "active", ""}}), 0,
         "<unset>", "Host is active"},
        {"active in capitals", UpdateServerStandIn::HostsDocument({{"Demo", "ACTIVE", ""}}), 0, "<unset>",
         "Host is active"},
        {"closed with a text", UpdateServerStandIn::HostsDocument({{"Demo", "maintenance", "Back at 6"}}), 2,
         "Back at 6", "Host is not active. Stop update"},
        {"closed without a text", UpdateServerStandIn::HostsDocument({{"Demo", "maintenance", ""}}), 2, "",
         "Host is not active. Stop update"},
        {"no status", UpdateServerStandIn::HostsDocument({{"Demo", "", ""}}), 0, "<unset>",
         "Attribute status is not found"},
        {"no such host", UpdateServerStandIn::HostsDocument({{"Live", "active", ""}}), 0, "<unset>",
         "Necessary host Demo is not found"},
        {"root in other case", "<HOSTS><host name=\"Demo\" status=\"active\"/></HOSTS>", 0, "<unset>",
         "Host is active"},
        {"bad root", "<servers/>", 0, "<unset>", "Bad root servers"},
        {"malformed", "<hosts>\n<host name=\"Demo\"", 0, "<unset>", "Parsing failed: reason: "},
        {"empty", "", 0, "<unset>", "Contents is empty"},
        // A name that would widen an XPath query is only a name.
        {"quote in the name", UpdateServerStandIn::HostsDocument({{"Demo", "closed", ""}}), 0, "<unset>",
         "Necessary host x' or '1'='1 is not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_server.SetHostsPage(c.page);
        m_engine.serverText = "<unset>";
        // Removing the log for each case means Log() shows only this case's lines.
        std::filesystem::remove(m_log);
        // Only the quote case uses a name holding quotes; it matches no host, so the closed Demo
        // host is never reported.
        const std::string connection = std::string(c.what) == "quote in the name" ? "x' or '1'='1" : "Demo";
        EXPECT_EQ(Check(connection), c.result);
        EXPECT_EQ(m_engine.serverText, c.serverText);
        EXPECT_NE(Log().find(c.logLine), std::string::npos) << Log();
    }
    // After the last case the engine shows step 1, the preparing status and the download detail
    // for /Hosts.jsp.
    EXPECT_EQ(m_engine.shownStep, 1);
    EXPECT_EQ(m_engine.statuses.back(), kMsgPreparing);
    EXPECT_EQ(m_engine.details.back(),
              (std::pair<int, std::vector<std::string>>{kMsgDownloadingFile, {"/Hosts.jsp"}}));
}

TEST_F(ServerCheckTest, SkippedOrGivenUpWithALogLine) {
    // Without a hosts URL the check is skipped with a warning and returns 0, as it also does for
    // the two unusable URLs below.
    EXPECT_EQ(CheckServersMaintenance(m_engine, m_settings, "", "Demo"), 0);
    EXPECT_NE(Log().find("WARN  "), std::string::npos);
    EXPECT_NE(Log().find("Hosts.jsp URL or connection name are not specified in command line. Cannot check."),
              std::string::npos);
    // Plain http is not spoken.
    EXPECT_EQ(CheckServersMaintenance(m_engine, m_settings, "http://127.0.0.1/Hosts.jsp", "Demo"), 0);
    EXPECT_NE(Log().find("InternetCrackUrl failed"), std::string::npos);
    EXPECT_EQ(CheckServersMaintenance(m_engine, m_settings, m_server.HostAndPort(), "Demo"), 0);
    EXPECT_NE(Log().find("URL path is not specified in Hosts.jsp URL"), std::string::npos);
    // None of the three attempts reached the server.
    EXPECT_TRUE(m_server.Requests().empty());

    m_engine.cancelled = true;
    m_server.SetHostsPage(UpdateServerStandIn::HostsDocument({{"Demo", "closed", ""}}));
    // A cancelled engine gives 1, even though the page reports the host closed.
    EXPECT_EQ(Check(), 1);
}

TEST_F(ServerCheckTest, FallsBackFromTheStoredProxyToTheDesktopSettings) {
    // The stored proxy answers nobody.
    m_registry.SetString(plat::RegistryRoot::LocalMachine, CProxyConfig::kRegistryKey, "ProxyAddress",
                         "127.0.0.1");
    // Nothing on loopback port 1 accepts the connection, so the stored proxy fails and the check
    // falls back.
    m_registry.SetDword(plat::RegistryRoot::LocalMachine, CProxyConfig::kRegistryKey, "ProxyPort", 1);
    m_server.SetHostsPage(UpdateServerStandIn::HostsDocument({{"Demo", "closed", "Closed for the weekend"}}));
    EXPECT_EQ(Check(), 2);
    EXPECT_EQ(m_engine.serverText, "Closed for the weekend");
    const std::string log = Log();
    const std::size_t stored = log.find("Try SLM proxy connection");
    const std::size_t desktop = log.find("Try IE proxy connection");
    ASSERT_NE(stored, std::string::npos);
    ASSERT_NE(desktop, std::string::npos);
    // The stored proxy is tried before the desktop settings. Since the desktop settings reach the
    // server, no direct attempt follows.
    EXPECT_LT(stored, desktop);
    EXPECT_EQ(log.find("Try direct connection"), std::string::npos);
}

// The stored proxy settings name a proxy script: the script, served from
// loopback, names a proxy that refuses and then one that forwards, and the
// check reaches the host through the second.
TEST_F(ServerCheckTest, AProxyScriptLeadsThroughItsCandidatesToTheHost) {
    // The script is fetched from its Url, so the http variables are blanked as well as the https
    // ones the fixture clears.
    m_environment.Set("http_proxy", "");
    m_environment.Set("HTTP_PROXY", "");
    testing_support::ConnectProxyStandIn proxy;
    testing_support::HttpStandIn scripts;
    // Candidates in order: a port that refuses, the tunnelling proxy, then DIRECT.
    scripts.ServeContent("/proxy.pac",
                         "function FindProxyForURL(url, host) {\n"
                         "  return 'PROXY 127.0.0.1:1; PROXY 127.0.0.1:" +
                             std::to_string(proxy.Port()) +
                             "; DIRECT';\n"
                             "}\n",
                         testing_support::HttpStandIn::Ranges::Honour);
    m_registry.SetString(plat::RegistryRoot::LocalMachine, CProxyConfig::kRegistryKey, "ProxyPACURL",
                         scripts.Url("/proxy.pac"));
    m_server.SetHostsPage(UpdateServerStandIn::HostsDocument({{"Demo", "closed", "Closed for the weekend"}}));
    EXPECT_EQ(Check(), 2);
    EXPECT_EQ(m_engine.serverText, "Closed for the weekend");
    // The proxy saw exactly one tunnel, to the update server's port: the first candidate's failure
    // led to the second, and DIRECT was never needed.
    EXPECT_EQ(proxy.Targets(), std::vector<std::string>{"127.0.0.1:" + std::to_string(m_server.Port())});
    const std::string log = Log();
    EXPECT_NE(log.find("Try SLM proxy connection"), std::string::npos) << log;
    EXPECT_EQ(log.find("Try IE proxy connection"), std::string::npos) << "the script's proxy was enough";
}

TEST_F(ServerCheckTest, ConnectsToTheDownloadHost) {
    m_server.SetFile("SLM/UpdaterDescriptor.xml", "<system name=\"Runtime\"/>");
    m_server.SetStatus("SLM/missing.xml", 404);
    std::unique_ptr<CHttpSession> session = SessionForProxyMode(2, m_settings);
    // Connect returns 0 on success.
    ASSERT_EQ(Connect(m_engine, *session, m_server.HostAndPort(), UpdateServerStandIn::kPage), 0);
    EXPECT_EQ(session->Handle()->Port(), m_server.Port());

    std::string text;
    // The text coming back shows that DescriptorPath with an empty argument names the file set at
    // the top of this test.
    EXPECT_TRUE(PostDownload(m_engine, *session, kMsgDownloadingFile, {"d"}, DescriptorPath(""), text));
    EXPECT_EQ(text, "<system name=\"Runtime\"/>");
    EXPECT_EQ(m_engine.subRange, 24);
    // The 404 makes PostDownload fail and record exactly one error, E006, with the path and -1 as
    // its arguments.
    EXPECT_FALSE(PostDownload(m_engine, *session, kMsgDownloadingFile, {"d"}, "SLM/missing.xml", text));
    ASSERT_EQ(m_engine.errors.size(), 1u);
    EXPECT_EQ(m_engine.errors[0].code, "E006");
    EXPECT_EQ(m_engine.errors[0].message, kMsgFileNotGot);
    EXPECT_EQ(m_engine.errors[0].arguments, (std::vector<std::string>{"SLM/missing.xml", "-1"}));

    // A plain http URL, port 0 and an empty host text each make Connect return 2 and record E001.
    for (const char* refused : {"http://127.0.0.1:1", "127.0.0.1:0", ""}) {
        std::unique_ptr<CHttpSession> other = SessionForProxyMode(2, m_settings);
        EXPECT_EQ(Connect(m_engine, *other, refused, ""), 2) << refused;
        EXPECT_EQ(m_engine.errors.back().code, "E001");
    }
    m_engine.cancelled = true;
    // With the engine cancelled, Connect returns 1 even for the reachable server.
    EXPECT_EQ(Connect(m_engine, *session, m_server.HostAndPort(), ""), 1);
}

}  // namespace
}  // namespace plyxupdater

namespace plyxupdater {
namespace {

// The descriptor sets of the stand-in are well-formed, include their parts
// and serve every file they name at the size they declare.
TEST_F(ServerCheckTest, StandInServesDescriptorSetsAndTheirFiles) {
    using Set = UpdateServerStandIn::DescriptorSet;
    std::unique_ptr<CHttpSession> session = SessionForProxyMode(2, m_settings);
    ASSERT_EQ(Connect(m_engine, *session, m_server.HostAndPort(), UpdateServerStandIn::kPage), 0);
    // Each set must parse with a system root that includes parts.xml. Every file the parts name
    // must download at its declared size, from the component's serverfolder joined to the file's
    // servername.
    for (const Set set :
         {Set::Install, Set::Update, Set::Groups, Set::Forced, Set::RefFolders, Set::HostilePaths}) {
        m_server.SetDescriptorSet(set);
        std::string descriptor;
        ASSERT_TRUE(PostDownload(m_engine, *session, kMsgDownloadingFile, {}, "SLM/UpdaterDescriptor.xml",
                                 descriptor));
        pugi::xml_document top;
        ASSERT_TRUE(top.load_string(descriptor.c_str()));
        EXPECT_STREQ(top.document_element().name(), "system");
        EXPECT_STREQ(top.select_node("//include").node().attribute("URL").value(), "parts.xml");

        std::string parts;
        ASSERT_TRUE(PostDownload(m_engine, *session, kMsgDownloadingFile, {}, "SLM/parts.xml", parts));
        pugi::xml_document included;
        ASSERT_TRUE(included.load_string(parts.c_str()));
        EXPECT_STREQ(included.document_element().name(), "include");
        for (const pugi::xpath_node& component : included.select_nodes("//component")) {
            for (const pugi::xpath_node& file : component.node().select_nodes(".//file")) {
                const std::string serverPath =
                    std::string(component.node().attribute("serverfolder").value()) + "/" +
                    file.node().attribute("servername").value();
                std::string content;
                ASSERT_TRUE(PostDownload(m_engine, *session, kMsgDownloadingFile, {}, serverPath, content))
                    << serverPath;
                EXPECT_EQ(std::to_string(content.size()), file.node().attribute("size").value());
            }
        }
    }
    // Eleven chained include files: the last one holds the text Deepest, and the tenth points to
    // it.
    m_server.SetNestedIncludes("SLM/Nested.xml", 11);
    std::string deepest;
    ASSERT_TRUE(PostDownload(m_engine, *session, kMsgDownloadingFile, {}, "SLM/level11.xml", deepest));
    EXPECT_NE(deepest.find("Deepest"), std::string::npos);
    std::string tenth;
    ASSERT_TRUE(PostDownload(m_engine, *session, kMsgDownloadingFile, {}, "SLM/level10.xml", tenth));
    EXPECT_NE(tenth.find("level11.xml"), std::string::npos);
}

}  // namespace
}  // namespace plyxupdater
