/*
 * Formats a profile's type code as hexadecimal for error reasons, e.g. 65537 as "0x10001".
 */
#include "trading/backends/BackEndFactory.h"

#include "platform/StrFormat.h"

namespace TRAPI {

std::string ProfileCodeText(const Conn& conn) {
    return plat::StrFormat("0x%x", static_cast<unsigned>(conn.GetTypeCode()));
}

}  // namespace TRAPI
