/*
 * Drives a PictureList on real files in a temporary folder and checks it through its records, its
 * items' texts and its painted pixels. The fixture sets the folder with its trailing separator and
 * calls InitColumns before any test adds files. Paint shows the list, lets pending events run and
 * grabs the widget, and that is what makes the delegate draw items and so read their pictures.
 */
#include "foundation/gui/PictureList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <fstream>
#include <string>
#include <vector>

#include "testing/TempDir.h"

namespace {

void SavePng(const std::filesystem::path& path, int width, int height, QColor color) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    // ASSERT in a void helper ends only the helper; the calling test goes on after a failed save.
    ASSERT_TRUE(image.save(QString::fromStdString(path.string()), "PNG"));
}

// The smallest rectangle of the widget's pixels of the colour; empty when
// there is none.
QRect Find(const QImage& image, QColor color) {
    QRect found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixelColor(x, y) == color) {
                // Uniting with the default null QRect answers the other rectangle, so the first
                // match starts the bounds.
                found |= QRect(x, y, 1, 1);
            }
        }
    }
    return found;
}

class PictureListTest : public ::testing::Test {
protected:
    PictureListTest() {
        m_list.SetFolder(m_dir.Path().string() + "/");
        m_list.InitColumns();
        // 120 pixels high: in list mode far fewer than 42 rows fit, which leaves the last items
        // undrawn until scrolled to.
        m_list.resize(200, 120);
    }

    std::string PathOf(const std::string& name) const { return (m_dir / name).string(); }

    // Shows the list and paints it as the screen would.
    QImage Paint() {
        m_list.show();
        // processEvents lets the layout and paint events queued by show run before grab renders
        // the widget.
        QApplication::processEvents();
        return m_list.grab().toImage();
    }

    testing_support::TempDir m_dir;
    PictureList m_list;
};

TEST_F(PictureListTest, AddsFilesUpToTheLongestName) {
    const std::string folder = m_list.Folder();
    // An ASCII name of exactly kMaxFileName characters, folder included.
    const std::string longest = folder + std::string(PictureList::kMaxFileName - folder.size(), 'x');
    // Characters count, not bytes: two bytes a character here.
    std::string wide = folder;
    // Appends two-byte characters until the name holds kMaxFileName characters in nearly twice as
    // many bytes, so a count of bytes would refuse it.
    while (wide.size() < folder.size() + 2 * (PictureList::kMaxFileName - folder.size())) {
        wide += "\xc3\xa9";
    }
    EXPECT_EQ(m_list.AddPicture(PathOf("a.png")), 0);
    EXPECT_EQ(m_list.AddPicture(longest), 1);
    EXPECT_EQ(m_list.AddPicture(wide), 2);
    EXPECT_EQ(m_list.AddPicture(longest + "x"), -1);
    EXPECT_EQ(m_list.AddPicture(wide + "x"), -1);
    EXPECT_EQ(m_list.count(), 3);
    ASSERT_NE(m_list.ItemRecord(1), nullptr);
    EXPECT_EQ(m_list.ItemRecord(1)->fileName, longest);
    EXPECT_FALSE(m_list.ItemRecord(1)->loaded);
    // Only three items were added, so index 3 has no item and no record.
    EXPECT_EQ(m_list.ItemRecord(3), nullptr);

    m_list.FreePictures();
    EXPECT_EQ(m_list.count(), 0);
}

TEST_F(PictureListTest, IconModeShowsNamesWithoutTheFolderAndListModeFullPaths) {
    m_list.AddPicture(PathOf("flag.png"));
    m_list.AddPicture("/elsewhere/flag.png");
    // Changing the folder after adding still changes what every item shows, since the text is
    // built when asked.
    m_list.SetFolder("/x/");
    m_list.AddPicture("/x/y/x/pic.png");

    m_list.setViewMode(QListView::IconMode);
    // This path contains neither folder and shows unchanged.
    EXPECT_EQ(m_list.item(1)->text(), "/elsewhere/flag.png");
    EXPECT_EQ(m_list.item(2)->text(), "ypic.png") << "every occurrence goes";
    m_list.SetFolder(m_dir.Path().string() + "/");
    EXPECT_EQ(m_list.item(0)->text(), "flag.png");

    m_list.setViewMode(QListView::ListMode);
    EXPECT_EQ(m_list.item(0)->text(), QString::fromStdString(PathOf("flag.png")));
}

