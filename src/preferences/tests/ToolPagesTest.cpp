// The tool pages whose kinds hold more than their settings record, offscreen
// on a document with charts and drawings drawn as the user draws them: the
// line's parallels and the pitchfork's extension lines and levels, through
// the page's controls, the four actions and a temporary settings file.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <tuple>

#include "chart/CChart.h"
#include "chart/ChartMouseInput.h"
#include "chart/ChartPreferences.h"
#include "chart/tools/DrawingTool_Line.h"
#include "chart/tools/DrawingTool_MultiLine.h"
#include "chart/tools/DrawingTool_PitchFork.h"
#include "chart/tools/DrawingTool_Rectangle.h"
#include "chart/tools/ToolDefaults.h"
#include "foundation/Folders.h"
#include "foundation/NamedColours.h"
#include "foundation/ProgramObjects.h"
#include "foundation/Setting.h"
#include "foundation/ToolStyle.h"
#include "foundation/gui/PictureList.h"
#include "preferences/ControlTabPrefs.h"
#include "preferences/FlagToolPage.h"
#include "preferences/ToolPage.h"
#include "preferences/ToolPageDefinitions.h"
#include "render/LevelList.h"
#include "testing/WidgetPicture.h"
#include "ui/ColorPicker.h"
#include "workspace/tests/DocumentTestSupport.h"

namespace {

// Drives the drawing-tool preference pages through the fixture's document and the ControlTabPrefs
// page set. Each test opens charts filled with 40 bars, draws or creates a tool, and shows that
// tool's page with the tool selected alone. It then works the controls as a user would: combo
// boxes and check boxes are set and then notified through the page's Sequence, while line edits
// act on setText alone. The checks read the drawing's settings record and its extra state
// (parallels, extension mask, level lists, typed prices, picture path), the stored settings
// through foundation::Setting, and what save as my default, my default, factory default and apply
// to all charts copy or restore. FlagPageTest adds a folder of picture files, and the futures and
// stocks fixtures rebuild everything with another connection type to check the unit labels.
constexpr int kLineCommand = 32836;
constexpr int kRiskRewardCommand = 32855;
constexpr int kFlagCommand = 32858;
constexpr int kDollarCommand = 32854;
constexpr int kTextCommand = 32859;

class ToolPagesTest : public document_test::DocumentFixture {
protected:
    // Registers a NamedColorTable only when ProgramObjects holds none, since that object is a
    // single instance for the program and an earlier test may already have added it. It then
    // builds the page set on the session under m_parent at 320 by 640. Subclasses pass another
    // connection type.
    explicit ToolPagesTest(int connType = document_test::kForexConn) : DocumentFixture(connType) {
        auto& objects = foundation::ProgramObjects::Instance();
        if (!objects.Find<NamedColorTable>()) {
            objects.Emplace<NamedColorTable>(RGB(240, 240, 240), RGB(0, 0, 0));
        }
        m_tabPage = std::make_unique<ControlTabPrefs>(m_session);
        m_tabPage->Create(&m_parent);
        m_tabPage->resize(320, 640);
    }

    // Lays the chart out in an 800 by 600 rect so that the price area Draw aims at has a real
    // height. The shared pointer also goes into m_charts, so the chart, and the raw tool pointers
    // taken from it, live until the fixture ends, even after DeleteChart removes the chart from
    // the document.
    std::shared_ptr<CChart> Chart(const std::string& symbol) {
        std::shared_ptr<CChart> chart = Open(symbol);
        Fill(*chart, 40);
        chart->Layout(true, RECT{0, 0, 800, 600}, plat::FontMetrics{.height = 12}, 60);
        m_charts.push_back(chart);
        return chart;
    }

    // Drags on the chart with the tool's command as the user draws a line.
    DrawingTool* Draw(CChart& chart, int command, int x) {
        const RECT& price = chart.GetRect(kRegionPriceArea);
        // The drag runs from 20 above to 20 below the middle of the price area and 40 pixels to
        // the right. For example, with a price area from 100 to 500 and x of 100, it goes from
        // (100, 280) to (140, 320), so both ends fall inside the area.
        const int y = (price.top + price.bottom) / 2;
        const std::size_t before = chart.GetTools().size();
        m_document->SetActiveChart(chart.GetChartId(), true);
        m_document->SetToolCommand(command);
        chart.OnLButtonDown(0, x, y - 20);
        chart.OnMouseMove(0, x + 40, y + 20);
        chart.OnLButtonUp(0, x + 40, y + 20);
        // Resets the document to kModePointer, so later mouse events or helpers start from pointer
        // mode instead of drawing another tool.
        m_document->SetToolCommand(kModePointer);
        // EXPECT_EQ only records a failure, so the next step still checks for an empty list and
        // returns null rather than reading back() of an empty vector.
        EXPECT_EQ(chart.GetTools().size(), before + 1);
        DrawingTool* tool = chart.GetTools().empty() ? nullptr : chart.GetTools().back().get();
        // Leaves the new tool unselected, so Show can later select it alone.
        chart.DeselectAllTools();
        return tool;
    }

    // A pitchfork on the chart: the Schiff fork of one as the renderer leaves
    // it, which the chart adds as the user's click on its marker does.
    DrawingTool* DrawFork(CChart& chart) {
        // drawn is a local unique_ptr freed on return; it only carries the screen points, and the
        // tests use the fork that AddSchiffMedian returns.
        std::unique_ptr<DrawingTool> drawn = CreateDrawingTool(kToolPitchFork, chart);
        // Twelve points: the first eight are set and the last four are left at the origin. They go
        // with marker one and trading day 20 to AddSchiffMedian.
        drawn->ScreenPoints() = {{300, 200}, {400, 150}, {400, 300}, {500, 225}, {600, 100}, {600, 400},
                                 {350, 175}, {350, 250}, {0, 0},     {0, 0},     {0, 0},     {0, 0}};
        DrawingTool* fork = chart.AddSchiffMedian(*drawn, DrawingTool_PitchFork::kHitMarkerOne,
                                                  document_test::TradingDay(20));
        EXPECT_NE(fork, nullptr);
        chart.DeselectAllTools();
        return fork;
    }

    // Shows the page of the drawing, selected alone on its chart, the chart active.
    prefs::ToolPage& Show(CChart& chart, DrawingTool& tool) {
        m_document->SetActiveChart(chart.GetChartId(), true);
        chart.DeselectAllTools();
        tool.SetSelected(true);
        m_tabPage->ShowToolPage(tool.GetType());
        // PageIndexOfToolCode maps the tool type to its page slot. The cast to a reference throws
        // std::bad_cast when that page is not a ToolPage, which fails the test instead of yielding
        // null.
        return dynamic_cast<prefs::ToolPage&>(*m_tabPage->Page(prefs::PageIndexOfToolCode(tool.GetType())));
    }

    // Sets the selection first and then sends SelChange, the notification the page stores a choice
    // on. The parallel-count test shows that a selection sent with ComboEditChange stores nothing.
    static void Choose(prefs::ToolPage& page, int id, int index) {
        page.Combo(id).SetCurSel(index);
        page.Sequence().OnNotify(id, plat::Notify::SelChange);
    }
    // Toggles the box from its current state before sending Clicked, so two calls restore the bit,
    // as the pitchfork extension test relies on.
    static void Click(prefs::ToolPage& page, int id) {
        page.CheckDlgButton(id, page.IsDlgButtonChecked(id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
        page.Sequence().OnNotify(id, plat::Notify::Clicked);
    }

    // Both casts throw std::bad_cast when the drawing is of another class, so a wrong command
    // fails the test at once. Precondition: the pointer is not null.
    static auto& LineOf(DrawingTool* tool) { return dynamic_cast<DrawingTool_Line&>(*tool); }
    static auto& ForkOf(DrawingTool* tool) { return dynamic_cast<DrawingTool_PitchFork&>(*tool); }
    // Only sets the edit's text and sends no notification; the checks after each Type show that
    // the page acts on the text change itself.
    static void Type(prefs::ToolPage& page, int id, const char* text) {
        page.Item<QLineEdit>(id).setText(QString::fromUtf8(text));
    }

    // Declared before m_tabPage, so m_tabPage is destroyed first while its Qt parent still exists.
    QWidget m_parent;
    std::unique_ptr<ControlTabPrefs> m_tabPage;
    // Holds every chart opened by Chart for the fixture's lifetime.
    std::vector<std::shared_ptr<CChart>> m_charts;
};

using Distances = std::array<std::int32_t, DrawingTool_Line::kMaxParallels>;

TEST_F(ToolPagesTest, LineParallelCountAddsAndRemovesAtTheEnd) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    DrawingTool_Line& line = LineOf(Draw(*chart, kLineCommand, 100));
    prefs::ToolPage& page = Show(*chart, line);
    // A new line shows entry 0 of combo 1008, the count of no parallels.
    EXPECT_EQ(page.Combo(1008).GetCurSel(), 0);

    // With the lock off, raising the count from 1 to 3 fills the new slots 5 apart (5, 10, 15),
    // and lowering it to 1 drops slots from the end and keeps the first.
    line.SetFlag(ToolFlag::kLockParallels, false);
    Choose(page, 1008, 1);
    Choose(page, 1008, 3);
    EXPECT_EQ(line.Settings().option1, 3);
    EXPECT_EQ(line.GetParallels(), (Distances{5, 10, 15, 0, 0, 0, 0, 0}));
    Choose(page, 1008, 1);
    EXPECT_EQ(line.GetParallels(), (Distances{5, 0, 0, 0, 0, 0, 0, 0}));
    // Choosing the entry already shown still sends SelChange, and option1 stays 1.
    Choose(page, 1008, 1);
    EXPECT_EQ(line.Settings().option1, 1) << "the count it has changes nothing";

    // Locked, the first distance dragged to 12 is repeated.
    line.SetFlag(ToolFlag::kLockParallels, true);
    // Under the lock each slot is a multiple of the first: a first distance of 12 at count 3 gives
    // 12, 24 and 36. Count 0 then zeroes every slot and option1.
    line.SetParallels({12});
    Choose(page, 1008, 3);
    EXPECT_EQ(line.GetParallels(), (Distances{12, 24, 36, 0, 0, 0, 0, 0}));
    Choose(page, 1008, 0);
    EXPECT_EQ(line.GetParallels(), Distances{});
    EXPECT_EQ(line.Settings().option1, 0);

    // Typing in the box is no choice.
    page.Combo(1008).SetCurSel(-1);
    // SetCurSel(-1) with ComboEditChange stands for text typed into the box; only SelChange stores
    // a count, so option1 stays 0.
    page.Sequence().OnNotify(1008, plat::Notify::ComboEditChange);
    EXPECT_EQ(line.Settings().option1, 0);
}

TEST_F(ToolPagesTest, LineDefaultsKeepTheRecordAndTheDistancesThroughTheSettingsFile) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    DrawingTool_Line& line = LineOf(Draw(*chart, kLineCommand, 100));
    // A pen, font height and Extend flag that differ from a fresh line's, so the byte comparison
    // below proves the new line was loaded from the stored record.
    line.Settings().linePen = LOGPEN{PS_DOT, {3, 3}, RGB(1, 2, 3)};
    line.Settings().font.lfHeight = 85;
    line.SetFlag(ToolFlag::kExtend, true);
    prefs::ToolPage& page = Show(*chart, line);
    // Count 2 gives this line distances 5 and 10, which the save stores under TOOL_Line_EXTS next
    // to the record.
    Choose(page, 1008, 2);
    m_tabPage->OnSaveAsMyDefault();

