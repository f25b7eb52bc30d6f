// The printable results page: its sections and their order, the preview on
// the recording canvas, printing to a PDF file with page breaks, and the
// preview saved in each picture format.
#include "apwindows/Auto_Pilot_DLG_Print.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QMenu>
#include <QPageSize>
#include <QPrinter>
#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "apwindows/ActiveSeries.h"
#include "apwindows/AuotTradeAccountCtrl.h"
#include "apwindows/ResultsText.h"
#include "apwindows/tests/ApWindowsTestSupport.h"
#include "chart/CChart.h"
#include "platform/RecordingCanvas.h"
#include "testing/TempDir.h"
#include "workspace/Session.h"

namespace {

using Print = Auto_Pilot_DLG_Print;

// Reads the whole file as binary. A missing file gives an empty string.
std::string Bytes(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
}

// Reads four bytes, most significant first; bytes 00 00 01 F4 give 500.
int BigEndian32(const std::string& bytes, std::size_t at) {
    int value = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        value = value * 256 + static_cast<unsigned char>(bytes[at + i]);
    }
    return value;
}

// Reads two bytes, low byte first; bytes 58 02 give 88 + 2·256 = 600.
int LittleEndian16(const std::string& bytes, std::size_t at) {
    return static_cast<unsigned char>(bytes[at]) + 256 * static_cast<unsigned char>(bytes[at + 1]);
}

// A rectangle with no width or height, such as the one for an arrow that is not drawn, fails.
bool Holds(const RECT& rect) {
    return rect.right > rect.left && rect.bottom > rect.top;
}

TEST(PrintSectionsTest, SectionsMovePastHiddenOnesOnly) {
    Session session;
    Print print(session);
    // With Settings hidden, Stats is the first shown section, so it has nothing shown above it to
    // move past.
    print.ToggleSection(Print::kSettings);
    EXPECT_FALSE(print.MoveSection(Print::kStats, true)) << "no shown section above Stats";
    EXPECT_EQ(print.PositionOf(Print::kStats), 1);

    Print other(session);
    other.ToggleSection(Print::kStats);
    // The starting order is Settings, Stats, Graph, Trades. Settings skips the hidden Stats and
    // swaps with Graph, giving Graph 0, Stats 1, Settings 2.
    EXPECT_TRUE(other.MoveSection(Print::kSettings, false));
    EXPECT_EQ(other.PositionOf(Print::kSettings), 2) << "over the hidden Stats";
    EXPECT_EQ(other.PositionOf(Print::kGraph), 0);
    EXPECT_EQ(other.PositionOf(Print::kStats), 1);
    EXPECT_FALSE(other.MoveSection(Print::kTrades, false)) << "nothing below the last";
}

TEST(PrintSectionsTest, TheMenuChecksTheShownSectionsAndTogglesThem) {
    Session session;
    Print print(session);
    std::unique_ptr<QMenu> menu = print.MakeMenu();
    // All four sections start shown.
    ASSERT_EQ(menu->actions().size(), 4);
    for (QAction* action : menu->actions()) {
        EXPECT_TRUE(action->isChecked()) << action->text().toStdString();
    }
    // The second entry carries the Stats command, and triggering it toggles that section.
    EXPECT_EQ(menu->actions()[1]->data().toInt(), ID_AP_PRINT_STATS);
    menu->actions()[1]->trigger();
    EXPECT_FALSE(print.IsShown(Print::kStats));
    // The menu is rebuilt so its checks reflect the new state.
    menu = print.MakeMenu();
    EXPECT_FALSE(menu->actions()[1]->isChecked());
    menu->actions()[1]->trigger();
    EXPECT_TRUE(print.IsShown(Print::kStats));
}

class PrintPageTest : public apwindows_test::ApFixture {
protected:
    // Each test gets a fresh swinging chart whose back-test has trades.
    PrintPageTest() : m_chart(SwingChart()) {}

    std::shared_ptr<CChart> m_chart;
    testing_support::TempDir m_folder;
};

