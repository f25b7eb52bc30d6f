/*
 * Runs DownloadVerified end to end against m_host, an HTTPS server whose files and manifest each
 * test sets. TMPDIR points at a per-test folder so that leftovers can be seen. The tests cover a
 * verified file's privacy and lifetime, each refusal with its outcome and message, missing,
 * damaged and untrusted manifests, cancelling mid-transfer, and removing folders from killed runs
 * while a live download keeps its own.
 */
#include "verifieddownload/VerifiedDownload.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/TemporaryClaim.h"
#include "testing/FileContents.h"
#include "testing/TempDir.h"
#include "testing/TestEnvironment.h"
#include "testing/UpdateHostStandIn.h"

namespace {

using testing_support::ReadAll;
using DownloadOutcome = app::VerifiedDownloadResult::Outcome;
using Listing = updates_testing::UpdateHostStandIn::Listing;

class VerifiedDownloadTest : public ::testing::Test {
protected:
    // temp_directory_path reads TMPDIR on POSIX, so every download folder is made inside m_temp.
    VerifiedDownloadTest() { m_environment.Set("TMPDIR", m_temp.Path().string()); }

    testing_support::TestEnvironment m_environment;
    testing_support::TempDir m_temp;
    updates_testing::UpdateHostStandIn m_host;
};

TEST_F(VerifiedDownloadTest, AFileMatchingItsPublishedDigestIsKeptPrivateUntilItsObjectGoes) {
    const std::string content = "runtime installer " + std::string(50000, 'r');
    m_host.Publish("/PLYXOrvanta_081109.EXE", content);
    const app::UpdateHostSettings settings = m_host.Settings();
    {
        app::VerifiedDownloadResult result =
            app::DownloadVerified(settings, settings.Url("/PLYXOrvanta_081109.EXE"));
        ASSERT_EQ(result.outcome, DownloadOutcome::Verified) << result.message;
        ASSERT_TRUE(result.file);
        const std::filesystem::path file = result.file->Path();
        EXPECT_EQ(file.filename(), "PLYXOrvanta_081109.EXE");
        EXPECT_EQ(ReadAll(file), content);
        struct stat folder {};
        ASSERT_EQ(::stat(file.parent_path().c_str(), &folder), 0);
        EXPECT_EQ(folder.st_mode & 0777, 0700u) << "no other user may swap the file before it is used";
        // The private folder sits directly in TMPDIR.
        EXPECT_EQ(file.parent_path().parent_path(), m_temp.Path());
    }
    EXPECT_TRUE(updates_testing::IsEmptyFolder(m_temp.Path()))
        << "the file and its folder go with the result";
}

TEST_F(VerifiedDownloadTest, NothingButAVerifiedFileIsLeftAndEachFailureIsSaid) {
    // The cases below expect bad.bin's listed digest to mismatch its bytes and unlisted.bin to
    // have no entry.
    m_host.Publish("/updates/bad.bin", "the real bytes", Listing::Wrong);
    m_host.Publish("/updates/unlisted.bin", "bytes nobody vouches for", Listing::Missing);
    const app::UpdateHostSettings settings = m_host.Settings();
    app::UpdateHostSettings otherPort = settings;
    // The same address with port 1, which PathOnHost refuses because the port is part of the host.
    otherPort.host = "127.0.0.1:1";
    struct Case {
        const char* name;
        std::string address;
        DownloadOutcome outcome;
        const char* said;
        bool fetched;
    };
    // Each case pairs an address with the outcome expected and a fragment of the message.
    const Case cases[] = {
        {"bad digest", settings.Url("/updates/bad.bin"), DownloadOutcome::DigestMismatch, "does not match",
         true},
        {"no manifest entry", settings.Url("/updates/unlisted.bin"), DownloadOutcome::NotListed,
         "No digest is published", false},
        {"plain http", "http://" + settings.host + "/updates/bad.bin", DownloadOutcome::NotOnHost,
         "not an https address", false},
        {"another port", otherPort.Url("/updates/bad.bin"), DownloadOutcome::NotOnHost,
         "not an https address", false},
        {"a user part", "https://user@" + settings.host + "/updates/bad.bin", DownloadOutcome::NotOnHost,
         "not an https address", false},
        {"a quote", settings.Url("/updates/bad.bin\"x"), DownloadOutcome::NotOnHost, "not an https address",
         false},
        {"a byte beyond ASCII", settings.Url("/updates/bad.bin\xC3\xA9"), DownloadOutcome::NotOnHost,
         "not an https address", false},
        {"not published", settings.Url("/updates/none.bin"), DownloadOutcome::NotListed, "No digest", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const app::VerifiedDownloadResult result = app::DownloadVerified(settings, c.address);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_FALSE(result.file);
        EXPECT_NE(result.message.find(c.said), std::string::npos) << result.message;
        // After every refusal the temporary folder must be empty, including after a digest
        // mismatch that did download.
        EXPECT_TRUE(updates_testing::IsEmptyFolder(m_temp.Path()));
    }
    // bad.bin was downloaded and then deleted. unlisted.bin was refused before any transfer.
    EXPECT_TRUE(m_host.WasFetched("/updates/bad.bin"));
    EXPECT_FALSE(m_host.WasFetched("/updates/unlisted.bin")) << "an unlisted file is not even fetched";
}

TEST_F(VerifiedDownloadTest, AMissingOrDamagedManifestVouchesForNothing) {
    m_host.Publish("/updates/flags.bin", "flags");
    app::UpdateHostSettings settings = m_host.Settings();
    m_host.Server().Route("GET", app::UpdateHostSettings::kManifestPath,
                          testing_support::StandInResponse{200, {}, "not a manifest\n"});
    app::VerifiedDownloadResult result = app::DownloadVerified(settings, settings.Url("/updates/flags.bin"));
    EXPECT_EQ(result.outcome, DownloadOutcome::NoManifest);
    EXPECT_NE(result.message.find("damaged"), std::string::npos) << result.message;

    // A 404 for the manifest also gives NoManifest, and the file itself is never requested.
    m_host.Server().Route("GET", app::UpdateHostSettings::kManifestPath,
                          testing_support::StandInResponse{404, {}, ""});
    result = app::DownloadVerified(settings, settings.Url("/updates/flags.bin"));
    EXPECT_EQ(result.outcome, DownloadOutcome::NoManifest);
    EXPECT_FALSE(m_host.WasFetched("/updates/flags.bin"));

    // A server the program does not trust is no update host either.
    settings.extraTrustedCaPem.clear();
    result = app::DownloadVerified(settings, settings.Url("/updates/flags.bin"));
    EXPECT_EQ(result.outcome, DownloadOutcome::NoManifest);
    // Since the manifest could not be fetched, no folder was made.
    EXPECT_TRUE(updates_testing::IsEmptyFolder(m_temp.Path()));
}

TEST_F(VerifiedDownloadTest, ACancelMidwayStopsTheTransferAndLeavesNothing) {
    m_host.PublishStalling("/updates/slow.bin");
    const app::UpdateHostSettings settings = m_host.Settings();
    std::atomic<bool> cancel{false};
    app::DownloadControl control;
    control.cancel = &cancel;
    std::uint64_t seen = 0;
    // Cancels through the atomic flag and returns true, so the stop comes from the flag rather
    // than from the callback's return value.
    control.progress = [&](std::uint64_t done, std::uint64_t total) {
        seen = done;
        if (done > 0) {
            EXPECT_EQ(total, 100000u);
            cancel = true;  // as the dialog's Cancel does from the GUI thread
        }
        return true;
    };
    const app::VerifiedDownloadResult result =
        app::DownloadVerified(settings, settings.Url("/updates/slow.bin"), control);
    EXPECT_EQ(result.outcome, DownloadOutcome::Cancelled) << result.message;
    EXPECT_GT(seen, 0u);
    EXPECT_TRUE(updates_testing::IsEmptyFolder(m_temp.Path()));
}

TEST_F(VerifiedDownloadTest, FoldersThatKilledDownloadsLeftGoWhileALiveDownloadKeepsItsOwn) {
    m_host.Publish("/updates/flags.bin", "flag bytes");
    const app::UpdateHostSettings settings = m_host.Settings();
    // As a killed run leaves it: a private folder with half a file, claimed by nobody.
    std::string killed = (m_temp / "kov-download-XXXXXX").string();
    ::close(plat::MakeClaimedFolder(killed));
    std::ofstream(std::filesystem::path(killed) / "Crateswap.cab") << "half a cabinet";
    std::ofstream(m_temp / "unrelated.txt") << "not a download's";
    // The test expects this folder to survive even though its name has the download prefix.
    std::filesystem::create_directory(m_temp / "kov-download-User01");  // named like ours, not made by us

    app::VerifiedDownloadResult live = app::DownloadVerified(settings, settings.Url("/updates/flags.bin"));
    ASSERT_EQ(live.outcome, DownloadOutcome::Verified) << live.message;
    EXPECT_FALSE(std::filesystem::exists(killed));
    EXPECT_TRUE(std::filesystem::exists(m_temp / "unrelated.txt"));
    EXPECT_TRUE(std::filesystem::exists(m_temp / "kov-download-User01"));

    // This second download sweeps the temporary folder again while live still holds its claim, and
    // live's file must survive that sweep.
    const app::VerifiedDownloadResult next =
        app::DownloadVerified(settings, settings.Url("/updates/flags.bin"));
    ASSERT_EQ(next.outcome, DownloadOutcome::Verified) << next.message;
    EXPECT_EQ(ReadAll(live.file->Path()), "flag bytes") << "a download in use is never taken away";
}

}  // namespace