    EXPECT_EQ((foundation::Setting<Distances>("TOOL_Line_EXTS", {}).Read()), (Distances{5, 10}));
    // Pins both the record and ToolStyle at 132 bytes, so the memcmp calls cover the whole record
    // and the two types stay the same size.
    static_assert(sizeof(DrawingToolSettings) == 132);
    static_assert(sizeof(ToolStyle) == 132);
    // A new line starts from the stored record, byte for byte, and the distances.
    DrawingTool_Line& fresh = LineOf(Draw(*chart, kLineCommand, 300));
    // The settings file's pen text holds colour, style and width x: a pen's
    // width y is the one thing the record does not carry.
    DrawingToolSettings saved = line.Settings();
    saved.linePen.lopnWidth.y = fresh.Settings().linePen.lopnWidth.y;
    saved.fillPen.lopnWidth.y = fresh.Settings().fillPen.lopnWidth.y;
    // memcmp compares every byte, padding included, so it holds only when the new line copies the
    // stored record whole, apart from the two y widths patched in above.
    EXPECT_EQ(std::memcmp(&fresh.Settings(), &saved, sizeof(DrawingToolSettings)), 0);
    EXPECT_EQ(fresh.GetParallels(), (Distances{5, 10}));

    // KOV Default: Lock and Snap, no parallels, every distance 0; shown at once.
    m_tabPage->OnFactoryDefault();
    // Only Labels, Snap and LockParallels remain, so the Extend set earlier is cleared. The page
    // shows the change at once: count entry 0, box 1355 checked and the Extend box 1540 unchecked.
    EXPECT_EQ(line.Settings().flags, ToolFlag::kLabels | ToolFlag::kSnap | ToolFlag::kLockParallels);
    EXPECT_EQ(line.GetParallels(), Distances{});
    EXPECT_EQ(page.Combo(1008).GetCurSel(), 0);
    EXPECT_EQ(page.IsDlgButtonChecked(1355), BST_CHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(1540), BST_UNCHECKED);

    // My Default brings back what was saved.
    m_tabPage->OnMyDefault();
    // The restored record matches the fresh line's byte for byte, since both were loaded from the
    // same stored record. A width x of 3 shows that the pen width went through the settings text.
    EXPECT_EQ(std::memcmp(&line.Settings(), &fresh.Settings(), sizeof(DrawingToolSettings)), 0);
    EXPECT_EQ(fresh.Settings().linePen.lopnWidth.x, 3);
    EXPECT_EQ(line.GetParallels(), (Distances{5, 10}));
    EXPECT_EQ(page.Combo(1008).GetCurSel(), 2);
}

TEST_F(ToolPagesTest, LineApplyToAllCarriesTheParallelsToTheOtherCharts) {
    const std::shared_ptr<CChart> second = Chart("GBPUSD");
    DrawingTool_Line& there = LineOf(Draw(*second, kLineCommand, 100));
    const std::shared_ptr<CChart> third = Chart("USDJPY");
    DrawingTool_Line& further = LineOf(Draw(*third, kLineCommand, 100));
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    DrawingTool_Line& source = LineOf(Draw(*chart, kLineCommand, 100));
    // A second line on the page's own chart; Show selects source alone, and the apply must leave
    // this one untouched.
    DrawingTool_Line& sibling = LineOf(Draw(*chart, kLineCommand, 300));
    source.Settings().linePen.lopnColor = RGB(7, 8, 9);
    prefs::ToolPage& page = Show(*chart, source);
    // Count 4 gives the distances 5, 10, 15 and 20, which the apply carries with the record to the
    // lines on the other two charts.
    Choose(page, 1008, 4);
    m_tabPage->OnApplyToAllCharts();
    for (DrawingTool_Line* other : {&there, &further}) {
        EXPECT_EQ(other->Settings().option1, 4);
        EXPECT_EQ(other->GetParallels(), (Distances{5, 10, 15, 20}));
        EXPECT_EQ(other->Settings().linePen.lopnColor, RGB(7, 8, 9));
    }
    EXPECT_EQ(sibling.Settings().option1, 0) << "the page's own chart keeps its other lines";
    EXPECT_EQ(sibling.GetParallels(), Distances{});
}

TEST_F(ToolPagesTest, PitchforkLoadOnlyReadsAndTypedLevelsAreStoredAsTheDrawerReadsThem) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    DrawingTool_PitchFork& fork = ForkOf(DrawFork(*chart));
    // The list holds an empty entry. The page must show it as stored and write nothing back when
    // it loads.
    fork.SetUserLevels("20,,40");
    // With Fibonacci off, the user list's edit 1699 is enabled.
    fork.SetFlag(ToolFlag::kFibonacciLevels, false);
    prefs::ToolPage& page = Show(*chart, fork);
    EXPECT_EQ(page.GetDlgItemText(1699), "20,,40");
    EXPECT_EQ(fork.GetUserLevels(), "20,,40") << "showing the page writes nothing";
    EXPECT_TRUE(page.GetDlgItem(1699)->isEnabled());

    // What the page stores is what the drawer reads, value for value.
    const struct {
        const char* typed;
        const char* stored;
        std::vector<double> drawn;
    } cases[] = {
        {"20.3,40,50", "20.30,40.00,50.00,", {20.3, 40, 50}},
        {"20.3, 40", "20.30,40.00,", {20.3, 40}},
        {"20,,40", "20.00,40.00,", {20, 40}},
        {",20", "20.00,", {20}},
        {"abc", "", {}},
        {"", "", {}},
    };
    // Each typed text is stored reformatted: every value with two decimals and a closing comma,
    // with empty and non-numeric entries dropped. For example, '20,,40' becomes '20.00,40.00,',
    // which ParseLevelList reads as 20 and 40. Text with no number stores an empty string, while
    // the edit keeps what was typed.
    for (const auto& c : cases) {
        page.Item<QLineEdit>(1699).setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(fork.GetUserLevels(), c.stored) << c.typed;
        EXPECT_EQ(page.GetDlgItemText(1699), c.typed) << "the edit keeps what was typed";
        std::vector<double> drawn;
        for (const render::ListedLevel& level : render::ParseLevelList(fork.GetUserLevels())) {
            drawn.push_back(level.value);
        }
        EXPECT_EQ(drawn, c.drawn) << c.typed;
    }

    // Fibonacci keeps the list and disables its edit.
    page.CheckDlgButton(1698, BST_UNCHECKED);
    page.CheckDlgButton(1697, BST_CHECKED);
    page.Sequence().OnNotify(1697, plat::Notify::Clicked);
    EXPECT_TRUE(fork.HasFlag(ToolFlag::kFibonacciLevels));
    EXPECT_FALSE(page.GetDlgItem(1699)->isEnabled());
}

TEST_F(ToolPagesTest, PitchforkExtensionBoxesDriveTheMaskAndTheFontSection) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    DrawingTool_PitchFork& fork = ForkOf(DrawFork(*chart));
    // The flag starts cleared and the mask at 0, so all six font controls load disabled.
    fork.SetFlag(0x20000000, false);
    prefs::ToolPage& page = Show(*chart, fork);
    EXPECT_EQ(fork.GetExtensionMask(), 0);
    for (const int id : {1432, 1158, 1159, 1162, 1434, 1085}) {
        EXPECT_FALSE(page.GetDlgItem(id)->isEnabled()) << id << ": nothing writes text";
    }
    // Box 1431 stands for mask bit 128. Checking it enables 1432, and the save then writes the
    // mask, 128, as TOOL_PITCHFORK_EXTS.
    Click(page, 1431);
    EXPECT_EQ(fork.GetExtensionMask(), 128);
    EXPECT_TRUE(page.GetDlgItem(1432)->isEnabled());
    m_tabPage->OnSaveAsMyDefault();
    EXPECT_EQ(foundation::Setting<std::int32_t>("TOOL_PITCHFORK_EXTS", 0).Read(), 128);
    // The second Click unchecks the box and clears the mask, so My Default has a change to undo;
    // the restore also checks the box again.
    Click(page, 1431);
    EXPECT_EQ(fork.GetExtensionMask(), 0);
    EXPECT_FALSE(page.GetDlgItem(1432)->isEnabled());
    m_tabPage->OnMyDefault();
    EXPECT_EQ(fork.GetExtensionMask(), 128);
    EXPECT_EQ(page.IsDlgButtonChecked(1431), BST_CHECKED);
}

