#include "trading/backends/drv/Dravik.h"

namespace TRAPI::DRV {

void Dravik::SetUpAccountTables() {}

int Dravik::BuildClosedTrades() {
    return 0;
}

int Dravik::GetAcctTableRowCount(int /*table*/) {
    return 0;
}

std::string Dravik::GetAcctTableSuperHeader(int /*table*/, int /*column*/) {
    return std::string();
}

std::string Dravik::GetAcctTableFooter(int /*table*/, int /*column*/) {
    return std::string();
}

bool Dravik::HasAcctTableSuperHeader(int /*table*/) {
    return false;
}

bool Dravik::HasAcctTableFooter(int /*table*/) {
    return false;
}

bool Dravik::IsAcctTableColumnSortable(int /*table*/, int /*column*/) {
    return false;
}

int Dravik::GetAcctTableKeyColumn(int /*table*/) {
    return -1;
}

int Dravik::GetAcctTableMenuFlags(int /*table*/) {
    return 0;
}

std::string Dravik::GetWatchItemSymbol(int /*index*/) {
    return std::string();
}

std::string Dravik::GetPositionCellText(int /*row*/, int /*column*/) {
    return std::string();
}

std::string Dravik::GetWatchItemCell(const std::string& /*symbol*/, int /*column*/) {
    return std::string();
}

}  // namespace TRAPI::DRV
