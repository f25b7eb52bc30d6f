/*
 * Checks how the document writes and reads its workspace file. The tests cover the byte layout of
 * an empty file, the edition magic and a round trip of several charts. They also cover damaged,
 * truncated, hostile, newer and unreadable files, and charts whose symbols are unavailable. Files
 * are made by saving the fixture's document, optionally patching int32 fields in place, and
 * writing the bytes into a temporary folder; a second KOVDoc or the same document then opens them.
 * Snapshot records what the user sees, so a refused open can be shown to leave the workspace
 * unchanged. The save tests cover failed saves, Save As, recent files and the save question.
 * Prompt answers are queued on the prompter before the call that prompts.
 */
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "workspace/KOVDoc.h"
#include "workspace/WorkspaceFile.h"
#include "workspace/tests/DocumentTestSupport.h"
#include "chart/CChart.h"
#include "platform/Archive.h"
#include "platform/AtomicFile.h"
#include "testing/TempDir.h"

namespace document_test {
namespace {

namespace wf = workspace_file;

// Reads a native-endian int32 at the offset through memcpy, which needs no alignment. offset + 4
// must not exceed the string's size.
std::int32_t Int32At(const std::string& bytes, std::size_t offset) {
    std::int32_t value = 0;
    std::memcpy(&value, bytes.data() + offset, sizeof value);
    return value;
}

// Overwrites four bytes in place; the string keeps its size, so every later offset stays valid.
void PutInt32At(std::string& bytes, std::size_t offset, std::int32_t value) {
    std::memcpy(bytes.data() + offset, &value, sizeof value);
}

// The trailer after the chart records: single id, active id, Autofollow
// byte and the two account tags.
constexpr std::size_t kTrailerBytes = 4 + 4 + 1 + 11 + 12;

class WorkspaceFileTest : public DocumentFixture {
protected:
    // A workspace of three charts on two symbols, one taken out of the grid.
    void MakeWorkspace() {
        // The third chart repeats EURUSD with mode 7, so the file holds two charts of one symbol,
        // and only that third chart is out of the grid.
        Open("EURUSD");
        Open("GBPUSD", 6);
        const auto third = Open("EURUSD", 7);
        m_document->RemoveChartFromGrid(third->GetChartId());
    }

    // Writes the bytes atomically into the test's temporary folder and returns the full path.
    std::filesystem::path Write(const std::string& name, const std::string& bytes) {
        const std::filesystem::path path = m_dir / name;
        plat::WriteFileAtomically(path, bytes);
        return path;
    }

    // What the user sees of the open workspace.
    struct Snapshot {
        // Symbols in the document's chart order, followed by the mode ids, grid size and path
        // name.
        std::vector<std::string> symbols;
        int single;
        int active;
        int rows;
        int columns;
        std::filesystem::path path;
        bool operator==(const Snapshot&) const = default;
    };
    // Taken before and after a failed open; the defaulted operator== compares every field.
    Snapshot Take() const {
        Snapshot snapshot{{},
                          m_document->GetSingleChartId(),
                          m_document->GetActiveChartId(),
                          m_document->GetGridRows(),
                          m_document->GetGridColumns(),
                          m_document->GetPathName()};
        for (const auto& chart : m_document->GetCharts()) {
            snapshot.symbols.push_back(chart->GetSymbol());
        }
        return snapshot;
    }

