#pragma once

#include <array>
#include <memory>
#include <span>
#include <string_view>

namespace prefs {

class DocumentPageServices;
class PrefsPage;

// The pages of the Preferences tab by index, the host's own numbering.
enum PrefsPageIndex : int {
    kChartPage = 0,
    kIndicatorsPage = 1,
    kOverlaysPage = 2,
    kCrosshairPage = 3,
    kLinePage = 4,
    kArrowPage = 5,
    kMultiLinePage = 6,
    kElliotPage = 7,
    kArcPage = 8,
    kDayCalcPage = 9,
    k123Page = 10,
    kHnSPage = 11,
    kDartPage = 12,
    kWedgePage = 13,
    kFanPage = 14,
    kGannFanPage = 15,
    kForkPage = 16,
    kTChannelPage = 17,
    kChannelPage = 18,
    kNPercPage = 19,
    kFibRulerPage = 20,
    kFibArcPage = 21,
    kTimeZonePage = 22,
    kTextPage = 23,
    kRectPage = 24,
    kCirclePage = 25,
    kDollarPage = 26,
    kRiskPage = 27,
    kFlagPage = 28,
    kTZonePage = 29,
    kOrdersPage = 30,
};
inline constexpr int kPrefsPageCount = 31;

struct PrefsPageEntry {
    int index;
    int dialogId;
    std::string_view title;    // what a page not built yet shows
    std::string_view caption;  // button 1013 while the page shows ("" for the two hosts: by what they show)
    std::string_view failureText;  // the message when its window cannot be made
    int splashStep;                // posted after its window was made
};

// The pages in creation order: Chart, Indicators, Overlays, the tool pages,
// Orders, T-Zones.
std::span<const PrefsPageEntry> PrefsPagesInCreationOrder();
const PrefsPageEntry& PrefsPageEntryOf(int index);

// The page of a drawing-tool code, the orders code 30 or an indicator pane
// selector (-27 and below); every other code gives the Chart page.
int PageIndexOfToolCode(int code);
// Button 1013 while the Indicators page shows an indicator of the type, and
// while the Overlays page shows the overlay code; "Update All Charts" for
// any other value.
std::string_view IndicatorApplyCaption(int type);
std::string_view OverlayApplyCaption(int code);

// Makes the page of the index. The Chart and Order display pages come from
// MakeChartPreferencePage and MakeOrderDisplayPage (ChartPageMakers.cpp);
// pages not built yet show their title.
std::unique_ptr<PrefsPage> MakePrefsPage(int index, DocumentPageServices& services);
std::unique_ptr<PrefsPage> MakeChartPreferencePage(DocumentPageServices& services);
std::unique_ptr<PrefsPage> MakeOrderDisplayPage(DocumentPageServices& services);

}  // namespace prefs
