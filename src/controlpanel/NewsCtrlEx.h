#pragma once

#include <QListWidget>
#include <string>
#include <vector>

#include "news/RSS_Provider.h"

// The article list of the news page: one 70-pixel row per article, a dark
// title band over a few lines of its description. Texts are plain text.
class NewsCtrlEx : public QListWidget {
public:
    static constexpr int kRowHeight = 70;

    explicit NewsCtrlEx(QWidget* parent = nullptr);

    // The articles the rows index; must outlive the list or be replaced.
    void Init(const std::vector<RSS_Item>* articles);
    // A row at the end with the title (its first 258 characters) and the
    // article's index; answers the row.
    int AddArticle(const std::string& title, int articleIndex);
    // The article index of a row; -1 off the rows.
    int ArticleOf(int row) const;
    const RSS_Item* Article(int index) const;

private:
    const std::vector<RSS_Item>* m_articles = nullptr;
};