    // Each test gets its own temporary folder for the files it writes.
    testing_support::TempDir m_dir;
};

// Layout traced from the checks: 23 bytes of zero-padded magic, version byte 17 at offset 23,
// chart count at 24, single id at 28, active id at 32, the Autofollow byte at 36, then 11 + 12
// bytes of account tags. That gives 37 + 23 = 60 bytes.
TEST_F(WorkspaceFileTest, EmptyWorkspaceIsSixtyBytes) {
    const std::string bytes = m_document->SaveWorkspace();
    ASSERT_EQ(bytes.size(), 60u);
    EXPECT_EQ(bytes.substr(0, 23), std::string("KOV_LIVE_FILE_FX") + std::string(7, '\0'));
    EXPECT_EQ(static_cast<unsigned char>(bytes[23]), 17);
    EXPECT_EQ(Int32At(bytes, 24), 0);
    EXPECT_EQ(Int32At(bytes, 28), -1);  // grid of all charts
    EXPECT_EQ(Int32At(bytes, 32), -1);  // no active chart
    EXPECT_EQ(bytes[36], 1);            // Autofollow
    EXPECT_EQ(bytes.substr(37), std::string("<Account>\0\0</Account>\0\0", 23));
}

TEST_F(WorkspaceFileTest, MagicNamesTheEdition) {
    // Whatever the name's length, the magic is padded with zeros to exactly 23 bytes.
    EXPECT_EQ(wf::MakeMagic(0x30004), std::string("KOV_LIVE_FILE_FUTURES\0\0", 23));
    EXPECT_EQ(wf::MakeMagic(0x20003), std::string("KOV_LIVE_FILE_STOCKS") + std::string(3, '\0'));
    EXPECT_EQ(wf::MakeMagic(0x10002), std::string("KOV_LIVE_FILE_FX") + std::string(7, '\0'));
    EXPECT_EQ(wf::MakeMagic(0x7), std::string("KOV_LIVE_FILE") + std::string(10, '\0'));
}

TEST_F(WorkspaceFileTest, SeveralChartsReadBackByteForByte) {
    MakeWorkspace();
    const std::string written = m_document->SaveWorkspace();
    EXPECT_EQ(Int32At(written, 24), 3);
    const std::filesystem::path path = Write("book.kovlv", written);

    KOVDoc reader(m_session);
    // The fixture's frame is pointed at the reader, so what the frame is asked to do during the
    // open concerns the reader rather than m_document.
    m_frame.document = &reader;
    ASSERT_TRUE(reader.OnOpenDocument(path));
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
    ASSERT_EQ(reader.GetChartCount(), 3u);
    const auto charts = reader.GetCharts();
    EXPECT_EQ(charts[0]->GetSymbol(), "EURUSD");
    EXPECT_EQ(charts[1]->GetSymbol(), "GBPUSD");
    EXPECT_EQ(charts[1]->GetTimeFrameMode(), 6);
    EXPECT_EQ(charts[2]->GetTimeFrameMode(), 7);
    EXPECT_FALSE(reader.IsChartInGrid(charts[2]->GetChartId()));
    EXPECT_EQ(reader.GetPathName(), path);
    EXPECT_FALSE(reader.IsModified());

    // Chart ids are never reused in a run, so the single and active ids are
    // the new charts'; every other byte is as written.
    std::string expected = written;
    // The single and active ids are the first two fields of the trailer, which starts
    // kTrailerBytes (32) from the end.
    const std::size_t ids = written.size() - kTrailerBytes;
    PutInt32At(expected, ids, reader.GetSingleChartId());
    PutInt32At(expected, ids + 4, reader.GetActiveChartId());
    EXPECT_EQ(reader.SaveWorkspace(), expected);
}

TEST_F(WorkspaceFileTest, LoadingDrawsEachChartOnceAtTheEnd) {
    for (const char* symbol : {"EURUSD", "GBPUSD", "USDJPY", "AUDUSD", "USDCAD"}) {
        Open(symbol);
    }
    m_document->SetSingleChartId(-1);
    const std::filesystem::path path = Write("five.kovlv", m_document->SaveWorkspace());
    m_view.rendered.clear();
    ASSERT_TRUE(m_document->OnOpenDocument(path));
    std::vector<int> rendered = m_view.rendered;
    // Sorting the renders before comparing them with the charts' ids checks that each chart is
    // drawn exactly once, in any order.
    std::sort(rendered.begin(), rendered.end());
    std::vector<int> ids;
    for (const auto& chart : m_document->GetCharts()) {
        ids.push_back(chart->GetChartId());
    }
    EXPECT_EQ(rendered, ids);
}

TEST_F(WorkspaceFileTest, DamagedTagsOfTheRightLengthAreNotCompared) {
    Open("EURUSD");
    std::string bytes = m_document->SaveWorkspace();
    for (const std::string tag : {"<Chart>", "</Chart>", "<Account>", "</Account>"}) {
        const std::size_t at = bytes.find(tag);
        ASSERT_NE(at, std::string::npos) << tag;
        // Each tag is overwritten with the same number of '#' characters, so every length and
        // offset is kept. The file still opens with its one chart.
        bytes.replace(at, tag.size(), std::string(tag.size(), '#'));
    }
    KOVDoc reader(m_session);
    EXPECT_TRUE(reader.OnOpenDocument(Write("tags.kovlv", bytes)));
    EXPECT_EQ(reader.GetChartCount(), 1u);
}

TEST_F(WorkspaceFileTest, AnyEditionsFileOpens) {
    MakeWorkspace();
    std::string bytes = m_document->SaveWorkspace();
    // The 23-byte magic is replaced with another edition's, and all three charts still load.
    bytes.replace(0, 23, wf::MakeMagic(0x30004));
    KOVDoc reader(m_session);
    EXPECT_TRUE(reader.OnOpenDocument(Write("futures.kovlv", bytes)));
    EXPECT_EQ(reader.GetChartCount(), 3u);
}

TEST_F(WorkspaceFileTest, OlderVersionsOpenAndNewerAreRefused) {
    std::string bytes = m_document->SaveWorkspace();
    // Byte 23 is the version. 0 is accepted as older, while 18, one above the 17 written, is
    // refused with the invalid-file prompt.
    bytes[23] = 0;
    KOVDoc reader(m_session);
    EXPECT_TRUE(reader.OnOpenDocument(Write("old.kovlv", bytes)));
    bytes[23] = 18;
    m_services.Prompter().Answer(IDOK);
    EXPECT_FALSE(reader.OnOpenDocument(Write("new.kovlv", bytes)));
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Invalid File Type!");
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text,
              "The file you are attempting to load\ndoes not appear to be valid.");
}

// A valid file cut anywhere is refused with a message, and the open
// workspace stays as it was: every cut in the head and the tail, and cuts
// spread over the chart records.
TEST_F(WorkspaceFileTest, TruncatedFilesLeaveTheOpenWorkspaceAlone) {
    MakeWorkspace();
    const std::string bytes = m_document->SaveWorkspace();
    const std::filesystem::path open = Write("open.kovlv", bytes);
    ASSERT_TRUE(m_document->OnOpenDocument(open));
    const Snapshot before = Take();
    std::vector<std::size_t> sizes;
    for (std::size_t size = 0; size < bytes.size(); ++size) {
        // Tries every size below 48, every size within 32 bytes of the end, and multiples of 211
        // in between. Size 0, an empty file, is included.
        if (size < 48 || size + 32 > bytes.size() || size % 211 == 0) {
            sizes.push_back(size);
        }
    }
    for (const std::size_t size : sizes) {
        m_services.Prompter().Answer(IDOK);
        EXPECT_FALSE(m_document->OnOpenDocument(Write("cut.kovlv", bytes.substr(0, size)))) << size;
        EXPECT_EQ(Take(), before) << size;
    }
    // Exactly one prompt for each refused cut.
    EXPECT_EQ(m_services.Prompter().Prompts().size(), sizes.size());
}

struct HostileCase {
    std::string name;
    std::size_t offset;  // where the int32 goes
    std::int32_t value;
};

class HostileFileTest : public WorkspaceFileTest, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFileTest, IsRefusedWithAMessage) {
    Open("EURUSD");
    std::string bytes = m_document->SaveWorkspace();
    const Snapshot before = Take();
    // One int32 is patched into an otherwise valid single-chart file.
    PutInt32At(bytes, GetParam().offset, GetParam().value);
    m_services.Prompter().Answer(IDOK);
    EXPECT_FALSE(m_document->OnOpenDocument(Write("hostile.kovlv", bytes)));
    EXPECT_EQ(Take(), before);
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Invalid File Type!");
}

