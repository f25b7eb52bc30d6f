#pragma once

#include <string>
#include <vector>

#include "platform/gui/Dialog.h"

class CListCtrlEX;

namespace app {

class PipSpreads;

inline constexpr int IDD_MANAGE_PIP_SPREADS = 1444;
inline constexpr int IDC_PIP_SPREAD_LIST = 1565;

// Shows the table in a report list: the columns "Symbol" and "Pips Spread",
// each half the list's width less 2 pixels, one row per entry in table order.
void FillPipSpreadList(const PipSpreads& table, CListCtrlEX& list);

// "Pip Spreads": the table's rows with the spreads editable in place; OK
// writes every row back into the table and saves it, Cancel drops the edits.
// Without a table (no application) the list stays empty and OK saves nothing.
// The symbols of the open charts that the table lacks follow its rows with a
// spread of 0, so that a spread can be entered for them; an empty list says
// how to fill it.
class DLG_ManagePipSpreads : public plat::Dialog {
public:
    explicit DLG_ManagePipSpreads(PipSpreads* table, QWidget* owner = nullptr,
                                  std::vector<std::string> openSymbols = {});

    CListCtrlEX& List() const;

protected:
    bool OnInitDialog() override;
    void OnOK() override;

private:
    PipSpreads* m_table;
    std::vector<std::string> m_openSymbols;
};

}  // namespace app
