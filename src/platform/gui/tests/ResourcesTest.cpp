/*
 * Tests of the resource registry: tables of strings, menus and images are registered through the
 * plat::Resources Add calls and then looked up by id with the Load calls. Menus built from a table
 * are walked and edited with the plat menu helpers. The registry outlives each test, so tests add
 * the same tables again, relying on an identical table being accepted while a different entry
 * under a taken id is refused. The popup tests show a real menu and drive it from timers, because
 * tracking does not return until the menu closes.
 */
#include "platform/gui/Resources.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <functional>
#include <stdexcept>
#include <string>

#include "testing/TempDir.h"

namespace {

using plat::MenuFlag;

// Id 9002 holds escaped non-ASCII bytes and a CR LF, which LoadString must give back byte for
// byte.
constexpr plat::StringResource kStrings[] = {
    {9001, "Limit Order ( LMT )"},
    {9002,
     "Gr\xC3\xB6\xC3\x9F"
     "e \xE2\x82\xAC\r\nnext"},
};

// A flat menu table in which Popup opens a submenu that collects the following rows up to its
// EndPopup, so nesting follows from order alone: Indicators sits inside Chart, and the top level
// gets two popups, Chart and Rclick OCO.
constexpr plat::MenuItem kChartMenu[] = {
    {0, "Chart", MenuFlag::Popup},
    {34035, "&Delete\tDel"},
    {0, "", MenuFlag::Separator},
    {34036, "Edit Order", MenuFlag::Grayed},
    {0, "Indicators", MenuFlag::Popup},
    {34100, "RSI", MenuFlag::Checked},
    {34101, "MACD"},
    {0, "", MenuFlag::EndPopup},
    {0, "", MenuFlag::EndPopup},
    {0, "Rclick OCO", MenuFlag::Popup},
    {34195, "Add OCO Settings"},
    {0, "", MenuFlag::EndPopup},
};
constexpr int kChartMenuId = 9130;
constexpr plat::MenuResource kMenus[] = {{kChartMenuId, kChartMenu}};

// Shows the menu at a point and lets act choose from it (or leave it) once it is up.
int TrackAndAct(QMenu& menu, const std::function<void(QMenu&)>& act) {
    // TrackPopupMenu does not return until the menu closes, so this 1 ms timer, firing inside that
    // wait, finds the shown menu and stops itself before calling act, which therefore runs once.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* shown = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            poll.stop();
            act(*shown);
        }
    });
    poll.start(1);
    // If act never closed the menu, it is closed here and the test fails instead of hanging.
    QTimer::singleShot(5000, [] {
        if (QWidget* open = QApplication::activePopupWidget()) {
            ADD_FAILURE() << "menu left open";
            open->close();
        }
    });
    // Answers the id of the chosen item, or 0 when the menu was left without a choice.
    return plat::TrackPopupMenu(menu, QPoint(100, 100));
}

// Clicks the middle of the item's rectangle; an id missing from the shown menu fails the test and
// returns without a click.
void ClickItem(QMenu& shown, int id) {
    QAction* action = plat::FindMenuItem(shown, id);
    ASSERT_NE(action, nullptr);
    QTest::mouseClick(&shown, Qt::LeftButton, Qt::NoModifier, shown.actionGeometry(action).center());
}

TEST(Resources, TheStringTableAnswersByIdAndRefusesAClash) {
    plat::Resources::AddStrings(kStrings);
    plat::Resources::AddStrings(kStrings);  // the same table again is harmless
    EXPECT_EQ(plat::Resources::LoadString(9001), "Limit Order ( LMT )");
    EXPECT_EQ(plat::Resources::LoadString(9002), kStrings[1].text);
    // An unknown id answers an empty string rather than throwing.
    EXPECT_EQ(plat::Resources::LoadString(9999), "");
    constexpr plat::StringResource kClash[] = {{9001, "Market Order"}};
    // A different text under a taken id is refused, and the first text stays.
    EXPECT_THROW(plat::Resources::AddStrings(kClash), std::logic_error);
    EXPECT_EQ(plat::Resources::LoadString(9001), "Limit Order ( LMT )");
}

