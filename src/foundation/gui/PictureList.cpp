/*
 * Shows picture files in a QListWidget whose items each hold a PictureItem record and whose
 * delegate draws them. Each PictureListItem gets its display text by asking its PictureList for
 * ShownText at every read, so the text follows the list's current folder and view mode instead of
 * being stored. PictureItemDelegate reserves the icon area the list reports through IconArea. It
 * reads a record's picture on that item's first paint, stretches the picture into the icon area
 * and draws the elided name in the label area. The list's paintEvent lays a white ground under all
 * of this, and items get an icon area only once InitColumns has run.
 */
#include "foundation/gui/PictureList.h"

#include <QApplication>
#include <QFontMetrics>
#include <QListWidgetItem>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>

namespace {

// Icon areas in pixels; InitColumns copies them into the list, whose own sizes are invalid until
// then.
constexpr QSize kNormalIconArea(32, 32);
constexpr QSize kSmallIconArea(16, 16);

// UTF-8 characters: every byte that does not continue a character.
std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (char c : text) {
        // A byte of the form 10xxxxxx continues a character and is not counted: "é" as 0xC3 0xA9
        // counts once, since 0xA9 & 0xC0 is 0x80.
        count += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 0 : 1;
    }
    return count;
}

// An item of the list: its record, and its text asked of the list when
// shown, so that it follows the folder and the view mode.
class PictureListItem final : public QListWidgetItem {
public:
    PictureListItem(std::string fileName, QListWidget* list)
        : QListWidgetItem(list, QListWidgetItem::UserType) {
        m_record.fileName = std::move(fileName);
    }

    PictureItem& Record() { return m_record; }
    const PictureItem& Record() const { return m_record; }

    // The display text is built at each call, so a changed folder or view mode shows at once; for
    // other roles, or an item outside a PictureList, the stored data answers.
    QVariant data(int role) const override {
        const auto* list = dynamic_cast<const PictureList*>(listWidget());
        if (role == Qt::DisplayRole && list) {
            return QString::fromStdString(list->ShownText(m_record.fileName));
        }
        return QListWidgetItem::data(role);
    }

private:
    PictureItem m_record;
};

// Draws every item itself: the background in the selection's colours, the
// picture stretched into the icon area, read on the item's first drawing,
// and the name in the label area.
class PictureItemDelegate final : public QStyledItemDelegate {
public:
    explicit PictureItemDelegate(PictureList& list) : QStyledItemDelegate(&list), m_list(list) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        // Items not made by AddPicture have no record and get the default drawing.
        PictureItem* record = m_list.ItemRecord(index.row());
        if (!record) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionViewItem item = option;
        initStyleOption(&item, index);
        const QStyle* style = item.widget ? item.widget->style() : QApplication::style();
        const QRect iconRect = style->subElementRect(QStyle::SE_ItemViewItemDecoration, &item, item.widget);
        const QRect labelRect = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
        // Disabled takes precedence over active; an enabled item in a window without focus takes
        // the inactive colours.
        const QPalette::ColorGroup group = !(item.state & QStyle::State_Enabled) ? QPalette::Disabled
                                           : (item.state & QStyle::State_Active) ? QPalette::Active
                                                                                 : QPalette::Inactive;
        const bool selected = item.state & QStyle::State_Selected;
        const QColor background = item.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
        const QColor foreground =
            item.palette.color(group, selected ? QPalette::HighlightedText : QPalette::Text);

        // save and restore keep the font and pen set below from carrying over to the next item
        // drawn with the same painter.
        painter->save();
        painter->fillRect(item.rect, background);
        // loaded is set even when loading fails, so a file is tried once only and never again on
        // later paints.
        if (!record->loaded) {
            record->picture.LoadFromFileName(record->fileName);
            record->loaded = true;
        }
        record->picture.Render(*painter, iconRect);

