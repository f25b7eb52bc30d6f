/*
 * Builds and drives the control panel for the panel tests. Make first makes sure the program-wide
 * named colour table exists, then builds the panel over the fixture's session, market and
 * document, and sizes, creates and shows it. ClickTab and SavePicture act on that panel
 * afterwards.
 */
#include "controlpanel/tests/PanelTestSupport.h"

#include <QTest>
#include <filesystem>

#include "foundation/NamedColours.h"
#include "foundation/ProgramObjects.h"
#include "testing/WidgetPicture.h"

namespace panel_test {

// The panel is destroyed before the DocumentFixture base's document and session, which it was
// created over.
PanelFixture::~PanelFixture() {
    m_panel.reset();
}

ControlFrm& PanelFixture::Make(ControlFrm::PageFactory factory) {
    // The preference pages' colour pickers list the program's named colours,
    // which the program makes at start-up.
    auto& objects = foundation::ProgramObjects::Instance();
    // The table is added only when it is missing, so a later Make reuses the one already
    // registered.
    if (!objects.Find<NamedColorTable>()) {
        objects.Emplace<NamedColorTable>(RGB(240, 240, 240), RGB(0, 0, 0));
    }
    // Assigning to m_panel destroys any panel that an earlier Make built.
    m_panel = std::make_unique<ControlFrm>(m_session, m_api->GetMarket(), nullptr, std::move(factory));
    m_panel->resize(240, 600);
    // A failing Create is recorded as a test failure, but the panel is still shown and returned.
    EXPECT_TRUE(m_panel->Create(m_document.get()));
    m_panel->show();
    return *m_panel;
}

void PanelFixture::ClickTab(int index) {
    PanelTabBar& bar = m_panel->TabBar();
    // Clicks the centre of the tab's rectangle with no modifiers, so the tab bar's own mouse
    // handling picks the page.
    QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.tabRect(index).center());
}

void PanelFixture::SavePicture(QWidget& widget, const char* name) {
    testing_support::SaveWidgetPicture(widget, name);
}

}  // namespace panel_test
