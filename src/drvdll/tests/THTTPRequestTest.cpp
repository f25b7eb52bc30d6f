/*
 * Drives THTTPRequest against local HTTP and HTTPS test servers to check its transport behaviour
 * end to end. The SecureServer fixture starts an HTTPS server, writes its certificate into a CA
 * file and builds requests aimed at it. Those requests all write into one shared THTTPStream, so a
 * test reads or empties body between requests. A request is configured through setters, run with
 * Start and WaitFinished, and judged by ErrorCode, HttpStatus and what reached the buffer. The
 * tests cover headers, redirects, certificate checks, gzip decoding, time-outs, destruction
 * mid-flight, the process-wide limit on simultaneous secure requests and the plain streaming path.
 */
#include "THTTPRequest.h"

#include <gtest/gtest.h>
#include <strings.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

#include "DRVTextHelpers.h"
#include "THTTPStream.h"
#include "testing/Eventually.h"
#include "testing/HttpStandIn.h"
#include "testing/TempDir.h"
#include "testing/stockbroker/StockBrokerStandIn.h"

namespace {

using namespace std::chrono_literals;
using testing_support::Eventually;
using testing_support::HttpStandIn;
using testing_support::StandInReplyStream;
using testing_support::StandInRequest;
using testing_support::StandInResponse;
using testing_support::StockBrokerStandIn;

// An HTTPS stand-in and a CA file that trusts its certificate.
struct SecureServer : ::testing::Test {
    // The HTTPS server that every fixture request goes to; its certificate is written to caFile in
    // the constructor.
    HttpStandIn server{HttpStandIn::Scheme::Https};
    testing_support::TempDir dir;
    std::string caFile = (dir / "ca.pem").string();
    // Shared by every request that Request builds, so each test empties it with TakeAll before
    // checking the next reply.
    THTTPStream body;

    // The file is written here, before any request is built, so a request given it can verify the
    // server.
    SecureServer() { std::ofstream(caFile) << server.CertificatePem(); }

    std::unique_ptr<THTTPRequest> Request(const std::string& path, const std::string& verb = "GET") {
        auto request = std::make_unique<THTTPRequest>();
        request->SetSecure(true);
        request->SetHost("127.0.0.1:" + std::to_string(server.Port()));
        request->SetPath(path);
        request->SetVerb(verb);
        request->SetCaFile(caFile);
        request->SetResponseBuffer(&body);
        return request;
    }
    // On failure the ASSERT ends only this helper, not the calling test, which goes on to check
    // the error code.
    static void Run(THTTPRequest& request) {
        request.Start();
        request.WaitFinished();
        ASSERT_TRUE(request.Finished());
    }
};

// With no headers set, a request sends Content-Type text/html, Accept-Encoding gzip and the agent
// string. The POST replaces the headers with the defaults plus its own content-type, and the
// server must see one Content-Type, not two.
TEST_F(SecureServer, TrustedServerAnswersAndHeadersAreSentOnce) {
    server.Route("GET", "/apps/100/Quote;jsessionid=S1", StandInResponse{200, {}, "<r>ok</r>"});
    server.Route("POST", "/form", StandInResponse{404, {}, "missing"});
    auto get = Request("/apps/100/Quote;jsessionid=S1?source=KOV&symbol=ibm");
    Run(*get);
    EXPECT_EQ(get->ErrorCode(), THTTPRequest::kOk);
    EXPECT_EQ(get->HttpStatus(), 200);
    EXPECT_EQ(body.TakeAll(), "<r>ok</r>");

    auto post = Request("/form", "POST");
    post->SetBody("a=1&b=2");
    post->SetHeaders(std::string(THTTPRequest::kDefaultHeaders) +
                     "content-type: application/x-www-form-urlencoded\r\n");
    Run(*post);
    // A status is recorded, not judged: the body arrives like any other.
    EXPECT_EQ(post->ErrorCode(), THTTPRequest::kOk);
    EXPECT_EQ(post->HttpStatus(), 404);
    EXPECT_EQ(body.TakeAll(), "missing");

    const std::vector<StandInRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].target, "/apps/100/Quote;jsessionid=S1?source=KOV&symbol=ibm");
    EXPECT_EQ(seen[0].Header("Content-Type"), "text/html");
    EXPECT_EQ(seen[0].Header("Accept-Encoding"), "gzip");
    EXPECT_EQ(seen[0].Header("User-Agent"), THTTPRequest::kAgent);
    int contentTypes = 0;
    for (const auto& [name, value] : seen[1].headers) {
        contentTypes += strcasecmp(name.c_str(), "Content-Type") == 0 ? 1 : 0;
    }
    EXPECT_EQ(contentTypes, 1);
    EXPECT_EQ(seen[1].body, "a=1&b=2");
}

