#include "ui/ListControls.h"

#include <memory>
#include <string>

#include "platform/gui/CustomControls.h"
#include "ui/CColumnTreeWnd.h"
#include "ui/CListCtrlEX.h"
#include "ui/DataListCtrl.h"
#include "ui/MarketWatchCtrl.h"

void RegisterListControls() {
    using plat::CustomControls;
    CustomControls::Register(std::string(kListCtrlExControl),
                             [](const plat::DialogItem&) { return std::make_unique<CListCtrlEX>(); });
    CustomControls::Register(std::string(kDataListControl),
                             [](const plat::DialogItem&) { return std::make_unique<DataListCtrl>(); });
    CustomControls::Register(std::string(kColumnTreeControl),
                             [](const plat::DialogItem&) { return std::make_unique<CColumnTreeWnd>(); });
    CustomControls::Register(std::string(kMarketWatchControl),
                             [](const plat::DialogItem&) { return std::make_unique<MarketWatchCtrl>(); });
}
