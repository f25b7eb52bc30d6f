/*
 * Keeps one chart's state and the operations on it: its symbol and preferences, its indicator
 * panes, its drawing tools and the trading orders it draws. The trading API is reached through a
 * weak pointer, and bar data comes through GetChartData, which opens or reuses the series of the
 * current time frame. AddPane takes the first free slot and RemovePane shifts later panes down,
 * carrying their indicator cache keys and tool places with them. The drawn-order list is guarded
 * by m_orderLock and rebuilt from the API's orders by SyncDrawnOrders, and view updates go through
 * the owning document.
 */
#include "chart/CChart.h"

#include <algorithm>
#include <atomic>
#include <map>

#include "chart/ChartDocument.h"
#include "chart/tools/DrawingTool.h"
#include "chart/tools/DrawingTool_Text.h"
#include "foundation/UpdateHints.h"
#include "marketdata/BaseData.h"
#include "marketdata/DrawnData.h"
#include "marketdata/PriceRecord.h"
#include "trading/TradingApi.h"

namespace {

// Ids of the run; the first chart gets 1.
std::atomic<int> gLastChartId{0};

}  // namespace

CChart::CChart(std::weak_ptr<TRAPI::TradingApi> api, const std::string& symbol, bool keepLayout,
               int initialMode)
    : m_prefs(chart::QuotesInBidAskRows(api.lock().get())), m_api(std::move(api)), m_chartId(NextChartId()) {
    // Symbols longer than kMaxSymbolBytes are cut; shorter ones are kept whole.
    m_symbolSpec.code = symbol.substr(0, kMaxSymbolBytes);
    // Without a live API the description stays as it was and no orders are drawn yet.
    if (const auto api = TradingInterface()) {
        m_symbolSpec.description = api->GetVenueText(m_symbolSpec.code).substr(0, kMaxDescriptionBytes);
        SyncDrawnOrders(*api, true, 1);
    }
    if (!keepLayout) {
        RestoreFactoryDefaults();
        LoadLayout(false);
    }
    // Applied after LoadLayout, so a given mode overrides the loaded one; -1 keeps it.
    if (initialMode != -1) {
        m_prefs.timeFrameMode = initialMode;
    }
}

CChart::~CChart() {
    // The raw pointer to the selected tool is cleared before the tools it points into are
    // destroyed.
    m_marginLineDragged = -1;
    m_selectedTool = nullptr;
    m_creatingTool.reset();
    while (!m_tools.empty()) {
        m_tools.erase(m_tools.begin());
    }
    for (auto& pane : m_panes) {
        pane.reset();
    }
}

int CChart::NextChartId() {
    return ++gLastChartId;
}

void CChart::SetTradingHours(int start, int end) {
    m_symbolSpec.sessionStart = static_cast<std::int16_t>(start);
    m_symbolSpec.sessionEnd = static_cast<std::int16_t>(end);
}

void CChart::SetGridCell(int column, int row) {
    m_gridColumn = column;
    m_gridRow = row;
}

// --- Data.

std::shared_ptr<TRAPI::DrawnData> CChart::GetChartData() {
    const auto api = TradingInterface();
    if (!api) {
        return nullptr;
    }
    // The first use of a time frame opens its series, which asks again for a
    // history that failed; the draws and lookups after it do not.
    const int minutes = GetTimeFrameMinutes();
    // exchange stores the new minutes and returns the old: after a switch from 60 to 15 the first
    // call opens the 15-minute series, and later calls at 15 only fetch it.
    std::shared_ptr<TRAPI::DrawnData> series = m_openedMinutes.exchange(minutes) == minutes
                                                   ? api->GetBarSeries(GetSymbol(), minutes)
                                                   : api->OpenBarSeries(GetSymbol(), minutes);
    // The Heikin-Ashi choice is kept per time-frame mode and set on the series each time it is
    // fetched.
    series->SetHeikinAshi(m_prefs.BOOL_CHART_HEIKIN_ASHI[ModeIndex()]);
    return series;
}

bool CChart::HasBars() {
    const auto series = GetChartData();
    return series && series->GetBarCount() != 0;
}

DataSetVectors CChart::RequestSymbolData() const {
    const auto api = TradingInterface();
    const auto set = api ? api->FindSymbolData(GetSymbol(), true) : nullptr;
    return set ? set->GetSymbolInfo() : DataSetVectors{};
}