TEST(Resources, AMenuTableBuildsPopupsWithIdsChecksAndGrayedItems) {
    plat::Resources::AddMenus(kMenus);
    const std::unique_ptr<QMenu> menu = plat::Resources::LoadMenu(kChartMenuId);
    ASSERT_NE(menu, nullptr);
    // Only the two top-level popups are actions of the root; their items live in the submenus.
    EXPECT_EQ(menu->actions().size(), 2);
    QMenu* chart = plat::GetSubMenu(*menu, 0);
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(chart->title(), QStringLiteral("Chart"));
    const QList<QAction*> items = chart->actions();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0]->text(), QStringLiteral("&Delete\tDel"));  // Qt shows '&' and '\t' as Windows does
    EXPECT_EQ(plat::MenuItemId(*items[0]), 34035);
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_FALSE(items[2]->isEnabled());
    // Index 3 is the Indicators popup, which has no command id of its own.
    EXPECT_EQ(plat::MenuItemId(*items[3]), 0) << "a popup carries no command";
    // FindMenuItem searches nested submenus too: 34100 sits two levels down, under Chart and then
    // Indicators.
    QAction* rsi = plat::FindMenuItem(*menu, 34100);
    ASSERT_NE(rsi, nullptr);
    EXPECT_TRUE(rsi->isChecked());
    EXPECT_FALSE(plat::FindMenuItem(*menu, 34101)->isChecked());
    // Index 2 is past the two popups, so no submenu is found.
    EXPECT_EQ(plat::GetSubMenu(*menu, 2), nullptr);

    // Each load is a fresh menu that the caller may change.
    EXPECT_TRUE(plat::RemoveMenuItem(*menu, 34036));
    // A second removal of the same id finds nothing and answers false.
    EXPECT_FALSE(plat::RemoveMenuItem(*menu, 34036));
    EXPECT_EQ(plat::FindMenuItem(*menu, 34036), nullptr);
    EXPECT_EQ(chart->actions().size(), 3);
    EXPECT_TRUE(plat::CheckMenuItem(*menu, 34101, true));
    EXPECT_TRUE(plat::FindMenuItem(*menu, 34101)->isChecked());
    // A new load still holds 34036, so the removal above changed only that one copy.
    EXPECT_NE(plat::FindMenuItem(*plat::Resources::LoadMenu(kChartMenuId), 34036), nullptr);
    EXPECT_EQ(plat::Resources::LoadMenu(9999), nullptr);
}

TEST(Resources, MalformedMenuTablesAreRefused) {
    // Static because kBad below holds it in a constexpr table, which can only refer to an object
    // of static storage.
    static constexpr plat::MenuItem kUnclosed[] = {{0, "File", MenuFlag::Popup}, {1, "Open"}};
    constexpr plat::MenuItem kUnopened[] = {{1, "Open"}, {0, "", MenuFlag::EndPopup}};
    EXPECT_THROW(plat::BuildMenu(kUnclosed), std::invalid_argument);
    EXPECT_THROW(plat::BuildMenu(kUnopened), std::invalid_argument);
    constexpr plat::MenuResource kBad[] = {{9131, kUnclosed}};
    // AddMenus checks the table when it is added, not only when it is loaded.
    EXPECT_THROW(plat::Resources::AddMenus(kBad), std::invalid_argument);
}

TEST(Resources, APopupAnswersTheChosenCommandOrNone) {
    plat::Resources::AddMenus(kMenus);
    const std::unique_ptr<QMenu> menu = plat::Resources::LoadMenu(kChartMenuId);
    // Index 1 is the Rclick OCO popup, tracked here on its own.
    QMenu& oco = *plat::GetSubMenu(*menu, 1);
    EXPECT_EQ(TrackAndAct(oco, [](QMenu& shown) { ClickItem(shown, 34195); }), 34195);

    // Inserted at position 0, so it becomes the popup's first action.
    plat::InsertMenuItem(oco, 0, 32897, "Edit:  Scalp");
    EXPECT_EQ(plat::MenuItemId(*oco.actions().front()), 32897);
    EXPECT_EQ(TrackAndAct(oco, [](QMenu& shown) { ClickItem(shown, 32897); }), 32897);

    // Escape closes the menu with no choice, so the answer is 0.
    EXPECT_EQ(TrackAndAct(oco, [](QMenu& shown) { QTest::keyClick(&shown, Qt::Key_Escape); }), 0);
}

