// The OpenGL orders: where the OpenGL view draws an order by rules of its own
// (the figure both views build, with the OpenGL view's rules against the
// GDI view's), and the markers in the off-screen buffer.

#include <gtest/gtest.h>

#include <GL/gl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "foundation/Setting.h"
#include "gl/DrawContext.h"
#include "render/OrderFigure.h"
#include "render/OrderLabels.h"
#include "render/tests/GLFeedback.h"
#include "render/tests/GLRendererFixture.h"
#include "render/tests/TestOrder.h"

namespace render_test {
namespace {

constexpr COLORREF kFilled = RGB(0, 200, 120);
constexpr COLORREF kOutline = RGB(200, 200, 0);
constexpr COLORREF kStopColour = RGB(250, 60, 60);
constexpr COLORREF kLabelColour = RGB(120, 60, 250);
constexpr int kStopKind = 5;
// A 20-point label font: the OpenGL marker is 22 pixels, half 11.
constexpr LONG kTwentyPoints = 200;
constexpr int kGlSize = 22;
constexpr int kGlHalf = 11;

// Figures measured as if the label font were 16 pixels high (the GDI marker
// 14 pixels, half 7) and every character 6 pixels wide.
render::OrderFonts FixedFonts() {
    render::OrderFonts fonts;
    fonts.labelHeight = 16;
    fonts.labelWidth = [](std::string_view text) { return 6 * static_cast<int>(text.size()); };
    fonts.lineTextHeight = 14;
    fonts.lineWidth = fonts.labelWidth;
    return fonts;
}

bool Near(int a, int b) {
    return std::abs(a - b) <= 1;
}

class OrdersGLTest : public GLRendererFixture {
protected:
    explicit OrdersGLTest(int connType = document_test::kForexConn) : GLRendererFixture(connType) {}

    std::shared_ptr<TestOrder> Place(CChart& chart, double price, int bar) {
        auto order = std::make_shared<TestOrder>();
        order->entry.Set(chart.GetChartData()->GetBarDate(bar), price, 1, 1);
        m_api->GetAnswers().collectedOrders = {{order->id, order}};
        m_api->GetAnswers().formattedPrice = "1.23";
        chart.SyncDrawnOrders(*m_api, false, 1);
        auto& display = Display(chart);
        display.font.lfHeight = kTwentyPoints;
        // Marker and line labels with the price, right of their markers and
        // at the right end of their lines.
        display.showText |= 0x1 | 0x10;
        display.showText2 |= 0x1 | 0x10;
        display.showTextLeft = false;
        display.showLineTextLeft = false;
        display.fontColor = kLabelColour;
        display.showOrderArrow = true;
        display.showPosition = false;
        display.filledLongColor = kFilled;
        display.fillLongOutline.lopnColor = kOutline;
        display.workShortOutline.lopnColor = kOutline;
        display.ocoStopOutline.lopnColor = kStopColour;
        display.ocoConnectionsPen = LOGPEN{PS_DASH, {3, 3}, RGB(1, 1, 1)};
        return order;
    }

    static TRAPI::DrawnOrderDisplay& Display(CChart& chart) {
        const auto lock = chart.LockOrders();
        return chart.DrawnOrdersBegin()->Display();
    }

    // The chart's one order as the view of openGl draws it.
    render::OrderFigure Figure(CChart& chart, bool openGl) {
        const std::vector<render::OrderSnapshot> orders =
            render::SnapshotChartOrders(chart, m_api.get(), m_document->GetPlayDate(), true);
        EXPECT_EQ(orders.size(), 1U);
        const std::optional<render::OrderFigure> figure =
            render::BuildOrderFigure(chart, m_api.get(), orders.at(0), FixedFonts(), openGl);
        EXPECT_TRUE(figure.has_value());
        return figure.value_or(render::OrderFigure{});
    }

    static std::vector<render::FigureItem> ItemsOf(const render::ToolFigure& figure,
                                                   render::FigureItem::Kind kind) {
        std::vector<render::FigureItem> items;
        std::copy_if(figure.items.begin(), figure.items.end(), std::back_inserter(items),
                     [kind](const render::FigureItem& item) { return item.kind == kind; });
        return items;
    }