// The 302 also sets a cookie, but the follow-up request to /here must carry no Cookie header.
TEST_F(SecureServer, RedirectsAreFollowedWithoutCookies) {
    server.Route("GET", "/moved",
                 StandInResponse{302, {{"Location", "/here"}, {"Set-Cookie", "S=1; Path=/"}}, ""});
    server.Route("GET", "/here", StandInResponse{200, {}, "arrived"});
    auto request = Request("/moved");
    Run(*request);
    EXPECT_EQ(request->ErrorCode(), THTTPRequest::kOk);
    EXPECT_EQ(body.TakeAll(), "arrived");
    const std::vector<StandInRequest> seen = server.Requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1].target, "/here");
    EXPECT_EQ(seen[1].Header("Cookie"), "");
}

// The handshake with the second server fails both with the fixture CA file and with the system
// authorities, so no HTTP request reaches it. The reply counts as empty, nothing lands in body,
// and the transport error text is filled.
TEST_F(SecureServer, UntrustedCertificateIsRefused) {
    server.Route("GET", "/x", StandInResponse{200, {}, "secret"});
    HttpStandIn other(HttpStandIn::Scheme::Https);  // a certificate the CA file does not hold
    other.Route("GET", "/x", StandInResponse{200, {}, "secret"});
    for (const bool withCaFile : {true, false}) {
        auto request = Request("/x");
        request->SetHost("127.0.0.1:" + std::to_string(other.Port()));
        if (!withCaFile) {
            request->SetCaFile("");  // the system's authorities do not know the test certificate either
        }
        Run(*request);
        EXPECT_EQ(request->ErrorCode(), THTTPRequest::kEmptyReply);
        EXPECT_EQ(body.Count(), 0u);
        EXPECT_FALSE(request->TransportError().empty());
    }
    EXPECT_TRUE(other.Requests().empty());
}

// Flipping one byte in the middle of the gzip data breaks it; the request still ends with kOk, but
// nothing reaches body. The encoding name is matched in any case, and a 200 with no body at all
// gives kEmptyReply.
TEST_F(SecureServer, GzipBodiesAreDecodedAndDamagedOnesEmptied) {
    const std::string text = "<drvk><result>OK</result></drvk>";
    server.Route("GET", "/good",
                 StandInResponse{200, {{"Content-Encoding", "gzip"}}, StockBrokerStandIn::Gzip(text)});
    std::string damaged = StockBrokerStandIn::Gzip(text);
    damaged[damaged.size() / 2] ^= 0x5A;
    server.Route("GET", "/damaged", StandInResponse{200, {{"Content-Encoding", "GZIP"}}, damaged});
    server.Route("GET", "/empty", StandInResponse{200, {}, ""});

    auto good = Request("/good");
    Run(*good);
    EXPECT_EQ(good->ErrorCode(), THTTPRequest::kOk);
    EXPECT_EQ(body.TakeAll(), text);

    auto bad = Request("/damaged");
    Run(*bad);
    EXPECT_EQ(bad->ErrorCode(), THTTPRequest::kOk);
    EXPECT_EQ(body.Count(), 0u);

    auto empty = Request("/empty");
    Run(*empty);
    EXPECT_EQ(empty->ErrorCode(), THTTPRequest::kEmptyReply);
}

// With a one-second time-out, a server that never answers ends as kSendTimeout with a timed-out
// wait result, well under half the test bound. One that sends headers and part of a 100-byte body,
// then goes silent, ends as kDataTimeout.
TEST_F(SecureServer, SilenceBeyondTheTimeoutEndsTheRequest) {
    server.StreamRoute("GET", "/never",
                       [](const StandInRequest&, StandInReplyStream& reply) { reply.Stall(); });
    server.StreamRoute("GET", "/halfway", [](const StandInRequest&, StandInReplyStream& reply) {
        reply.WriteHead(200, {{"Content-Length", "100"}});
        reply.Write("first part");
        reply.Stall();
    });
    auto never = Request("/never");
    never->SetTimeout(1);
    const auto start = std::chrono::steady_clock::now();
    Run(*never);
    EXPECT_LT(std::chrono::steady_clock::now() - start, testing_support::kEventBound / 2);
    EXPECT_EQ(never->ErrorCode(), THTTPRequest::kSendTimeout);
    EXPECT_EQ(never->FailedWaitResult(), THTTPRequest::kWaitTimedOut);

    auto halfway = Request("/halfway");
    halfway->SetTimeout(1);
    Run(*halfway);
    EXPECT_EQ(halfway->ErrorCode(), THTTPRequest::kDataTimeout);
    EXPECT_EQ(body.TakeAll(), "first part");  // what came stays
}

