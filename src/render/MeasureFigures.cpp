/*
 * Builds the figures of two measuring tools, the dollar calculator and the risk/reward tool: their
 * screen points, selection handles, lines, ticks and labels. A price distance becomes money, pips
 * or return on margin through the scene's money helper. Both tools use the prices typed into a
 * DrawingTool_Line when it has them, and otherwise read prices from the points or the screen rows.
 * Labels are added only when the tool's labels flag is set, and the money texts also need
 * scene.money.
 */
#include "render/MeasureFigures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>
#include <vector>

#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_Line.h"
#include "platform/StrFormat.h"

namespace render {
namespace {

// Tool flag bits that choose a return-on-margin text or a pip count over money.
constexpr std::uint32_t kReturnOnMargin = 0x400000;
constexpr std::uint32_t kPips = 0x1000000;
constexpr UINT kLabelFormat = DT_VCENTER | DT_SINGLELINE;

// A horizontal tick 10 pixels wide, centred on the point and marked plainPen like the main line.
void AddTick(ToolFigure& figure, POINT at, const LOGPEN& pen) {
    figure.AddLine(POINT{at.x - 5, at.y}, POINT{at.x + 5, at.y}, pen);
    figure.items.back().plainPen = true;
}

// A label as wide as its text, centred on row y, from column left.
void AddLabelAt(ToolFigure& figure, std::string text, int left, int y, int h, const ToolScene& scene,
                COLORREF color) {
    const int w = scene.extent(text).cx;
    // For example, h 14 at row 100 gives rows 93 .. 107.
    figure.AddLabel(std::move(text), RECT{left, y - h / 2, left + w, y + h / 2}, kLabelFormat, color);
}

const DrawingTool_Line* LineOf(const DrawingTool& tool) {
    // Nothing for a tool that is not a line tool; the callers then use screen prices and default
    // colours.
    return dynamic_cast<const DrawingTool_Line*>(&tool);
}

}  // namespace

std::string DollarValueText(const DrawingTool& tool, const ToolMoney& money, double distance) {
    // The distance becomes money first; return on margin takes precedence over pips, and pips over
    // money. For example, a value of 250 with a day margin of 5000 reads "5.00% - ROM".
    const double value = money.distanceToMoney(distance);
    if (tool.HasFlag(kReturnOnMargin)) {
        // Without a margin there is no return to show.
        return money.dayMargin == 0.0 ? "n/a"
                                      : plat::StrFormat("%.2f%% - ROM", value / money.dayMargin * 100.0);
    }
    if (tool.HasFlag(kPips)) {
        return plat::StrFormat("%.0f", money.moneyToPips(value));
    }
    const int quantity = tool.Settings().option1;
    // A quantity of 1 or below shows the single value without a count; quantity 3 with a value of
    // 12.5 reads "$ 37.50 (3)".
    if (quantity <= 1) {
        return plat::StrFormat("$ %.2f", value);
    }
    return plat::StrFormat("$ %.2f (%d)", value * quantity, quantity);
}

std::optional<ToolFigure> DollarCalculatorFigure(const DrawingTool& tool, const ToolPlace& place,
                                                 std::span<const POINT> points, const ToolScene& scene) {
    if (points.size() < 2) {
        return std::nullopt;
    }
    const DrawingToolSettings& settings = tool.Settings();
    const DrawingTool_Line* line = LineOf(tool);
    const bool typed = line && line->ArePricesTyped();
    // Without money settings the prices are left unsnapped.
    const auto snap = [&scene](double price) { return scene.money ? scene.money->snap(price) : price; };
    // In the price pane each end lies on a whole pip, or exactly at its typed
    // price; the labels read the price at each end's row, or the typed one,
    // brought to a whole pip.
    std::vector<POINT> s(points.begin(), points.end());
    std::array<double, 2> prices{};
    for (std::size_t i = 0; i < 2; ++i) {
        // With place.inPane the screen points are kept and the prices come straight from the typed
        // or stored ones, with no snapping.
        if (place.inPane) {
            prices[i] = typed ? line->GetLevelPrices()[i] : tool.Points()[i].price;
            continue;
        }
        s[i].y = typed ? scene.chart.PriceToY(line->GetLevelPrices()[i])
                       : scene.chart.PriceToY(snap(tool.Points()[i].price));
        // Untyped, the label price is read back from the snapped row, so it matches where the end
        // is drawn, and is then snapped once more.
        prices[i] = snap(typed ? line->GetLevelPrices()[i] : scene.chart.YToPrice(s[i].x, s[i].y));
    }
    ToolFigure figure;
    figure.screenPoints = s;
    if (tool.IsSelected()) {
        for (const POINT& point : s) {
            figure.AddHandle(point, settings.linePen.lopnColor);
        }
    }
    const POINT s0 = s[0];
    const POINT s1 = s[1];
    figure.AddLine(s0, s1, settings.linePen);
    figure.items.back().plainPen = true;
    AddTick(figure, s0, settings.linePen);
    AddTick(figure, s1, settings.linePen);
    if (!tool.HasFlag(ToolFlag::kLabels)) {
        return figure;
    }
    const int h = scene.extent("Mg").cy;
    std::string first = scene.priceText(prices[0]);
    if (scene.money && scene.money->saysBuyOrSell && !tool.HasFlag(kPips)) {
        // Screen y grows downward, so rising means the second end is higher. A line drawn
        // rightward and up, or leftward and down, reads Buy: s0 (10,200) to s1 (50,150) gives Buy.
        const bool rising = s0.y > s1.y;
        first += (s0.x <= s1.x) == rising ? " Buy" : " Sell";
    }
    AddLabelAt(figure, std::move(first), s0.x + 10, s0.y, h, scene, settings.textColor);
    AddLabelAt(figure, scene.priceText(prices[1]), s1.x + 10, s1.y, h, scene, settings.textColor);
    if (scene.money) {
        // The money value is labelled beside the line's midpoint.
        const POINT mid{(s0.x + s1.x) / 2, (s0.y + s1.y) / 2};
        AddLabelAt(figure, DollarValueText(tool, *scene.money, std::abs(prices[0] - prices[1])), mid.x + 10,
                   mid.y, h, scene, settings.textColor);
    }
    return figure;
}

std::optional<ToolFigure> RiskRewardFigure(const DrawingTool& tool, std::span<const POINT> points,
                                           const ToolScene& scene) {
    // A tool read with fewer than its four points has nothing to measure.
    if (points.size() < 4) {
        return std::nullopt;
    }
    const DrawingToolSettings& settings = tool.Settings();
    const DrawingTool_Line* line = LineOf(tool);
    const bool typed = line && line->ArePricesTyped();
    std::array<POINT, 4> s{points[0], points[1], points[2], points[3]};
    // Typed prices reorder the points: s[0] takes points[1]'s x with t[1], s[1] takes points[2]
    // with t[2], and s[2] takes points[0] with t[0]; the typed distances below follow this order.
    if (typed) {
        const std::array<double, 4>& t = line->GetLevelPrices();
        s = {POINT{points[1].x, scene.chart.PriceToY(t[1])}, POINT{points[2].x, scene.chart.PriceToY(t[2])},
             POINT{points[0].x, scene.chart.PriceToY(t[0])}, POINT{points[3].x, scene.chart.PriceToY(t[3])}};
    }
    ToolFigure figure;
    // The second handle moves to the first point's column at the second point's row, so the first
    // two handles lie on one vertical.
    figure.screenPoints = {s[0], POINT{s[0].x, s[1].y}, s[2], s[3]};
    if (tool.IsSelected()) {
        for (const POINT& point : figure.screenPoints) {
            figure.AddHandle(point, settings.linePen.lopnColor);
        }
    }
    AddTick(figure, s[0], settings.linePen);
    AddTick(figure, POINT{s[0].x, s[1].y}, settings.linePen);
    AddTick(figure, s[2], settings.linePen);
    AddTick(figure, s[3], settings.linePen);
    // A vertical line in s[2]'s column that runs to s[3]'s row.
    figure.AddLine(s[2], POINT{s[2].x, s[3].y}, settings.linePen);
    figure.items.back().plainPen = true;
    if (!tool.HasFlag(ToolFlag::kLabels) || !scene.money) {
        return figure;
    }
    const auto price = [&](POINT p) { return scene.chart.YToPrice(p.x, p.y); };
    // Three bands: reward between s[2] and s[0], risk between s[0] and s[1], and reward between
    // s[1] and s[3].
    std::array<double, 3> distances{std::abs(price(s[0]) - price(s[2])), std::abs(price(s[0]) - price(s[1])),
                                    std::abs(price(s[1]) - price(s[3]))};
    // The typed prices replace the row readings, in the same band order.
    if (typed) {
        const std::array<double, 4>& t = line->GetLevelPrices();
        distances = {std::abs(t[1] - t[0]), std::abs(t[1] - t[2]), std::abs(t[2] - t[3])};
    }
    const std::array<std::pair<int, int>, 3> bands{std::pair{s[2].y, s[0].y}, std::pair{s[0].y, s[1].y},
                                                   std::pair{s[1].y, s[3].y}};
    const COLORREF reward = line ? line->GetRewardColor() : RGB(46, 139, 87);
    const COLORREF risk = line ? line->GetRiskColor() : RGB(255, 0, 0);
    const int quantity = settings.option1;
    const int h = scene.extent("Mg").cy;
    const int left = s[0].x + 10;
    for (std::size_t k = 0; k < 3; ++k) {
        const double value = scene.money->distanceToMoney(distances[k]);
        std::string text;
        // With the price-difference flag the text is money for the quantity, with the count
        // written only on the risk band; otherwise it is a pip count.
        if (tool.HasFlag(ToolFlag::kPriceDifference)) {
            text = plat::StrFormat("$ %.2f", value * quantity);
            if (k == 1 && quantity > 1) {
                text += plat::StrFormat(" (%d)", quantity);
            }
        } else {
            text = plat::StrFormat("%.0f", scene.money->moneyToPips(value));
        }
        // A band's rows can come in either order, so min and max put the top above the bottom.
        const int top = std::min(bands[k].first, bands[k].second);
        const int bottom = std::max(bands[k].first, bands[k].second);
        const int right = left + scene.extent(text).cx;
        // For example, band rows 200 and 100 with h 14 give middle 150 and a fill over rows 143 ..
        // 157; the label is right-aligned and centred in rows 100 .. 200.
        const int middle = top + (bottom - top) / 2;
        // The text stands on its band's colour.
        figure.AddFillRect(RECT{left, middle - h / 2, right, middle - h / 2 + h}, k == 1 ? risk : reward);
        figure.AddLabel(std::move(text), RECT{left, top, right, bottom}, DT_RIGHT | kLabelFormat,
                        settings.textColor);
    }
    return figure;
}

}  // namespace render
