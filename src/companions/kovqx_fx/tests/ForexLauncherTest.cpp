/*
 * Tests LaunchMainProgram with a spy starter. Each launch must start KOV_Live from the given
 * folder exactly once, passing "KOV_FX.exe" and also "/apiupdate" when the installed runtime fails
 * to answer its version or answers any string but the exact one. A runtime that is absent, yields
 * no desk, or refuses its engine or desk gets no switch. The last test drives
 * InstallRegisteredForexRuntime with a registry kept in temporary stores and checks that releasing
 * its handle uninstalls the runtime.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "companions/kovqx_fx/ForexLauncher.h"
#include "companions/kovqx_fx/RegisteredForexRuntime.h"
#include "testing/TempDir.h"
#include "trading/backends/plyx/runtime/SimulatedPlyxRuntime.h"

namespace {

using kovqx_fx::LaunchMainProgram;

// Records each start as a process starter would be asked for it.
struct StartSpy {
    // One recorded start: the full argument vector, with the program path first, and the working
    // folder.
    struct Start {
        std::vector<std::string> argv;
        std::filesystem::path folder;
    };
    std::vector<Start> starts;
    bool fail = false;

    // The starter captures this spy, so the spy must outlive every call to it; when fail is set it
    // throws, and LaunchMainProgram is expected to report the exception's message.
    kovqx_fx::StartProgram Starter() {
        return [this](const std::vector<std::string>& argv, const std::filesystem::path& folder) {
            if (fail) {
                throw std::runtime_error("no such program");
            }
            starts.push_back({argv, folder});
        };
    }
};

// A runtime whose engine makes no trade desk.
class DesklessRuntime final : public PLYXRT::PlyxRuntimeClasses {
    // Its desk is null, which LaunchMainProgram must treat as no runtime at all.
    struct Engine final : PLYXRT::PlyxEngine {
        std::shared_ptr<PLYXRT::PlyxDesk> CreateDesk(const std::string&) override { return nullptr; }
    };

public:
    std::shared_ptr<PLYXRT::PlyxEngine> CreateEngine() override { return std::make_shared<Engine>(); }
    std::shared_ptr<PLYXRT::PlyxOcoParts> CreateOcoParts() override { return nullptr; }
};

class ForexLauncherTest : public ::testing::Test {
protected:
    // The installed runtime is shared by the whole process, so each test uninstalls it at the end
    // and the next test starts with none.
    ~ForexLauncherTest() override { PLYXRT::InstallPlyxRuntime(nullptr); }

    // Returns the runtime so that a test can make its calls fail after it is installed.
    std::shared_ptr<PLYXRT::sim::SimulatedPlyxRuntime> InstallSimulated(const std::string& version) {
        PLYXRT::sim::SimulatedPlyxRuntimeConfig config;
        config.version = version;
        auto runtime = PLYXRT::sim::SimulatedPlyxRuntime::Create(config);
        PLYXRT::InstallPlyxRuntime(runtime);
        return runtime;
    }

    // The arguments KOV_Live got after its own path.
    std::vector<std::string> Launch() {
        StartSpy spy;
        std::string error;
        // The error text is printed only when the launch fails.
        EXPECT_TRUE(LaunchMainProgram(m_folder.Path(), spy.Starter(), &error)) << error;
        // Any other count returns an empty vector, which then also fails the caller's comparison.
        if (spy.starts.size() != 1) {
            ADD_FAILURE() << "KOV_Live was started " << spy.starts.size() << " times";
            return {};
        }
        EXPECT_EQ(spy.starts[0].argv.front(), (m_folder.Path() / "KOV_Live").string());
        EXPECT_EQ(spy.starts[0].folder, m_folder.Path());
        // Drops argv[0], already checked above, leaving only the arguments a test compares.
        return {spy.starts[0].argv.begin() + 1, spy.starts[0].argv.end()};
    }

    testing_support::TempDir m_folder;
};

using Arguments = std::vector<std::string>;
// Expected arguments after KOV_Live's own path, without and with the update switch.
const Arguments kForex{"KOV_FX.exe"};
const Arguments kForexWithUpdate{"KOV_FX.exe", "/apiupdate"};

TEST_F(ForexLauncherTest, WithoutARuntimeKovLiveStartsWithoutTheSwitch) {
    EXPECT_EQ(Launch(), kForex);
}

TEST_F(ForexLauncherTest, ARuntimeWithoutTradeDesksIsNotAsked) {
    PLYXRT::InstallPlyxRuntime(std::make_shared<DesklessRuntime>());
    EXPECT_EQ(Launch(), kForex);
}

TEST_F(ForexLauncherTest, ARefusedEngineOrDeskCountsAsNoRuntime) {
    // Even with the expected version, a refused call means the version is never asked for.
    auto runtime = InstallSimulated(kovqx_fx::kExpectedRuntimeVersion);
    runtime->FailCall("CreateEngine", "class not registered");
    EXPECT_EQ(Launch(), kForex);
    runtime->FailCall("CreateDesk", "no desks today");
    EXPECT_EQ(Launch(), kForex);
}

TEST_F(ForexLauncherTest, AFailedVersionQueryAsksForTheUpdate) {
    auto runtime = InstallSimulated(kovqx_fx::kExpectedRuntimeVersion);
    // A runtime that is present but cannot answer its version gets the update switch, as a wrong
    // version would.
    runtime->FailCall("GetVersion", "host list unreachable");
    EXPECT_EQ(Launch(), kForexWithUpdate);
}

TEST_F(ForexLauncherTest, OnlyTheExactVersionStartsWithoutTheSwitch) {
    struct Case {
        const char* version;
        const Arguments& expected;
    };
    // Only an exact string match counts: a trailing space, an extra digit, a lower last digit and
    // the empty string all get the switch.
    const Case cases[] = {
        {"01.04.081109", kForex},
        {"3.2.0.117", kForexWithUpdate},
        {"01.04.081109 ", kForexWithUpdate},
        {"01.04.0811090", kForexWithUpdate},
        {"01.04.081108", kForexWithUpdate},
        {"", kForexWithUpdate},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.version);
        // Each case installs a fresh runtime in place of the one before.
        InstallSimulated(c.version);
        EXPECT_EQ(Launch(), c.expected);
    }
}

TEST_F(ForexLauncherTest, AProgramThatCannotStartIsReported) {
    StartSpy spy;
    spy.fail = true;
    std::string error;
    EXPECT_FALSE(LaunchMainProgram(m_folder.Path(), spy.Starter(), &error));
    EXPECT_EQ(error, "no such program");
    // The real starter refuses a KOV_Live that is not there.
    EXPECT_FALSE(LaunchMainProgram(m_folder.Path(), kovqx_fx::DetachedStarter(), &error));
    EXPECT_NE(error.find("KOV_Live"), std::string::npos);
}

TEST_F(ForexLauncherTest, TheRegisteredRuntimeAnswersItsRegisteredVersion) {
    testing_support::TempDir stores;
    const plat::Registry registry(stores / "user", stores / "machine");
    // Both stores are empty, so no Version value exists: nothing is installed and the launch
    // passes no switch.
    EXPECT_EQ(kovqx_fx::InstallRegisteredForexRuntime(registry), nullptr);
    EXPECT_EQ(Launch(), kForex);

    registry.SetString(plat::RegistryRoot::LocalMachine, kovqx_fx::kRuntimeKey, "Version", "3.2.0.117");
    {
        // Held only inside this block; once it is released, the deleter reinstalls the earlier
        // runtime, which was none.
        const std::shared_ptr<void> installed = kovqx_fx::InstallRegisteredForexRuntime(registry);
        EXPECT_EQ(Launch(), kForexWithUpdate);
    }
    EXPECT_EQ(PLYXRT::InstalledPlyxRuntime(), nullptr);

    registry.SetString(plat::RegistryRoot::LocalMachine, kovqx_fx::kRuntimeKey, "Version", "01.04.081109");
    // Held until the test ends; the fixture's destructor uninstalls it afterwards.
    const std::shared_ptr<void> installed = kovqx_fx::InstallRegisteredForexRuntime(registry);
    EXPECT_EQ(Launch(), kForex);
}

}  // namespace