TEST_F(ToolPagesTest, PitchforkKovDefaultAndApplyToAllKeepEachForksLevelsAndSchiffColour) {
    const std::shared_ptr<CChart> second = Chart("GBPUSD");
    DrawingTool_PitchFork& there = ForkOf(DrawFork(*second));
    // Each fork on another chart gets its own level list and option2 value, to show that the apply
    // leaves them as they are.
    there.SetUserLevels("10.00,");
    there.Settings().option2 = 0x123456;
    const std::shared_ptr<CChart> third = Chart("USDJPY");
    DrawingTool_PitchFork& further = ForkOf(DrawFork(*third));
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    DrawingTool_PitchFork& source = ForkOf(DrawFork(*chart));
    source.SetUserLevels("33.00,");
    source.Settings().option2 = 0x00AA00;
    prefs::ToolPage& page = Show(*chart, source);
    // Together the two clicks give mask 1 and flag 0x20000000, and the apply carries both to both
    // other forks.
    Click(page, 1424);
    Click(page, 1696);
    m_tabPage->OnApplyToAllCharts();
    EXPECT_EQ(there.GetExtensionMask(), 1);
    EXPECT_EQ(further.GetExtensionMask(), 1);
    EXPECT_TRUE(there.HasFlag(0x20000000));
    EXPECT_EQ(there.GetUserLevels(), "10.00,");
    EXPECT_EQ(there.Settings().option2, 0x123456);

    // Factory default clears the mask and that flag and sets option2 to 0xFF00FF, which picker
    // 1191 shows at once, but it keeps the fork's level list and checks 1697.
    m_tabPage->OnFactoryDefault();
    EXPECT_EQ(source.GetExtensionMask(), 0);
    EXPECT_EQ(source.Settings().option2, 0xFF00FF);
    EXPECT_FALSE(source.HasFlag(0x20000000));
    EXPECT_EQ(source.GetUserLevels(), "33.00,") << "the level list stays";
    EXPECT_EQ(page.IsDlgButtonChecked(1697), BST_CHECKED);
    EXPECT_EQ(page.Item<ColorPickerCB>(1191).GetSelectedColor(), 0xFF00FFu);
}

TEST_F(ToolPagesTest, RiskRewardLoadOnlyReadsAndTheQuantityIsAWholeNumberOfAtLeastOne) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    DrawingTool_Line& calculator = LineOf(Draw(*chart, kRiskRewardCommand, 100));
    ASSERT_EQ(calculator.GetType(), kToolRiskReward);
    // 0 is below the quantity's floor of one. Showing the page must display it as it is and not
    // correct it.
    calculator.Settings().option1 = 0;
    const std::array<double, 4> prices = calculator.GetLevelPrices();
    // With the back-end answering an empty price text, price box 1443 shows empty, and showing the
    // page leaves the level prices as they were.
    m_api->GetAnswers().formattedPrice = "";  // a back-end that writes no price text
    prefs::ToolPage& page = Show(*chart, calculator);
    EXPECT_EQ(page.GetDlgItemText(1203), "0");
    EXPECT_EQ(calculator.Settings().option1, 0) << "showing the page writes nothing";
    EXPECT_EQ(calculator.GetLevelPrices(), prices);
    EXPECT_EQ(page.GetDlgItemText(1443), "");
    // Under the forex connection the difference label reads Pip Difference and is visible; the
    // futures and stocks fixtures below check the other labels.
    EXPECT_EQ(page.GetDlgItemText(1208), "Pip Difference");
    EXPECT_TRUE(page.GetDlgItem(1208)->isVisibleTo(&page));

    const struct {
        const char* typed;
        const char* shown;
        int stored;
    } cases[] = {{"", "1", 1},    {"0", "1", 1},          {"-3", "1", 1},
                 {"abc", "1", 1}, {"12abc", "12abc", 12}, {"250", "250", 250}};
    // option1 is reset to 77 before each case, so every stored value comes from the typing. Text
    // without a leading positive whole number stores 1 and the box is rewritten to '1', while
    // '12abc' stores 12 and keeps the typed text.
    for (const auto& c : cases) {
        calculator.Settings().option1 = 77;
        Type(page, 1203, c.typed);
        EXPECT_EQ(page.GetDlgItemText(1203), c.shown) << c.typed;
        EXPECT_EQ(calculator.Settings().option1, c.stored) << c.typed;
    }
}

TEST_F(ToolPagesTest, RiskRewardPricesAreReadInTheBackEndsFormatWithNoFloor) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    DrawingTool_Line& calculator = LineOf(Draw(*chart, kRiskRewardCommand, 100));
    prefs::ToolPage& page = Show(*chart, calculator);

    // Point 3 (anchor 1) below 1.0 is a price like any other.
    m_api->GetAnswers().parsedPrice = 0.85;
    Type(page, 1445, "0.85");
    EXPECT_EQ(page.GetDlgItemText(1445), "0.85");
    EXPECT_EQ(calculator.GetLevelPrices()[2], 0.85);
    EXPECT_TRUE(calculator.ArePricesTyped());
    // The recorded call holds the text as typed and the chart's symbol.
    EXPECT_EQ(CallsOf("ParsePrice").back(), "ParsePrice(0.85,EURUSD)");

    // A fractional price is the back-end's to read, not its leading whole part.
    m_api->GetAnswers().parsedPrice = 101.5;
    // The whole text, apostrophe included, goes to ParsePrice, and its answer of 101.5 is stored
    // as the first level price.
    Type(page, 1443, "101'16");
    EXPECT_EQ(calculator.GetLevelPrices()[0], 101.5);

    // Text that holds no number is no price: nothing is read or changed.
    const std::size_t parsed = CallsOf("ParsePrice").size();
    for (const char* text : {"", "abc", " - "}) {
        Type(page, 1443, text);
        EXPECT_EQ(calculator.GetLevelPrices()[0], 101.5) << text;
    }
    EXPECT_EQ(CallsOf("ParsePrice").size(), parsed);
}

TEST_F(ToolPagesTest, RiskRewardPriceOfAnAnchorNotPlacedYetChangesNothing) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    // Made with CreateDrawingTool and never added or placed, so no point has an anchor.
    // TypePointPrice returns false for points 1 to 4, and the prices stay all zero.
    std::unique_ptr<DrawingTool> unplaced = CreateDrawingTool(kToolRiskReward, *chart);
    auto& calculator = LineOf(unplaced.get());
    for (int point = 1; point <= 4; ++point) {
        EXPECT_FALSE(calculator.TypePointPrice(point, 1.25, document_test::TradingDay(3))) << point;
    }
    EXPECT_FALSE(calculator.ArePricesTyped());
    EXPECT_EQ(calculator.GetLevelPrices(), (std::array<double, 4>{}));
}

TEST_F(ToolPagesTest, RiskRewardColoursGoToNewDrawingsAndToTheOtherCharts) {
    const std::shared_ptr<CChart> second = Chart("GBPUSD");
    DrawingTool_Line& there = LineOf(Draw(*second, kRiskRewardCommand, 100));
    const std::shared_ptr<CChart> third = Chart("USDJPY");
    DrawingTool_Line& further = LineOf(Draw(*third, kRiskRewardCommand, 100));
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    DrawingTool_Line& source = LineOf(Draw(*chart, kRiskRewardCommand, 100));
    // Kept to show that the apply carries colours and quantity to the other drawings but none of
    // their prices.
    const std::array<double, 4> pricesThere = there.GetLevelPrices();
    prefs::ToolPage& page = Show(*chart, source);
    // Each picker change is followed by its SelChange, the notification that stores the colour.
    page.Item<ColorPickerCB>(1206).SelectColor(RGB(1, 1, 1));
    page.Sequence().OnNotify(1206, plat::Notify::SelChange);
    page.Item<ColorPickerCB>(1209).SelectColor(RGB(2, 2, 2));
    page.Sequence().OnNotify(1209, plat::Notify::SelChange);
    Type(page, 1203, "40");
    m_tabPage->OnApplyToAllCharts();
    for (DrawingTool_Line* other : {&there, &further}) {
        EXPECT_EQ(other->GetRiskColor(), RGB(1, 1, 1));
        EXPECT_EQ(other->GetRewardColor(), RGB(2, 2, 2));
        EXPECT_EQ(other->Settings().option1, 40);
    }
    EXPECT_EQ(there.GetLevelPrices(), pricesThere) << "prices stay with each drawing";

    // After the save, a new drawing on this chart takes both colours and the quantity of 40 from
    // the stored defaults.
    m_tabPage->OnSaveAsMyDefault();
    DrawingTool_Line& fresh = LineOf(Draw(*chart, kRiskRewardCommand, 300));
    EXPECT_EQ(fresh.GetRiskColor(), RGB(1, 1, 1));
    EXPECT_EQ(fresh.GetRewardColor(), RGB(2, 2, 2));
    EXPECT_EQ(fresh.Settings().option1, 40);

    // The restores leave a drawing's label colours; KOV Default brings back
    // Price Difference and quantity 1.
    there.SetRiskColor(RGB(9, 9, 9));
    // Makes the second chart active with its drawing selected alone, so both restores act on that
    // drawing.
    Show(*second, there);
    m_tabPage->OnFactoryDefault();
    EXPECT_EQ(there.GetRiskColor(), RGB(9, 9, 9));
    // The factory flags are checked as a whole word. option1 returns to 1, and the risk colour of
    // 9, 9, 9 survives both restores.
    EXPECT_EQ(there.Settings().flags, 0x80011u);
    EXPECT_EQ(there.Settings().option1, 1);
    m_tabPage->OnMyDefault();
    EXPECT_EQ(there.GetRiskColor(), RGB(9, 9, 9));
    EXPECT_EQ(there.Settings().option1, 40);
}

