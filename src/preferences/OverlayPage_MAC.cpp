#include "preferences/IndicatorPageSpecs.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// One line of a channel: caption and rule, colour and style, type, data.
#define KOV_MAC_LINE(y, caption, color, style, kind, data)                                          \
    {-1, Control::Static, caption, {2, y, 100, 8}, Style::NoPrefix},                                \
        {-1, Control::Frame, "", {104, y + 4, 38, 2}, Style::Sunken},                               \
        {-1, Control::Static, "Color / Style", {2, y + 13, 44, 8}, Style::NoPrefix},                \
        {color, CustomControl(kColorPickerControl), "", {48, y + 11, 60, 75}, Style::VScroll},      \
        {style, CustomControl(kLineStyleControl), "", {110, y + 11, 32, 58}, Style::VScroll},       \
        {-1, Control::Static, "Type", {2, y + 28, 44, 8}, Style::NoPrefix},                         \
        {kind, Control::ComboBox, "", {48, y + 26, 94, 60}, Style::DropDown | Style::VScroll,       \
         "Simple\nLinear Weight\nExponential"},                                                      \
        {-1, Control::Static, "Data", {2, y + 43, 44, 8}, Style::NoPrefix},                         \
    {                                                                                                \
        data, Control::ComboBox, "", {48, y + 41, 94, 60}, Style::DropDown | Style::VScroll,        \
            "Open\nHigh\nLow\nClose"                                                                 \
    }

// The moving-average channels page: ControlTabPrefsOverlay_MAC.
constexpr plat::DialogItem kMACItems[] = {
    {1302, Control::AutoCheckBox, "Display 10x8 Mac", {2, 2, 100, 10}, 0},
    KOV_MAC_LINE(16, "10 x 8 Line 1 (Period 10)", 1289, 1291, 1293, 1294),
    KOV_MAC_LINE(72, "10 x 8 Line 2 (Period 8)", 1290, 1292, 1232, 1237),
    {1301, Control::AutoCheckBox, "Display 3x3 Mac", {2, 128, 100, 10}, 0},
    KOV_MAC_LINE(142, "3 x 3 Line 1 (Period 3)", 1296, 1295, 1297, 1298),
    KOV_MAC_LINE(198, "3 x 3 Line 2 (Period 3)", 1300, 1299, 1233, 1238),
};
#undef KOV_MAC_LINE
constexpr plat::DialogTemplate kMACTemplate{1218, "", {144, 256}, {}, plat::DialogStyle::Child, kMACItems};

constexpr Steps kCompute = kRecalc | kList | kRedraw;
constexpr Steps kDraw = kList | kRedraw;
constexpr Binding kMACBindings[] = {
    {1302, Role::Check, {Field::Bool, 1}, kDraw},   {1301, Role::Check, {Field::Bool, 2}, kDraw},
    {1293, Role::List, {Field::Int, 0}, kCompute},  {1232, Role::List, {Field::Int, 1}, kCompute},
    {1297, Role::List, {Field::Int, 4}, kCompute},  {1233, Role::List, {Field::Int, 5}, kCompute},
    {1294, Role::List, {Field::Int, 2}, kCompute},  {1237, Role::List, {Field::Int, 3}, kCompute},
    {1298, Role::List, {Field::Int, 6}, kCompute},  {1238, Role::List, {Field::Int, 7}, kCompute},
    {1289, Role::Color, {Field::PenColor, 0}, kDraw}, {1290, Role::Color, {Field::PenColor, 1}, kDraw},
    {1296, Role::Color, {Field::PenColor, 2}, kDraw}, {1300, Role::Color, {Field::PenColor, 3}, kDraw},
    {1291, Role::Style, {Field::PenStyle, 0}, kDraw}, {1292, Role::Style, {Field::PenStyle, 1}, kDraw},
    {1295, Role::Style, {Field::PenStyle, 2}, kDraw}, {1299, Role::Style, {Field::PenStyle, 3}, kDraw},
};
constexpr Param kMACCopy[] = {
    {Field::Bool, 1},     {Field::Bool, 2},     {Field::Int, 0},      {Field::Int, 1},
    {Field::Int, 2},      {Field::Int, 3},      {Field::Int, 4},      {Field::Int, 5},
    {Field::Int, 6},      {Field::Int, 7},      {Field::PenColor, 0}, {Field::PenColor, 1},
    {Field::PenColor, 2}, {Field::PenColor, 3},
};
// One list a channel; a change marks both, which costs only a recompile.
constexpr ChartLayer kMACLists[] = {ChartLayer::MAC10x8, ChartLayer::MAC3x3};

}  // namespace

const PageSpec kMACPage{&kMACTemplate,
                        "MAC",
                        TargetKind::Overlay,
                        34,
                        kMACBindings,
                        kMACCopy,
                        kMACLists,
                        {},
                        {},
                        "",
                        "",
                        false,
                        "Mac Settings Dialog",
                        "Update All MACs"};

}  // namespace prefs