TEST_F(PrintPageTest, ThePreviewDrawsTheShownSectionsInOrderWithTheirArrows) {
    Print print(m_session);
    plat::RecordingCanvas canvas;
    print.DrawPreview(canvas, RECT{0, 0, 900, 2000}, m_chart);
    const std::vector<std::string> texts = canvas.TextsDrawn();
    const auto at = [&](const std::string& text) {
        // Gives the index of the first match; text that was never drawn gives texts.size().
        return std::find(texts.begin(), texts.end(), text) - texts.begin();
    };
    ASSERT_LT(at("Trades"), static_cast<long>(texts.size()));
    EXPECT_LT(at("Settings"), at("Stats"));
    EXPECT_LT(at("Stats"), at("Graph"));
    EXPECT_LT(at("Graph"), at("Trades"));
    autopilot::Auto_Pilot_System& engine = EngineOf(*m_chart);
    autopilot::Auto_Pilot_Stats stats{};
    // Gathers every statistic so the expected first row of the Stats section can be built the same
    // way the page does.
    for (int n = 0; n < autopilot::kStatisticCount; ++n) {
        stats[static_cast<std::size_t>(n)] = engine.GetStatistic(m_chart->GetChartId(), n);
    }
    EXPECT_LT(at(apwindows::PrintStatsRows(stats, 10000.0)[0]), static_cast<long>(texts.size()));
    const std::vector<Auto_Pilot_Trade>& trades = engine.GetTrades();
    ASSERT_GE(trades.size(), 2u);
    const std::string newest = apwindows::EntryTimeText(trades.back().entryTime);
    const std::string oldest = apwindows::EntryTimeText(trades.front().entryTime);
    // The engine's last trade must be drawn before its first.
    EXPECT_LT(at(newest), at(oldest)) << "newest first";

    EXPECT_FALSE(Holds(print.ArrowRect(Print::kSettings, true))) << "the first section: down only";
    EXPECT_TRUE(Holds(print.ArrowRect(Print::kSettings, false)));
    EXPECT_TRUE(Holds(print.ArrowRect(Print::kStats, true)));
    EXPECT_TRUE(Holds(print.ArrowRect(Print::kStats, false)));
    EXPECT_TRUE(Holds(print.ArrowRect(Print::kTrades, true)));
    EXPECT_FALSE(Holds(print.ArrowRect(Print::kTrades, false))) << "the last section: up only";
    // The arrows sit flush with the preview's right edge at 900.
    EXPECT_EQ(print.ArrowRect(Print::kStats, true).right, 900) << "at the row's right end";

    // Pressing and releasing on Stats' up arrow moves it above Settings.
    const RECT up = print.ArrowRect(Print::kStats, true);
    // Presses the middle of the arrow so the press and the release land on the same arrow.
    const POINT middle{(up.left + up.right) / 2, (up.top + up.bottom) / 2};
    print.PressAt(middle);
    print.ReleaseAt(middle);
    EXPECT_EQ(print.PositionOf(Print::kStats), 0);
    EXPECT_EQ(print.PositionOf(Print::kSettings), 1);
    // The arrows' rectangles are emptied after a move until the next DrawPreview, which is why the
    // preview is drawn again below.
    EXPECT_FALSE(Holds(print.ArrowRect(Print::kStats, true))) << "emptied after the move";
    // A release away from the pressed arrow moves nothing.
    print.DrawPreview(canvas, RECT{0, 0, 900, 2000}, m_chart);
    const RECT down = print.ArrowRect(Print::kStats, false);
    print.PressAt(POINT{down.left + 1, down.top + 1});
    // The release lands at the origin, away from the arrow that was pressed.
    print.ReleaseAt(POINT{0, 0});
    EXPECT_EQ(print.PositionOf(Print::kStats), 0);
}

// The Graph section is the graph page's line from the same records, with the
// header naming the chart and system only: the preview has no mouse.
TEST_F(PrintPageTest, ThePreviewsGraphIsTheGraphPagesLineWithoutTheCursorReadOut) {
    chart::ChartPreferences& prefs = m_chart->GetPreferences();
    // The HUD and the cursor line are switched on so that their absence from the preview proves
    // something.
    prefs.BOOL_CHART_SHOW_HUD = true;
    prefs.VAL_CHART_SHOW_CURSOR_LINE = 1;
    Print print(m_session);
    // Hides every section but Graph, so the preview's only line is the graph's.
    for (const int section : {Print::kSettings, Print::kStats, Print::kTrades}) {
        print.ToggleSection(section);
    }
    plat::RecordingCanvas preview;
    print.DrawPreview(preview, RECT{0, 0, 900, 2000}, m_chart);

    // The graph starts 2 pixels below the title row and is 150 high.
    plat::RecordingCanvas measure;
    measure.SelectFont(prefs.FONT_RULER_FG);
    // The title row is as tall as "$g" in the ruler font, a text with both ascender and descender,
    // and the graph starts 2 pixels below it.
    const int top = measure.GetTextExtent("$g").cy + 2;
    AuotTradeAccountCtrl page;
    page.results = apwindows::ResultRecordsOf(apwindows::SeriesOf(m_chart));
    ASSERT_GE(page.results.size(), 3u);
    // The cursor is placed inside the graph so the page draws its read-out, which the preview must
    // leave out.
    page.cursorX = 200;
    page.cursorY = top + 40;
    plat::RecordingCanvas panel;
    page.DrawGraph(panel, RECT{0, top, 900, top + 150}, m_chart.get(), EngineOf(*m_chart).Strategy().system);

    const auto lines = preview.CallsOf(plat::RecordedCall::Kind::Polyline);
    const auto pageLines = panel.CallsOf(plat::RecordedCall::Kind::Polyline);
    ASSERT_EQ(lines.size(), 1u);
    ASSERT_EQ(pageLines.size(), 1u);
    // The line has one point per result record.
    ASSERT_EQ(lines[0].points.size(), page.results.size());
    for (std::size_t i = 0; i < lines[0].points.size(); ++i) {
        EXPECT_EQ(lines[0].points[i].x, pageLines[0].points[i].x) << i;
        EXPECT_EQ(lines[0].points[i].y, pageLines[0].points[i].y) << i;
    }
    const std::vector<std::string> texts = preview.TextsDrawn();
    const std::string legend = apwindows::ChartHeaderText(*m_chart) + " PSAR";
    EXPECT_NE(std::find(texts.begin(), texts.end(), legend), texts.end());
    for (const std::string& text : texts) {
        EXPECT_EQ(text.find("Cursor"), std::string::npos) << text;
    }
    const std::vector<std::string> pageTexts = panel.TextsDrawn();
    EXPECT_TRUE(std::any_of(pageTexts.begin(), pageTexts.end(), [&](const std::string& text) {
        return text.rfind(legend + " - Cursor: $", 0) == 0;
    })) << "the graph page's header goes on with its read-out";
}