// The zone box chosen as the user chooses.
void ChooseZone(prefs::PrefsPage& page, int zone) {
    // In Qt, activated is emitted only on a user's choice and not on setCurrentIndex, so the
    // signal is emitted by hand after setting the index.
    auto& box = page.Item<QComboBox>(1661);
    box.setCurrentIndex(zone);
    Q_EMIT box.activated(zone);
}

TEST_F(ToolPagesTest, TZonesEditTheChosenZoneOfTheActiveChartAndKovDefaultShowsTheFactoryZones) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    chart::ChartPreferences& prefs = chart->GetPreferences();
    // Factory zones first, then a font height of 85, which the page shows as 8.5 because heights
    // are held in tenths of a point.
    prefs.SetFactoryDefaults(chart::ChartPreferences::kTimeZonesGroup, true);
    prefs.FONT_T_ZONE.lfHeight = 85;
    m_document->SetActiveChart(chart->GetChartId(), true);
    // ShowOverlayPage(-2) brings up the page that Page returns for kTZonePage, and the shared
    // caption control 1013 reads Update All T-Zones.
    m_tabPage->ShowOverlayPage(-2);
    auto& page = dynamic_cast<prefs::PreferencePage&>(*m_tabPage->Page(prefs::kTZonePage));
    EXPECT_EQ(m_tabPage->GetDlgItemText(1013), "Update All T-Zones");
    EXPECT_EQ(page.GetDlgItemText(1158), "8.5");

    // Choosing zone 3 reloads the controls from that zone's entries: its colour in 1217 and an
    // unchecked shade box.
    ChooseZone(page, 3);
    EXPECT_EQ(page.Item<ColorPickerCB>(1217).GetSelectedColor(), 0x0F4DD1u);
    EXPECT_EQ(page.IsDlgButtonChecked(1895), BST_UNCHECKED);
    // Checking shade while zone 3 is chosen sets index 3 only; the other three keep their factory
    // values.
    page.CheckDlgButton(1895, BST_CHECKED);
    page.Sequence().OnNotify(1895, plat::Notify::Clicked);
    EXPECT_EQ(prefs.VAL_USE_SHADE_T_ZONE, (std::array<bool, 4>{true, true, false, true})) << "Tokyo only";
    // Picker 1219 writes only the chosen zone's shade colour; slot 0 keeps its factory colour.
    page.Item<ColorPickerCB>(1219).SelectColor(RGB(3, 4, 5));
    page.Sequence().OnNotify(1219, plat::Notify::SelChange);
    EXPECT_EQ(prefs.COLOR_SHADE_T_ZONE[3], RGB(3, 4, 5));
    EXPECT_EQ(prefs.COLOR_SHADE_T_ZONE[0], 0x00423Fu);

    // Typed sizes to the tenth.
    page.Item<QComboBox>(1158).setEditText("9");
    page.Sequence().OnNotify(1158, plat::Notify::ComboEditChange);
    EXPECT_EQ(prefs.FONT_T_ZONE.lfHeight, 90);

    // Back on zone 0 before the restore, so the checks read zone 0's factory state. Choosing zone
    // 1 afterwards shows that its boxes were reloaded as well.
    ChooseZone(page, 0);
    m_tabPage->OnFactoryDefault();
    EXPECT_EQ(page.Item<ColorPickerCB>(1217).GetSelectedColor(), 0x11DF40u);
    EXPECT_EQ(page.IsDlgButtonChecked(1895), BST_CHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(1897), BST_CHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(1896), BST_UNCHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(1898), BST_UNCHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(1432), BST_CHECKED);
    EXPECT_EQ(page.GetDlgItemText(1158), "7");
    // The restore also clears zone 3's shade flag, which was set above.
    EXPECT_FALSE(prefs.VAL_USE_SHADE_T_ZONE[3]);
    ChooseZone(page, 1);
    EXPECT_EQ(page.IsDlgButtonChecked(1896), BST_CHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(1898), BST_CHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(1897), BST_UNCHECKED);
}

TEST_F(ToolPagesTest, TZonesApplyCopiesTheZonesChartToChartAndLeavesTheStoredDefaults) {
    const std::shared_ptr<CChart> second = Chart("GBPUSD");
    const std::shared_ptr<CChart> third = Chart("USDJPY");
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    // The other charts start with Show Text off and their zones shown, the opposite of the active
    // chart, to prove that those two stay per chart.
    for (const auto& each : {second, third}) {
        each->GetPreferences().showZoneText = false;
        each->GetPreferences().BOOL_OVERLAY_SHOW_T_ZONE = true;
    }
    chart::ChartPreferences& prefs = chart->GetPreferences();
    prefs.COLOR_T_ZONE = {RGB(1, 0, 0), RGB(2, 0, 0), RGB(3, 0, 0), RGB(4, 0, 0)};
    prefs.VAL_SHOW_CLOSE_T_ZONE = {true, false, true, false};
    prefs.FONT_COLOR_T_ZONE = RGB(9, 9, 9);
    prefs.showZoneText = true;
    prefs.BOOL_OVERLAY_SHOW_T_ZONE = false;
    // A background colour that must not travel: only the zone settings are copied.
    prefs.COLOR_CHART_BACKGROUND = RGB(50, 60, 70);
    m_document->SetActiveChart(chart->GetChartId(), true);
    m_tabPage->ShowOverlayPage(-2);
    // The size of the view's render record before the apply, so the check below can see the charts
    // drawn again.
    const std::size_t rendered = m_view.rendered.size();
    m_tabPage->OnApplyToAllCharts();

    for (const auto& each : {second, third}) {
        const chart::ChartPreferences& other = each->GetPreferences();
        EXPECT_EQ(other.COLOR_T_ZONE, prefs.COLOR_T_ZONE);
        EXPECT_EQ(other.VAL_SHOW_CLOSE_T_ZONE, prefs.VAL_SHOW_CLOSE_T_ZONE);
        EXPECT_EQ(other.FONT_COLOR_T_ZONE, RGB(9, 9, 9));
        EXPECT_FALSE(other.showZoneText) << "each chart keeps its Show Text";
        EXPECT_TRUE(other.BOOL_OVERLAY_SHOW_T_ZONE) << "and whether it shows its zones";
        EXPECT_NE(other.COLOR_CHART_BACKGROUND, RGB(50, 60, 70));
    }
    // Nothing reached the stored defaults: a new chart starts from the factory zones.
    chart::ChartPreferences fresh;
    EXPECT_NE(fresh.COLOR_T_ZONE, prefs.COLOR_T_ZONE);
    EXPECT_NE(fresh.COLOR_CHART_BACKGROUND, RGB(50, 60, 70));
    EXPECT_GT(m_view.rendered.size(), rendered) << "the charts are drawn again";
}

TEST_F(ToolPagesTest, TZonesWithoutAnActiveChartWriteNothingButTheZoneStillChanges) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    m_tabPage->ShowOverlayPage(-2);
    auto& page = dynamic_cast<prefs::PreferencePage&>(*m_tabPage->Page(prefs::kTZonePage));
    // Copied before the deletion and compared afterwards.
    const chart::ChartPreferences before = chart->GetPreferences();
    // With the only chart deleted there is no active chart. Choosing a zone, clicking the box and
    // restoring factory defaults still run, and the deleted chart's shade flags stay as copied.
    ASSERT_TRUE(m_document->DeleteChart(chart->GetChartId()));
    ChooseZone(page, 2);
    page.CheckDlgButton(1895, BST_CHECKED);
    page.Sequence().OnNotify(1895, plat::Notify::Clicked);
    m_tabPage->OnFactoryDefault();
    EXPECT_EQ(chart->GetPreferences().VAL_USE_SHADE_T_ZONE, before.VAL_USE_SHADE_T_ZONE);
    // A new chart, made active before the page is shown again. The picker then shows zone 2's
    // colour from the new chart, since zone 2 was chosen while there was no chart.
    const std::shared_ptr<CChart> next = Chart("GBPUSD");
    m_document->SetActiveChart(next->GetChartId(), true);
    m_tabPage->ShowOverlayPage(-2);
    EXPECT_EQ(page.Item<ColorPickerCB>(1217).GetSelectedColor(), next->GetPreferences().COLOR_T_ZONE[2])
        << "the zone chosen meanwhile";
}

