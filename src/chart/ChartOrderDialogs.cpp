#include "chart/ChartOrderDialogs.h"

#include <stdexcept>

namespace {

ChartOrderDialogs* g_dialogs = nullptr;

}  // namespace

ChartOrderDialogs* BindChartOrderDialogs(ChartOrderDialogs* dialogs) {
    ChartOrderDialogs* previous = g_dialogs;
    g_dialogs = dialogs;
    return previous;
}

ChartOrderDialogs& GetChartOrderDialogs() {
    if (g_dialogs == nullptr) {
        throw std::logic_error("no order dialogs are bound for the charts");
    }
    return *g_dialogs;
}
