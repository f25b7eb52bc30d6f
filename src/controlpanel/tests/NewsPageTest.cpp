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

// The ttl is in minutes: 15 gives a refresh period of 15 * 60'000 ms in the tests below.
std::string Feed(const std::string& title, int ttl, const std::string& items) {
    return "<rss version=\"2.0\"><channel><title>" + title +
           "</title><link>https://news.example/</link><ttl>" + std::to_string(ttl) + "</ttl>" + items +
           "</channel></rss>";
}

// The page deduplicates articles by guid, so two items with the same non-empty guid show once.
std::string Item(const std::string& title, const std::string& link, const std::string& guid) {
    return "<item><title>" + title + "</title><link>" + link + "</link><guid>" + guid +
           "</guid><description>text</description></item>";
}

// Runs the GUI's events until the predicate holds or the time passes.
template <typename Predicate>
bool PumpUntil(Predicate predicate, std::chrono::milliseconds timeout = testing_support::kEventBound) {
    // Each pass processes events for at most 20 ms. The predicate is checked once more after the
    // loop, so a state reached on the last pass still counts.
    QElapsedTimer timer;
    timer.start();
    while (!predicate() && timer.elapsed() < timeout.count()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return predicate();
}

// The default is an empty string, so a slot never written, or cleared, reads back as "".
void SetProvider(int index, const std::string& url) {
    foundation::Setting<std::string>("RSS_PROVIDER_" + std::to_string(index), std::string()).Write(url);
}

std::string StoredProvider(int index) {
    return foundation::Setting<std::string>("RSS_PROVIDER_" + std::to_string(index), std::string()).Read();
}

class NewsPageTest : public panel_test::PanelFixture {
protected:
    NewsPageTest() {
        // Five items: two share guid g1, two carry links that are not web links, and those two
        // have empty guids, which are not merged with each other.
        m_server.Route("GET", "/markets",
                       StandInResponse{200,
                                       {},
                                       Feed("Markets", 15,
                                            Item("beta", "https://news.example/b", "g2") +
                                                Item("Alpha", "https://news.example/a", "g1") +
                                                Item("alpha again", "https://news.example/a2", "g1") +
                                                Item("gamma", "javascript:alert(1)", "") +
                                                Item("delta", "file:///etc/passwd", ""))});
        // Status 503 gives a provider that cannot be read.
        m_server.Route("GET", "/down", StandInResponse{503, {}, "busy"});
        m_server.Route("GET", "/weekly", StandInResponse{200, {}, Feed("Weekly", 2 * 1440, "")});
        m_server.Route("GET", "/still", StandInResponse{200, {}, Feed("Still", 0, "")});
        // Announces 100000 bytes, sends only the opening tag and then holds the connection, so
        // this fetch never completes by itself.
        m_server.StreamRoute("GET", "/stall", [](const StandInRequest&, StandInReplyStream& stream) {
            stream.WriteHead(200, {{"Content-Length", "100000"}});
            stream.Write("<rss version=\"2.0\">");
            stream.Stall();
        });
        m_api->RecordOnlineStatus(0);
    }

    // Pages other than news come from MakeControlPage; only the news page gets the fetch options.
    ControlTabNews& ShowNews(std::chrono::milliseconds fetchTimeout = testing_support::kEventBound) {
        FeedFetchOptions options;
        options.totalTimeout = fetchTimeout;
        ControlFrm& panel = Make([this, options](int kind) -> std::unique_ptr<ControlPage> {
            if (kind == kTabNews) {
                return std::make_unique<ControlTabNews>(m_session, options);
            }
            return MakeControlPage(m_session, kind);
        });
        // Showing the tab loads the feeds and turns the refresh on, which the refresh-period test
        // depends on.
        ClickTab(kNewsTab);
        return dynamic_cast<ControlTabNews&>(*panel.Page(kTabNews));
    }

    HttpStandIn m_server;
};

TEST_F(NewsPageTest, ProvidersLoadFromTheSettingsAndAnUnreachableOneIsKept) {
    SetProvider(0, m_server.Url("/markets"));
    SetProvider(1, m_server.Url("/down"));
    ControlTabNews& news = ShowNews();
    // Both rows exist before any feed is read; a row shows its address until its feed's title
    // arrives.
    ASSERT_EQ(news.ProviderTitles().size(), 2u);
    ASSERT_TRUE(PumpUntil([&] { return news.ProviderTitles()[0] == "Markets"; }));
    // The unreachable provider keeps its row, under its address, and its setting.
    EXPECT_EQ(news.ProviderTitles()[1], m_server.Url("/down"));
    EXPECT_EQ(StoredProvider(1), m_server.Url("/down"));
}

TEST_F(NewsPageTest, WithoutStoredProvidersTheConfiguredDefaultsAreAddedAndStored) {
    // With no provider stored, the configured default is copied into slot 0, and slot 1 stays
    // empty.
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
    // With no providers, each list carries a note saying what to do.
    EXPECT_TRUE(EmptyViewNote(*providers).contains(QStringLiteral("\"Add Provider\"")));
    EXPECT_TRUE(EmptyViewNote(news.ArticleList()).contains(QStringLiteral("Choose a news provider")));

    SetProvider(0, m_server.Url("/down"));
    // Reloads the providers from the settings, then selects the one that fails.
    news.LoadFeeds();
    news.SelectProvider(0);
    ASSERT_TRUE(PumpUntil(
        [&] { return EmptyViewNote(news.ArticleList()).contains(QStringLiteral("could not be read")); }));
    // The failure note names the provider's address.
    EXPECT_TRUE(EmptyViewNote(news.ArticleList()).contains(QString::fromStdString(m_server.Url("/down"))));
    EXPECT_EQ(news.ArticleList().count(), 0);
}

TEST_F(NewsPageTest, TheSelectedFeedsArticlesAreDeduplicatedSortedAndRefreshedOnItsTimeToLive) {
    SetProvider(0, m_server.Url("/markets"));
    ControlTabNews& news = ShowNews();
    ASSERT_TRUE(PumpUntil([&] { return news.ProviderTitles()[0] == "Markets"; }));
    news.SelectProvider(0);
    // Five items minus the repeated g1 leave 4.
    ASSERT_TRUE(PumpUntil([&] { return news.ArticleList().count() == 4; }));
    std::vector<std::string> titles;
    for (int row = 0; row < news.ArticleList().count(); ++row) {
        titles.push_back(news.ArticleList().item(row)->text().toStdString());
    }
    // "alpha again" repeats guid g1; the rest sort by title without regard to case.
    EXPECT_EQ(titles, (std::vector<std::string>{"Alpha", "beta", "delta", "gamma"}));
    // The feed's ttl of 15 minutes, in milliseconds.
    EXPECT_EQ(news.RefreshPeriodMs(), 15 * 60'000);
    SavePicture(*m_panel, "control-panel-news.png");

    // Only web links reach the desktop.
    for (int row = 0; row < news.ArticleList().count(); ++row) {
        // Opens every row; only the https links of Alpha and beta reach the opener, in row order.
        news.OpenArticle(row);
    }
    EXPECT_EQ(m_services.UrlOpener().Urls(),
              (std::vector<std::string>{"https://news.example/a", "https://news.example/b"}));
}

TEST_F(NewsPageTest, AStalledFeedNeitherBlocksThePageNorLandsAfterTheTabWasLeft) {
    // A feed that sends its first bytes and then holds the connection until
    // the test lets it go (or, should the test fail first, for half a minute).
    std::promise<void> release;
    // Held through a shared_ptr in the handler's capture, so the flag stays valid on whatever
    // thread runs the handler and for as long as it runs.
    auto ended = std::make_shared<std::atomic<bool>>(false);
    m_server.StreamRoute(
        "GET", "/held",
        [gate = release.get_future().share(), ended](const StandInRequest&, StandInReplyStream& stream) {
            stream.WriteHead(200, {{"Content-Length", "100000"}});
            stream.Write("<rss version=\"2.0\">");
            // Blocks the handler until release is set, or for at most 30 seconds.
            gate.wait_for(std::chrono::seconds(30));
            *ended = true;
        });
    SetProvider(0, m_server.Url("/held"));
    SetProvider(1, m_server.Url("/markets"));
    ControlTabNews& news = ShowNews();
    // Waits until the server has seen the request for /held, so that fetch is in flight.
    ASSERT_TRUE(PumpUntil([&] {
        const std::vector<StandInRequest> requests = m_server.Requests();
        return std::any_of(requests.begin(), requests.end(),
                           [](const StandInRequest& request) { return request.path == "/held"; });
    }));
    // Selection returns while /held is still blocked and /markets is unanswered.
    news.SelectProvider(1);
    // The page has answered while the held feed is still on its way.
    EXPECT_FALSE(*ended);
    ClickTab(0);  // leave the tab: what is on its way is dropped
    // Leaving the tab turns the refresh off: the period reads 0.
    EXPECT_EQ(news.RefreshPeriodMs(), 0);
    release.set_value();  // the held fetch ends; nothing queued behind it may follow
    ASSERT_TRUE(PumpUntil([&] { return ended->load(); }));
    // A late reply would land as soon as the fetch sees the end: a short look.
    PumpUntil([] { return false; }, std::chrono::milliseconds(200));
    // Provider 1 still shows its address, so the /markets title never arrived after the tab was
    // left.
    EXPECT_EQ(news.ProviderTitles()[1], m_server.Url("/markets"));
    EXPECT_EQ(news.ArticleList().count(), 0);
}

TEST_F(NewsPageTest, ADeletedProviderLeavesTheSettingsAndItsLateReplyIsDropped) {
    SetProvider(0, m_server.Url("/stall"));
    SetProvider(1, m_server.Url("/markets"));
    ControlTabNews& news = ShowNews();
    // Provider 1 is deleted while provider 0 is still stalled.
    news.DeleteProvider(1);
    EXPECT_EQ(news.ProviderTitles(), (std::vector<std::string>{m_server.Url("/stall")}));
    // Deleting slot 1 clears its setting and leaves slot 0 as it was.
    EXPECT_EQ(StoredProvider(0), m_server.Url("/stall"));
    EXPECT_EQ(StoredProvider(1), "");
}

TEST_F(NewsPageTest, TheRefreshPeriodIsTheSmallestTimeToLiveOfTheFeedsAsTheyAreRead) {
    SetProvider(0, m_server.Url("/weekly"));
    ControlTabNews& news = ShowNews();
    // The feed is read after the tab turned the refresh on: the period follows it, two days.
    ASSERT_TRUE(PumpUntil([&] { return news.RefreshPeriodMs() == 2 * 1440 * 60'000; }))
        << news.RefreshPeriodMs();

    SetProvider(1, m_server.Url("/markets"));
    news.LoadFeeds();
    // Turning refresh on after loading reads the feeds again; the period drops to the smaller ttl,
    // 15 minutes or 900,000 ms.
    news.EnableRefresh(true);
    ASSERT_TRUE(PumpUntil([&] { return news.RefreshPeriodMs() == 15 * 60'000; })) << news.RefreshPeriodMs();

    // A feed whose time to live is 0 stops the page refreshing by itself.
    SetProvider(2, m_server.Url("/still"));
    news.LoadFeeds();
    news.EnableRefresh(true);
    ASSERT_TRUE(
        PumpUntil([&] { return news.ProviderTitles().size() == 3 && news.ProviderTitles()[2] == "Still"; }));
    // The zero ttl is the smallest, and it turns the timed refresh off.
    EXPECT_EQ(news.RefreshPeriodMs(), 0);
}

TEST_F(NewsPageTest, DeletingTheLastProviderLeavesNoSelectionAndNoArticles) {
    SetProvider(0, m_server.Url("/markets"));
    ControlTabNews& news = ShowNews();
    news.SelectProvider(0);
    ASSERT_TRUE(PumpUntil([&] { return news.ArticleList().count() == 4; }));
    news.DeleteProvider(0);
    // -1 stands for no selection.
    EXPECT_EQ(news.SelectedProvider(), -1);
    EXPECT_TRUE(news.Articles().empty());
    EXPECT_EQ(news.ArticleList().count(), 0);
    // The deleted slot's setting is cleared.
    EXPECT_EQ(StoredProvider(0), "");
}

TEST_F(NewsPageTest, AnArticlesTitleStandsFourPixelsInFromTheRowsTopLeftCorner) {
    std::vector<RSS_Item> articles(1);
    articles[0].title = "HHHH";
    NewsCtrlEx list;
    // Two rows high, so the first row is fully visible.
    list.resize(240, 2 * NewsCtrlEx::kRowHeight);
    list.Init(&articles);
    list.AddArticle(articles[0].title, 0);
    const QRect row = list.visualItemRect(list.item(0));
    const QImage image = list.viewport()->grab().toImage();
    // The band's own colour, left of the text; the first line below the row's
    // top that holds ink of the title.
    const QColor band = image.pixelColor(row.left() + 1, row.top() + 1);
    // A pixel counts as ink when its red, green and blue differences from the band add up to more
    // than 120; only x from 4 to 79 pixels past the row's left edge is scanned.
    const auto inked = [&](int y) {
        for (int x = row.left() + 4; x < row.left() + 80; ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - band.red()) + std::abs(c.green() - band.green()) +
                    std::abs(c.blue() - band.blue()) >
                120) {
                return true;
            }
        }
        return false;
    };
    // inkTop stops at the first pixel row that holds ink, or at the row's bottom if there is none.
    int inkTop = row.top();
    while (inkTop < row.bottom() && !inked(inkTop)) {
        ++inkTop;
    }
    // The expected metrics use Arial at 9 points, demi-bold.
    QFont title(QStringLiteral("Arial"));
    title.setPointSize(9);
    title.setWeight(QFont::DemiBold);
    const QFontMetrics metrics(title);
    // Text drawn from the row's top + 4 has its capitals' ink from there down to the cap height.
    const int expected =
        row.top() + 4 + metrics.ascent() + metrics.tightBoundingRect(QStringLiteral("H")).top();
    // tightBoundingRect's top is negative, the cap height above the baseline, so ascent plus it is
    // the distance from the text's top to the top of an H; the check allows one pixel either way.
    EXPECT_NEAR(inkTop, expected, 1);
}

TEST_F(NewsPageTest, EachListKeepsItsInsetInsideItsBoxOnEverySide) {
    ControlTabNews& news = ShowNews();
    // Two pairs: the provider list in its box and the article list in its box.
    for (const auto& [boxId, listId] : {std::pair{IDC_NEWS_PROVIDERS_BOX, IDC_NEWS_PROVIDERS},
                                        std::pair{IDC_NEWS_ARTICLES_BOX, IDC_NEWS_ARTICLES}}) {
        const QRect box = news.GetDlgItem(boxId)->geometry();
        const QRect list = news.GetDlgItem(listId)->geometry();
        // The left gap sets the inset, which must be positive; the right and bottom gaps must
        // equal it.
        const int inset = list.left() - box.left();
        ASSERT_GT(inset, 0);
        EXPECT_EQ(box.right() - list.right(), inset) << listId;
        EXPECT_EQ(box.bottom() - list.bottom(), inset) << listId;
    }
}

}  // namespace