// A picture file of one red pixel: a 24-bit bitmap.
void WriteBitmap(const std::filesystem::path& path) {
    const unsigned char bytes[] = {'B', 'M', 58, 0, 0, 0, 0, 0, 0,  0, 54, 0, 0, 0, 40, 0, 0,   0, 1, 0,
                                   0,   0,   1,  0, 0, 0, 1, 0, 24, 0, 0,  0, 0, 0, 4,  0, 0,   0, 0, 0,
                                   0,   0,   0,  0, 0, 0, 0, 0, 0,  0, 0,  0, 0, 0, 0,  0, 255, 0};
    // The temporary ofstream writes and closes at the end of the statement, so the file is
    // complete before anything reads it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string ReadAll(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

// Fills the Flags folder under the data folder with a folder named like a bitmap, a bitmap, a
// JPEG-named and a PNG-named copy of it, a text file and a text file named like a metafile. The
// list shows A.bmp, b.JPEG and m.wmf, so the name ending decides what is listed and .png stays
// out.
class FlagPageTest : public ToolPagesTest {
protected:
    FlagPageTest() : m_folder(GetDataFolder(false) / "Flags") {
        std::filesystem::create_directories(m_folder / "sub.bmp");  // a folder, whatever its name
        WriteBitmap(m_folder / "A.bmp");
        WriteBitmap(m_folder / "b.JPEG");
        WriteBitmap(m_folder / "c.png");
        std::ofstream(m_folder / "notes.txt") << "no picture";
        std::ofstream(m_folder / "m.wmf") << "a metafile";
    }

    // Throws std::bad_cast when the tool's page is not a FlagToolPage.
    prefs::FlagToolPage& ShowFlag(CChart& chart, DrawingTool& flag) {
        return dynamic_cast<prefs::FlagToolPage&>(Show(chart, flag));
    }
    // On this page control 1209 is the picture list; on the risk/reward page the same id is a
    // colour picker.
    static PictureList& ListOf(prefs::FlagToolPage& page) { return page.Item<PictureList>(1209); }
    // Keeps only each record's final name component, so the checks do not depend on where the data
    // folder is.
    static std::vector<std::string> Names(PictureList& list) {
        std::vector<std::string> names;
        for (int i = 0; i < list.count(); ++i) {
            names.push_back(std::filesystem::path(list.ItemRecord(i)->fileName).filename().string());
        }
        return names;
    }
    // Clicks the item, or below the items for -1, as the user does.
    static void ClickItem(prefs::FlagToolPage& page, int index) {
        PictureList& list = ListOf(page);
        // For -1 the click lands two pixels in from the viewport's lower right corner, below the
        // last item when the list is tall enough.
        const QPoint at = index >= 0 ? list.visualItemRect(list.item(index)).center()
                                     : QPoint(list.viewport()->width() - 2, list.viewport()->height() - 2);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
    }

    std::filesystem::path m_folder;
};

TEST_F(FlagPageTest, ListsThePictureFilesOfTheFolderAndAClickGivesTheShownFlagItsPicture) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    auto& flag = dynamic_cast<DrawingTool_Rectangle&>(*Draw(*chart, kFlagCommand, 100));
    ASSERT_EQ(flag.GetType(), kToolFlag);
    prefs::FlagToolPage& page = ShowFlag(*chart, flag);
    PictureList& list = ListOf(page);
    EXPECT_EQ(Names(list), (std::vector<std::string>{"A.bmp", "b.JPEG", "m.wmf"}))
        << "a .png, a text and a folder stay out";
    // Index 2 is m.wmf in the order the list shows.
    const PictureItem* metafile = list.ItemRecord(2);
    EXPECT_TRUE(metafile->loaded && !metafile->picture.IsEmpty()) << "a metafile shows the built-in picture";

    // Item 1 is b.JPEG, and the flag stores its full path in the folder.
    ClickItem(page, 1);
    EXPECT_EQ(flag.GetPicturePath(), m_folder / "b.JPEG");
    ClickItem(page, -1);
    EXPECT_EQ(flag.GetPicturePath(), m_folder / "b.JPEG") << "a click off the items changes nothing";

    // Shown again, the list selects the flag's picture.
    list.clearSelection();
    m_tabPage->ShowToolPage(kToolFlag);
    EXPECT_EQ(list.GetSelectedFileName(), (m_folder / "b.JPEG").string());

    // My Default: the saved picture comes back.
    m_tabPage->OnSaveAsMyDefault();
    EXPECT_EQ(foundation::Setting<std::string>("TOOL_PATH", "").Read(), (m_folder / "b.JPEG").string());
    ClickItem(page, 0);
    m_tabPage->OnMyDefault();
    EXPECT_EQ(flag.GetPicturePath(), m_folder / "b.JPEG");
}

// The list fills the page less a scroll bar's width and 5 pixels below,
// never under 140 pixels high; the import button ends where the list ends.
TEST_F(FlagPageTest, TheListFillsThePageAndTheImportButtonEndsWithIt) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    auto& flag = *Draw(*chart, kFlagCommand, 100);
    prefs::FlagToolPage& page = ShowFlag(*chart, flag);
    m_parent.show();  // a window not shown takes its sizes when it shows
    m_tabPage->show();
    PictureList& list = ListOf(page);
    const QWidget& import = *page.GetDlgItem(1210);
    // The list's top-left corner and the import button's top are read once and must not move at
    // any size.
    const QPoint corner = list.pos();
    const int importTop = import.y();
    const int bar = page.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    // Three sizes: a large one, one only 60 pixels taller than the list's top so that the
    // 140-pixel floor applies, and one 60 pixels wider than both margins and the bar. For example,
    // with the list at (10, 100), the second asks for a height of 160, and the list height is
    // max(client height - 5 - 100, 140).
    for (const QSize size :
         {QSize(500, 700), QSize(400, corner.y() + 60), QSize(2 * corner.x() + bar + 60, 400)}) {
        page.resize(size);
        const QSize client = page.ClientSize();
        SCOPED_TRACE(client.width());
        EXPECT_EQ(list.pos(), corner);
        EXPECT_EQ(list.width(), client.width() - 2 * corner.x() - bar);
        EXPECT_EQ(list.height(), std::max(client.height() - 5 - corner.y(), 140));
        EXPECT_EQ(import.geometry().right(), list.geometry().right());
        // The button is 100 wide, or as wide as the list when the list is narrower, and its right
        // edge stays on the list's.
        EXPECT_EQ(import.width(), std::min(100, list.width()));
        EXPECT_EQ(import.y(), importTop);
    }
    page.resize(500, 700);
    // Saves the picture at 500 by 700 after the loop, so the image does not depend on the last
    // size tried.
    testing_support::SaveWidgetPicture(page, "tool-flag.png");
}

TEST_F(FlagPageTest, APictureClaimingAHugeSizeIsNotDecoded) {
    // A bitmap header claiming 60000 x 60000 pixels over a few bytes.
    std::string bytes = ReadAll(m_folder / "A.bmp");
    // The rest of the file keeps the small original's bytes, so the claimed size far exceeds the
    // pixel data present.
    const std::int32_t side = 60000;
    std::memcpy(&bytes[18], &side, 4);
    std::memcpy(&bytes[22], &side, 4);
    std::ofstream(m_folder / "huge.bmp", std::ios::binary) << bytes;
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    prefs::FlagToolPage& page = ShowFlag(*chart, *Draw(*chart, kFlagCommand, 100));
    PictureList& list = ListOf(page);
    list.grab();  // the items read their pictures as they are drawn
    const std::vector<std::string> names = Names(list);
    const auto huge = std::find(names.begin(), names.end(), "huge.bmp");
    ASSERT_NE(huge, names.end());
    const PictureItem* record = list.ItemRecord(static_cast<int>(huge - names.begin()));
    // The item counts as loaded with an empty picture: it was read but not decoded. A.bmp, which
    // shares the other bytes, still shows.
    EXPECT_TRUE(record->loaded);
    EXPECT_TRUE(record->picture.IsEmpty());
    EXPECT_FALSE(list.ItemRecord(0)->picture.IsEmpty()) << "A.bmp itself is shown";
}

TEST_F(FlagPageTest, ImportAsksBeforeReplacingAFlagAndReportsWhatItCannotDo) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    DrawingTool& flag = *Draw(*chart, kFlagCommand, 100);
    prefs::FlagToolPage& page = ShowFlag(*chart, flag);
    const std::filesystem::path elsewhere = m_folder.parent_path() / "elsewhere";
    std::filesystem::create_directories(elsewhere);
    WriteBitmap(elsewhere / "A.bmp");
    // Appending text makes the outside copy differ from the folder's A.bmp, so a replacement can
    // be seen.
    std::ofstream(elsewhere / "A.bmp", std::ios::app) << "newer";
    const std::string kept = ReadAll(m_folder / "A.bmp");
    auto& prompter = m_services.Prompter();
    auto& chooser = m_services.FileChooser();

    // A name clash: No keeps the folder's file, Yes replaces it.
    chooser.Choose({elsewhere / "A.bmp"});
    prompter.Answer(IDNO);
    page.Item<QPushButton>(1210).click();
    // A clash asks exactly one question, captioned Import Image, and No leaves the folder's bytes
    // unchanged.
    ASSERT_EQ(prompter.Prompts().size(), 1u);
    EXPECT_EQ(prompter.Prompts().back().caption, "Import Image");
    EXPECT_EQ(ReadAll(m_folder / "A.bmp"), kept);
    chooser.Choose({elsewhere / "A.bmp"});
    prompter.Answer(IDYES);
    page.Item<QPushButton>(1210).click();
    EXPECT_EQ(ReadAll(m_folder / "A.bmp"), ReadAll(elsewhere / "A.bmp"));

    // A new picture comes in without a question and shows in the list.
    WriteBitmap(elsewhere / "new.gif");
    // new.gif holds bitmap bytes. It comes in without a question and is listed after the three
    // existing names.
    chooser.Choose({elsewhere / "new.gif"});
    const std::size_t asked = prompter.Prompts().size();
    page.Item<QPushButton>(1210).click();
    EXPECT_EQ(prompter.Prompts().size(), asked);
    EXPECT_EQ(Names(ListOf(page)), (std::vector<std::string>{"A.bmp", "b.JPEG", "m.wmf", "new.gif"}));

    // No picture, or nothing that can be copied: the user is told.
    std::ofstream(elsewhere / "c.png") << "png";
    // The outside c.png is refused as no picture. The folder's own c.png keeps its bitmap bytes,
    // and the message says so.
    chooser.Choose({elsewhere / "c.png"});
    prompter.Answer(IDOK);
    page.Item<QPushButton>(1210).click();
    EXPECT_NE(ReadAll(m_folder / "c.png"), "png");
    EXPECT_NE(prompter.Prompts().back().text.find("is not a picture file"), std::string::npos);
    // A folder with a bitmap name gets past the picture check, but the copy fails, which gives the
    // other message.
    std::filesystem::create_directories(elsewhere / "folder.bmp");
    chooser.Choose({elsewhere / "folder.bmp"});
    prompter.Answer(IDOK);
    page.Item<QPushButton>(1210).click();
    EXPECT_NE(prompter.Prompts().back().text.find("could not be copied"), std::string::npos);
}