double CChart::GetBarFieldAtDate(int field, const plat::OleDate& date) {
    const auto series = GetChartData();
    PriceRecord bar;
    if (!series || !series->SeekDate(date, bar)) {
        return -1.0;
    }
    const bool smoothed = series->IsHeikinAshi();
    // Fields 0 to 3 are open, high, low and close, read from the smoothed rows on a Heikin-Ashi
    // series; 4 is volume, 5 open interest, 7 the date and 8 the interest count over 10000; 6 and
    // other codes, a missing series or a failed seek give -1.
    switch (field) {
        case 0:
            return bar.GetField(smoothed ? PriceField::kSmoothedOpen : PriceField::kTradeOpen);
        case 1:
            return bar.GetField(smoothed ? PriceField::kSmoothedHigh : PriceField::kTradeHigh);
        case 2:
            return bar.GetField(smoothed ? PriceField::kSmoothedLow : PriceField::kTradeLow);
        case 3:
            return bar.GetField(smoothed ? PriceField::kSmoothedClose : PriceField::kTradeClose);
        case 4:
            return static_cast<double>(bar.GetVolume());
        case 5:
            return bar.GetOpenInterest();
        case 7:
            return bar.GetDate();
        case 8:
            return bar.GetInterestCount() / 10000.0;
        default:
            return -1.0;
    }
}

bool CChart::ReloadBarAtDate(PriceRecord& bar) {
    const auto series = GetChartData();
    PriceRecord found;
    // A seek that finds a bar of another date counts as a miss; on false the passed bar is left
    // untouched.
    if (!series || !series->SeekDate(plat::OleDate(bar.GetDate()), found) ||
        found.GetDate() != bar.GetDate()) {
        return false;
    }
    bar = found;
    return true;
}

// --- Panes.

int CChart::GetPaneCount() const {
    int count = 0;
    for (const auto& pane : m_panes) {
        count += pane ? 1 : 0;
    }
    return count;
}

IndicatorPane* CChart::GetPane(int index) const {
    // The bound is the number of filled slots, not kMaxPanes, so a pane is found only while the
    // filled slots run from 0 without gaps.
    if (index < 0 || index >= GetPaneCount()) {
        return nullptr;
    }
    return m_panes[index].get();
}

PaneIndicator* CChart::GetPaneIndicator(int pane, int position) const {
    const IndicatorPane* found = GetPane(pane);
    return found ? found->GetIndicator(position) : nullptr;
}

bool CChart::SetPaneIndicator(int pane, int position, std::unique_ptr<PaneIndicator> entry) {
    if (pane < 0 || pane >= kMaxPanes || position < 0 || position >= IndicatorPane::kMaxEntries || !entry) {
        return false;
    }
    // A missing pane is made on demand, and the entry is told its pane and position before the
    // pane takes it.
    if (!m_panes[pane]) {
        m_panes[pane] = std::make_unique<IndicatorPane>();
    }
    entry->pane = pane;
    entry->position = position;
    return m_panes[pane]->SetIndicatorAt(position, std::move(entry));
}

bool CChart::AddPane(std::unique_ptr<PaneIndicator> entry) {
    // Takes the first empty slot and makes it active; with every slot filled it returns false and
    // the entry is destroyed.
    for (int slot = 0; slot < kMaxPanes; ++slot) {
        if (m_panes[slot]) {
            continue;
        }
        m_panes[slot] = std::make_unique<IndicatorPane>();
        m_panes[slot]->AddIndicator(std::move(entry));
        PaneIndicator* stored = m_panes[slot]->GetIndicator(0);
        stored->pane = slot;
        stored->position = 0;
        m_activePane = slot;
        InvalidateAllLists();
        return true;
    }
    return false;
}

bool CChart::RemovePane(int index) {
    // The caches are invalidated even when the index is refused.
    InvalidateAllLists();
    if (index < 0 || index >= GetPaneCount()) {
        return false;
    }
    DeleteIndicatorTools(index, -1);
    m_panes[index].reset();
    std::shared_ptr<TRAPI::BaseData> dataSet;
    if (const auto api = TradingInterface()) {
        dataSet = api->FindSymbolData(GetSymbol(), true);
    }
    const auto chartId = static_cast<std::uint32_t>(m_chartId);
    int pane = index;
    // Each later pane moves down one slot until an empty slot or the end: removing pane 1 of 0, 1,
    // 2 moves pane 2 to slot 1, rekeys its cache entries from pane 2 to pane 1 at the same
    // positions, and moves tools placed on 'C' to 'B'.
    for (; pane + 1 < kMaxPanes && m_panes[pane + 1]; ++pane) {
        m_panes[pane] = std::move(m_panes[pane + 1]);
        IndicatorPane& moved = *m_panes[pane];
        for (int position = 0; position < moved.GetIndicatorCount(); ++position) {
            PaneIndicator* entry = moved.GetIndicator(position);
            entry->pane = pane;
            if (dataSet) {
                const auto type = static_cast<std::int32_t>(PaneIndicator::CacheType(entry->type));
                dataSet->RekeyIndicatorInSeries(IndicatorKey{chartId, static_cast<std::int16_t>(position),
                                                             static_cast<std::int16_t>(pane + 1), type},
                                                IndicatorKey{chartId, static_cast<std::int16_t>(position),
                                                             static_cast<std::int16_t>(pane), type},
                                                true);
            }
        }
        for (const auto& tool : m_tools) {
            if (tool->GetPlaceCode() != 0 && tool->GetPlacePane() == 'A' + pane + 1) {
                tool->SetPlace('A' + pane, tool->GetPlacePosition());
            }
        }
    }
    // This is the slot the last pane moved out of, or the removed slot itself when no pane
    // followed it.
    m_panes[pane].reset();
    // With no panes left nothing is active; if the removed pane was active, the one before it
    // becomes active, or pane 0 stays.
    if (GetPaneCount() == 0) {
        m_activePane = -1;
    } else if (m_activePane == index && m_activePane != 0) {
        --m_activePane;
    }
    return true;
}