TEST_F(PrintPageTest, PrintingWritesThePagesOfAPdf) {
    Print print(m_session);
    // Writes a high-resolution PDF to a file.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString((m_folder / "results.pdf").string()));
    print.PrintTo(printer, m_chart);
    const std::string pdf = Bytes(m_folder / "results.pdf");
    ASSERT_GT(pdf.size(), 4u);
    EXPECT_EQ(pdf.substr(0, 4), "%PDF");
    // The default page holds everything on one page.
    EXPECT_EQ(print.PrintedPages(), 1);

    // On a small page the rows go on to further pages.
    QPrinter small(QPrinter::HighResolution);
    small.setOutputFormat(QPrinter::PdfFormat);
    // A 60 mm square page forces page breaks.
    small.setPageSize(QPageSize(QSizeF(60, 60), QPageSize::Millimeter));
    small.setOutputFileName(QString::fromStdString((m_folder / "small.pdf").string()));
    print.PrintTo(small, m_chart);
    EXPECT_GT(print.PrintedPages(), 1);
    EXPECT_EQ(Bytes(m_folder / "small.pdf").substr(0, 4), "%PDF");
}

TEST_F(PrintPageTest, ThePreviewIsSavedInEachFormatAndAnUnknownOneIsRefused) {
    Print print(m_session);
    // The dialog is created with no parent.
    print.Create(nullptr);
    print.resize(600, 500);
    print.show();
    const QImage preview = print.PreviewPicture();
    ASSERT_FALSE(preview.isNull());
    SavePicture(print, "auto-pilot-print.png");
    const int width = preview.width();
    const int height = preview.height();

    for (const char* name : {"r.png", "r.jpg", "r.bmp", "r.tif", "r.TIFF", "r.tga", "r.psd"}) {
        const std::filesystem::path path = m_folder / name;
        // The file chooser will answer the next request with this path.
        m_services.FileChooser().Choose({path});
        // Checking the graphic option makes IDOK save the preview as a picture.
        print.CheckDlgButton(IDC_AP_PRINT_AS_GRAPHIC, BST_CHECKED);
        print.SendCommand(IDOK);
        const std::string bytes = Bytes(path);
        ASSERT_FALSE(bytes.empty()) << name;
        const std::string extension = path.extension().string();
        // Reads the TGA header: byte 2 holds the image type, and width and height are
        // little-endian at offsets 12 and 14.
        if (extension == ".tga") {
            EXPECT_EQ(bytes[2], 2) << "uncompressed true colour";
            EXPECT_EQ(LittleEndian16(bytes, 12), width);
            EXPECT_EQ(LittleEndian16(bytes, 14), height);
        } else if (extension == ".psd") {
            EXPECT_EQ(bytes.substr(0, 4), "8BPS");
            EXPECT_EQ(BigEndian32(bytes, 14), height);
            EXPECT_EQ(BigEndian32(bytes, 18), width);
        } else if (extension == ".tif" || extension == ".TIFF") {
            EXPECT_TRUE(bytes.substr(0, 4) == std::string("II*\0", 4) ||
                        bytes.substr(0, 4) == std::string("MM\0*", 4));
        } else {
            // Formats Qt reads back are compared in size. The pixel check is skipped for JPEG
            // because it is lossy.
            const QImage back(QString::fromStdString(path.string()));
            ASSERT_FALSE(back.isNull()) << name;
            EXPECT_EQ(back.size(), preview.size()) << name;
            if (extension != ".jpg") {
                EXPECT_EQ(back.pixel(width / 2, 3), preview.pixel(width / 2, 3)) << name;
            }
        }
    }
    const auto& requests = m_services.FileChooser().Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests[0].options.title, "Save Autopilot Results");
    // The default file name starts with "Autopilot Results (".
    EXPECT_EQ(requests[0].options.defaultName.rfind("Autopilot Results (", 0), 0u);

    // The prompter will dismiss the error box that the unsupported extension raises.
    m_services.Prompter().Answer(IDOK);
    m_services.FileChooser().Choose({m_folder / "r.gif"});
    print.CheckDlgButton(IDC_AP_PRINT_AS_GRAPHIC, BST_CHECKED);
    print.SendCommand(IDOK);
    // An unsupported extension writes no file.
    EXPECT_FALSE(std::filesystem::exists(m_folder / "r.gif"));
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text, "Unknown file type. Could not write file.");
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Error Saving File");
}

}  // namespace
