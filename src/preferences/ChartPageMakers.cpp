#include "preferences/ChartPreferencePage.h"
#include "preferences/PrefsPageTable.h"
#include "preferences/PrefsTitlePage.h"

namespace prefs {

std::unique_ptr<PrefsPage> MakeChartPreferencePage(DocumentPageServices& services) {
    return chart_page::MakeChartPage(services);
}

std::unique_ptr<PrefsPage> MakeOrderDisplayPage(DocumentPageServices& /*services*/) {
    return std::make_unique<PrefsTitlePage>(PrefsPageEntryOf(kOrdersPage).dialogId);
}

}  // namespace prefs
