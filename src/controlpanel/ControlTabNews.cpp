/*
 * Shows news feeds: a list of RSS providers and, below, the articles of the selected one. Provider
 * addresses live in settings under numbered keys, read on each showing, with a configured default
 * set when there are none. Feeds are fetched through a FeedWorker that answers with
 * RWM_NEWS_FEED_FETCHED; OnFeedReply matches replies by provider id and by a generation number
 * that loading and hiding raise, so replies of an earlier visit are dropped. While the page is
 * shown a timer refetches the selected feed at the providers' shortest time to live. Articles are
 * listed once each, sorted by title, and a click opens their link.
 */
#include "controlpanel/ControlTabNews.h"

#include <QCursor>
#include <QMenu>
#include <QTreeWidget>
#include <algorithm>
#include <cctype>
#include <limits>
#include <set>

#include "controlpanel/NewsCtrlEx.h"
#include "foundation/Setting.h"
#include "foundation/SettingsStore.h"
#include "platform/MessageBus.h"
#include "platform/UrlOpener.h"
#include "platform/gui/CustomControls.h"
#include "ui/EmptyViewNote.h"

namespace {

using plat::Control;
using plat::Style;

constexpr std::string_view kNewsListControl = "NewsCtrlEx";

constexpr plat::DialogItem kNewsItems[] = {
    {IDC_NEWS_PROVIDERS_BOX, Control::GroupBox, "Providers", {7, 7, 136, 68}},
    {IDC_NEWS_PROVIDERS, Control::ListView, "", {13, 18, 124, 50}, Style::SingleSel},
    {IDC_NEWS_ARTICLES_BOX, Control::GroupBox, "Articles", {7, 75, 136, 90}},
    {IDC_NEWS_ARTICLES, plat::CustomControl(kNewsListControl), "", {13, 86, 124, 71}, Style::SingleSel},
};
constexpr plat::DialogTemplate kNewsTemplate{
    IDD_CONTROL_NEWS, "", {150, 172}, {"MS Shell Dlg", 8}, plat::DialogStyle::Child, kNewsItems};

constexpr plat::DialogItem kAddNewItems[] = {
    {-1, Control::Static, "To add a new RSS feed, enter the URL here", {7, 7, 172, 8}},
    {-1, Control::Static, "RSS URL:", {7, 22, 32, 8}},
    {RSS_AddNewDlg::kUrlEdit, Control::Edit, "", {40, 20, 139, 14}},
    {IDOK, Control::DefPushButton, "OK", {75, 45, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {129, 45, 50, 14}},
};
constexpr plat::DialogTemplate kAddNewTemplate{1432, "Add New RSS Provider", {186, 66}, {}, 0, kAddNewItems};

const UINT RWM_NEWS_FEED_FETCHED =
    plat::RegisterWindowMessage("RWM_NEWS_FEED_FETCHED-{4b1c7e52-93d0-4f6a-8a8e-2f0c5d1e7a31}");

// Index 0 gives "RSS_PROVIDER_0"; the keys are read in order until the first empty one.
std::string ProviderKey(std::size_t index) {
    return "RSS_PROVIDER_" + std::to_string(index);
}

// Removes every CR and LF and the leading spaces only; "  Markets\r\n" becomes "Markets", and an
// all-space text becomes empty.
std::string RowTitle(const std::string& text) {
    std::string title;
    for (const char c : text) {
        if (c != '\r' && c != '\n') {
            title.push_back(c);
        }
    }
    title.erase(
        0, title.find_first_not_of(' ') == std::string::npos ? title.size() : title.find_first_not_of(' '));
    return title;
}

// Each char goes through unsigned char because std::tolower is undefined for negative values other
// than EOF.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

QTreeWidget& ProviderList(const ControlTabNews& page) {
    return page.Item<QTreeWidget>(IDC_NEWS_PROVIDERS);
}

}  // namespace

// The comma operator registers the article list's factory before the template is turned into
// widgets.
ControlTabNews::ControlTabNews(Session& session, FeedFetchOptions options, QWidget* parent)
    : ControlPage(session,
                  (plat::CustomControls::Register(std::string(kNewsListControl),
                                                  [](const plat::DialogItem&, QWidget& parent) {
                                                      return std::make_unique<NewsCtrlEx>(&parent);
                                                  }),
                   kNewsTemplate),
                  parent),
      m_options(std::move(options)) {
    AddMessageMap<ControlTabNews>({
        {RWM_NEWS_FEED_FETCHED, &ControlTabNews::OnFeedReply},
        {WM_TIMER, &ControlTabNews::OnTimer},
        {IDC_NEWS_PROVIDERS, LVN_ITEMCHANGED, &ControlTabNews::OnProviderChanged},
        {IDC_NEWS_PROVIDERS, NM_RCLICK, &ControlTabNews::OnRClickProviders},
        {IDC_NEWS_ARTICLES, NM_CLICK, &ControlTabNews::OnClickArticle},
    });
}

// Resetting in the body destroys the worker before any other member, whatever their order of
// declaration.
ControlTabNews::~ControlTabNews() {
    m_worker.reset();
}

NewsCtrlEx& ControlTabNews::ArticleList() const {
    return Item<NewsCtrlEx>(IDC_NEWS_ARTICLES);
}

// The article list reads from m_articles, so ShowArticles must refill it before adding rows. The
// worker is made last, bound to this page's handle and message.
bool ControlTabNews::OnInitDialog() {
    ControlPage::OnInitDialog();
    QTreeWidget& providers = ProviderList(*this);
    providers.setHeaderLabel(QStringLiteral("News Provider"));
    SetEmptyViewNote(providers, QStringLiteral("No news providers yet. Right-click here and choose "
                                               "\"Add Provider\" to enter the address of a news feed."));
    ArticleList().Init(&m_articles);
    SetEmptyViewNote(ArticleList(), QStringLiteral("Choose a news provider above to read its articles."));
    m_worker = std::make_unique<FeedWorker>(GetSafeHwnd(), RWM_NEWS_FEED_FETCHED, m_options);
    return true;
}

void ControlTabNews::OnSize(UINT sizeType, int cx, int cy) {
    ControlPage::OnSize(sizeType, cx, cy);
    QWidget* providersBox = GetDlgItem(IDC_NEWS_PROVIDERS_BOX);
    if (!providersBox) {
        return;
    }
    providersBox->parentWidget()->setFixedSize(std::max(1, cx), std::max(1, cy));
    const int left = providersBox->x();
    providersBox->setGeometry(left, providersBox->y(), std::max(0, cx - 2 * left), providersBox->height());
    QWidget* providers = GetDlgItem(IDC_NEWS_PROVIDERS);
    // d is the list's inset inside its box; e.g. a box at x 7 and a list at x 13 give d = 6.
    const int d = providers->x() - left;
    // Each list keeps its inset d from its box's left edge on the right and below too.
    providers->setGeometry(providers->x(), providers->y(), std::max(0, providersBox->width() - 2 * d),
                           std::max(0, providersBox->y() + providersBox->height() - d - providers->y()));
    QWidget* articlesBox = GetDlgItem(IDC_NEWS_ARTICLES_BOX);
    // The articles box is at least 140 pixels high; below that the page is left to clip it.
    const int boxHeight = std::max(140, cy - left - articlesBox->y());
    articlesBox->setGeometry(left, articlesBox->y(), std::max(0, cx - 2 * left), boxHeight);
    QWidget* articles = GetDlgItem(IDC_NEWS_ARTICLES);
    articles->setGeometry(articles->x(), articles->y(), std::max(0, articlesBox->width() - 2 * d),
                          std::max(0, articlesBox->y() + articlesBox->height() - d - articles->y()));
}

void ControlTabNews::AfterShow() {
    // Providers are loaded before the refresh starts, so the first refresh and the timer see them.
    LoadFeeds();
    EnableRefresh(true);
}

void ControlTabNews::BeforeHide() {
    EnableRefresh(false);
}

void ControlTabNews::LoadFeeds() {
    // Raising the generation and dropping pending fetches makes any reply for the old provider
    // list be ignored; each provider is fetched anew as it is added.
    ++m_generation;
    m_worker->DropPending();
    m_providers.clear();
    ProviderList(*this).clear();
    for (std::size_t n = 0;; ++n) {
        const std::string url = foundation::Setting<std::string>(ProviderKey(n), std::string()).Read();
        if (url.empty()) {
            break;
        }
        AddProvider(url, false);
    }
    if (m_providers.empty()) {
        AddDefaultProviders();
    }
    // The selected row survives a reload only while it is still in range.
    if (m_selected >= static_cast<int>(m_providers.size())) {
        m_selected = -1;
    }
    if (m_selected >= 0) {
        // The list's signals are blocked while its current row is restored, since m_selected
        // already holds it.
        const QSignalBlocker blocker(ProviderList(*this));
        ProviderList(*this).setCurrentItem(ProviderList(*this).topLevelItem(m_selected));
    }
}

// Reads at most five default addresses, stopping at the first empty one, then saves them as the
// user's list so the next load finds them there.
void ControlTabNews::AddDefaultProviders() {
    // The defaults are configuration: "RSS_DEFAULT_PROVIDER_%d", first empty one ends them.
    for (std::size_t n = 0; n < 5; ++n) {
        const std::string url =
            foundation::Setting<std::string>("RSS_DEFAULT_PROVIDER_" + std::to_string(n), std::string())
                .Read();
        if (url.empty()) {
            break;
        }
        AddProvider(url, false);
    }
    SaveProviders();
}

void ControlTabNews::AddProvider(const std::string& url, bool save) {
    // A provider that cannot be reached now is kept: the user's list is not
    // shortened by an outage. Its row shows the address until its feed comes.
    Provider provider{m_nextId++, RSS_Provider(url), false};
    auto* row = new QTreeWidgetItem(QStringList{QString::fromStdString(RowTitle(url))});
    ProviderList(*this).addTopLevelItem(row);
    FetchProvider(provider);
    m_providers.push_back(std::move(provider));
    if (save) {
        SaveProviders();
    }
}

void ControlTabNews::FetchProvider(const Provider& provider) {
    m_worker->Fetch(provider.id, m_generation, provider.feed);
}

// Writes one key per provider and an empty key after the last to end the list; with three
// providers, keys 0 to 2 get addresses and key 3 is emptied. Keys beyond it are no longer read.
void ControlTabNews::SaveProviders() const {
    std::size_t i = 0;
    for (; i < m_providers.size(); ++i) {
        foundation::Setting<std::string>(ProviderKey(i), std::string()).Write(m_providers[i].feed.url);
    }
    foundation::Setting<std::string>(ProviderKey(i), std::string()).Write(std::string());
}

// SaveProviders rewrites the keys in order, so later providers move down one key. The selection
// goes to the first provider, or -1 when none is left, and the refresh starts again for it.
void ControlTabNews::DeleteProvider(int row) {
    if (row < 0 || row >= static_cast<int>(m_providers.size())) {
        return;
    }
    foundation::Setting<std::string>(ProviderKey(static_cast<std::size_t>(row)), std::string())
        .Write(std::string());
    delete ProviderList(*this).takeTopLevelItem(row);
    m_providers.erase(m_providers.begin() + row);
    m_selected = m_providers.empty() ? -1 : 0;
    SaveProviders();
    EnableRefresh(true);
}

// Turning off stops the timer and discards fetches in flight; turning on refreshes at once and
// then sets the timer.
void ControlTabNews::EnableRefresh(bool on) {
    plat::MessageBus& bus = plat::MessageBus::Instance();
    m_refreshOn = on;
    if (!on) {
        bus.KillTimer(GetSafeHwnd(), kNewsRefreshTimer);
        m_refreshPeriodMs = 0;
        ++m_generation;  // what is still on its way belongs to the visit that ended
        m_worker->DropPending();
        return;
    }
    RefreshArticles();
    StartTimer();
}

void ControlTabNews::StartTimer() {
    // Every m minutes, m the smallest time to live of the providers: a feed
    // that gives 0, or no number, keeps the page from refreshing by itself.
    // A provider not read yet counts with the record's 1440.
    int smallest = 0;
    for (std::size_t i = 0; i < m_providers.size(); ++i) {
        const int ttl = m_providers[i].feed.timeToLive;
        smallest = i == 0 ? ttl : std::min(smallest, ttl);
    }
    // The timer's period in milliseconds must stay a number it holds.
    const int period =
        smallest > 0
            ? static_cast<int>(std::min<long long>(smallest * 60'000LL, std::numeric_limits<int>::max()))
            : 0;
    plat::MessageBus& bus = plat::MessageBus::Instance();
    m_refreshPeriodMs = period;
    if (period > 0) {
        bus.SetTimer(GetSafeHwnd(), kNewsRefreshTimer, static_cast<UINT>(period));
    } else {
        // A period of 0, including the case of no providers, stops the timer.
        bus.KillTimer(GetSafeHwnd(), kNewsRefreshTimer);
    }
}

// Other timers on this handle are ignored.
LRESULT ControlTabNews::OnTimer(WPARAM timer, LPARAM) {
    if (timer == kNewsRefreshTimer) {
        RefreshArticles();
    }
    return 0;
}

// Without a valid selection the list is emptied and the hint shown; otherwise the selected feed is
// fetched again on each call.
void ControlTabNews::RefreshArticles() {
    if (m_selected < 0 || m_selected >= static_cast<int>(m_providers.size())) {
        m_shownProvider = 0;
        m_articles.clear();
        ArticleList().clear();
        SetEmptyViewNote(ArticleList(), QStringLiteral("Choose a news provider above to read its articles."));
        return;
    }
    const Provider& provider = m_providers[static_cast<std::size_t>(m_selected)];
    if (provider.id != m_shownProvider) {
        // Another provider's articles go at once; its own, as last read, stand
        // until its feed comes again.
        ShowArticles(provider);
    }
    FetchProvider(provider);
}

LRESULT ControlTabNews::OnFeedReply(plat::Message& message) {
    FeedReply* reply = message.payload.Get<FeedReply>();
    // A reply without a payload or from an earlier generation is dropped.
    if (!reply || reply->generation != m_generation) {
        return 0;
    }
    const auto found =
        std::find_if(m_providers.begin(), m_providers.end(),
                     [reply](const Provider& provider) { return provider.id == reply->providerId; });
    if (found == m_providers.end()) {
        return 0;  // deleted meanwhile
    }
    // On success the whole feed record is replaced and the row's title updated; a failure keeps
    // the last feed read.
    if (reply->ok) {
        const int timeToLive = found->feed.timeToLive;
        found->feed = std::move(reply->provider);
        found->fetched = true;
        UpdateRow(static_cast<std::size_t>(found - m_providers.begin()));
        // The feeds are read after the refresh was turned on: the period follows what they ask.
        if (m_refreshOn && found->feed.timeToLive != timeToLive) {
            StartTimer();
        }
    }
    // The articles are shown again only for the selected provider; after a failure they are the
    // last ones read, with the failure note replacing the list's hint.
    if (static_cast<int>(found - m_providers.begin()) == m_selected) {
        ShowArticles(*found);
        if (!reply->ok) {
            SetEmptyViewNote(
                ArticleList(),
                QStringLiteral("The feed could not be read from %1. It is tried again at the next "
                               "refresh; check the address and the Internet connection.")
                    .arg(QString::fromStdString(found->feed.url)));
        }
    }
    return 0;
}

void ControlTabNews::UpdateRow(std::size_t index) {
    if (QTreeWidgetItem* row = ProviderList(*this).topLevelItem(static_cast<int>(index))) {
        const RSS_Provider& feed = m_providers[index].feed;
        // Falls back to the address while the feed has no title.
        row->setText(0, QString::fromStdString(RowTitle(feed.title.empty() ? feed.url : feed.title)));
    }
}

// Articles are keyed by guid, or by link without one, and only the first of each key is kept.
void ControlTabNews::ShowArticles(const Provider& provider) {
    m_shownProvider = provider.id;
    m_articles.clear();
    std::set<std::string> seen;
    for (const RSS_Item& item : provider.feed.items) {
        const std::string& key = item.guid.empty() ? item.link : item.guid;
        if (seen.insert(key).second) {
            m_articles.push_back(item);
        }
    }
    std::vector<int> order(m_articles.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = static_cast<int>(i);
    }
    // Indices are sorted by lowercased title and the list stores each index, so ArticleOf leads
    // back into m_articles. Titles "b", "A", "a" give A, a, b: the stable sort keeps equal titles
    // in feed order.
    std::stable_sort(order.begin(), order.end(), [this](int a, int b) {
        return Lower(m_articles[static_cast<std::size_t>(a)].title) <
               Lower(m_articles[static_cast<std::size_t>(b)].title);
    });
    NewsCtrlEx& list = ArticleList();
    list.clear();
    SetEmptyViewNote(list, provider.fetched ? QStringLiteral("This news provider has no articles now.")
                                            : QStringLiteral("Reading the news provider's feed..."));
    for (const int index : order) {
        list.AddArticle(m_articles[static_cast<std::size_t>(index)].title, index);
    }
}

// The context row follows the selection; a negative row changes the selection without starting a
// refresh.
void ControlTabNews::SelectProvider(int row) {
    m_selected = row;
    m_contextProvider = row;
    if (row >= 0) {
        EnableRefresh(true);
    }
}

// A negative item clears the selection; a change without the selected bit, such as the old row
// losing it, is ignored.
void ControlTabNews::OnProviderChanged(plat::Notification& notification) {
    if (notification.item < 0) {
        m_selected = -1;
    } else if (notification.newState & LVIS_SELECTED) {
        SelectProvider(notification.item);
    }
}

void ControlTabNews::OpenArticle(int row) {
    // The clicked row is mapped to its article index; a row without an article opens nothing.
    if (const RSS_Item* article = ArticleList().Article(ArticleList().ArticleOf(row))) {
        plat::OpenUrl(article->link);
    }
}

void ControlTabNews::OnClickArticle(plat::Notification& notification) {
    OpenArticle(notification.item);
}

void ControlTabNews::OpenProviderPage(int row) {
    if (row >= 0 && row < static_cast<int>(m_providers.size())) {
        plat::OpenUrl(m_providers[static_cast<std::size_t>(row)].feed.link);
    }
}

void ControlTabNews::OnRClickProviders(plat::Notification& notification) {
    m_contextProvider = notification.item;
    QMenu menu(this);
    menu.addAction(QStringLiteral("Add Provider"))->setData(ID_NEWS_ADD_PROVIDER);
    // Delete and the web page entry appear only on a provider's row, and the web page only when
    // the feed gives a link.
    if (m_contextProvider >= 0 && m_contextProvider < static_cast<int>(m_providers.size())) {
        menu.addAction(QStringLiteral("Delete Provider"))->setData(ID_NEWS_DELETE_PROVIDER);
        if (!m_providers[static_cast<std::size_t>(m_contextProvider)].feed.link.empty()) {
            menu.addAction(QStringLiteral("Provider Web Page"))->setData(ID_NEWS_PROVIDER_PAGE);
        }
    }
    QAction* chosen = menu.exec(QCursor::pos());
    const int command = chosen ? chosen->data().toInt() : 0;
    if (command == ID_NEWS_ADD_PROVIDER) {
        OnAddProvider();
    } else if (command == ID_NEWS_DELETE_PROVIDER) {
        DeleteProvider(m_contextProvider);
    } else if (command == ID_NEWS_PROVIDER_PAGE) {
        OpenProviderPage(m_contextProvider);
    }
    // Reset so later commands never act on a stale row.
    m_contextProvider = -1;
}

void ControlTabNews::OnAddProvider() {
    RSS_AddNewDlg dialog(this);
    // A cancelled dialog or an empty address adds nothing; an added provider is saved and the
    // refresh restarts to account for it.
    if (dialog.DoModal() == IDOK && !dialog.url.empty()) {
        AddProvider(dialog.url, true);
        EnableRefresh(true);
    }
    m_contextProvider = -1;
}

// The titles as the rows show them, so a provider not yet read appears by its address.
std::vector<std::string> ControlTabNews::ProviderTitles() const {
    std::vector<std::string> titles;
    const QTreeWidget& list = ProviderList(*this);
    for (int i = 0; i < list.topLevelItemCount(); ++i) {
        titles.push_back(list.topLevelItem(i)->text(0).toStdString());
    }
    return titles;
}

RSS_AddNewDlg::RSS_AddNewDlg(QWidget* owner) : plat::Dialog(kAddNewTemplate, owner) {}

void RSS_AddNewDlg::OnOK() {
    // The address is read from the edit before EndDialog closes the dialog.
    url = GetDlgItemText(kUrlEdit);
    EndDialog(IDOK);
}