TEST_F(FlagPageTest, DeleteAsksThenRemovesTheSelectedFileAndReportsAFailure) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    DrawingTool& flag = *Draw(*chart, kFlagCommand, 100);
    prefs::FlagToolPage& page = ShowFlag(*chart, flag);
    auto& prompter = m_services.Prompter();
    PictureList& list = ListOf(page);
    // With nothing selected, DeleteSelectedFlag asks nothing.
    list.clearSelection();
    page.DeleteSelectedFlag();
    EXPECT_TRUE(prompter.Prompts().empty()) << "nothing selected, nothing to ask";

    // No keeps the file, and the question is captioned Deleting File; Yes then removes the file
    // and its row.
    list.item(0)->setSelected(true);
    prompter.Answer(IDNO);
    page.DeleteSelectedFlag();
    EXPECT_TRUE(std::filesystem::exists(m_folder / "A.bmp"));
    EXPECT_EQ(prompter.Prompts().back().caption, "Deleting File");

    list.item(0)->setSelected(true);
    prompter.Answer(IDYES);
    page.DeleteSelectedFlag();
    EXPECT_FALSE(std::filesystem::exists(m_folder / "A.bmp"));
    EXPECT_EQ(Names(list), (std::vector<std::string>{"b.JPEG", "m.wmf"}));

    // The file went behind the list's back: the user hears of it.
    list.item(0)->setSelected(true);
    // The file is removed on disk while its row stays selected. Two answers are queued, Yes for
    // the question and OK for the failure message, and exactly two prompts follow.
    std::filesystem::remove(m_folder / "b.JPEG");
    const std::size_t asked = prompter.Prompts().size();
    prompter.Answer(IDYES);
    prompter.Answer(IDOK);
    page.DeleteSelectedFlag();
    ASSERT_EQ(prompter.Prompts().size(), asked + 2);
    EXPECT_NE(prompter.Prompts().back().text.find("could not be deleted"), std::string::npos);
}

TEST_F(FlagPageTest, ApplyToAllGivesTheOtherChartsFlagsThePicture) {
    const std::shared_ptr<CChart> second = Chart("GBPUSD");
    auto& there = dynamic_cast<DrawingTool_Rectangle&>(*Draw(*second, kFlagCommand, 100));
    const std::shared_ptr<CChart> third = Chart("USDJPY");
    auto& further = dynamic_cast<DrawingTool_Rectangle&>(*Draw(*third, kFlagCommand, 100));
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    auto& source = dynamic_cast<DrawingTool_Rectangle&>(*Draw(*chart, kFlagCommand, 100));
    auto& sibling = dynamic_cast<DrawingTool_Rectangle&>(*Draw(*chart, kFlagCommand, 300));
    prefs::FlagToolPage& page = ShowFlag(*chart, source);
    // Picks b.JPEG for the source flag. The apply gives both other charts' flags that path and
    // marks their pictures as read from file, while the sibling on the same chart keeps its own.
    ClickItem(page, 1);
    m_tabPage->OnApplyToAllCharts();
    EXPECT_EQ(there.GetPicturePath(), m_folder / "b.JPEG");
    EXPECT_EQ(further.GetPicturePath(), m_folder / "b.JPEG");
    EXPECT_TRUE(there.IsPictureFromFile()) << "the picture is read again";
    EXPECT_NE(sibling.GetPicturePath(), m_folder / "b.JPEG");
}

// Every tool page built from its table, offscreen on the drawing the user
// is about to place: the code shows its page with its caption, the page
// edits that drawing, and KOV Default gives it back its factory style.
TEST_F(ToolPagesTest, EachToolCodeShowsItsPageWhichEditsTheDrawingInProgress) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    m_document->SetActiveChart(chart->GetChartId(), true);
    struct Case {
        int command;
        int code;
        const char* caption;
        int control;        // a box clicked, or a list or radio chosen
        int index;          // -1 for a box, else the entry or radio value
        std::uint32_t bit;  // what a box sets in the flags
    };
    // Pairs each command with its tool code and the caption that control 1013 of the page set
    // shows; the entries are not in code order.
    const Case cases[] = {
        {32836, 1, "Update All Lines", 1540, -1, ToolFlag::kExtend},
        {32837, 2, "Update All Multilines", 1008, 3, 0},
        {32839, 4, "Update All Head&Shoulders", 1161, -1, ToolFlag::kAlwaysShowLines},
        {32841, 6, "Update All N%", 1435, -1, ToolFlag::kSnap},
        {32844, 9, "Update All Fans", 1008, 9, 0},
        {32847, 12, "Update All Gann Fans", 1435, -1, ToolFlag::kSnap},
        {32848, 13, "Update All PitchForks", 1700, -1, ToolFlag::kExtend},
        {32849, 14, "Update All Fib Rulers", 1135, 1, ToolFlag::kDivision},
        {32850, 15, "Update All Fib Arcs", 1324, -1, 0x400},
        {32851, 16, "Update All Fib Times", 1435, -1, ToolFlag::kSnap},
        {32859, 21, "Update All Text", 1468, 1, 0},
        {32855, 25, "Update All R/R Calcs", 1160, -1, ToolFlag::kLabels},
        {32835, 0, "Update All Crosshairs", 1086, -1, ToolFlag::kExtend},
        {32840, 5, "Update All Channels", 1435, -1, ToolFlag::kSnap},
        {32845, 10, "Update All Elliots", 1008, 5, 0},
        {32846, 11, "Update All Darts", 1161, -1, ToolFlag::kAlwaysShowLines},
        {32852, 17, "Update All Daycalcs", 1160, -1, ToolFlag::kLabels},
        {32853, 18, "Update All Arcs", 1435, -1, ToolFlag::kSnap},
        {32857, 19, "Update All Arrows", 1008, 2, 0},
        {32861, 23, "Update All Circles", 1435, -1, ToolFlag::kSnap},
        {32854, 24, "Update All $ Calcs", 1160, -1, ToolFlag::kLabels},
        {32838, 3, "Update All 123s", 1008, 9, 0},
    };
    // SelectTool after a command gives a drawing in progress that is never placed. Factory
    // defaults are applied and copied first, then the tested bit is cleared, so the control must
    // set it again and the final restore must give back the copied bytes.
    for (const Case& c : cases) {
        m_document->SetToolCommand(c.command);
        m_document->SelectTool();
        DrawingTool* tool = m_document->GetToolInProgress();
        ASSERT_NE(tool, nullptr) << c.code;
        ASSERT_EQ(tool->GetType(), c.code);
        ToolFactoryDefaults(*tool);
        const DrawingToolSettings factory = tool->Settings();
        tool->SetFlag(c.bit, false);
        m_tabPage->ShowToolPage(c.code);
        EXPECT_EQ(m_tabPage->GetDlgItemText(1013), c.caption) << c.code;
        auto& page = dynamic_cast<prefs::ToolPage&>(*m_tabPage->Page(prefs::PageIndexOfToolCode(c.code)));
        EXPECT_EQ(page.Definition().type, c.code);
        // The font section's Bold and Italic show their pictures.
        for (const prefs::Binding& binding : page.Definition().bindings) {
            if (binding.param.field == prefs::Field::FontBold ||
                binding.param.field == prefs::Field::FontItalic) {
                EXPECT_FALSE(page.Item<QAbstractButton>(binding.control).icon().isNull())
                    << c.code << " control " << binding.control;
            }
        }
        // An index of -1 means a box toggled by Click. The text tool's choice is made by clearing
        // 1467 and checking 1468 by hand. Other entries are list choices, checked by their bit
        // when one is given and otherwise by option1.
        if (c.index < 0) {
            Click(page, c.control);
            EXPECT_TRUE(tool->HasFlag(c.bit)) << c.code;
        } else if (c.code == kToolText) {
            page.CheckDlgButton(1467, BST_UNCHECKED);
            page.CheckDlgButton(c.control, BST_CHECKED);
            page.Sequence().OnNotify(c.control, plat::Notify::Clicked);
            EXPECT_EQ(tool->Settings().option1, c.index);
        } else {
            Choose(page, c.control, c.index);
            if (c.bit != 0) {
                EXPECT_TRUE(tool->HasFlag(c.bit)) << c.code;
            } else {
                EXPECT_EQ(tool->Settings().option1, c.index) << c.code;
            }
        }
        // The whole record is compared, so the restore must undo the control change and anything
        // else the page wrote.
        m_tabPage->OnFactoryDefault();
        EXPECT_EQ(std::memcmp(&tool->Settings(), &factory, sizeof factory), 0) << c.code;
    }
}

