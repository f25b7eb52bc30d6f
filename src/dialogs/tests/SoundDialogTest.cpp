/*
 * Tests run SoundDialog over a SoundEvents table whose files sit in two folders under the test
 * root: media and own. The fixture creates the files, then stores the default sounds as the
 * program does at start. Each test clicks event rows in the tree, picks combo entries and presses
 * buttons. Afterwards it compares the in-memory table with what a freshly built table reads back
 * from the store, which shows whether OK committed the dialog's working copy and whether Cancel
 * left both unchanged. The file chooser and sound player come from ScopedServices and record what
 * they were asked for.
 */
#include "dialogs/SoundDialog.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTreeWidget>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/tests/DialogActs.h"
#include "foundation/SoundEvents.h"
#include "platform/SoundPlayer.h"
#include "platform/gui/ComboBoxControl.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "ui/tests/UserActs.h"

namespace fs = std::filesystem;

namespace {

using dialog_testing::Drive;
using dialog_testing::Press;
using Strings = std::vector<std::string>;

class SoundDialogTest : public ::testing::Test {
protected:
    SoundDialogTest() {
        // readme.txt is absent from the combo entries expected later, while Alarm.WAV is listed,
        // so files are chosen by a .wav extension in any letter case.
        for (const char* name :
             {"chimes.wav", "ding.wav", "tada.wav", "ringout.wav", "Alarm.WAV", "readme.txt"}) {
            Touch(m_media / name);
        }
        // This file lies in the own folder, and no entry for it appears in the combo list.
        Touch(m_own / "order-filled.wav");
        // As at the program's start: the defaults are stored, and read by the dialog.
        m_events.SetDefaultSounds();
    }

    static void Touch(const fs::path& file) {
        fs::create_directories(file.parent_path());
        // Only existence matters; the parent folders are created first so the stream can open.
        std::ofstream(file) << "RIFF";
    }
    std::string Media(const char* name) const { return (m_media / name).string(); }
    // The files a new table reads from the registry, as the next run does.
    std::vector<std::string> StoredFiles() const {
        // A second table built on the same folders sees only what was written to the store, not
        // m_events' in-memory state.
        SoundEvents again(m_media, m_own);
        again.SetDefaultSounds();
        std::vector<std::string> files;
        for (const SoundEvent& event : again.Events()) {
            files.push_back(event.waveFile);
        }
        return files;
    }
    std::vector<std::string> TableFiles() const {
        std::vector<std::string> files;
        for (const SoundEvent& event : m_events.Events()) {
            files.push_back(event.waveFile);
        }
        return files;
    }

    static QTreeWidget& Events(SoundDialog& dialog) { return dialog.Item<QTreeWidget>(IDC_SOUND_EVENTS); }
    static void ClickEvent(SoundDialog& dialog, int row) {
        QTreeWidget& list = Events(dialog);
        // Scrolling first keeps the row's rectangle inside the viewport, so the click at its
        // centre selects that row.
        list.scrollToItem(list.topLevelItem(row));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.topLevelItem(row)).center());
    }
    // A click where no row is, on a list made taller to leave room for one.
    static void ClickOffTheRows(SoundDialog& dialog) {
        QTreeWidget& list = Events(dialog);
        // Growing the list by 60 pixels leaves a free strip under the last row. The click goes 5
        // pixels below that row's bottom and 30 pixels in, and the ASSERT checks that the point is
        // still inside the viewport.
        list.resize(list.width(), list.height() + 60);
        const QRect last = list.visualItemRect(list.topLevelItem(list.topLevelItemCount() - 1));
        const QPoint below(last.left() + 30, last.bottom() + 5);
        ASSERT_LT(below.y(), list.viewport()->height()) << "the list shows a free line below its rows";
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, below);
    }
    static std::string Chosen(SoundDialog& dialog) {
        const plat::ComboBoxControl& combo = dialog.Combo(IDC_SOUND_FILE);
        // The text of the selected entry; "(None)" stands for no file.
        return combo.GetLBText(combo.GetCurSel());
    }
    static bool FileControlsEnabled(SoundDialog& dialog) {
        return dialog.GetDlgItem(IDC_SOUND_FILE)->isEnabled() &&
               dialog.GetDlgItem(IDC_SOUND_PLAY)->isEnabled() &&
               dialog.GetDlgItem(IDC_SOUND_BROWSE)->isEnabled();
    }
    static void Choose(SoundDialog& dialog, const std::string& text) {
        plat::ComboBoxControl& combo = dialog.Combo(IDC_SOUND_FILE);
        // FindStringExact with -1 searches the whole list. PickEntry then selects the match as a
        // user would, so the dialog's change handling runs.
        ui_testing::PickEntry(combo, combo.FindStringExact(-1, text));
    }

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
    // Members initialize in declaration order, so m_environment must come before these paths, and
    // these paths before m_events, which is built from them.
    fs::path m_media = m_environment.Root() / "media";
    fs::path m_own = m_environment.Root() / "own";
    SoundEvents m_events{m_media, m_own};
};

