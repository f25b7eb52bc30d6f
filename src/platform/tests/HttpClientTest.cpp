#include "platform/HttpClient.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <functional>
#include <future>
#include <set>
#include <sstream>
#include <thread>

#include "platform/TemporaryClaim.h"
#include "platform/tests/BytePattern.h"
#include "testing/Eventually.h"
#include "testing/HttpStandIn.h"
#include "testing/TcpStandIn.h"
#include "testing/TempDir.h"
#include "testing/TestCertificate.h"
#include "testing/TestEnvironment.h"

namespace {

using namespace std::chrono_literals;
using plat::HttpClient;
using plat::HttpOptions;
using plat::HttpOutcome;
using plat::HttpProxy;
using plat::HttpResult;
using testing_support::HttpStandIn;
using testing_support::StandInConnection;
using testing_support::StandInReplyStream;
using testing_support::StandInRequest;
using testing_support::StandInResponse;
using testing_support::TempDir;
using Clock = std::chrono::steady_clock;
using platform_tests::Pattern;
using testing_support::kEventBound;
namespace fs = std::filesystem;

// Limits that end a request which hangs, long enough for a loaded machine.
HttpOptions TestLimits() {
    // All three limits sit at kEventBound, so a request that hangs ends the test instead of
    // blocking it. A test that examines one limit lowers only that one.
    HttpOptions options;
    options.connectTimeout = kEventBound;
    options.idleTimeout = kEventBound;
    options.totalTimeout = kEventBound;
    return options;
}

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    return content.str();
}

void WriteFile(const fs::path& file, const std::string& content) {
    std::ofstream(file, std::ios::binary) << content;
}

// A partial file as an earlier call left it, with the validator it resumes under.
void WritePartial(const fs::path& target, const std::string& bytes, const std::string& validator) {
    // The partial bytes go in target.part and the validator in target.part.validator, next to the
    // target. An empty validator writes no validator file.
    WriteFile(target.string() + ".part", bytes);
    if (!validator.empty()) {
        WriteFile(target.string() + ".part.validator", validator);
    }
}

std::set<std::string> Names(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// Sends the head and part of a body, then waits until the client gives up.
void HalfAndHold(const StandInRequest&, StandInReplyStream& out) {
    // The head promises 100000 bytes but only 1000 follow, so the transfer is left mid-body until
    // the client's limit, a cancel or a callback ends it.
    out.WriteHead(200, {{"Content-Length", "100000"}});
    out.Write(Pattern(1000));
    out.Stall();
}

TEST(HttpClient, GetSendsHeadersAndReturnsTheResponse) {
    HttpStandIn server;
    server.Route("GET", "/kov5/data/17.fut", StandInResponse{200, {{"X-Stamp", "42"}}, "bundle"});

    HttpOptions options = TestLimits();
    options.userAgent = "KOVQX.EXE V5 R1 I0";
    options.headers = {{"X-Session", "abc"}};
    options.reload = true;
    const HttpResult result = HttpClient::Get(server.Url("/kov5/data/17.fut?x=1"), options);

    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, "bundle");
    // Header lookup ignores case: "x-stamp" finds X-Stamp. A header that is absent tests false.
    EXPECT_EQ(result.Header("x-stamp"), "42");
    EXPECT_FALSE(result.Header("X-Missing"));
    const auto requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "GET");
    // The query string stays in the request target.
    EXPECT_EQ(requests[0].target, "/kov5/data/17.fut?x=1");
    EXPECT_EQ(requests[0].Header("User-Agent"), "KOVQX.EXE V5 R1 I0");
    EXPECT_EQ(requests[0].Header("X-Session"), "abc");
    EXPECT_EQ(requests[0].Header("Cache-Control"), "no-cache");
    EXPECT_EQ(requests[0].Header("Pragma"), "no-cache");
}

TEST(HttpClient, PostSendsBodyAndContentType) {
    struct Case {
        std::string body;
        std::string contentType;
    };
    // The cases are a form body, an empty body with no content type, and a 2,000,000-byte body.
    // The server answers with the body length it received, so the client's count can be compared.
    const Case cases[] = {
        {"email=a%40b.c&server=FX", "application/x-www-form-urlencoded"},
        {"", ""},  // the updater's bodiless POST
        {Pattern(2'000'000), "application/octet-stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.contentType);
        HttpStandIn server;
        server.Route("POST", "/updates", [](const StandInRequest& request) {
            return StandInResponse{200, {}, std::to_string(request.body.size())};
        });
        const HttpResult result =
            HttpClient::Post(server.Url("/updates?id=42"), c.body, c.contentType, TestLimits());
        ASSERT_TRUE(result.Ok()) << result.error;
        EXPECT_EQ(result.body, std::to_string(c.body.size()));
        const StandInRequest request = server.Requests().at(0);
        EXPECT_EQ(request.method, "POST");
        EXPECT_EQ(request.body, c.body);
        EXPECT_EQ(request.Header("Content-Type"), c.contentType);
        // The client sends no Expect header, even with a 2 MB body.
        EXPECT_EQ(request.Header("Expect"), "");
    }
}

TEST(HttpClient, ErrorStatusesAreResults) {
    HttpStandIn server;
    server.Route("GET", "/broken", StandInResponse{500, {}, "trouble"});
    struct Case {
        const char* path;
        int status;
        const char* body;
    };
    for (const Case& c : {Case{"/missing", 404, "not found"}, Case{"/broken", 500, "trouble"}}) {
        const HttpResult result = HttpClient::Get(server.Url(c.path), TestLimits());
        EXPECT_EQ(result.outcome, HttpOutcome::Completed) << result.error;
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.body, c.body);
        EXPECT_FALSE(result.Ok());
    }
}

