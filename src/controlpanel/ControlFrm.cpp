/*
 * Builds and runs the control panel. The constructor asks the page factory for one page per kind
 * in construction order, skipping Reports when the market's tab list lacks it. Create then makes
 * each page's window in creation order, hides it, fills the icon strip and registers with the
 * document. A tab click passes through OnSelChanging, which may refuse it and otherwise hides the
 * current page; the strip's currentChanged signal then shows the new page through OnSelChange,
 * while document hints become steps that RunStep hands to a page or handles itself.
 */
#include "controlpanel/ControlFrm.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>
#include <algorithm>
#include <stdexcept>

#include "controlpanel/ControlPages.h"
#include "controlpanel/ControlTabReports.h"
#include "foundation/DebugTrace.h"
#include "platform/Services.h"
#include "trading/OnlineStatus.h"
#include "trading/TradingApi.h"
#include "workspace/DocumentFrame.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

// Pages are constructed in this order and destroyed in the reverse.
constexpr int kConstructionOrder[] = {kTabQuickTrade, kTabCharts,   kTabPrefs,   kTabNotes,
                                      kTabData,       kTabNews,     kTabReports, kTabDepthOfMarket,
                                      kTabKey,        kTabAutopilot};
// Their windows are created in this order.
constexpr int kCreationOrder[] = {kTabCharts, kTabQuickTrade, kTabPrefs,         kTabNotes, kTabData,
                                  kTabNews,   kTabReports,    kTabDepthOfMarket, kTabKey,   kTabAutopilot};

constexpr int kViewChartWindowCommand = 34124;

// The tab's picture: the strip's images are small marks, a letter of the
// page on a coloured tile, 14 x 16 pixels.
QIcon TabIcon(int kind) {
    // The table is indexed by kind, so kind must lie in 0 to kTabKindCount - 1. The letter drawn
    // is the first character of the kind's tool tip, which must therefore be non-empty.
    static const QColor colours[kTabKindCount] = {
        QColor(40, 90, 160), QColor(120, 60, 140), QColor(180, 90, 20), QColor(90, 90, 90),
        QColor(30, 120, 90), QColor(160, 140, 30), QColor(20, 130, 20), QColor(150, 30, 30),
        QColor(60, 60, 150), QColor(0, 110, 130)};
    QPixmap pixmap(14, 16);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.fillRect(QRect(0, 1, 14, 14), colours[kind]);
    painter.setPen(Qt::white);
    QFont font = painter.font();
    font.setPixelSize(10);
    font.setBold(true);
    painter.setFont(font);
    const std::string_view tip = DescriptionOf(kind).toolTip;
    painter.drawText(QRect(0, 1, 14, 14), Qt::AlignCenter, QString(QChar(tip.front())));
    return QIcon(pixmap);
}

// A missing trading interface counts as working offline, as does one that reports not connected.
bool WorksOffline(const Session& session) {
    const std::shared_ptr<TRAPI::TradingApi> api = session.TradingInterface();
    return !api || api->GetOnlineStatus() == TRAPI::kOnlineNotConnected;
}

}  // namespace

PanelTabBar::PanelTabBar(Veto veto, QWidget* parent) : QTabBar(parent), m_veto(std::move(veto)) {}

void PanelTabBar::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int index = tabAt(event->position().toPoint());
        // A press on no tab is swallowed. A press on the current tab passes without asking the
        // veto, and a refused tab is swallowed so the base class never moves the selection.
        if (index < 0 || (index != currentIndex() && m_veto && !m_veto(index))) {
            event->accept();
            return;
        }
    }
    QTabBar::mousePressEvent(event);
}

void PanelTabBar::keyPressEvent(QKeyEvent* event) {
    // The mouse is not over a tab: a change from the keyboard is refused.
    event->ignore();
}

void PanelTabBar::wheelEvent(QWheelEvent* event) {
    // The event is ignored, so the wheel goes on to the parent widget instead of stepping through
    // tabs.
    event->ignore();
}

