#pragma once

// The tool pages whose kind holds more than the settings record: their definitions
// and the rules each adds to the table (PageHooks). Made by PrefsPageMaker.

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "preferences/DrawingToolStore.h"
#include "preferences/PageDefinition.h"
#include "preferences/PageSequence.h"
#include "preferences/PrefsPage.h"

namespace prefs {

class DocumentPageServices;

// What Apply To All carries from drawing to drawing on every tool page: the
// whole settings record but the options 2 to 4.
inline constexpr Param kToolCopy[] = {
    {Field::Color, ToolParam::kTextColor},  {Field::Int, ToolParam::kFlags},
    {Field::FontFace, ToolParam::kFont},    {Field::PenColor, ToolParam::kFillPen},
    {Field::PenColor, ToolParam::kLinePen}, {Field::Int, ToolParam::kOption1},
};

// The record's copy list followed by what a kind carries besides.
template <std::size_t N>
constexpr std::array<Param, std::size(kToolCopy) + N> ToolCopyWith(const std::array<Param, N>& extra) {
    std::array<Param, std::size(kToolCopy) + N> all{};
    std::size_t i = 0;
    for (const Param& param : kToolCopy) {
        all[i++] = param;
    }
    for (const Param& param : extra) {
        all[i++] = param;
    }
    return all;
}

// The drawing of a tool page's opened target; null for any other store.
inline DrawingTool* ToolOf(PageStore& store) {
    auto* tools = dynamic_cast<DrawingToolStore*>(&store);
    return tools ? &tools->Tool() : nullptr;
}

extern const PageDefinition kLineToolPage;

extern const PageDefinition kForkToolPage;
// The pitchfork's level list as the user typed it, stored as the drawers
// read it: each value "%.2f," (empty items and text that is no number are
// passed over, so "20,,40" keeps 40).
std::string NormalisedLevelList(std::string_view typed);

// The calculators' pages: quantity and typed prices as the back-end writes
// them; their units captioned by the market traded.
extern const PageDefinition kRiskToolPage;
std::unique_ptr<PrefsPage> MakeRiskToolPage(DocumentPageServices& services);
extern const PageDefinition kDollarToolPage;
std::unique_ptr<PrefsPage> MakeDollarToolPage(DocumentPageServices& services);

// The 1-2-3 pattern's page carries its four user level lists too.
extern const PageDefinition kPatternToolPage;
std::unique_ptr<PrefsPage> MakePatternToolPage(DocumentPageServices& services);

// The flag page shows the flags folder's pictures (FlagToolPage.h).
extern const PageDefinition kFlagToolPage;

// The pages that are their table alone.
extern const PageDefinition kTextToolPage;
extern const PageDefinition kMultiLineToolPage;
extern const PageDefinition kFanToolPage;
extern const PageDefinition kFibRulerToolPage;
extern const PageDefinition kFibArcToolPage;
extern const PageDefinition kFibTimeToolPage;
extern const PageDefinition kNPercToolPage;
extern const PageDefinition kGannFanToolPage;
extern const PageDefinition kHnSToolPage;
extern const PageDefinition kElliottToolPage;
extern const PageDefinition kDayCalcToolPage;
extern const PageDefinition kCrosshairToolPage;
extern const PageDefinition kCircleToolPage;
extern const PageDefinition kChannelToolPage;
extern const PageDefinition kArrowToolPage;
extern const PageDefinition kArcToolPage;
extern const PageDefinition kDartToolPage;

// The T-Zones page edits the active chart's trading-hours zones, not a drawing.
extern const PageDefinition kTZoneSettingsPage;
std::unique_ptr<PrefsPage> MakeTZonePage(DocumentPageServices& services);

}  // namespace prefs
