/*
 * Tests the Crateswap dialog by handing it a work function that receives a status sink and a
 * cancel flag and returns success. Start runs that work while the GUI thread keeps processing
 * events, which the busy-waiting work in these tests needs, and the sink's Progress and Final
 * texts become the dialog's status text. The OK button stays disabled until the work has ended.
 * Closing while the work runs sets the cancel flag and puts the close off until the work stops.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <filesystem>

#include "companions/crateswap/CrateswapDlg.h"
#include "testing/Eventually.h"

namespace {

using crateswap::CrateswapDlg;

// Runs the GUI's events until the condition holds.
bool Until(const std::function<bool()>& condition) {
    // Processes pending events before every check, so status posted from the work reaches the
    // dialog while Eventually retries.
    return testing_support::Eventually([&] {
        QApplication::processEvents();
        return condition();
    });
}

QPushButton* OkButton(CrateswapDlg& dialog) {
    // Takes the dialog's first QPushButton child as its OK button.
    return dialog.findChild<QPushButton*>();
}

TEST(CrateswapDlgTest, ShowsTheWorkAndEnablesOkWithItsFinalText) {
    // Holds the work after its first progress text so the test can check the dialog in mid-work.
    std::atomic<bool> release{false};
    CrateswapDlg dialog([&](crateswap::StatusSink& sink, const std::atomic<bool>&) {
        sink.Progress("Updating a.exe");
        while (!release) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        sink.Final("Finished.");
        return true;
    });
    dialog.show();
    EXPECT_EQ(dialog.windowTitle(), "Crateswap");
    EXPECT_EQ(dialog.StatusText(), "Initializing");
    EXPECT_FALSE(OkButton(dialog)->isEnabled());
    dialog.Start();
    ASSERT_TRUE(Until([&] { return dialog.StatusText() == "Updating a.exe"; }));
    EXPECT_FALSE(OkButton(dialog)->isEnabled());
    release = true;
    ASSERT_TRUE(Until([&] { return !dialog.IsWorking(); }));
    EXPECT_EQ(dialog.StatusText(), "Finished.");
    EXPECT_TRUE(OkButton(dialog)->isEnabled());
    EXPECT_TRUE(dialog.Succeeded());
    const std::filesystem::path folder(KOV_TEST_ARTEFACTS);
    std::filesystem::create_directories(folder);
    // Saves a screenshot of the finished dialog into the folder named by KOV_TEST_ARTEFACTS.
    dialog.grab().save(QString::fromStdString((folder / "crateswap-dialog.png").string()));
    OkButton(dialog)->click();
    EXPECT_FALSE(dialog.isVisible());
}

TEST(CrateswapDlgTest, ItsMenuOpensTheAboutBox) {
    CrateswapDlg dialog([](crateswap::StatusSink&, const std::atomic<bool>&) { return true; });
    dialog.show();
    EXPECT_EQ(dialog.contextMenuPolicy(), Qt::ActionsContextMenu);
    auto* about = dialog.findChild<QAction*>("about");
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->text(), "&About Crateswap...");
    QString title;
    QString text;
    // trigger blocks in the about box's modal loop, so this zero-delay timer runs inside that
    // loop, reads the box and accepts it, which lets trigger return.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        box->accept();
    });
    about->trigger();
    EXPECT_EQ(title, "About Crateswap");
    EXPECT_EQ(text, "Crateswap Version 1.0");
}

TEST(CrateswapDlgTest, ClosingWhileWorkingCancelsAndClosesOnceTheWorkHasStopped) {
    std::atomic<bool> sawCancel{false};
    CrateswapDlg dialog([&](crateswap::StatusSink& sink, const std::atomic<bool>& cancel) {
        while (!cancel) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        sawCancel = true;
        // Keeps the work running for a while after it has seen the cancel flag.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        sink.Final("Cancelled. Nothing was replaced.");
        return false;
    });
    dialog.show();
    dialog.Start();
    dialog.close();
    EXPECT_TRUE(dialog.isVisible());  // not while the work still runs
    ASSERT_TRUE(Until([&] { return !dialog.isVisible(); }));
    EXPECT_TRUE(sawCancel);
    EXPECT_FALSE(dialog.IsWorking());
    EXPECT_FALSE(dialog.Succeeded());
}

}  // namespace
