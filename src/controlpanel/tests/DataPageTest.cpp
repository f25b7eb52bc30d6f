/*
 * Tests the data page (ControlTabData) of the control panel: the columns built from a chart's bars
 * and indicators and the cells they show. It also covers when the table refreshes or is only
 * marked stale, the price-precision box, and alignment measured in grabbed pixels. The commitments
 * (COT) view, CSV export and PDF printing are checked as well. Each test opens a chart, fills its
 * series, then calls ShowData to make the panel and click the data tab, so the table is built from
 * data already present. The fixture fixes a US English locale and makes the fake API format every
 * price as "101.25", so dates and prices are predictable strings.
 */
#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>
#include <QLocale>
#include <QPrinter>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

#include "chart/CChart.h"
#include "controlpanel/ControlTabData.h"
#include "controlpanel/DataTableOutput.h"
#include "controlpanel/tests/PanelTestSupport.h"
#include "foundation/UpdateHints.h"
#include "marketdata/BaseData.h"
#include "marketdata/CotRecord.h"
#include "marketdata/DrawnData.h"
#include "platform/StrFormat.h"
#include "testing/TempDir.h"
#include "ui/CListCtrlEX.h"
#include "ui/DataListCtrl.h"
#include "workspace/DocumentChartBindings.h"

namespace {

// Tab index, not kind, of the data page in the futures and forex layouts, as ClickTab expects.
constexpr int kFuturesDataTab = 6;
constexpr int kForexDataTab = 4;

// Reads in binary so line endings are compared byte for byte. A file that cannot be opened yields
// an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A pane indicator with only its type set, for SetPaneIndicator.
std::unique_ptr<PaneIndicator> Entry(int type) {
    auto entry = std::make_unique<PaneIndicator>();
    entry->type = type;
    return entry;
}

class DataPageTest : public panel_test::PanelFixture {
protected:
    // The locale fixes date text such as "1/5/09". The canned price makes every formatted price
    // cell read "101.25" unless a test changes it.
    explicit DataPageTest(int connType = panel_test::kFuturesConn) : PanelFixture(connType) {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        m_api->GetAnswers().formattedPrice = "101.25";
    }
    // The panel goes first because its base-class member would otherwise outlive m_bindings, which
    // derived-class destruction removes earlier. The default locale is restored only after both
    // are gone.
    ~DataPageTest() override {
        m_panel.reset();
        m_bindings.reset();
        QLocale::setDefault(QLocale::c());
    }

    // Daily bars whose closes go up and down, with volume and open interest.
    std::shared_ptr<TRAPI::DrawnData> FillSwinging(CChart& chart, int count) {
        // Fills the chart's own series. Bars are keyed by date, so a later call with more days
        // rewrites the earlier days and appends the rest.
        std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
        TRAPI::PriceSeries source;
        for (int day = 0; day < count; ++day) {
            // The close is 100 + (day % 7)*3 - (day % 3)*2, so day 4 gives 100 + 12 - 2 = 110 and
            // the closes swing rather than trend.
            PriceRecord bar = document_test::DailyBar(day, 100 + (day % 7) * 3 - (day % 3) * 2);
            bar.SetVolume(1000 + day);
            bar.SetOpenInterest(static_cast<float>(500 + day));
            source[bar.GetDate()] = bar;
        }
        // The chart's time frame is passed as both minute arguments, so the bars land in the
        // chart's own period.
        const int minutes = chart.GetTimeFrameMinutes();
        series->InsertBar(minutes, minutes, source, chart.GetSymbol(), plat::OleDate(2000, 1, 1));
        return series;
    }

    // The reference dynamic_cast throws std::bad_cast if the Data page is not a ControlTabData,
    // failing the test instead of giving a null page.
    ControlTabData& ShowData(int tab = kFuturesDataTab) {
        ControlFrm& panel = Make();
        ClickTab(tab);
        return dynamic_cast<ControlTabData&>(*panel.Page(kTabData));
    }

