/*
 * Serves the chart preference page's bindings from one chart's ChartPreferences, held by
 * shared_ptr. Each getter and setter maps an enum id to a preference field. Settings kept per time
 * frame are indexed by ModeIndex() at the moment of the call. Setters also invalidate the display
 * lists that draw the value, so the page's redraw draws it anew. The colour, pen and font
 * accessors share private lookups that return a pointer to the field or null for an unknown id:
 * getters then answer a zeroed value and setters do nothing. Defaults, recalculation and auto
 * trading are handed to free functions and to the chart's data series.
 */
#include "preferences/ChartPreferenceStore.h"

#include <algorithm>
#include <climits>

#include "chart/CChart.h"
#include "marketdata/DrawnData.h"
#include "preferences/ChartPageActions.h"
#include "preferences/HeikinAshiSwitch.h"
#include "workspace/KOVDoc.h"

namespace chart_page {

namespace {

using Prefs = chart::ChartPreferences;

// The bar-type list item that stands for Prefs::kBarsNone. Every other bar type is its own item
// index.
constexpr int kNoneItem = 5;
// Passed to ResetIndicator as the indicator index in Recalc.
constexpr int kAllIndicators = -1;

}  // namespace

ChartPreferenceStore::ChartPreferenceStore(KOVDoc& document, std::shared_ptr<CChart> chart)
    : m_document(document), m_chart(std::move(chart)) {}

std::unique_ptr<prefs::PageStore> ChartPreferenceStore::Open(KOVDoc& document,
                                                             const prefs::PageTarget& target) {
    // An id above INT_MAX would turn negative in the int that GetChart takes, so it is refused.
    if (target.chartId > static_cast<std::uint32_t>(INT_MAX)) {
        return nullptr;
    }
    // A chart that has been closed since the target was made answers null, and the page gets no
    // store.
    std::shared_ptr<CChart> chart = document.GetChart(static_cast<int>(target.chartId));
    if (!chart) {
        return nullptr;
    }
    return std::make_unique<ChartPreferenceStore>(document, std::move(chart));
}

std::uint32_t ChartPreferenceStore::ChartId() const {
    return static_cast<std::uint32_t>(m_chart->GetChartId());
}

// Unknown ids read as 0.
int ChartPreferenceStore::GetInt(int id) {
    const Prefs& p = m_chart->GetPreferences();
    switch (id) {
        case kBarTypeItem:
            return p.VAL_CHART_TIC_TYPE[p.ModeIndex()] == Prefs::kBarsNone
                       ? kNoneItem
                       : p.VAL_CHART_TIC_TYPE[p.ModeIndex()];
        case kHighlight:
            return p.VAL_CHART_HIGHLIGHT;
        case kDisplayRow:
            return p.VAL_CHART_FXDISP_AS;
        default:
            return 0;
    }
}

void ChartPreferenceStore::SetInt(int id, int value) {
    Prefs& p = m_chart->GetPreferences();
    switch (id) {
        case kBarTypeItem:
            // Items outside kBarsOhlc..5 are ignored, with no invalidation. Item 5 is stored as
            // kBarsNone.
            if (value >= Prefs::kBarsOhlc && value <= kNoneItem) {
                p.VAL_CHART_TIC_TYPE[p.ModeIndex()] = value == kNoneItem ? Prefs::kBarsNone : value;
                m_chart->InvalidateGLList_PriceBars();
            }
            break;
        case kHighlight:
            // Stored with no range check and no invalidation.
            p.VAL_CHART_HIGHLIGHT = value;
            break;
        case kDisplayRow:
            // Only 0, 1 and 2 are accepted. Any other value leaves the display row and the tool
            // selection as they are.
            if (value >= 0 && value <= 2) {
                p.VAL_CHART_FXDISP_AS = value;
                m_chart->DeselectAllTools();
            }
            break;
        default:
            break;
    }
}

bool ChartPreferenceStore::GetBool(int id) {
    const Prefs& p = m_chart->GetPreferences();
    const std::size_t mode = p.ModeIndex();
    switch (id) {
        case kBarText:
            return p.BOOL_CHART_SHOW_BAR_TEXT;
        case kFillCandles:
            return p.BOOL_CHART_FILL_CANDLES;
        case kHudShown:
            return p.BOOL_CHART_SHOW_HUD;
        case kSplitMarks:
            return p.BOOL_CHART_SHOW_SPLITS;
        case kPropWidth:
            return p.BOOL_CHART_PROP_WIDTH[mode];
        case kAutoScale:
            return p.BOOL_CHART_SCALE_AUTO;
        case kFixedDivisions:
            return p.BOOL_CHART_H_SCALE_AUTO[mode];
        case kLogScale:
            return p.BOOL_CHART_SCALE_LOG[mode];
        case kHudTop:
            return p.BOOL_CHART_HUD_POS;
        case kHeikinAshi:
            return p.BOOL_CHART_HEIKIN_ASHI[mode];
        default:
            // Ids kTabShown to kTabShown + kCustomFrames − 1 name the custom tabs: kTabShown + 3
            // reads tab 3.
            if (id >= kTabShown && id < kTabShown + CChart::kCustomFrames) {
                return m_chart->IsCustomFrameShown(id - kTabShown);
            }
            return false;
    }
}

// kHeikinAshi has no case here. It reaches the default and, being below kTabShown, is ignored.
void ChartPreferenceStore::SetBool(int id, bool value) {
    Prefs& p = m_chart->GetPreferences();
    const std::size_t mode = p.ModeIndex();
    switch (id) {
        case kBarText:
            p.BOOL_CHART_SHOW_BAR_TEXT = value;
            break;
        case kFillCandles:
            p.BOOL_CHART_FILL_CANDLES = value;
            m_chart->InvalidateGLList_PriceBars();
            break;
        case kHudShown:
            p.BOOL_CHART_SHOW_HUD = value;
            break;
        case kSplitMarks:
            p.BOOL_CHART_SHOW_SPLITS = value;
            break;
        case kPropWidth:
            p.BOOL_CHART_PROP_WIDTH[mode] = value;
            break;
        case kAutoScale:
            p.BOOL_CHART_SCALE_AUTO = value;
            m_chart->InvalidateAllPaneLists();
            break;
        case kFixedDivisions:
            p.BOOL_CHART_H_SCALE_AUTO[mode] = value;
            m_chart->InvalidateGLList_VertRuling();
            break;
        case kLogScale:
            // Prices, panes and the indicators' scales all change with it.
            p.BOOL_CHART_SCALE_LOG[mode] = value;
            m_chart->InvalidateGLList_PriceBars();
            m_chart->InvalidateAllPaneLists();
            break;
        case kHudTop:
            p.BOOL_CHART_HUD_POS = value;
            break;
        default:
            if (id >= kTabShown && id < kTabShown + CChart::kCustomFrames) {
                m_chart->SetCustomFrameShown(id - kTabShown, value);
            }
            break;
    }
}

// The chart page binds no doubles: every id reads 0, and writes are dropped.
double ChartPreferenceStore::GetDouble(int /*id*/) {
    return 0.0;
}

void ChartPreferenceStore::SetDouble(int /*id*/, double /*value*/) {}

COLORREF* ChartPreferenceStore::ColorField(int id) {
    Prefs& p = m_chart->GetPreferences();
    switch (id) {
        case kRulerBackground:
            return &p.COLOR_RULER_BG;
        case kRulerText:
            return &p.COLOR_RULER_FG;
        case kGridLines:
            return &p.COLOR_CHART_GRID_LINES;
        case kBackground:
            return &p.COLOR_CHART_BACKGROUND;
        case kHigher:
            return &p.COLOR_CHART_TICK_HIGHER;
        case kLower:
            return &p.COLOR_CHART_TICK_LOWER;
        case kUnchanged:
            return &p.COLOR_CHART_TICK;
        case kDays:
            return &p.COLOR_CHART_TICK_DAYS;
        case kDays2:
            return &p.COLOR_CHART_TICK_DAYS2;
        case kHighlightColor:
            return &p.COLOR_CHART_TICK_HIGHLIGHT;
        case kSplitColor:
            return &p.COLOR_CHART_SHOW_SPLITS;
        default:
            return nullptr;
    }
}

COLORREF ChartPreferenceStore::GetColor(int id) {
    const COLORREF* field = ColorField(id);
    return field ? *field : 0;
}

// Unknown ids store nothing. kBackground, kHighlightColor and kSplitColor are stored without
// invalidating any list.
void ChartPreferenceStore::SetColor(int id, COLORREF color) {
    COLORREF* field = ColorField(id);
    if (!field) {
        return;
    }
    *field = color;
    switch (id) {
        case kRulerBackground:
        case kRulerText:
        case kGridLines:
            m_chart->InvalidateGLList_VertRuling();
            break;
        case kHigher:
        case kLower:
        case kUnchanged:
        case kDays:
        case kDays2:
            m_chart->InvalidateGLList_PriceBars();
            break;
        default:
            break;
    }
}

// The two shared location ids read the last-price line, so the page shows that line's style and
// width for both lines.
LOGPEN* ChartPreferenceStore::PenField(int id) {
    Prefs& p = m_chart->GetPreferences();
    switch (id) {
        case kLastPen:
        case kLocationStyle:
        case kLocationWidths:
            return &p.PEN_CHART_LAST_LINE;
        case kCursorPen:
            return &p.PEN_CHART_CURSOR_LINE;
        case kBidAskPen:
            return &p.PEN_CHART_BIDASK_LINE;
        default:
            return nullptr;
    }
}

LOGPEN ChartPreferenceStore::GetPen(int id) {
    const LOGPEN* pen = PenField(id);
    return pen ? *pen : LOGPEN{};
}

// Copies only the style or only the width into both the last-price and cursor lines. Each line
// keeps its colour and its other member. This path returns before PenField, which would otherwise
// overwrite the whole last-price pen.
void ChartPreferenceStore::SetPen(int id, const LOGPEN& pen) {
    if (id == kLocationStyle || id == kLocationWidths) {
        Prefs& p = m_chart->GetPreferences();
        for (LOGPEN* line : {&p.PEN_CHART_LAST_LINE, &p.PEN_CHART_CURSOR_LINE}) {
            if (id == kLocationStyle) {
                line->lopnStyle = pen.lopnStyle;
            } else {
                line->lopnWidth = pen.lopnWidth;
            }
        }
        return;
    }
    if (LOGPEN* field = PenField(id)) {
        *field = pen;
    }
}

LOGFONT* ChartPreferenceStore::FontField(int id) {
    Prefs& p = m_chart->GetPreferences();
    switch (id) {
        case kRulerFont:
            return &p.FONT_RULER_FG;
        case kHudFont:
            return &p.FONT_OVERLAY_HUD;
        default:
            return nullptr;
    }
}

LOGFONT ChartPreferenceStore::GetFont(int id) {
    const LOGFONT* font = FontField(id);
    return font ? *font : LOGFONT{};
}

void ChartPreferenceStore::SetFont(int id, const LOGFONT& font) {
    LOGFONT* field = FontField(id);
    if (!field) {
        return;
    }
    *field = font;
    // A typed size beyond any font's is kept at the largest.
    field->lfHeight = std::clamp(field->lfHeight, LONG{0}, Prefs::kMaxFontHeight);
    if (id == kRulerFont) {
        m_chart->InvalidateGLList_VertRuling();
    }
}

// A chart with no data series has nothing to recompute.
void ChartPreferenceStore::Recalc() {
    if (const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData()) {
        series->ResetIndicator(ChartId(), kAllIndicators, 0, 0, true);
    }
}

// Each listed layer is marked stale in the chart's layer caches. An empty span does nothing.
void ChartPreferenceStore::InvalidateLists(std::span<const ChartLayer> layers) {
    for (const ChartLayer layer : layers) {
        m_chart->GetLayerCaches().Invalidate(layer);
    }
}

void ChartPreferenceStore::SaveDefaults() {
    SaveChartDefaults(*m_chart);
}

void ChartPreferenceStore::RestoreUserDefaults() {
    // false restores the user's saved defaults; RestoreFactoryDefaults passes true.
    RestoreChartDefaults(m_document, *m_chart, false);
}

void ChartPreferenceStore::RestoreFactoryDefaults() {
    RestoreChartDefaults(m_document, *m_chart, true);
}

// A chart with no data series counts as not auto traded.
bool ChartPreferenceStore::IsAutoTraded() const {
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    return series && series->IsAutoTraded();
}

void ChartPreferenceStore::SwitchAutoTradingOff() {
    EndAutoTrading(m_document.GetSession(), *m_chart);
}

void ChartPreferenceStore::InvalidateResults() {
    const std::shared_ptr<TRAPI::DrawnData> series = m_chart->GetChartData();
    // Results are invalidated only when a series exists and it has an Auto Pilot engine.
    if (marketdata::AutoPilotEngine* engine = series ? series->GetAutoPilot() : nullptr) {
        engine->InvalidateResults(false);
    }
}

}  // namespace chart_page