    // A line from one point to the other, either way round.
    static bool HasLine(const render::ToolFigure& figure, POINT a, POINT b, COLORREF colour) {
        return std::any_of(figure.items.begin(), figure.items.end(), [&](const render::FigureItem& item) {
            if (item.kind != render::FigureItem::Kind::Line || item.pen.lopnColor != colour) {
                return false;
            }
            const POINT p = item.points[0];
            const POINT q = item.points[1];
            return (p.x == a.x && p.y == a.y && q.x == b.x && q.y == b.y) ||
                   (p.x == b.x && p.y == b.y && q.x == a.x && q.y == a.y);
        });
    }

    static int BarX(CChart& chart, int bar) { return chart.TimeToX(chart.GetChartData()->GetBarDate(bar)); }
};

TEST_F(OrdersGLTest, MarkerSizeFromTheFontsPointsAndLabelsPlacedByTheirBaselines) {
    const auto chart = OpenBars(RisingBars(30));
    Place(*chart, 118.0, 20);
    DrawTile(*chart);
    const int x = BarX(*chart, 20);
    const int y = chart->PriceToY(118.0);
    const RECT area = chart->GetRect(kRegionPriceArea);
    struct Case {
        bool openGl;
        int size;
        int labelTop;  // the text's point: its top (GDI) or its baseline (OpenGL)
    };
    std::string label;
    for (const Case c : {Case{false, 14, y}, Case{true, kGlSize, y + 16}}) {
        const render::OrderFigure figure = Figure(*chart, c.openGl);
        const auto fills = ItemsOf(figure.under, render::FigureItem::Kind::FillPolygon);
        ASSERT_EQ(fills.size(), 1U);
        const int half = c.size / 2;
        EXPECT_EQ(fills[0].points[1].x, x - half) << c.openGl;
        EXPECT_EQ(fills[0].points[1].y, y + c.size) << c.openGl;
        const auto texts = ItemsOf(figure.over, render::FigureItem::Kind::Text);
        ASSERT_EQ(texts.size(), 1U);
        label = texts[0].text;
        const RECT box{x - half - 2, y, x + half + 2, y + c.size + 2};
        EXPECT_EQ(texts[0].points[0].x,
                  render::OrderLabelX(box, 6 * static_cast<int>(label.size()), area.left, area.right, false))
            << c.openGl;
        EXPECT_EQ(texts[0].points[0].y, c.labelTop) << c.openGl;
    }

    // In the buffer: the 20-point font's marker, its label's first glyph on
    // the baseline one text height below the marker box's top.
    GL::DrawContext dc;
    dc.Attach(&m_context);
    dc.SelectFont(Display(*chart).font);
    int h = 0;
    dc.GetFontMetric(h);
    const int labelX =
        render::OrderLabelX(RECT{x - kGlHalf - 2, y, x + kGlHalf + 2, y + kGlSize + 2},
                            static_cast<int>(dc.GetTextExtent(label).cx), area.left, area.right, false);
    const std::vector<FedPrimitive> all = RecordFeedback([&] { DrawTile(*chart); });
    const std::vector<FedPrimitive> filled = FedOf(all, GL_POLYGON_TOKEN, kFilled);
    ASSERT_FALSE(filled.empty());
    int bottom = filled[0].points[0].y;
    int left = filled[0].points[0].x;
    for (const FedPrimitive& p : filled) {
        for (const POINT& v : p.points) {
            bottom = std::max(bottom, static_cast<int>(v.y));
            left = std::min(left, static_cast<int>(v.x));
        }
    }
    EXPECT_TRUE(Near(bottom, y + kGlSize)) << bottom;
    EXPECT_TRUE(Near(left, x - kGlHalf)) << left;
    const std::vector<FedPrimitive> glyphs = FedOf(all, GL_BITMAP_TOKEN, kLabelColour);
    EXPECT_TRUE(std::any_of(glyphs.begin(), glyphs.end(), [&](const FedPrimitive& glyph) {
        return Near(glyph.points[0].x, labelX) && Near(glyph.points[0].y, y + h);
    }));
}

TEST_F(OrdersGLTest, SellBoxLegsAndCrossesFollowTheViewsOwnRules) {
    const auto chart = OpenBars(RisingBars(30));
    const foundation::Setting<std::int32_t> drawClosed{"DRAW_CLOSED_ORDERS", 0};
    ASSERT_TRUE(drawClosed.Write(1));
    // A canceled sell with a stop above it, selected.
    const auto order = Place(*chart, 118.0, 20);
    order->buy = false;
    order->filled = false;
    order->canceled = true;
    order->stop = 125.0;
    chart->SyncDrawnOrders(*m_api, false, 1);
    {
        const auto lock = chart->LockOrders();
        chart->DrawnOrdersBegin()->SetSelected(true);
    }
    auto& display = Display(*chart);
    display.showOcoOrderArrows = true;
    DrawTile(*chart);
    const int x = BarX(*chart, 20);
    const int y = chart->PriceToY(118.0);
    const int stopY = chart->PriceToY(125.0);
    struct Case {
        bool openGl;
        RECT box;
        COLORREF legCross;
    };
    for (const Case c :
         {Case{false, RECT{x - 7 - 2, y - 14 - 2, x + 7 + 2, y}, kStopColour},
          Case{true, RECT{x - kGlHalf - 2, y - kGlSize - 4, x + kGlHalf + 2, y - 2}, kStopColour}}) {
        const render::OrderFigure figure = Figure(*chart, c.openGl);
        const auto boxes = ItemsOf(figure.over, render::FigureItem::Kind::Box);
        ASSERT_EQ(boxes.size(), 1U) << c.openGl;
        EXPECT_EQ(boxes[0].rect.top, c.box.top) << c.openGl;
        EXPECT_EQ(boxes[0].rect.bottom, c.box.bottom) << c.openGl;
        // The sell's stop leg points up from below the stop; its cross.
        const int size = c.openGl ? kGlSize : 14;
        const RECT leg{x - size / 2 - 2, stopY + 1 - 2, x + size / 2 + 2, stopY + 1 + size + 2};
        EXPECT_TRUE(HasLine(figure.over, POINT{leg.left, leg.top}, POINT{leg.right, leg.bottom}, c.legCross))
            << c.openGl;
    }

    // The OpenGL view draws the leg's arrow in the leg pen: the connections'
    // style and width in the stop's colour.
    const auto outlines = ItemsOf(Figure(*chart, true).over, render::FigureItem::Kind::Outline);
    const bool legPen = std::any_of(outlines.begin(), outlines.end(), [&](const render::FigureItem& item) {
        return item.pen.lopnColor == kStopColour && item.pen.lopnWidth.x == 3 &&
               (item.pen.lopnStyle & PS_STYLE_MASK) == PS_DASH;
    });
    EXPECT_TRUE(legPen);
}

// The GDI view crosses a canceled order's leg out in the pen of the leg's
// last line: its connection, else its arrow, else the order's outline.
TEST_F(OrdersGLTest, TheGdiViewCrossesALegInThePenOfItsLastLine) {
    const auto chart = OpenBars(RisingBars(30));
    const foundation::Setting<std::int32_t> drawClosed{"DRAW_CLOSED_ORDERS", 0};
    ASSERT_TRUE(drawClosed.Write(1));
    const auto order = Place(*chart, 118.0, 20);
    order->buy = false;
    order->filled = false;
    order->canceled = true;
    order->stop = 125.0;
    chart->SyncDrawnOrders(*m_api, false, 1);
    auto& display = Display(*chart);
    DrawTile(*chart);
    const int x = BarX(*chart, 20);
    const int stopY = chart->PriceToY(125.0);
    const RECT leg{x - 7 - 2, stopY + 1 - 2, x + 7 + 2, stopY + 1 + 14 + 2};
    display.ocoStopOutline.lopnStyle = PS_DASHDOT;
    struct Case {
        bool arrows;
        bool connections;
        COLORREF colour;
        std::optional<UINT> style;
    };
    for (const Case c :
         {Case{false, false, kOutline, std::nullopt}, Case{true, false, kStopColour, PS_DASHDOT},
          Case{true, true, kStopColour, PS_DASH}}) {
        display.showOcoOrderArrows = c.arrows;
        display.showOcoConnections = c.connections;
        const auto lines = ItemsOf(Figure(*chart, false).over, render::FigureItem::Kind::Line);
        const auto cross = std::find_if(lines.begin(), lines.end(), [&](const render::FigureItem& line) {
            return line.points[0].x == leg.left && line.points[0].y == leg.top;
        });
        ASSERT_NE(cross, lines.end()) << c.arrows << c.connections;
        EXPECT_EQ(cross->pen.lopnColor, c.colour) << c.arrows << c.connections;
        if (c.style) {
            EXPECT_EQ(cross->pen.lopnStyle & PS_STYLE_MASK, *c.style) << c.arrows << c.connections;
        }
    }
}

TEST_F(OrdersGLTest, EntryOrdersStopConnectionAndLimitLabelFollowTheViewsOwnRules) {
    const auto chart = OpenBars(RisingBars(30));
    // A buy stop entry with a stop below and a limit above it.
    const auto order = Place(*chart, 118.0, 20);
    order->filled = false;
    order->kind = kStopKind;
    order->stop = 110.0;
    order->limit = 125.0;
    chart->SyncDrawnOrders(*m_api, false, 1);
    auto& display = Display(*chart);
    display.showOcoOrderArrows = true;
    display.showOcoConnections = true;
    display.showPosition = true;
    display.showOcoPositionLines = true;
    display.ocoLimitLine = LOGPEN{PS_SOLID, {1, 1}, RGB(60, 250, 60)};
    DrawTile(*chart);
    const int x = BarX(*chart, 29);  // an entry order stands at the last bar
    const int y = chart->PriceToY(118.0);
    const int stopY = chart->PriceToY(110.0);
    const int limitY = chart->PriceToY(125.0);
    struct Case {
        bool openGl;
        POINT from;
        POINT to;
        int limitTextY;
    };
    // The buy's stop lies below it (direction false): the GDI view joins an
    // entry order's marker point to the stop's arrow, the OpenGL view the
    // marker's far end as for any order. The limit label stands above its
    // line in the GDI view (a buy entry), below it in the OpenGL view.
    for (const Case c : {Case{false, POINT{x, y}, POINT{x, stopY - 14}, limitY + 1 - 14},
                         Case{true, POINT{x, y + kGlSize}, POINT{x, stopY - kGlSize}, limitY}}) {
        const render::OrderFigure figure = Figure(*chart, c.openGl);
        EXPECT_TRUE(HasLine(figure.over, c.from, c.to, kStopColour)) << c.openGl;
        const auto texts = ItemsOf(figure.lines, render::FigureItem::Kind::Text);
        const bool limitText = std::any_of(texts.begin(), texts.end(), [&](const render::FigureItem& text) {
            return text.color == display.font2Color && text.points[0].y == c.limitTextY;
        });
        EXPECT_TRUE(limitText) << c.openGl;
    }
}

// A canceled position dragged on the chart: both views cross its phantom
// out in the phantom's dotted pen.
TEST_F(OrdersGLTest, ThePhantomOfACanceledOrderIsCrossedInItsDottedPen) {
    const auto chart = OpenBars(RisingBars(30));
    const foundation::Setting<std::int32_t> drawClosed{"DRAW_CLOSED_ORDERS", 0};
    ASSERT_TRUE(drawClosed.Write(1));
    const auto order = Place(*chart, 118.0, 20);
    order->canceled = true;
    chart->SyncDrawnOrders(*m_api, false, 1);
    {
        const auto lock = chart->LockOrders();
        ASSERT_TRUE(chart->DrawnOrdersBegin()->Activate());
    }
    DrawTile(*chart);
    for (const bool openGl : {false, true}) {
        const auto lines = ItemsOf(Figure(*chart, openGl).over, render::FigureItem::Kind::Line);
        const auto dotted = std::count_if(lines.begin(), lines.end(), [](const render::FigureItem& line) {
            return (line.pen.lopnStyle & PS_STYLE_MASK) == PS_DOT;
        });
        EXPECT_EQ(dotted, 2) << openGl;
    }
}

class StockBrokerOrdersGLTest : public OrdersGLTest {
protected:
    StockBrokerOrdersGLTest() : OrdersGLTest(0x20003) {}
};

TEST_F(StockBrokerOrdersGLTest, OnlyTheGdiViewPinsTheMarkerToThePriceAreasRightEdge) {
    const auto chart = OpenBars(RisingBars(30));
    Place(*chart, 118.0, 20);
    DrawTile(*chart);
    const int x = BarX(*chart, 20);
    const int right = chart->GetRect(kRegionPriceArea).right;
    for (const bool openGl : {false, true}) {
        const auto outlines = ItemsOf(Figure(*chart, openGl).over, render::FigureItem::Kind::Outline);
        ASSERT_FALSE(outlines.empty()) << openGl;
        EXPECT_EQ(outlines[0].points[0].x, openGl ? x : right - 7) << openGl;
    }
}

}  // namespace
}  // namespace render_test