void CChart::DeleteIndicatorTools(int pane, int position) {
    const IndicatorPane* found = GetPane(pane);
    if (!found) {
        return;
    }
    const int count = found->GetIndicatorCount();
    std::vector<DrawingTool*> doomed;
    // Tools are gathered first because DeleteSelectedTool erases from m_tools, which would break
    // this loop. A negative position takes every position the pane holds, 0 to count - 1.
    for (const auto& tool : m_tools) {
        if (tool->GetPlaceCode() == 0 || tool->GetPlacePane() != 'A' + pane) {
            continue;
        }
        const int at = tool->GetPlacePosition();
        if (position >= 0 ? at == position : at >= 0 && at < count) {
            doomed.push_back(tool.get());
        }
    }
    for (DrawingTool* tool : doomed) {
        DeleteSelectedTool(tool);
    }
}

// --- Tools and keys.

void CChart::DeselectAllTools() {
    m_selectedTool = nullptr;
    for (const auto& tool : m_tools) {
        tool->SetSelected(false);
    }
}

void CChart::OnToolKeyUp(int key) {
    DrawingTool* target = m_selectedTool ? m_selectedTool : m_creatingTool.get();
    if (!m_document || !target) {
        return;
    }
    // Releasing Ctrl clears the control-held flag, except on text tools.
    if (key == kCtrlKey && target->GetType() != kToolText) {
        target->SetFlag(ToolFlag::kControlHeld, false);
    }
}

bool CChart::InsertTextToolKey(int key, const TextKeyState& state) {
    DrawingTool* target = m_selectedTool ? m_selectedTool : m_creatingTool.get();
    if (!target || target->GetType() != kToolText) {
        return false;
    }
    auto& text = static_cast<DrawingTool_Text&>(*target);
    // With Ctrl or Alt held no text is typed and the method returns false.
    const std::string typed = state.ctrl || state.alt ? std::string{} : TextOfKey(key, state);
    if (typed.empty()) {
        return false;
    }
    // Insert mode sets overwrite for this one insertion only; it is reset at once.
    text.SetOverwrite(state.insert);
    text.InsertAtCaret(typed);
    text.SetOverwrite(false);
    return true;
}

bool CChart::DeleteSelectedTool(DrawingTool* tool) {
    const auto found =
        std::ranges::find_if(m_tools, [tool](const auto& owned) { return owned.get() == tool; });
    if (found == m_tools.end()) {
        return false;
    }
    // The selection pointer is dropped before erase destroys the tool it names.
    if (m_selectedTool == tool) {
        m_selectedTool = nullptr;
    }
    m_tools.erase(found);
    // The control panel leaves the gone tool's page for the chart's.
    m_selectedOverlay = -1;
    if (m_document) {
        const int nothing = kSelectNothing;
        m_document->UpdateAllViews(kHintSelection, &nothing);
    }
    RefreshViews();
    return true;
}

// --- Drawn orders.

std::vector<TRAPI::DrawnOrder*> CChart::SelectedDrawnOrders() {
    // The pointers stay valid only until the list next changes; the lock covers only their
    // collection.
    std::lock_guard lock(m_orderLock);
    std::vector<TRAPI::DrawnOrder*> selected;
    for (TRAPI::DrawnOrder& order : m_drawnOrders) {
        if (order.IsSelected()) {
            selected.push_back(&order);
        }
    }
    return selected;
}

CChart::DrawnOrderList::iterator CChart::FindSelectedDrawnOrder() {
    std::lock_guard lock(m_orderLock);
    // Returns end() when nothing is selected; the iterator is used after the lock is released.
    return std::ranges::find_if(m_drawnOrders, IsSelectedOrder{});
}

// Clears the selection of every drawn order.
void CChart::SelectAllDrawnOrders() {
    std::lock_guard lock(m_orderLock);
    for (TRAPI::DrawnOrder& order : m_drawnOrders) {
        order.SetSelected(false);
    }
}

