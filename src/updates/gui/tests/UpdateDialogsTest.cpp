/*
 * Tests the update question dialog and the about box by showing each one modally and acting on it
 * through a ModalDriver callback. The same announcement is shown as optional and as mandatory, and
 * every way of leaving the dialog is checked against the value Ask returns. The about box is shown
 * against a trading API, first offline and then online.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>
#include <functional>
#include <memory>
#include <string>

#include "updates/gui/AboutBox.h"
#include "updates/gui/UpdateDlg.h"
#include "foundation/Folders.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"
#include "trading/backends/CreateTradingApi.h"

namespace {

using Act = std::function<void(plat::Dialog&)>;

// The callback receives the shown dialog as a plat::Dialog, which gives access to items by control
// id; the reference cast throws std::bad_cast if the shown dialog is not one.
gui_testing::ModalDriver<QDialog> Drive(Act act) {
    return gui_testing::ModalDriver<QDialog>(
        [act = std::move(act)](QDialog& shown) { act(dynamic_cast<plat::Dialog&>(shown)); });
}

app::UpdateAnnouncement Announcement(bool mandatory) {
    app::UpdateAnnouncement announcement;
    announcement.version = 0x01040A05;
    announcement.sizeKb = 5598.46f;
    announcement.mandatory = mandatory;
    announcement.address = "https://download.example.test/kov.cab";
    announcement.description = "Faster charts.";
    return announcement;
}

// The credentials note is added only when the user is not an administrator, so the expected texts
// hold on either kind of account.
const std::string kAdminNote =
    IsUserAdmin() ? "" : "\n(You will be prompted for local administrator credentials.)";

TEST(UpdateDlgTest, AnOptionalUpdateIsAcceptedOnlyByYes) {
    const struct {
        const char* name;
        Act answer;
        bool accepted;
    } cases[] = {
        {"Yes", [](plat::Dialog& d) { gui_testing::Click(d.Item<QAbstractButton>(IDOK)); }, true},
        {"No", [](plat::Dialog& d) { gui_testing::Click(d.Item<QAbstractButton>(IDCANCEL)); }, false},
        {"Escape", [](plat::Dialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }, false},
        {"close box", [](plat::Dialog& d) { d.close(); }, false},
    };
    // Only Yes accepts; No, Escape and the close box all decline.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The driver is held in a named local until the loop body ends, so it is alive while Ask
        // shows the dialog.
        auto driver = Drive([&](plat::Dialog& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), "Software Update: Kovalis Live");
            EXPECT_EQ(dialog.GetDlgItemText(app::IDC_UPDATE_VERSION), "Version: 01.04.10.05");
            EXPECT_EQ(dialog.GetDlgItemText(app::IDC_UPDATE_SIZE), "5598.5K");
            EXPECT_EQ(dialog.GetDlgItemText(app::IDC_UPDATE_DESCRIPTION), "Faster charts.");
            EXPECT_EQ(dialog.GetDlgItemText(app::IDC_UPDATE_QUESTION),
                      "Would you like to download and install the update files at this time?" + kAdminNote);
            EXPECT_EQ(dialog.GetDlgItemText(IDOK), "Yes");
            EXPECT_TRUE(dialog.GetDlgItem(IDCANCEL)->isVisible());
            c.answer(dialog);
        });
        EXPECT_EQ(app::UpdateDlg::Ask(Announcement(false)), c.accepted);
    }
}

TEST(UpdateDlgTest, AMandatoryUpdateHasOneCentredOKAndEveryWayOutAccepts) {
    const Act ways[] = {
        [](plat::Dialog& d) { gui_testing::Click(d.Item<QAbstractButton>(IDOK)); },
        [](plat::Dialog& d) { QTest::keyClick(&d, Qt::Key_Escape); },
        [](plat::Dialog& d) { d.close(); },
    };
    // Cancel is hidden for a mandatory update, and OK is centred. Its centre must lie within one
    // pixel of half its parent's width, which allows for the rounding of an odd width divided by
    // two.
    for (const Act& way : ways) {
        auto driver = Drive([&](plat::Dialog& dialog) {
            QWidget& ok = *dialog.GetDlgItem(IDOK);
            EXPECT_EQ(dialog.GetDlgItemText(IDOK), "OK");
            EXPECT_FALSE(dialog.GetDlgItem(IDCANCEL)->isVisible());
            EXPECT_LE(std::abs(ok.geometry().center().x() - ok.parentWidget()->width() / 2), 1);
            EXPECT_EQ(dialog.GetDlgItemText(app::IDC_UPDATE_QUESTION),
                      "Kovalis Live will now download and install the update files." + kAdminNote);
            way(dialog);
        });
        // Ask returns true whichever way the dialog is left, so a mandatory update cannot be
        // declined.
        EXPECT_TRUE(app::UpdateDlg::Ask(Announcement(true)));
    }
}

TEST(AboutBoxTest, ShowsTheVersionAndTheConnectionsDetails) {
    testing_support::TestEnvironment environment;
    testing_support::ScopedServices services;
    std::string error;
    const std::shared_ptr<TRAPI::TradingApi> api =
        TRAPI::CreateTradingApi(std::make_shared<TRAPI::Conn>(0x10001), {}, error);
    // If no API is made, error carries the reason and is shown in the failure.
    ASSERT_TRUE(api) << error;
    api->GetConn()->SetUser("trader7");
    // The server line takes Online or Offline from the connection state, so a fresh box is built
    // after each state change.
    for (const bool online : {false, true}) {
        api->GetConn()->SetOnline(online);
        app::CAboutDlg about(api.get());
        auto driver = Drive([&](plat::Dialog& dialog) {
            EXPECT_EQ(dialog.GetDlgItemText(app::IDC_ABOUT_ACCOUNT_KIND), "Simulator");
            EXPECT_EQ(dialog.GetDlgItemText(app::IDC_ABOUT_VERSION), "Version: " + GetProgramVersionText());
            EXPECT_EQ(dialog.GetDlgItemText(app::IDC_ABOUT_USER), "API User: trader7");
            EXPECT_EQ(dialog.GetDlgItemText(app::IDC_ABOUT_SERVER),
                      std::string("Simulator : Talvo - ") + (online ? "Online" : "Offline"));
            EXPECT_EQ(dialog.GetDlgItemText(app::IDC_ABOUT_BROKER_VERSION), "Simulator");
            gui_testing::Click(dialog.Item<QAbstractButton>(IDOK));
        });
        EXPECT_EQ(about.DoModal(), IDOK);
    }
    // The API's background work is stopped before the test ends and api is released.
    api->StopBackgroundWork();
}

}  // namespace
