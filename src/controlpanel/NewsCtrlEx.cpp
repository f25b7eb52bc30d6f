/*
 * A list widget of news articles: each item holds the title as its display text and, under a
 * private role, an index into the article vector given to Init. The delegate paints every row at
 * one fixed height: a title band over the description, which it looks up through Article. Rows
 * whose index falls outside the vector, or that are painted before Init, show the title only.
 */
#include "controlpanel/NewsCtrlEx.h"

#include <QPainter>
#include <QStyledItemDelegate>

#include "platform/ShellColors.h"

namespace {

constexpr int kArticleRole = Qt::UserRole + 1;

// The highlight colour darkened for the title band.
QColor BandColour(const QColor& highlight) {
    // The highlight is converted to a COLORREF for the luma adjustment, then back to a QColor.
    const COLORREF band =
        plat::ColorAdjustLuma(RGB(highlight.red(), highlight.green(), highlight.blue()), -125, TRUE);
    return QColor(GetRValue(band), GetGValue(band), GetBValue(band));
}

class ArticleDelegate final : public QStyledItemDelegate {
public:
    ArticleDelegate(NewsCtrlEx& list) : QStyledItemDelegate(&list), m_list(list) {}

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const override {
        return QSize(option.rect.width(), NewsCtrlEx::kRowHeight);
    }

    // The band is as tall as the title font's "Mg" plus 5 pixels, and the title is elided to the
    // band's width less 4 pixels each side. Only the body below the band changes colour with the
    // selection. save and restore keep the painter's state from leaking into the next item.
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        painter->save();
        QFont titleFont(QStringLiteral("Arial"));
        titleFont.setPointSize(9);
        titleFont.setWeight(QFont::DemiBold);
        QFont bodyFont(QStringLiteral("Arial"));
        bodyFont.setPointSize(7);
        const QFontMetrics titleMetrics(titleFont);
        const int h = titleMetrics.boundingRect(QStringLiteral("Mg")).height();
        const QRect row = option.rect;
        const QPalette& palette = option.palette;
        const QRect band(row.left(), row.top(), row.width(), h + 5);
        painter->fillRect(band, BandColour(palette.color(QPalette::Highlight)));
        painter->setFont(titleFont);
        painter->setPen(palette.color(QPalette::HighlightedText));
        const QString title = index.data(Qt::DisplayRole).toString();
        painter->drawText(band.adjusted(4, 4, -4, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                          titleMetrics.elidedText(title, Qt::ElideRight, band.width() - 8));
        const QRect body(row.left(), band.bottom() + 1, row.width(), row.bottom() - band.bottom());
        const bool selected = (option.state & QStyle::State_Selected) != 0;
        painter->fillRect(body, selected ? palette.color(QPalette::Highlight) : QColor(255, 255, 255));
        painter->setPen(selected ? palette.color(QPalette::HighlightedText) : QColor(0, 0, 0));
        painter->setFont(bodyFont);
        const RSS_Item* article = m_list.Article(index.data(kArticleRole).toInt());
        if (article) {
            painter->drawText(body.adjusted(4, 0, -4, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                              QString::fromStdString(article->description));
        }
        painter->restore();
    }

private:
    NewsCtrlEx& m_list;
};

}  // namespace

// The delegate gets the list as its parent, so the list deletes it.
NewsCtrlEx::NewsCtrlEx(QWidget* parent) : QListWidget(parent) {
    setItemDelegate(new ArticleDelegate(*this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setUniformItemSizes(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void NewsCtrlEx::Init(const std::vector<RSS_Item>* articles) {
    m_articles = articles;
}

// addItem appends, so the new row is count() - 1; left(258) counts UTF-16 units.
int NewsCtrlEx::AddArticle(const std::string& title, int articleIndex) {
    auto* item = new QListWidgetItem(QString::fromStdString(title).left(258));
    item->setData(kArticleRole, articleIndex);
    addItem(item);
    return count() - 1;
}

int NewsCtrlEx::ArticleOf(int row) const {
    const QListWidgetItem* found = item(row);
    return found ? found->data(kArticleRole).toInt() : -1;
}

const RSS_Item* NewsCtrlEx::Article(int index) const {
    // A missing vector or an index out of range gives null, which the delegate draws as an empty
    // body.
    if (!m_articles || index < 0 || index >= static_cast<int>(m_articles->size())) {
        return nullptr;
    }
    return &(*m_articles)[static_cast<std::size_t>(index)];
}
