/*
 * Turns a table's menu-flag bits into the row-menu command ids to remove; Add OCO is added on
 * every call.
 */
#include "trading/AcctTableMenu.h"

namespace TRAPI {

std::vector<int> RowMenuCommandsToRemove(int menuFlags) {
    std::vector<int> removed;
    for (const AcctTableRowCommand& row : kAcctTableRowCommands) {
        // With kAllRowCommands all eight bits are set, so only Add OCO is removed.
        if ((static_cast<std::uint32_t>(menuFlags) & row.flag) == 0) {
            removed.push_back(row.command);
        }
    }
    removed.push_back(kAddOcoCommand);
    return removed;
}

}  // namespace TRAPI