// Connection close and a stall keep the request running after the 5 bytes of chunk have arrived,
// so destroying it must stop the transfer promptly rather than wait for a time-out.
TEST_F(SecureServer, DestroyingARunningRequestEndsIt) {
    server.StreamRoute("GET", "/stream", [](const StandInRequest&, StandInReplyStream& reply) {
        reply.WriteHead(200, {{"Connection", "close"}});
        reply.Write("chunk");
        reply.Stall();
    });
    auto request = Request("/stream");
    request->Start();
    ASSERT_TRUE(Eventually([&] { return body.Count() == 5; }));  // the body is delivered as it arrives
    EXPECT_FALSE(request->Finished());
    const auto start = std::chrono::steady_clock::now();
    request.reset();
    // Well before the request's own time-out, which is the test's bound.
    EXPECT_LT(std::chrono::steady_clock::now() - start, testing_support::kEventBound / 2);
}

// The limit is static and shared by all requests: a value of 2 reads back as 4, while 10 is taken
// as given. Five slow requests start, four enter the handler and the fifth waits. The extra
// request destroyed while waiting never reaches the server, so only five requests are seen. The
// limit is put back to 4 so that later tests start from it.
TEST_F(SecureServer, SecureRequestsBeyondTheLimitWaitForASlot) {
    THTTPRequest::SetSimultaneousLimit(2);
    EXPECT_EQ(THTTPRequest::SimultaneousLimit(), 4);
    std::atomic<int> inside{0};
    std::atomic<int> most{0};
    std::atomic<bool> release{false};
    // The handler blocks until release is set, so inside counts the requests held open at once and
    // most records the peak.
    server.Route("GET", "/slow", [&](const StandInRequest&) {
        const int now = ++inside;
        most = std::max(most.load(), now);
        while (!release.load()) {
            std::this_thread::sleep_for(5ms);
        }
        --inside;
        return StandInResponse{200, {}, "done"};
    });
    std::vector<std::unique_ptr<THTTPStream>> bodies;
    std::vector<std::unique_ptr<THTTPRequest>> requests;
    for (int i = 0; i < 5; ++i) {
        bodies.push_back(std::make_unique<THTTPStream>());
        requests.push_back(Request("/slow"));
        requests.back()->SetResponseBuffer(bodies.back().get());
        requests.back()->Start();
    }
    ASSERT_TRUE(Eventually([&] { return inside.load() == 4; }));
    std::this_thread::sleep_for(300ms);  // a fifth let through would arrive at once: a short look
    EXPECT_EQ(inside.load(), 4);         // the fifth waits
    EXPECT_EQ(THTTPRequest::SecureRequestsHeld(), 4);

    // A request that is destroyed while it waits for its slot ends without connecting.
    auto waiting = Request("/slow");
    waiting->Start();
    std::this_thread::sleep_for(150ms);
    waiting.reset();

    release = true;
    for (auto& request : requests) {
        request->WaitFinished();
        EXPECT_EQ(request->ErrorCode(), THTTPRequest::kOk);
    }
    EXPECT_EQ(most.load(), 4);
    EXPECT_EQ(server.Requests().size(), 5u);
    EXPECT_EQ(THTTPRequest::SecureRequestsHeld(), 0);
    THTTPRequest::SetSimultaneousLimit(10);
    EXPECT_EQ(THTTPRequest::SimultaneousLimit(), 10);
    THTTPRequest::SetSimultaneousLimit(4);
}