// Offsets: 24 the chart count; 38 the framed symbol's length (after the
// in-grid byte and the 9-byte tag); 38 + 4 + 8 the mode of "<EURUSD>".
INSTANTIATE_TEST_SUITE_P(WorkspaceFile, HostileFileTest,
                         testing::Values(HostileCase{"HugeChartCount", 24, 0x7FFFFFFF},
                                         HostileCase{"NegativeChartCount", 24, -1},
                                         HostileCase{"SymbolLongerThanTheFile", 38, 0x7FFFFFF0},
                                         HostileCase{"NegativeSymbolLength", 38, -5},
                                         HostileCase{"SymbolLongerThanAnySymbol", 38, 200},
                                         HostileCase{"ModeOutOfRange", 50, 99}),
                         [](const testing::TestParamInfo<HostileCase>& info) { return info.param.name; });

TEST_F(WorkspaceFileTest, UnreadableFileIsReported) {
    Open("EURUSD");
    const Snapshot before = Take();
    m_services.Prompter().Answer(IDOK);
    // A path that does not exist gives one prompt and leaves the workspace unchanged.
    EXPECT_FALSE(m_document->OnOpenDocument(m_dir / "missing.kovlv"));
    EXPECT_EQ(Take(), before);
    EXPECT_EQ(m_services.Prompter().Prompts().size(), 1u);
}