ControlFrm::ControlFrm(Session& session, int market, QWidget* parent, PageFactory factory)
    : QWidget(parent),
      m_session(session),
      m_factory(factory ? std::move(factory)
                        : PageFactory([&session](int kind) { return MakeControlPage(session, kind); })),
      m_tabs(TabsForMarket(market)),
      m_tabBar(new PanelTabBar([this](int index) { return OnSelChanging(index); }, this)) {
    // The reports page exists only where its tab does.
    const bool reports = std::any_of(m_tabs.begin(), m_tabs.end(),
                                     [](const TabKindInfo& tab) { return tab.kind == kTabReports; });
    // Each constructed page fills the slot of its kind value, and a slot left empty stays null,
    // for which Page returns null.
    for (const int kind : kConstructionOrder) {
        if (kind == kTabReports && !reports) {
            continue;
        }
        m_pages[static_cast<std::size_t>(kind)] = m_factory(kind);
    }
    m_tabBar->setExpanding(false);
    m_tabBar->setDrawBase(true);
    m_tabBar->setIconSize(QSize(14, 16));
    // Icon-only tabs as narrow as their pictures allow, so every tab fits.
    m_tabBar->setUsesScrollButtons(false);
    m_tabBar->setStyleSheet(QStringLiteral("QTabBar::tab { width: 18px; height: 20px; padding: 1px; }"));
    setObjectName(QStringLiteral("ControlFrm"));
}

ControlFrm::~ControlFrm() {
    // The document is set only once Create succeeds, so a panel that was never created has no view
    // to remove.
    if (m_document) {
        m_document->RemoveView(this);
    }
    // Pages are reset one by one in reverse construction order before the array itself is
    // destroyed.
    for (auto it = std::rbegin(kConstructionOrder); it != std::rend(kConstructionOrder); ++it) {
        m_pages[static_cast<std::size_t>(*it)].reset();
    }
}

bool ControlFrm::Create(KOVDoc* document) {
    // A second call throws instead of making the windows twice.
    if (m_created) {
        throw std::logic_error("the control panel exists already");
    }
    for (const int kind : kCreationOrder) {
        ControlPage* page = Page(kind);
        // A missing Reports page is expected outside its markets. Any other missing page, or one
        // whose Create throws, shows the kind's failure text and returns false with m_created
        // still false, so later hints are ignored. Pages created before that keep their windows.
        if (kind == kTabReports && !page) {
            continue;
        }
        bool made = page != nullptr;
        if (made) {
            try {
                page->Create(this);
                page->hide();
            } catch (const std::exception& error) {
                DebugTrace("Page %d not created: %s\n", kind, error.what());
                made = false;
            }
        }
        if (!made) {
            plat::Services::GetPrompter().MessageBox(std::string(DescriptionOf(kind).failureText),
                                                     "Failure to create dialog", MB_OK);
            return false;
        }
    }
    m_created = true;
    for (const TabKindInfo& tab : m_tabs) {
        const int index = m_tabBar->addTab(TabIcon(tab.kind), QString());
        m_tabBar->setTabToolTip(index,
                                QString::fromUtf8(DescriptionOf(tab.kind).toolTip.data(),
                                                  static_cast<int>(DescriptionOf(tab.kind).toolTip.size())));
    }
    // The signal is connected only after every tab is added, so the currentChanged emitted as the
    // first tab appears never reaches OnSelChange; the first page is shown by the explicit
    // SelectTab below.
    connect(m_tabBar, &QTabBar::currentChanged, this, [this](int index) { OnSelChange(index); });
    m_document = document;
    if (m_document) {
        m_document->AddView(this);
    }
    // An empty tab list passes -1, for which Page returns null and nothing is shown.
    SelectTab(m_tabs.empty() ? -1 : m_tabs.front().kind);
    return true;
}

ControlPage* ControlFrm::Page(int kind) const {
    if (kind < 0 || kind >= kTabKindCount) {
        return nullptr;
    }
    return m_pages[static_cast<std::size_t>(kind)].get();
}

int ControlFrm::CurrentKind() const {
    const int index = m_tabBar->currentIndex();
    if (index < 0 || index >= static_cast<int>(m_tabs.size())) {
        return -1;
    }
    return m_tabs[static_cast<std::size_t>(index)].kind;
}

// A 300-pixel-high panel under a 20-pixel strip gives pages the area from y 20, 280 pixels high.
// The height is clamped at zero when the strip is taller than the panel.
QRect ControlFrm::PageArea() const {
    const int top = m_tabBar->sizeHint().height();
    return QRect(0, top, width(), std::max(0, height() - top));
}

void ControlFrm::PlacePages() {
    m_tabBar->setGeometry(0, 0, width(), m_tabBar->sizeHint().height());
    const QRect area = PageArea();
    for (const auto& page : m_pages) {
        if (page && page->GetSafeHwnd()) {
            page->setGeometry(area);
        }
    }
}

void ControlFrm::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    PlacePages();
}

