/*
 * Provides the placeholder pages for Preferences pages and overlays that still show only their
 * title. Each placeholder is a constant one-item dialog whose single static control holds the
 * title. kTemplates ties each such item list to a dialog id. TemplateOf finds a template by that
 * id, and the constructor hands the result to PrefsPage before the window is made. The Indicators
 * and Overlays pages have no template here.
 */
#include "preferences/PrefsTitlePage.h"

#include <stdexcept>
#include <string>

namespace prefs {

namespace {

using plat::Control;
using plat::DialogStyle;
using plat::Style;

// Each title item has id -1, so no binding or notification handler refers to it. Every title sits
// at the same position and size. NoPrefix makes the static show an ampersand as written instead of
// treating it as an accelerator marker.
constexpr plat::DialogItem kPage0[] = {{-1, Control::Static, "Chart", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage3[] = {{-1, Control::Static, "Crosshair", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage4[] = {{-1, Control::Static, "Line", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage5[] = {{-1, Control::Static, "Arrow", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage6[] = {{-1, Control::Static, "Multi Line", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage7[] = {
    {-1, Control::Static, "Elliott Wave", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage8[] = {{-1, Control::Static, "Arc", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage9[] = {
    {-1, Control::Static, "Day Calculator", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage10[] = {
    {-1, Control::Static, "1-2-3 Pattern", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage11[] = {
    {-1, Control::Static, "Head and Shoulders", {7, 7, 140, 10}, Style::NoPrefix}};
// The kPage suffix is the page's host index, so these titles repeat the titles in the
// PrefsPageTable kPages entries.
constexpr plat::DialogItem kPage12[] = {{-1, Control::Static, "Dart", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage13[] = {{-1, Control::Static, "Wedge", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage14[] = {{-1, Control::Static, "Trend Fan", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage15[] = {{-1, Control::Static, "Gann Fan", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage16[] = {{-1, Control::Static, "Pitchfork", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage17[] = {
    {-1, Control::Static, "Trend Channel", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage18[] = {{-1, Control::Static, "Channel", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage19[] = {{-1, Control::Static, "N% Ruler", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage20[] = {
    {-1, Control::Static, "Fibonacci Ruler", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage21[] = {
    {-1, Control::Static, "Fibonacci Arc", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage22[] = {
    {-1, Control::Static, "Fibonacci Time Zone", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage23[] = {{-1, Control::Static, "Text", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage24[] = {{-1, Control::Static, "Rectangle", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage25[] = {{-1, Control::Static, "Circle", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage26[] = {
    {-1, Control::Static, "Dollar Calculator", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage27[] = {
    {-1, Control::Static, "Risk/Reward", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage28[] = {{-1, Control::Static, "Flag", {7, 7, 140, 10}, Style::NoPrefix}};
// Orders (30) is declared before T-Zones (29), matching the creation order of kPages; the lookup
// by id does not depend on this order.
constexpr plat::DialogItem kPage30[] = {{-1, Control::Static, "Orders", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kPage29[] = {{-1, Control::Static, "T-Zones", {7, 7, 140, 10}, Style::NoPrefix}};
// The kOverlay suffix is the overlay code. Codes 29 to 42 pair, in order, with dialog ids 1209 to
// 1608 in kTemplates, and with the entries of kOverlayCaptions.
constexpr plat::DialogItem kOverlay29[] = {
    {-1, Control::Static, "Bollinger Bands", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kOverlay30[] = {
    {-1, Control::Static, "Donchian Channels", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kOverlay31[] = {
    {-1, Control::Static, "Moving Average Lines", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kOverlay32[] = {
    {-1, Control::Static, "Wilder's Parabolic Time/Price", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kOverlay33[] = {
    {-1, Control::Static, "Pivot Points", {7, 7, 140, 10}, Style::NoPrefix}};
// Long titles use the same 140-wide box as short ones, since every item shares one rectangle.
constexpr plat::DialogItem kOverlay34[] = {
    {-1, Control::Static, "10x8 and 3x3 Moving Average Convergence", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kOverlay35[] = {
    {-1, Control::Static, "Zig Zag", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kOverlay36[] = {
    {-1, Control::Static, "Alligator", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kOverlay37[] = {
    {-1, Control::Static, "Keltner Bands", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kOverlay38[] = {
    {-1, Control::Static, "Torvane -- Red, Green, Blue Light", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kOverlay39[] = {
    {-1, Control::Static, "Advantage Lines", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kOverlay40[] = {
    {-1, Control::Static, "Historical Averages", {7, 7, 140, 10}, Style::NoPrefix}};
constexpr plat::DialogItem kOverlay41[] = {{-1, Control::Static, "Ribbon", {7, 7, 140, 10}, Style::NoPrefix}};
// The last overlay, code 42, pairs with "Update All ATRs" in kOverlayCaptions.
constexpr plat::DialogItem kOverlay42[] = {
    {-1, Control::Static, "Atr Stop", {7, 7, 140, 10}, Style::NoPrefix}};

// The pages of the Preferences tab and of the Overlays page, by dialog id.
constexpr plat::DialogTemplate kTemplates[] = {
    plat::DialogTemplate{1133, "", {150, 40}, {}, DialogStyle::Child, kPage0},
    plat::DialogTemplate{1173, "", {150, 40}, {}, DialogStyle::Child, kPage3},
    plat::DialogTemplate{1174, "", {150, 40}, {}, DialogStyle::Child, kPage4},
    plat::DialogTemplate{1175, "", {150, 40}, {}, DialogStyle::Child, kPage5},
    plat::DialogTemplate{1177, "", {150, 40}, {}, DialogStyle::Child, kPage6},
    plat::DialogTemplate{1178, "", {150, 40}, {}, DialogStyle::Child, kPage7},
    plat::DialogTemplate{1179, "", {150, 40}, {}, DialogStyle::Child, kPage8},
    plat::DialogTemplate{1180, "", {150, 40}, {}, DialogStyle::Child, kPage9},
    plat::DialogTemplate{1181, "", {150, 40}, {}, DialogStyle::Child, kPage10},
    plat::DialogTemplate{1182, "", {150, 40}, {}, DialogStyle::Child, kPage11},
    plat::DialogTemplate{1183, "", {150, 40}, {}, DialogStyle::Child, kPage12},
    plat::DialogTemplate{1184, "", {150, 40}, {}, DialogStyle::Child, kPage13},
    plat::DialogTemplate{1185, "", {150, 40}, {}, DialogStyle::Child, kPage14},
    plat::DialogTemplate{1186, "", {150, 40}, {}, DialogStyle::Child, kPage15},
    plat::DialogTemplate{1187, "", {150, 40}, {}, DialogStyle::Child, kPage16},
    plat::DialogTemplate{1188, "", {150, 40}, {}, DialogStyle::Child, kPage17},
    plat::DialogTemplate{1189, "", {150, 40}, {}, DialogStyle::Child, kPage18},
    plat::DialogTemplate{1190, "", {150, 40}, {}, DialogStyle::Child, kPage19},
    plat::DialogTemplate{1191, "", {150, 40}, {}, DialogStyle::Child, kPage20},
    plat::DialogTemplate{1192, "", {150, 40}, {}, DialogStyle::Child, kPage21},
    plat::DialogTemplate{1193, "", {150, 40}, {}, DialogStyle::Child, kPage22},
    plat::DialogTemplate{1194, "", {150, 40}, {}, DialogStyle::Child, kPage23},
    plat::DialogTemplate{1195, "", {150, 40}, {}, DialogStyle::Child, kPage24},
    plat::DialogTemplate{1196, "", {150, 40}, {}, DialogStyle::Child, kPage25},
    plat::DialogTemplate{1197, "", {150, 40}, {}, DialogStyle::Child, kPage26},
    plat::DialogTemplate{1198, "", {150, 40}, {}, DialogStyle::Child, kPage27},
    plat::DialogTemplate{1199, "", {150, 40}, {}, DialogStyle::Child, kPage28},
    plat::DialogTemplate{1237, "", {150, 40}, {}, DialogStyle::Child, kPage30},
    plat::DialogTemplate{1587, "", {150, 40}, {}, DialogStyle::Child, kPage29},
    plat::DialogTemplate{1209, "", {150, 40}, {}, DialogStyle::Child, kOverlay29},
    plat::DialogTemplate{1211, "", {150, 40}, {}, DialogStyle::Child, kOverlay30},
    plat::DialogTemplate{1212, "", {150, 40}, {}, DialogStyle::Child, kOverlay31},
    plat::DialogTemplate{1214, "", {150, 40}, {}, DialogStyle::Child, kOverlay32},
    plat::DialogTemplate{1216, "", {150, 40}, {}, DialogStyle::Child, kOverlay33},
    plat::DialogTemplate{1218, "", {150, 40}, {}, DialogStyle::Child, kOverlay34},
    plat::DialogTemplate{1221, "", {150, 40}, {}, DialogStyle::Child, kOverlay35},
    plat::DialogTemplate{1230, "", {150, 40}, {}, DialogStyle::Child, kOverlay36},
    plat::DialogTemplate{1401, "", {150, 40}, {}, DialogStyle::Child, kOverlay37},
    plat::DialogTemplate{1443, "", {150, 40}, {}, DialogStyle::Child, kOverlay38},
    plat::DialogTemplate{1480, "", {150, 40}, {}, DialogStyle::Child, kOverlay39},
    plat::DialogTemplate{1523, "", {150, 40}, {}, DialogStyle::Child, kOverlay40},
    plat::DialogTemplate{1533, "", {150, 40}, {}, DialogStyle::Child, kOverlay41},
    plat::DialogTemplate{1608, "", {150, 40}, {}, DialogStyle::Child, kOverlay42},
};

}  // namespace

// Searches kTemplates linearly by dialog id. For example, 1190 returns the N% Ruler title. An id
// with no entry, including 1134 (Indicators) and 1208 (Overlays), throws std::invalid_argument.
// The reference returned points into a static constexpr array, so it stays valid for the whole
// program.
const plat::DialogTemplate& PrefsTitlePage::TemplateOf(int dialogId) {
    for (const plat::DialogTemplate& candidate : kTemplates) {
        if (candidate.id == dialogId) {
            return candidate;
        }
    }
    throw std::invalid_argument("no title page for dialog " + std::to_string(dialogId));
}

// The template is resolved while the base is being initialized, so an unknown dialog id throws
// before any window is created. The page keeps no state of its own beyond what PrefsPage holds.
PrefsTitlePage::PrefsTitlePage(int dialogId, QWidget* parent) : PrefsPage(TemplateOf(dialogId), parent) {}

}  // namespace prefs