TEST_F(SoundDialogTest, TheEventsShowTheirDefaultSoundsAndAFileIsChosenPerEvent) {
    SoundDialog dialog(m_events);
    auto driver = Drive<SoundDialog>([&](SoundDialog& shown) {
        EXPECT_EQ(shown.windowTitle().toStdString(), "Sound Events");
        QTreeWidget& list = Events(shown);
        Strings labels;
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            labels.push_back(list.topLevelItem(row)->text(1).toStdString());
        }
        EXPECT_EQ(labels, (Strings{"Market Updated", "New Price Bar", "New Buy Signal", "New Sell Signal",
                                   "Order Filled", "Q Calc Done"}));
        // The working copy is indexed by event row; an empty string means no sound, as for Market
        // Updated.
        EXPECT_EQ(shown.WorkingFiles(),
                  (Strings{"", Media("chimes.wav"), Media("ringout.wav"), Media("ringout.wav"),
                           Media("ding.wav"), Media("tada.wav")}));
        EXPECT_EQ(ui_testing::EntriesOf(shown.Combo(IDC_SOUND_FILE)),
                  (Strings{"(None)", Media("Alarm.WAV"), Media("chimes.wav"), Media("ding.wav"),
                           Media("ringout.wav"), Media("tada.wav")}));
        EXPECT_EQ(Chosen(shown), "(None)");
        // The file controls stay disabled until an event is selected, and the combo shows "(None)"
        // meanwhile.
        EXPECT_FALSE(FileControlsEnabled(shown)) << "until an event is clicked";
        dialog_testing::KeepPicture(shown, "sound-events");

        ClickEvent(shown, 4);
        EXPECT_TRUE(FileControlsEnabled(shown));
        EXPECT_EQ(Chosen(shown), Media("ding.wav"));
        Choose(shown, Media("Alarm.WAV"));
        EXPECT_EQ(shown.WorkingFiles()[4], Media("Alarm.WAV"));

        ClickEvent(shown, 2);
        Choose(shown, "(None)");
        EXPECT_EQ(shown.WorkingFiles()[2], "");
        // Row data under UserRole picks the row's picture: 0 once the file is cleared, positive
        // while the row has a file.
        EXPECT_EQ(list.topLevelItem(2)->data(0, Qt::UserRole).toInt(), 0) << "the no-sound picture";
        EXPECT_GT(list.topLevelItem(4)->data(0, Qt::UserRole).toInt(), 0);

        // A click off the rows clears the selection, and the file controls become disabled again.
        ClickOffTheRows(shown);
        EXPECT_FALSE(FileControlsEnabled(shown));
        Press(shown, IDOK);
    });
    ASSERT_EQ(dialog.DoModal(), IDOK);
    // Only rows 2 and 4 differ from the defaults; OK must put the working copy into both the table
    // and the store.
    const Strings expected{
        "", Media("chimes.wav"), "", Media("ringout.wav"), Media("Alarm.WAV"), Media("tada.wav")};
    EXPECT_EQ(TableFiles(), expected);
    EXPECT_EQ(StoredFiles(), expected) << "kept in the sound scheme";
}

