#include "ui/HowToBrowser.h"

#include <QVBoxLayout>
#include <string>

#include "platform/gui/CustomControls.h"

HowToBrowser::HowToBrowser(QWidget* parent) : QWidget(parent) {
    std::unique_ptr<WebPageView> view = WebPageView::Make(*this);
    if (!view) {
        return;
    }
    m_browser = std::make_unique<WebBrowser>(std::move(view));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(&m_browser->Widget());
}

void RegisterHowToBrowserControl() {
    plat::CustomControls::Register(std::string(kHowToBrowserControl),
                                   [](const plat::DialogItem&) { return std::make_unique<HowToBrowser>(); });
}
