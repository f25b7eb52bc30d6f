/*
 * Builds the Preferences page for a host index. Each index from 0 to 30 has its own case. A case
 * either calls a maker function, builds a page class of its own (Indicators, Overlays, Flag), or
 * builds a ToolPage over that tool's page definition. Every page gets the same
 * DocumentPageServices, and ownership passes to the caller through the unique_ptr.
 */
#include "preferences/ControlTabPrefsIndicator.h"
#include "preferences/DocumentPageServices.h"
#include "preferences/FlagToolPage.h"
#include "preferences/PrefsPageTable.h"
#include "preferences/ToolPage.h"
#include "preferences/ToolPageDefinitions.h"

namespace prefs {

// The cases are not in index order, so find an index by its enum name. Several tools share
// ToolPage and differ only in the definition passed in. For example, kWedgePage (13) builds
// ToolPage over kWedgeToolPage.
std::unique_ptr<PrefsPage> MakePrefsPage(int index, DocumentPageServices& services) {
    switch (index) {
        case kChartPage:
            return MakeChartPreferencePage(services);
        case kOrdersPage:
            return MakeOrderDisplayPage(services);
        case kIndicatorsPage:
            return std::make_unique<ControlTabPrefsIndicator>(services);
        case kOverlaysPage:
            return std::make_unique<ControlTabPrefsOverlays>(services);
        case kWedgePage:
            return std::make_unique<ToolPage>(kWedgeToolPage, services);
        case kTChannelPage:
            return std::make_unique<ToolPage>(kTChannelToolPage, services);
        case kRectPage:
            return std::make_unique<ToolPage>(kRectToolPage, services);
        // The tool pages with rules of their kind.
        case kLinePage:
            // Line and Pitchfork use the same ToolPage class as the other definition-driven tools.
            return std::make_unique<ToolPage>(kLineToolPage, services);
        case kForkPage:
            return std::make_unique<ToolPage>(kForkToolPage, services);
        case kRiskPage:
            return MakeRiskToolPage(services);
        case kDollarPage:
            return MakeDollarToolPage(services);
        case kTZonePage:
            return MakeTZonePage(services);
        case kFlagPage:
            return std::make_unique<FlagToolPage>(services);
        case kTextPage:
            return std::make_unique<ToolPage>(kTextToolPage, services);
        case kMultiLinePage:
            return std::make_unique<ToolPage>(kMultiLineToolPage, services);
        case kFanPage:
            return std::make_unique<ToolPage>(kFanToolPage, services);
        case kFibRulerPage:
            return std::make_unique<ToolPage>(kFibRulerToolPage, services);
        case kFibArcPage:
            return std::make_unique<ToolPage>(kFibArcToolPage, services);
        case kTimeZonePage:
            return std::make_unique<ToolPage>(kFibTimeToolPage, services);
        case kNPercPage:
            return std::make_unique<ToolPage>(kNPercToolPage, services);
        case kGannFanPage:
            return std::make_unique<ToolPage>(kGannFanToolPage, services);
        case kHnSPage:
            return std::make_unique<ToolPage>(kHnSToolPage, services);
        case kElliotPage:
            return std::make_unique<ToolPage>(kElliottToolPage, services);
        case kDayCalcPage:
            return std::make_unique<ToolPage>(kDayCalcToolPage, services);
        case kCrosshairPage:
            return std::make_unique<ToolPage>(kCrosshairToolPage, services);
        case kCirclePage:
            return std::make_unique<ToolPage>(kCircleToolPage, services);
        case kChannelPage:
            return std::make_unique<ToolPage>(kChannelToolPage, services);
        case kArrowPage:
            return std::make_unique<ToolPage>(kArrowToolPage, services);
        case kArcPage:
            return std::make_unique<ToolPage>(kArcToolPage, services);
        case kDartPage:
            return std::make_unique<ToolPage>(kDartToolPage, services);
        case k123Page:
            return MakePatternToolPage(services);
        // This is reached only for an index outside the enum, such as -1 or 31, and the caller
        // gets nullptr instead of an exception.
        default:
            return nullptr;
    }
}

}  // namespace prefs