TEST(HttpClient, Redirects) {
    HttpStandIn server;
    server.Route("GET", "/old", StandInResponse{302, {{"Location", "/new"}}, "moved"});
    server.Route("GET", "/new", StandInResponse{200, {}, "here"});
    server.Route("GET", "/loop", StandInResponse{301, {{"Location", "/loop"}}, ""});
    server.Route("GET", "/away", StandInResponse{302, {{"Location", "file:///etc/passwd"}}, ""});
    struct Case {
        const char* path;
        int maxRedirects;
        HttpOutcome outcome;
        int status;
        const char* body;
    };
    // maxRedirects 0 returns the 302 itself as completed. -1 on /loop also returns its 301
    // unfollowed. 3 on /loop runs out and fails. A Location with a file: URL fails however many
    // redirects are allowed.
    const Case cases[] = {
        {"/old", 5, HttpOutcome::Completed, 200, "here"}, {"/old", 0, HttpOutcome::Completed, 302, "moved"},
        {"/loop", 3, HttpOutcome::Failed, 0, ""},         {"/loop", -1, HttpOutcome::Completed, 301, ""},
        {"/away", 5, HttpOutcome::Failed, 0, ""},  // only http and https are followed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + std::to_string(c.maxRedirects));
        HttpOptions options = TestLimits();
        options.maxRedirects = c.maxRedirects;
        const HttpResult result = HttpClient::Get(server.Url(c.path), options);
        EXPECT_EQ(result.outcome, c.outcome) << result.error;
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.body, c.body);
        // error is empty exactly when the outcome is Completed.
        EXPECT_EQ(result.error.empty(), c.outcome == HttpOutcome::Completed);
    }
    // Whatever count a caller asks for, the redirects followed are bounded.
    const size_t before = server.Requests().size();
    HttpOptions options = TestLimits();
    options.maxRedirects = 1000;
    EXPECT_EQ(HttpClient::Get(server.Url("/loop"), options).outcome, HttpOutcome::Failed);
    // Even when 1000 redirects are asked for, the server sees the first request plus kMaxRedirects
    // followed ones before the client gives up.
    EXPECT_EQ(server.Requests().size() - before, static_cast<size_t>(HttpClient::kMaxRedirects) + 1);
}

