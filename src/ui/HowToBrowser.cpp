/*
 * Builds the how-to page widget: a hidden rich-text note above the web page view. The view is
 * added only when a page view can be made. ShowNote swaps the page for the note, Note reports it,
 * and the widget is registered as a named custom control.
 */
#include "ui/HowToBrowser.h"

#include <QVBoxLayout>
#include <string>

#include "platform/UrlOpener.h"
#include "platform/gui/CustomControls.h"

HowToBrowser::HowToBrowser(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_note = new QLabel(this);
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->setTextFormat(Qt::RichText);
    m_note->setMargin(12);
    m_note->hide();
    // The link goes through the program's own opener, which takes web
    // addresses only.
    connect(m_note, &QLabel::linkActivated, this,
            [](const QString& link) { plat::OpenUrl(link.toUtf8().toStdString()); });
    layout->addWidget(m_note);
    // Without a page view, the constructor stops here, leaving m_browser null and only the note in
    // the layout.
    std::unique_ptr<WebPageView> view = WebPageView::Make(*this);
    if (!view) {
        return;
    }
    m_browser = std::make_unique<WebBrowser>(std::move(view));
    layout->addWidget(&m_browser->Widget());
}

void HowToBrowser::ShowNote(const std::string& text, const std::string& address) {
    // Both the text and the address are HTML-escaped, so markup characters show literally; the
    // address fills both the link target and its visible text.
    const QString link = QString::fromStdString(address).toHtmlEscaped();
    m_note->setText(QStringLiteral("<p>%1</p><p><a href=\"%2\">%2</a></p>")
                        .arg(QString::fromStdString(text).toHtmlEscaped(), link));
    if (m_browser) {
        m_browser->Widget().hide();
    }
    m_note->show();
}

QString HowToBrowser::Note() const {
    return m_note->isHidden() ? QString() : m_note->text();
}

void RegisterHowToBrowserControl() {
    plat::CustomControls::Register(
        std::string(kHowToBrowserControl),
        [](const plat::DialogItem&, QWidget& parent) { return std::make_unique<HowToBrowser>(&parent); });
}
