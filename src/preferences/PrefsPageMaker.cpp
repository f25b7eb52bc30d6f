#include "preferences/ControlTabPrefsIndicator.h"
#include "preferences/PrefsPageTable.h"
#include "preferences/PrefsTitlePage.h"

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
        default:
            return std::make_unique<PrefsTitlePage>(PrefsPageEntryOf(index).dialogId);
    }
}

}  // namespace prefs
