/*
 * Gives every control of the Auto Pilot page a numeric id, grouped as the page is laid out, and
 * declares the page's dialog template. The refresh and search code reach controls only through
 * these names. Check boxes and radio buttons are set from strategy fields, and edits take numbers
 * with an up-down partner; each *_SPIN id gets its range in the refresh. The Q-Calc ids name the
 * buttons that start searches. The refresh also walks the template's items to enable or disable
 * every control with an id in one pass. Values within a group need not ascend, and the day boxes
 * are reached by their position in kDayBoxes.
 */
#pragma once

#include "platform/gui/DialogTemplate.h"

// The Auto Pilot page's template and the ids of its controls.

inline constexpr int IDD_CONTROL_AUTOPILOT = 1581;

// System setup.
inline constexpr int IDC_AP_STRATEGY = 1661;
inline constexpr int IDC_AP_ADD_STRATEGY = 1816;
inline constexpr int IDC_AP_SAVE_STRATEGY = 1817;
// A combo box whose entries carry their system number as item data, in the chart's order; the
// conditional box below gets the same list.
inline constexpr int IDC_AP_SYSTEM = 1008;
// While unchecked, the conditional system box, its bar edits, spins and labels, and both
// conditional Q-Calc buttons are disabled.
inline constexpr int IDC_AP_USE_COND = 1940;
inline constexpr int IDC_AP_COND_SYSTEM = 1009;
inline constexpr int IDC_AP_WITHIN_BEFORE = 1941;
inline constexpr int IDC_AP_WITHIN_BEFORE_SPIN = 1852;
inline constexpr int IDC_AP_WITHIN_AFTER = 1938;
inline constexpr int IDC_AP_WITHIN_AFTER_SPIN = 1851;
inline constexpr int IDC_AP_WITHIN_LABEL = 1939;
inline constexpr int IDC_AP_AND_LABEL = 1776;
inline constexpr int IDC_AP_BARS_LABEL = 1775;
// Checked when the strategy does not size by percent. Without percent sizing, the percent edit and
// its two labels are hidden rather than disabled.
inline constexpr int IDC_AP_QUANTITY_RADIO = 1651;
inline constexpr int IDC_AP_PERCENT_RADIO = 1847;
inline constexpr int IDC_AP_QUANTITY = 1554;
inline constexpr int IDC_AP_PERCENT_MAX = 1555;
inline constexpr int IDC_AP_PERCENT_LABEL = 1908;
inline constexpr int IDC_AP_MAX_LABEL = 1909;
inline constexpr int IDC_AP_USE_TIME = 1578;
inline constexpr int IDC_AP_START_TIME = 1846;
inline constexpr int IDC_AP_END_TIME = 1845;
// The trading days Sunday to Friday, in that order.
inline constexpr int kDayBoxes[6] = {1858, 1859, 1860, 1863, 1861, 1865};
inline constexpr int IDC_AP_EXIT_BEFORE_CLOSE = 1927;
inline constexpr int IDC_AP_BARS_BEFORE_CLOSE = 1928;
inline constexpr int IDC_AP_BARS_BEFORE_CLOSE_SPIN = 1856;
// Entry strategy.
inline constexpr int IDC_AP_MARKET_ENTRY = 1885;
inline constexpr int IDC_AP_STOP_ENTRY = 1886;
inline constexpr int IDC_AP_ENTRY_OFFSET = 1887;
inline constexpr int IDC_AP_ENTRY_OFFSET_SPIN = 1888;
inline constexpr int IDC_AP_ENTRY_OFFSET_LABEL = 1889;
inline constexpr int IDC_AP_USE_GAP = 1949;
inline constexpr int IDC_AP_GAP_WITHIN_LABEL = 1947;
inline constexpr int IDC_AP_GAP = 1423;
inline constexpr int IDC_AP_GAP_SPIN = 1855;
inline constexpr int IDC_AP_GAP_UNIT_LABEL = 1948;
inline constexpr int IDC_AP_USE_THRUST = 1943;
inline constexpr int IDC_AP_THRUST_POINTS = 1942;
inline constexpr int IDC_AP_THRUST_POINTS_SPIN = 1853;
inline constexpr int IDC_AP_THRUST_UNIT_LABEL = 1944;
inline constexpr int IDC_AP_THRUST_WITHIN_LABEL = 1945;
inline constexpr int IDC_AP_THRUST_BARS = 1422;
inline constexpr int IDC_AP_THRUST_BARS_SPIN = 1854;
inline constexpr int IDC_AP_THRUST_BARS_LABEL = 1946;
// A combo box whose selection is the strategy's sides, clamped to 0..2 when shown.
inline constexpr int IDC_AP_SIDES = 1135;
// Exit strategy.
inline constexpr int IDC_AP_USE_STOP = 1577;
inline constexpr int IDC_AP_STOP_PIPS = 1837;
inline constexpr int IDC_AP_STOP_BARS = 1838;
inline constexpr int IDC_AP_STOP_MONEY = 1843;
// Shows the stop in pips or, with the money style, as money; the strategy keeps pips either way.
inline constexpr int IDC_AP_STOP_AMOUNT = 1646;
inline constexpr int IDC_AP_STOP_AMOUNT_SPIN = 1839;
inline constexpr int IDC_AP_AVERAGE_LABEL = 1844;
inline constexpr int IDC_AP_BAR_FILTER = 1937;
inline constexpr int IDC_AP_NO_TRAILING = 1842;
inline constexpr int IDC_AP_PSAR_TRAILING = 1840;
inline constexpr int IDC_AP_CONTINUOUS_TRAILING = 1649;
inline constexpr int IDC_AP_TRV_TRAILING = 1841;
inline constexpr int IDC_AP_ATR_TRAILING = 1952;
inline constexpr int IDC_AP_BREAK_EVEN = 1911;
inline constexpr int IDC_AP_USE_LIMIT = 1579;
inline constexpr int IDC_AP_LIMIT_AMOUNT = 1690;
inline constexpr int IDC_AP_LIMIT_AMOUNT_SPIN = 1848;
inline constexpr int IDC_AP_LIMIT_PIPS = 1849;
inline constexpr int IDC_AP_LIMIT_MONEY = 1850;
// Checked when the strategy does not remain in; disabled while neither stop nor limit is on.
inline constexpr int IDC_AP_EXIT_ON_SIGNALS = 1907;
// Shown only while the strategy's system number is 1.
inline constexpr int IDC_AP_TRV_EXIT = 1912;
// The profit filter: built, never shown.
inline constexpr int IDC_AP_USE_PROFIT = 1950;
inline constexpr int IDC_AP_PROFIT_POINTS = 1951;
inline constexpr int IDC_AP_PROFIT_POINTS_SPIN = 1857;
inline constexpr int IDC_AP_PROFIT_BARS = 1424;
inline constexpr int IDC_AP_PROFIT_BARS_SPIN = 1862;
inline constexpr int IDC_AP_PROFIT_UNIT_LABEL = 1953;
inline constexpr int IDC_AP_PROFIT_WITHIN_LABEL = 1954;
inline constexpr int IDC_AP_PROFIT_BARS_LABEL = 1955;
// Q-Calc buttons.
inline constexpr int IDC_AP_QCALC_COND_BARS = 1958;
inline constexpr int IDC_AP_QCALC_ENTRY_OFFSET = 1959;
inline constexpr int IDC_AP_QCALC_GAP = 1960;
inline constexpr int IDC_AP_QCALC_THRUST = 1961;
inline constexpr int IDC_AP_QCALC_STOP = 1962;
inline constexpr int IDC_AP_QCALC_LIMIT = 1963;
inline constexpr int IDC_AP_QCALC_ALL = 1964;
inline constexpr int IDC_AP_QCALC_EXIT_BEFORE_CLOSE = 1965;
// Takes the strategy's system as its kind on each refresh.
inline constexpr int IDC_AP_QCALC_SYSTEM = 1966;
inline constexpr int IDC_AP_QCALC_COND_SYSTEM = 1967;
inline constexpr int IDC_AP_QCALC_PROFIT = 1968;

// The page's template: 186 x 506 dialog units.
extern const plat::DialogTemplate kAutoPilotTemplate;
