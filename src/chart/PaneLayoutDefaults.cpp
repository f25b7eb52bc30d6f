/*
 * Saves and restores a chart's default layout through settings: the pane count, each pane's entry
 * count and indicator type codes under keys numbered by pane and entry, and the custom time
 * frames' minutes and shown flags under keys numbered from 1. SaveLayoutAsDefault collects the
 * chart's pane types, has the series save indicator defaults for shown overlays and pane entries,
 * then writes panes, preferences and frames. LoadLayout rebuilds panes from the stored types
 * unless asked to keep them, then resets preferences and reads frames. The write paths carry on
 * after a failed write and report false when any failed.
 */
#include "chart/PaneLayoutDefaults.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>

#include "chart/CChart.h"
#include "chart/IndicatorPane.h"
#include "foundation/Setting.h"
#include "marketdata/DrawnData.h"
#include "trading/TradingApi.h"

namespace chart {

namespace {

constexpr int kAllTypes = -1;

// Overlay type codes as the series caches them.
constexpr int kMovingAverages = 31;
constexpr int kMovingAverageMax = 101;
constexpr int kBollinger = 29;
constexpr int kDonchian = 30;
constexpr int kParabolic = 32;
constexpr int kPivots = 33;
constexpr int kMovingAverageChannel = 34;
constexpr int kZigZag = 35;
constexpr int kAlligator = 36;
constexpr int kKeltner = 37;
constexpr int kLights = 38;
constexpr int kAdvantage = 39;
constexpr int kHistoricalAverages = 26;
constexpr int kRibbon = 41;
constexpr int kAtrStop = 42;

// Formats up to two ints into the key name; snprintf ignores extra arguments, so one-number keys
// pass an unused 0. E.g. EntryTypeKey(1, 2) names IND_WND_PANES_1_2.
foundation::Setting<std::int32_t> IntKey(const char* format, int first = 0, int second = 0) {
    char key[64];
    std::snprintf(key, sizeof key, format, first, second);
    return foundation::Setting<std::int32_t>(key, 0);
}

const foundation::Setting<std::int32_t> kPaneCount("IND_WND_COUNT", 0);

foundation::Setting<std::int32_t> EntryCountKey(int pane) {
    return IntKey("IND_WND_PANE_COUNT_%d", pane);
}

foundation::Setting<std::int32_t> EntryTypeKey(int pane, int entry) {
    return IntKey("IND_WND_PANES_%d_%d", pane, entry);
}

// Minutes no series can be made of are not taken.
foundation::Setting<std::int32_t> CustomMinutesKey(std::size_t frame) {
    // Names count from 1, so frame 0 uses VAL_CHART_CUST_TYPE_1; the default is that frame's
    // factory minutes.
    return {"VAL_CHART_CUST_TYPE_" + std::to_string(frame + 1),
            CustomFrames{}.minutes[frame],
            {CChart::kMinCustomMinutes, CChart::kMaxCustomMinutes}};
}

foundation::Setting<bool> CustomShownKey(std::size_t frame) {
    return foundation::Setting<bool>("BOOL_CHART_SHOWTYPE_" + std::to_string(frame + 1), false);
}

bool IsPaneType(int type) {
    return type >= 0 && type < PaneIndicator::kTypeCodes;
}

void RemoveAllPanes(CChart& chart) {
    // Removes pane 0 again and again until RemovePane returns false.
    while (chart.RemovePane(0)) {
    }
}

}  // namespace

PaneTypes ReadDefaultPanes(bool volumeDefault) {
    // The default pane count is 2 when the volume default applies, else 1, and the result is
    // clamped to 0 to kMaxPanes.
    std::int32_t paneCount = volumeDefault ? 2 : 1;
    kPaneCount.ReadOver(paneCount);
    paneCount = std::clamp(paneCount, 0, CChart::kMaxPanes);
    PaneTypes panes;
    // Not reset per pane: each pane starts from the count left by the pane before it, 1 for pane
    // 0.
    std::int32_t entryCount = 1;
    for (int pane = 0; pane < paneCount; ++pane) {
        EntryCountKey(pane).ReadOver(entryCount);
        entryCount = std::clamp(entryCount, 0, IndicatorPane::kMaxEntries);
        std::vector<int> types;
        for (int entry = 0; entry < entryCount; ++entry) {
            // The default type is volume for pane 0 when the volume default applies, otherwise
            // slow stochastic.
            std::int32_t type = volumeDefault && pane == 0 ? kVolumeType : kSlowStochasticType;
            EntryTypeKey(pane, entry).ReadOver(type);
            // Codes outside the pane range are dropped, and so is volume when the volume default
            // does not apply.
            if (IsPaneType(type) && (type != kVolumeType || volumeDefault)) {
                types.push_back(type);
            }
        }
        // Panes left empty are skipped, so later panes move up: if stored pane 0 held only volume
        // without the volume default, stored pane 1 becomes pane 0.
        if (!types.empty()) {
            panes.push_back(std::move(types));
        }
    }
    return panes;
}

bool WriteDefaultPanes(const PaneTypes& panes) {
    // Each write runs before the &&, so all keys are written even after a failure.
    bool saved = kPaneCount.Write(static_cast<std::int32_t>(panes.size()));
    for (std::size_t pane = 0; pane < panes.size(); ++pane) {
        const int p = static_cast<int>(pane);
        saved = EntryCountKey(p).Write(static_cast<std::int32_t>(panes[pane].size())) && saved;
        for (std::size_t entry = 0; entry < panes[pane].size(); ++entry) {
            saved = EntryTypeKey(p, static_cast<int>(entry)).Write(panes[pane][entry]) && saved;
        }
    }
    return saved;
}

void ReadCustomFrames(CustomFrames& frames) {
    for (std::size_t frame = 0; frame < CustomFrames::kCount; ++frame) {
        CustomMinutesKey(frame).ReadOver(frames.minutes[frame]);
        CustomShownKey(frame).ReadOver(frames.shown[frame]);
    }
}

bool WriteCustomFrames(const CustomFrames& frames) {
    bool saved = true;
    for (std::size_t frame = 0; frame < CustomFrames::kCount; ++frame) {
        saved = CustomMinutesKey(frame).Write(frames.minutes[frame]) && saved;
        saved = CustomShownKey(frame).Write(frames.shown[frame]) && saved;
    }
    return saved;
}

bool VolumeDefaultApplies(const TRAPI::TradingApi* api) {
    return api != nullptr && api->Traits().volumeAndInterest;
}

std::vector<int> OverlaysToSave(const ChartPreferences& p) {
    // Pivots are saved once if any of the four pivot kinds is shown.
    const bool pivots = p.showIntradayPivots || p.BOOL_OVERLAY_SHOW_PVT_DAILY ||
                        p.BOOL_OVERLAY_SHOW_PVT_WEEKLY || p.BOOL_OVERLAY_SHOW_PVT_MONTHLY;
    // Each pair is a shown flag and a type code; the extended moving average counts only while
    // plain moving averages are shown too.
    const std::pair<bool, int> overlays[] = {
        {p.BOOL_OVERLAY_SHOW_MA, kMovingAverages},
        {p.BOOL_OVERLAY_SHOW_MAX && p.BOOL_OVERLAY_SHOW_MA, kMovingAverageMax},
        {p.BOOL_OVERLAY_SHOW_BB, kBollinger},
        {p.BOOL_OVERLAY_SHOW_DON, kDonchian},
        {p.BOOL_OVERLAY_SHOW_PSAR, kParabolic},
        {p.BOOL_OVERLAY_SHOW_MAC, kMovingAverageChannel},
        {p.BOOL_OVERLAY_SHOW_ZZ, kZigZag},
        {p.BOOL_OVERLAY_SHOW_ALLIGATOR, kAlligator},
        {p.BOOL_OVERLAY_SHOW_KLT, kKeltner},
        {p.BOOL_OVERLAY_SHOW_RLGL, kLights},
        {p.BOOL_OVERLAY_SHOW_ADV, kAdvantage},
        {pivots, kPivots},
        {p.BOOL_OVERLAY_SHOW_HISTAVG, kHistoricalAverages},
        {p.BOOL_OVERLAY_SHOW_RIBBON, kRibbon},
        {p.BOOL_OVERLAY_SHOW_ATRO, kAtrStop},
    };
    std::vector<int> types;
    for (const auto& [shown, type] : overlays) {
        if (shown) {
            types.push_back(type);
        }
    }
    return types;
}

}  // namespace chart