TEST_F(WorkspaceFileTest, UnavailableChartsAreReportedAndSkipped) {
    Open("EURUSD");
    Open("GBPUSD");
    const std::filesystem::path path = Write("two.kovlv", m_document->SaveWorkspace());
    // GBPUSD is made unsupported only after saving, so its record is skipped at load. The prompt
    // counts 1 of 2 and names the symbol, and the loaded and not-loaded counts are 1 each.
    m_api->unsupported = {"GBPUSD"};
    m_services.Prompter().Answer(IDOK);
    ASSERT_TRUE(m_document->OnOpenDocument(path));
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Incomplete file load");
    EXPECT_EQ(
        m_services.Prompter().Prompts()[0].text,
        "1 of the 2 charts contained in the file reference symbols which are\nunavailable.\nsymbols: GBPUSD"
        "\n\nIf you save the file, the unloaded charts will be lost. Please check\nthat you have all the "
        "symbols this book requires selected in the\nSymbol Chooser, and try loading the book again.");
    ASSERT_EQ(m_document->GetChartCount(), 1u);
    EXPECT_EQ(m_document->GetChartsNotLoaded(), 1);
    EXPECT_EQ(m_document->GetCharts()[0]->GetSymbol(), "EURUSD");
    // Single-chart mode, showing what the charts list names next.
    EXPECT_NE(m_document->GetSingleChartId(), -1);
}

// A record the reader drops, and every record of a file it refuses, is read
// without a trace in the trading interface: no data set is made, so no
// history is asked for either.
TEST_F(WorkspaceFileTest, DroppedRecordsMakeNoDataSet) {
    Open("EURUSD");
    Open("GBPUSD");
    std::string bytes = m_document->SaveWorkspace();
    const std::size_t at = bytes.find("<GBPUSD>");
    ASSERT_NE(at, std::string::npos);
    // The replacement has the same length as the symbol it replaces, so no offset in the file
    // moves.
    bytes.replace(at, 8, "<NEWSYM>");

    m_api->unsupported = {"NEWSYM"};
    m_services.Prompter().Answer(IDOK);
    ASSERT_TRUE(m_document->OnOpenDocument(Write("dropped.kovlv", bytes)));
    EXPECT_EQ(m_document->GetChartCount(), 1u);

    m_api->unsupported.clear();
    m_services.Prompter().Answer(IDOK);
    // Five bytes cut from the end fall inside the final account tag, so this file is refused
    // although every chart record in it is whole.
    EXPECT_FALSE(m_document->OnOpenDocument(Write("cut.kovlv", bytes.substr(0, bytes.size() - 5))));

    // Afterwards no data set exists for the dropped symbol or for either of the other names.
    for (const char* symbol : {"NEWSYM", "bad", "BAD"}) {
        EXPECT_EQ(m_api->FindSymbolData(symbol, false), nullptr) << symbol;
    }
}

TEST_F(WorkspaceFileTest, AllChartsUnavailableLeaveAnEmptyWorkspace) {
    Open("EURUSD");
    Open("GBPUSD");
    std::string bytes = m_document->SaveWorkspace();
    // Of the 32 trailer bytes, the 8 kept hold the single and active ids.
    bytes.resize(bytes.size() - kTrailerBytes + 8);  // nothing after the ids is read
    m_api->unsupported = {"EURUSD", "GBPUSD"};
    m_services.Prompter().Answer(IDOK);
    ASSERT_TRUE(m_document->OnOpenDocument(Write("none.kovlv", bytes)));
    EXPECT_EQ(m_document->GetChartCount(), 0u);
    EXPECT_EQ(m_document->GetChartsNotLoaded(), 2);
    // The prompt lists both symbols, separated by a comma, in file order.
    EXPECT_NE(m_services.Prompter().Prompts()[0].text.find("symbols: EURUSD, GBPUSD"), std::string::npos);
}