// Port defaults to 80 and switches to 443 when secure is turned on; an explicit port survives a
// repeated SetSecure(true). Describe joins the verb, scheme and host, then the path with the body
// appended directly. It adds PROXY when a proxy is set, USESOCKS for system settings, and TO= with
// the time-out, which is 60 by default.
TEST(THTTPRequest, FieldsDescribeAndIds) {
    THTTPRequest request;
    EXPECT_EQ(request.Port(), 80);
    request.SetSecure(true);
    EXPECT_EQ(request.Port(), 443);
    request.SetPort(8443);
    request.SetSecure(true);  // unchanged flag: the port stays
    EXPECT_EQ(request.Port(), 8443);
    request.SetHost("broker.example");
    request.SetVerb("POST");
    request.SetPath("/apps/100/LogIn");
    request.SetBody("userid=bob&password=hunter2&source=KOV&version=1.0");
    request.SetProxy("proxy.example", 3128, "u", "p");
    request.SetUseSystemSettings(true);
    request.SetTimeout(90);
    EXPECT_EQ(
        request.Describe(),
        "POST https://broker.example /apps/100/LogInuserid=bob&password=hunter2&source=KOV&version=1.0 PROXY "
        "USESOCKS TO=90");

    THTTPRequest get;
    get.SetHost("h");
    get.SetPath("/apps/100/StreamerInfo;jsessionid=ABC?source=KOV");
    EXPECT_EQ(get.Describe(), "GET http://h /apps/100/StreamerInfo;jsessionid=ABC?source=KOV TO=60");

    // Ids run 1..5000 and start again.
    std::vector<int> ids;
    // Each constructed request takes the next id, and the id after kMaxRequestId is 1 again; the
    // check relies on no other request being built meanwhile.
    for (int i = 0; i < THTTPRequest::kMaxRequestId + 2; ++i) {
        ids.push_back(THTTPRequest().RequestId());
    }
    for (std::size_t i = 1; i < ids.size(); ++i) {
        EXPECT_EQ(ids[i], ids[i - 1] == THTTPRequest::kMaxRequestId ? 1 : ids[i - 1] + 1);
    }
}

// With no host the request fails as kNoHost; a connection refused on a stopped server's port reads
// as an empty reply.
TEST(THTTPRequest, NoHostAndNoServer) {
    THTTPStream body;
    THTTPRequest noHost;
    noHost.SetResponseBuffer(&body);
    noHost.Start();
    noHost.WaitFinished();
    EXPECT_EQ(noHost.ErrorCode(), THTTPRequest::kNoHost);

    // A port nobody listens on: nothing arrives.
    HttpStandIn gone;
    const std::string host = "127.0.0.1:" + std::to_string(gone.Port());
    gone.Stop();
    THTTPRequest refused;
    refused.SetHost(host);
    refused.SetResponseBuffer(&body);
    refused.Start();
    refused.WaitFinished();
    EXPECT_EQ(refused.ErrorCode(), THTTPRequest::kEmptyReply);
}

// The path is the URL-encoded streaming request: credentials built from the server's token, then a
// QUOTE subscription for IBM with fields 0+1. Bytes reach body as each frame is written: the
// heartbeat adds one byte and SX two more, giving HSX. Closing the stream ends the request with
// kOk, and the server's parsed record shows one item with the subscribed service, symbol and
// fields.
TEST(THTTPRequest, PlainStreamingRequestDeliversChunksAndEndsWhenClosed) {
    StockBrokerStandIn broker;
    THTTPStream body;
    THTTPRequest request;
    request.SetHost(broker.StreamingHost());
    std::string credentials = "!U=1&W=" + broker.WithState([](auto& s) { return s.token; }) +
                              "&A=userid=1&token=" + broker.WithState([](auto& s) { return s.token; });
    request.SetPath("/" + URLEncode(credentials + "|S=QUOTE&C=SUBS&P=IBM&T=0+1"));
    request.SetTimeout(600);
    request.SetResponseBuffer(&body);
    request.Start();
    ASSERT_TRUE(broker.WaitForStreams(1, testing_support::kEventBound));
    EXPECT_TRUE(broker.StreamWrite(StockBrokerStandIn::HeartbeatFrame()));
    ASSERT_TRUE(Eventually([&] { return body.Count() == 1; }));
    EXPECT_TRUE(broker.StreamWrite("SX"));
    ASSERT_TRUE(Eventually([&] { return body.Count() == 3; }));
    broker.StreamClose();
    ASSERT_TRUE(Eventually([&] { return request.Finished(); }));
    EXPECT_EQ(request.ErrorCode(), THTTPRequest::kOk);
    EXPECT_EQ(body.TakeAll(), "HSX");
    const auto streams = broker.StreamRequests();
    ASSERT_EQ(streams.size(), 1u);
    ASSERT_EQ(streams[0].items.size(), 1u);
    EXPECT_EQ(streams[0].items[0].service, "QUOTE");
    EXPECT_EQ(streams[0].items[0].symbols, std::vector<std::string>{"IBM"});
    EXPECT_EQ(streams[0].items[0].fields, "0+1");
}

}  // namespace
