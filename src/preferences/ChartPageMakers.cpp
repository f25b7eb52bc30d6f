/*
 * Connects the preferences page table to the chart and order display pages: each maker hands the
 * document services to its page's own factory.
 */
#include "preferences/ChartPreferencePage.h"
#include "preferences/OrderDisplayPage.h"
#include "preferences/PrefsPageTable.h"

namespace prefs {

std::unique_ptr<PrefsPage> MakeChartPreferencePage(DocumentPageServices& services) {
    return chart_page::MakeChartPage(services);
}

std::unique_ptr<PrefsPage> MakeOrderDisplayPage(DocumentPageServices& services) {
    return order_page::MakeOrderPage(services);
}

}  // namespace prefs
