/*
 * Turns the values of the stop overlays and the red/green light into mark and light positions for
 * both views, without drawing. The Prepare functions bundle, per overlay, a per-bar reader (a
 * lambda holding a reference to the indicator, or to the series for bar highs), a count limit, a
 * colour and a mapped mark style. The screen walkers start at a pixel slot near the last bar and
 * step left one spacing at a time, while the list walkers step down from the newest bar in fixed
 * reference units that StopMarkTransform later maps to pixels. Every walker also reads bar - 1, so
 * bar 0 itself never gets a mark or a light.
 */
#include "render/StopMarks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "render/OverlayLegendLayout.h"
#include "render/PixelGuard.h"
#include "render/PriceMarkerPlaces.h"

namespace render {
namespace {

// Used by StopMarkValue in place of a negative decimals count.
constexpr int kStopMarkFallbackDecimals = 2;

// The value as drawn when it is one: above 0, finite, as PlotValue makes it.
std::optional<double> MarkValue(double value, bool logScale) {
    // The negated test also turns NaN away, which a plain value <= 0 test would let through.
    if (!(value > 0.0)) {
        return std::nullopt;
    }
    return PlotValue(value, logScale);
}

// The plotted values of a bar and the bar before, the missing one taking
// the other's; nothing when the bar has no mark.
struct MarkValues {
    double cur;
    double prev;
};
// Both values are cut before the empty-value test; StopMarkValue leaves the empty value itself
// untouched, so the test still finds it. Callers pass bar >= 1, since bar - 1 is read as well.
std::optional<MarkValues> ValuesAt(const StopMarkSource& source, int bar, bool logScale) {
    double cur = source.value(bar);
    double prev = source.value(bar - 1);
    if (source.truncateDecimals) {
        cur = StopMarkValue(cur, *source.truncateDecimals);
        prev = StopMarkValue(prev, *source.truncateDecimals);
    }
    if (!(cur > kEmptyIndicatorValue)) {
        return std::nullopt;
    }
    std::optional<double> c = MarkValue(cur, logScale);
    std::optional<double> p = MarkValue(prev, logScale);
    if (!p) {
        p = c;
    }
    if (!c) {
        c = p;
    }
    // Neither has a value: the mark would sit at the price 0.
    if (!c || !p) {
        return std::nullopt;
    }
    return MarkValues{*c, *p};
}

// Integer halving rounds down: spacing 5 gives -2, so a slot ending at x 100 centres its mark at
// 98.
long long SlotCentreOffset(int spacing) {
    return -(spacing / 2);
}

}  // namespace

int StopMarkStyle(int style) {
    return style >= kMarkDot && style <= kMarkSquare ? style : kMarkLine;
}

int LightMarkStyle(int style) {
    if (style == kMarkLine || style == kMarkCross || style == kMarkSquare) {
        return style;
    }
    return kMarkDot;
}

StopMarkSet PrepareParabolicSarMarks(const OverlayIndicator& sar) {
    using namespace stop_marks;
    // The lambda holds sar by reference, which is why the indicator must outlive the set; no
    // cutting and no count limit apply here.
    return StopMarkSet{
        StopMarkSource{[&sar](int bar) { return sar.Value(kParabolicSarSeries, bar); }, std::nullopt, 0},
        sar.Color(kStopColorParam), StopMarkStyle(sar.Int(kParabolicStyleParam))};
}

StopMarkSet PrepareLightStopMarks(const OverlayIndicator& lights, int priceDecimals, int style) {
    using namespace stop_marks;
    // A shown history lifts the limit (0 means none); otherwise the bar-count parameter caps the
    // marks.
    const int limit = lights.Bool(kHistoryParam) ? 0 : lights.Int(kBarCountParam);
    return StopMarkSet{StopMarkSource{[&lights](int bar) { return lights.Value(kStopMarkSeries, bar); },
                                      priceDecimals, limit},
                       lights.Color(kStopColorParam), StopMarkStyle(style)};
}

StopMarkSet PrepareAtrStopMarks(const OverlayIndicator& atr) {
    using namespace stop_marks;
    return StopMarkSet{
        StopMarkSource{[&atr](int bar) { return atr.Value(kAtrStopSeries, bar); }, std::nullopt, 0},
        atr.Color(kStopColorParam), StopMarkStyle(atr.Int(kAtrStyleParam))};
}

LightSet PrepareLights(CChart& chart, TRAPI::DrawnData& series, const OverlayIndicator& lights) {
    using namespace stop_marks;
    const int style = lights.Int(kLightStyleParam);
    LightSet set;
    set.shown = style != kLightsOff;
    set.source = LightSource{ShownBarHighs(chart, series), [&lights](int bar) { return lights.State(bar); },
                             lights.Bool(kHistoryParam) ? 0 : lights.Int(kBarCountParam)};
    set.colors = {lights.Color(kRedColorParam), lights.Color(kGreenColorParam),
                  lights.Color(kYellowColorParam)};
    set.mark = LightMarkStyle(style);
    // Only a show-stops value of 0 or 1 yields stop marks; kLightsOff still draws them, as
    // squares, while every other style passes through unmapped.
    if (lights.Int(kShowStopsParam) <= 1) {
        set.stopMarkStyle = style == kLightsOff ? kMarkSquare : style;
    }
    return set;
}

double StopMarkValue(double value, int decimals) {
    if (!(value > kEmptyIndicatorValue)) {
        return value;
    }
    // Example: 1.23456 with 3 decimals becomes 1.234, and with -1 decimals becomes 1.23.
    return TruncateToDecimals(value, decimals < 0 ? kStopMarkFallbackDecimals : decimals);
}

std::vector<ScreenMark> StopMarksOnScreen(const OverlayScale& scale, int lastBar, const StopMarkSource& source) {
    std::vector<ScreenMark> marks;
    if (lastBar < 0 || lastBar >= scale.barCount) {
        return marks;
    }
    // The walk starts one bar left of lastBar; lastBar 0 or 1 leaves bar 0, which the loop never
    // enters, so no marks result.
    int bar = std::max(lastBar - 1, 0);
    const std::optional<int> end = SlotEndX(scale, bar);
    if (!end) {
        return marks;
    }
    long long slotEnd = *end;
    const long long s = scale.spacing;
    int walked = 0;
    while (bar > 0) {
        // The limit counts bars walked, not marks made, so bars without a value still use it up.
        if (source.countLimit > 0 && walked == source.countLimit) {
            break;
        }
        // Bars right of the price area draw nothing visible; without a
        // count limit they need not be read.
        const bool visible = source.countLimit > 0 || slotEnd - s <= scale.priceArea.right + s;
        if (visible) {
            if (const std::optional<MarkValues> v = ValuesAt(source, bar, scale.logScale)) {
                const std::optional<int> y = ValueY(scale, v->cur);
                const std::optional<int> fromY = ValueY(scale, v->prev);
                // Example: spacing 6 and slotEnd 100 put the mark at x 97 and its line start at
                // 91, the centre of the slot before.
                const std::optional<int> x = AddPixels(slotEnd, SlotCentreOffset(scale.spacing));
                const std::optional<int> fromX = AddPixels(slotEnd - s, SlotCentreOffset(scale.spacing));
                // A mark is dropped when any of its four pixels fails to come out of ValueY or
                // AddPixels.
                if (y && fromY && x && fromX) {
                    marks.push_back(ScreenMark{bar, POINT{*x, *y}, POINT{*fromX, *fromY}});
                }
            }
        }
        ++walked;
        --bar;
        slotEnd -= s;
        // The next bar is visited only while its slot end still lies right of the price area's
        // left edge.
        if (slotEnd <= scale.priceArea.left) {
            break;
        }
    }
    return marks;
}

std::vector<ListMark> StopMarksInList(int newest, double priceScale, bool logScale, const StopMarkSource& source,
                                      int counted) {
    std::vector<ListMark> marks;
    // Starting the count at counted lets marks drawn beside the list use up the same limit; when
    // counted already reaches it, nothing is listed.
    int walked = counted;
    for (int bar = newest; bar >= 1; --bar) {
        if (source.countLimit > 0 && walked >= source.countLimit) {
            break;
        }
        ++walked;
        const std::optional<MarkValues> v = ValuesAt(source, bar, logScale);
        if (!v) {
            continue;
        }
        // Example: with a reference spacing of 5, bar 10 lands at x 50 and its line starts at x
        // 45.
        const double x = bar * kReferenceBarSpacing;
        // Values are multiplied by the price scale of this moment; StopMarkTransform later
        // rescales them through scaleY.
        marks.push_back(ListMark{bar, x, -v->cur * priceScale, x - kReferenceBarSpacing, -v->prev * priceScale});
    }
    return marks;
}

ListTransform StopMarkTransform(const OverlayScale& scale, double storedScale, double shiftX, double liftY) {
    ListTransform t;
    const std::optional<ListTransform> base = OverlayListTransform(scale);
    // Without a base transform, x keeps ListTransform's own defaults; y is set either way.
    if (base) {
        t.translateX = base->translateX + shiftX;
        t.scaleX = base->scaleX;
    }
    t.translateY = scale.plotTop + scale.scrollY + scale.priceTop * scale.priceScale - liftY;
    // Example: lists compiled at scale 2 and drawn at scale 3 get scaleY 1.5, so y -2v becomes
    // -3v; a stored scale of 0 or a non-finite one leaves 1.
    t.scaleY = storedScale != 0.0 && std::isfinite(storedScale) ? scale.priceScale / storedScale : 1.0;
    return t;
}

int MarkHalfSize(int spacing, bool raise) {
    // Example: spacing 9 gives 2, and spacing 3 gives 0, raised to 1 when raise is set.
    const int half = spacing / 4;
    return raise && half == 0 ? 1 : half;
}

BarValue ShownBarHighs(CChart& chart, TRAPI::DrawnData& series) {
    // The field is chosen once, from the Heikin-Ashi flag and the FX display preference, as the
    // second entry of BarLineFields.
    const std::uint32_t field =
        BarLineFields(series.IsHeikinAshi(), chart.GetPreferences().VAL_CHART_FXDISP_AS)[1];
    return [&series, field](int bar) {
        PriceRecord record;
        // A bar the series cannot give reads as 0.0. The lambda holds series by reference, so the
        // series must outlive the returned reader.
        return series.GetBar(bar, record) ? record.GetField(field) : 0.0;
    };
}

std::vector<ScreenLight> LightsOnScreen(const OverlayScale& scale, int lastBar, const LightSource& source) {
    std::vector<ScreenLight> lights;
    // Unlike the stop marks, the lights start at lastBar itself, so lastBar must be at least 1.
    if (lastBar < 1 || lastBar >= scale.barCount) {
        return lights;
    }
    const std::optional<int> end = SlotEndX(scale, lastBar);
    if (!end) {
        return lights;
    }
    long long slotEnd = *end;
    const long long s = scale.spacing;
    // A light sits kLightLift pixels above the high's y; it has no y when the high has no plotted
    // value or AddPixels gives none.
    const auto lightY = [&](int bar) -> std::optional<int> {
        const std::optional<double> high = PlotValue(source.high(bar), scale.logScale);
        const std::optional<int> y = high ? ValueY(scale, *high) : std::nullopt;
        return y ? AddPixels(*y, -kLightLift) : std::nullopt;
    };
    int walked = 0;
    for (int bar = lastBar; bar >= 1; --bar) {
        // Every walked bar counts, and no bar is skipped for lying right of the price area, unlike
        // in StopMarksOnScreen.
        if (source.countLimit > 0 && walked == source.countLimit) {
            break;
        }
        ++walked;
        const std::optional<int> y = lightY(bar);
        const std::optional<int> fromY = lightY(bar - 1);
        const std::optional<int> x = AddPixels(slotEnd, SlotCentreOffset(scale.spacing));
        const std::optional<int> fromX = AddPixels(slotEnd - s, SlotCentreOffset(scale.spacing));
        // Only fromY may be missing: the line from the bar before then runs flat at y.
        if (y && x && fromX) {
            lights.push_back(
                ScreenLight{bar, source.state(bar), POINT{*x, *y}, POINT{*fromX, fromY.value_or(*y)}});
        }
        slotEnd -= s;
        if (slotEnd <= scale.priceArea.left) {
            break;
        }
    }
    return lights;
}

std::vector<ListLight> LightsInList(int newest, double priceScale, bool logScale, const LightSource& source,
                                    int counted) {
    std::vector<ListLight> lights;
    // As in StopMarksInList, counted lights share the limit and each walked bar counts, even one
    // whose high has no plotted value.
    int walked = counted;
    for (int bar = newest; bar >= 1; --bar) {
        if (source.countLimit > 0 && walked >= source.countLimit) {
            break;
        }
        ++walked;
        const std::optional<double> high = PlotValue(source.high(bar), logScale);
        if (!high) {
            continue;
        }
        const std::optional<double> before = PlotValue(source.high(bar - 1), logScale);
        const double x = bar * kReferenceBarSpacing;
        lights.push_back(ListLight{bar, source.state(bar), x, -*high * priceScale, x - kReferenceBarSpacing,
                                   -before.value_or(*high) * priceScale});
    }
    return lights;
}

}  // namespace render
