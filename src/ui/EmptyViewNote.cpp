#include "ui/EmptyViewNote.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>

namespace {

// Draws the word on the view's viewport after the view painted its (empty)
// rows; a child of the view, found again by its type.
class EmptyNotePainter : public QObject {
public:
    explicit EmptyNotePainter(QAbstractItemView& view) : QObject(&view), m_view(view) {
        view.viewport()->installEventFilter(this);
    }

    QString text;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || watched != m_view.viewport() || text.isEmpty()) {
            return false;
        }
        const QAbstractItemModel* model = m_view.model();
        if (model && model->rowCount(m_view.rootIndex()) > 0) {
            return false;
        }
        // The view's own painting first, then the word over it.
        m_view.viewport()->removeEventFilter(this);
        QCoreApplication::sendEvent(m_view.viewport(), event);
        m_view.viewport()->installEventFilter(this);
        QPainter painter(m_view.viewport());
        painter.setPen(m_view.palette().color(QPalette::Disabled, QPalette::Text));
        constexpr int kMargin = 6;
        painter.drawText(m_view.viewport()->rect().adjusted(kMargin, kMargin, -kMargin, -kMargin),
                         Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, text);
        return true;
    }

private:
    QAbstractItemView& m_view;
};

// The view's painter, made by an earlier call; none before the first.
EmptyNotePainter* NoteOf(const QAbstractItemView& view) {
    for (QObject* child : view.children()) {
        if (auto* note = dynamic_cast<EmptyNotePainter*>(child)) {
            return note;
        }
    }
    return nullptr;
}

}  // namespace

void SetEmptyViewNote(QAbstractItemView& view, const QString& text) {
    EmptyNotePainter* note = NoteOf(view);
    if (!note) {
        note = new EmptyNotePainter(view);
    }
    note->text = text;
    view.viewport()->update();
}

QString EmptyViewNote(const QAbstractItemView& view) {
    const EmptyNotePainter* note = NoteOf(view);
    return note ? note->text : QString();
}