TEST_F(WorkspaceFileTest, FailedSaveKeepsTheOldFile) {
    // A name with room for itself but not for the temporary file beside it.
    const std::filesystem::path path = m_dir / (std::string(250, 'b') + ".kovl");
    {
        // The old file is created first; a failed save must leave it byte for byte, report Save
        // Failed, and leave the document untitled and modified.
        std::ofstream old(path, std::ios::binary);
        old << "the old book";
    }
    Open("EURUSD");
    m_services.Prompter().Answer(IDOK);
    EXPECT_FALSE(m_document->DoSave(path, true));
    EXPECT_EQ(plat::ReadFileBytes(path), "the old book");
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Save Failed");
    EXPECT_TRUE(m_document->GetPathName().empty());
    EXPECT_TRUE(m_document->IsModified());
}

TEST_F(WorkspaceFileTest, FailedSaveInAFolderThatCannotBeWrittenKeepsTheOldFile) {
    if (geteuid() == 0) {
        GTEST_SKIP() << "the superuser writes any folder";
    }
    const std::filesystem::path folder = m_dir / "locked";
    std::filesystem::create_directory(folder);
    const std::filesystem::path path = folder / "book.kovlv";
    plat::WriteFileAtomically(path, "the old book");
    // Read and execute only, so the existing file can be read but no new file can be created in
    // the folder.
    std::filesystem::permissions(folder,
                                 std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    Open("EURUSD");
    m_services.Prompter().Answer(IDOK);
    EXPECT_FALSE(m_document->OnSaveDocument(path));
    // Write permission is restored before the check, so the temporary folder can be removed even
    // if an expectation fails.
    std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
    EXPECT_EQ(plat::ReadFileBytes(path), "the old book");
}

TEST_F(WorkspaceFileTest, SaveAsAsksForTheNameAndTakesIt) {
    Open("EURUSD");
    const std::filesystem::path path = m_dir / "chosen.kovlv";
    // An empty path with true asks the file chooser; its answer becomes the path and the title,
    // and the file on disk equals a fresh save.
    m_services.FileChooser().Choose({path});
    ASSERT_TRUE(m_document->DoSave({}, true));
    EXPECT_EQ(m_document->GetPathName(), path);
    EXPECT_EQ(m_document->GetTitle(), "chosen.kovlv");
    EXPECT_FALSE(m_document->IsModified());
    EXPECT_EQ(plat::ReadFileBytes(path), m_document->SaveWorkspace());
}

// A file the workspace takes as its own, saved or opened, heads the recent
// files; a copy saved elsewhere and a file that fails to open do not.
TEST_F(WorkspaceFileTest, TheFilesTheWorkspaceTakesHeadTheRecentFiles) {
    Open("EURUSD");
    const std::filesystem::path saved = m_dir / "saved.kovlv";
    const std::filesystem::path copy = m_dir / "copy.kovlv";
    // false writes a copy without taking its name; true takes the name. The frame lists files in
    // the order the workspace takes them: saved at the second save, copy at the open. Neither the
    // copy save nor the failed open adds an entry.
    ASSERT_TRUE(m_document->DoSave(copy, false));
    ASSERT_TRUE(m_document->DoSave(saved, true));
    m_services.Prompter().Answer(IDOK);
    EXPECT_FALSE(m_document->OnOpenDocument(m_dir / "missing.kovlv"));
    ASSERT_TRUE(m_document->OnOpenDocument(copy));
    EXPECT_EQ(m_frame.recentFiles, (std::vector<std::filesystem::path>{saved, copy}));
}

TEST_F(WorkspaceFileTest, SaveQuestionCancelledKeepsTheWorkspaceAndTheSession) {
    Open("EURUSD");
    m_services.Prompter().Answer(IDCANCEL);
    // Cancelling the save question answers false and keeps the logout-on-close flag clear. An
    // unsaved workspace is called Untitled Book in the question.
    EXPECT_FALSE(m_document->SaveModified());
    EXPECT_FALSE(m_document->GetLogoutOnClose());
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text, "Save changes to Untitled Book?");
}

TEST_F(WorkspaceFileTest, UnmodifiedWorkspaceAsksNothing) {
    // A workspace with no changes answers true without prompting.
    EXPECT_TRUE(m_document->SaveModified());
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
}

}  // namespace
}  // namespace document_test
