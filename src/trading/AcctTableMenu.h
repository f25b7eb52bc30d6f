#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace TRAPI {

// One command of an account table's row menu (submenu "RClick Orders" of
// menu 1130) and the bit of TradingApi::GetAcctTableMenuFlags that keeps it.
struct AcctTableRowCommand {
    std::uint32_t flag;
    int command;
};

inline constexpr std::array<AcctTableRowCommand, 8> kAcctTableRowCommands{{
    {0x01, 34036},  // "Edit Order"
    {0x02, 34126},  // not in the row menu
    {0x04, 34023},  // "Delete Order"
    {0x08, 34022},  // "Properties"
    {0x10, 34159},  // "Show Text"
    {0x20, 34171},  // "Send to Back"
    {0x40, 34173},  // "Close Position"
    {0x80, 34192},  // "Reverse Position"
}};

// "Add OCO": never offered on an account table's rows.
inline constexpr int kAddOcoCommand = 34203;

// The flags of a table that keeps every row command.
inline constexpr int kAllRowCommands = 65535;

// The commands the account list removes from the row menu for a table's
// flags: each whose bit is clear, then "Add OCO".
std::vector<int> RowMenuCommandsToRemove(int menuFlags);

}  // namespace TRAPI
