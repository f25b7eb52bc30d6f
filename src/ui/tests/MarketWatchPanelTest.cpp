/*
 * Checks how MarketWatchCtrl paints its tick panel on a recording canvas: a black background, a
 * grid, a white axis, a green ask line and a red bid line, an optional white last-price line,
 * price labels, a title line and, for forex brokers only, a pip-spread strip. FakeQuotes is the
 * panel's source: it reports an active chart with three decimals and market traits taken from the
 * broker alone. It also serves one shared BaseData that receives posted ticks and formats prices
 * with printf. The fixture draws into a fixed 400 by 200 item and filters the recorded lines by
 * pen colour, and the last test hosts the panel in a dialog and checks real pixels.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "foundation/BrokerAndMarketCodes.h"
#include "foundation/MarketTraits.h"
#include "marketdata/BaseData.h"
#include "marketdata/QuoteTick.h"
#include "platform/RecordingCanvas.h"
#include "platform/StrFormat.h"
#include "platform/gui/Dialog.h"
#include "ui/ListControls.h"
#include "ui/MarketWatchCtrl.h"

namespace {

using plat::RecordedCall;
using plat::RecordedLine;

constexpr int IDC_QUOTE_PANEL = 1587;
constexpr COLORREF kGreen = RGB(0, 255, 0);
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kGrid = RGB(59, 59, 59);
// A last price of 0.0 counts as no last price for a tick.
constexpr double kAbsent = 0.0;

// Converting to a pair lets EXPECT_EQ compare points and print them.
std::pair<int, int> XY(POINT point) {
    return {point.x, point.y};
}

class FakeQuotes : public MarketWatchSource {
public:
    std::optional<Chart> ActiveChart() override {
        if (!hasChart) {
            return std::nullopt;
        }
        return Chart{"EUR/USD", decimals};
    }
    // Only the broker decides the panel's spread.
    foundation::MarketTraits Traits() const override { return foundation::MarketTraitsOf(0, broker); }
    // Every symbol name gets the same data set, whatever name is asked for.
    std::shared_ptr<TRAPI::BaseData> FindSymbolData(const std::string&) override { return set; }
    std::string FormatPrice(const std::string&, double price, int digits) override {
        // The digits come from the chart's decimals, so 1.5 prints as "1.500".
        return plat::StrFormat("%.*f", digits, price);
    }

    void AddTick(double bid, double ask, double last) {
        // One moment for all, so the queue's time window keeps every tick.
        set->PostQuoteChanged(QuoteTick(plat::OleDate(2024, 5, 6, 12, 0, 0), bid, ask, last, 0, 0, 0, 0.0));
    }

    // Replacing this pointer starts an empty tick queue for a new case.
    std::shared_ptr<TRAPI::BaseData> set = std::make_shared<TRAPI::BaseData>("EUR/USD", nullptr);
    bool hasChart = true;
    int decimals = 3;
    int broker = foundation::kBrokerForex;
};

// The recording canvas measures 6 pixels a character and 11 a line at 8
// points: the label measure "-XX.XXXX" is 48 by 11, the title strip 13 high.
// In a 400 by 200 panel the plot spans x 0 to 347 and from y 13 down to 181
// (forex: the spread strip starts at 186) or 195.
constexpr RECT kItem{0, 0, 400, 200};
constexpr int kPlotRight = 347;
constexpr int kPlotTop = 13;
constexpr int kForexPlotBottom = 181;
constexpr int kOtherPlotBottom = 195;

class MarketWatchPanelTest : public ::testing::Test {
protected:
    MarketWatchPanelTest() { m_panel.SetSource(&m_quotes); }

    bool Draw() {
        // Clearing first keeps only this paint's calls. The result is DrawPanel's, which is false
        // when there is no chart.
        m_canvas.Clear();
        return m_panel.DrawPanel(m_canvas, kItem);
    }
    std::vector<RecordedLine> LinesIn(COLORREF color) const {
        std::vector<RecordedLine> lines;
        for (const RecordedLine& line : m_canvas.LinesDrawn()) {
            if (line.pen.color == color) {
                lines.push_back(line);
            }
        }
        return lines;
    }
    std::vector<RecordedCall> Texts() const { return m_canvas.CallsOf(RecordedCall::Kind::TextOut); }
    // Prices map linearly with truncation. For example, with price 1.1, maximum 1.101, range 0.101
    // and bottom 195, the result is 13 + 182 / 0.101 * 0.001, which is about 14.8, so 14.
    static int YOf(double price, double maximum, double range, int bottom) {
        return static_cast<int>(kPlotTop + (bottom - kPlotTop) / range * (maximum - price));
    }

    FakeQuotes m_quotes;
    MarketWatchCtrl m_panel;
    plat::RecordingCanvas m_canvas;
};

TEST_F(MarketWatchPanelTest, WithoutAnActiveChartNothingIsPainted) {
    m_quotes.hasChart = false;
    EXPECT_FALSE(Draw());
    // Without a chart not even the background is filled.
    EXPECT_TRUE(m_canvas.Calls().empty());
}

TEST_F(MarketWatchPanelTest, WithoutTicksOnlyTheBackgroundGridAndAxisAreDrawn) {
    struct Case {
        int broker;
        int plotBottom;
    };
    for (const Case& c : {Case{foundation::kBrokerForex, kForexPlotBottom}, Case{1, kOtherPlotBottom}}) {
        m_quotes.broker = c.broker;
        ASSERT_TRUE(Draw());
        const std::vector<RecordedCall> fills = m_canvas.CallsOf(RecordedCall::Kind::FillSolidRect);
        ASSERT_EQ(fills.size(), 1u);
        EXPECT_EQ(fills[0].color, RGB(0, 0, 0));
        EXPECT_TRUE(EqualRect(&fills[0].rect, &kItem));
        EXPECT_TRUE(Texts().empty()) << "no title line";
        EXPECT_TRUE(m_canvas.CallsOf(RecordedCall::Kind::DrawText).empty());

        const std::vector<RecordedLine> grid = LinesIn(kGrid);
        // The first four grid lines are horizontal at quarter steps down to the plot bottom,
        // followed by ten vertical lines from x 34 to 340. For forex the step is (181 - 13) / 4 =
        // 42; otherwise it is 182 / 4 = 45.
        ASSERT_EQ(grid.size(), 14u);
        const int step = (c.plotBottom - kPlotTop) / 4;
        EXPECT_EQ(XY(grid[0].from), XY(POINT{0, kPlotTop + step}));
        EXPECT_EQ(XY(grid[0].to), XY(POINT{kPlotRight + 2, kPlotTop + step}));
        EXPECT_EQ(grid[3].from.y, kPlotTop + 4 * step);
        EXPECT_EQ(XY(grid[4].from), XY(POINT{34, kPlotTop}));
        EXPECT_EQ(XY(grid[13].to), XY(POINT{340, c.plotBottom}));

        const std::vector<RecordedLine> axis = LinesIn(kWhite);
        // The axis is a bottom line one pixel below the plot and a right-hand line that ends at
        // the plot top.
        ASSERT_EQ(axis.size(), 2u);
        EXPECT_EQ(XY(axis[0].from), XY(POINT{0, c.plotBottom + 1}));
        EXPECT_EQ(XY(axis[0].to), XY(POINT{kPlotRight + 1, c.plotBottom + 1}));
        EXPECT_EQ(XY(axis[1].to), XY(POINT{kPlotRight + 1, kPlotTop}));
    }
}

TEST_F(MarketWatchPanelTest, OnePriceSitsInTheMiddleOfTheScale) {
    m_quotes.broker = 1;
    // Three equal ticks give a zero price range, and every line is expected at the middle: 13 +
    // 182 / 2 = 104.
    for (int i = 0; i < 3; ++i) {
        m_quotes.AddTick(1.5, 1.5, 1.5);
    }
    ASSERT_TRUE(Draw());
    const int middle = kPlotTop + (kOtherPlotBottom - kPlotTop) / 2;
    for (COLORREF color : {kGreen, kRed}) {
        const std::vector<RecordedLine> lines = LinesIn(color);
        // Each colour draws one line per tick: one joining the right edge to the newest tick, plus
        // one between each pair of neighbouring ticks.
        ASSERT_EQ(lines.size(), 3u);
        for (const RecordedLine& line : lines) {
            EXPECT_EQ(line.to.y, middle);
        }
    }
    // Labels at the right, centred on their lines; the title in order.
    const std::vector<RecordedCall> texts = Texts();
    ASSERT_GE(texts.size(), 3u);
    EXPECT_EQ(texts[0].text, "1.500");
    // The label starts 48 pixels from the right, the width of the label measure, and sits 5 pixels
    // above the line, half of its 11-pixel height cut down.
    EXPECT_EQ(XY(texts[0].points[0]), XY(POINT{400 - 48, middle - 5}));
    EXPECT_EQ(texts[0].state.textColor, kGreen);
    EXPECT_EQ(texts[1].state.textColor, kRed);
    EXPECT_EQ(texts[2].state.textColor, kWhite);
    std::vector<std::string> title;
    // The three price labels come first, and every text after them belongs to the title.
    for (std::size_t i = 3; i < texts.size(); ++i) {
        title.push_back(texts[i].text);
    }
    EXPECT_EQ(title,
              (std::vector<std::string>{"EUR/USD", "Bid:", "1.500  ", "Ask:", "1.500  ", "Last:", "1.500"}));
    EXPECT_EQ(XY(texts[3].points[0]), XY(POINT{0, 0}));
    // "EUR/USD" is 7 characters at 6 pixels each, so 42 + 13 = 55; then "Bid:" adds 24 + 3, which
    // gives 82.
    EXPECT_EQ(texts[4].points[0].x, 7 * 6 + 13) << "after the symbol, 13 pixels";
    EXPECT_EQ(texts[5].points[0].x, 7 * 6 + 13 + 4 * 6 + 3);
    EXPECT_EQ(texts[5].state.textColor, kRed);
    EXPECT_EQ(texts[5].state.bkMode, OPAQUE) << "texts cover the lines beneath them";
}

TEST_F(MarketWatchPanelTest, TicksFillTheRightOfThePlotUntilThereAreMoreThanTheMinimumKept) {
    m_quotes.broker = 1;
    struct Case {
        int ticks;
        int newestX;
        int oldestX;
    };
    // Fewer than 150: slots of width/150, the newest one slot left of the
    // right edge; more: all squeezed into the width.
    for (const Case& c :
         {Case{2, 149 * kPlotRight / 150, 148 * kPlotRight / 150}, Case{200, 199 * kPlotRight / 200, 0}}) {
        m_quotes.set = std::make_shared<TRAPI::BaseData>("EUR/USD", nullptr);
        for (int i = 0; i < c.ticks; ++i) {
            // The ask rises by 0.001 per tick, so the newest ask is the maximum while the first
            // bid, 1.0, is the minimum; that makes the range 0.1 + (n - 1) * 0.001.
            m_quotes.AddTick(1.0 + i * 0.001, 1.1 + i * 0.001, kAbsent);
        }
        ASSERT_TRUE(Draw());
        const std::vector<RecordedLine> ask = LinesIn(kGreen);
        ASSERT_EQ(ask.size(), static_cast<std::size_t>(c.ticks)) << c.ticks;
        EXPECT_EQ(ask.front().from.x, kPlotRight) << "joined to the right edge";
        // The joining segment is horizontal, at the newest price's height.
        EXPECT_EQ(ask.front().from.y, ask.front().to.y);
        EXPECT_EQ(ask.front().to.x, c.newestX);
        EXPECT_EQ(ask.back().to.x, c.oldestX);
        EXPECT_EQ(ask.back().to.y,
                  YOf(1.1, 1.1 + (c.ticks - 1) * 0.001, 0.1 + (c.ticks - 1) * 0.001, kOtherPlotBottom));
        EXPECT_TRUE(LinesIn(kWhite).size() == 2u) << "no last prices: the axis only";
    }
}

TEST_F(MarketWatchPanelTest, AnAbsentLastPriceIsBridgedFromTheTickBefore) {
    m_quotes.broker = 1;
    m_quotes.AddTick(1.0, 1.2, 1.1);
    m_quotes.AddTick(1.0, 1.2, kAbsent);
    m_quotes.AddTick(1.0, 1.2, 1.15);
    ASSERT_TRUE(Draw());
    std::vector<RecordedLine> last = LinesIn(kWhite);
    // The first two white lines are the axis, and what remains are the last-price lines.
    last.erase(last.begin(), last.begin() + 2);  // the axis
    ASSERT_EQ(last.size(), 2u);
    const int newestX = 149 * kPlotRight / 150;
    // With three ticks the slots sit at 149 * 347 / 150 = 344 and 147 * 347 / 150 = 340. The
    // middle tick has no last price, so its slot is skipped.
    const int oldestX = 147 * kPlotRight / 150;
    EXPECT_EQ(last[0].to.x, newestX);
    EXPECT_EQ(last[1].from.x, newestX);
    EXPECT_EQ(last[1].to.x, oldestX) << "the line spans the tick without a last price";
}

TEST_F(MarketWatchPanelTest, TheForexSpreadLineShowsPipsCutToOneDecimal) {
    struct Case {
        std::vector<std::pair<double, double>> ticks;  // bid, ask; the last is the newest
        const char* current;
        COLORREF color;
        const char* rest;
    };
    // Spreads of 0.125 show as 12.5, and 0.0119 shows as 1.1, which is cut rather than rounded to
    // 1.2. Spreads of 0.1 and 0.125 average 11.25, shown as 11.2. A newest spread wider than the
    // one before is expected in red, and a single tick in green.
    const Case cases[] = {
        {{{1.5, 1.625}}, "Pip Spread:12.5 ", kGreen, "- Av:12.5  H:12.5  L:12.5"},
        {{{1.5, 1.6}, {1.5, 1.625}}, "Pip Spread:12.5 ", kRed, "- Av:11.2  H:12.5  L:10.0"},
        {{{1.5, 1.5119}}, "Pip Spread:1.1 ", kGreen, "- Av:1.1  H:1.1  L:1.1"},
    };
    for (const Case& c : cases) {
        m_quotes.set = std::make_shared<TRAPI::BaseData>("EUR/USD", nullptr);
        for (const auto& [bid, ask] : c.ticks) {
            m_quotes.AddTick(bid, ask, kAbsent);
        }
        ASSERT_TRUE(Draw());
        const std::vector<RecordedCall> spread = m_canvas.CallsOf(RecordedCall::Kind::DrawText);
        ASSERT_EQ(spread.size(), 2u);
        EXPECT_EQ(spread[0].text, c.current);
        EXPECT_EQ(spread[0].state.textColor, c.color) << c.current;
        EXPECT_EQ(spread[0].rect.left, 2);
        // The spread strip starts at y 186, below the forex plot, with a 2-pixel left margin.
        EXPECT_EQ(spread[0].rect.top, 186);
        EXPECT_EQ(spread[1].text, c.rest);
        EXPECT_EQ(spread[1].state.textColor, RGB(225, 225, 225));
        // The rest follows the current text at 6 pixels a character; "Pip Spread:12.5 " has 16
        // characters, so it starts at 2 + 96 = 98.
        EXPECT_EQ(spread[1].rect.left, 2 + static_cast<int>(std::string(c.current).size()) * 6);
    }

    // The last case's ticks are still queued, so only the broker change removes the strip.
    m_quotes.broker = 1;
    ASSERT_TRUE(Draw());
    EXPECT_TRUE(m_canvas.CallsOf(RecordedCall::Kind::DrawText).empty()) << "other brokers show no spread";
}

constexpr plat::DialogItem kDomItems[] = {
    {IDC_QUOTE_PANEL, plat::CustomControl(kMarketWatchControl), "", {5, 5, 150, 80}},
};
constexpr plat::DialogTemplate kDomTemplate{1516, "", {160, 90}, {}, plat::DialogStyle::Visible, kDomItems};

TEST_F(MarketWatchPanelTest, ThePanelInATabPaintsOnScreenFromItsSource) {
    // The panel's control class has to be registered before a template that names it can be
    // created.
    RegisterListControls();
    plat::Dialog page(kDomTemplate);
    page.Create(nullptr);
    auto& panel = page.Item<MarketWatchCtrl>(IDC_QUOTE_PANEL);
    panel.SetSource(&m_quotes);
    m_quotes.AddTick(1.0, 1.2, kAbsent);
    const QImage image = panel.grab().toImage();
    // Both the left middle and the area near the bottom-right corner are expected to show the
    // black background fill.
    EXPECT_EQ(image.pixelColor(1, image.height() / 2), QColor(0, 0, 0)) << "the black box";
    EXPECT_EQ(image.pixelColor(image.width() - 3, image.height() - 3), QColor(0, 0, 0));
}

}  // namespace