bool CChart::SaveLayoutAsDefault(bool chartPageOnly) {
    bool saved = true;
    if (!chartPageOnly) {
        const std::shared_ptr<TRAPI::DrawnData> series = GetChartData();
        const auto chartId = static_cast<std::uint32_t>(m_chartId);
        chart::PaneTypes panes;
        for (int pane = 0; pane < GetPaneCount(); ++pane) {
            const IndicatorPane& indicators = *GetPane(pane);
            std::vector<int>& types = panes.emplace_back();
            for (int entry = 0; entry < indicators.GetIndicatorCount(); ++entry) {
                types.push_back(indicators.GetIndicator(entry)->type);
            }
        }
        if (series) {
            for (const int type : chart::OverlaysToSave(m_prefs)) {
                // Overlays are saved on the price pane under the overlay slot.
                series->SaveIndicatorDefaults(chartId, type, kPricePane, kOverlaySlot);
            }
            for (std::size_t pane = 0; pane < panes.size(); ++pane) {
                for (std::size_t entry = 0; entry < panes[pane].size(); ++entry) {
                    // CacheType maps code 27 to 26 for the series, while the raw code is what
                    // WriteDefaultPanes stores.
                    series->SaveIndicatorDefaults(chartId, PaneIndicator::CacheType(panes[pane][entry]),
                                                  static_cast<int>(pane), static_cast<int>(entry));
                }
            }
        }
        // Pane types are written even when the chart has no series.
        saved = chart::WriteDefaultPanes(panes);
    }
    // Preferences are saved in both modes; chartPageOnly only skips the pane and indicator part
    // above.
    saved = m_prefs.SaveUserDefaults(chartPageOnly) && saved;
    return chart::WriteCustomFrames(chart::CustomFrames{m_customMinutes, m_customShown}) && saved;
}