// Where a redirect may lead: an https request never goes on in the clear,
// and a plain one stays on its own host unless it is raised to https.
TEST(HttpClient, RedirectsKeepWhatTheSchemePromised) {
    HttpStandIn secure(HttpStandIn::Scheme::Https);
    HttpStandIn plain;
    // The same port under the name localhost counts as a host other than the one plain.Url gives.
    const std::string plainOther = "http://localhost:" + std::to_string(plain.Port());
    secure.Route("GET", "/up", StandInResponse{302, {{"Location", "/new"}}, ""});
    secure.Route("GET", "/new", StandInResponse{200, {}, "secure"});
    secure.Route("GET", "/down", StandInResponse{302, {{"Location", plain.Url("/new")}}, ""});
    secure.Route("GET", "/down-twice", StandInResponse{302, {{"Location", "/down"}}, ""});
    plain.Route("GET", "/new", StandInResponse{200, {}, "plain"});
    plain.Route("GET", "/same-host", StandInResponse{301, {{"Location", "/new"}}, ""});
    plain.Route("GET", "/other-host", StandInResponse{301, {{"Location", plainOther + "/new"}}, ""});
    plain.Route("GET", "/raised", StandInResponse{307, {{"Location", secure.Url("/new")}}, ""});
    plain.Route("GET", "/raised-then-down", StandInResponse{307, {{"Location", secure.Url("/down")}}, ""});
    struct Case {
        std::string url;
        const char* body;  // nullptr: refused
    };
    // The cases are an https redirect on the same server, which is followed. https down to http is
    // refused, directly or one hop later. A plain same-host redirect is followed and a plain
    // other-host one refused. Plain up to https is followed, but that https then going back down
    // is refused.
    const Case cases[] = {
        {secure.Url("/up"), "secure"},
        {secure.Url("/down"), nullptr},
        {secure.Url("/down-twice"), nullptr},
        {plain.Url("/same-host"), "plain"},
        {plain.Url("/other-host"), nullptr},
        {plain.Url("/raised"), "secure"},
        {plain.Url("/raised-then-down"), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Counting before the call confines the check below to the requests this case made.
        const size_t before = plain.Requests().size();
        HttpOptions options = TestLimits();
        options.extraTrustedCaPem = secure.CertificatePem();
        const HttpResult result = HttpClient::Get(c.url, options);
        if (c.body) {
            ASSERT_TRUE(result.Ok()) << result.error;
            EXPECT_EQ(result.body, c.body);
        } else {
            EXPECT_EQ(result.outcome, HttpOutcome::Failed);
            EXPECT_NE(result.error.find("refused a redirect"), std::string::npos) << result.error;
            const auto requests = plain.Requests();
            // The refusal comes before any request: no /new reached the plain server after this
            // case began.
            EXPECT_TRUE(std::none_of(requests.begin() + static_cast<std::ptrdiff_t>(before), requests.end(),
                                     [](const auto& request) { return request.path == "/new"; }))
                << "nothing is sent where the redirect pointed";
        }
    }
}

TEST(HttpClient, ConnectRefusedAndConnectTimeout) {
    // Connections to this port are refused outright, so the Get fails at once, with status 0 and
    // an error text.
    testing_support::TcpStandIn closed([](StandInConnection&) {});
    closed.RefuseConnections();
    HttpResult result =
        HttpClient::Get("http://127.0.0.1:" + std::to_string(closed.Port()) + "/", TestLimits());
    EXPECT_EQ(result.outcome, HttpOutcome::Failed);
    EXPECT_EQ(result.status, 0);
    EXPECT_FALSE(result.error.empty());

    testing_support::UnansweredPort unanswered;
    HttpOptions options = TestLimits();
    // This port never completes a connect. The 200 ms connect limit ends the request, and elapsed
    // time under kEventBound / 2 shows it was that limit and not the others at kEventBound.
    options.connectTimeout = 200ms;
    const auto start = Clock::now();
    result = HttpClient::Get("http://127.0.0.1:" + std::to_string(unanswered.Port()) + "/", options);
    EXPECT_EQ(result.outcome, HttpOutcome::TimedOut) << result.error;
    EXPECT_LT(Clock::now() - start, kEventBound / 2) << "its own limit ended it";
}

TEST(HttpClient, TransferLimits) {
    struct Case {
        const char* name;
        std::function<void(StandInConnection&)> server;
        std::function<void(HttpOptions&)> limit;
    };
    // A server that says nothing hits the idle limit. The trickling body writes a byte every 10
    // ms, so it is never idle for long and only the 300 ms total limit ends it.
    const Case cases[] = {
        {"accepts and never answers", [](StandInConnection& c) { c.Stall(); },
         [](HttpOptions& o) { o.idleTimeout = 200ms; }},
        {"a body that keeps trickling",
         [](StandInConnection& c) {
             c.Write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
             for (;;) {
                 c.Write("x");
                 std::this_thread::sleep_for(10ms);
             }
         },
         [](HttpOptions& o) { o.totalTimeout = 300ms; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TcpStandIn server(c.server);
        HttpOptions options = TestLimits();
        c.limit(options);
        const auto start = Clock::now();
        const HttpResult result =
            HttpClient::Get("http://127.0.0.1:" + std::to_string(server.Port()) + "/", options);
        EXPECT_EQ(result.outcome, HttpOutcome::TimedOut) << result.error;
        EXPECT_LT(Clock::now() - start, kEventBound / 2) << "its own limit ended it";
    }
}

TEST(HttpClient, CancelFromAnotherThread) {
    HttpStandIn server;
    server.StreamRoute("GET", "/slow", HalfAndHold);
    testing_support::UnansweredPort unanswered;
    struct Case {
        const char* name;
        std::string url;
        int status;
    };
    // Cancelling while connecting leaves status 0. Cancelling after the head has arrived keeps its
    // 200.
    const Case cases[] = {
        {"while connecting", "http://127.0.0.1:" + std::to_string(unanswered.Port()) + "/", 0},
        {"while the body arrives", server.Url("/slow"), 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::atomic<bool> cancel{false};
        std::atomic<bool> bodyArrives{false};
        HttpOptions options = TestLimits();
        options.cancel = &cancel;
        // The callback notes that body bytes have come and returns true, so the transfer
        // continues.
        options.progress = [&](uint64_t done, uint64_t) {
            bodyArrives = bodyArrives || done > 0;
            return true;
        };
        auto request = std::async(std::launch::async, [&] { return HttpClient::Get(c.url, options); });
        if (c.status != 0) {
            ASSERT_TRUE(testing_support::Eventually([&] { return bodyArrives.load(); }));
        }
        // A 50 ms look that times out shows the request still running before the cancel flag is
        // set.
        EXPECT_EQ(request.wait_for(50ms), std::future_status::timeout);  // it runs on: a short look shows it
        cancel = true;
        ASSERT_EQ(request.wait_for(kEventBound), std::future_status::ready);
        const HttpResult result = request.get();
        EXPECT_EQ(result.outcome, HttpOutcome::Cancelled) << result.error;
        EXPECT_EQ(result.status, c.status);
    }
}

TEST(HttpClient, CallbacksCanCancel) {
    struct Case {
        const char* name;
        std::function<void(HttpOptions&)> setUp;
    };
    // The progress callback returns true only while done is 0, so the first report of body bytes
    // cancels. onBody returning false cancels at the first piece. Both give Cancelled.
    const Case cases[] = {
        {"progress", [](HttpOptions& o) { o.progress = [](uint64_t done, uint64_t) { return done == 0; }; }},
        {"body", [](HttpOptions& o) { o.onBody = [](std::string_view) { return false; }; }},
    };
    HttpStandIn server;
    server.StreamRoute("GET", "/slow", HalfAndHold);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpOptions options = TestLimits();
        c.setUp(options);
        const HttpResult result = HttpClient::Get(server.Url("/slow"), options);
        EXPECT_EQ(result.outcome, HttpOutcome::Cancelled) << result.error;
    }
}

TEST(HttpClient, BodyGoesToTheCallbackAsItArrives) {
    // A reply with no length that ends when the server closes, as a stream does.
    HttpStandIn server;
    // There is no Content-Length and Connection is close, so the body ends when the server closes.
    // The five pieces of 600 bytes are consecutive slices of one 3000-byte pattern.
    server.StreamRoute("GET", "/stream", [](const StandInRequest&, StandInReplyStream& out) {
        out.WriteHead(200, {{"Connection", "close"}});
        for (int i = 0; i < 5; ++i) {
            out.Write(Pattern(3000).substr(i * 600, 600));
            std::this_thread::sleep_for(2ms);
        }
    });
    std::string streamed;
    HttpOptions options = TestLimits();
    options.onBody = [&](std::string_view bytes) {
        streamed.append(bytes);
        return true;
    };
    const HttpResult result = HttpClient::Get(server.Url("/stream"), options);
    ASSERT_TRUE(result.Ok()) << result.error;
    EXPECT_EQ(streamed, Pattern(3000));
    // Bytes given to onBody are not also kept in result.body.
    EXPECT_TRUE(result.body.empty());
}

TEST(HttpClient, BodyLargerThanTheLimitFails) {
    HttpStandIn server;
    server.Route("GET", "/big", StandInResponse{200, {}, Pattern(1001)});
    HttpOptions options = TestLimits();
    // The limit counts whole bytes inclusively: 1001 bytes fail against 1000 and pass against
    // 1001.
    options.maxBodyBytes = 1000;
    HttpResult result = HttpClient::Get(server.Url("/big"), options);
    EXPECT_EQ(result.outcome, HttpOutcome::Failed);
    EXPECT_NE(result.error.find("larger than 1000"), std::string::npos) << result.error;

    options.maxBodyBytes = 1001;
    result = HttpClient::Get(server.Url("/big"), options);
    EXPECT_TRUE(result.Ok()) << result.error;
}

TEST(HttpClient, RequestsFromSeveralThreadsAtOnce) {
    HttpStandIn server;
    // The server echoes each request's X-Thread header. Every one of the 40 answers matching its
    // own thread shows requests running at once do not mix.
    server.Route("GET", "/quote", [](const StandInRequest& request) {
        return StandInResponse{200, {}, request.Header("X-Thread")};
    });
    std::vector<std::future<int>> workers;
    for (int thread = 0; thread < 4; ++thread) {
        workers.push_back(std::async(std::launch::async, [&, thread] {
            int ok = 0;
            HttpOptions options = TestLimits();
            options.headers = {{"X-Thread", std::to_string(thread)}};
            for (int i = 0; i < 10; ++i) {
                const HttpResult result = HttpClient::Get(server.Url("/quote"), options);
                ok += result.Ok() && result.body == std::to_string(thread);
            }
            return ok;
        }));
    }
    for (auto& worker : workers) {
        EXPECT_EQ(worker.get(), 10);
    }
}

TEST(HttpClient, Https) {
    HttpStandIn server(HttpStandIn::Scheme::Https);
    server.Route("GET", "/login", StandInResponse{200, {}, "secure"});
    struct Case {
        const char* name;
        std::string trusted;
        bool ok;
    };
    // The request succeeds only with the server's own certificate trusted. Trusting nothing extra,
    // or another generated certificate, fails with an error that mentions the certificate.
    const Case cases[] = {
        {"the server's certificate trusted", server.CertificatePem(), true},
        {"nothing extra trusted", "", false},
        {"another certificate trusted", testing_support::TestCertificate::Generate().certificatePem, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpOptions options = TestLimits();
        options.extraTrustedCaPem = c.trusted;
        const HttpResult result = HttpClient::Get(server.Url("/login"), options);
        EXPECT_EQ(result.Ok(), c.ok) << result.error;
        if (c.ok) {
            EXPECT_EQ(result.body, "secure");
        } else {
            EXPECT_EQ(result.outcome, HttpOutcome::Failed);
            EXPECT_NE(result.error.find("certificate"), std::string::npos) << result.error;
        }
    }
}

TEST(HttpClient, ProxyModes) {
    HttpStandIn origin;
    origin.Route("GET", "/data", StandInResponse{200, {}, "origin"});
    HttpStandIn proxy;
    proxy.Route("GET", "/data", StandInResponse{200, {}, "proxy"});
    testing_support::TestEnvironment environment;
    environment.Set("http_proxy", proxy.Url(""));
    for (const char* name : {"no_proxy", "NO_PROXY", "all_proxy", "ALL_PROXY"}) {
        environment.Set(name, "");
    }

    struct Case {
        const char* name;
        HttpProxy proxy;
        const char* answeredBy;
        const char* proxyAuthorization;
    };
    // None goes straight to the origin despite the environment. System goes through the
    // environment's proxy. Explicit with a user and password also sends a Basic
    // Proxy-Authorization header.
    const Case cases[] = {
        {"none, despite the environment", {HttpProxy::Mode::None, "", 0, "", ""}, "origin", ""},
        {"the environment's", {HttpProxy::Mode::System, "", 0, "", ""}, "proxy", ""},
        {"explicit with credentials",
         {HttpProxy::Mode::Explicit, "127.0.0.1", proxy.Port(), "trader", "s3cret"},
         "proxy",
         "Basic dHJhZGVyOnMzY3JldA=="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpOptions options = TestLimits();
        options.proxy = c.proxy;
        const size_t seenBefore = proxy.Requests().size();
        const HttpResult result = HttpClient::Get(origin.Url("/data"), options);
        ASSERT_TRUE(result.Ok()) << result.error;
        EXPECT_EQ(result.body, c.answeredBy);
        const auto seen = proxy.Requests();
        // A proxied request carries the origin's full URL as its target, and its
        // Proxy-Authorization is checked only when the proxy saw it.
        if (seen.size() > seenBefore) {
            EXPECT_EQ(seen.back().target, origin.Url("/data"));
            EXPECT_EQ(seen.back().Header("Proxy-Authorization"), c.proxyAuthorization);
        }
    }
}

TEST(HttpClient, InvalidRequestTextIsRefused) {
    const auto withHeader = [](std::string name, std::string value) {
        HttpOptions options;
        options.headers = {{std::move(name), std::move(value)}};
        return options;
    };
    // Each of these throws std::invalid_argument instead of returning a result: a header name with
    // a blank, a header value with CR LF, a proxy host containing a slash, and a content type with
    // CR LF.
    EXPECT_THROW(HttpClient::Get("http://127.0.0.1:9/", withHeader("Bad Name", "x")), std::invalid_argument);
    EXPECT_THROW(HttpClient::Get("http://127.0.0.1:9/", withHeader("X-Ok", "a\r\nInjected: 1")),
                 std::invalid_argument);
    HttpOptions options;
    options.proxy = {HttpProxy::Mode::Explicit, "evil.example/x", 8080, "", ""};
    EXPECT_THROW(HttpClient::Get("http://127.0.0.1:9/", options), std::invalid_argument);
    EXPECT_THROW(HttpClient::Post("http://127.0.0.1:9/", "", "text/plain\r\nX: 1", {}),
                 std::invalid_argument);
}

TEST(HttpClient, DownloadIsSavedWhole) {
    HttpStandIn server;
    const std::string content = Pattern(300'000);
    server.ServeContent("/kov5/data/17.fut", content, HttpStandIn::Ranges::Honour);
    TempDir dir;
    std::vector<std::pair<uint64_t, uint64_t>> progress;
    HttpOptions options = TestLimits();
    options.progress = [&](uint64_t done, uint64_t total) {
        progress.emplace_back(done, total);
        return true;
    };
    const HttpResult result =
        HttpClient::DownloadToFile(server.Url("/kov5/data/17.fut"), dir / "17.fut", options);
    ASSERT_TRUE(result.saved) << result.error;
    EXPECT_TRUE(result.Ok());
    EXPECT_EQ(result.fileSize, content.size());
    EXPECT_EQ(ReadFile(dir / "17.fut"), content);
    // After a whole download only the target is in the folder: no temporary or partial file
    // remains.
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"17.fut"});
    ASSERT_FALSE(progress.empty());
    // The last progress report gives the full size as both done and total.
    EXPECT_EQ(progress.back(), std::make_pair(uint64_t{content.size()}, uint64_t{content.size()}));
}

TEST(HttpClient, FailedDownloadLeavesTheOldTargetAndNoTemporaryFile) {
    HttpStandIn server;
    // /broken promises 1000 bytes, sends 300 and ends, so the download fails with status 200.
    server.StreamRoute("GET", "/broken", [](const StandInRequest&, StandInReplyStream& out) {
        out.WriteHead(200, {{"Content-Length", "1000"}});
        out.Write(Pattern(300));
    });
    server.StreamRoute("GET", "/slow", HalfAndHold);
    struct Case {
        const char* path;
        bool cancel;
        HttpOutcome outcome;
        int status;
    };
    // A 404, a short body and a cancel each leave the old target and nothing else behind.
    const Case cases[] = {
        {"/missing", false, HttpOutcome::Completed, 404},
        {"/broken", false, HttpOutcome::Failed, 200},
        {"/slow", true, HttpOutcome::Cancelled, 200},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        TempDir dir;
        WriteFile(dir / "17.fut", "old");
        HttpOptions options = TestLimits();
        if (c.cancel) {
            options.progress = [](uint64_t done, uint64_t) { return done == 0; };
        }
        const HttpResult result = HttpClient::DownloadToFile(server.Url(c.path), dir / "17.fut", options);
        EXPECT_FALSE(result.saved);
        EXPECT_EQ(result.outcome, c.outcome) << result.error;
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(ReadFile(dir / "17.fut"), "old");
        EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"17.fut"});
        // fileError is false when the server's answer caused the failure. In the case below, a
        // target in a missing folder sets it and the error names that folder.
        EXPECT_FALSE(result.fileError);  // the server's fault, not the file's
    }
    TempDir dir;
    const HttpResult result =
        HttpClient::DownloadToFile(server.Url("/missing"), dir / "nofolder" / "17.fut", TestLimits());
    EXPECT_EQ(result.outcome, HttpOutcome::Failed);
    EXPECT_NE(result.error.find("nofolder"), std::string::npos) << result.error;
    EXPECT_TRUE(result.fileError);
}

TEST(HttpClient, ResumeContinuesOrRestartsAsTheServerAnswers) {
    const std::string content = Pattern(50'000);
    const std::string tag = testing_support::ContentETag(content);
    const std::string oldTag = testing_support::ContentETag("the file before it changed");
    struct Case {
        const char* name;
        std::string partial;
        std::string validator;
        HttpStandIn::Ranges ranges;
        int status;
        uint64_t resumedFrom;
        size_t requests;
    };
    // A 20,000-byte partial file asks for bytes=20000-. A 206 means resumedFrom 20000. A 200 that
    // ignores the range starts over at 0. A whole partial file asks for bytes=50000- and gets 416,
    // so it is kept and counts as resumed from 50000. A partial file longer than the resource also
    // gets no part back, and a second request without Range fetches it whole. An older tag fails
    // If-Range and the server sends the whole file with 200.
    const Case cases[] = {
        {"range honoured", content.substr(0, 20'000), tag, HttpStandIn::Ranges::Honour, 206, 20'000, 1},
        {"range ignored", content.substr(0, 20'000), tag, HttpStandIn::Ranges::Ignore, 200, 0, 1},
        {"range ignored, partial longer", content + "tail", tag, HttpStandIn::Ranges::Ignore, 200, 0, 1},
        {"already whole", content, tag, HttpStandIn::Ranges::Honour, 416, 50'000, 1},
        {"longer than the resource", content + "tail", tag, HttpStandIn::Ranges::Honour, 200, 0, 2},
        {"the file changed", Pattern(20'000), oldTag, HttpStandIn::Ranges::Honour, 200, 0, 1},
        {"the file changed, partial longer", Pattern(60'000), oldTag, HttpStandIn::Ranges::Honour, 200, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpStandIn server;
        server.ServeContent("/file.bin", content, c.ranges);
        TempDir dir;
        WritePartial(dir / "file.bin", c.partial, c.validator);
        HttpOptions options = TestLimits();
        options.resume = true;
        const HttpResult result =
            HttpClient::DownloadToFile(server.Url("/file.bin"), dir / "file.bin", options);
        ASSERT_TRUE(result.saved) << result.error;
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.resumedFrom, c.resumedFrom);
        EXPECT_EQ(ReadFile(dir / "file.bin"), content);
        EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"file.bin"});
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), c.requests);
        // The first request asks from the partial file's size with its validator as If-Range. The
        // last asks the same range when there was one request, and no range when a second request
        // fetched the file whole.
        EXPECT_EQ(requests.front().Header("Range"), "bytes=" + std::to_string(c.partial.size()) + "-");
        EXPECT_EQ(requests.front().Header("If-Range"), c.validator);
        EXPECT_EQ(requests.back().Header("Range"), c.requests == 1 ? requests.front().Header("Range") : "");
    }
}

TEST(HttpClient, APartialFileWithoutItsValidatorIsStartedOver) {
    const std::string content = Pattern(50'000);
    // A missing validator, a weak tag and a value with CR LF are none of them used as If-Range.
    // The partial bytes are taken from another part of the pattern, so any mixing would show in
    // the file.
    for (const std::string validator : {"", "W/\"weak\"", "\"tag\"\r\nX-Injected: 1"}) {
        SCOPED_TRACE(validator);
        HttpStandIn server;
        server.ServeContent("/file.bin", content, HttpStandIn::Ranges::Honour);
        TempDir dir;
        WritePartial(dir / "file.bin", Pattern(70'000).substr(20'000, 20'000), validator);
        HttpOptions options = TestLimits();
        options.resume = true;
        const HttpResult result =
            HttpClient::DownloadToFile(server.Url("/file.bin"), dir / "file.bin", options);
        ASSERT_TRUE(result.saved) << result.error;
        EXPECT_EQ(result.status, 200);
        EXPECT_EQ(result.resumedFrom, 0u);
        EXPECT_EQ(ReadFile(dir / "file.bin"), content);
        EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"file.bin"});
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].Header("Range"), "");
        EXPECT_EQ(requests[0].Header("If-Range"), "");
    }
}

TEST(HttpClient, BrokenDownloadIsResumedByTheNextCall) {
    const std::string content = Pattern(50'000);
    HttpStandIn server;
    // The first server sends 20,000 of 50,000 bytes with an ETag and stops. The failed call keeps
    // the part and its validator.
    server.StreamRoute("GET", "/file.bin", [&](const StandInRequest&, StandInReplyStream& out) {
        out.WriteHead(200, {{"Content-Length", std::to_string(content.size())},
                            {"ETag", testing_support::ContentETag(content)}});
        out.Write(content.substr(0, 20'000));
    });
    TempDir dir;
    HttpOptions options = TestLimits();
    options.resume = true;
    HttpResult result = HttpClient::DownloadToFile(server.Url("/file.bin"), dir / "file.bin", options);
    EXPECT_EQ(result.outcome, HttpOutcome::Failed);
    EXPECT_FALSE(result.saved);
    EXPECT_EQ(Names(dir.Path()), (std::set<std::string>{"file.bin.part", "file.bin.part.validator"}));
    EXPECT_EQ(ReadFile(dir / "file.bin.part"), content.substr(0, 20'000));

    // This replaces the breaking route with one that serves the whole content and honours ranges.
    server.ServeContent("/file.bin", content, HttpStandIn::Ranges::Honour);
    uint64_t lastDone = 0;
    uint64_t lastTotal = 0;
    options.progress = [&](uint64_t done, uint64_t total) {
        lastDone = done;
        lastTotal = total;
        return true;
    };
    result = HttpClient::DownloadToFile(server.Url("/file.bin"), dir / "file.bin", options);
    ASSERT_TRUE(result.saved) << result.error;
    EXPECT_EQ(result.status, 206);
    EXPECT_EQ(result.resumedFrom, 20'000u);
    // Progress counts the 20,000 bytes already on disk, so done and total both end at 50,000.
    EXPECT_EQ(lastDone, content.size());  // progress counts the bytes already on disk
    EXPECT_EQ(lastTotal, content.size());
    EXPECT_EQ(ReadFile(dir / "file.bin"), content);
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"file.bin"});
}

TEST(HttpClient, AFileChangedBetweenTwoAttemptsIsDownloadedWholeNeverMixed) {
    const std::string before = Pattern(50'000);
    // The same length shifted by one step of the pattern. Since the pattern steps by 31 per byte,
    // every byte differs from before at the same position.
    const std::string after = Pattern(50'001).substr(1);
    // A server that honours ranges but not If-Range answers with the new
    // file's part; its tag gives it away.
    const auto ignoringIfRange = [&](const StandInRequest& request) {
        StandInRequest withoutValidator = request;
        std::erase_if(withoutValidator.headers,
                      [](const auto& header) { return header.first == "If-Range"; });
        return testing_support::RangeResponse(after, withoutValidator);
    };
    const auto ignoringIfRangeNamingNoTag = [&](const StandInRequest& request) {
        StandInResponse response = ignoringIfRange(request);
        std::erase_if(response.headers, [](const auto& header) { return header.first == "ETag"; });
        return response;
    };
    struct Case {
        const char* name;
        std::function<void(HttpStandIn&)> serveChanged;
        int status;
        size_t requests;
    };
    // When the server checks If-Range, the second request gets the whole new file with 200. When
    // it ignores If-Range, with or without a tag, the client must discard that 206 and make a
    // third request for the whole file.
    const Case cases[] = {
        {"the server checks If-Range",
         [&](HttpStandIn& server) { server.ServeContent("/file.bin", after, HttpStandIn::Ranges::Honour); },
         200, 2},
        {"the server ignores If-Range",
         [&](HttpStandIn& server) { server.Route("GET", "/file.bin", ignoringIfRange); }, 200, 3},
        {"the server ignores If-Range and names no tag",
         [&](HttpStandIn& server) { server.Route("GET", "/file.bin", ignoringIfRangeNamingNoTag); }, 200, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpStandIn server;
        server.StreamRoute("GET", "/file.bin", [&](const StandInRequest&, StandInReplyStream& out) {
            out.WriteHead(200, {{"Content-Length", std::to_string(before.size())},
                                {"ETag", testing_support::ContentETag(before)}});
            out.Write(before.substr(0, 20'000));
        });
        TempDir dir;
        HttpOptions options = TestLimits();
        options.resume = true;
        HttpResult result = HttpClient::DownloadToFile(server.Url("/file.bin"), dir / "file.bin", options);
        ASSERT_FALSE(result.saved);

        c.serveChanged(server);
        result = HttpClient::DownloadToFile(server.Url("/file.bin"), dir / "file.bin", options);
        ASSERT_TRUE(result.saved) << result.error;
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.resumedFrom, 0u);
        EXPECT_EQ(ReadFile(dir / "file.bin"), after);
        EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"file.bin"});
        const auto requests = server.Requests();
        ASSERT_EQ(requests.size(), c.requests);
        // The second request carries the tag of the file the partial bytes came from.
        EXPECT_EQ(requests[1].Header("If-Range"), testing_support::ContentETag(before));
    }
}

// A server may keep a file's date, or a tag, while its content changes (a
// copy that keeps the date): a partial file resumed under it would be half of
// each. A date resumes only where the caller checks the whole file, and a
// resumed file that fails the check is downloaded once more from the start.
TEST(HttpClient, AResumedDownloadIsNeverTwoFilesInOne) {
    const std::string before = Pattern(50'000);
    const std::string after = Pattern(50'001).substr(1);
    // A date is the validator in some cases. A tag that stays the same while the content changes
    // is the validator in others.
    const testing_support::StandInValidator date{"Last-Modified", "Tue, 01 Oct 2024 10:00:00 GMT"};
    const testing_support::StandInValidator constantTag{"ETag", "\"v1\""};
    // Used as checkResumed, isAfter compares the whole saved file with the current content.
    const auto isAfter = [&](const fs::path& file) { return ReadFile(file) == after; };
    struct Case {
        const char* name;
        testing_support::StandInValidator validator;
        std::string partial;
        bool checked;
        std::vector<std::string> ranges;  // asked for, request by request
        uint64_t resumedFrom;
    };
    // An unchecked date sends no Range at all. A checked one resumes at 20,000. When the check
    // fails, one more request without Range fetches everything. When it passes, one request does.
    // A whole but stale partial file asks bytes=50000-, fails the check and is fetched again. A
    // constant tag behaves like a date.
    const Case cases[] = {
        {"a date, unchecked: started over", date, before.substr(0, 20'000), false, {""}, 0},
        {"a date, checked, the file changed: once more",
         date,
         before.substr(0, 20'000),
         true,
         {"bytes=20000-", ""},
         0},
        {"a date, checked, the file the same: resumed",
         date,
         after.substr(0, 20'000),
         true,
         {"bytes=20000-"},
         20'000},
        {"a date, checked, already whole but changed: once more",
         date,
         before,
         true,
         {"bytes=50000-", ""},
         0},
        {"a constant tag, checked, the file changed: once more",
         constantTag,
         before.substr(0, 20'000),
         true,
         {"bytes=20000-", ""},
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HttpStandIn server;
        server.ServeContent("/file.bin", after, HttpStandIn::Ranges::Honour, c.validator);
        TempDir dir;
        // validator.second is the header value saved as the partial file's validator.
        WritePartial(dir / "file.bin", c.partial, c.validator.second);
        HttpOptions options = TestLimits();
        options.resume = true;
        if (c.checked) {
            options.checkResumed = isAfter;
        }
        const HttpResult result =
            HttpClient::DownloadToFile(server.Url("/file.bin"), dir / "file.bin", options);
        ASSERT_TRUE(result.saved) << result.error;
        EXPECT_EQ(result.resumedFrom, c.resumedFrom);
        EXPECT_EQ(ReadFile(dir / "file.bin"), after);
        EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"file.bin"});
        std::vector<std::string> ranges;
        for (const StandInRequest& request : server.Requests()) {
            ranges.push_back(request.Header("Range"));
        }
        EXPECT_EQ(ranges, c.ranges);
    }

    // A download broken off keeps its part under a date only for a caller
    // that checks the whole file.
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "checked" : "unchecked");
        HttpStandIn server;
        server.StreamRoute("GET", "/file.bin", [&](const StandInRequest&, StandInReplyStream& out) {
            out.WriteHead(200, {{"Content-Length", std::to_string(after.size())}, date});
            out.Write(after.substr(0, 20'000));
        });
        TempDir dir;
        HttpOptions options = TestLimits();
        options.resume = true;
        if (checked) {
            options.checkResumed = isAfter;
        }
        const HttpResult result =
            HttpClient::DownloadToFile(server.Url("/file.bin"), dir / "file.bin", options);
        EXPECT_FALSE(result.saved);
        const std::set<std::string> kept{"file.bin.part", "file.bin.part.validator"};
        // The part broken off under a date is kept only when a check was set. Without one the
        // folder ends empty.
        EXPECT_EQ(Names(dir.Path()), checked ? kept : std::set<std::string>{});
    }
}

TEST(HttpClient, ADownloadBeyondItsLimitOrItsLengthStopsAtOnceAndLeavesNoFile) {
    constexpr uint64_t kLimit = 64 * 1024;
    // The cases are a body with no length that never ends, a length of 3,000,000,000 announced in
    // the head, and chunked framing carrying more than its announced length. In the fourth, 0x400
    // = 1024 bytes arrive of 5000 announced. Each must stop with its own message, without a retry.
    const auto endless = [](const StandInRequest&, StandInReplyStream& out) {
        out.WriteHead(200, {{"Connection", "close"}});
        for (;;) {
            out.Write(Pattern(4096));  // ends when the client closes
        }
    };
    const auto announcedTooLarge = [](const StandInRequest&, StandInReplyStream& out) {
        out.WriteHead(200, {{"Content-Length", "3000000000"}});
        for (;;) {
            out.Write(Pattern(4096));
        }
    };
    const auto longerThanAnnounced = [](const StandInRequest&, StandInReplyStream& out) {
        // Chunked framing lets the body run past the length the head announced.
        out.WriteHead(200, {{"Content-Length", "1000"}, {"Transfer-Encoding", "chunked"}});
        for (int i = 0; i < 4; ++i) {
            out.Write("400\r\n" + Pattern(1024) + "\r\n");
        }
        out.Write("0\r\n\r\n");
    };
    const auto shorterThanAnnounced = [](const StandInRequest&, StandInReplyStream& out) {
        out.WriteHead(200, {{"Content-Length", "5000"}, {"Transfer-Encoding", "chunked"}});
        out.Write("400\r\n" + Pattern(1024) + "\r\n0\r\n\r\n");
    };
    struct Case {
        const char* name;
        HttpStandIn::StreamHandler server;
        const char* said;
    };
    const Case cases[] = {
        {"a body with no end", endless, "larger than 65536 bytes"},
        {"a length beyond the limit", announcedTooLarge, "larger than 65536 bytes"},
        {"a body longer than its length", longerThanAnnounced, "more than the 1000 bytes it announced"},
        {"a body shorter than its length", shorterThanAnnounced, "after 1024 of the 5000 bytes"},
    };
    for (const Case& c : cases) {
        for (const bool resume : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (resume ? ", resuming" : ""));
            HttpStandIn server;
            server.StreamRoute("GET", "/file.bin", c.server);
            TempDir dir;
            WriteFile(dir / "file.bin", "old");
            HttpOptions options = TestLimits();
            options.maxBodyBytes = kLimit;
            options.resume = resume;
            const HttpResult result =
                HttpClient::DownloadToFile(server.Url("/file.bin"), dir / "file.bin", options);
            EXPECT_EQ(result.outcome, HttpOutcome::Failed);
            EXPECT_NE(result.error.find(c.said), std::string::npos) << result.error;
            EXPECT_FALSE(result.saved);
            EXPECT_FALSE(result.fileError);
            EXPECT_EQ(ReadFile(dir / "file.bin"), "old");
            EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"file.bin"});
            // There is exactly one request, even with resume set: none of these failures leads to
            // another attempt.
            EXPECT_EQ(server.Requests().size(), 1u);
        }
    }
}

TEST(HttpClient, ADownloadWithinItsLimitIsSaved) {
    HttpStandIn server;
    const std::string content = Pattern(10'000);
    server.ServeContent("/file.bin", content, HttpStandIn::Ranges::Honour);
    TempDir dir;
    // The limit equals the file size, so the resumed download, 4000 bytes on disk plus 6000
    // fetched, is saved.
    WritePartial(dir / "file.bin", content.substr(0, 4000), testing_support::ContentETag(content));
    HttpOptions options = TestLimits();
    options.maxBodyBytes = content.size();
    options.resume = true;
    const HttpResult result = HttpClient::DownloadToFile(server.Url("/file.bin"), dir / "file.bin", options);
    ASSERT_TRUE(result.saved) << result.error;
    EXPECT_EQ(result.resumedFrom, 4000u);
    EXPECT_EQ(ReadFile(dir / "file.bin"), content);

    // A limit of 9999 is refused although only 6000 bytes remain to fetch: the limit applies to
    // the whole file, and the partial file is deleted.
    options.maxBodyBytes = content.size() - 1;
    WritePartial(dir / "file.bin", content.substr(0, 4000), testing_support::ContentETag(content));
    const HttpResult refused = HttpClient::DownloadToFile(server.Url("/file.bin"), dir / "file.bin", options);
    EXPECT_FALSE(refused.saved);
    EXPECT_NE(refused.error.find("larger than 9999 bytes"), std::string::npos) << refused.error;
    EXPECT_EQ(Names(dir.Path()), std::set<std::string>{"file.bin"}) << "the partial file goes with it";
}

TEST(HttpClient, TemporaryFilesAKilledDownloadLeftGoAtTheNextOne) {
    HttpStandIn server;
    server.ServeContent("/17.fut", "bundle", HttpStandIn::Ranges::Honour);
    TempDir dir;
    // As a killed call leaves them: nobody claims these any more.
    for (int i = 0; i < 2; ++i) {
        // The file is made claimed and its descriptor then closed, which leaves an unclaimed
        // temporary file as a killed download would.
        std::string pattern = (dir / "17.fut.XXXXXX.part").string();
        const int left = plat::MakeClaimedFile(pattern, 5);
        static_cast<void>(::write(left, "half of it", 10));
        ::close(left);
    }
    // Named like ours, but not made by us.
    WriteFile(dir / "17.fut.Ab12Cd.part", "the user's own");
    // A download of the same file running elsewhere keeps its file.
    std::string running = (dir / "17.fut.XXXXXX.part").string();
    // This claim stays open until the end of the test, so its file counts as belonging to a
    // download still running.
    const int claim = plat::MakeClaimedFile(running, 5);
    // Names that are no temporary file of this target stay.
    WriteFile(dir / "18.fut.Ab12Cd.part", "another target's");
    WriteFile(dir / "17.fut.part", "a resumable partial file");

    const HttpResult result = HttpClient::DownloadToFile(server.Url("/17.fut"), dir / "17.fut", TestLimits());
    ASSERT_TRUE(result.saved) << result.error;
    // The two unclaimed leftovers are gone. The claimed file stays, along with the lookalike name
    // not made by a claim, another target's file and the resumable partial file.
    EXPECT_EQ(Names(dir.Path()),
              (std::set<std::string>{"17.fut", fs::path(running).filename().string(), "17.fut.Ab12Cd.part",
                                     "18.fut.Ab12Cd.part", "17.fut.part"}));
    ::close(claim);
}

}  // namespace
