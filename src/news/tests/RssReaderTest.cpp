/*
 * Exercises RSS_Provider's parsing, tag stripping, address parsing and network fetches, and
 * FeedWorker's delivery of replies, against a local HttpStandIn server and one shared sample feed.
 * The fetch tests shorten timeouts and body limits so that failures end quickly, and the worker
 * test receives replies through the message bus on its own event loop.
 */
#include "news/RSS_Provider.h"

#include <gtest/gtest.h>

#include "news/FeedWorker.h"
#include "platform/EventLoop.h"
#include "platform/MessageBus.h"
#include "testing/Eventually.h"
#include "testing/HttpStandIn.h"

namespace {

using testing_support::HttpStandIn;
using testing_support::StandInReplyStream;
using testing_support::StandInRequest;
using testing_support::StandInResponse;

// The feed hits edge cases: a title padded with spaces and a tab, entity-encoded mark-up in a
// description, an image without width or height, and a second item with no description or
// enclosure.
const std::string kFeed = R"(<?xml version="1.0"?>
<rss version="2.0"><channel>
  <title>  Market Wire	</title><link>https://news.example/</link><description>Daily</description>
  <ttl>15</ttl><category>a</category><category>b</category>
  <image><title>Logo</title><url>https://news.example/logo.png</url></image>
  <item><title> Rates hold </title><link>https://news.example/1</link>
    <description>&lt;p&gt;The &lt;b&gt;bank&lt;/b&gt; waits.&lt;/p&gt;</description>
    <author>desk</author><guid>g1</guid><category>rates</category>
    <enclosure url="https://news.example/a.mp3" type="audio/mpeg" length="1234"/></item>
  <item><title>Oil slips</title><link>javascript:alert(1)</link><guid>g2</guid></item>
</channel></rss>)";

