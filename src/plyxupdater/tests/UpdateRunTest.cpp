#include <chrono>
#include <fstream>
#include <iterator>
#include <mutex>

#include "plyxupdater/UpdaterMessages.h"
#include "plyxupdater/tests/RunFixture.h"
#include "testing/Autostart.h"

namespace plyx {
namespace {

using testing_support::Eventually;
using testing_support::UpdateServerStandIn;

// kNew differs from kOld, so a file served at kNew counts as changed against what an earlier run
// recorded at kOld.
constexpr const char* kOld = "1.4.081109";
constexpr const char* kNew = "1.4.090109";
// An addkey action for the descriptor. The first test finds its effect as Installed=yes under
// kComponentKey, so %COMPKEY% resolves to the component's key.
const std::string kAction =
    "<addkey keyname=\"%COMPKEY%\" valuename=\"Installed\" value=\"yes\" valuetype=\"string\"/>";

class UpdateRunTest : public RunFixture {};

TEST_F(UpdateRunTest, FreshInstallRecordsTheSystemAndAnUpdateFetchesOnlyWhatChanged) {
    ServeSystem(kOld,
                ServedFile("runtime.dll", kOld, Content("runtime.dll", kOld)) +
                    ServedFile("charts.dll", kOld, Content("charts.dll", kOld)),
                kAction);
    RegisterSystem();
    // A first install also ends with kResultNothingToUpdate. LogText is appended so that a failing
    // assertion shows the engine's log.
    ASSERT_EQ(Run(), kResultNothingToUpdate) << m_engine->ErrorText() << LogText();
    EXPECT_EQ(Read(Installed("runtime.dll")), Content("runtime.dll", kOld));
    EXPECT_EQ(Read(Installed("charts.dll")), Content("charts.dll", kOld));
    EXPECT_EQ(Value(kComponentKey, "Version"), kOld);
    EXPECT_EQ(Value(kComponentKey, "Installed"), "yes");
    // Paths keep the descriptor's separators, as the analysis wrote them.
    EXPECT_EQ(
        Value(std::string(kComponentKey) + "\\Files", (Root() / "opt").string() + "\\Runtime\\runtime.dll"),
        kOld);
    // A finished run leaves no update key behind, so there is nothing for a later run to resume.
    EXPECT_FALSE(KeyExists(kUpdateKey));
    EXPECT_EQ(m_engine->OverallPosition(), 0x7FFFFFFF);

    // The second descriptor raises runtime.dll to kNew and leaves charts.dll at kOld.
    ServeSystem(kNew, ServedFile("runtime.dll", kNew, Content("runtime.dll", kNew)) +
                          ServedFile("charts.dll", kOld, Content("charts.dll", kOld)));
    // The request log keeps growing across runs. Remembering its length lets the test keep only
    // the second run's requests: if the first run asked for 3 files, second holds entries from
    // index 3 on.
    const std::size_t before = m_server.RequestedFiles().size();
    ASSERT_EQ(Run(), kResultNothingToUpdate) << m_engine->ErrorText();
    EXPECT_EQ(Read(Installed("runtime.dll")), Content("runtime.dll", kNew));
    EXPECT_EQ(Value(kComponentKey, "Version"), kNew);
    const std::vector<std::string> requested = m_server.RequestedFiles();
    const std::vector<std::string> second(requested.begin() + static_cast<std::ptrdiff_t>(before),
                                          requested.end());
    // Only the changed file is fetched again. Its server path is runtime/ followed by the file
    // name.
    EXPECT_EQ(Count(second, "runtime/runtime.dll"), 1);
    EXPECT_EQ(Count(second, "runtime/charts.dll"), 0);

    // Nothing left to do: done, and the exit code says so.
    EXPECT_EQ(Run(), kResultDone) << m_engine->ErrorText();
}

// The window learns the sub bar's range from the run: the files to analyse,
// then each file's size while it downloads.
TEST_F(UpdateRunTest, TheWindowHearsTheSubRangeOfEachFileItFetches) {
    // Collects the low and high of every kMsgSubRange message. The engine reports while it runs
    // after Start, so the mutex guards heard against those calls.
    struct Ranges : IUpdateMessageListener {
        void OnMessage(int message, std::int64_t low, std::int64_t high) override {
            if (message == kMsgSubRange) {
                std::lock_guard lock(mutex);
                heard.emplace_back(low, high);
            }
        }
        std::mutex mutex;
        std::vector<std::pair<std::int64_t, std::int64_t>> heard;
    } ranges;
    const std::string runtime = Content("runtime.dll", kNew);
    // The extra bytes give charts.dll a size unlike runtime.dll's, so the two per-file ranges can
    // be told apart.
    const std::string charts = Content("charts.dll", "1.4.081109") + "and some more";
    ServeSystem(kNew, ServedFile("runtime.dll", kNew, runtime) + ServedFile("charts.dll", kNew, charts));
    RegisterSystem();
    CUpdateProcess& engine = NewEngine();
    engine.AddListener(&ranges);
    ASSERT_TRUE(engine.Start());
    ASSERT_EQ(engine.Wait(), kResultNothingToUpdate) << engine.ErrorText();
    // The listener is removed before heard is read, so no message arrives while the lambda counts.
    engine.RemoveListener(&ranges);
    // Counts the messages whose range is exactly 0..high.
    const auto heard = [&](std::int64_t high) {
        return std::count(ranges.heard.begin(), ranges.heard.end(),
                          std::pair<std::int64_t, std::int64_t>{0, high});
    };
    // Two files to analyse give a range of 0..2.
    EXPECT_GE(heard(2), 1) << "the analysis counts two files";
    EXPECT_GE(heard(static_cast<std::int64_t>(runtime.size())), 1);
    EXPECT_GE(heard(static_cast<std::int64_t>(charts.size())), 1);
}

TEST_F(UpdateRunTest, AFileThatIsNotAsDeclaredIsRefusedBeforeAnythingIsInstalled) {
    struct Case {
        const char* what;
        // When false, the crc attribute is stripped from the entry, so the refusal is checked with
        // only the digest declared and with both checks declared.
        bool keepCrc;
    };
    for (const Case& c : {Case{"digest only", false}, Case{"digest and checksum", true}}) {
        SCOPED_TRACE(c.what);
        const std::string good = ServedFile("runtime.dll", kOld, Content("runtime.dll", kOld));
        std::string bad = ServedFile("charts.dll", kOld, Content("charts.dll", kOld));
        // The server sends other bytes of the same size.
        std::string forged = Content("charts.dll", kOld);
        // Changing one byte keeps the size equal, so only the content checks can catch the
        // forgery.
        forged[0] = 'T';
        m_server.SetFile("runtime/charts.dll", forged);
        if (!c.keepCrc) {
            // Erases from the leading space up to and including the closing quote. The offset 6
            // skips the space, crc, = and the opening quote to reach the value.
            const std::size_t crc = bad.find(" crc=\"");
            bad.erase(crc, bad.find('"', crc + 6) - crc + 1);
        }
        ServeSystem(kOld, good + bad);
        RegisterSystem();
        EXPECT_EQ(Run(), kResultError);
        EXPECT_EQ(m_engine->ErrorCode(), "E035");
        // runtime.dll was served correctly but is not installed either, so the check runs before
        // any file is copied.
        EXPECT_FALSE(std::filesystem::exists(Installed("runtime.dll")));
        EXPECT_FALSE(std::filesystem::exists(Installed("charts.dll")));
        EXPECT_EQ(EntryOf("charts.dll"), "") << "the refused entry goes, a new analysis writes it again";
    }
    // The dump tells support what happened.
    EXPECT_NE(Read(m_settings.errorDump).find("Last error E035"), std::string::npos);
}

TEST_F(UpdateRunTest, AFileChangedAfterItsDownloadIsRefusedWhenTheUpdateResumes) {
    ServeVersion(kOld);
    RegisterSystem();
    // Stops in the copy step, after both files were downloaded.
    class Stations : public TradingStations {
    public:
        // Holds a reference to the pointer, because stations must exist in m_settings before
        // NewEngine, while engine is only assigned afterwards.
        explicit Stations(CUpdateProcess*& engine) : m_engine(engine) {}
        bool QuitOne(const std::string&) override { return false; }
        // Reached in the copy step once both downloads are done. Cancelling here leaves each
        // downloaded file at its recorded TempPath.
        bool BroadcastClose(std::uint32_t) override {
            m_engine->Cancel();
            return false;
        }
        bool WaitForEnd(std::chrono::milliseconds, const std::function<bool()>&) override { return true; }
        CUpdateProcess*& m_engine;
    };
    CUpdateProcess* engine = nullptr;
    Stations stations(engine);
    m_settings.stations = &stations;
    engine = &NewEngine();
    ASSERT_TRUE(engine->Start());
    ASSERT_EQ(engine->Wait(), kResultCancelled);
    // The entry's TempPath is where charts.dll's downloaded copy waits for the copy step.
    const std::string temp = Value(EntryOf("charts.dll"), "TempPath");
    ASSERT_TRUE(std::filesystem::exists(temp));
    std::string changed = Read(temp);
    // Changes one byte in place and keeps the size, so only the content checks can notice.
    changed[1] = '#';
    std::ofstream(temp, std::ios::binary | std::ios::trunc) << changed;

    // Without the cancelling stations, the resumed run gets past the copy step to where the
    // changed file is checked.
    m_settings.stations = nullptr;
    EXPECT_EQ(Run(true), kResultError);
    EXPECT_EQ(m_engine->ErrorCode(), "E035");
    EXPECT_FALSE(std::filesystem::exists(Installed("runtime.dll")));
    EXPECT_FALSE(KeyExists(kUpdateKey)) << "the update data is reset";
}

TEST_F(UpdateRunTest, HostilePathsAreRefusedAndNothingLandsOutsideTheInstallFolder) {
    ServeSystem(kOld, ServedFile("runtime.dll", kOld, Content("runtime.dll", kOld)));
    RegisterSystem();
    struct Case {
        const char* name;
        const char* folder;
    };
    // Names and folders that climb out with .. in either separator style, plus an absolute folder
    // outside %COMPDIR%.
    for (const Case& c : {Case{"..\\..\\evil.dll", "%COMPDIR%"}, Case{"../../evil.dll", "%COMPDIR%"},
                          Case{"evil.dll", "/tmp/"}, Case{"evil.dll", "%COMPDIR%..\\..\\"},
                          Case{"evil.dll", "%COMPDIR%../../"}}) {
        SCOPED_TRACE(std::string(c.folder) + c.name);
        // The hostile file really is served, so a refusal cannot come from a missing file.
        m_server.SetFile("runtime/evil.dll", "evil");
        ServeSystem(kNew, ServedFile("runtime.dll", kNew, Content("runtime.dll", kNew)) + "<file name=\"" +
                              c.name + "\" folder=\"" + c.folder +
                              "\" version=\"1.0.000000\" size=\"4\" servername=\"evil.dll\"/>");
        EXPECT_EQ(Run(), kResultError);
        EXPECT_FALSE(std::filesystem::exists(Root() / "evil.dll"));
        EXPECT_FALSE(std::filesystem::exists(Root() / "opt" / "evil.dll"));
        EXPECT_FALSE(std::filesystem::exists("/tmp/evil.dll"));
        // The valid runtime.dll in the same descriptor is not installed either, so the whole
        // descriptor is refused.
        EXPECT_FALSE(std::filesystem::exists(Installed("runtime.dll")));
        // The refusal comes before any download: the server never sees a request for the hostile
        // file.
        EXPECT_EQ(Count(m_server.RequestedFiles(), "runtime/evil.dll"), 0);
    }
}

TEST_F(UpdateRunTest, AnInterruptedDownloadResumesWhereItStopped) {
    for (const auto ranges : {UpdateServerStandIn::Ranges::Honour, UpdateServerStandIn::Ranges::Ignore}) {
        SCOPED_TRACE(ranges == UpdateServerStandIn::Ranges::Honour ? "honoured" : "ignored");
        // Clears the system's keys and install folder so that each case starts from nothing.
        DeleteKeyTreeByPath(m_registry, kSystemKey);
        std::filesystem::remove_all(Root() / "opt");
        const std::string content = Content("runtime.dll", kOld) + std::string(3000, 'x');
        ServeSystem(kOld, ServedFile("runtime.dll", kOld, content, ranges));
        RegisterSystem();
        // The server sends the first 1000 bytes and then stalls, announcing the full size and an
        // ETag for the whole content so that a resume can be validated.
        m_server.SetStalled("runtime/runtime.dll", content.substr(0, 1000), content.size(),
                            {"ETag", testing_support::ContentETag(content)});

        CUpdateProcess& engine = NewEngine();
        ASSERT_TRUE(engine.Start());
        // Waits until the entry is downloading and exactly 1000 bytes sit in the .part file beside
        // its TempPath.
        ASSERT_TRUE(Eventually([&] {
            std::error_code error;
            return Number(EntryOf("runtime.dll"), "Status") == kStatusDownloading &&
                   std::filesystem::file_size(Value(EntryOf("runtime.dll"), "TempPath") + ".part", error) ==
                       1000;
        }));
        engine.Cancel();
        ASSERT_EQ(engine.Wait(), kResultCancelled);
        EXPECT_FALSE(std::filesystem::exists(Installed("runtime.dll")));

        // Now the whole file is served, with Range honoured or ignored as the case says.
        m_server.SetFile("runtime/runtime.dll", content, ranges);
        ASSERT_EQ(Run(true), kResultNothingToUpdate) << m_engine->ErrorText();
        EXPECT_EQ(Read(Installed("runtime.dll")), content);
        const std::vector<testing_support::StandInRequest> requests = m_server.Requests();
        // Either way the resumed request asks from byte 1000 on. The installed content above is
        // right even when the server ignores the range.
        EXPECT_EQ(requests.back().Header("Range"), "bytes=1000-");
    }
}

// The server replaced the file between two runs but kept its date (a copy
// that keeps it): the part of the old file, resumed, fails the descriptor's
// checksums, so the file is fetched once more from the start.
TEST_F(UpdateRunTest, APartOfAReplacedFileIsNeverInstalledWithTheRest) {
    // The same Last-Modified date goes with the old and the new content, so the date alone cannot
    // show that the file was replaced.
    const testing_support::StandInValidator date{"Last-Modified", "Tue, 01 Oct 2024 10:00:00 GMT"};
    const std::string before = Content("runtime.dll", kOld) + std::string(3000, 'x');
    const std::string after = Content("runtime.dll", kOld) + std::string(3000, 'y');
    ServeSystem(kOld, ServedFile("runtime.dll", kOld, after));
    RegisterSystem();
    // The 3000 bytes sent before the stall come from before, and since that content is not yet
    // finished by then, they include x filler where after has y.
    m_server.SetStalled("runtime/runtime.dll", before.substr(0, 3000), before.size(), date);

    CUpdateProcess& engine = NewEngine();
    ASSERT_TRUE(engine.Start());
    ASSERT_TRUE(Eventually([&] {
        std::error_code error;
        return Number(EntryOf("runtime.dll"), "Status") == kStatusDownloading &&
               std::filesystem::file_size(Value(EntryOf("runtime.dll"), "TempPath") + ".part", error) == 3000;
    }));
    engine.Cancel();
    ASSERT_EQ(engine.Wait(), kResultCancelled);

    m_server.SetFile("runtime/runtime.dll", after, UpdateServerStandIn::Ranges::Honour, date);
    // Requests made before the resumed run are skipped below.
    const std::size_t asked = m_server.Requests().size();
    ASSERT_EQ(Run(true), kResultNothingToUpdate) << m_engine->ErrorText();
    EXPECT_EQ(Read(Installed("runtime.dll")), after);
    std::vector<std::string> ranges;
    const std::vector<testing_support::StandInRequest> requests = m_server.Requests();
    for (auto request = requests.begin() + static_cast<std::ptrdiff_t>(asked); request != requests.end();
         ++request) {
        if (request->target.find("runtime.dll") != std::string::npos) {
            ranges.push_back(request->Header("Range"));
        }
    }
    // The first request resumes from byte 3000, giving 3000 bytes of before followed by the rest
    // of after. That mix fails the descriptor's checks, so the second request, without a Range
    // header, fetches the whole file.
    EXPECT_EQ(ranges, (std::vector<std::string>{"bytes=3000-", ""}));
}

// Each step stops at the user's cancel within its own work, and the update
// goes on from there when it resumes.
TEST_F(UpdateRunTest, EveryStepStopsOnCancelAndTheUpdateResumes) {
    struct Case {
        const char* step;
        std::function<void()> arrange;
        // Returns true once the step under test has visibly begun, which is when the test cancels.
        std::function<bool()> reached;
    };
    class WaitingStations : public TradingStations {
    public:
        bool QuitOne(const std::string&) override { return false; }
        bool BroadcastClose(std::uint32_t) override { return true; }
        // Holds the copy step until the engine's cancel predicate turns true. waiting tells the
        // test that the step has been reached.
        bool WaitForEnd(std::chrono::milliseconds, const std::function<bool()>& cancelled) override {
            waiting = true;
            while (!cancelled()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            return false;
        }
        // Atomic because it is set while the engine runs and is read by the test's polling.
        std::atomic<bool> waiting{false};
    };
    WaitingStations stations;
    const auto marker = Root() / "action-ran";
    const std::vector<Case> cases = {
        {"servers and descriptors",
         [&] {
             ServeVersion(kOld);
             // The parts descriptor stalls after 5 of 4000 bytes, so the step hangs in the middle
             // of its download.
             m_server.SetStalled("SLM/parts.xml", "<?xml", 4000);
         },
         [&] { return Count(m_server.RequestedFiles(), "SLM/parts.xml") > 0; }},
        {"download",
         [&] {
             ServeVersion(kOld);
             // charts.dll stalls after 3 of 40 bytes, holding the download step.
             m_server.SetStalled("runtime/charts.dll", "the", 40);
         },
         [&] { return Count(m_server.RequestedFiles(), "runtime/charts.dll") > 0; }},
        {"copy",
         [&] {
             ServeVersion(kOld);
             stations.waiting = false;
             m_settings.stations = &stations;
         },
         [&] { return stations.waiting.load(); }},
        {"actions",
         [&] {
             // The action touches the marker and then sleeps 2 seconds, so the cancel arrives
             // while the action still runs.
             ServeSystem(
                 kOld, ServedFile("runtime.dll", kOld, Content("runtime.dll", kOld)),
                 "<execute filename=\"/bin/sh -c &quot;touch " + marker.string() + "; sleep 2&quot;\"/>");
         },
         [&] { return std::filesystem::exists(marker); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.step);
        DeleteKeyTreeByPath(m_registry, kSystemKey);
        std::filesystem::remove_all(Root() / "opt");
        std::filesystem::remove(marker);
        // Clears the stations left by an earlier case before that case's arrange may set them
        // again.
        m_settings.stations = nullptr;
        c.arrange();
        RegisterSystem();
        // Removed again just before Start, so the marker can only come from this engine's actions
        // step.
        std::filesystem::remove(marker);
        CUpdateProcess& engine = NewEngine();
        ASSERT_TRUE(engine.Start());
        ASSERT_TRUE(Eventually(c.reached));
        engine.Cancel();
        EXPECT_EQ(engine.Wait(), kResultCancelled);

        // Without the stations and with the plain descriptor served, the follow-up run can finish.
        m_settings.stations = nullptr;
        ServeVersion(kOld);
        // Before the analysis nothing was kept: the next run starts afresh.
        EXPECT_EQ(Run(KeyExists(kUpdateKey)), kResultNothingToUpdate) << m_engine->ErrorText();
        EXPECT_EQ(Read(Installed("runtime.dll")), Content("runtime.dll", kOld));
        // After the follow-up run, no update state is left.
        EXPECT_FALSE(KeyExists(kUpdateKey));
    }
}

TEST_F(UpdateRunTest, AResumedActionsStepRunsOnlyWhatDidNotRunInsideTheRecordedKeys) {
    RegistryKey key(m_registry);
    const std::string component = std::string(kUpdateKey) + "\\System";
    ASSERT_TRUE(key.CreateKeyByPath(kUpdateKey));
    // Step 4 puts the resumed run straight into the actions step, so the run never connects to the
    // server.
    key.SetDWORDValue("CurrentStep", 4);
    ASSERT_TRUE(key.CreateKeyByPath(component));
    key.SetStringValue("Key", kComponentKey);
    key.SetStringValue("Version", kNew);
    key.SetStringValue("InstallPath", (Root() / "opt" / "Runtime").string());
    // Writes one recorded addkey action under the component's Actions key. The executed flag marks
    // whether it already ran.
    const auto action = [&](const char* name, const std::string& keyName, const char* value, bool executed) {
        ASSERT_TRUE(key.CreateKeyByPath(component + "\\Actions\\" + name));
        key.SetStringValue("Type", "addkey");
        key.SetStringValue("KeyName", keyName);
        key.SetStringValue("ValueName", value);
        key.SetStringValue("Value", "1");
        key.SetDWORDValue("ValueType", 1);
        key.SetDWORDValue("Executed", executed ? 1 : 0);
    };
    action("Action.001", kComponentKey, "First", true);
    action("Action.002", kComponentKey, "Second", false);
    // A record pointing outside the system's keys is refused, not run.
    action("Action.003", "HKCU Software\\Elsewhere", "Third", false);

    // Action.003 makes the run fail, yet Action.002 still wrote its value.
    EXPECT_EQ(Run(true), kResultError);
    EXPECT_EQ(Value(kComponentKey, "First"), "<none>");
    EXPECT_EQ(Value(kComponentKey, "Second"), "1");
    EXPECT_FALSE(KeyExists("HKCU Software\\Elsewhere"));
    EXPECT_TRUE(m_server.Requests().empty()) << "the actions step does not connect";
}

TEST_F(UpdateRunTest, AFileInUseIsReplacedAtTheNextStartAndTheRunAsksForARestart) {
    m_settings.password = "s3cret";
    ServeSystem(kOld, ServedFile("runtime.dll", kOld, Content("runtime.dll", kOld)));
    RegisterSystem();
    CUpdateProcess& engine = NewEngine();
    // Every file reads as busy and the busy wait returns at once, so the file is left to be
    // replaced later.
    engine.SetBusyProbe([](const std::filesystem::path&) { return true; });
    engine.SetBusyWait([] {});
    ASSERT_TRUE(engine.Start());
    ASSERT_EQ(engine.Wait(), kResultReboot) << engine.ErrorText();
    // The entry waits to be replaced, and the recorded step stays at 3 for the resumed run.
    EXPECT_EQ(Number(EntryOf("runtime.dll"), "Status"), kStatusLazyUpdating);
    EXPECT_EQ(Number(kUpdateKey, "CurrentStep"), 3u);
    // The next login starts the updater again, once.
    EXPECT_TRUE(engine.RestartRegistered());
    const std::filesystem::path entry =
        m_environment.ConfigHome() / "autostart" / "kovalis-plyxupdater-restart.desktop";
    const std::vector<std::string> command =
        testing_support::ReadDesktopExec(testing_support::DesktopExecOf(entry));
    // The last three words of the desktop entry's Exec are the updater and its resume switches.
    ASSERT_EQ(command.size(), 7u);
    EXPECT_EQ(std::vector<std::string>(command.begin() + 4, command.end()),
              (std::vector<std::string>{"plyxupdater", "/continue", kSystemKey}));
    const std::filesystem::path record = Root() / "restarted";
    const std::filesystem::path updater = Root() / "plyxupdater";
    // A fake plyxupdater, placed first on PATH, appends each of its arguments followed by a | to
    // the record file.
    std::ofstream(updater) << "#!/bin/sh\nprintf '%s|' \"$@\" >> '" << record.string() << "'\n";
    std::filesystem::permissions(updater, std::filesystem::perms::owner_all);
    m_environment.Set("PATH", Root().string() + ":/usr/bin:/bin");
    // The first autostart pass runs the entry once, and the second finds nothing to run.
    EXPECT_EQ(testing_support::RunAutostart(), 1);
    EXPECT_EQ(testing_support::RunAutostart(), 0);
    std::ifstream restarted(record);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(restarted), std::istreambuf_iterator<char>()),
              "/continue|" + std::string(kSystemKey) + "|");
    // The password for the resumed run is in the secret store only.
    EXPECT_EQ(Value(kUpdateKey, "Password"), "<none>");
    EXPECT_EQ(m_secrets.Lookup(kPasswordService, kUpdateKey), "s3cret");
}

TEST_F(UpdateRunTest, StationsOfTheBrokersOwnSystemsAreAskedToQuitOneByOne) {
    class Stations : public TradingStations {
    public:
        // running counts down: calls 1 and 2 return true (2 and 1 are above 0), call 3 returns
        // false (0), and call 4 returns false (-1).
        bool QuitOne(const std::string& system) override {
            systems.push_back(system);
            return running-- > 0;
        }
        bool BroadcastClose(std::uint32_t id) override {
            broadcasts.push_back(id);
            return false;
        }
        bool WaitForEnd(std::chrono::milliseconds, const std::function<bool()>&) override { return true; }
        int running = 2;
        std::vector<std::string> systems;
        std::vector<std::uint32_t> broadcasts;
    };
    Stations stations;
    m_settings.stations = &stations;
    m_settings.systemName = "NRD";
    // The first close quits two stations and stops at the third call. The second close stops at
    // once, which gives four calls in all.
    EXPECT_EQ(NewEngine().CloseRunningStations(), 2);
    EXPECT_EQ(m_engine->CloseRunningStations(), 0);
    EXPECT_EQ(stations.systems, (std::vector<std::string>{"NRD", "NRD", "NRD", "NRD"}));
    EXPECT_TRUE(stations.broadcasts.empty());

    m_settings.systemName = "Runtime";
    m_settings.stationId = 7;
    // For the system named Runtime, the close goes out as a broadcast to station id 7 rather than
    // one by one, and it reports 0.
    EXPECT_EQ(NewEngine().CloseRunningStations(), 0);
    EXPECT_EQ(stations.broadcasts, std::vector<std::uint32_t>{7});
}

TEST_F(UpdateRunTest, AClosedServerStopsTheRunWithItsOwnTextOrTheInactiveMessage) {
    ServeVersion("1.4.081109");
    const struct {
        const char* inactiveText;
        const char* shown;
    } cases[] = {
        {"Back at six", "Back at six"},
        {"", "Server is inactive. Try to login later."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.inactiveText);
        // The hosts page marks the host as under maintenance, either with its own text or with
        // none.
        m_server.SetHostsPage(
            testing_support::UpdateServerStandIn::HostsDocument({{"Demo", "maintenance", c.inactiveText}}));
        EXPECT_EQ(Run(), kResultError);
        // An empty inactive text falls back to the standard inactive message.
        EXPECT_EQ(m_engine->ErrorText(), c.shown);
        // A closed server sets no error code.
        EXPECT_EQ(m_engine->ErrorCode(), "");
        EXPECT_FALSE(KeyExists(kUpdateKey));
    }
}

TEST_F(UpdateRunTest, ADescriptorThatCannotBeHadIsReportedWithItsAdvice) {
    // No descriptor served: every proxy mode fails alike, and the last failure stands.
    EXPECT_EQ(Run(), kResultError);
    // The failure text is message 57428 with the descriptor path, a blank line, and then the
    // advice message 57445.
    EXPECT_EQ(m_engine->ErrorText(),
              UpdaterMessage(57428, {"SLM/UpdaterDescriptor.xml"}) + "\n\n" + UpdaterMessage(57445));
    EXPECT_FALSE(KeyExists(kUpdateKey));
}

TEST_F(UpdateRunTest, ADamagedCabinetIsAnArchiveErrorWithItsAdvice) {
    std::string file = ServedFile("runtime.dll", kNew, "not a cabinet at all");
    // Inserts the attribute just before the closing /> of the served file entry.
    file.insert(file.size() - 2, " archive=\"true\"");
    ServeSystem(kNew, file);
    RegisterSystem();
    EXPECT_EQ(Run(), kResultError) << LogText();
    EXPECT_EQ(m_engine->ErrorCode(), "E064");
    const std::string text = m_engine->ErrorText();
    // rfind from position 0 only matches at the start, so this checks a prefix.
    EXPECT_EQ(text.rfind("Archive error:\n", 0), 0u) << text;
    const std::string advice = "\n\n" + UpdaterMessage(57448);
    ASSERT_GE(text.size(), advice.size());
    // The text ends with the archive advice after a blank line.
    EXPECT_EQ(text.substr(text.size() - advice.size()), advice) << text;
    EXPECT_FALSE(std::filesystem::exists(Installed("runtime.dll")));
}

TEST_F(UpdateRunTest, AResumedRunWithoutItsKeyFailsAndAnUnknownStepDoesNothing) {
    // Resuming without any update key fails with E003.
    EXPECT_EQ(Run(true), kResultError);
    EXPECT_EQ(m_engine->ErrorCode(), "E003");
    RegistryKey key(m_registry);
    ASSERT_TRUE(key.CreateKeyByPath(kUpdateKey));
    // Step 9 matches no step the engine runs, so the run ends as done without a single request.
    key.SetDWORDValue("CurrentStep", 9);
    EXPECT_EQ(Run(true), kResultDone);
    EXPECT_TRUE(m_server.Requests().empty());
}

}  // namespace
}  // namespace plyx