// This runs from the tab bar before the selection moves. A tab outside the list is refused, and
// News and Reports are refused with a message while offline. An allowed change hides the current
// page first, so the show in OnSelChange always follows a hide.
bool ControlFrm::OnSelChanging(int index) {
    if (index < 0 || index >= static_cast<int>(m_tabs.size())) {
        return false;
    }
    const int kind = m_tabs[static_cast<std::size_t>(index)].kind;
    if (kind == kTabReports && WorksOffline(m_session)) {
        plat::Services::GetPrompter().MessageBox(
            "To use the reporting modules, KOV Live\nmust be online. If you would like to use the\nreporting "
            "modules, you will need to switch to\nworking online.",
            "Reports Not Available Offline", MB_OK | MB_ICONINFORMATION);
        return false;
    }
    if (kind == kTabNews && WorksOffline(m_session)) {
        plat::Services::GetPrompter().MessageBox(
            "Because the News tab is live updated RSS,\nit is not available when working offline.\n\nIf you "
            "would like to see the news, you\nwill need to switch to working online.",
            "News Not Available Offline", MB_OK);
        return false;
    }
    HideCurrentPage();
    return true;
}

// The index argument is unused, because the kind is read back from the strip, which has already
// moved.
void ControlFrm::OnSelChange(int /*index*/) {
    const int kind = CurrentKind();
    if (kind >= 0) {
        SelectTab(kind);
    }
}

void ControlFrm::HideCurrentPage() {
    // The strip's index is recorded even when the current page has no window to hide.
    m_lastLeftTab = m_tabBar->currentIndex();
    const int kind = CurrentKind();
    ControlPage* page = Page(kind);
    if (!page || !page->GetSafeHwnd()) {
        return;
    }
    page->BeforeHide();
    if (kind == kTabNews) {
        if (DocumentFrame* frame = m_session.frame) {
            // Leaving News posts kViewChartWindowCommand to the session's frame, when there is
            // one.
            frame->PostCommand(kViewChartWindowCommand);
        }
    }
    page->hide();
    page->AfterHide();
    // Depth data is unsubscribed only after the page's AfterHide has run.
    if (kind == kTabDepthOfMarket) {
        if (const std::shared_ptr<TRAPI::TradingApi> api = m_session.TradingInterface()) {
            api->UnsubscribeDepth();
        }
    }
}

void ControlFrm::SelectTab(int kind) {
    ControlPage* page = Page(kind);
    if (!page || !page->GetSafeHwnd()) {
        return;
    }
    page->BeforeShow();
    // The geometry is set before showing, so the page appears in the current page area even if no
    // resize has happened since it was created.
    page->setGeometry(PageArea());
    page->raise();
    page->show();
    page->AfterShow();
}

void ControlFrm::SelectByKind(int kind) {
    HideCurrentPage();
    SelectTab(kind);
    int index = 0;
    // Without a matching tab the strip goes to index 0; with several matches the last one wins.
    for (std::size_t i = 0; i < m_tabs.size(); ++i) {
        if (m_tabs[i].kind == kind) {
            index = static_cast<int>(i);
        }
    }
    // Signals are blocked so the strip's move does not re-enter OnSelChange and show the page a
    // second time.
    const QSignalBlocker blocker(m_tabBar);
    m_tabBar->setCurrentIndex(m_tabs.empty() ? -1 : index);
}

void ControlFrm::OnUpdate(int hint, const int* value) {
    if (!m_created) {
        return;
    }
    const ControlPage* dom = Page(kTabDepthOfMarket);
    const bool domExists = dom && dom->GetSafeHwnd();
    // A null value reaches StepsForHint as -1. The current kind and whether the Depth of Market
    // page has a window also decide which steps come back.
    for (const PanelStep& step : StepsForHint(hint, value ? *value : -1, CurrentKind(), domExists)) {
        RunStep(step);
    }
}

void ControlFrm::OnPulseResponse(const QMDReply& reply) {
    // The dynamic_cast gives null when the page is absent or of another class, and the reply is
    // then dropped.
    auto* reports = dynamic_cast<ControlTabReports*>(Page(kTabReports));
    if (reports && reports->GetSafeHwnd()) {
        reports->OnPulseReply(reply);
    }
}

void ControlFrm::RunStep(const PanelStep& step) {
    // A step that names a kind belongs to that page and is dropped when the page has no window. A
    // kind below zero means a panel-level action.
    if (step.kind >= 0) {
        ControlPage* page = Page(step.kind);
        if (page && page->GetSafeHwnd()) {
            page->RunStep(step);
        }
        return;
    }
    switch (step.action) {
        case PageAction::HoldRedraw:
        case PageAction::ReleaseRedraw:
            if (KOVDoc* document = m_session.ActiveDocument()) {
                // HoldRedraw sets the active document's redraw flag and ReleaseRedraw clears it.
                document->SetRedrawFlag(nullptr, step.action == PageAction::HoldRedraw);
            }
            break;
        case PageAction::SelectKind:
            SelectByKind(step.value);
            break;
        default:
            break;
    }
}
