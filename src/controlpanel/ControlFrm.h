#pragma once

#include <QTabBar>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "panelpage/ControlPage.h"
#include "panelpage/TabKinds.h"
#include "workspace/DocumentView.h"

class KOVDoc;
class QMDReply;
struct Session;

// The strip of icon tabs. A tab changes only by a click on a tab, which the
// panel may refuse; keys and the wheel change nothing.
class PanelTabBar : public QTabBar {
public:
    // Answers whether the tab may become current.
    using Veto = std::function<bool(int index)>;

    PanelTabBar(Veto veto, QWidget* parent);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    Veto m_veto;
};

// The control panel beside the chart view: a strip of icon tabs and below it
// the page of the current tab. It makes the ten pages once, shows the tabs of
// the market of the trading connection, refuses the News and Reports tabs
// while the program works offline and hands the document's update hints on
// to the pages (PanelHints.h).
class ControlFrm : public QWidget, public DocumentView {
public:
    // Makes the page of a kind; the program's own pages unless a test gives others.
    using PageFactory = std::function<std::unique_ptr<ControlPage>(int kind)>;

    // The tab list of the market (TabsForMarket); the program's pages are
    // made with the session, which outlives the panel.
    ControlFrm(Session& session, int market, QWidget* parent = nullptr, PageFactory factory = {});
    ~ControlFrm() override;

    // Creates the page windows and the strip and listens to the document.
    // At the first page that cannot be created: a message box with its
    // failure text, and false.
    bool Create(KOVDoc* document);

    void OnUpdate(int hint, const int* value) override;
    // A market pulse reply of the data service, read by the reports page
    // (stocks only) during the call.
    void OnPulseResponse(const QMDReply& reply);

    // Places, raises and shows the page of the kind; the strip stays as it is.
    void SelectTab(int kind);
    void HideCurrentPage();

    const std::vector<TabKindInfo>& Tabs() const { return m_tabs; }
    PanelTabBar& TabBar() const { return *m_tabBar; }
    // The kind of the strip's current tab; -1 without one.
    int CurrentKind() const;
    int LastLeftTab() const { return m_lastLeftTab; }
    // Null for a kind whose page is not made (Reports outside stocks).
    ControlPage* Page(int kind) const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool OnSelChanging(int index);
    void OnSelChange(int index);
    void SelectByKind(int kind);
    void RunStep(const PanelStep& step);
    void PlacePages();
    QRect PageArea() const;

    Session& m_session;
    PageFactory m_factory;
    std::vector<TabKindInfo> m_tabs;
    std::array<std::unique_ptr<ControlPage>, kTabKindCount> m_pages;
    PanelTabBar* m_tabBar;
    KOVDoc* m_document = nullptr;
    int m_lastLeftTab = 0;
    bool m_created = false;
};
