/*
 * Provides the single process-wide re-entrant lock, built on first use, that ExportFrame::Run
 * takes.
 */
#include "DRVExportFrame.h"

namespace drvexport {

std::recursive_mutex& ExportLock() {
    static std::recursive_mutex lock;
    return lock;
}

}  // namespace drvexport
