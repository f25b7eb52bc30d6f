/*
 * Builds placeholder pages for the ten tab kinds. Each comes from a fixed child template whose
 * only control is a static label with the kind's title.
 */
#include "controlpanel/TitlePage.h"

#include <array>
#include <stdexcept>
#include <string>

#include "controlpanel/TabKinds.h"

namespace {

using plat::Control;
using plat::DialogStyle;

// NoPrefix shows an "&" in a title as itself, not as a mnemonic mark. All ten labels share the
// same place and size.
constexpr plat::DialogItem kItems0[] = {{-1, Control::Static, "Charts", {7, 7, 140, 10}, plat::Style::NoPrefix}};
constexpr plat::DialogItem kItems1[] = {{-1, Control::Static, "Reports", {7, 7, 140, 10}, plat::Style::NoPrefix}};
constexpr plat::DialogItem kItems2[] = {{-1, Control::Static, "News", {7, 7, 140, 10}, plat::Style::NoPrefix}};
constexpr plat::DialogItem kItems3[] = {{-1, Control::Static, "Preferences", {7, 7, 140, 10}, plat::Style::NoPrefix}};
constexpr plat::DialogItem kItems4[] = {{-1, Control::Static, "Data", {7, 7, 140, 10}, plat::Style::NoPrefix}};
constexpr plat::DialogItem kItems5[] = {{-1, Control::Static, "Notes", {7, 7, 140, 10}, plat::Style::NoPrefix}};
constexpr plat::DialogItem kItems6[] = {{-1, Control::Static, "Quick Trade", {7, 7, 140, 10}, plat::Style::NoPrefix}};
constexpr plat::DialogItem kItems7[] = {{-1, Control::Static, "Depth Of Market", {7, 7, 140, 10}, plat::Style::NoPrefix}};
constexpr plat::DialogItem kItems8[] = {{-1, Control::Static, "Key", {7, 7, 140, 10}, plat::Style::NoPrefix}};
constexpr plat::DialogItem kItems9[] = {{-1, Control::Static, "Autopilot", {7, 7, 140, 10}, plat::Style::NoPrefix}};

// Indexed by tab kind: entry k holds kind k's dialog id and label item, and every page is 158 by
// 40 dialog units.
constexpr std::array<plat::DialogTemplate, kTabKindCount> kTemplates{
    plat::DialogTemplate{1103, "", {158, 40}, {}, DialogStyle::Child, kItems0},
    plat::DialogTemplate{1435, "", {158, 40}, {}, DialogStyle::Child, kItems1},
    plat::DialogTemplate{1222, "", {158, 40}, {}, DialogStyle::Child, kItems2},
    plat::DialogTemplate{1132, "", {158, 40}, {}, DialogStyle::Child, kItems3},
    plat::DialogTemplate{1220, "", {158, 40}, {}, DialogStyle::Child, kItems4},
    plat::DialogTemplate{1200, "", {158, 40}, {}, DialogStyle::Child, kItems5},
    plat::DialogTemplate{1498, "", {158, 40}, {}, DialogStyle::Child, kItems6},
    plat::DialogTemplate{1516, "", {158, 40}, {}, DialogStyle::Child, kItems7},
    plat::DialogTemplate{1207, "", {158, 40}, {}, DialogStyle::Child, kItems8},
    plat::DialogTemplate{1581, "", {158, 40}, {}, DialogStyle::Child, kItems9}};

const plat::DialogTemplate& TemplateOf(int kind) {
    if (kind < 0 || kind >= kTabKindCount) {
        // The throw happens in the base initializer, so a bad kind makes no page at all; there is
        // no fallback template.
        throw std::invalid_argument("no title page for kind " + std::to_string(kind));
    }
    return kTemplates[static_cast<std::size_t>(kind)];
}

}  // namespace

// The template is chosen before the base is built, because ControlPage makes the controls from it.
TitlePage::TitlePage(int kind, QWidget* parent) : ControlPage(TemplateOf(kind), parent) {}