    static std::vector<std::string> Titles(const ControlTabData& page) {
        std::vector<std::string> titles;
        for (const DataColumn& column : page.Columns()) {
            titles.push_back(column.title);
        }
        return titles;
    }

    // Where the text of a cell lies in it, as drawn: the blank pixels left
    // and right of its ink.
    struct InkGaps {
        int left = -1;
        int right = -1;
    };
    // The current index is cleared so no focus frame adds ink, and the viewport is repainted
    // before the grab. The cell is shrunk one pixel per side to skip grid lines. Each x column
    // counts as ink if any pixel has gray below 128. For a cell from x 10 to 109 with ink at 12
    // through 50, this returns left 2 and right 59. A blank cell returns -1 for both.
    static InkGaps GapsOf(QAbstractItemView& list, int row, int column) {
        list.setCurrentIndex(QModelIndex());  // no focus frame around a cell
        list.viewport()->repaint();
        const QImage picture = list.viewport()->grab().toImage();
        const QRect cell = list.visualRect(list.model()->index(row, column)).adjusted(1, 1, -1, -1);
        int first = -1;
        int last = -1;
        for (int x = cell.left(); x <= cell.right(); ++x) {
            for (int y = cell.top(); y <= cell.bottom(); ++y) {
                if (qGray(picture.pixel(x, y)) < 128) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        }
        if (first < 0) {
            return {};
        }
        return {first - cell.left(), cell.right() - last};
    }

    // Returns the index of the nth match, counting from 0, or -1. Thanks to the && short circuit,
    // nth counts down only on titles that match.
    static int ColumnOf(const ControlTabData& page, const std::string& title, int nth = 0) {
        const std::vector<std::string> titles = Titles(page);
        for (std::size_t i = 0; i < titles.size(); ++i) {
            if (titles[i] == title && nth-- == 0) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }

    // Scratch folder for the exported CSV and printed PDF files.
    testing_support::TempDir m_folder;
    // The indicators find their charts in the document.
    std::unique_ptr<DocumentChartBindings> m_bindings = std::make_unique<DocumentChartBindings>(*m_document);
};

class ForexDataPageTest : public DataPageTest {
protected:
    // Connection type given to the base fixture for the forex broker tests.
    static constexpr int kForexBrokerConn = 0x10002;
    ForexDataPageTest() : DataPageTest(kForexBrokerConn) {}
};

// Indicator type 16 shows as RSI and type 2 as CCI, each titled with its pane number. That gives
// two "RSI 0" columns, which ColumnOf tells apart with its nth argument.
TEST_F(DataPageTest, TheTableShowsTheBarsAndEachIndicatorColumnItsOwnIndicator) {
    const std::shared_ptr<CChart> chart = Open("ES");
    const std::shared_ptr<TRAPI::DrawnData> series = FillSwinging(*chart, 40);
    // Two RSIs of different periods in one pane, a CCI between them, and an RSI in a second pane.
    ASSERT_TRUE(chart->SetPaneIndicator(0, 0, Entry(16)));
    ASSERT_TRUE(chart->SetPaneIndicator(0, 1, Entry(2)));
    ASSERT_TRUE(chart->SetPaneIndicator(0, 2, Entry(16)));
    ASSERT_TRUE(chart->SetPaneIndicator(1, 0, Entry(16)));
    const auto id = static_cast<std::uint32_t>(chart->GetChartId());
    // Slots 0 and 2 of pane 0 get periods 3 and 14, so the two RSI 0 columns must differ if each
    // reads its own slot.
    series->IndicatorInt(id, 16, 0, 0, false, 0, 3);
    series->IndicatorInt(id, 16, 0, 2, false, 0, 14);

    ControlTabData& page = ShowData();
    EXPECT_EQ(Titles(page), (std::vector<std::string>{"Day", "Date", "Open", "High", "Low", "Close", "Volume",
                                                      "OI", "RSI 0", "CCI 0", "RSI 0", "RSI 1"}));
    DataListCtrl& list = page.List();
    ASSERT_EQ(list.GetItemCount(), 40);
    EXPECT_EQ(list.GetItemText(0, 0), "1");
    EXPECT_EQ(list.GetItemText(0, 1), "1/5/09");
    EXPECT_EQ(list.GetItemText(39, 2), "101.25");
    // FillSwinging set volume 1000 + day and open interest 500 + day, so row 39 reads 1039 and
    // 539.
    EXPECT_EQ(list.GetItemText(39, 6), "1039");
    EXPECT_EQ(list.GetItemText(39, 7), "539");
    EXPECT_EQ(list.GetItemText(40, 0), "") << "no row past the bars";

    // The expected cell is the raw indicator value times 100 with no decimals, read straight from
    // the series by pane and slot.
    const auto rsi = [&](int slot, int pane, int row) {
        return plat::StrFormat("%0.0f", series->IndicatorValue(id, 16, pane, slot, row) * 100);
    };
    const int fast = ColumnOf(page, "RSI 0");
    const int slow = ColumnOf(page, "RSI 0", 1);
    EXPECT_EQ(list.GetItemText(30, fast), rsi(0, 0, 30));
    EXPECT_EQ(list.GetItemText(30, slow), rsi(2, 0, 30));
    EXPECT_NE(list.GetItemText(30, fast), list.GetItemText(30, slow))
        << "each column reads its own indicator";
    EXPECT_EQ(list.GetItemText(30, ColumnOf(page, "RSI 1")), rsi(0, 1, 30));
    SavePicture(*m_panel, "control-panel-data.png");
}

// While shown, the page refreshes at once on a data hint and is not stale. While hidden, the same
// hint only marks it stale, and the rows catch up when its tab is clicked again. Clicking the
// precision box switches the chart between 2 and 4 decimals.
TEST_F(DataPageTest, NewDataRefreshesTheShownTableAndTheBoxSetsThePricePrecision) {
    const std::shared_ptr<CChart> chart = Open("ES");
    FillSwinging(*chart, 10);
    ControlTabData& page = ShowData();
    EXPECT_EQ(page.List().GetItemCount(), 10);
    FillSwinging(*chart, 25);
    m_document->UpdateAllViews(kHintChartDataChanged, -1);
    EXPECT_FALSE(page.IsStale());
    EXPECT_EQ(page.List().GetItemCount(), 25);

    ClickTab(0);
    FillSwinging(*chart, 30);
    m_document->UpdateAllViews(kHintChartDataChanged, -1);
    EXPECT_TRUE(page.IsStale()) << "a hidden page is only marked";
    ClickTab(kFuturesDataTab);
    EXPECT_EQ(page.List().GetItemCount(), 30);

    chart->SetPriceDecimals(2);
    QTest::mouseClick(page.GetDlgItem(IDC_DATA_PRECISION), Qt::LeftButton);
    EXPECT_EQ(chart->GetPriceDecimals(), 4);
    QTest::mouseClick(page.GetDlgItem(IDC_DATA_PRECISION), Qt::LeftButton);
    EXPECT_EQ(chart->GetPriceDecimals(), 2);
}

// The list is widened so no column text is elided. The header alignment is masked to its
// horizontal bits. In the drawn cells, the Day number has the smaller gap on its right and the
// Open price the smaller gap on its left.
TEST_F(DataPageTest, TheDayColumnIsRightAlignedAndTheOthersLeftAligned) {
    const std::shared_ptr<CChart> chart = Open("ES");
    FillSwinging(*chart, 40);
    chart->GetPreferences().BOOL_OVERLAY_SHOW_MA = true;
    ASSERT_TRUE(chart->SetPaneIndicator(0, 0, Entry(16)));
    ControlTabData& page = ShowData();
    DataListCtrl& list = page.List();
    list.resize(1200, 300);
    const int day = ColumnOf(page, "Day");
    ASSERT_EQ(day, 0);
    for (int column = 0; column < static_cast<int>(page.Columns().size()); ++column) {
        SCOPED_TRACE(page.Columns()[static_cast<std::size_t>(column)].title);
        const Qt::Alignment expected = column == day ? Qt::AlignRight : Qt::AlignLeft;
        const auto header = Qt::Alignment::fromInt(
            list.model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
        EXPECT_EQ(header & Qt::AlignHorizontal_Mask, expected);
    }
    // As drawn: the row number hugs the right edge, a price the left.
    const InkGaps number = GapsOf(list, 1, day);
    ASSERT_GE(number.left, 0);
    EXPECT_LT(number.right, number.left);
    const InkGaps price = GapsOf(list, 1, ColumnOf(page, "Open"));
    ASSERT_GE(price.left, 0);
    EXPECT_LT(price.left, price.right);
}

// Each of the 11 COT columns has a centred header. Its drawn text sits centred within 3 pixels,
// which allows for odd leftover widths.
TEST_F(DataPageTest, EveryColumnOfTheCommitmentsViewIsCentred) {
    const std::shared_ptr<CChart> chart = Open("ES");
    FillSwinging(*chart, 5);
    DataRecCOT report;
    report.date = 20090106;
    report.futures = {1000, 300, 100, 600, 400, 50, 50};
    ASSERT_TRUE(m_api->FindSymbolData("ES", true)->AddCotRecord(report));
    ControlTabData& page = ShowData();
    QTest::mouseClick(page.GetDlgItem(IDC_DATA_COT), Qt::LeftButton);
    CListCtrlEX& list = page.CotList();
    list.resize(900, 200);
    ASSERT_EQ(list.columnCount(), 11);
    for (int column = 0; column < list.columnCount(); ++column) {
        SCOPED_TRACE(list.topLevelItem(0)->text(column).toStdString());
        const auto header = Qt::Alignment::fromInt(
            list.model()->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole).toInt());
        EXPECT_EQ(header & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
        const InkGaps gaps = GapsOf(list, 0, column);
        ASSERT_GE(gaps.left, 0);
        EXPECT_LE(std::abs(gaps.left - gaps.right), 3) << gaps.left << " " << gaps.right;
    }
}

TEST_F(DataPageTest, AnOverlayColumnWhereTheOpenInterestColumnWouldStandIsNotEdited) {
    // Time frame 3 gives no OI column, so the MA1 overlay takes index 7. Index 7 must then follow
    // that column's non-editable rule while the volume column stays editable.
    const std::shared_ptr<CChart> chart = Open("ES", 3);  // intraday: no open interest column
    chart->GetPreferences().BOOL_OVERLAY_SHOW_MA = true;
    ControlTabData& page = ShowData();
    ASSERT_EQ(ColumnOf(page, "MA1"), 7);
    EXPECT_FALSE(page.List().IsEditableColumn(7));
    EXPECT_TRUE(page.List().IsEditableColumn(6)) << "the volume stays editable in the futures market";
}

TEST_F(DataPageTest, ZigZagCellsAreTheSameInWhateverOrderTheRowsAreAsked) {
    const std::shared_ptr<CChart> chart = Open("ES");
    const std::shared_ptr<TRAPI::DrawnData> series = FillSwinging(*chart, 60);
    chart->GetPreferences().BOOL_OVERLAY_SHOW_ZZ = true;
    // Builds the columns and cells directly, without the page, so rows can be asked for in any
    // order.
    const std::vector<DataColumn> columns = BuildDataColumns(*chart, false);
    const auto zigZag =
        std::find_if(columns.begin(), columns.end(), [](const DataColumn& c) { return c.title == "ZZ"; });
    ASSERT_NE(zigZag, columns.end());
    // The column after ZZ marks swing rows. On every such row the ZZ cell must equal that bar's
    // high or low at the chart's decimals.
    const DataColumn& swing = *(zigZag + 1);
    const DataTableContext context{chart, series, nullptr, false};
    const auto cell = [&](const DataColumn& column, int row) {
        PriceRecord bar;
        series->GetBar(row, bar);
        return DataCellText(context, column, bar, row);
    };
    std::vector<std::string> upward(60);
    std::vector<std::string> downward(60);
    // Filling the results front to back and then back to front must give equal vectors, so a cell
    // cannot depend on which row was asked before it.
    for (int row = 0; row < 60; ++row) {
        upward[static_cast<std::size_t>(row)] = cell(*zigZag, row);
    }
    for (int row = 59; row >= 0; --row) {
        downward[static_cast<std::size_t>(row)] = cell(*zigZag, row);
    }
    EXPECT_EQ(upward, downward);
    int swings = 0;
    for (int row = 0; row < 60; ++row) {
        if (cell(swing, row) != "Swing") {
            continue;
        }
        ++swings;
        PriceRecord bar;
        series->GetBar(row, bar);
        const std::string high =
            plat::StrFormat("%0.*f", chart->GetPriceDecimals(), bar.GetField(PriceField::kTradeHigh));
        const std::string low =
            plat::StrFormat("%0.*f", chart->GetPriceDecimals(), bar.GetField(PriceField::kTradeLow));
        EXPECT_TRUE(upward[static_cast<std::size_t>(row)] == high ||
                    upward[static_cast<std::size_t>(row)] == low)
            << "row " << row << ": " << upward[static_cast<std::size_t>(row)];
    }
    EXPECT_GT(swings, 0);
}

// From futures {1000, 300, 100, 600, 400, 50, 50}, the row shows C 600/400 = 60.00%, L 300/100 =
// 75.00%, S 50/50 = 50.00% and OI 1000. The all-zero report gets blank share cells instead of a
// division. Decimals are 2 when the page opens and 4 before switching, so the checked box shows
// the COT refresh also updates it.
TEST_F(DataPageTest, TheCommitmentsViewListsTheSymbolsReportsAndExportsThemUnderTheirOwnHeader) {
    const std::shared_ptr<CChart> chart = Open("ES");
    FillSwinging(*chart, 5);
    const std::shared_ptr<TRAPI::BaseData> data = m_api->FindSymbolData("ES", true);
    DataRecCOT report;
    report.date = 20090106;
    report.futures = {1000, 300, 100, 600, 400, 50, 50};
    DataRecCOT quiet;  // no positions at all: no share long
    quiet.date = 20090113;
    ASSERT_TRUE(data->AddCotRecord(report));
    ASSERT_TRUE(data->AddCotRecord(quiet));

    chart->SetPriceDecimals(2);
    ControlTabData& page = ShowData();
    ASSERT_TRUE(page.GetDlgItem(IDC_DATA_COT)->isVisible());
    ASSERT_EQ(page.IsDlgButtonChecked(IDC_DATA_PRECISION), BST_UNCHECKED);
    chart->SetPriceDecimals(4);
    QTest::mouseClick(page.GetDlgItem(IDC_DATA_COT), Qt::LeftButton);
    ASSERT_TRUE(page.IsCotMode());
    EXPECT_EQ(page.IsDlgButtonChecked(IDC_DATA_PRECISION), BST_CHECKED)
        << "the refresh of either view sets the box";
    CListCtrlEX& list = page.CotList();
    EXPECT_TRUE(list.isVisible());
    EXPECT_FALSE(page.List().isVisible());
    ASSERT_EQ(list.topLevelItemCount(), 2);
    std::vector<std::string> first;
    for (int column = 0; column < list.columnCount(); ++column) {
        first.push_back(list.topLevelItem(0)->text(column).toStdString());
    }
    EXPECT_EQ(first, (std::vector<std::string>{"01/06/2009", "600", "400", "60.00%", "300", "100", "75.00%",
                                               "50", "50", "50.00%", "1000"}));
    EXPECT_EQ(list.topLevelItem(1)->text(3), "");

    // The export writes the symbol line, then the COT header, then one row per report, with blank
    // shares for the quiet report. A second click returns to the bar list with its five rows.
    const std::filesystem::path path = m_folder.Path() / "cot.csv";
    ASSERT_TRUE(page.ExportTo(path));
    EXPECT_EQ(
        ReadFile(path),
        "ES\nDate,C. Long,C. Short,C. Bullish,L. Long,L. Short,L. Bullish,S. Long,S. Short,S. Bullish,OI\n"
        "01/06/2009,600,400,60.00%,300,100,75.00%,50,50,50.00%,1000\n"
        "01/13/2009,0,0,,0,0,,0,0,,0\n");

    QTest::mouseClick(page.GetDlgItem(IDC_DATA_COT), Qt::LeftButton);
    EXPECT_FALSE(page.IsCotMode());
    EXPECT_TRUE(page.List().isVisible());
    EXPECT_EQ(page.List().GetItemCount(), 5);
}

// The canned price contains a comma, so each price field is quoted. A 4000-character file proves
// the export truncates rather than overwrites in place. The file chooser answer is queued before
// the click. The proposed name turns the slash into a dash. The header still names Volume, but
// each row leaves that field empty.
TEST_F(ForexDataPageTest, ExportWritesTheBarsReplacingALongerFileAndQuotesFieldsHoldingCommas) {
    const std::shared_ptr<CChart> chart = Open("EUR/USD");
    FillSwinging(*chart, 3);
    m_api->GetAnswers().formattedPrice = "1,234.50";
    ControlTabData& page = ShowData(kForexDataTab);
    EXPECT_EQ(ColumnOf(page, "Volume"), -1) << "the forex broker gives no volume";
    EXPECT_FALSE(page.GetDlgItem(IDC_DATA_COT)->isVisible()) << "commitments belong to the futures market";

    const std::filesystem::path path = m_folder.Path() / "bars.csv";
    std::ofstream(path) << std::string(4000, 'x') << "\n";
    m_services.FileChooser().Choose({path});
    QTest::mouseClick(page.GetDlgItem(IDC_DATA_EXPORT), Qt::LeftButton);
    ASSERT_EQ(m_services.FileChooser().Requests().size(), 1u);
    const plat::FileDialogOptions& options = m_services.FileChooser().Requests()[0].options;
    EXPECT_EQ(options.defaultName, "EUR-USD Exported Data") << "no folder in the proposed name";
    EXPECT_EQ(options.title, "Save \"EUR/USD\" to file - ");
    EXPECT_TRUE(options.confirmOverwrite);
    const std::string price = "\"1,234.50\"";
    const std::string row = "," + price + "," + price + "," + price + "," + price + ",\n";
    EXPECT_EQ(ReadFile(path),
              "EUR/USD\nDate,Open,High,Low,Close,Volume\n1/5/09" + row + "1/6/09" + row + "1/7/09" + row);
}

// Writing into a folder that does not exist fails with a prompt and creates no folder. A table
// with no bars still writes the symbol line and header.
TEST_F(DataPageTest, AnExportThatCannotBeWrittenSaysSoAndAnEmptyTableExportsItsHeaderOnly) {
    Open("ES");
    ControlTabData& page = ShowData();
    m_services.Prompter().Answer(IDOK);
    EXPECT_FALSE(page.ExportTo(m_folder.Path() / "missing" / "bars.csv"));
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_NE(m_services.Prompter().Prompts()[0].text.find("could not be saved"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "missing"));

    const std::filesystem::path path = m_folder.Path() / "empty.csv";
    EXPECT_TRUE(page.ExportTo(path));
    EXPECT_EQ(ReadFile(path), "ES\nDate,Open,High,Low,Close,Volume\n");
}

// Pages are counted by matching "/Type /Page" not followed by "s", so the "/Pages" tree node is
// not counted. An empty table prints nothing and creates no file. 300 rows need more than two
// pages, so the page-range cases can be checked: 1-1 gives one page, 2-3 two pages, and 2-999
// stops at the last page.
TEST_F(DataPageTest, PrintingMakesPagesOfTheRowsOrOfTheSelectedRowsOnly) {
    const std::shared_ptr<CChart> chart = Open("ES");
    ControlTabData& page = ShowData();
    const auto pdf = [this](const char* name) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString((m_folder.Path() / name).string()));
        return printer;
    };
    const auto pages = [this](const char* name) {
        const std::string text = ReadFile(m_folder.Path() / name);
        const std::regex page("/Type\\s*/Page[^s]");
        return std::distance(std::sregex_iterator(text.begin(), text.end(), page), std::sregex_iterator());
    };
    EXPECT_FALSE(page.PrintList(*pdf("none.pdf"), "Kovalis Live:", false)) << "an empty table prints nothing";
    EXPECT_FALSE(std::filesystem::exists(m_folder.Path() / "none.pdf"));

    FillSwinging(*chart, 300);
    page.Refresh();
    ASSERT_TRUE(page.PrintList(*pdf("all.pdf"), "Kovalis Live:", false));
    EXPECT_EQ(ReadFile(m_folder.Path() / "all.pdf").substr(0, 4), "%PDF");

    // The print dialog's page range: only the pages from its first to its last.
    const auto ranged = [&](const char* name, int from, int to) {
        auto printer = pdf(name);
        printer->setPrintRange(QPrinter::PageRange);
        printer->setFromTo(from, to);
        EXPECT_TRUE(page.PrintList(*printer, "Kovalis Live:", false)) << name;
        return pages(name);
    };
    const auto all = pages("all.pdf");
    ASSERT_GT(all, 2);
    EXPECT_EQ(ranged("first.pdf", 1, 1), 1);
    EXPECT_EQ(ranged("second-third.pdf", 2, 3), 2);
    EXPECT_EQ(ranged("from-second.pdf", 2, 999), all - 1);

    // Choosing the selection with no row selected: the title and header page alone.
    page.List().clearSelection();
    ASSERT_TRUE(page.PrintList(*pdf("selection.pdf"), "Kovalis Live:", true));
    EXPECT_EQ(pages("selection.pdf"), 1);
}

TEST_F(DataPageTest, APrintedPageHoldsTheRowsOfItsLinesThreeToL) {
    // L, the whole lines between the half-inch margins, as the printing measures them.
    const auto printer = [this](int rows) {
        auto made = std::make_unique<QPrinter>(QPrinter::HighResolution);
        made->setOutputFormat(QPrinter::PdfFormat);
        made->setOutputFileName(
            QString::fromStdString((m_folder.Path() / (std::to_string(rows) + ".pdf")).string()));
        made->setFullPage(true);
        return made;
    };
    // The size is read back through QFontInfo so the line height is measured with the font
    // actually resolved, as the printing does.
    const QFont listFont(QStringLiteral("Arial"), 10);
    const auto linesOf = [&](QPrinter& device) {
        QFont normal = listFont;
        normal.setPointSizeF(QFontInfo(listFont).pointSizeF());
        const int lineHeight = QFontMetrics(normal, &device).height() + 2;
        return (device.height() - 2 * (device.logicalDpiY() / 2)) / lineHeight;
    };
    const auto pagesFor = [&](int rows) {
        TableTexts table;
        table.titles = {"Date", "Close"};
        table.widths = {80, 60};
        table.rowCount = rows;
        table.cell = [](int row, int) { return std::to_string(row); };
        // setFullPage makes device height the whole paper, matching the margins subtracted in
        // linesOf.
        auto device = printer(rows);
        EXPECT_TRUE(PrintTable(*device, table, "Kovalis Live:", listFont, 96, nullptr));
        const std::string text = ReadFile(m_folder.Path() / (std::to_string(rows) + ".pdf"));
        const std::regex page("/Type\\s*/Page[^s]");
        return std::distance(std::sregex_iterator(text.begin(), text.end(), page), std::sregex_iterator());
    };
    const int lines = linesOf(*printer(0));
    ASSERT_GT(lines, 10);
    EXPECT_EQ(pagesFor(lines - 2), 1) << "rows on the lines 3 to " << lines;
    EXPECT_EQ(pagesFor(lines - 1), 2);
}

}  // namespace
