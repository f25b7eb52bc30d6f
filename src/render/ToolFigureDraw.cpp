// Both back ends in one place, so that each kind of item reads the same in
// both views side by side.
#include "render/ToolFigureDraw.h"

#include <GL/gl.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "foundation/TimeZones.h"
#include "gl/DrawContext.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "platform/GdiCanvas.h"
#include "platform/GdiObjects.h"
#include "platform/StrFormat.h"
#include "render/CanvasStateScope.h"
#include "render/ChartRendererGL.h"
#include "render/OverlayListKeys.h"
#include "render/RulerPens.h"
#include "trading/TradingApi.h"

namespace render {
namespace {

// OpenGL line routines take their stipple from the style's low bits; the
// extra bit marks a tool's pen as the drawers build it.
constexpr UINT kToolPenBit = 0x10000;

plat::GdiPen GdiPenOf(const FigureItem& item) {
    const LOGPEN& pen = item.pen;
    if (item.plainPen) {
        return plat::CreatePen(static_cast<int>(pen.lopnStyle), pen.lopnWidth.x, pen.lopnColor);
    }
    return GeometricPen(pen.lopnStyle, pen.lopnWidth.x, pen.lopnColor);
}

LOGPEN GlPenOf(const FigureItem& item) {
    const UINT style = item.plainPen ? item.pen.lopnStyle : item.pen.lopnStyle | kToolPenBit;
    return MakeLogPen(style, item.pen.lopnWidth.x, item.pen.lopnColor);
}

// The picture stretched over r, rows downward from r's top left: the
// bitmap's words are B, G, R, A bytes in memory.
void DrawGlPicture(const plat::GdiBitmap& picture, const RECT& r) {
    if (picture.IsEmpty() || r.right <= r.left || r.bottom <= r.top) {
        return;
    }
    glRasterPos2d(r.left, r.top);
    glPixelZoom(static_cast<GLfloat>(r.right - r.left) / static_cast<GLfloat>(picture.Width()),
                -static_cast<GLfloat>(r.bottom - r.top) / static_cast<GLfloat>(picture.Height()));
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glDrawPixels(picture.Width(), picture.Height(), GL_BGRA, GL_UNSIGNED_BYTE, picture.Bits());
    glPixelZoom(1.0F, 1.0F);
}

// Whether the item may paint a pixel of the clip's bounds. Only items that
// leave nothing behind for later ones are judged: the canvas carries a
// dashed pen's pattern from one line, polyline or outlined box to the next
// joined one, and a text from its point can reach anywhere, so those are
// always drawn. A stroke reaches past its path by its pen's width at most.
bool MayPaintWithin(const FigureItem& item, const RECT& clip) {
    RECT box = item.rect;
    long long grow = 0;
    switch (item.kind) {
        case FigureItem::Kind::Label:
            if ((item.format & DT_NOCLIP) != 0) {
                return true;
            }
            break;
        case FigureItem::Kind::FillRect:
        case FigureItem::Kind::Picture:
            break;
        case FigureItem::Kind::Ellipse:
        case FigureItem::Kind::HalfEllipse:
            grow = std::max<long long>(1, item.pen.lopnWidth.x) + 1;
            break;
        case FigureItem::Kind::FillPolygon: {
            if (item.points.empty()) {
                return false;
            }
            const auto [minX, maxX] =
                std::minmax_element(item.points.begin(), item.points.end(),
                                    [](const POINT& a, const POINT& b) { return a.x < b.x; });
            const auto [minY, maxY] =
                std::minmax_element(item.points.begin(), item.points.end(),
                                    [](const POINT& a, const POINT& b) { return a.y < b.y; });
            box = RECT{minX->x, minY->y, maxX->x, maxY->y};
            grow = 1;
            break;
        }
        case FigureItem::Kind::Line:
        case FigureItem::Kind::Outline:
        case FigureItem::Kind::Box:
        case FigureItem::Kind::Text:
            return true;
    }
    const long long left = std::min(box.left, box.right) - grow;
    const long long right = std::max(box.left, box.right) + grow;
    const long long top = std::min(box.top, box.bottom) - grow;
    const long long bottom = std::max(box.top, box.bottom) + grow;
    return left < clip.right && clip.left < right && top < clip.bottom && clip.top < bottom;
}

void GlPath(GL::DrawContext& dc, const std::vector<POINT>& points) {
    if (points.empty()) {
        return;
    }
    dc.MoveToPoint(points.front());
    for (std::size_t i = 1; i < points.size(); ++i) {
        dc.LineToPoint(points[i]);
    }
}

// The high and low fields of the row the chart shows.
std::pair<std::uint32_t, std::uint32_t> ShownHighLow(const TRAPI::DrawnData& series, int rowChoice) {
    if (series.IsHeikinAshi()) {
        return {PriceField::kSmoothedHigh, PriceField::kSmoothedLow};
    }
    if (rowChoice == 1) {
        return {PriceField::kBidHigh, PriceField::kBidLow};
    }
    if (rowChoice == 2) {
        return {PriceField::kAskHigh, PriceField::kAskLow};
    }
    return {PriceField::kTradeHigh, PriceField::kTradeLow};
}

// The bars from the one under left to the one under right, and the new
// highs and lows the bars after the first made, on the row the chart shows.
BarSpanCounts CountBarSpan(CChart& chart, int rowChoice, const plat::OleDate& left,
                           const plat::OleDate& right) {
    BarSpanCounts counts;
    const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData();
    if (!series) {
        return counts;
    }
    counts.periods = std::abs(series->GetBarIndex(left) - series->GetBarIndex(right)) + 1;
    const auto [high, low] = ShownHighLow(*series, rowChoice);
    PriceRecord bar;
    if (!series->SeekDate(left, bar)) {
        return counts;
    }
    double highest = bar.GetField(high);
    double lowest = bar.GetField(low);
    while (series->MoveNext(bar) && bar.GetDate() <= right.Raw()) {
        if (bar.GetField(high) > highest) {
            highest = bar.GetField(high);
            ++counts.higher;
        }
        if (bar.GetField(low) < lowest) {
            lowest = bar.GetField(low);
            ++counts.lower;
        }
    }
    return counts;
}

long long Bits(double value) {
    return std::bit_cast<long long>(value);
}

// What the chart's conversions and the scene's texts answer from: the
// price scale and its scroll, the bars' slots, the bars themselves as far
// as their dates go, and the symbol's price and time formats.
std::uint64_t ChartStateOf(CChart& chart, TRAPI::TradingApi* api, const std::string& symbol, int decimals) {
    SettingsFingerprint state;
    double top = 0.0;
    double scale = 0.0;
    chart.GetPriceTop(top);
    chart.GetPriceScale(scale);
    state.Add(chart.IsPriceRangeCached() ? 1 : 0);
    state.Add(Bits(top));
    state.Add(Bits(scale));
    state.Add(chart.GetScrollX());
    state.Add(chart.GetScrollY());
    state.Add(chart.GetBarSpacingValue());
    const chart::ChartPreferences& prefs = chart.GetPreferences();
    for (const float margin : prefs.FLT_CHART_MARGINS) {
        state.Add(Bits(margin));
    }
    for (const bool log : prefs.BOOL_CHART_SCALE_LOG) {
        state.Add(log ? 1 : 0);
    }
    state.Add(prefs.VAL_CHART_FXDISP_AS);
    if (const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData()) {
        state.Add(static_cast<long long>(reinterpret_cast<std::uintptr_t>(series.get())));
        state.Add(series->GetBarCount());
        state.Add(Bits(series->GetFirstDate().Raw()));
        state.Add(Bits(series->GetLastDate().Raw()));
        state.Add(series->IsHeikinAshi() ? 1 : 0);
    }
    state.Add(symbol);
    state.Add(decimals);
    state.Add(static_cast<long long>(reinterpret_cast<std::uintptr_t>(api)));
    if (api) {
        state.Add(api->GetDisplayTimeZone());
        state.Add(api->SessionCrossesMidnight(symbol) ? 1 : 0);
    }
    return state.Value();
}

// What the calculators read besides: the newest bar's high and low, which
// the new highs and lows of a span reaching it follow, and the symbol's
// money measures.
std::uint64_t MarketStateOf(CChart& chart, int rowChoice, TRAPI::TradingApi* api, const std::string& symbol) {
    SettingsFingerprint state;
    if (const std::shared_ptr<TRAPI::DrawnData> series = chart.GetChartData()) {
        PriceRecord newest;
        if (series->MoveLast(newest) >= 0) {
            const auto [high, low] = ShownHighLow(*series, rowChoice);
            state.Add(Bits(newest.GetDate()));
            state.Add(Bits(newest.GetField(high)));
            state.Add(Bits(newest.GetField(low)));
        }
    }
    if (api) {
        // The conversions are proportional: their value at one stands for all.
        state.Add(Bits(api->GetPipSize(symbol)));
        state.Add(Bits(api->PriceToMoney(symbol, 1.0)));
        state.Add(Bits(api->MoneyToPoints(symbol, 1.0)));
        state.Add(Bits(api->GetReturnBase(symbol)));
        state.Add(api->Traits().currencyPairs ? 1 : 0);
    }
    return state.Value();
}

}  // namespace

ChartToolScene::ChartToolScene(CChart& chart, std::shared_ptr<TRAPI::TradingApi> api, ToolView view,
                               TextExtent extent, TextBox textBox)
    : m_view(MakeToolChart(chart)),
      m_scene{*m_view,
              view,
              chart.GetRect(kRegionPriceArea),
              chart.GetPreferences().COLOR_CHART_BACKGROUND,
              nullptr,
              std::move(extent),
              chart.GetRect(kRegionTimeAxis).top,
              nullptr,
              std::nullopt,
              chart.GetTimeFrameMode(),
              chart.GetCustomTimeFrameMinutes(),
              nullptr} {
    const std::string symbol = chart.GetSymbol();
    const int decimals = chart.GetPriceDecimals();
    m_scene.priceText = [api, symbol, decimals](double price) {
        if (api) {
            return api->FormatPrice(symbol, price, decimals);
        }
        return plat::StrFormat("%.*f", std::max(decimals, 0), price);
    };
    if (api) {
        ToolMoney money;
        const double pip = api->GetPipSize(symbol);
        // A negative size -v stands for 1 / v; a size of 0 leaves prices as
        // they are rather than dividing by it.
        const double step = pip < 0.0 ? -1.0 / pip : pip;
        money.snap = [step](double price) {
            return step > 0.0 && std::isfinite(step) ? step * std::trunc(price / step + 0.5) : price;
        };
        money.distanceToMoney = [api, symbol](double distance) {
            return api->PriceToMoney(symbol, distance);
        };
        money.moneyToPips = [api, symbol](double value) { return api->MoneyToPoints(symbol, value); };
        money.dayMargin = api->GetReturnBase(symbol);
        money.saysBuyOrSell = api->Traits().currencyPairs;
        m_scene.money = std::move(money);
    }
    const int rowChoice = chart.GetPreferences().VAL_CHART_FXDISP_AS;
    m_scene.spanCounts = [&chart, rowChoice](const plat::OleDate& left, const plat::OleDate& right) {
        return CountBarSpan(chart, rowChoice, left, right);
    };
    m_scene.chartState = ChartStateOf(chart, api.get(), symbol, decimals);
    m_scene.marketState = MarketStateOf(chart, rowChoice, api.get(), symbol);
    m_scene.textBox = std::move(textBox);
    const int mode = chart.GetTimeFrameMode();
    m_scene.barTimeText = [api, symbol, mode](const plat::OleDate& bar) {
        plat::OleDate shown = bar;
        if (api && mode < CChart::kDailyMode) {
            shown = UtcToZoneTime(bar, api->GetDisplayTimeZone());
        } else if (api && mode == CChart::kDailyMode && api->SessionCrossesMidnight(symbol)) {
            // A session that starts the evening before trades for the next day.
            shown = bar + plat::OleDateSpan(1, 0, 0, 0);
        }
        return shown.Format(mode < CChart::kDailyMode ? "%x %H:%M" : "%x");
    };
}

void DrawToolFigure(plat::GdiCanvas& canvas, const ToolFigure& figure) {
    const CanvasStateScope state(canvas);
    const bool clipped = canvas.State().clip.has_value();
    const RECT clip = clipped ? canvas.State().clip->Bounds() : RECT{0, 0, 0, 0};
    for (const FigureItem& item : figure.items) {
        // Labels, fills and arcs wholly outside the clip: no pixel to paint.
        if (clipped && !MayPaintWithin(item, clip)) {
            continue;
        }
        // Text cells and the gaps of styled pens keep what lies under them,
        // but for the gaps an item gives a colour.
        canvas.SetBkMode(item.gaps ? OPAQUE : TRANSPARENT);
        if (item.gaps) {
            canvas.SetBkColor(*item.gaps);
        }
        switch (item.kind) {
            case FigureItem::Kind::Line:
                canvas.SelectPen(GdiPenOf(item));
                canvas.MoveTo(item.points[0].x, item.points[0].y);
                canvas.LineTo(item.points[1].x, item.points[1].y);
                break;
            case FigureItem::Kind::Outline:
                canvas.SelectPen(GdiPenOf(item));
                canvas.Polyline(item.points);
                break;
            case FigureItem::Kind::FillRect:
                canvas.FillSolidRect(item.rect, item.fill.value_or(0));
                break;
            case FigureItem::Kind::FillPolygon:
                canvas.FillRgn(plat::CreatePolygonRgn(item.points, WINDING),
                               plat::CreateSolidBrush(item.fill.value_or(0)));
                break;
            case FigureItem::Kind::Box:
            case FigureItem::Kind::Ellipse:
                canvas.SelectPen(GdiPenOf(item));
                canvas.SelectBrush(item.fill ? plat::CreateSolidBrush(*item.fill)
                                             : plat::GetStockBrush(NULL_BRUSH));
                if (item.kind == FigureItem::Kind::Box) {
                    canvas.Rectangle(item.rect);
                } else {
                    canvas.Ellipse(item.rect);
                }
                break;
            case FigureItem::Kind::Label: {
                canvas.SetTextColor(item.color);
                RECT box = item.rect;
                canvas.DrawText(item.text, box, item.format | DT_NOPREFIX);
                break;
            }
            case FigureItem::Kind::HalfEllipse:
                canvas.SelectPen(GdiPenOf(item));
                canvas.Arc(item.rect, item.points[0], item.points[1]);
                break;
            case FigureItem::Kind::Text: {
                canvas.SetTextColor(item.color);
                LOGFONT turned = canvas.State().font;
                turned.lfEscapement = item.escapement;
                turned.lfOrientation = item.escapement;
                const LOGFONT previous = canvas.SelectFont(turned);
                canvas.TextOut(item.points[0].x, item.points[0].y, item.text);
                canvas.SelectFont(previous);
                break;
            }
            case FigureItem::Kind::Picture:
                canvas.StretchBlt(item.rect.left, item.rect.top, item.rect.right - item.rect.left,
                                  item.rect.bottom - item.rect.top, *item.picture, 0, 0,
                                  item.picture->Width(), item.picture->Height(), SRCCOPY);
                break;
        }
    }
}

void DrawToolFigure(GL::DrawContext& dc, const ToolFigure& figure) {
    const LOGPEN previous = dc.Pen();
    dc.SetTextAttrB(1);
    for (const FigureItem& item : figure.items) {
        const RECT& r = item.rect;
        switch (item.kind) {
            case FigureItem::Kind::Line:
            case FigureItem::Kind::Outline:
                dc.SelectPen(GlPenOf(item));
                GlPath(dc, item.points);
                break;
            case FigureItem::Kind::FillRect:
                dc.FillRect(&r, GL::Color::FromColorRef(item.fill.value_or(0)));
                break;
            case FigureItem::Kind::FillPolygon:
                dc.FillPolygon(item.points.data(), GL::Color::FromColorRef(item.fill.value_or(0)),
                               static_cast<int>(item.points.size()));
                break;
            case FigureItem::Kind::Box:
                if (item.fill) {
                    dc.FillRect(&r, GL::Color::FromColorRef(*item.fill));
                }
                dc.SelectPen(GlPenOf(item));
                GlPath(dc, {POINT{r.left, r.top}, POINT{r.right - 1, r.top}, POINT{r.right - 1, r.bottom - 1},
                            POINT{r.left, r.bottom - 1}, POINT{r.left, r.top}});
                break;
            case FigureItem::Kind::Ellipse: {
                if (r.right == r.left) {
                    break;
                }
                const double sy = static_cast<double>(r.bottom - r.top) / (r.right - r.left);
                if (item.fill) {
                    dc.DrawEllipse(r.left, r.top, r.right, r.bottom, GL::Color::FromColorRef(*item.fill), 1.0,
                                   sy, false);
                } else {
                    dc.SelectPen(GlPenOf(item));
                    dc.DrawEllipse(r.left, r.top, r.right, r.bottom,
                                   GL::Color::FromColorRef(item.pen.lopnColor), 1.0, sy, true);
                }
                break;
            }
            case FigureItem::Kind::Label:
                dc.SetTextAttrA(item.color);
                dc.DrawText(item.text, r, item.format);
                break;
            case FigureItem::Kind::HalfEllipse:
                dc.SelectPen(GlPenOf(item));
                dc.DrawHalfEllipse(&r, item.points[0], item.points[1]);
                break;
            case FigureItem::Kind::Text:
                // Bitmap fonts do not turn: the text stands upright.
                dc.SetTextAttrA(item.color);
                dc.TextOut(item.points[0].x, item.points[0].y, item.text);
                break;
            case FigureItem::Kind::Picture:
                DrawGlPicture(*item.picture, r);
                break;
        }
    }
    dc.SelectPen(previous);
}

}  // namespace render
