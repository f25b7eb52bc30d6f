/*
 * Tests how CProxyConfig turns stored proxy values into a mode and an ordered list of proxy
 * candidates, and how CHttpSessionHandle steps through that list. Values are written into a
 * registry kept in a temporary folder and read back with FromRegistry. A ProxyEnvironment supplies
 * the script fetcher, evaluator, discovery, secret store and evaluation limit, so each of these
 * can be replaced in a test. FakeEvaluator answers with fixed text or hangs, and one test runs the
 * system's evaluator on scripts served over loopback.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>
#include <vector>

#include "platform/MemorySecretStore.h"
#include "platform/Registry.h"
#include "plyxupdater/transfer/ProxyConfig.h"
#include "testing/HttpStandIn.h"
#include "testing/TempDir.h"
#include "testing/TestEnvironment.h"

namespace plyxupdater {
namespace {

using plat::RegistryRoot;

// Answers a fixed text, or waits for `stop` when asked to hang.
class FakeEvaluator : public ProxyScriptEvaluator {
public:
    // With `hang` set, FindProxy polls `stop` every 5 ms and then returns no answer, so only the
    // caller's limit can end it.
    explicit FakeEvaluator(std::optional<std::string> answer, bool hang = false)
        : m_answer(std::move(answer)), m_hang(hang) {}

    std::optional<std::string> FindProxy(const std::string& script, const std::string& url,
                                         const std::string& host, const std::atomic<bool>& stop) override {
        // Records its arguments so tests can check what the configuration handed to the evaluator.
        seenScript = script;
        seenUrl = url;
        seenHost = host;
        while (m_hang && !stop) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return m_hang ? std::nullopt : m_answer;
    }

    std::string seenScript, seenUrl, seenHost;

private:
    std::optional<std::string> m_answer;
    bool m_hang;
};

class ProxyConfigTest : public ::testing::Test {
protected:
    void Set(const char* name, const std::string& text) {
        m_registry.SetString(RegistryRoot::LocalMachine, CProxyConfig::kRegistryKey, name, text);
    }
    void SetNumber(const char* name, std::uint32_t number) {
        m_registry.SetDword(RegistryRoot::LocalMachine, CProxyConfig::kRegistryKey, name, number);
    }
    // Every fetch returns `script`, whatever its URL; std::nullopt means the script cannot be
    // fetched.
    ProxyEnvironment WithScript(std::shared_ptr<FakeEvaluator> evaluator, std::optional<std::string> script) {
        ProxyEnvironment environment;
        environment.evaluator = std::move(evaluator);
        environment.fetchScript = [script](const std::string&) { return script; };
        return environment;
    }

    testing_support::TempDir m_folder;
    // Both registry roots are files under m_folder, which is declared first and so exists before
    // the registry is built.
    plat::Registry m_registry{m_folder / "user", m_folder / "machine"};
};

TEST_F(ProxyConfigTest, ModesFollowTheStoredValues) {
    // With no key at all, the mode is kSystem.
    EXPECT_EQ(CProxyConfig::FromRegistry(m_registry)->GetMode(), CProxyConfig::kSystem);  // no key

    // What the main program writes: empty texts and port 0 give the system settings.
    Set("ProxyAddress", "");
    SetNumber("ProxyPort", 0);
    Set("ProxyUser", "");
    Set("ProxyPwd", "");
    EXPECT_EQ(CProxyConfig::FromRegistry(m_registry)->GetMode(), CProxyConfig::kSystem);

    Set("ProxyAddress", "proxy.example");
    EXPECT_EQ(CProxyConfig::FromRegistry(m_registry)->GetMode(), CProxyConfig::kSystem);  // port 0: none

    SetNumber("ProxyPort", 8080);
    Set("ProxyUser", "ann");
    // An address together with a nonzero port gives a named proxy, written as host:port.
    std::unique_ptr<CProxyConfig> named = CProxyConfig::FromRegistry(m_registry);
    EXPECT_EQ(named->GetMode(), CProxyConfig::kNamedProxy);
    EXPECT_EQ(named->NamedProxy(), "proxy.example:8080");
    EXPECT_EQ(named->ProxyUser(), "ann");
    EXPECT_EQ(named->ProxyPassword(), "") << "no secret store: no password";

    // A script URL outranks the named proxy: the mode becomes kScript even though address and port
    // are still set.
    Set("ProxyPACURL", "https://wpad.example/proxy.pac");
    std::unique_ptr<CProxyConfig> script = CProxyConfig::FromRegistry(m_registry);
    EXPECT_EQ(script->GetMode(), CProxyConfig::kScript);
    EXPECT_EQ(script->ScriptUrl(), "https://wpad.example/proxy.pac");

    // Discovery comes first when asked for.
    SetNumber("ProxyAutoDetect", 1);
    ProxyEnvironment environment;
    // With ProxyAutoDetect set to 1, the discovered URL replaces the stored ProxyPACURL.
    environment.detectScriptUrl = [] { return std::optional<std::string>("https://found.example/wpad.dat"); };
    EXPECT_EQ(CProxyConfig::FromRegistry(m_registry, environment)->ScriptUrl(),
              "https://found.example/wpad.dat");
}

TEST_F(ProxyConfigTest, ScriptCandidatesComeBeforeTheNamedProxy) {
    Set("ProxyAddress", "named.example");
    SetNumber("ProxyPort", 3128);
    Set("ProxyPACURL", "https://wpad.example/proxy.pac");
    auto evaluator = std::make_shared<FakeEvaluator>("PROXY a:8080; DIRECT");
    std::unique_ptr<CProxyConfig> config =
        CProxyConfig::FromRegistry(m_registry, WithScript(evaluator, "function FindProxyForURL(u,h){}"));

    // OpenWithAgent runs the script for the given host. The answer's two entries plus the named
    // proxy make three candidates, in that order.
    CHttpSessionHandle handle(config.get());
    ASSERT_TRUE(handle.OpenWithAgent("FX Relaypatcher", "updates.example"));
    EXPECT_EQ(evaluator->seenHost, "updates.example");
    EXPECT_EQ(evaluator->seenScript, "function FindProxyForURL(u,h){}");
    EXPECT_EQ(handle.Config().GetCandidateCount(), 3);
    // SetServer applies the first candidate, a:8080, as an explicit proxy.
    ASSERT_TRUE(handle.SetServer("updates.example", 443, "", ""));
    EXPECT_EQ(handle.Proxy().mode, plat::HttpProxy::Mode::Explicit);
    EXPECT_EQ(handle.Proxy().host, "a");
    EXPECT_EQ(handle.Proxy().port, 8080);

    // NextProxy moves down the list: DIRECT means no proxy, and after it comes the named proxy
    // from the registry.
    ASSERT_TRUE(handle.NextProxy());
    EXPECT_EQ(handle.Proxy().mode, plat::HttpProxy::Mode::None);  // DIRECT
    ASSERT_TRUE(handle.NextProxy());
    EXPECT_EQ(handle.Proxy().host, "named.example");
    EXPECT_EQ(handle.Proxy().port, 3128);
    // The last candidate failed: nothing left, the handle stays as it is.
    EXPECT_FALSE(handle.NextProxy());
    EXPECT_TRUE(handle.IsConnected());
}

TEST_F(ProxyConfigTest, ScriptFailuresLeaveDirectOrNothing) {
    Set("ProxyPACURL", "https://wpad.example/proxy.pac");
    // The script cannot be fetched: one candidate, DIRECT.
    std::unique_ptr<CProxyConfig> unfetched = CProxyConfig::FromRegistry(
        m_registry, WithScript(std::make_shared<FakeEvaluator>("PROXY a:1"), std::nullopt));
    // A script that cannot be fetched falls back to a single DIRECT candidate. The evaluator
    // failures below leave no candidates at all.
    unfetched->RunScript("updates.example");
    EXPECT_EQ(unfetched->GetCandidateCount(), 1);
    EXPECT_TRUE(unfetched->IsDirect(0));

    // No evaluator: no candidates, so the open fails.
    std::unique_ptr<CProxyConfig> unevaluated =
        CProxyConfig::FromRegistry(m_registry, WithScript(nullptr, "script"));
    CHttpSessionHandle handle(unevaluated.get());
    EXPECT_FALSE(handle.OpenWithAgent("FX Relaypatcher", "updates.example"));

    // An evaluator that never answers is given up at its limit: no candidates.
    ProxyEnvironment hanging = WithScript(std::make_shared<FakeEvaluator>("PROXY a:1", true), "script");
    // The evaluator only returns once `stop` is set; the 20 ms limit ends the evaluation, and the
    // missing answer leaves no candidates.
    hanging.evaluationLimit = std::chrono::milliseconds(20);
    std::unique_ptr<CProxyConfig> slow = CProxyConfig::FromRegistry(m_registry, hanging);
    slow->RunScript("updates.example");
    EXPECT_EQ(slow->GetCandidateCount(), 0);
}

// The system's evaluator on real scripts, fetched from a stand-in of the
// script's server on loopback.
TEST_F(ProxyConfigTest, TheSystemEvaluatorRunsTheScriptItIsServed) {
    testing_support::TestEnvironment environment;
    // Blanks the http and all proxy variables, so no proxy taken from the environment sits between
    // the script fetch and the loopback server.
    for (const char* name : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) {
        environment.Set(name, "");
    }
    testing_support::HttpStandIn scripts;
    scripts.ServeContent("/proxy.pac",
                         "function FindProxyForURL(url, host) {\n"
                         "  if (dnsDomainIs(host, '.example') && !isPlainHostName(host))\n"
                         "    return 'PROXY 127.0.0.1:3128; DIRECT';\n"
                         "  return 'DIRECT';\n"
                         "}\n",
                         testing_support::HttpStandIn::Ranges::Honour);
    scripts.ServeContent("/broken.pac", "function FindProxyForURL(url, host) { return ",
                         testing_support::HttpStandIn::Ranges::Honour);
    Set("ProxyPACURL", scripts.Url("/proxy.pac"));
    const std::unique_ptr<CProxyConfig> config = CProxyConfig::FromRegistry(m_registry);
    ASSERT_EQ(config->GetMode(), CProxyConfig::kScript);

    // For updates.example the script's first branch applies; for localhost, a plain host name, it
    // returns DIRECT.
    config->RunScript("updates.example");
    EXPECT_EQ(config->CandidateList(), "PROXY 127.0.0.1:3128; DIRECT");
    EXPECT_EQ(config->GetCandidateCount(), 2);
    std::string proxy;
    ASSERT_TRUE(config->GetProxy(0, proxy));
    EXPECT_EQ(proxy, "127.0.0.1:3128");
    EXPECT_TRUE(config->IsDirect(1));
    config->RunScript("localhost");
    EXPECT_EQ(config->CandidateList(), "DIRECT");
    // Two RunScript calls but only one fetch: the script text is kept after the first call.
    EXPECT_EQ(scripts.Requests().size(), 1u) << "the script is fetched once";

    // The engine serves one evaluation at a time: evaluations from several
    // threads each get their own answer.
    std::vector<std::optional<std::string>> answers(4);
    {
        std::vector<std::jthread> threads;
        for (std::size_t i = 0; i < answers.size(); ++i) {
            threads.emplace_back([&, i] {
                // Each thread evaluates on its own copy. The jthreads join when the block ends, so
                // every answer is written before it is checked.
                CProxyConfig copy(*config);
                // Even indices use a dotted .example host and get the proxy; odd indices use the
                // plain name b and get DIRECT.
                copy.RunScript(i % 2 == 0 ? "a.example" : "b");
                answers[i] = copy.CandidateList();
            });
        }
    }
    for (std::size_t i = 0; i < answers.size(); ++i) {
        EXPECT_EQ(answers[i], i % 2 == 0 ? "PROXY 127.0.0.1:3128; DIRECT" : "DIRECT") << i;
    }

    // A script that does not parse gives no candidates.
    Set("ProxyPACURL", scripts.Url("/broken.pac"));
    // A fresh configuration is built, so the broken script is fetched instead of the script
    // already kept.
    const std::unique_ptr<CProxyConfig> broken = CProxyConfig::FromRegistry(m_registry);
    broken->RunScript("updates.example");
    // The list is empty, not DIRECT: a script that fails to parse gives no fallback.
    EXPECT_FALSE(broken->CandidateList());
    EXPECT_EQ(broken->GetCandidateCount(), 0);
}

TEST_F(ProxyConfigTest, CandidateEntries) {
    CProxyConfig config;
    config.SetMode(CProxyConfig::kScript);
    config.SetScriptUrl("https://wpad.example/p.pac");
    struct Case {
        const char* answer;
        int count;
        bool direct0;
        const char* proxy0;  // nullptr: GetProxy(0) is false
    };
    // DIRECT is matched without regard to case. Leading spaces, or no space after the semicolon,
    // still give two entries. A bare PROXY counts as one candidate that is neither direct nor a
    // usable proxy.
    const Case cases[] = {
        {"DIRECT", 1, true, nullptr},         {"direct", 1, true, nullptr},
        {"PROXY a:8080", 1, false, "a:8080"}, {"  PROXY b:1;PROXY c:2", 2, false, "b:1"},
        {"PROXY", 1, false, nullptr},  // six characters or fewer
    };
    for (const Case& c : cases) {
        ProxyEnvironment environment;
        environment.evaluator = std::make_shared<FakeEvaluator>(c.answer);
        environment.fetchScript = [](const std::string&) { return std::optional<std::string>("s"); };
        // No script URL is set on this object; the fetcher ignores its argument and returns "s"
        // anyway.
        CProxyConfig withAnswer(environment);
        withAnswer.SetMode(CProxyConfig::kScript);
        withAnswer.RunScript("h");
        EXPECT_EQ(withAnswer.GetCandidateCount(), c.count) << c.answer;
        EXPECT_EQ(withAnswer.IsDirect(0), c.direct0) << c.answer;
        std::string proxy;
        EXPECT_EQ(withAnswer.GetProxy(0, proxy), c.proxy0 != nullptr) << c.answer;
        if (c.proxy0) {
            EXPECT_EQ(proxy, c.proxy0);
        }
    }
    // ParseProxy wants host:port with a port from 1 to 65535 and no user part; a trailing space is
    // tolerated.
    EXPECT_FALSE(ParseProxy("noport"));
    EXPECT_FALSE(ParseProxy("a:0"));
    EXPECT_FALSE(ParseProxy("a:99999"));
    EXPECT_FALSE(ParseProxy("user@a:80"));
    EXPECT_TRUE(ParseProxy("a.b:80 "));
}

// The machine key lies in a file every user may read: the proxy password is
// the secret store's, kept for the key's user, and a password left in the
// file is not taken.
TEST_F(ProxyConfigTest, TheProxyPasswordComesFromTheSecretStoreNeverFromTheFile) {
    Set("ProxyAddress", "proxy.example");
    SetNumber("ProxyPort", 8080);
    Set("ProxyUser", "ann");
    Set("ProxyPwd", "left in the file");
    plat::MemorySecretStore secrets;
    ProxyEnvironment environment;
    environment.secrets = &secrets;
    // ProxyPwd in the registry is ignored, and with an empty secret store the password is empty.
    EXPECT_EQ(CProxyConfig::FromRegistry(m_registry, environment)->ProxyPassword(), "");

    // The secret is stored under the registry key and the user name, so it is found only while
    // ProxyUser names ann.
    ASSERT_TRUE(secrets.Store(CProxyConfig::kRegistryKey, "ann", "secret"));
    const std::unique_ptr<CProxyConfig> config = CProxyConfig::FromRegistry(m_registry, environment);
    EXPECT_EQ(config->ProxyUser(), "ann");
    EXPECT_EQ(config->ProxyPassword(), "secret");
    CHttpSessionHandle handle(config.get());
    ASSERT_TRUE(handle.Open());
    EXPECT_EQ(handle.Proxy().password, "secret") << "every connection carries it";

    Set("ProxyUser", "bob");
    EXPECT_EQ(CProxyConfig::FromRegistry(m_registry, environment)->ProxyPassword(), "")
        << "another user's password is not his";
}

}  // namespace
}  // namespace plyxupdater
