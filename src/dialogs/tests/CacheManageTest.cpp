/*
 * Tests the cache manager dialog against a fake back end whose settings prefix names the cache
 * folder and whose connection code sets the edition. Each test writes files of known size and
 * modification day, then runs the dialog modally. A Drive callback reads the rows as "name | date
 * | size", selects rows and presses buttons. Afterwards the test checks which files remain on
 * disk. Sizes are compared through FormatByteSize, so the tests hold whatever units it uses.
 */
#include "dialogs/CacheManage.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QTreeWidget>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "dialogs/tests/DialogActs.h"
#include "foundation/Folders.h"
#include "foundation/Formatting.h"
#include "foundation/SettingsStore.h"
#include "platform/gui/SliderControl.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"
#include "trading/tests/FakeBackEnd.h"
#include "ui/MessageBoxDontAsk.h"

namespace fs = std::filesystem;

namespace {

using dialog_testing::Drive;
using dialog_testing::Press;
using Strings = std::vector<std::string>;

constexpr int kForexConn = 0x10001;
constexpr int kStocksConn = 0x20003;
constexpr int kFuturesConn = 0x30004;

// The futures broker's contracts: 17 is "ES", 18 "NQ"; 99 has no name.
class ContractsBackEnd : public trading_testing::FakeBackEnd {
public:
    explicit ContractsBackEnd(int conn) : FakeBackEnd(TRAPI::CreateConn(conn)) {}
    // Any other id has no name and any other name gets -1, as folder "99" relies on.
    std::string GetContractName(int id) override { return id == 17 ? "ES" : id == 18 ? "NQ" : ""; }
    int GetContractId(const std::string& name) override { return name == "ES" ? 17 : name == "NQ" ? 18 : -1; }
};

class CacheManageTest : public ::testing::Test {
protected:
    void LogIn(int conn, const std::string& prefix) {
        m_api = std::make_shared<ContractsBackEnd>(conn);
        m_api->GetAnswers().settingsPrefix = prefix;
        // The prefix names the folder: "PLYX_" gives "PLYX_Cache" in the data folder. It is
        // created so the dialog finds it even with no files.
        m_folder = GetDataFolder(false) / (prefix + "Cache");
        fs::create_directories(m_folder);
    }
    // A file of the size written at a day of 2009 (noon).
    static void Write(const fs::path& file, std::size_t size, int day) {
        // Parent folders are made first, so files in subfolders can be written.
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << std::string(size, 'x');
        fs::last_write_time(file, TimeOf(day));
    }
    static fs::file_time_type TimeOf(int day) {
        // Goes through time_t to the file clock, which last_write_time takes.
        const std::time_t time = plat::OleDate(2009, 1, day, 12, 0, 0).ToTimeT().value();
        return std::chrono::file_clock::from_sys(std::chrono::system_clock::from_time_t(time));
    }
    static std::string DayText(int day) {
        return plat::OleDate(2009, 1, day, 12, 0, 0).Format("%a, %b %d, %Y");
    }

    static Strings Rows(DLG_CacheManage& dialog) {
        auto& list = dialog.Item<QTreeWidget>(IDC_CACHE_LIST);
        Strings rows;
        for (int row = 0; row < list.topLevelItemCount(); ++row) {
            const QTreeWidgetItem* item = list.topLevelItem(row);
            rows.push_back((item->text(0) + " | " + item->text(1) + " | " + item->text(2)).toStdString());
        }
        return rows;
    }
    // Clears first, so exactly the given rows end up selected.
    static void Select(DLG_CacheManage& dialog, const std::vector<int>& rows) {
        auto& list = dialog.Item<QTreeWidget>(IDC_CACHE_LIST);
        list.clearSelection();
        for (const int row : rows) {
            list.topLevelItem(row)->setSelected(true);
        }
    }
    // Deletions run without the question from here on, as after "Don't ask
    // me again" with Yes.
    static void RememberYes() { WriteStringSetting("CACHE_DELETE_OK", "01000006"); }

