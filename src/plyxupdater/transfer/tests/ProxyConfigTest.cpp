#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "platform/Registry.h"
#include "plyxupdater/transfer/ProxyConfig.h"
#include "testing/TempDir.h"

namespace plyxupdater {
namespace {

using plat::RegistryRoot;

// Answers a fixed text, or waits for `stop` when asked to hang.
class FakeEvaluator : public ProxyScriptEvaluator {
public:
    explicit FakeEvaluator(std::optional<std::string> answer, bool hang = false)
        : m_answer(std::move(answer)), m_hang(hang) {}

    std::optional<std::string> FindProxy(const std::string& script, const std::string& url, const std::string& host,
                                         const std::atomic<bool>& stop) override {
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
    ProxyEnvironment WithScript(std::shared_ptr<FakeEvaluator> evaluator, std::optional<std::string> script) {
        ProxyEnvironment environment;
        environment.evaluator = std::move(evaluator);
        environment.fetchScript = [script](const std::string&) { return script; };
        return environment;
    }

    testing_support::TempDir m_folder;
    plat::Registry m_registry{m_folder / "user", m_folder / "machine"};
};

TEST_F(ProxyConfigTest, ModesFollowTheStoredValues) {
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
    Set("ProxyPwd", "secret");
    std::unique_ptr<CProxyConfig> named = CProxyConfig::FromRegistry(m_registry);
    EXPECT_EQ(named->GetMode(), CProxyConfig::kNamedProxy);
    EXPECT_EQ(named->NamedProxy(), "proxy.example:8080");
    EXPECT_EQ(named->ProxyUser(), "ann");
    EXPECT_EQ(named->ProxyPassword(), "secret");

    Set("ProxyPACURL", "https://wpad.example/proxy.pac");
    std::unique_ptr<CProxyConfig> script = CProxyConfig::FromRegistry(m_registry);
    EXPECT_EQ(script->GetMode(), CProxyConfig::kScript);
    EXPECT_EQ(script->ScriptUrl(), "https://wpad.example/proxy.pac");

    // Discovery comes first when asked for.
    SetNumber("ProxyAutoDetect", 1);
    ProxyEnvironment environment;
    environment.detectScriptUrl = [] { return std::optional<std::string>("https://found.example/wpad.dat"); };
    EXPECT_EQ(CProxyConfig::FromRegistry(m_registry, environment)->ScriptUrl(), "https://found.example/wpad.dat");
}

TEST_F(ProxyConfigTest, ScriptCandidatesComeBeforeTheNamedProxy) {
    Set("ProxyAddress", "named.example");
    SetNumber("ProxyPort", 3128);
    Set("ProxyPACURL", "https://wpad.example/proxy.pac");
    auto evaluator = std::make_shared<FakeEvaluator>("PROXY a:8080; DIRECT");
    std::unique_ptr<CProxyConfig> config =
        CProxyConfig::FromRegistry(m_registry, WithScript(evaluator, "function FindProxyForURL(u,h){}"));

    CHttpSessionHandle handle(config.get());
    ASSERT_TRUE(handle.OpenWithAgent("FX Relaypatcher", "updates.example"));
    EXPECT_EQ(evaluator->seenHost, "updates.example");
    EXPECT_EQ(evaluator->seenScript, "function FindProxyForURL(u,h){}");
    EXPECT_EQ(handle.Config().GetCandidateCount(), 3);
    ASSERT_TRUE(handle.SetServer("updates.example", 443, "", ""));
    EXPECT_EQ(handle.Proxy().mode, plat::HttpProxy::Mode::Explicit);
    EXPECT_EQ(handle.Proxy().host, "a");
    EXPECT_EQ(handle.Proxy().port, 8080);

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
    std::unique_ptr<CProxyConfig> unfetched =
        CProxyConfig::FromRegistry(m_registry, WithScript(std::make_shared<FakeEvaluator>("PROXY a:1"), std::nullopt));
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
    hanging.evaluationLimit = std::chrono::milliseconds(20);
    std::unique_ptr<CProxyConfig> slow = CProxyConfig::FromRegistry(m_registry, hanging);
    slow->RunScript("updates.example");
    EXPECT_EQ(slow->GetCandidateCount(), 0);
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
    const Case cases[] = {
        {"DIRECT", 1, true, nullptr},
        {"direct", 1, true, nullptr},
        {"PROXY a:8080", 1, false, "a:8080"},
        {"  PROXY b:1;PROXY c:2", 2, false, "b:1"},
        {"PROXY", 1, false, nullptr},  // six characters or fewer
    };
    for (const Case& c : cases) {
        ProxyEnvironment environment;
        environment.evaluator = std::make_shared<FakeEvaluator>(c.answer);
        environment.fetchScript = [](const std::string&) { return std::optional<std::string>("s"); };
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
    EXPECT_FALSE(ParseProxy("noport"));
    EXPECT_FALSE(ParseProxy("a:0"));
    EXPECT_FALSE(ParseProxy("a:99999"));
    EXPECT_FALSE(ParseProxy("user@a:80"));
    EXPECT_TRUE(ParseProxy("a.b:80 "));
}

}  // namespace
}  // namespace plyxupdater
