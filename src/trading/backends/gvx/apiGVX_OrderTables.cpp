#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

// Order and position tables: filled by gvx-tables.

std::string apiGVX::GetAcctTableSuperHeader(int /*table*/, int /*column*/) {
    return std::string();
}

std::string apiGVX::GetAcctTableFooter(int /*table*/, int /*column*/) {
    return std::string();
}

}  // namespace TRAPI::GVX