        painter->setFont(item.font);
        painter->setPen(foreground);
        // In list mode the icon sits left and the name beside it is left-aligned; otherwise the
        // name is centred under the icon.
        const bool iconLeft = item.decorationPosition == QStyleOptionViewItem::Left;
        const QString label =
            QFontMetrics(item.font).elidedText(item.text, Qt::ElideRight, labelRect.width());
        painter->drawText(labelRect, Qt::AlignBottom | (iconLeft ? Qt::AlignLeft : Qt::AlignHCenter), label);
        if (item.state & QStyle::State_HasFocus) {
            QStyleOptionFocusRect focus;
            focus.rect = labelRect;
            focus.state = item.state;
            focus.palette = item.palette;
            // The focus frame goes round the label only, drawn against the item's own background.
            focus.backgroundColor = background;
            style->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, item.widget);
        }
        painter->restore();
    }

protected:
    // Items carry no icon; the icon area is reserved all the same, so that
    // sizes and rectangles leave room for the picture.
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        const QSize area = m_list.IconArea();
        // Before InitColumns both areas are default QSize values, which are invalid, so items get
        // no decoration and no room for a picture.
        if (area.isValid() && !area.isEmpty()) {
            option->features |= QStyleOptionViewItem::HasDecoration;
            option->decorationSize = area;
        }
    }

private:
    PictureList& m_list;
};

}  // namespace

PictureList::PictureList(QWidget* parent) : QListWidget(parent) {
    // The delegate is parented to the list, which deletes it.
    setItemDelegate(new PictureItemDelegate(*this));
    // Several items may be selected at once; GetSelectedFileName then answers the one with the
    // highest index.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void PictureList::InitColumns() {
    m_normalIconArea = kNormalIconArea;
    m_smallIconArea = kSmallIconArea;
    doItemsLayout();
}

int PictureList::AddPicture(const std::string& fileName) {
    // The limit counts characters, not bytes, so a 259-character name of two-byte characters is
    // still taken; the check comes before the item is made, so a refused name adds nothing.
    if (CharacterCount(fileName) > kMaxFileName) {
        return -1;
    }
    const auto* item = new PictureListItem(fileName, this);  // owned by the list
    // The new item was appended, so its row is the last index.
    return row(item);
}

std::string PictureList::GetSelectedFileName() const {
    // Walks from the last index down, so the selected item with the highest index wins whatever
    // order the selection was made in; items without a record are passed over.
    for (int index = count() - 1; index >= 0; --index) {
        const PictureItem* record = ItemRecord(index);
        if (record && item(index)->isSelected()) {
            return record->fileName;
        }
    }
    return {};
}

const PictureItem* PictureList::ItemRecord(int index) const {
    // item answers null for an index out of range and the cast answers null for an item of another
    // type; both give a null record.
    const auto* listItem = dynamic_cast<const PictureListItem*>(item(index));
    return listItem ? &listItem->Record() : nullptr;
}

PictureItem* PictureList::ItemRecord(int index) {
    auto* listItem = dynamic_cast<PictureListItem*>(item(index));
    return listItem ? &listItem->Record() : nullptr;
}

QSize PictureList::IconArea() const {
    // Every mode but IconMode takes the small area.
    return viewMode() == QListView::IconMode ? m_normalIconArea : m_smallIconArea;
}

std::string PictureList::ShownText(const std::string& fileName) const {
    if (viewMode() == QListView::ListMode || m_folder.empty()) {
        return fileName;
    }
    std::string shown = fileName;
    // The search resumes where the erased text began, not past it: with folder "/x/",
    // "/x/y/x/pic.png" loses "/x/" at 0, giving "y/x/pic.png", then at 1, giving "ypic.png".
    for (std::size_t at = shown.find(m_folder); at != std::string::npos; at = shown.find(m_folder, at)) {
        shown.erase(at, m_folder.size());
    }
    return shown;
}

void PictureList::paintEvent(QPaintEvent* event) {
    // The list's ground is white whatever the palette says; items paint
    // their own colours over it.
    {
        // The painter is closed before the base class paints, so only one painter is active on the
        // viewport at a time.
        QPainter painter(viewport());
        painter.fillRect(event->rect(), Qt::white);
    }
    QListWidget::paintEvent(event);
}