void CChart::SelectDrawnOrderById(const std::string& id, bool select, bool ctrl) {
    std::string orderId = id;
    // An id containing -S or -L anywhere loses its last two characters: 123-S becomes 123.
    if (orderId.find("-S") != std::string::npos || orderId.find("-L") != std::string::npos) {
        orderId.resize(orderId.size() >= 2 ? orderId.size() - 2 : 0);
    }
    std::lock_guard lock(m_orderLock);
    // Without Ctrl every order is deselected first, even when no order has the id.
    if (!ctrl) {
        for (TRAPI::DrawnOrder& order : m_drawnOrders) {
            order.SetSelected(false);
        }
    }
    const auto found = std::ranges::find_if(
        m_drawnOrders, [&](const TRAPI::DrawnOrder& order) { return order.GetOrderId() == orderId; });
    if (found != m_drawnOrders.end()) {
        found->SetSelected(select);
    }
}

void CChart::CopyDrawnOrders(DrawnOrderList& out) {
    std::lock_guard lock(m_orderLock);
    out.clear();
    for (const TRAPI::DrawnOrder* order : SelectedDrawnOrders()) {
        out.push_back(*order);
    }
}

void CChart::SyncDrawnOrders(TRAPI::TradingApi& api, bool redraw, int selection) {
    std::map<std::string, std::shared_ptr<TRAPI::Order>> orders;
    // The API's orders are collected before the lock is taken.
    api.CollectOrders(orders, GetSymbol(), selection);
    {
        std::lock_guard lock(m_orderLock);
        DrawnOrderList rebuilt;
        // Drawn orders whose id the API still lists keep their place and take the fresh order; the
        // rest are dropped. Moving the order out leaves its map entry null, so the next loop skips
        // it.
        for (TRAPI::DrawnOrder& drawn : m_drawnOrders) {
            const auto found = orders.find(drawn.GetOrderId());
            if (found == orders.end() || !found->second) {
                continue;
            }
            drawn.SetOrder(std::move(found->second), api.weak_from_this());
            rebuilt.push_back(std::move(drawn));
        }
        // Orders new to the chart are appended in map order, sorted by id.
        for (auto& [id, order] : orders) {
            if (order) {
                rebuilt.emplace_back().SetOrder(std::move(order), api.weak_from_this());
            }
        }
        m_drawnOrders = std::move(rebuilt);
    }
    if (redraw) {
        RefreshViews();
    }
}

void CChart::SendSelectedOrdersToBack() {
    std::lock_guard lock(m_orderLock);
    // Each selected order goes to the front in list order, so the last one ends up first: selected
    // A then B leave B, A, then the rest.
    std::vector<TRAPI::DrawnOrder> selected;
    for (const TRAPI::DrawnOrder* order : SelectedDrawnOrders()) {
        selected.push_back(*order);
    }
    for (TRAPI::DrawnOrder& order : selected) {
        const std::string id = order.GetOrderId();
        m_drawnOrders.remove_if([&](const TRAPI::DrawnOrder& drawn) { return drawn.GetOrderId() == id; });
        m_drawnOrders.push_front(std::move(order));
    }
}

// --- Refresh.

void CChart::RefreshViews() {
    if (!m_document || m_chartId < 0) {
        return;
    }
    // A negative current id lets every chart draw; otherwise only the current chart does.
    const int current = m_document->GetCurrentChartId();
    if (current >= 0 && current != m_chartId) {
        return;
    }
    for (ChartViewSink* view : m_document->GetChartViews()) {
        view->RenderChart(m_chartId);
    }
}

void CChart::SetDataArrived(bool arrived) {
    // Views hear only of the change from no data to data, not of repeats.
    if (!m_dataArrived && arrived) {
        if (m_document) {
            m_document->UpdateAllViews(kHintChartDataChanged, nullptr);
        }
    }
    m_dataArrived = arrived;
}

void CChart::InvalidateAllLists() {
    m_layerCaches.InvalidateAllLists();
}

void CChart::InvalidateAllPaneLists() {
    m_layerCaches.InvalidateAllPaneLists();
}

void CChart::InvalidateGLList_VertRuling() {
    m_layerCaches.InvalidateGLList_VertRuling();
}

void CChart::InvalidateGLList_PriceBars() {
    m_layerCaches.InvalidateGLList_PriceBars();
}

// Both mouse-up handlers ignore their arguments and return 0.
int CChart::OnRButtonUp(int /*flags*/, int /*x*/, int /*y*/) {
    return 0;
}

int CChart::OnMButtonUp(int /*flags*/, int /*x*/, int /*y*/) {
    return 0;
}