    testing_support::TestEnvironment m_environment;
    testing_support::ScopedServices m_services;
    std::shared_ptr<ContractsBackEnd> m_api;
    fs::path m_folder;
};

TEST_F(CacheManageTest, ASymbolsSeriesMakeOneRowWithTheirSumAndLatestTime) {
    LogIn(kForexConn, "PLYX_");
    // EURUSD sums to 1000 + 3000 = 4000 and shows its later day, 9. The "%2F" key is shown as
    // "GBP/USD", and the total is 4000 + 500 = 4500.
    Write(m_folder / "EURUSD_5.bin", 1000, 3);
    Write(m_folder / "EURUSD_1440.bin", 3000, 9);
    Write(m_folder / "GBP%2FUSD_5.bin", 500, 4);
    Write(m_folder / "EURUSD_5.bak", 7000, 4);            // no ".bin": neither listed nor counted
    Write(m_folder / "notes" / "USDJPY_5.bin", 7000, 4);  // in a folder: not the forex edition's
    DLG_CacheManage dialog(m_api);
    auto driver = Drive<DLG_CacheManage>([&](DLG_CacheManage& shown) {
        EXPECT_EQ(shown.windowTitle().toStdString(), "Manage Cache");
        EXPECT_EQ(Rows(shown), (Strings{"EURUSD | " + DayText(9) + " | " + FormatByteSize(4000),
                                        "GBP/USD | " + DayText(4) + " | " + FormatByteSize(500)}));
        EXPECT_EQ(shown.GetDlgItemText(IDC_CACHE_TOTAL), "Total cache size: " + FormatByteSize(4500));
        EXPECT_TRUE(shown.GetDlgItem(IDC_CACHE_HISTORY_SIZE)->isVisible());
        dialog_testing::KeepPicture(shown, "cache-manager-forex");
        Press(shown, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
}

TEST_F(CacheManageTest, DeletingARowRemovesOnlyThatSymbolsSeriesFiles) {
    LogIn(kForexConn, "PLYX_");
    RememberYes();
    // These make four rows: EUR (two files), EURUSD, GBP/USD and GBP/USDX. The ".keep" file is not
    // listed.
    for (const char* name : {"EUR_5.bin", "EUR_1440.bin", "EURUSD_5.bin", "EUR_5.bin.keep", "GBP%2FUSD_5.bin",
                             "GBP%2FUSDX_5.bin"}) {
        Write(m_folder / name, 10, 2);
    }
    DLG_CacheManage dialog(m_api);
    auto driver = Drive<DLG_CacheManage>([&](DLG_CacheManage& shown) {
        ASSERT_EQ(Rows(shown).size(), 4u);  // EUR, EURUSD, GBP/USD, GBP/USDX
        // Rows 0 and 2 are EUR and GBP/USD.
        Select(shown, {0, 2});
        Press(shown, IDC_CACHE_DELETE);
        EXPECT_EQ(Rows(shown), (Strings{"EURUSD | " + DayText(2) + " | " + FormatByteSize(10),
                                        "GBP/USDX | " + DayText(2) + " | " + FormatByteSize(10)}));
        // Cancel does not undo the deletion; the files are already gone when DoModal returns.
        Press(shown, IDCANCEL);
    });
    dialog.DoModal();
    EXPECT_FALSE(fs::exists(m_folder / "EUR_5.bin"));
    EXPECT_FALSE(fs::exists(m_folder / "EUR_1440.bin"));
    EXPECT_FALSE(fs::exists(m_folder / "GBP%2FUSD_5.bin")) << "by its escaped key";
    EXPECT_TRUE(fs::exists(m_folder / "EURUSD_5.bin")) << "another symbol beginning alike";
    EXPECT_TRUE(fs::exists(m_folder / "GBP%2FUSDX_5.bin"));
    EXPECT_TRUE(fs::exists(m_folder / "EUR_5.bin.keep"));
}

TEST_F(CacheManageTest, TheQuestionGuardsTheDeletionAndTheKeysWorkAnywhere) {
    LogIn(kStocksConn, "DRV_");
    Write(m_folder / "IBM_1440.bin", 10, 2);
    Write(m_folder / "MSFT_1440.bin", 10, 2);
    DLG_CacheManage dialog(m_api);
    std::string question;
    auto driver = Drive<DLG_CacheManage>([&](DLG_CacheManage& shown) {
        EXPECT_FALSE(shown.GetDlgItem(IDC_CACHE_HISTORY_SIZE)->isVisible()) << "forex only";
        const QWidget& total = *shown.GetDlgItem(IDC_CACHE_TOTAL);
        const QWidget& list = *shown.GetDlgItem(IDC_CACHE_LIST);
        // With the slider hidden, the total sits 4 pixels below the list and the dialog ends 7
        // below the total.
        EXPECT_EQ(total.y(), list.geometry().bottom() + 1 + 4);
        EXPECT_EQ(shown.height(), total.geometry().bottom() + 1 + 7);
        dialog_testing::KeepPicture(shown, "cache-manager-stocks");

        // Ctrl+A selects every row; No keeps the files.
        QTest::keyClick(shown.GetDlgItem(IDOK), Qt::Key_A, Qt::ControlModifier);
        EXPECT_EQ(shown.Item<QTreeWidget>(IDC_CACHE_LIST).selectedItems().size(), 2);
        {
            // Each scoped Drive answers the message box that the key or press inside its braces
            // raises.
            auto no = Drive<plat::Dialog>([&](plat::Dialog& box) {
                question = box.windowTitle().toStdString();
                Press(box, IDNO);
            });
            QTest::keyClick(shown.GetDlgItem(IDC_CACHE_LIST), Qt::Key_Delete);
        }
        EXPECT_EQ(Rows(shown).size(), 2u);
        // Yes with "Don't ask me again" deletes, and is remembered.
        {
            auto yes = Drive<plat::Dialog>([&](plat::Dialog& box) {
                box.CheckDlgButton(IDC_MSGBOX_DONTASK, BST_CHECKED);
                Press(box, IDYES);
            });
            Select(shown, {0});
            Press(shown, IDC_CACHE_DELETE);
        }
        EXPECT_EQ(Rows(shown).size(), 1u);
        Select(shown, {0});
        // With "Don't ask me again" checked earlier, this Delete removes the last row without a
        // box.
        QTest::keyClick(shown.GetDlgItem(IDC_CACHE_LIST), Qt::Key_Delete);  // no question now
        EXPECT_TRUE(Rows(shown).empty());
        EXPECT_EQ(shown.GetDlgItemText(IDC_CACHE_TOTAL), "Total cache size: " + FormatByteSize(0));
        Press(shown, IDOK);
    });
    dialog.DoModal();
    EXPECT_EQ(question, "Confirm Delete");
    EXPECT_FALSE(fs::exists(m_folder / "IBM_1440.bin"));
}

TEST_F(CacheManageTest, FuturesContractFoldersAreListedByNameAndRemovedWithoutFollowingLinks) {
    LogIn(kFuturesConn, "GVX_");
    RememberYes();
    Write(m_folder / "ESZ9_1440.bin", 100, 2);
    Write(m_folder / "ESH0_5.bin", 100, 3);
    // Folder "17" is contract ES, and its files, the nested one included, give 1000 + 24 = 1224.
    // The linked folder's 10 bytes, folder "99" (no name) and the top-level ".bin" files are in
    // neither the row nor the total.
    Write(m_folder / "17" / "daily.fut", 1000, 5);
    Write(m_folder / "17" / "deep" / "more.cot", 24, 1);
    Write(m_folder / "99" / "orphan.fut", 5000, 6);  // no contract of that id
    const fs::path outside = m_environment.Root() / "outside";
    Write(outside / "precious.dat", 10, 1);
    fs::create_directory_symlink(outside, m_folder / "17" / "link");
    // Set after the writes, since adding files changes a folder's time, so the row shows day 5.
    fs::last_write_time(m_folder / "17", TimeOf(5));
    DLG_CacheManage dialog(m_api);
    auto driver = Drive<DLG_CacheManage>([&](DLG_CacheManage& shown) {
        EXPECT_EQ(Rows(shown), (Strings{"ES | " + DayText(5) + " | " + FormatByteSize(1224)}))
            << "the files of the linked folder are not counted";
        EXPECT_EQ(shown.GetDlgItemText(IDC_CACHE_TOTAL), "Total cache size: " + FormatByteSize(1224));
        Select(shown, {0});
        Press(shown, IDC_CACHE_DELETE);
        EXPECT_TRUE(Rows(shown).empty());
        Press(shown, IDOK);
    });
    dialog.DoModal();
    // Deleting ES removes folder 17 and ESZ9_1440.bin. The link is removed without its target, so
    // precious.dat survives.
    EXPECT_FALSE(fs::exists(m_folder / "17"));
    EXPECT_FALSE(fs::exists(m_folder / "ESZ9_1440.bin"));
    EXPECT_TRUE(fs::exists(m_folder / "99" / "orphan.fut"));
    EXPECT_TRUE(fs::exists(outside / "precious.dat"));
}

TEST_F(CacheManageTest, TheSliderSetsTheHistoryRequestSize) {
    LogIn(kForexConn, "PLYX_");
    DLG_CacheManage dialog(m_api);
    auto driver = Drive<DLG_CacheManage>([&](DLG_CacheManage& shown) {
        auto& slider = shown.Item<plat::SliderControl>(IDC_CACHE_HISTORY_SIZE);
        // The request size starts at 2400 while the slider starts at 250000. Home and End then set
        // 250000 and 3000.
        EXPECT_EQ(shown.HistoryRequestSize(), 2400);
        EXPECT_EQ(slider.value(), 250000) << "2400 lies beyond the \"Less\" end";
        slider.setFocus();
        QTest::keyClick(&slider, Qt::Key_Home);  // up to "More"
        EXPECT_EQ(shown.HistoryRequestSize(), 250000);
        QTest::keyClick(&slider, Qt::Key_End);
        EXPECT_EQ(shown.HistoryRequestSize(), 3000);
        Press(shown, IDOK);
    });
    dialog.DoModal();
    std::int32_t stored = 0;
    // OK writes the slider's last value to the setting, read back here as one int.
    ReadSetting("VAL_DATA_REQUEST_NUM", &stored, sizeof stored, SettingType::Ints, 1);
    EXPECT_EQ(stored, 3000);
}

}  // namespace