TEST(RssReaderTest, AFeedFillsTheChannelAndItsItems) {
    RSS_Provider provider("http://news.example/rss");
    // Junk on either side of the rss element checks that ReadRSSFromText cuts the document out of
    // a larger body.
    ASSERT_TRUE(provider.ReadRSSFromText("junk before " + kFeed + " junk after"));
    EXPECT_EQ(provider.title, "Market Wire");
    EXPECT_EQ(provider.timeToLive, 15);
    EXPECT_EQ(provider.categories, (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(provider.imageTitle, "Logo");
    // 88 comes from the missing width element, not from the feed.
    EXPECT_EQ(provider.imageWidth, 88);
    ASSERT_EQ(provider.items.size(), 2u);
    const RSS_Item& item = provider.items[0];
    EXPECT_EQ(item.title, "Rates hold");
    EXPECT_EQ(item.description, "The bank waits.");
    EXPECT_EQ(item.author, "desk");
    EXPECT_EQ(item.guid, "g1");
    EXPECT_EQ(item.enclosureLength, 1234);
    EXPECT_EQ(item.enclosureType, "audio/mpeg");
}

TEST(RssReaderTest, OnlyWholeFeedsOfTheKnownVersionsAreReadAndAFailureKeepsTheRecord) {
    RSS_Provider provider;
    // The first read must succeed so there is a record for the refused texts to keep.
    ASSERT_TRUE(provider.ReadRSSFromText(kFeed));
    const struct {
        const char* name;
        std::string text;
    } refused[] = {
        {"no rss", "<html></html>"},
        {"no end", kFeed.substr(0, kFeed.find("</rss>"))},
        {"version 1.0", R"(<rss version="1.0"><channel><title>x</title></channel></rss>)"},
        {"no version", R"(<rss><channel><title>x</title></channel></rss>)"},
        {"broken xml", R"(<rss version="2.0"><channel><title>x</channel></rss>)"},
    };
    // Each refused text, a truncated feed and a tag mismatch included, must leave the title and
    // the two items of the first read.
    for (const auto& c : refused) {
        EXPECT_FALSE(provider.ReadRSSFromText(c.text)) << c.name;
        EXPECT_EQ(provider.title, "Market Wire") << c.name;
        EXPECT_EQ(provider.items.size(), 2u) << c.name;
    }
    RSS_Provider plain;
    // Version 0.91 is accepted here straight through FromRSS, without the body isolation.
    ASSERT_TRUE(plain.FromRSS(R"(<rss version="0.91"><channel><title>t</title></channel></rss>)"));
    EXPECT_EQ(plain.timeToLive, 1440);  // no ttl
}

TEST(RssReaderTest, TagsGoAndAnUnclosedTagStays) {
    std::string text = "<p>one <b>two</b></p> three < four";
    EXPECT_TRUE(RSS_Provider::StripTags(text));
    // The '<' before "four" has no closing '>', so it and the text after it survive.
    EXPECT_EQ(text, "one two three < four");
    std::string none = "plain";
    EXPECT_FALSE(RSS_Provider::StripTags(none));
}

TEST(RssReaderTest, AddressesAreTakenApartAndOnlyWebSchemesPass) {
    const struct {
        const char* url;
        const char* expected;  // nullptr: refused
    } cases[] = {
        {"http://news.example/rss?x=1", "http://news.example/rss?x=1"},
        {"HTTP://News.Example/rss", "http://news.example/rss"},
        {"https://news.example:8443/feed", "https://news.example:8443/feed"},
        {"news.example/rss", "http://news.example/rss"},
        {"news.example:8080", "http://news.example:8080/"},
        {"ftp://news.example/rss", nullptr},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"http://user:pw@news.example/", nullptr},
        {"http://news.example:99999/", nullptr},
        {"http:///rss", nullptr},
        {"http://news example/", nullptr},
        {"http://[::1]:8080/rss", "http://[::1]:8080/rss"},
        {"https://[::1]/rss", "https://[::1]/rss"},
        {"http://a:b:80/rss", nullptr},
        {"http://news.example]/rss", nullptr},
        {"http://[news.example/rss", nullptr},
        {"http://[::1/rss", nullptr},
        {"http://[g::1]/rss", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        const std::optional<FeedUrl> parsed = ParseFeedUrl(c.url);
        if (c.expected) {
            ASSERT_TRUE(parsed) << c.url;
            EXPECT_EQ(parsed->ToString(), c.expected) << c.url;
            // Each accepted address is parsed again from its own ToString text and must print the
            // same, so normalizing is stable.
            const std::optional<FeedUrl> again = ParseFeedUrl(parsed->ToString());
            ASSERT_TRUE(again) << c.url;
            EXPECT_EQ(again->ToString(), c.expected) << c.url;
        } else {
            EXPECT_FALSE(parsed) << c.url;
        }
    }
}

TEST(RssReaderTest, AFeedIsFetchedOverHttpAndHttpsWithTheAgentName) {
    for (const HttpStandIn::Scheme scheme : {HttpStandIn::Scheme::Http, HttpStandIn::Scheme::Https}) {
        HttpStandIn server(scheme);
        server.Route("GET", "/rss", StandInResponse{200, {}, kFeed});
        RSS_Provider provider(server.Url("/rss"));
        FeedFetchOptions options;
        // The https server's certificate is trusted through extraTrustedCaPem; plain http needs
        // none.
        options.extraTrustedCaPem = scheme == HttpStandIn::Scheme::Https ? server.CertificatePem() : "";
        ASSERT_TRUE(provider.RefreshRSS(options));
        EXPECT_EQ(provider.items.size(), 2u);
        ASSERT_EQ(server.Requests().size(), 1u);
        // One request per scheme, with kAgent sent as the User-Agent header.
        EXPECT_EQ(server.Requests()[0].Header("User-Agent"), "KOV.EXE RSS News Agregator");
    }
}

TEST(RssReaderTest, AFailedStalledOrOversizedFetchAnswersFalseInTime) {
    HttpStandIn server;
    server.Route("GET", "/missing", StandInResponse{404, {}, kFeed});
    server.StreamRoute("GET", "/stall", [](const StandInRequest&, StandInReplyStream& stream) {
        stream.WriteHead(200, {{"Content-Length", "100000"}});
        stream.Write("<rss version=\"2.0\">");
        stream.Stall();
    });
    // 5000 filler bytes plus the feed exceed the 4096-byte limit set below, while the stall route
    // never finishes its announced 100000 bytes and must hit the 500 ms total timeout.
    server.Route("GET", "/huge", StandInResponse{200, {}, std::string(5000, 'x') + kFeed});
    FeedFetchOptions options;
    options.totalTimeout = std::chrono::milliseconds(500);
    options.maxBodyBytes = 4096;
    for (const char* path : {"/missing", "/stall", "/huge"}) {
        RSS_Provider provider(server.Url(path));
        EXPECT_FALSE(provider.RefreshRSS(options)) << path;
    }
    // A file: address fails in ParseFeedUrl, before any request.
    RSS_Provider file("file:///etc/hostname");
    EXPECT_FALSE(file.RefreshRSS(options));
}

// Receives the worker's replies on the test's own thread.
class ReplySink : public plat::MessageReceiver {
public:
    LRESULT OnMessage(plat::Message& message) override {
        // Get returns null for a payload of another type, which the sink ignores.
        if (FeedReply* reply = message.payload.Get<FeedReply>()) {
            replies.push_back(std::move(*reply));
        }
        return 0;
    }
    std::vector<FeedReply> replies;
};

TEST(FeedWorkerTest, RepliesArePostedInOrderAndAStalledFetchEndsWithTheWorker) {
    HttpStandIn server;
    server.Route("GET", "/rss", StandInResponse{200, {}, kFeed});
    server.StreamRoute("GET", "/stall", [](const StandInRequest&, StandInReplyStream& stream) {
        stream.WriteHead(200, {{"Content-Length", "100000"}});
        stream.Stall();
    });
    plat::EventLoop loop;
    ReplySink sink;
    const HWND handle = plat::MessageBus::Instance().Register(sink, loop);
    const UINT message = plat::RegisterWindowMessage("FeedWorkerTest-reply");
    {
        FeedWorker worker(handle, message, FeedFetchOptions{});
        worker.Fetch(1, 7, RSS_Provider(server.Url("/rss")));
        // The ftp job fails without touching the network yet still posts a reply with ok false,
        // and it must arrive second.
        worker.Fetch(2, 7, RSS_Provider("ftp://news.example/rss"));
        // RunUntil pumps the test's loop until both replies arrive or kEventBound runs out.
        ASSERT_TRUE(loop.RunUntil([&] { return sink.replies.size() == 2; }, testing_support::kEventBound));
        EXPECT_TRUE(sink.replies[0].ok);
        EXPECT_EQ(sink.replies[0].provider.title, "Market Wire");
        EXPECT_EQ(sink.replies[0].generation, 7);
        EXPECT_FALSE(sink.replies[1].ok);
        EXPECT_EQ(sink.replies[1].providerId, 2);
        // The stalled fetch is still running when the block ends, so the worker's destructor has
        // to cancel it.
        worker.Fetch(3, 7, RSS_Provider(server.Url("/stall")));
    }  // the stalled fetch is cancelled and the thread joined
    // Pumping what is already queued shows that the cancelled fetch posted nothing.
    loop.PumpPending();
    EXPECT_EQ(sink.replies.size(), 2u);
    plat::MessageBus::Instance().Unregister(handle);
}

}  // namespace