// The radios and the box pages keep hidden: nothing shows them, yet each
// load sets them from the drawing and a click writes their bits.
TEST_F(ToolPagesTest, HiddenLetterRadiosAndTheArcsOuterArcsBoxFollowTheirBits) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    m_document->SetActiveChart(chart->GetChartId(), true);
    const auto inProgress = [this](int command) {
        m_document->SetToolCommand(command);
        m_document->SelectTool();
        return m_document->GetToolInProgress();
    };
    const auto pageOf = [this](int code) -> prefs::ToolPage& {
        m_tabPage->ShowToolPage(code);
        return dynamic_cast<prefs::ToolPage&>(*m_tabPage->Page(prefs::PageIndexOfToolCode(code)));
    };
    const auto choose = [](prefs::ToolPage& page, int id) {
        page.CheckDlgButton(id, BST_CHECKED);
        page.Sequence().OnNotify(id, plat::Notify::Clicked);
    };

    // Labels off, 0x4 clear and 0x8 set: the three hidden radios load disabled, with 1328 and 1479
    // checked and 1329 not.
    DrawingTool* multiLine = inProgress(32837);
    ASSERT_EQ(multiLine->GetType(), kToolMultiLine);
    multiLine->SetFlag(ToolFlag::kLabels, false);
    multiLine->SetFlag(0x4, false);
    multiLine->SetFlag(0x8, true);
    prefs::ToolPage& lines = pageOf(kToolMultiLine);
    for (const int id : {1328, 1329, 1479}) {
        ASSERT_NE(lines.GetDlgItem(id), nullptr) << id;
        EXPECT_TRUE(lines.GetDlgItem(id)->isHidden()) << id;
        EXPECT_FALSE(lines.GetDlgItem(id)->isEnabled()) << id << ": the labels are off";
    }
    EXPECT_EQ(lines.IsDlgButtonChecked(1328), BST_CHECKED);
    EXPECT_EQ(lines.IsDlgButtonChecked(1329), BST_UNCHECKED);
    EXPECT_EQ(lines.IsDlgButtonChecked(1479), BST_CHECKED);
    // Turning labels on with 1160 enables the radios even though they stay hidden. 1329 then sets
    // 0x4 alone, 1479 sets 0x8 alone, and 1328 clears both.
    Click(lines, 1160);
    EXPECT_TRUE(lines.GetDlgItem(1329)->isEnabled()) << "the labels on enable the radios";
    choose(lines, 1329);
    EXPECT_TRUE(multiLine->HasFlag(0x4) && !multiLine->HasFlag(0x8));
    choose(lines, 1479);
    EXPECT_TRUE(!multiLine->HasFlag(0x4) && multiLine->HasFlag(0x8));
    choose(lines, 1328);
    EXPECT_TRUE(!multiLine->HasFlag(0x4) && !multiLine->HasFlag(0x8));

    DrawingTool* fan = inProgress(32844);
    ASSERT_EQ(fan->GetType(), kToolTrendFan);
    // On the trend fan, 0x4 set loads 1329 checked and the hidden 1328 unchecked, and choosing
    // 1328 clears the bit.
    fan->SetFlag(0x4, true);
    prefs::ToolPage& fans = pageOf(kToolTrendFan);
    ASSERT_NE(fans.GetDlgItem(1328), nullptr);
    EXPECT_TRUE(fans.GetDlgItem(1328)->isHidden());
    EXPECT_EQ(fans.IsDlgButtonChecked(1329), BST_CHECKED);
    EXPECT_EQ(fans.IsDlgButtonChecked(1328), BST_UNCHECKED);
    choose(fans, 1328);
    EXPECT_FALSE(fan->HasFlag(0x4));

    DrawingTool* arc = inProgress(32850);
    ASSERT_EQ(arc->GetType(), kToolFibArc);
    // The Fib arc's hidden box 1161 loads checked from bit 0x20, and Click clears that bit.
    arc->SetFlag(0x20, true);
    prefs::ToolPage& arcs = pageOf(kToolFibArc);
    ASSERT_NE(arcs.GetDlgItem(1161), nullptr);
    EXPECT_TRUE(arcs.GetDlgItem(1161)->isHidden());
    EXPECT_EQ(arcs.IsDlgButtonChecked(1161), BST_CHECKED);
    Click(arcs, 1161);
    EXPECT_FALSE(arc->HasFlag(0x20));
    // The pictures are saved after all three pages have been shown and changed.
    testing_support::SaveWidgetPicture(lines, "tool-multiline.png");
    testing_support::SaveWidgetPicture(fans, "tool-fan.png");
    testing_support::SaveWidgetPicture(arcs, "tool-fibarc.png");
}

TEST_F(ToolPagesTest, DollarCalculatorQuantityUnitAndSecondPointPrice) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    DrawingTool_Line& calculator = LineOf(Draw(*chart, kDollarCommand, 100));
    ASSERT_EQ(calculator.GetType(), kToolDollarCalculator);
    calculator.Settings().option1 = 0;
    const double first = calculator.GetLevelPrices()[0];
    prefs::ToolPage& page = Show(*chart, calculator);
    EXPECT_EQ(page.GetDlgItemText(1203), "0");
    EXPECT_EQ(calculator.Settings().option1, 0) << "showing the page writes nothing";
    // Radio 1506 is checked on load, and under forex the unit label 1629 reads Pips.
    EXPECT_EQ(page.IsDlgButtonChecked(1506), BST_CHECKED);
    EXPECT_EQ(page.GetDlgItemText(1629), "Pips");

    Type(page, 1203, "");
    EXPECT_EQ(page.GetDlgItemText(1203), "1");
    EXPECT_EQ(calculator.Settings().option1, 1);

    // Each click leaves the flag pair of its choice: 1507 sets 0x400000, 1629 sets 0x1000000, and
    // 1506 clears both.
    for (const auto& [id, percent, pips] :
         {std::tuple{1507, true, false}, std::tuple{1629, false, true}, std::tuple{1506, false, false}}) {
        Click(page, id);
        EXPECT_EQ(calculator.HasFlag(0x400000), percent) << id;
        EXPECT_EQ(calculator.HasFlag(0x1000000), pips) << id;
    }

    m_api->GetAnswers().parsedPrice = 0.6543;
    // Typing in 1444 changes only the second level price, with no floor. An emptied box leaves
    // that price as it was.
    Type(page, 1444, "0.6543");
    EXPECT_EQ(calculator.GetLevelPrices()[1], 0.6543) << "no floor";
    EXPECT_EQ(calculator.GetLevelPrices()[0], first) << "only the second point";
    EXPECT_TRUE(calculator.ArePricesTyped());
    Type(page, 1444, "");
    EXPECT_EQ(calculator.GetLevelPrices()[1], 0.6543) << "an emptied box is no price";
}

// The chart draws 0 at its default size and a size beyond 720 points at 720
// points (plat::PointFontPixelHeight), so the page keeps what was typed.
TEST_F(ToolPagesTest, TypedFontSizesAreReadToTheTenth) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    m_document->SetToolCommand(kTextCommand);
    m_document->SelectTool();
    DrawingTool* text = m_document->GetToolInProgress();
    ASSERT_NE(text, nullptr);
    m_tabPage->ShowToolPage(kToolText);
    auto& page = dynamic_cast<prefs::ToolPage&>(*m_tabPage->Page(prefs::kTextPage));
    // Stored in tenths and truncated: '12.75' gives 127, not 128, 'abc' gives 0, and '99999' is
    // stored as 999990 without a cap.
    for (const auto& [typed, tenths] :
         {std::pair{"8.3", 83}, std::pair{"12.75", 127}, std::pair{"abc", 0}, std::pair{"99999", 999990}}) {
        page.Item<QComboBox>(1158).setEditText(typed);
        page.Sequence().OnNotify(1158, plat::Notify::ComboEditChange);
        EXPECT_EQ(text->Settings().font.lfHeight, tenths) << typed;
    }
}

// A 1-2-3 pattern clicked on the chart, point by point.
DrawingTool_MultiLine* DrawPattern(KOVDoc& document, CChart& chart, int x) {
    const RECT& price = chart.GetRect(kRegionPriceArea);
    const int y = (price.top + price.bottom) / 2;
    const std::size_t before = chart.GetTools().size();
    document.SetActiveChart(chart.GetChartId(), true);
    // The command that the table pairs with code 3.
    document.SetToolCommand(32838);
    // Three clicks, each a down and an up at one spot with no move between: 40 below the middle,
    // 40 above it, then 10 below.
    for (const POINT at : {POINT{x, y + 40}, POINT{x + 40, y - 40}, POINT{x + 80, y + 10}}) {
        chart.OnLButtonDown(0, at.x, at.y);
        chart.OnLButtonUp(0, at.x, at.y);
    }
    document.SetToolCommand(kModePointer);
    EXPECT_EQ(chart.GetTools().size(), before + 1);
    chart.DeselectAllTools();
    // Gives null rather than another tool when the count did not rise by exactly one; the
    // dynamic_cast also gives null for a tool of another class.
    return chart.GetTools().size() == before + 1
               ? dynamic_cast<DrawingTool_MultiLine*>(chart.GetTools().back().get())
               : nullptr;
}

// The same reparse as in the pitchfork test, used to compare a stored list with what the drawer
// reads.
std::vector<double> DrawnLevels(const std::string& list) {
    std::vector<double> values;
    for (const render::ListedLevel& level : render::ParseLevelList(list)) {
        values.push_back(level.value);
    }
    return values;
}

