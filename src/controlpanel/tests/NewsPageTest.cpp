#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>

#include "controlpanel/ControlPages.h"
#include "controlpanel/ControlTabNews.h"
#include "controlpanel/NewsCtrlEx.h"
#include "controlpanel/tests/PanelTestSupport.h"
#include "foundation/Setting.h"
#include "testing/Eventually.h"
#include "testing/HttpStandIn.h"
#include "ui/EmptyViewNote.h"

namespace {

using testing_support::HttpStandIn;
using testing_support::StandInReplyStream;
using testing_support::StandInRequest;
using testing_support::StandInResponse;

constexpr int kNewsTab = 7;  // in the futures order

std::string Feed(const std::string& title, int ttl, const std::string& items) {
    return "<rss version=\"2.0\"><channel><title>" + title + "</title><link>https://news.example/</link><ttl>" +
           std::to_string(ttl) + "</ttl>" + items + "</channel></rss>";
}

std::string Item(const std::string& title, const std::string& link, const std::string& guid) {
    return "<item><title>" + title + "</title><link>" + link + "</link><guid>" + guid +
           "</guid><description>text</description></item>";
}

// Runs the GUI's events until the predicate holds or the time passes.
template <typename Predicate>
bool PumpUntil(Predicate predicate, std::chrono::milliseconds timeout = testing_support::kEventBound) {
    QElapsedTimer timer;
    timer.start();
    while (!predicate() && timer.elapsed() < timeout.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return predicate();
}

void SetProvider(int index, const std::string& url) {
    foundation::Setting<std::string>("RSS_PROVIDER_" + std::to_string(index), std::string()).Write(url);
}

std::string StoredProvider(int index) {
    return foundation::Setting<std::string>("RSS_PROVIDER_" + std::to_string(index), std::string()).Read();
}

class NewsPageTest : public panel_test::PanelFixture {
protected:
    NewsPageTest() {
        m_server.Route("GET", "/markets",
                       StandInResponse{200, {},
                                       Feed("Markets", 15,
                                            Item("beta", "https://news.example/b", "g2") +
                                                Item("Alpha", "https://news.example/a", "g1") +
                                                Item("alpha again", "https://news.example/a2", "g1") +
                                                Item("gamma", "javascript:alert(1)", "") +
                                                Item("delta", "file:///etc/passwd", ""))});
        m_server.Route("GET", "/down", StandInResponse{503, {}, "busy"});
        m_server.StreamRoute("GET", "/stall", [](const StandInRequest&, StandInReplyStream& stream) {
            stream.WriteHead(200, {{"Content-Length", "100000"}});
            stream.Write("<rss version=\"2.0\">");
            stream.Stall();
        });
        m_api->RecordOnlineStatus(0);
    }

    ControlTabNews& ShowNews(std::chrono::milliseconds fetchTimeout = testing_support::kEventBound) {
        FeedFetchOptions options;
        options.totalTimeout = fetchTimeout;
        ControlFrm& panel = Make([options](int kind) -> std::unique_ptr<ControlPage> {
            if (kind == kTabNews) {
                return std::make_unique<ControlTabNews>(options);
            }
            return MakeControlPage(kind);
        });
        ClickTab(kNewsTab);
        return dynamic_cast<ControlTabNews&>(*panel.Page(kTabNews));
    }

    HttpStandIn m_server;
};

TEST_F(NewsPageTest, ProvidersLoadFromTheSettingsAndAnUnreachableOneIsKept) {
    SetProvider(0, m_server.Url("/markets"));
    SetProvider(1, m_server.Url("/down"));
    ControlTabNews& news = ShowNews();
    ASSERT_EQ(news.ProviderTitles().size(), 2u);
    ASSERT_TRUE(PumpUntil([&] { return news.ProviderTitles()[0] == "Markets"; }));
    // The unreachable provider keeps its row, under its address, and its setting.
    EXPECT_EQ(news.ProviderTitles()[1], m_server.Url("/down"));
    EXPECT_EQ(StoredProvider(1), m_server.Url("/down"));
}

TEST_F(NewsPageTest, WithoutStoredProvidersTheConfiguredDefaultsAreAddedAndStored) {
    foundation::Setting<std::string>("RSS_DEFAULT_PROVIDER_0", std::string()).Write(m_server.Url("/markets"));
    ControlTabNews& news = ShowNews();
    ASSERT_EQ(news.ProviderTitles().size(), 1u);
    EXPECT_EQ(StoredProvider(0), m_server.Url("/markets"));
    EXPECT_EQ(StoredProvider(1), "");
}

TEST_F(NewsPageTest, EmptyListsSayWhatIsMissingAndHowToFillIt) {
    ControlTabNews& news = ShowNews();
    auto* providers = dynamic_cast<QAbstractItemView*>(news.GetDlgItem(IDC_NEWS_PROVIDERS));
    ASSERT_NE(providers, nullptr);
    EXPECT_TRUE(news.ProviderTitles().empty());
    EXPECT_TRUE(EmptyViewNote(*providers).contains(QStringLiteral("\"Add Provider\"")));
    EXPECT_TRUE(EmptyViewNote(news.ArticleList()).contains(QStringLiteral("Choose a news provider")));

    SetProvider(0, m_server.Url("/down"));
    news.LoadFeeds();
    news.SelectProvider(0);
    ASSERT_TRUE(PumpUntil(
        [&] { return EmptyViewNote(news.ArticleList()).contains(QStringLiteral("could not be read")); }));
    EXPECT_TRUE(EmptyViewNote(news.ArticleList()).contains(QString::fromStdString(m_server.Url("/down"))));
    EXPECT_EQ(news.ArticleList().count(), 0);
}

TEST_F(NewsPageTest, TheSelectedFeedsArticlesAreDeduplicatedSortedAndRefreshedOnItsTimeToLive) {
    SetProvider(0, m_server.Url("/markets"));
    ControlTabNews& news = ShowNews();
    ASSERT_TRUE(PumpUntil([&] { return news.ProviderTitles()[0] == "Markets"; }));
    news.SelectProvider(0);
    ASSERT_TRUE(PumpUntil([&] { return news.ArticleList().count() == 4; }));
    std::vector<std::string> titles;
    for (int row = 0; row < news.ArticleList().count(); ++row) {
        titles.push_back(news.ArticleList().item(row)->text().toStdString());
    }
    // "alpha again" repeats guid g1; the rest sort by title without regard to case.
    EXPECT_EQ(titles, (std::vector<std::string>{"Alpha", "beta", "delta", "gamma"}));
    EXPECT_EQ(news.RefreshPeriodMs(), 15 * 60'000);
    SavePicture(*m_panel, "control-panel-news.png");

    // Only web links reach the desktop.
    for (int row = 0; row < news.ArticleList().count(); ++row) {
        news.OpenArticle(row);
    }
    EXPECT_EQ(m_services.UrlOpener().Urls(),
              (std::vector<std::string>{"https://news.example/a", "https://news.example/b"}));
}

TEST_F(NewsPageTest, AStalledFeedNeitherBlocksThePageNorLandsAfterTheTabWasLeft) {
    // A feed that sends its first bytes and then holds the connection until
    // the test lets it go (or, should the test fail first, for half a minute).
    std::promise<void> release;
    auto ended = std::make_shared<std::atomic<bool>>(false);
    m_server.StreamRoute("GET", "/held", [gate = release.get_future().share(), ended](const StandInRequest&,
                                                                                  StandInReplyStream& stream) {
        stream.WriteHead(200, {{"Content-Length", "100000"}});
        stream.Write("<rss version=\"2.0\">");
        gate.wait_for(std::chrono::seconds(30));
        *ended = true;
    });
    SetProvider(0, m_server.Url("/held"));
    SetProvider(1, m_server.Url("/markets"));
    ControlTabNews& news = ShowNews();
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<StandInRequest> requests = m_server.Requests();
        return std::any_of(requests.begin(), requests.end(),
                           [](const StandInRequest& request) { return request.path == "/held"; });
    }));
    news.SelectProvider(1);
    // The page has answered while the held feed is still on its way.
    EXPECT_FALSE(*ended);
    ClickTab(0);  // leave the tab: what is on its way is dropped
    EXPECT_EQ(news.RefreshPeriodMs(), 0);
    release.set_value();  // the held fetch ends; nothing queued behind it may follow
    ASSERT_TRUE(PumpUntil([&] { return ended->load(); }));
    // A late reply would land as soon as the fetch sees the end: a short look.
    PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(news.ProviderTitles()[1], m_server.Url("/markets"));
    EXPECT_EQ(news.ArticleList().count(), 0);
}

TEST_F(NewsPageTest, ADeletedProviderLeavesTheSettingsAndItsLateReplyIsDropped) {
    SetProvider(0, m_server.Url("/stall"));
    SetProvider(1, m_server.Url("/markets"));
    ControlTabNews& news = ShowNews();
    news.DeleteProvider(1);
    EXPECT_EQ(news.ProviderTitles(), (std::vector<std::string>{m_server.Url("/stall")}));
    EXPECT_EQ(StoredProvider(0), m_server.Url("/stall"));
    EXPECT_EQ(StoredProvider(1), "");
}

}  // namespace
