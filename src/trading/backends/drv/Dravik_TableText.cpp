#include "trading/backends/drv/Dravik.h"

namespace TRAPI::DRV {

std::string Dravik::GetAcctTableText(int /*table*/, int /*row*/, int /*column*/,
                                     const std::string& /*symbol*/) {
    return std::string();
}

std::string DRVAccount::BalanceFieldText(int /*code*/) const {
    return std::string();
}

std::string DRVAccount::InfoFieldText(int /*code*/) const {
    return std::string();
}

}  // namespace TRAPI::DRV