TEST(Resources, ImagesComeFromFilesOrAsNamedPlaceholders) {
    static const testing_support::TempDir dir;  // the registry keeps the path for the program's life
    static const std::string path = (dir / "banner.png").string();
    QImage picture(3, 2, QImage::Format_RGB32);
    picture.fill(QColor(0, 0, 255));
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    // Rows without a path are drawn as placeholders; a size or a hot spot may be given, as 9542
    // and 9546 do.
    static const plat::ImageResource kImages[] = {
        {9541, plat::ImageKind::Bitmap, "IDB_BANNER", path},
        {9542, plat::ImageKind::Bitmap, "IDB_FLAG", {}, 120, 40},
        {9419, plat::ImageKind::Icon, "IDI_BOLD"},
        {9546, plat::ImageKind::Cursor, "IDC_ARROW_DOWN", {}, 0, 0, {4, 8}},
        {9165, plat::ImageKind::Cursor, "IDC_HAND_OPEN"},
    };
    plat::Resources::AddImages(kImages);

    const QPixmap banner = plat::Resources::LoadBitmap(9541);
    EXPECT_EQ(banner.size(), QSize(3, 2));
    EXPECT_EQ(banner.toImage().pixelColor(1, 1), QColor(0, 0, 255));

    const QImage flag = plat::Resources::LoadBitmap(9542).toImage();
    EXPECT_EQ(flag.size(), QSize(120, 40));
    // The placeholder is not one flat colour: its corner and its middle differ.
    EXPECT_NE(flag.pixelColor(0, 0), flag.pixelColor(60, 20)) << "a frame and the name drawn on it";
    EXPECT_FALSE(plat::Resources::LoadIcon(9419).isNull());
    EXPECT_EQ(plat::Resources::LoadCursor(9546)->hotSpot(), QPoint(4, 8));
    // A cursor row with no hot spot gets 16,16.
    EXPECT_EQ(plat::Resources::LoadCursor(9165)->hotSpot(), QPoint(16, 16));

    // Kinds are separate: an icon id is no bitmap.
    EXPECT_TRUE(plat::Resources::LoadBitmap(9419).isNull());
    // 9999 was never added: the icon comes back null and the cursor is absent.
    EXPECT_TRUE(plat::Resources::LoadIcon(9999).isNull());
    EXPECT_FALSE(plat::Resources::LoadCursor(9999).has_value());

    constexpr plat::ImageResource kUnreadable[] = {
        {9600, plat::ImageKind::Bitmap, "IDB_NONE", "/no/such.png"}};
    // The image file is read when it is added, so an unreadable path is refused at once.
    EXPECT_THROW(plat::Resources::AddImages(kUnreadable), std::invalid_argument);
    constexpr plat::ImageResource kClash[] = {{9542, plat::ImageKind::Bitmap, "IDB_OTHER"}};
    // 9542 is already taken by IDB_FLAG, so another bitmap under it is refused.
    EXPECT_THROW(plat::Resources::AddImages(kClash), std::logic_error);
}

TEST(Resources, TheSystemsIconsAndCursorsAreAlwaysThere) {
    // These system ids answer without any table having been added.
    for (int id : {IDI_APPLICATION, IDI_ERROR, IDI_QUESTION, IDI_WARNING, IDI_INFORMATION}) {
        EXPECT_FALSE(plat::Resources::LoadIcon(id).isNull()) << id;
    }
    EXPECT_EQ(plat::Resources::LoadCursor(IDC_WAIT)->shape(), Qt::WaitCursor);
    EXPECT_EQ(plat::Resources::LoadCursor(IDC_SIZEWE)->shape(), Qt::SizeHorCursor);
    EXPECT_EQ(plat::Resources::LoadCursor(IDC_HAND)->shape(), Qt::PointingHandCursor);
}

}  // namespace
