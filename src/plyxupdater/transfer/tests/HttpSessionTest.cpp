/*
 * Exercises CHttpSession, and the CHttpRequest objects it returns, against a local HTTPS server:
 * host parsing, URL building, status handling, body limits, resumed downloads and cancellation.
 * The fixture's Connected builds a session that trusts the server's certificate, uses no proxy and
 * shares the fixture's cancel flag. A test then calls Request or RequestFile and reads the body
 * with ReadAll or ReadToFile. CountingCallback watches the data callback, and its promise lets a
 * second thread raise the cancel flag once the first bytes have arrived.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

#include "plyxupdater/transfer/HttpSession.h"
#include "testing/FileContents.h"
#include "testing/TempDir.h"
#include "testing/UpdateServerStandIn.h"

namespace plyxupdater {
namespace {

using testing_support::ReadAll;
using testing_support::UpdateServerStandIn;

// Counts the bytes it hears of; cancels after `limit` of them when set.
struct CountingCallback : IHttpCallback {
    std::int64_t bytes = 0;
    std::int64_t limit = -1;
    // Set on the first OnData call only; `signalled` guards it because a promise's value can be
    // set just once.
    std::promise<void> firstData;
    bool signalled = false;

    bool OnData(std::int32_t count) override {
        bytes += count;
        if (!signalled) {
            signalled = true;
            firstData.set_value();
        }
        // Returning false asks the transfer to stop; with the default limit of -1 it always
        // continues.
        return limit < 0 || bytes < limit;
    }
};

std::string Content(std::size_t size) {
    std::string content(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // Byte i is 'a' + i % 23, so the text repeats every 23 bytes; for example, byte 25 is 'c'.
        content[i] = static_cast<char>('a' + i % 23);
    }
    return content;
}

class HttpSessionTest : public ::testing::Test {
protected:
    // A session of the updater connected to the stand-in, trusting its certificate.
    std::unique_ptr<CHttpSession> Connected(const std::string& page = UpdateServerStandIn::kPage) {
        TransferSettings settings;
        // The session keeps a pointer to m_cancel, which the fixture owns and which therefore
        // outlives each test's session.
        settings.extraTrustedCaPem = m_server.CertificatePem();
        settings.cancel = &m_cancel;
        auto session = std::make_unique<CHttpSession>(settings);
        CProxyConfig direct;
        direct.SetMode(CProxyConfig::kDirect);
        session->Init("FX Relaypatcher", &direct);
        std::string host;
        std::uint16_t port = 0;
        // EXPECT rather than ASSERT, because gtest's ASSERT macros cannot be used in a function
        // that returns a value.
        EXPECT_TRUE(ParseHostUrl(m_server.HostAndPort(), host, port));
        EXPECT_TRUE(session->Connect(host, port, "", ""));
        session->SetPage(page);
        return session;
    }

    UpdateServerStandIn m_server;
    testing_support::TempDir m_folder;
    std::atomic<bool> m_cancel{false};
};

TEST_F(HttpSessionTest, HostTextsAreHttpsOnly) {
    std::string host;
    std::uint16_t port = 0;
    EXPECT_TRUE(ParseHostUrl("updates.example:8080", host, port));
    EXPECT_EQ(host, "updates.example");
    EXPECT_EQ(port, 8080);
    // Without a port, the HTTPS default of 443 is used.
    EXPECT_TRUE(ParseHostUrl("updates.example", host, port));
    EXPECT_EQ(port, 443);
    // The scheme is compared without regard to case, and any path after the host is dropped.
    EXPECT_TRUE(ParseHostUrl("HTTPS://updates.example/any/path", host, port));
    EXPECT_EQ(host, "updates.example");
    // Refused: other schemes, empty text, ports outside 1 to 65535, user information and spaces.
    for (const char* refused : {"http://updates.example", "ftp://updates.example", "", "updates.example:0",
                                "updates.example:70000", "user@updates.example", "updates example"}) {
        EXPECT_FALSE(ParseHostUrl(refused, host, port)) << refused;
    }
}

TEST_F(HttpSessionTest, AddressesCarryPagePathAndId) {
    std::unique_ptr<CHttpSession> session = Connected("/P");
    const std::string base = "https://127.0.0.1:" + std::to_string(m_server.Port());
    // With a page set, the path travels as the `file` parameter next to `id`; with an empty page,
    // it becomes the URL path itself.
    EXPECT_EQ(session->BuildUrl("F", 42), base + "/P?file=F&id=42");
    session->SetPage("");
    EXPECT_EQ(session->BuildUrl("F", 42), base + "/F?id=42");
    // A path is encoded, not pasted: it cannot add parameters or leave its place.
    session->SetPage("/P");
    EXPECT_EQ(session->BuildUrl("a b&id=1#x", 7), base + "/P?file=a%20b%26id%3D1%23x&id=7");
    // A path too long for an address gives an empty result rather than a shortened URL.
    EXPECT_EQ(session->BuildUrl(std::string(9000, 'a'), 1), "");
}

TEST_F(HttpSessionTest, ReadsBodiesAndStatuses) {
    m_server.SetFile("SLM/UpdaterDescriptor.xml", "<system/>");
    m_server.SetFile("empty.xml", "");
    m_server.SetStatus("missing.xml", 404);
    m_server.SetStatus("broken.xml", 500);
    m_server.SetStatus("created.xml", 201);
    m_server.SetStatus("proxied.xml", 203);
    std::unique_ptr<CHttpSession> session = Connected();

    CountingCallback callback;
    std::unique_ptr<CHttpRequest> request =
        session->Request("SLM/UpdaterDescriptor.xml", "POST", {}, &callback);
    ASSERT_TRUE(request);
    // By this point Request has sent the POST and read the status and headers. ReadAll then reads
    // the body, returns its byte count and feeds the callback.
    EXPECT_EQ(request->GetStatus(), 200);
    EXPECT_EQ(request->GetContentLength(), 9);
    EXPECT_EQ(request->ReadAll(), 9);
    EXPECT_EQ(request->GetData(), "<system/>");
    EXPECT_EQ(callback.bytes, 9);

    request = session->Request("empty.xml", "POST", {});
    EXPECT_EQ(request->GetStatus(), 200);
    EXPECT_EQ(request->ReadAll(), 0);
    EXPECT_TRUE(request->GetData().empty());

    // Any answer but 200 gives up the exchange, another success too.
    for (const char* path : {"missing.xml", "broken.xml", "created.xml", "proxied.xml"}) {
        request = session->Request(path, "POST", {});
        // GetStatus reports -1 for any answer but 200, while HttpStatus keeps the code the server
        // actually sent.
        EXPECT_EQ(request->GetStatus(), -1) << path;
        EXPECT_NE(request->HttpStatus(), 200) << path;
        EXPECT_TRUE(request->GetData().empty()) << path;
    }

    // Every request was a POST at the download page, with the path as its file.
    const auto requests = m_server.Requests();
    // Six requests: the descriptor, the empty file and the four refused answers.
    ASSERT_EQ(requests.size(), 6u);
    for (const auto& seen : requests) {
        EXPECT_EQ(seen.method, "POST");
        EXPECT_EQ(seen.path, UpdateServerStandIn::kPage);
        EXPECT_EQ(seen.Header("User-Agent"), "FX Relaypatcher");
        EXPECT_NE(seen.Header("Cache-Control").find("no-cache"), std::string::npos);
    }
    EXPECT_EQ(m_server.RequestedFiles(),
              (std::vector<std::string>{"SLM/UpdaterDescriptor.xml", "empty.xml", "missing.xml", "broken.xml",
                                        "created.xml", "proxied.xml"}));
}

TEST_F(HttpSessionTest, RefusesWhatItCannotTrustOrHold) {
    m_server.SetFile("big.xml", std::string(4096, 'x'));
    CHttpSession unconnected;
    // Without Init and Connect, Request returns no object at all.
    EXPECT_EQ(unconnected.Request("big.xml", "POST", {}), nullptr);

    // A server whose certificate nobody vouches for is not spoken to.
    CHttpSession untrusting;
    CProxyConfig direct;
    direct.SetMode(CProxyConfig::kDirect);
    untrusting.Init("FX Relaypatcher", &direct);
    // Connect succeeds even though the certificate is not trusted; the refusal only shows once a
    // request is made.
    ASSERT_TRUE(untrusting.Connect("127.0.0.1", m_server.Port(), "", ""));
    EXPECT_EQ(untrusting.Request("big.xml", "POST", {})->GetStatus(), -1);

    // A body larger than the bound is a read error, not a memory hog.
    std::unique_ptr<CHttpSession> session = Connected();
    // The 4096-byte body is larger than this 1024-byte limit.
    session->Settings().maxBodyBytes = 1024;
    std::unique_ptr<CHttpRequest> request = session->Request("big.xml", "POST", {});
    EXPECT_EQ(request->ReadAll(), -1);
    EXPECT_TRUE(request->GetData().empty());
}

TEST_F(HttpSessionTest, DownloadsResumeOrStartAgain) {
    const std::string content = Content(300'000);
    // Runs once with a server that honours Range and once with one that ignores it. Both runs must
    // end with exactly the content.
    for (const auto ranges : {UpdateServerStandIn::Ranges::Honour, UpdateServerStandIn::Ranges::Ignore}) {
        const bool honoured = ranges == UpdateServerStandIn::Ranges::Honour;
        SCOPED_TRACE(honoured ? "ranges honoured" : "ranges ignored");
        const std::filesystem::path target = m_folder / (honoured ? "honoured.bin" : "ignored.bin");
        std::unique_ptr<CHttpSession> session = Connected();

        // The first attempt breaks off after 1000 bytes: the partial file stays.
        m_server.SetStalled("files/runtime.dll", content.substr(0, 1000), content.size(),
                            {"ETag", testing_support::ContentETag(content)});
        m_cancel = false;
        CountingCallback stalled;
        std::future<void> firstData = stalled.firstData.get_future();
        std::thread canceller([&] {
            firstData.wait();
            m_cancel = true;
        });
        std::unique_ptr<CHttpRequest> first =
            session->RequestFile("files/runtime.dll", "POST", target, true, &stalled);
        // Joining before ReadToFile works only because RequestFile already passes the first bytes
        // to the callback; otherwise the canceller would wait on the future forever.
        canceller.join();
        // -2 is the cancelled result. The target name itself is not created; only the partial data
        // is kept for the next attempt.
        EXPECT_EQ(first->ReadToFile(), -2);
        EXPECT_FALSE(std::filesystem::exists(target));

        m_cancel = false;
        m_server.SetFile("files/runtime.dll", content, ranges);
        CountingCallback callback;
        std::unique_ptr<CHttpRequest> second =
            session->RequestFile("files/runtime.dll", "POST", target, true, &callback);
        // When ranges are ignored, the whole file comes again and the session starts over; when
        // they are honoured, it continues from byte 1000. Either way the status reads 200 and
        // ReadToFile returns all 300000 bytes.
        EXPECT_EQ(second->GetStatus(), 200) << second->HttpStatus() << " " << second->Error();
        EXPECT_EQ(second->ReadToFile(), static_cast<std::int32_t>(content.size()));
        EXPECT_EQ(ReadAll(target), content);  // never the partial part twice
        // In both modes the second request asks for everything from byte 1000, the size of the
        // kept part.
        EXPECT_EQ(m_server.Requests().back().Header("Range"), "bytes=1000-");
    }
}

TEST_F(HttpSessionTest, FailedDownloadsLeaveNothingWithoutResume) {
    m_server.SetStatus("gone.dll", 404);
    m_server.SetFile("ok.dll", "bytes");
    std::unique_ptr<CHttpSession> session = Connected();
    const std::filesystem::path target = m_folder / "gone.dll";
    EXPECT_EQ(session->RequestFile("gone.dll", "POST", target, false)->GetStatus(), -1);
    // With resume off, a failed request leaves nothing in the folder, neither a partial file nor a
    // final one.
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path()));

    // A folder that cannot hold the file: -3.
    EXPECT_EQ(
        session->RequestFile("ok.dll", "POST", m_folder / "no" / "such" / "ok.dll", false)->ReadToFile(), -3);
}

TEST_F(HttpSessionTest, CancelStopsAStalledTransfer) {
    m_server.SetStalled("slow.dll", std::string(1000, 'x'), 4000);
    std::unique_ptr<CHttpSession> session = Connected();
    CountingCallback callback;
    std::future<void> firstData = callback.firstData.get_future();
    std::thread canceller([&] {
        firstData.wait();
        m_cancel = true;
    });
    std::unique_ptr<CHttpRequest> request =
        session->RequestFile("slow.dll", "POST", m_folder / "slow.dll", true, &callback);
    canceller.join();
    // A server that sends 1000 of a declared 4000 bytes and then stalls is still cut off by the
    // flag, and nothing is left at the target.
    EXPECT_EQ(request->ReadToFile(), -2);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "slow.dll"));
}

}  // namespace
}  // namespace plyxupdater
