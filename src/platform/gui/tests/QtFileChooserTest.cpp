/*
 * Drives the Open, Save and ChooseFolder calls of plat::QtFileChooser through a real QFileDialog.
 * Each test builds a ModalDriver before the call, so its action runs inside the dialog's modal
 * loop. The action checks what the dialog shows and then types an answer or rejects the dialog.
 * The chooser's answer is compared with paths in a temporary folder holding a.bmp, b.bmp and a
 * charts subfolder, and a QMessageBox driver answers the overwrite question.
 */
#include "platform/gui/QtFileChooser.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStandardPaths>
#include <filesystem>
#include <fstream>
#include <future>
#include <stdexcept>

#include "platform/gui/tests/ModalDriver.h"
#include "testing/TempDir.h"

namespace {

using DialogDriver = gui_testing::ModalDriver<QFileDialog>;

QString QtPath(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

// Types names into the dialog's name field and presses its accept button.
void TypeAndAccept(QFileDialog& dialog, const QString& typed) {
    // The name field is found by its object name. If the dialog has no such child, the assertion
    // ends the action and the test fails.
    auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nameEdit, nullptr);
    nameEdit->setText(typed);
    static_cast<QDialog&>(dialog).accept();  // as the Open or Save button does
}

class QtFileChooserTest : public testing::Test {
protected:
    QtFileChooserTest() {
        // Made fresh for each test in its own temporary folder.
        std::ofstream(dir / "a.bmp") << "a";
        std::ofstream(dir / "b.bmp") << "b";
        std::filesystem::create_directory(dir / "charts");
    }

    testing_support::TempDir dir;
    plat::QtFileChooser chooser;
};

TEST_F(QtFileChooserTest, OpenShowsTitleFolderAndFiltersAndAnswersTheChosenFiles) {
    plat::FileDialogOptions options;
    options.title = "Open Picture";
    options.initialFolder = dir.Path();
    // Each filter is shown as its description followed by its space-separated patterns in
    // brackets. An empty pattern list shows as *, and the first filter starts selected.
    options.filters = {{"Bitmap files", {"*.bmp", "*.dib"}}, {"All files", {}}};
    options.allowMultiple = true;
    DialogDriver driver([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Open Picture"));
        EXPECT_EQ(dialog.directory().absolutePath(), QtPath(dir.Path()));
        EXPECT_EQ(dialog.nameFilters(), QStringList({"Bitmap files (*.bmp *.dib)", "All files (*)"}));
        EXPECT_EQ(dialog.selectedNameFilter(), QStringLiteral("Bitmap files (*.bmp *.dib)"));
        // Both quoted names are taken, so Open answers the two files in that order.
        TypeAndAccept(dialog, QStringLiteral("\"a.bmp\" \"b.bmp\""));
    });
    const auto chosen = chooser.Open(options);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(*chosen, (std::vector<std::filesystem::path>{dir / "a.bmp", dir / "b.bmp"}));
}

TEST_F(QtFileChooserTest, CancelAnswersNothing) {
    plat::FileDialogOptions options;
    options.initialFolder = dir.Path();
    // Each driver is scoped to one call, so its timers stop before the next dialog opens.
    const auto cancel = [](QFileDialog& dialog) { dialog.reject(); };
    {
        DialogDriver driver(cancel);
        EXPECT_EQ(chooser.Open(options), std::nullopt);
    }
    {
        DialogDriver driver(cancel);
        EXPECT_EQ(chooser.Save(options), std::nullopt);
    }
    {
        DialogDriver driver(cancel);
        EXPECT_EQ(chooser.ChooseFolder(options), std::nullopt);
    }
}

TEST_F(QtFileChooserTest, SaveOffersTheDefaultNameAndAddsTheDefaultExtension) {
    plat::FileDialogOptions options;
    options.initialFolder = dir.Path();
    options.defaultName = "Chart1.bmp";
    options.defaultExtension = "bmp";
    options.filters = {{"Bitmap files", {"*.bmp"}}};
    DialogDriver driver([&](QFileDialog& dialog) {
        auto* nameEdit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(nameEdit, nullptr);
        EXPECT_EQ(nameEdit->text(), QStringLiteral("Chart1.bmp"));
        // The typed name has no extension, so the chooser appends bmp.
        TypeAndAccept(dialog, QStringLiteral("weekly"));
    });
    EXPECT_EQ(chooser.Save(options), dir / "weekly.bmp");
}

TEST_F(QtFileChooserTest, AFilterWhoseDescriptionNamesItsPatternsShowsThemOnce) {
    struct Case {
        plat::FileFilter filter;
        QString shown;
    };
    // Patterns the description already names are shown once. Semicolons become spaces, (.wav)
    // gains its star and a space before the bracket, and a description without patterns gets them
    // appended.
    const Case cases[] = {
        {{"KOV Live Files (*.kovlv)", {"*.kovlv"}}, "KOV Live Files (*.kovlv)"},
        {{"Tagged Image File Format (*.tif;*.tiff)", {"*.tif", "*.tiff"}},
         "Tagged Image File Format (*.tif *.tiff)"},
        {{"Wave File(.wav)", {"*.wav"}}, "Wave File (*.wav)"},
        {{"All Graphics Formats", {"*.BMP", "*.GIF"}}, "All Graphics Formats (*.BMP *.GIF)"},
    };
    for (const Case& c : cases) {
        plat::FileDialogOptions options;
        options.initialFolder = dir.Path();
        options.filters = {c.filter};
        DialogDriver driver([&](QFileDialog& dialog) {
            EXPECT_EQ(dialog.nameFilters(), QStringList{c.shown});
            dialog.reject();
        });
        // The dialog is rejected, so Save answers nothing.
        EXPECT_FALSE(chooser.Save(options)) << c.filter.description;
    }
}

TEST_F(QtFileChooserTest, WithoutAFolderTheDialogStartsInTheDocumentsOrHomeFolderNotTheCurrentOne) {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString expected = QDir(documents).exists() ? documents : QDir::homePath();
    const QString current = QDir::currentPath();
    // The current folder is moved into charts so that a dialog starting there would show. It is
    // put back after the call.
    ASSERT_TRUE(QDir::setCurrent(QtPath(dir / "charts")));
    DialogDriver driver([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.directory().absolutePath(), QDir(expected).absolutePath());
        dialog.reject();
    });
    EXPECT_FALSE(chooser.Save({}));
    QDir::setCurrent(current);
}

