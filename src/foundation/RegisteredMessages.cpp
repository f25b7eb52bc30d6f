/*
 * Rebuilds an OLE date from message parameters; wParam 45000 with lParam 50000000 gives 45000.5.
 */
#include "foundation/RegisteredMessages.h"

namespace foundation {

plat::OleDate PlayDateFromParams(WPARAM wParam, LPARAM lParam) {
    return plat::OleDate(static_cast<double>(wParam) + static_cast<double>(lParam) / 100000000.0);
}

}  // namespace foundation
