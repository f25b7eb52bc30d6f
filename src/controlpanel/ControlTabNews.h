#pragma once

#include <memory>
#include <string>
#include <vector>

#include "news/FeedWorker.h"
#include "news/RSS_Provider.h"
#include "panelpage/ControlPage.h"

class NewsCtrlEx;

inline constexpr int IDD_CONTROL_NEWS = 1222;
inline constexpr int IDC_NEWS_PROVIDERS_BOX = 1512;
inline constexpr int IDC_NEWS_PROVIDERS = 1513;
inline constexpr int IDC_NEWS_ARTICLES_BOX = 1511;
inline constexpr int IDC_NEWS_ARTICLES = 1307;
inline constexpr int ID_NEWS_ADD_PROVIDER = 34147;
inline constexpr int ID_NEWS_DELETE_PROVIDER = 34148;
inline constexpr int ID_NEWS_PROVIDER_PAGE = 34149;
inline constexpr int kNewsRefreshTimer = 10000;

// The news page: the user's news providers (RSS feeds, kept as the settings
// "RSS_PROVIDER_%d") and the articles of the selected one, newest fetch
// first de-duplicated and sorted by title. Feeds are fetched on a worker
// thread and their results posted back; a result of a provider deleted
// meanwhile, or of a visit of the tab that ended, is dropped. A click on an
// article opens its link when it is an http or https address.
class ControlTabNews : public ControlPage {
public:
    explicit ControlTabNews(Session& session, FeedFetchOptions options = {}, QWidget* parent = nullptr);
    ~ControlTabNews() override;

    void AfterShow() override;
    void BeforeHide() override;

    // Rebuilds the providers from the settings (the configured defaults when
    // none are stored) and fetches each.
    void LoadFeeds();
    void EnableRefresh(bool on);
    // Adds the provider's row at once and fetches its feed; with save, the
    // list is stored.
    void AddProvider(const std::string& url, bool save);
    void DeleteProvider(int row);
    void SaveProviders() const;
    // Fetches the selected provider again.
    void RefreshArticles();
    void SelectProvider(int row);
    void OpenArticle(int row);
    void OpenProviderPage(int row);

    // The rows' providers and the shown articles.
    std::vector<std::string> ProviderTitles() const;
    const std::vector<RSS_Item>& Articles() const { return m_articles; }
    int SelectedProvider() const { return m_selected; }
    // The refresh timer's period; 0 while it does not run.
    int RefreshPeriodMs() const { return m_refreshPeriodMs; }
    NewsCtrlEx& ArticleList() const;

protected:
    bool OnInitDialog() override;
    void OnSize(UINT sizeType, int cx, int cy) override;

private:
    struct Provider {
        int id;
        RSS_Provider feed;
        bool fetched = false;
    };

    LRESULT OnFeedReply(plat::Message& message);
    LRESULT OnTimer(WPARAM timer, LPARAM);
    void OnProviderChanged(plat::Notification& notification);
    void OnClickArticle(plat::Notification& notification);
    void OnRClickProviders(plat::Notification& notification);
    void OnAddProvider();
    void FetchProvider(const Provider& provider);
    void ShowArticles(const Provider& provider);
    void UpdateRow(std::size_t index);
    void StartTimer();
    void AddDefaultProviders();

    FeedFetchOptions m_options;
    std::unique_ptr<FeedWorker> m_worker;
    std::vector<Provider> m_providers;
    std::vector<RSS_Item> m_articles;
    int m_selected = -1;
    int m_contextProvider = -1;
    int m_nextId = 1;
    // A new visit of the tab, or leaving it, makes older replies stale.
    int m_generation = 0;
    bool m_refreshOn = false;
    int m_refreshPeriodMs = 0;
    // The provider whose articles the list shows; 0 none.
    int m_shownProvider = 0;
};

// "Add New RSS Provider": the address of a feed to add.
class RSS_AddNewDlg : public plat::Dialog {
public:
    static constexpr int kUrlEdit = 1522;

    explicit RSS_AddNewDlg(QWidget* owner = nullptr);

    std::string url;

protected:
    void OnOK() override;
};
