#include "preferences/ControlTabPrefsIndicator.h"
#include "preferences/DocumentPageServices.h"
#include "preferences/PrefsPageTable.h"
#include "preferences/PrefsTitlePage.h"
#include "preferences/ToolPage.h"

namespace prefs {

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
        default:
            return std::make_unique<PrefsTitlePage>(PrefsPageEntryOf(index).dialogId);
    }
}

}  // namespace prefs