void CChart::LoadLayout(bool keepPanes) {
    if (!keepPanes) {
        chart::RemoveAllPanes(*this);
        const chart::PaneTypes panes =
            chart::ReadDefaultPanes(chart::VolumeDefaultApplies(TradingInterface().get()));
        for (std::size_t pane = 0; pane < panes.size(); ++pane) {
            for (std::size_t entry = 0; entry < panes[pane].size(); ++entry) {
                auto indicator = std::make_unique<PaneIndicator>();
                indicator->type = panes[pane][entry];
                SetPaneIndicator(static_cast<int>(pane), static_cast<int>(entry), std::move(indicator));
            }
        }
    }
    // Preferences are reset whether or not panes were kept; keepPanes is passed on.
    m_prefs.ResetToDefaults(true, keepPanes);
    chart::CustomFrames frames{m_customMinutes, m_customShown};
    chart::ReadCustomFrames(frames);
    m_customMinutes = frames.minutes;
    m_customShown = frames.shown;
}

void CChart::RestoreFactoryDefaults() {
    // Panes are removed and none rebuilt, so the chart ends with no indicator panes.
    m_prefs.ResetToDefaults(false, true);
    chart::RemoveAllPanes(*this);
    const chart::CustomFrames factory;
    m_customMinutes = factory.minutes;
    m_customShown = factory.shown;
}

void CChart::OnChartPrefsDataChanged() {
    const std::shared_ptr<TRAPI::TradingApi> api = TradingInterface();
    if (!api) {
        return;
    }
    const std::shared_ptr<TRAPI::DrawnData> series = api->GetBarSeries(GetSymbol(), GetTimeFrameMinutes());
    series->SetHeikinAshi(m_prefs.BOOL_CHART_HEIKIN_ASHI[ModeIndex()]);
    // After a preference change the view scrolls to the end, switches to an automatic price scale
    // and invalidates its price range.
    m_scrollToEnd = true;
    m_prefs.BOOL_CHART_SCALE_AUTO = true;
    InvalidatePriceRange();
    // Every indicator type of this chart is reset in the series before the views refresh.
    series->ResetIndicator(static_cast<std::uint32_t>(m_chartId), chart::kAllTypes, 0, 0, true);
    RefreshViews();
}
