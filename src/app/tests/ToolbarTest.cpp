// The customisable toolbars: the default set of each control id, the stored
// arrangement, and buttons whose commands are no longer in the catalogue.
#include <gtest/gtest.h>

#include <vector>

#include "app/AppResources.h"
#include "app/CommandIds.h"
#include "app/MainMenuButtons.h"
#include "platform/Registry.h"
#include "testing/TestEnvironment.h"

namespace {

// Resources are registered before each test. SaveState and RestoreState use the fixture's own
// registry.
class ToolbarTest : public ::testing::Test {
protected:
    ToolbarTest() { app::RegisterAppResources(); }

    testing_support::TestEnvironment m_environment;
    plat::Registry m_registry;
};

TEST_F(ToolbarTest, EachControlIdGetsItsDefaultSetAndAnyOtherIdNone) {
    struct Case {
        int id;
        std::size_t count;
        int first;
    };
    // Each toolbar id has a default length and first command. 1900 is not one of the four toolbar
    // ids, so it gets no buttons.
    for (const Case c : {Case{IDC_TOOLBAR_1, 30, ID_FILE_NEW}, Case{IDC_TOOLBAR_2, 13, ID_TOOL_PLACE_ORDER},
                         Case{IDC_TOOLBAR_3, 6, 32845}, Case{IDC_TOOLBAR_4, 6, 1306}, Case{1900, 0, 0}}) {
        MainMenuButtons toolbar(c.id, "T");
        toolbar.SetupButtons();
        const std::vector<int> commands = toolbar.Commands();
        ASSERT_EQ(commands.size(), c.count) << c.id;
        if (c.count > 0) {
            EXPECT_EQ(commands.front(), c.first) << c.id;
        }
    }
    EXPECT_EQ(MainMenuButtons::Catalogue().size(), 64u);
    MainMenuButtons toolbar(IDC_TOOLBAR_1, "T");
    toolbar.SetupButtons();
    // Commands reports a separator as 0.
    EXPECT_EQ(toolbar.Commands()[5], 0) << "a separator";
    EXPECT_EQ(toolbar.FindButton(ID_FILE_SAVE)->text().toStdString(), "Save");
}

TEST_F(ToolbarTest, TheArrangementIsStoredAndACommandOutsideTheCatalogueIsDropped) {
    MainMenuButtons toolbar(IDC_TOOLBAR_4, "T");
    toolbar.SetupButtons();
    // 4242 is not in the catalogue and is dropped. The 0 is kept as a separator, in place.
    toolbar.SetCommands({ID_TOGGLE_WEB_CHART, 0, 1306, 4242});
    EXPECT_EQ(toolbar.Commands(), (std::vector<int>{ID_TOGGLE_WEB_CHART, 0, 1306}));
    toolbar.SaveState(m_registry, "TOOLBARSTATE_4");

    MainMenuButtons restored(IDC_TOOLBAR_4, "T");
    restored.SetupButtons();
    ASSERT_TRUE(restored.RestoreState(m_registry, "TOOLBARSTATE_4"));
    EXPECT_EQ(restored.Commands(), (std::vector<int>{ID_TOGGLE_WEB_CHART, 0, 1306}));
    // A key never written restores nothing and reports false.
    EXPECT_FALSE(restored.RestoreState(m_registry, "TOOLBARSTATE_3")) << "nothing stored";

    // A hand-written blob under the key RestoreState reads. The restore still succeeds, but keeps
    // only commands the catalogue holds.
    m_registry.SetBinary(plat::RegistryRoot::CurrentUser, "Software\\Talvo Software\\KOV_LIVE",
                         "TOOLBARSTATE_3", std::string("\x1A\x05\x00\x00\x99\x99\x00\x00", 8));
    MainMenuButtons third(IDC_TOOLBAR_3, "T");
    ASSERT_TRUE(third.RestoreState(m_registry, "TOOLBARSTATE_3"));
    EXPECT_EQ(third.Commands(), std::vector<int>{1306}) << "0x9999 is not in the catalogue";
}

TEST_F(ToolbarTest, ButtonPicturesChangeAndCloseToolbarHidesIt) {
    MainMenuButtons toolbar(IDC_TOOLBAR_4, "T");
    toolbar.SetupButtons();
    EXPECT_EQ(toolbar.ButtonImage(ID_TOGGLE_WEB_CHART), 65);
    toolbar.SetButtonImage(ID_TOGGLE_WEB_CHART, MainMenuButtons::kWebChartAltImage);
    EXPECT_EQ(toolbar.ButtonImage(ID_TOGGLE_WEB_CHART), 66);
    EXPECT_EQ(toolbar.ButtonImage(ID_AUTOFOLLOW), -1);
    // Shown first so that the hide done by the close command can be seen.
    toolbar.show();
    toolbar.OnToolbarCommand(ID_CLOSE_TOOLBAR);
    EXPECT_FALSE(toolbar.isVisible());
}

}  // namespace