TEST_F(ToolPagesTest, PatternLevelListsAreWrittenWithTheirClosingCommaAndReadAsTheDrawerReadsThem) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    DrawingTool_MultiLine* pattern = DrawPattern(*m_document, *chart, 100);
    ASSERT_NE(pattern, nullptr);
    // List 1 is set without a closing comma. The page shows it as stored and writes nothing when
    // shown.
    pattern->SetUserLevels(1, "38.2");
    prefs::ToolPage& page = Show(*chart, *pattern);
    EXPECT_EQ(page.GetDlgItemText(1422), "38.2");
    EXPECT_EQ(pattern->GetUserLevels(1), "38.2") << "showing the page writes nothing";

    const struct {
        int edit;
        int list;
        const char* typed;
        const char* stored;
        std::vector<double> drawn;
    } cases[] = {
        {1695, 0, "20.3,40,50", "20.3,40,50,", {20.3, 40, 50}},
        {1695, 0, "20.3,40,50,61.8", "20.3,40,50,61.8,", {20.3, 40, 50, 61.8}},
        {1422, 1, "20,,30", "20,,30,", {20, 30}},
        {1423, 2, ",20", ",20,", {20}},
        {1426, 3, "abc", "abc,", {}},
        {1426, 3, "", "", {}},
    };
    // Unlike the pitchfork, the pattern keeps the typed text and adds only a closing comma:
    // '20,,30' keeps its empty entry and 'abc' is stored as 'abc,', while empty text stays empty.
    // Edits 1695, 1422, 1423 and 1426 map to lists 0 to 3.
    for (const auto& c : cases) {
        Type(page, c.edit, c.typed);
        EXPECT_EQ(pattern->GetUserLevels(c.list), c.stored) << c.typed;
        EXPECT_EQ(DrawnLevels(pattern->GetUserLevels(c.list)), c.drawn) << c.typed;
    }

    // A list no workspace block could hold is cut after its last whole entry.
    std::string longList;
    // '12.5,' is repeated until the text reaches 800 bytes, which is 160 entries. The stored list
    // must fit kMaxLevelListBytes and end on a comma, so no entry is cut in half.
    while (longList.size() < 800) {
        longList += "12.5,";
    }
    Type(page, 1695, longList.c_str());
    EXPECT_LE(pattern->GetUserLevels(0).size(), DrawingTool_MultiLine::kMaxLevelListBytes);
    EXPECT_EQ(pattern->GetUserLevels(0).back(), ',');
}

TEST_F(ToolPagesTest, PatternLegChoicesEnableTheirListsAndProjectionsTheirButtons) {
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    DrawingTool_MultiLine* pattern = DrawPattern(*m_document, *chart, 100);
    ASSERT_NE(pattern, nullptr);
    // Factory defaults first, so the starting state is known: list 1422 and projection button 1424
    // are disabled.
    ToolFactoryDefaults(*pattern);
    prefs::ToolPage& page = Show(*chart, *pattern);
    EXPECT_FALSE(page.GetDlgItem(1422)->isEnabled()) << "Fibonacci by default";
    EXPECT_FALSE(page.GetDlgItem(1424)->isEnabled()) << "no projections";

    const auto clickRadio = [&](int id) {
        page.CheckDlgButton(id, BST_CHECKED);
        page.Sequence().OnNotify(id, plat::Notify::Clicked);
    };
    // 1696 sets 0x4000 and keeps 0x4000000. 1418 clears both, enables 1422 and unchecks 1696.
    clickRadio(1696);
    EXPECT_TRUE(pattern->HasFlag(0x4000));
    EXPECT_TRUE(pattern->HasFlag(0x4000000)) << "the Fibonacci choice is kept under the retracement";
    EXPECT_EQ(page.IsDlgButtonChecked(1693), BST_UNCHECKED);
    EXPECT_EQ(page.IsDlgButtonChecked(1418), BST_UNCHECKED);
    clickRadio(1418);
    EXPECT_FALSE(pattern->HasFlag(0x4000));
    EXPECT_FALSE(pattern->HasFlag(0x4000000));
    EXPECT_TRUE(page.GetDlgItem(1422)->isEnabled());
    EXPECT_EQ(page.IsDlgButtonChecked(1696), BST_UNCHECKED);

    // 1694 clears 0x2000000 and enables 1695, while the other leg keeps 1418 checked.
    clickRadio(1694);
    EXPECT_FALSE(pattern->HasFlag(0x2000000));
    EXPECT_TRUE(page.GetDlgItem(1695)->isEnabled());
    EXPECT_EQ(page.IsDlgButtonChecked(1418), BST_CHECKED) << "the other legs keep what they show";

    // Box 1087 enables the projections. Their list 1426 is enabled only once 1425 is chosen.
    Click(page, 1087);
    EXPECT_TRUE(page.GetDlgItem(1424)->isEnabled());
    EXPECT_FALSE(page.GetDlgItem(1426)->isEnabled()) << "the projections' Fibonacci set";
    clickRadio(1425);
    EXPECT_TRUE(page.GetDlgItem(1426)->isEnabled());

    // Entry 3 of combo 1662 is stored in option3.
    Choose(page, 1662, 3);
    EXPECT_EQ(pattern->Settings().option3, 3);
}

TEST_F(ToolPagesTest, PatternListsGoWithMyDefaultAndToTheOtherCharts) {
    const std::shared_ptr<CChart> second = Chart("GBPUSD");
    DrawingTool_MultiLine* there = DrawPattern(*m_document, *second, 100);
    const std::shared_ptr<CChart> third = Chart("USDJPY");
    DrawingTool_MultiLine* further = DrawPattern(*m_document, *third, 100);
    const std::shared_ptr<CChart> chart = Chart("EURUSD");
    DrawingTool_MultiLine* source = DrawPattern(*m_document, *chart, 100);
    DrawingTool_MultiLine* sibling = DrawPattern(*m_document, *chart, 300);
    ASSERT_TRUE(there && further && source && sibling);
    prefs::ToolPage& page = Show(*chart, *source);
    Type(page, 1695, "23.6,61.8");
    Type(page, 1426, "161.8");
    // Entry 1 of combo 1661 goes to option2 and travels with the lists.
    Choose(page, 1661, 1);
    m_tabPage->OnApplyToAllCharts();
    for (DrawingTool_MultiLine* other : {there, further}) {
        EXPECT_EQ(other->GetUserLevels(0), "23.6,61.8,");
        EXPECT_EQ(other->GetUserLevels(3), "161.8,");
        EXPECT_EQ(other->Settings().option2, 1);
    }
    EXPECT_EQ(sibling->GetUserLevels(0), "") << "the page's own chart keeps its other patterns";

    m_tabPage->OnSaveAsMyDefault();
    // Read with a default of 'x', so an empty stored value is told apart from a missing key; list
    // 1 was never typed and is stored empty.
    EXPECT_EQ(foundation::Setting<std::string>("123_AB_USER_SETTINGS", "x").Read(), "23.6,61.8,");
    EXPECT_EQ(foundation::Setting<std::string>("123_BC_USER_SETTINGS", "x").Read(), "");
    DrawingTool_MultiLine* fresh = DrawPattern(*m_document, *chart, 500);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->GetUserLevels(3), "161.8,");

    // Factory default empties every list, sets the factory flags and clears the edit. My Default
    // then brings back list 0 with its closing comma.
    m_tabPage->OnFactoryDefault();
    for (int list = 0; list < DrawingTool_MultiLine::kLevelLists; ++list) {
        EXPECT_EQ(source->GetUserLevels(list), "") << list;
    }
    EXPECT_EQ(source->Settings().flags, 0x1E080003u);
    EXPECT_EQ(page.GetDlgItemText(1695), "");
    m_tabPage->OnMyDefault();
    EXPECT_EQ(source->GetUserLevels(0), "23.6,61.8,");
    EXPECT_EQ(page.GetDlgItemText(1695), "23.6,61.8,");
}

class ToolPagesFuturesTest : public ToolPagesTest {
protected:
    // Rebuilds the fixture, page set included, with another connection type.
    ToolPagesFuturesTest() : ToolPagesTest(0x30004) {}
};

TEST_F(ToolPagesFuturesTest, TheFuturesBrokerCountsPoints) {
    // No chart or drawing is shown here, so the unit labels are already set when the page set is
    // built: Points on the dollar page and Point Difference on the risk page.
    auto& dollar = *m_tabPage->Page(prefs::kDollarPage);
    EXPECT_EQ(dollar.GetDlgItemText(1629), "Points");
    EXPECT_TRUE(dollar.GetDlgItem(1629)->isVisibleTo(&dollar));
    auto& risk = *m_tabPage->Page(prefs::kRiskPage);
    EXPECT_EQ(risk.GetDlgItemText(1208), "Point Difference");
}

class ToolPagesStocksTest : public ToolPagesTest {
protected:
    // Rebuilds the fixture with another connection type.
    ToolPagesStocksTest() : ToolPagesTest(0x20001) {}
};

TEST_F(ToolPagesStocksTest, TheStockEditionsShowNoPipsOrPoints) {
    // Under this connection the risk page hides label 1208 and shows 1207, and the dollar page
    // hides its unit label 1629.
    auto& page = *m_tabPage->Page(prefs::kRiskPage);
    EXPECT_FALSE(page.GetDlgItem(1208)->isVisibleTo(&page));
    EXPECT_TRUE(page.GetDlgItem(1207)->isVisibleTo(&page));
    auto& dollar = *m_tabPage->Page(prefs::kDollarPage);
    EXPECT_FALSE(dollar.GetDlgItem(1629)->isVisibleTo(&dollar));
}

}  // namespace
