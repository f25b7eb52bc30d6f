/*
 * Registers four list controls under their template names. Each factory makes its control as a
 * child of the widget the dialog layer passes in; the dialog item itself is not read.
 */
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
    CustomControls::Register(std::string(kListCtrlExControl), [](const plat::DialogItem&, QWidget& parent) {
        return std::make_unique<CListCtrlEX>(&parent);
    });
    CustomControls::Register(std::string(kDataListControl), [](const plat::DialogItem&, QWidget& parent) {
        return std::make_unique<DataListCtrl>(&parent);
    });
    CustomControls::Register(std::string(kColumnTreeControl), [](const plat::DialogItem&, QWidget& parent) {
        return std::make_unique<CColumnTreeWnd>(&parent);
    });
    CustomControls::Register(std::string(kMarketWatchControl), [](const plat::DialogItem&, QWidget& parent) {
        return std::make_unique<MarketWatchCtrl>(&parent);
    });
}
