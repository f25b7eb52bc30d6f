/*
 * Tests RunUpdate end to end. A release is built with BuildRelease or written member by member
 * with CabinetWriter, then published on m_host, downloaded, and applied to an installed folder
 * whose name holds a blank and letters beyond ASCII. Snapshot records every entry below that
 * folder, so each test can demand an exact result: the Updated map after success, or the unchanged
 * "before" map after any refusal, failure, cancel or recovery. The crash test forks a child that
 * kills itself at each UpdateStep, then checks that every file is whole and that
 * RecoverInterruptedUpdates puts the folder back. The address rules of HostOfAddress, the folder
 * lock and AcceptedMemberName are also covered.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>
#include <map>

#include "companions/crateswap/BuildRelease.h"
#include "companions/crateswap/CabinetUpdate.h"
#include "companions/crateswap/FolderListing.h"
#include "companions/crateswap/UpdateStage.h"
#include "companions/crateswap/tests/RecordingStatusSink.h"
#include "platform/Md5.h"
#include "platform/cabinet/Cabinet.h"
#include "platform/tests/ChildProcess.h"
#include "testing/Eventually.h"
#include "testing/FileContents.h"
#include "testing/TempDir.h"
#include "testing/UpdateHostStandIn.h"

namespace {

namespace fs = std::filesystem;
using crateswap_testing::RecordingStatusSink;
using testing_support::Put;
using testing_support::ReadAll;
using updates_testing::UpdateHostStandIn;

// Every entry below the folder with its content (a link by its target), so a
// test sees any change at all.
std::map<std::string, std::string> Snapshot(const fs::path& folder) {
    std::map<std::string, std::string> entries;
    // Keys are names relative to the folder, so two snapshots compare equal whatever order the
    // directory is read in.
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it) {
        const std::string name = fs::relative(it->path(), folder).string();
        if (it->is_symlink()) {
            entries[name] = "-> " + fs::read_symlink(it->path()).string();
            // A link is recorded by its target and not entered, so files behind it never appear in
            // the snapshot.
            it.disable_recursion_pending();
        } else {
            // Folders get the marker "<folder>", which Restore reads back to create the folder
            // again.
            entries[name] = it->is_directory() ? "<folder>" : ReadAll(it->path());
        }
    }
    return entries;
}

// Writes listings for hand-made cabinets in the same "name|md5|size\r\n" form that BuildRelease
// produces.
std::string Listing(const std::vector<std::pair<std::string, std::string>>& files) {
    std::string text;
    for (const auto& [name, bytes] : files) {
        text += name + "|" + plat::Md5Hex(bytes) + "|" + std::to_string(bytes.size()) + "\r\n";
    }
    return text;
}

class CabinetUpdateTest : public ::testing::Test {
protected:
    static constexpr const char* kCabinetPath = "/updates/kov/release.cab";

    // Against the release, Crateswap, a.exe and s/f.exe differ, c.txt is the same, and b.dll and
    // dätä/ünï.txt are new. Mode 0750 on a.exe lets tests check that a replaced file keeps its
    // rights.
    CabinetUpdateTest() {
        Put(m_install / "Crateswap", "old updater");
        Put(m_install / "a.exe", "old a");
        Put(m_install / "c.txt", "same c");
        Put(m_install / "s/f.exe", "old f");
        fs::permissions(m_install / "a.exe", fs::perms(0750));

        Put(m_release / "Crateswap", "new updater");
        Put(m_release / "a.exe", "new a");
        Put(m_release / "b.dll", "new b");
        Put(m_release / "c.txt", "same c");
        Put(m_release / "s/f.exe", "new f");
        Put(m_release / "dätä/ünï.txt", "new ü");
    }

    // The release built as the maker builds it, published with its digest.
    void PublishRelease(UpdateHostStandIn::Listing listing = UpdateHostStandIn::Listing::Right) {
        RecordingStatusSink sink;
        const crateswap::BuildResult built = crateswap::BuildRelease(m_release.Path(), sink);
        ASSERT_TRUE(built.built) << sink.LastFinal();
        // The listing argument is passed on to the host. The hostile cases use Wrong and Missing
        // so the host's digest entry for the cabinet does not match or is absent.
        m_host.Publish(kCabinetPath, ReadAll(built.cabinet), listing);
    }

    // Writes exactly these members, in this order, with no listing.txt unless one is listed, and
    // publishes the result at kCabinetPath.
    void PublishMembers(const std::vector<std::pair<std::string, std::string>>& members) {
        plat::CabinetWriter writer;
        for (const auto& [name, bytes] : members) {
            writer.AddBytes(bytes, name);
        }
        writer.Write(m_release / "made.cab");
        m_host.Publish(kCabinetPath, ReadAll(m_release / "made.cab"));
    }

    // Member names are stored plainly in the cabinet's headers: a name changed
    // there, to one of the same length, gives a cabinet no writer would make.
    void PublishPatched(const std::vector<std::pair<std::string, std::string>>& members,
                        const std::string& from, const std::string& to) {
        PublishMembers(members);
        std::string bytes = ReadAll(m_release / "made.cab");
        // Only the first occurrence is replaced. Equal lengths keep every offset and size in the
        // headers valid, so only the name changes.
        const std::size_t at = bytes.find(from);
        ASSERT_NE(at, std::string::npos);
        ASSERT_EQ(from.size(), to.size());
        bytes.replace(at, from.size(), to);
        m_host.Publish(kCabinetPath, bytes);
    }

    // The module path puts the updated folder at m_install. A pause of zero lets the tests run
    // without waiting between members.
    crateswap::UpdateJob Job(const std::string& path = kCabinetPath) {
        crateswap::UpdateJob job;
        job.host = m_host.Settings();
        job.source = job.host.Url(path);
        job.modulePath = m_install / "Crateswap";
        job.memberPause = std::chrono::milliseconds(0);
        return job;
    }

    // Forks the work once the host has ended every session so far: a child
    // forked while one is at work can wait forever for a lock it held.
    pid_t StartChildOnQuietHost(const std::function<bool()>& work) {
        EXPECT_TRUE(m_host.Server().WaitUntilIdle(testing_support::kEventBound));
        return platform_tests::StartChild(work);
    }

    // Makes the installed folder hold exactly a snapshot of it again.
    void Restore(const std::map<std::string, std::string>& snapshot) {
        // Removing the whole folder also removes any stage that a killed child left behind.
        fs::remove_all(m_install);
        for (const auto& [name, content] : snapshot) {
            if (content == "<folder>") {
                fs::create_directories(m_install / name);
            } else {
                Put(m_install / name, content);
            }
        }
        // Put writes with the default mode, so a.exe gets the fixture's 0750 again.
        fs::permissions(m_install / "a.exe", fs::perms(0750));
    }

    // The folder once the release of the fixture is in.
    std::map<std::string, std::string> Updated() const {
        // Crateswap.old comes from Commit keeping the replaced updater. listing.txt is installed
        // as a member too, and no stage folder is left.
        return {{"Crateswap", "new updater"}, {"Crateswap.old", "old updater"},
                {"a.exe", "new a"},           {"b.dll", "new b"},
                {"c.txt", "same c"},          {"s", "<folder>"},
                {"s/f.exe", "new f"},         {"listing.txt", ReadAll(m_release / "listing.txt")},
                {"dätä", "<folder>"},         {"dätä/ünï.txt", "new ü"}};
    }

    testing_support::TempDir m_installParent;
    // Blanks and letters beyond ASCII in the installed folder's name and in a member's.
    const fs::path m_install = m_installParent / "Kövalis Live";
    testing_support::TempDir m_release;
    UpdateHostStandIn m_host;
};

TEST_F(CabinetUpdateTest, ChangedFilesAreReplacedAndCurrentOnesLeft) {
    PublishRelease();
    RecordingStatusSink sink;
    ASSERT_TRUE(crateswap::RunUpdate(Job(), sink)) << sink.LastFinal();
    EXPECT_EQ(sink.finals, std::vector<std::string>{"Finished."});

    EXPECT_EQ(Snapshot(m_install), Updated()) << "the stage went with the update";
    // A replaced file keeps its rights.
    EXPECT_EQ(fs::status(m_install / "a.exe").permissions() & fs::perms::all, fs::perms(0750));

    const auto said = [&](const std::string& text) {
        return std::find(sink.progress.begin(), sink.progress.end(), text) != sink.progress.end();
    };
    // listing.txt is the cabinet's first member, so it is handled before every file.
    EXPECT_EQ(sink.progress.front(), "Updating listing.txt");
    EXPECT_TRUE(said("Current c.txt"));
    EXPECT_TRUE(said("Updating a.exe"));
    EXPECT_TRUE(said("Updating s/f.exe"));
    EXPECT_TRUE(said("Updating dätä/ünï.txt"));
    // There is one message per member: listing.txt plus six files gives 7. An unchanged file is
    // reported "Current" rather than "Updating".
    EXPECT_EQ(sink.progress.size(), 7u);
}

// With no listing.txt in the cabinet, nothing marks a member as current, so even the unchanged
// c.txt is written, in cabinet order.
TEST_F(CabinetUpdateTest, ACabinetWithoutAListingReplacesEveryMember) {
    PublishMembers({{"c.txt", "same c"}, {"a.exe", "newer a"}});
    RecordingStatusSink sink;
    ASSERT_TRUE(crateswap::RunUpdate(Job(), sink)) << sink.LastFinal();
    EXPECT_EQ(sink.progress, (std::vector<std::string>{"Updating c.txt", "Updating a.exe"}));
    EXPECT_EQ(ReadAll(m_install / "a.exe"), "newer a");
}

TEST_F(CabinetUpdateTest, UnvouchedOrHostileCabinetsLeaveTheFolderUntouched) {
    const auto before = Snapshot(m_install);
    struct Case {
        const char* what;
        std::function<void()> publish;
        std::string path = kCabinetPath;
        const char* said = "";  // a part of the final text
    };
    // This listing vouches for one member only: a.exe with the bytes "new a".
    const std::string goodListing = Listing({{"a.exe", "new a"}});
    const Case cases[] = {
        {"tampered cabinet", [&] { PublishRelease(UpdateHostStandIn::Listing::Wrong); }},
        {"no manifest entry", [&] { PublishRelease(UpdateHostStandIn::Listing::Missing); }},
        {"not on the host", [] {}, "/updates/kov/absent.cab"},
        {"member unlike its listing",
         [&] {
             // The digest and size of "evil a" do not match the listing's line for a.exe.
             PublishMembers({{"listing.txt", goodListing}, {"a.exe", "evil a"}});
         }},
        {"member not in the listing",
         [&] {
             PublishMembers({{"listing.txt", goodListing}, {"a.exe", "new a"}, {"x.exe", "extra"}});
         }},
        {"damaged listing",
         [&] {
             // The digest field is not a digest, so the listing cannot be read.
             PublishMembers({{"listing.txt", "a.exe|nonsense|1\r\n"}, {"a.exe", "x"}});
         }},
        {"parent name",
         [&] {
             // These three names point outside the folder: through a parent with either separator,
             // or from the root.
             PublishMembers({{"a.exe", "new a"}, {"../escaped", "x"}});
         }},
        {"parent name, backslash",
         [&] {
             PublishMembers({{"a.exe", "new a"}, {"..\\escaped", "x"}});
         }},
        {"absolute name",
         [&] {
             PublishMembers({{"a.exe", "new a"}, {"/tmp/escaped", "x"}});
         }},
        {"two folders deep",
         [&] {
             // Only one folder level is accepted.
             PublishMembers({{"a.exe", "new a"}, {"s/t/deep.txt", "x"}});
         }},
        {"twice the same name",
         [&] {
             // After the patch both members are named a.exe, which no writer would produce.
             PublishPatched({{"a.exe", "new a"}, {"b.exe", "x"}}, "b.exe", "a.exe");
         }},
        {"parent name, patched",
         [&] {
             // The patch turns the harmless "xx\\e" into a parent name that the writer could not
             // have written.
             PublishPatched({{"a.exe", "new a"}, {"xx\\e", "x"}}, "xx\\e", "..\\e");
         }},
        // A stage of its own, with a plan, would be taken for a crashed
        // update by the next one, which would then delete files.
        {"inside the stage",
         [&] {
             PublishMembers({{"a.exe", "new a"}, {".crateswap-Ab12Cd/plan", "file\t0\tCrateswap\n"}});
         },
         kCabinetPath, "no file the update may write"},
        {"the stage itself",
         [&] {
             PublishMembers({{"a.exe", "new a"}, {".crateswap-Ab12Cd", "x"}});
         },
         kCabinetPath, "no file the update may write"},
        // Each would be written beside the file it means, which stays old.
        {"an installed file's name in other case",
         [&] {
             // The case-only clashes are checked against the installed folder and among the
             // members themselves.
             PublishMembers({{"A.exe", "new a"}});
         },
         kCabinetPath, "A.exe differs from a.exe only by case"},
        {"an installed folder's name in other case",
         [&] {
             PublishMembers({{"S/f.exe", "new f"}});
         },
         kCabinetPath, "S/f.exe differs from s only by case"},
        {"two members differing by case",
         [&] {
             PublishMembers({{"b.dll", "new b"}, {"B.DLL", "new b"}});
         },
         kCabinetPath, "B.DLL differs from b.dll only by case"},
        {"a trailing blank",
         [&] {
             // A blank at the end of a file or folder name is refused.
             PublishMembers({{"a.exe ", "new a"}});
         },
         kCabinetPath, "no file the update may write"},
        {"a folder's trailing blank",
         [&] {
             PublishMembers({{"s /f.exe", "new f"}});
         },
         kCabinetPath, "no file the update may write"},
        {"bytes that are no text",
         [&] {
             // The patch puts a single byte beyond ASCII in place of X, which is not a whole UTF-8
             // character.
             PublishPatched({{"a.exe", "new a"}, {"cX.dll", "x"}}, "cX.dll", "c\xE9.dll");
         },
         kCabinetPath, "no file the update may write"},
        {"not a cabinet", [&] { m_host.Publish(kCabinetPath, "MSCF but not really"); }},
        {"cut short",
         [&] {
             PublishRelease();
             RecordingStatusSink ignored;
             crateswap::BuildRelease(m_release.Path(), ignored);
             const std::string whole = ReadAll(m_release / "Crateswap.cab");
             // Dropping the last 20 bytes leaves a cabinet that ends early.
             m_host.Publish(kCabinetPath, whole.substr(0, whole.size() - 20));
         }},
    };
    // Every case publishes at the same path, so each run fetches only its own case's cabinet. The
    // folder is compared with the same "before" snapshot each time.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.publish();
        RecordingStatusSink sink;
        EXPECT_FALSE(crateswap::RunUpdate(Job(c.path), sink));
        // rfind from position 0 equals 0 only when the final text starts with this prefix.
        EXPECT_EQ(
            sink.LastFinal().rfind("Exception extracting:\nExtract ERROR: Not all inital files could be "
                                   "extracted:\n",
                                   0),
            0u)
            << sink.LastFinal();
        // When a case gives no "said" text, the empty string is found at 0, so only the prefix
        // counts.
        EXPECT_NE(sink.LastFinal().find(c.said), std::string::npos) << sink.LastFinal();
        EXPECT_EQ(Snapshot(m_install), before);
        // A name that escaped would have landed beside the installed folder.
        EXPECT_FALSE(fs::exists(m_install.parent_path() / "escaped"));
    }
}

TEST_F(CabinetUpdateTest, OnlyHttpsOnTheUpdateHostIsFetched) {
    PublishRelease();
    const auto before = Snapshot(m_install);
    crateswap::UpdateJob job = Job();
    for (const std::string& source : {std::string("HTTPS://x/y.cab"), std::string("ftp://x/y.cab")}) {
        job.source = source;
        RecordingStatusSink sink;
        EXPECT_FALSE(crateswap::RunUpdate(job, sink));
        EXPECT_EQ(sink.LastFinal(), "Source argument did not start with http:\n" + source);
    }
    // Plain http to the right host passes the first check but is refused as not https on the
    // update host.
    job.source = "http://" + job.host.host + kCabinetPath;
    RecordingStatusSink plain;
    EXPECT_FALSE(crateswap::RunUpdate(job, plain));
    EXPECT_NE(plain.LastFinal().find("is not an https address on the update host"), std::string::npos)
        << plain.LastFinal();
    EXPECT_EQ(Snapshot(m_install), before);

    EXPECT_TRUE(crateswap::HostOfAddress("https://127.0.0.1:8443/updates/a.cab"));
    // The host part keeps its port.
    EXPECT_EQ(crateswap::HostOfAddress("https://127.0.0.1:8443/updates/a.cab")->host, "127.0.0.1:8443");
    // Refused addresses: no https, no path, a blank in the path, a user part, port 0, and a quote
    // followed by a second argument.
    for (const char* address : {"http://h/a.cab", "https://h", "https://h/a b.cab", "https://user@h/a.cab",
                                "https://h:0/a.cab", "https://h/a.cab\" /CALLER=x"}) {
        EXPECT_FALSE(crateswap::HostOfAddress(address)) << address;
    }
}

TEST_F(CabinetUpdateTest, AFailureHalfwayPutsEveryFileBack) {
    PublishRelease();
    // "s" is a link to a folder elsewhere: the update will not write through it.
    const testing_support::TempDir elsewhere;
    // s becomes a link to a folder holding the old f.exe, and Snapshot records it by its target.
    fs::remove_all(m_install / "s");
    Put(elsewhere / "f.exe", "old f");
    fs::create_directory_symlink(elsewhere.Path(), m_install / "s");
    const auto before = Snapshot(m_install);

    RecordingStatusSink sink;
    EXPECT_FALSE(crateswap::RunUpdate(Job(), sink));
    // Replacing s/f.exe fails after earlier members went in, and those members must be back in
    // place.
    EXPECT_NE(sink.LastFinal().find("is not a plain folder"), std::string::npos) << sink.LastFinal();
    EXPECT_EQ(Snapshot(m_install), before);
    // The file behind the link is never written.
    EXPECT_EQ(ReadAll(elsewhere / "f.exe"), "old f");
}

TEST_F(CabinetUpdateTest, AFileThatCannotBeReplacedPutsTheOnesBeforeItBack) {
    PublishRelease();
    // b.dll is a folder with a file inside, so replacing it fails partway through the members. The
    // before snapshot holds that folder.
    Put(m_install / "b.dll" / "inside", "a folder where the release has a file");
    const auto before = Snapshot(m_install);
    RecordingStatusSink sink;
    EXPECT_FALSE(crateswap::RunUpdate(Job(), sink));
    EXPECT_NE(sink.LastFinal().find("b.dll: it is not a plain file"), std::string::npos) << sink.LastFinal();
    EXPECT_EQ(Snapshot(m_install), before) << "a.exe and Crateswap went back, and the stage went";
}

// Crateswap ended by a crash at each point of an update: each file of the
// folder is whole, its old or its new content, and the next start puts the
// folder back as it was before the update, then updates it again.
TEST_F(CabinetUpdateTest, KilledAtAnyPointTheFilesStayWholeAndTheNextStartPutsThemBack) {
    PublishRelease();
    const auto before = Snapshot(m_install);
    // Keeps only entries outside any stage. A killed update leaves its stage, whose contents are
    // neither old nor new files.
    const auto files = [](const std::map<std::string, std::string>& snapshot) {
        std::map<std::string, std::string> kept;
        for (const auto& [name, content] : snapshot) {
            if (name.rfind(crateswap::kStagePrefix, 0) != 0) {
                kept.emplace(name, content);
            }
        }
        return kept;
    };
    // The child kills itself at each step in turn, starting from the same folder each time.
    for (const crateswap::UpdateStep step :
         {crateswap::UpdateStep::Staged, crateswap::UpdateStep::Planned, crateswap::UpdateStep::Replaced,
          crateswap::UpdateStep::Committed}) {
        SCOPED_TRACE(static_cast<int>(step));
        Restore(before);
        const pid_t child = StartChildOnQuietHost([&] {
            RecordingStatusSink sink;
            crateswap::UpdateJob job = Job();
            // reached is called as the update passes each step. SIGKILL allows no cleanup, just as
            // a crash would.
            job.reached = [step](crateswap::UpdateStep reached) {
                if (reached == step) {
                    ::kill(::getpid(), SIGKILL);
                }
            };
            crateswap::RunUpdate(job, sink);
            // This line is reached only if the step never came. The text then shows how the update
            // ended, and the child reports failure.
            std::fprintf(stderr, "the update ended before it was killed: %s\n", sink.LastFinal().c_str());
            return false;
        });
        // Any other ending means the child never reached its step.
        ASSERT_EQ(platform_tests::WaitChildSignal(child), SIGKILL);
        const std::map<std::string, std::string> updated = Updated();
        // Every file outside the stage must hold its exact old or new content, never a part of
        // either.
        for (const auto& [name, content] : files(Snapshot(m_install))) {
            const auto old = before.find(name);
            const auto fresh = updated.find(name);
            EXPECT_TRUE((old != before.end() && old->second == content) ||
                        (fresh != updated.end() && fresh->second == content))
                << name << " holds \"" << content << "\"";
        }
        // Each rename replaces a file in place, so these files exist at every step.
        for (const char* program : {"Crateswap", "a.exe", "s/f.exe"}) {
            EXPECT_TRUE(fs::is_regular_file(m_install / program)) << program << " is never missing";
        }

        crateswap::RecoverInterruptedUpdates(m_install);
        // At Committed the plan is gone, so nothing is undone and the folder stays updated. At
        // every earlier step, the folder returns to before.
        EXPECT_EQ(Snapshot(m_install), step == crateswap::UpdateStep::Committed ? Updated() : before)
            << "undone, unless the update was complete; the stage is gone";
        // The restored a.exe still has mode 0750.
        EXPECT_EQ(fs::status(m_install / "a.exe").permissions() & fs::perms::all, fs::perms(0750));
    }

    // The next update puts back what a crash left before it updates.
    Restore(before);
    const pid_t child = StartChildOnQuietHost([&] {
        RecordingStatusSink sink;
        crateswap::UpdateJob job = Job();
        job.reached = [](crateswap::UpdateStep reached) {
            if (reached == crateswap::UpdateStep::Replaced) {
                ::kill(::getpid(), SIGKILL);
            }
        };
        crateswap::RunUpdate(job, sink);
        std::fprintf(stderr, "the update ended before it was killed: %s\n", sink.LastFinal().c_str());
        return false;
    });
    ASSERT_EQ(platform_tests::WaitChildSignal(child), SIGKILL);
    RecordingStatusSink sink;
    // This run must first undo the stage left by the killed update, then update the folder fully.
    ASSERT_TRUE(crateswap::RunUpdate(Job(), sink)) << sink.LastFinal();
    EXPECT_EQ(Snapshot(m_install), Updated());
}

TEST_F(CabinetUpdateTest, OneUpdateOfAFolderAtATime) {
    PublishRelease();
    const auto before = Snapshot(m_install);
    // The test itself holds the lock, so RunUpdate must refuse before touching the folder.
    const crateswap::FolderUpdateLock other(m_install);
    RecordingStatusSink sink;
    EXPECT_FALSE(crateswap::RunUpdate(Job(), sink));
    EXPECT_NE(sink.LastFinal().find("Another update of"), std::string::npos) << sink.LastFinal();
    EXPECT_EQ(Snapshot(m_install), before);
}

TEST_F(CabinetUpdateTest, ACancelStopsBeforeAnythingIsReplaced) {
    PublishRelease();
    const auto before = Snapshot(m_install);
    std::atomic<bool> cancel{false};
    // The first progress message sets the cancel flag. The 200 ms pause between members lets the
    // update see it before any file is replaced.
    struct CancellingSink final : crateswap::StatusSink {
        std::atomic<bool>* cancel;
        std::string final;
        void Progress(const std::string&) override { cancel->store(true); }
        void Final(const std::string& text) override { final = text; }
        void ShowError(const std::string&, const std::string&) override {}
        bool AskOkCancel(const std::string&, const std::string&) override { return false; }
    } sink;
    sink.cancel = &cancel;
    crateswap::UpdateJob job = Job();
    job.cancel = &cancel;
    job.memberPause = std::chrono::milliseconds(200);
    EXPECT_FALSE(crateswap::RunUpdate(job, sink));
    EXPECT_EQ(sink.final, "Cancelled. Nothing was replaced.");
    EXPECT_EQ(Snapshot(m_install), before);
}

TEST(AcceptedMemberNameTest, TakesOneFolderLevelWithEitherSeparator) {
    EXPECT_EQ(crateswap::AcceptedMemberName("a.exe"), "a.exe");
    // A backslash is accepted as the separator and turned into "/".
    EXPECT_EQ(crateswap::AcceptedMemberName("s\\f.exe"), "s/f.exe");
    EXPECT_EQ(crateswap::AcceptedMemberName("s/f.exe"), "s/f.exe");
    // Refused names: more than one folder level, parent or root names, a drive, an empty or
    // folder-only name, the stage name or anything inside it, trailing blanks, and a byte that is
    // not text.
    for (const char* name :
         {"s/t/f.exe", "s\\t\\f.exe", "../f", "..", "/f", "C:\\f", "s/", "", ".crateswap-Ab12Cd",
          ".crateswap-Ab12Cd/plan", "f.exe ", "s /f.exe", "caf\xE9.dll"}) {
        EXPECT_FALSE(crateswap::AcceptedMemberName(name)) << name;
    }
}

}  // namespace
