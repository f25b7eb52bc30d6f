#pragma once

// How the chart preference page shows the chart's values in its controls and
// reads them back: the texts of the edits and size boxes, the trackbar's
// position, the time-frame texts, and which grid-period controls a time frame
// offers. No window here, so the rules are tested on their own.

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace chart_page {

// The trackbar's range; a position stands for 71 minus it pixels a bar.
inline constexpr int kTrackbarMin = 1;
inline constexpr int kTrackbarMax = 70;

// Bar spacing of a trackbar position, at least 1 pixel.
int SpacingOfTrackbar(int position);
// The trackbar position of a bar spacing (5 pixels: 66).
int TrackbarOfSpacing(int spacing);

// The minutes of a custom tab's text: "90" and "1:30" are 90, "2:00" 120,
// "1:" 60. Text that is no number counts 0. The result is kept within the
// minutes a custom frame may have (at least 1).
int ParseTabMinutes(std::string_view text);
// "45" up to an hour, "1:30" above.
std::string FormatTabMinutes(int minutes);

// A font height in tenths of a point as the size boxes show it: "7" for 70,
// "8.5" for 85.
std::string FormatPointTenths(int tenths);

// The price grid value as the edit shows it: a whole number of divisions
// when fixed, else a price with the chart's decimals.
std::string FormatPriceGrid(double value, bool fixedDivisions, int priceDecimals);
// The typed price grid value; nullopt for a value no grid can use (0 or
// less, not a number, not finite), which the page refuses. Values above the
// largest grid are kept at it.
std::optional<double> ParsePriceGrid(std::string_view text);
// A whole number as GetDlgItemInt reads it; 0 for none.
int ParseWholeNumber(std::string_view text);

// The items of the chart type list: the five custom tabs ("15 MIN"), then
// "DAILY", "WEEKLY", "MONTHLY".
std::vector<std::string> ChartTypeItems(const std::array<int, 5>& customMinutes);
// The caption of the group of per-time-frame settings for a mode; empty for
// the ninth mode.
std::string ModeCaption(int mode, const std::array<int, 5>& customMinutes);

// The grid-period radio buttons by kind (0 Periodic ... 5 Yearly), and the
// parameter control each kind enables (0 for none).
inline constexpr std::array<int, 6> kGridPeriodRadios{1374, 1381, 1373, 1372, 1377, 1376};
inline constexpr std::array<int, 6> kGridPeriodParameters{1324, 0, 0, 1378, 1379, 1380};
// The kind of a grid-period radio id; -1 for another id.
int GridKindOfRadio(int id);
// Which of "Hourly" and of "Weekly", "Monthly", "Yearly" the time frame
// offers: intraday frames count hours, daily and longer ones weeks, months
// and years. nullopt for the ninth mode, which leaves them as they are.
struct GridRadioOffer {
    bool hourly = false;
    bool calendar = false;
};
std::optional<GridRadioOffer> GridRadiosOffered(int mode);

}  // namespace chart_page