TEST_F(PictureListTest, SelectedFileIsTheLastSelectedItem) {
    for (const char* name : {"a.png", "b.png", "c.png"}) {
        m_list.AddPicture(PathOf(name));
    }
    m_list.clearSelection();
    EXPECT_EQ(m_list.GetSelectedFileName(), "");
    m_list.item(2)->setSelected(true);
    m_list.item(0)->setSelected(true);
    // Item 2 has the higher index, so it wins although item 0 was selected last.
    EXPECT_EQ(m_list.GetSelectedFileName(), PathOf("c.png"));
    m_list.item(2)->setSelected(false);
    EXPECT_EQ(m_list.GetSelectedFileName(), PathOf("a.png"));
}

TEST_F(PictureListTest, ReadsPicturesOnTheirFirstDrawingOnly) {
    SavePng(m_dir / "red.png", 8, 4, Qt::red);
    std::ofstream(m_dir / "bad.png") << "no picture";
    m_list.setViewMode(QListView::ListMode);
    m_list.AddPicture(PathOf("red.png"));
    m_list.AddPicture(PathOf("bad.png"));
    // Forty more rows than the list can show, so the last ones stay undrawn until scrolled into
    // view.
    for (int i = 0; i < 40; ++i) {
        m_list.AddPicture(PathOf("red.png"));
    }
    EXPECT_FALSE(m_list.ItemRecord(0)->loaded) << "adding reads nothing";

    Paint();
    EXPECT_TRUE(m_list.ItemRecord(0)->loaded);
    EXPECT_FALSE(m_list.ItemRecord(0)->picture.IsEmpty());
    // bad.png is not a picture, yet its record is marked as loaded.
    EXPECT_TRUE(m_list.ItemRecord(1)->loaded) << "marked although it failed";
    EXPECT_TRUE(m_list.ItemRecord(1)->picture.IsEmpty());
    EXPECT_FALSE(m_list.ItemRecord(41)->loaded) << "not drawn yet";

    // A file that failed is not read again, even when it has become a picture.
    SavePng(m_dir / "bad.png", 8, 4, Qt::red);
    Paint();
    EXPECT_TRUE(m_list.ItemRecord(1)->picture.IsEmpty());

    // Scrolling brings item 41 into view, so the next paint draws and reads it.
    m_list.scrollToBottom();
    Paint();
    EXPECT_TRUE(m_list.ItemRecord(41)->loaded);
}

TEST_F(PictureListTest, StretchesEachPictureIntoTheIconArea) {
    SavePng(m_dir / "red.png", 8, 4, Qt::red);
    m_list.AddPicture(PathOf("red.png"));
    QPalette palette = m_list.palette();
    palette.setColor(QPalette::Base, QColor(0, 255, 0));
    // A green Base tells the item's own background apart from the white the list paints beneath
    // it.
    m_list.setPalette(palette);

    m_list.setViewMode(QListView::IconMode);
    QImage image = Paint();
    // visualItemRect is in viewport coordinates, while grab images the whole widget, frame
    // included, hence the shift.
    const QRect item = m_list.visualItemRect(m_list.item(0)).translated(m_list.viewport()->pos());
    const QRect icon = Find(image, Qt::red);
    // The 8 by 4 picture fills the whole 32 by 32 icon area, its shape not kept.
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_TRUE(item.contains(icon));
    EXPECT_EQ(image.pixelColor(item.left(), item.bottom()), QColor(0, 255, 0)) << "the item's ground";
    // A point near the viewport's bottom right, past the only item.
    const QPoint outside = m_list.viewport()->geometry().bottomRight() - QPoint(2, 2);
    EXPECT_EQ(image.pixelColor(outside), QColor(Qt::white)) << "the list's ground";

    m_list.setViewMode(QListView::ListMode);
    image = Paint();
    // In list mode the same picture fills the 16 by 16 area.
    EXPECT_EQ(Find(image, Qt::red).size(), QSize(16, 16));
}

}  // namespace
