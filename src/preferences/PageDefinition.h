#pragma once

// A preference page as data: its template, the controls bound to parameters
// of the object it edits, what follows each write, the parameters Apply To
// All copies and the Auto Pilot system it guards. Every page runs on the one
// sequence of PageSequence.h; a page with a rule of its own adds PageHooks.
//
//   constexpr prefs::Binding kVolBindings[] = {
//       {1135, Role::List, {Field::Int, 0}, kList | kRedraw},
//       {1102, Role::Color, {Field::PenColor, 0}, kList | kRedraw},
//       ...
//   };
//   constexpr prefs::PageDefinition kVolPage{&kVolTemplate, "VOL", TargetKind::Indicator, 22, kVolBindings,
//   ...};
//
// Tables live in static storage: a definition and everything it points at must
// outlive every page built from it.

#include <cstdint>
#include <span>
#include <string_view>

#include "gl/ChartLayerCaches.h"
#include "platform/gui/DialogTemplate.h"

namespace prefs {

class PageHooks;

// What a page edits.
enum class TargetKind : std::uint8_t {
    Indicator,     // an indicator of a chart's pane, in its series' cache
    Overlay,       // an overlay of a chart's price pane (pane 10, slot 4), in its series' cache
    Drawing,       // one drawing of a chart
    ToolTemplate,  // the document's template for the next drawing of a kind
    Chart,         // the chart's own preferences
    TimeZones,     // the trading-hours zones of a chart's preferences, one zone (the slot) at a time
    DrawnOrders,   // the display settings of the chart's selected drawn orders
};

// Which value of the target a control edits. Each accessor has its own id
// space (int 0 and bool 0 are different values); fields of a pen or font are
// read, changed and written back whole.
enum class Field : std::uint8_t {
    Int,
    Bool,
    Double,
    PenColor,    // colour of pen `id`
    PenStyle,    // style of pen `id`
    PenWidth,    // width x of pen `id`; width y keeps its value
    PenWidthXY,  // width x and y of pen `id`
    Color,       // colour `id` (an indicator's arrow colour is colour 100)
    IntBits,     // the bits `mask` of int `id`, set or cleared together
    FontFace,    // face of font `id`
    FontSize,    // height of font `id` in tenths of a point
    FontBold,    // weight of font `id`: 700 or 400
    FontItalic,
    FontUnderline,
    FontStrikeOut,
};

struct Param {
    Field field = Field::Int;
    int id = 0;
    std::uint32_t mask = 0;  // IntBits only
};

// How a control shows a value and reads it back.
enum class Role : std::uint8_t {
    Check,     // check box: ticked when true (bits all set); writes the box's new state
    Period,    // edit: whole number "%d"; the period rule (1 to kMaxPeriod, else corrected with a beep)
    Number,    // edit: whole number "%d"; written as read (leading number, 0 when none)
    Level,     // edit: decimal "%0.2f"; written as read (leading number, 0.0 when none)
    List,      // combo or list: the item whose index is the value
    Kind,      // threshold kind combo ("%", "Value"): item 1 for any value but 0
    Color,     // colour picker
    Style,     // line-style combo
    Width,     // line-width combo
    Spin,      // an up-down beside an edit: at load placed at the value cut to a whole number, before
               // the edit (bound after it) shows the value; it writes nothing itself
    Radio,     // radio button: ticked when the value equals `value`; a click writes `value`
    FontFace,  // face list: the entry of the face name (case ignored); a choice writes its text
    FontSize,  // size box with an edit field: points, "%d" or "%.1f"; a choice or typing writes tenths
    Positive,  // edit: decimal with `decimals` places; above 0 written as read, else (or not finite) the
               // text "1" with the period rule's beep
};

// The steps after a write, always in this order.
using Steps = std::uint8_t;
inline constexpr Steps kRecalc = 1u << 0;   // the target drops its computed values
inline constexpr Steps kList = 1u << 1;     // the page's display lists of the target's chart are stale
inline constexpr Steps kRedraw = 1u << 2;   // the target's chart is drawn again
inline constexpr Steps kResults = 1u << 3;  // the Auto Pilot results step (guarded settings)

// The steps most writes take: a value the computed lines depend on, the same
// for a setting the Auto Pilot trades on, and a value only the drawing shows.
inline constexpr Steps kCompute = kRecalc | kList | kRedraw;
inline constexpr Steps kComputeResults = kRecalc | kList | kRedraw | kResults;
inline constexpr Steps kDraw = kList | kRedraw;

// Periods above this are corrected to it, with the beep a period below 1 gets.
inline constexpr int kMaxPeriod = 10000;

struct Binding {
    int control = 0;
    Role role = Role::Check;
    Param param{};
    Steps steps = kRedraw;
    // The Auto Pilot question asked before the write while the target's
    // series is auto-traded on the page's system; empty: not guarded.
    std::string_view guard{};
    int value = 0;     // Radio: the value the button stands for; List: the value of the first item
    int decimals = 2;  // Positive: places shown
    // kRecalc names this code to the target's series instead of the target's
    // type (a moving average's own line, 95 to 100); 0: the target's type.
    int recalcType = 0;
    // The kList step marks these instead of the page's lists (a setting
    // drawn in some of the page's lists only); empty: the page's lists.
    std::span<const ChartLayer> lists{};
};

// The Auto Pilot system a page's target drives: a strategy uses it when its
// system is `system`, or its condition is on and its second system is
// `system`, or its trailing kind is `trailingKind`.
struct AutoPilotUse {
    int system = -1;        // -1: none
    int trailingKind = -1;  // -1: none
};

// Controls enabled while a bool (or bits) of the target is set (or, with
// `whenClear`, while it is clear); kept in step at each load and after each
// write of that value.
struct EnableRule {
    Param param{};
    std::span<const int> controls{};
    bool whenClear = false;
};

// An up-down's range, set when the page's window is made.
struct SpinRange {
    int control = 0;
    int lower = 0;
    int upper = 0;
};

// The style of an up-down writing its number into the edit before it.
inline constexpr plat::Styles kSpin =
    plat::Style::AutoBuddy | plat::Style::SetBuddyInt | plat::Style::Right | plat::Style::ArrowKeys;

struct PageDefinition {
    const plat::DialogTemplate* dialog = nullptr;
    std::string_view name{};  // the short name in the page's texts: "VOL", "BB", ...
    TargetKind target = TargetKind::Indicator;
    int type = 0;                         // the key's type code (indicator, overlay or tool code)
    std::span<const Binding> bindings{};  // in load order
    std::span<const Param> copyList{};    // Apply To All copies these, in this order
    std::span<const ChartLayer> lists{};  // the kList step marks these stale, in this order
    std::span<const EnableRule> enableRules{};
    AutoPilotUse autoPilot{};
    std::string_view restoreUserText{};     // the question before My Default; empty: none
    std::string_view restoreFactoryText{};  // the question before KOV Default; empty: none
    bool resultsLast = false;               // restore actions: the results step after the reload and redraw
    std::string_view failureText{};         // the host's message when the page's window cannot be made
    std::string_view applyCaption{};        // button 1013 while the page shows
    std::span<const SpinRange> spinRanges{};
    PageHooks* hooks = nullptr;  // the page's own rules (PageSequence.h); none: the table is the page
};

// The Auto Pilot question's caption.
inline constexpr std::string_view kAutoTradeErrorCaption = "Auto Trade Error";

}  // namespace prefs
