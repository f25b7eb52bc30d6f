#include "trading/backends/gvx/apiGVX.h"

namespace TRAPI::GVX {

// Account tables: filled by gvx-tables.

std::string apiGVX::GetAcctTableText(int /*table*/, int /*row*/, int /*column*/, const std::string& /*key*/) {
    return std::string();
}

int apiGVX::GetAcctTableRowCount(int /*table*/) {
    return 0;
}

}  // namespace TRAPI::GVX