TEST_F(SoundDialogTest, DefaultsThenCancelChangesNothing) {
    // SetWaveFiles changes the table and RegisterScheme stores it, so StoredFiles sees these
    // custom files before the dialog opens.
    m_events.SetDefaultSounds();
    m_events.SetWaveFiles({"", Media("Alarm.WAV"), "", "", "", ""});
    m_events.RegisterScheme();
    SoundDialog dialog(m_events);
    auto driver = Drive<SoundDialog>([&](SoundDialog& shown) {
        ClickEvent(shown, 1);
        EXPECT_EQ(Chosen(shown), Media("Alarm.WAV"));
        // Defaults rewrites the whole working copy and moves the combo to the selected event's
        // default file.
        Press(shown, IDC_SOUND_DEFAULTS);
        EXPECT_EQ(Chosen(shown), Media("chimes.wav")) << "the selected event's new file";
        EXPECT_EQ(shown.WorkingFiles(),
                  (Strings{"", Media("chimes.wav"), Media("ringout.wav"), Media("ringout.wav"),
                           Media("ding.wav"), Media("tada.wav")}));
        Press(shown, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    // After Cancel, neither the table nor the store takes the defaults shown in the dialog.
    const Strings kept{"", Media("Alarm.WAV"), "", "", "", ""};
    EXPECT_EQ(TableFiles(), kept);
    EXPECT_EQ(StoredFiles(), kept);
}

TEST_F(SoundDialogTest, AFileFromElsewhereIsChosenByBrowsingAndOfferedAgainNextTime) {
    const fs::path elsewhere = m_environment.Root() / "my sounds" / "bell.wav";
    Touch(elsewhere);
    // Queues the path the next file request returns, a file outside the media folder.
    m_services.FileChooser().Choose({elsewhere});
    {
        SoundDialog dialog(m_events);
        auto driver = Drive<SoundDialog>([&](SoundDialog& shown) {
            ClickEvent(shown, 5);
            Press(shown, IDC_SOUND_BROWSE);
            EXPECT_EQ(Chosen(shown), elsewhere.string());
            Press(shown, IDOK);
        });
        ASSERT_EQ(dialog.DoModal(), IDOK);
    }
    ASSERT_EQ(m_services.FileChooser().Requests().size(), 1u);
    const auto& options = m_services.FileChooser().Requests()[0].options;
    // The single request opens in the media folder with one filter, *.wav.
    EXPECT_EQ(options.initialFolder, m_media);
    ASSERT_EQ(options.filters.size(), 1u);
    EXPECT_EQ(options.filters[0].patterns, Strings{"*.wav"});
    EXPECT_EQ(TableFiles()[5], elsewhere.string());

    // A new dialog on the same table must list the browsed path among its combo entries.
    SoundDialog again(m_events);
    auto driver = Drive<SoundDialog>([&](SoundDialog& shown) {
        const plat::ComboBoxControl& combo = shown.Combo(IDC_SOUND_FILE);
        EXPECT_NE(combo.FindStringExact(-1, elsewhere.string()), CB_ERR);
        Press(shown, IDCANCEL);
    });
    again.DoModal();
}

TEST_F(SoundDialogTest, PlayTriesTheChosenFileAndNoneIsSilent) {
    SoundDialog dialog(m_events);
    auto driver = Drive<SoundDialog>([&](SoundDialog& shown) {
        ClickEvent(shown, 0);
        EXPECT_EQ(Chosen(shown), "(None)");
        Press(shown, IDC_SOUND_PLAY);
        ClickEvent(shown, 1);
        Press(shown, IDC_SOUND_PLAY);
        Press(shown, IDCANCEL);
    });
    dialog.DoModal();
    const auto& plays = m_services.SoundPlayer().Plays();
    // Row 0 has no file, so its Play press plays nothing; only row 1's chimes.wav is played.
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].file, m_media / "chimes.wav");
    // SND_ASYNC clear means the play call waits for the sound to finish.
    EXPECT_EQ(plays[0].flags & SND_ASYNC, 0u) << "played to its end";
}

}  // namespace