TEST_F(QtFileChooserTest, SaveOverAFileAsksOnlyWhenTold) {
    plat::FileDialogOptions options;
    options.initialFolder = dir.Path();
    for (const bool confirm : {true, false}) {
        SCOPED_TRACE(confirm ? "confirm" : "no confirm");
        options.confirmOverwrite = confirm;
        bool asked = false;
        // a.bmp exists, so Save meets the overwrite question only when confirmOverwrite is set.
        // Clicking Yes accepts it, and either way the answer is a.bmp.
        gui_testing::ModalDriver<QMessageBox> question([&](QMessageBox& box) {
            asked = true;
            box.button(QMessageBox::Yes)->click();
        });
        DialogDriver driver([&](QFileDialog& dialog) { TypeAndAccept(dialog, QStringLiteral("a.bmp")); });
        EXPECT_EQ(chooser.Save(options), dir / "a.bmp");
        EXPECT_EQ(asked, confirm);
    }
}

TEST_F(QtFileChooserTest, ChooseFolderAnswersAFolder) {
    plat::FileDialogOptions options;
    options.title = "Data Folder";
    options.initialFolder = dir.Path();
    DialogDriver driver([&](QFileDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Data Folder"));
        // A full folder path typed in the name field is taken as the choice.
        TypeAndAccept(dialog, QtPath(dir / "charts"));
    });
    EXPECT_EQ(chooser.ChooseFolder(options), dir / "charts");
}

TEST_F(QtFileChooserTest, RefusesToShowADialogOffTheGuiThread) {
    auto opened = std::async(std::launch::async, [&] { return chooser.Open({}); });
    // The chooser throws std::logic_error on the worker, and future::get rethrows it here.
    EXPECT_THROW(opened.get(), std::logic_error);
}

}  // namespace
