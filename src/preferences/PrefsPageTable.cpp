/*
 * Holds the Preferences tab's fixed tables and the lookups over them: each page's entry by host
 * index, the page a drawing-tool code opens, and the Apply-to-all caption for the indicator or
 * overlay shown. The lookups only read constant arrays. Unknown values either throw
 * (PrefsPageEntryOf) or fall back to the Chart page or the Charts caption.
 */
#include "preferences/PrefsPageTable.h"

#include <stdexcept>
#include <string>

namespace prefs {

namespace {

// In creation order; the Orders page is made before the T-Zones page.
constexpr PrefsPageEntry kPages[] = {
    {0, 1133, "Chart", "Update All Charts", "Charts Dialog", 19},
    {1, 1134, "Indicators", "", "Indicators Dialog", 20},
    {2, 1208, "Overlays", "", "Overlays Dialog", 21},
    {3, 1173, "Crosshair", "Update All Crosshairs", "Crosshair Dialog", 22},
    {4, 1174, "Line", "Update All Lines", "Line Dialog", 23},
    {5, 1175, "Arrow", "Update All Arrows", "Arrow Dialog", 24},
    {6, 1177, "Multi Line", "Update All Multilines", "Multi Line Dialog", 25},
    {7, 1178, "Elliott Wave", "Update All Elliots", "Elliott Wave Dialog", 26},
    {8, 1179, "Arc", "Update All Arcs", "Arc Dialog", 27},
    {9, 1180, "Day Calculator", "Update All Daycalcs", "Day Calc Dialog", 28},
    {10, 1181, "1-2-3 Pattern", "Update All 123s", "123 Dialog", 29},
    {11, 1182, "Head and Shoulders", "Update All Head&Shoulders", "Head and Shoulders Dialog", 30},
    {12, 1183, "Dart", "Update All Darts", "Dart Dialog", 31},
    {13, 1184, "Wedge", "Update All Wedges", "Wedge Dialog", 32},
    {14, 1185, "Trend Fan", "Update All Fans", "Fan Dialog", 33},
    {15, 1186, "Gann Fan", "Update All Gann Fans", "Gann Fan Dialog", 34},
    {16, 1187, "Pitchfork", "Update All PitchForks", "Pitchfork Dialog", 35},
    {17, 1188, "Trend Channel", "Update All Channels", "Trend Channel Dialog", 36},
    {18, 1189, "Channel", "Update All Channels", "Channel Dialog", 37},
    {19, 1190, "N% Ruler", "Update All N%", "Percent Dialog", 38},
    {20, 1191, "Fibonacci Ruler", "Update All Fib Rulers", "Fib Ruler Dialog", 39},
    {21, 1192, "Fibonacci Arc", "Update All Fib Arcs", "Fib Arc Dialog", 40},
    {22, 1193, "Fibonacci Time Zone", "Update All Fib Times", "Fib Time Zone Dialog", 41},
    {23, 1194, "Text", "Update All Text", "Text Dialog", 42},
    {24, 1195, "Rectangle", "Update All Rectangles", "Rectangle Dialog", 43},
    {25, 1196, "Circle", "Update All Circles", "Circle Dialog", 44},
    {26, 1197, "Dollar Calculator", "Update All $ Calcs", "Dollar Calculator Dialog", 45},
    {27, 1198, "Risk/Reward", "Update All R/R Calcs", "Risk Reward Dialog", 46},
    {28, 1199, "Flag", "Update All Flags", "Flag Dialog", 47},
    {30, 1237, "Orders", "Update All Orders", "Orders Dialog", 48},
    {29, 1587, "T-Zones", "Update All T-Zones", "Time Zone Dialog", 49},
};

// Indexed directly by indicator type, with 29 entries for types 0 to 28. The position of each
// entry is its type, so inserting or reordering an entry shifts every caption after it.
constexpr std::string_view kIndicatorCaptions[] = {
    "Update All ATRs",  "Update All ADs",   "Update All CCIs",   "Update All CMFs",  "Update All DMIs",
    "Update All GTRs",  "Update All HVOLs", "Update All KSTs",   "Update All MACDs", "Update All MFIs",
    "Update All MOMs",  "Update All PPOs",  "Update All PVOs",   "Update All OBVs",  "Update All %Rs",
    "Update All ROCs",  "Update All RSIs",  "Update All SRSIs",  "Update All FSTOs", "Update All SSTOs",
    "Update All TRIXs", "Update All ULTs",  "Update All VOLs",   "Update All PRCBs", "Update All BWs",
    "Update All RBNs",  "Update All SEASs", "Update All MPROBs", "Update All COTs",
};

// Indexed by overlay code minus 29, with 14 entries for codes 29 to 42, in the same order as the
// overlay title templates.
constexpr std::string_view kOverlayCaptions[] = {
    "Update All BBs",  "Update All DONs",  "Update All MAs",    "Update All PSARs", "Update All PVTs",
    "Update All MACs", "Update All ZZs",   "Update All Gators", "Update All KLTs",  "Update All TRVs",
    "Update All ADVs", "Update All HISTs", "Update All RBNs",   "Update All ATRs",
};

constexpr std::string_view kChartsCaption = "Update All Charts";

}  // namespace

std::span<const PrefsPageEntry> PrefsPagesInCreationOrder() {
    return kPages;
}

// Searches linearly because kPages is in creation order rather than index order. For example,
// index 29 is the last entry. An index with no entry throws std::out_of_range.
const PrefsPageEntry& PrefsPageEntryOf(int index) {
    for (const PrefsPageEntry& entry : kPages) {
        if (entry.index == index) {
            return entry;
        }
    }
    throw std::out_of_range("no preference page " + std::to_string(index));
}

int PageIndexOfToolCode(int code) {
    // Every code of -27 or lower selects the Indicators page, whatever its exact value.
    if (code <= -27) {
        return kIndicatorsPage;
    }
    // Returns plain page indices matching PrefsPageIndex. For example, code 8 gives 13 (Wedge),
    // and code 30 gives 30 (Orders).
    switch (code) {
        case 0:
            return 3;
        case 1:
            return 4;
        case 2:
            return 6;
        case 3:
            return 10;
        case 4:
            return 11;
        case 5:
            return 18;
        case 6:
            return 19;
        case 7:
            return 17;
        case 8:
            return 13;
        case 9:
            return 14;
        case 10:
            return 7;
        case 11:
            return 12;
        case 12:
            return 15;
        case 13:
            return 16;
        case 14:
            return 20;
        case 15:
            return 21;
        case 16:
            return 22;
        case 17:
            return 9;
        case 18:
            return 8;
        case 19:
            return 5;
        case 20:
            return 28;
        case 21:
            return 23;
        case 22:
            return 24;
        case 23:
            return 25;
        case 24:
            return 26;
        case 25:
            return 27;
        case 30:
            return 30;
        // Codes 26 to 29, codes between -26 and -1, and codes above 30 all reach this case.
        default:
            return kChartPage;
    }
}

std::string_view IndicatorApplyCaption(int type) {
    // Guards both ends. For example, type 17 gives "Update All SRSIs", while type 29 or -1 gives
    // the Charts caption.
    if (type < 0 || type >= static_cast<int>(std::size(kIndicatorCaptions))) {
        return kChartsCaption;
    }
    return kIndicatorCaptions[type];
}

std::string_view OverlayApplyCaption(int code) {
    // Moves overlay codes down to a zero-based index. For example, code 29 gives 0 ("Update All
    // BBs"), code 42 gives 13 ("Update All ATRs"), and code 43 or 28 gives the Charts caption.
    const int index = code - 29;
    if (index < 0 || index >= static_cast<int>(std::size(kOverlayCaptions))) {
        return kChartsCaption;
    }
    return kOverlayCaptions[index];
}

}  // namespace prefs
