/*
 * Gives names to the numeric command ids that the chart window handles, grouped by what they act
 * on. Most stand alone; each FIRST and LAST pair bounds a run of consecutive ids, both ends
 * included, so a command belongs to a run when it lies between the two. The groups do not form
 * separate ranges: ids of one group sit between ids of another, so a group can't be tested by
 * range, only the marked runs can.
 */
#pragma once

// The command ids of the chart window: the chart context menu (resource
// 1130, "Rclick Chart", "Rclick Indicators", "Rclick Tools", "RClick
// Orders") and the time-frame buttons, which the main frame hands on.

// Indicators.
inline constexpr int ID_ADD_INDICATOR_WINDOW = 32795;
// The indicator run, 32796 to 32829, is 34 ids; the add and properties commands lie outside it.
inline constexpr int ID_INDICATOR_FIRST = 32796;  // "ATR\tAverage True Range"
inline constexpr int ID_INDICATOR_LAST = 32829;   // "VOL\tVolume"
inline constexpr int ID_INDICATOR_PROPERTIES = 34020;
inline constexpr int ID_REMOVE_ITEM = 34024;

// Display.
inline constexpr int ID_AUTOSCALE_CHART = 32832;
inline constexpr int ID_PLAY_TO_CLICKED_DATE = 32874;
// The time frames, 32889 to 32896, are eight ids: the five intraday ones up to 32893, daily at
// 32894, then two more, the last being monthly.
inline constexpr int ID_TIME_FRAME_FIRST = 32889;  // 1st intra chart
inline constexpr int ID_TIME_FRAME_LAST_INTRADAY = 32893;
inline constexpr int ID_TIME_FRAME_DAILY = 32894;
inline constexpr int ID_TIME_FRAME_LAST = 32896;  // Monthly
// The six bar types are consecutive, 34004 to 34009.
inline constexpr int ID_BAR_TYPE_OHLC = 34004;
inline constexpr int ID_BAR_TYPE_HLC = 34005;
inline constexpr int ID_BAR_TYPE_CLOSE = 34006;
inline constexpr int ID_BAR_TYPE_OPEN = 34007;
inline constexpr int ID_BAR_TYPE_CANDLE = 34008;
inline constexpr int ID_BAR_TYPE_NONE = 34009;
inline constexpr int ID_SAVE_AS_MY_DEFAULT = 34029;
inline constexpr int ID_RESTORE_MY_DEFAULTS = 34030;
inline constexpr int ID_RESTORE_FACTORY_DEFAULTS = 34031;
inline constexpr int ID_SHOW_ON_SCREEN_TEXT = 34040;
inline constexpr int ID_ON_SCREEN_TEXT_LOWER_LEFT = 34042;
inline constexpr int ID_ON_SCREEN_TEXT_UPPER_LEFT = 34044;
inline constexpr int ID_APPLY_SETTINGS_TO_ALL = 34045;
inline constexpr int ID_PROPORTIONAL_WIDTH = 34046;
inline constexpr int ID_HIDE_BUY_SELL_ARROWS = 34114;
inline constexpr int ID_SHOW_BAR_TEXT = 34153;
inline constexpr int ID_DELETE_CHART = 34188;
inline constexpr int ID_CHART_SHOW_DRAWING_TOOLS = 34190;

// Overlays.
inline constexpr int ID_OVERLAY_ALLIGATOR = 34010;
inline constexpr int ID_OVERLAY_BOLLINGER = 34011;
inline constexpr int ID_OVERLAY_MOVING_AVERAGES = 34012;
inline constexpr int ID_OVERLAY_MAC = 34013;
inline constexpr int ID_OVERLAY_DONCHIAN = 34014;
inline constexpr int ID_OVERLAY_PSAR = 34015;
// The daily, weekly and monthly pivots are consecutive, while the intraday pivots sit apart at
// 34170.
inline constexpr int ID_OVERLAY_PIVOTS_DAILY = 34017;
inline constexpr int ID_OVERLAY_PIVOTS_WEEKLY = 34018;
inline constexpr int ID_OVERLAY_PIVOTS_MONTHLY = 34019;
inline constexpr int ID_OVERLAY_ZIG_ZAG = 34021;
inline constexpr int ID_OVERLAY_KELTNER = 34047;
inline constexpr int ID_OVERLAY_RED_GREEN_LIGHT = 34154;
inline constexpr int ID_OVERLAY_ADVANTAGE_LINES = 34169;
inline constexpr int ID_OVERLAY_PIVOTS_INTRADAY = 34170;
inline constexpr int ID_OVERLAY_HISTORICAL_AVERAGES = 34178;
inline constexpr int ID_OVERLAY_RIBBON = 34193;
inline constexpr int ID_OVERLAY_TIME_ZONES = 34225;
inline constexpr int ID_OVERLAY_ATR_STOP = 34236;
// The chart properties command is listed among the overlays.
inline constexpr int ID_CHART_PROPERTIES = 34161;
// The overlay preferences run, 34207 to 34221, is 15 ids, from Advantage Lines to ATR Stop.
inline constexpr int ID_OVERLAY_PREFERENCES_FIRST = 34207;  // "Advantage Lines"
inline constexpr int ID_OVERLAY_PREFERENCES_LAST = 34221;   // "ATR Stop"
// The time zones preferences id sits just after the time zones overlay, outside the preferences
// run.
inline constexpr int ID_TIME_ZONES_PREFERENCES = 34226;

// Drawing tools.
inline constexpr int ID_TOOL_PROPERTIES = 34000;
// The chart preferences command is listed among the drawing tool commands.
inline constexpr int ID_CHART_PREFERENCES = 34001;
inline constexpr int ID_TOOL_DELETE = 34002;
inline constexpr int ID_TOOL_SEND_TO_BACK = 34025;
inline constexpr int ID_TOOL_HELP = 34056;
inline constexpr int ID_TOOL_LOCK = 34127;
inline constexpr int ID_ADD_SCHIFF_MEDIAN = 34177;

// Orders on the chart.
inline constexpr int ID_ORDER_PROPERTIES = 34022;
inline constexpr int ID_ORDER_DELETE = 34023;
inline constexpr int ID_ORDER_EDIT = 34036;
inline constexpr int ID_ORDER_SHOW_TEXT = 34159;
inline constexpr int ID_ORDER_SEND_TO_BACK = 34171;
inline constexpr int ID_CLOSE_POSITION = 34173;
inline constexpr int ID_REVERSE_POSITION = 34192;
inline constexpr int ID_ADD_OCO = 34203;
