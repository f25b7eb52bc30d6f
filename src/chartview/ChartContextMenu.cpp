// The right-button press of the chart views: the chart and the thing under
// the cursor, the click state the menu commands read, and the context menu
// fitted to the chart.
#include "chartview/ChartContextMenu.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QWidget>
#include <array>

#include "chart/CChart.h"
#include "chart/ChartRegion.h"
#include "chart/tools/DrawingTool.h"
#include "chartview/ChartCommandsTables.h"
#include "foundation/UpdateHints.h"
#include "platform/gui/MenuTemplate.h"
#include "platform/gui/Resources.h"
#include "trading/Conn.h"
#include "trading/DrawnOrder.h"
#include "trading/Order.h"
#include "trading/TradingApi.h"
#include "workspace/KOVDoc.h"

namespace chart_views {
namespace {

// Resource id of the menus whose submenus supply the tool, order, chart and indicator menus used
// below.
constexpr int kContextMenus = 1130;
// The staff of the program's maker may replay on any account.
constexpr char kOwnMailDomain[] = "@kovalis.com";
// The bit of a tool's flag word that offers "Add Schiff Median" (the
// pitchfork's "Distance Markers").
constexpr std::uint32_t kSchiffMedianOption = 0x20000000;

// The id range that RadioMark walks when one indicator carries the mark.
constexpr int kFirstIndicatorItem = 32796;
constexpr int kLastIndicatorItem = 32829;
// GreyByTimeFrame greys these ids, matching the rules in IndicatorState.
constexpr int kSeasonalItem = 32821;
constexpr int kProbabilityItem = 32822;
constexpr int kCommitmentsItem = 32823;
// Volume-based indicators, which a forex connection has no volume for.
constexpr std::array kVolumeItems{32799, 32809, 32808, 32829};

// IndicatorMenuItem indexes this table by indicator type code, so each position stands for one
// type, not for an order of ids.
constexpr std::array kIndicatorItems{32796, 32797, 32798, 32799, 32800, 32803, 32801, 32802, 32804, 32805,
                                     32806, 32807, 32808, 32809, 32810, 32811, 32812, 32813, 32814, 32815,
                                     32816, 32817, 32829, 32819, 32820, 32824, 32821, 32822, 32823};

// The order menu's items.
constexpr int kClosePosition = 34173;
constexpr int kEditOrder = 34036;
constexpr int kDeleteOrder = 34023;
constexpr int kAddOco = 34203;
constexpr int kReversePosition = 34192;

QAction* Item(QMenu& menu, int id) {
    return plat::FindMenuItem(menu, id);
}

void Check(QMenu& menu, int id, bool checked) {
    plat::CheckMenuItem(menu, id, checked);
}

void Grey(QMenu& menu, int id) {
    if (QAction* action = Item(menu, id)) {
        action->setEnabled(false);
    }
}

void Remove(QMenu& menu, int id) {
    plat::RemoveMenuItem(menu, id);
}

// Positions outside the menu are ignored.
void RemoveAt(QMenu& menu, int position) {
    const QList<QAction*> actions = menu.actions();
    if (position >= 0 && position < actions.size()) {
        menu.removeAction(actions[position]);
    }
}

// The radio mark on one item of a range; the others of the range unmarked.
void RadioMark(QMenu& menu, int first, int last, int id) {
    // Each item is made checkable when it is the marked one or was checkable already, and every
    // other item is unchecked. With first 34004, last 34009 and id 34006, only the third item
    // shows the mark. Ids missing from the menu are skipped.
    for (int item = first; item <= last; ++item) {
        if (QAction* action = Item(menu, item)) {
            action->setCheckable(item == id || action->isCheckable());
            action->setChecked(item == id);
        }
    }
}

// SEAS and PROB need daily bars, COT daily or weekly.
void GreyByTimeFrame(QMenu& menu, int mode) {
    if (mode != CChart::kDailyMode) {
        Grey(menu, kSeasonalItem);
        Grey(menu, kProbabilityItem);
    }
    if (mode != CChart::kDailyMode && mode != CChart::kWeeklyMode) {
        Grey(menu, kCommitmentsItem);
    }
}

// The volume items are removed rather than greyed when the connection reports no traded volume.
void RemoveVolumeItems(QMenu& menu, const MenuConnection& connection) {
    if (!connection.traits.tradedVolume) {
        for (const int id : kVolumeItems) {
            Remove(menu, id);
        }
    }
}

// The drawing tool under the point that fits the chart's time frame, the
// last drawn first; hit is its part under the point.
DrawingTool* FindTool(CChart& chart, QPoint point, int& hit) {
    // Time-frame modes above 4 count as daily here, and only tools drawn for the same kind of
    // frame are hit-tested.
    const bool daily = chart.GetTimeFrameMode() > 4;
    const auto& tools = chart.GetTools();
    // The reverse walk tests the last drawn tool, which lies on top, first.
    for (auto it = tools.rbegin(); it != tools.rend(); ++it) {
        DrawingTool& tool = **it;
        if (tool.IsDailyTool() != daily) {
            continue;
        }
        hit = tool.HitTest(point.x(), point.y());
        // A tool counts as hit on a part (non-zero hit) or on a handle (not -1); a hit on a handle
        // alone leaves hit at 0.
        if (hit != 0 || tool.HitTestHandle(point.x(), point.y()) != -1) {
            return &tool;
        }
    }
    // hit is zeroed when nothing is found, so the caller never reads a stale part.
    hit = 0;
    return nullptr;
}

// "Rclick Tools" for the tool; lockMark on the price-area path only.
QMenu* ToolMenu(QMenu& loaded, DrawingTool& tool, int hit, bool lockMark, ChartClickState& click) {
    // A missing tool submenu means no menu is shown.
    QMenu* menu = plat::GetSubMenu(loaded, kToolMenuPosition);
    if (!menu) {
        return nullptr;
    }
    if (lockMark) {
        Check(*menu, kLockTool, tool.HasFlag(ToolFlag::kLocked));
    }
    // Only a pitchfork with its distance markers takes the median, and only
    // on a part other than its handle line and centre.
    const bool offered = tool.HasFlag(kSchiffMedianOption) && hit != 0 && hit != 1 && hit != 5 && hit != 6;
    if (offered) {
        // toolHit carries the part to OnAddSchiffMedian, and ToolOrderState greys that item while
        // toolHit is -1.
        click.toolHit = hit;
    } else {
        Remove(*menu, kAddSchiffMedian);
        click.toolHit = -1;
    }
    return menu;
}

bool ReplayOffered(const MenuConnection& connection) {
    // Replay is offered when Ctrl is held during the press, when the user name contains the domain
    // above, or when the connection's traits open replay.
    const bool ctrl = (QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier) != 0;
    return ctrl || connection.userName.find(kOwnMailDomain) != std::string::npos ||
           connection.traits.openReplay;
}

}  // namespace

// A type code outside the table returns 0, which callers treat as no item.
int IndicatorMenuItem(int typeCode) {
    if (typeCode < 0 || typeCode >= static_cast<int>(kIndicatorItems.size())) {
        return 0;
    }
    return kIndicatorItems[static_cast<std::size_t>(typeCode)];
}

// Without an interface or its connection, the default MenuConnection is returned and the menus use
// its defaults.
MenuConnection SessionConnection(const Session& session) {
    MenuConnection connection;
    const std::shared_ptr<TRAPI::TradingApi> api = session.TradingInterface();
    if (!api || !api->GetConn()) {
        return connection;
    }
    connection.traits = api->Traits();
    connection.userName = api->GetConn()->GetUserNameRef();
    connection.canModifyOrders = api->IsStopLimitMarketOnly();
    return connection;
}

// With indicator < 0, from a click in the pane area, every type present in the pane is checked and
// the Remove item is dropped. With a label's index, that entry becomes the pane's active one and
// only its type carries the radio mark. Time-frame greying and volume removal follow in both
// cases.
void AdjustIndicatorMenu(CChart& chart, QMenu& menu, int pane, int indicator,
                         const MenuConnection& connection) {
    IndicatorPane* indicators = chart.GetPane(pane);
    if (!indicators) {
        return;
    }
    if (indicator < 0) {
        for (int position = 0; position < indicators->GetIndicatorCount(); ++position) {
            if (const PaneIndicator* entry = indicators->GetIndicator(position)) {
                if (const int item = IndicatorMenuItem(entry->type); item != 0) {
                    Check(menu, item, true);
                }
            }
        }
        Remove(menu, kRemoveIndicator);
    } else {
        indicators->SetActiveEntry(indicator);
        const PaneIndicator* entry = indicators->GetIndicator(indicator);
        RadioMark(menu, kFirstIndicatorItem, kLastIndicatorItem, entry ? IndicatorMenuItem(entry->type) : 0);
    }
    GreyByTimeFrame(menu, chart.GetTimeFrameMode());
    RemoveVolumeItems(menu, connection);
}

void AdjustChartMenu(CChart& chart, QMenu& chartMenu, QMenu& loaded, ViewKind kind,
                     const MenuConnection& connection, bool showTools, ChartClickState& click) {
    const chart::ChartPreferences& prefs = chart.GetPreferences();
    const int mode = chart.GetTimeFrameMode();
    // Modes outside 0 to kModes - 1 read the per-mode preferences of mode 0, which keeps the array
    // reads in range.
    const std::size_t modeIndex = mode >= 0 && mode < CChart::kModes ? static_cast<std::size_t>(mode) : 0;
    // marked counts the overlays shown; when it stays 0, the overlay preferences submenu is
    // removed in step 8.
    int marked = 0;
    const auto mark = [&](int id, bool shown) {
        Check(chartMenu, id, shown);
        if (shown) {
            ++marked;
        }
    };

    // 1. Price bar type: 0 OHLC .. 4 Candle, -1 None.
    const int barType = prefs.VAL_CHART_TIC_TYPE[modeIndex];
    // -1 maps to 34009, 0 to 4 map to 34004 to 34008, and any other value gives 0, which marks
    // nothing; bar type 2 marks 34006.
    const int barItem = barType == -1 ? 34009 : (barType >= 0 && barType <= 4 ? 34004 + barType : 0);
    RadioMark(chartMenu, 34004, 34009, barItem);
    // 2. Bands and averages.
    mark(34011, prefs.BOOL_OVERLAY_SHOW_BB);
    mark(34012, prefs.BOOL_OVERLAY_SHOW_MA);
    // 3. Pivot points: greyed where the view does not offer the set; the
    // OpenGL view marks the offered sets by their flags, the GDI view every
    // set, the greyed one too.
    const std::pair<int, bool> pivots[] = {
        {34170, prefs.showIntradayPivots},
        {34017, prefs.BOOL_OVERLAY_SHOW_PVT_DAILY},
        {34018, prefs.BOOL_OVERLAY_SHOW_PVT_WEEKLY},
        {34019, prefs.BOOL_OVERLAY_SHOW_PVT_MONTHLY},
    };
    // mark also counts toward marked, so a shown pivot set keeps the overlay preferences submenu
    // in step 8.
    for (const auto& [id, shown] : pivots) {
        const bool offered = chart_commands::PivotItemOffered(id, mode, kind);
        if (offered || kind == ViewKind::Gdi) {
            mark(id, shown);
        }
        if (!offered) {
            Grey(chartMenu, id);
        }
    }
    // 4. and 5. The other overlays (the ATR stop as well: a shown stop is
    // marked and keeps its preference item in both views).
    mark(34013, prefs.BOOL_OVERLAY_SHOW_MAC);
    mark(34014, prefs.BOOL_OVERLAY_SHOW_DON);
    mark(34015, prefs.BOOL_OVERLAY_SHOW_PSAR);
    mark(34021, prefs.BOOL_OVERLAY_SHOW_ZZ);
    mark(34010, prefs.BOOL_OVERLAY_SHOW_ALLIGATOR);
    mark(34047, prefs.BOOL_OVERLAY_SHOW_KLT);
    mark(34236, prefs.BOOL_OVERLAY_SHOW_ATRO);
    mark(34154, prefs.BOOL_OVERLAY_SHOW_RLGL);
    mark(34193, prefs.BOOL_OVERLAY_SHOW_RIBBON);
    mark(34169, prefs.BOOL_OVERLAY_SHOW_ADV);
    // 6. Historical averages need daily bars.
    if (mode == CChart::kDailyMode) {
        mark(34178, prefs.BOOL_OVERLAY_SHOW_HISTAVG);
    } else {
        Grey(chartMenu, 34178);
    }
    // 7. Time zones, where the market offers them.
    if (connection.traits.timeZonesOffered) {
        // The item is greyed on frames above mode 4 but is still marked when the time zones are
        // shown.
        if (mode > 4) {
            Grey(chartMenu, 34225);
        }
        if (prefs.BOOL_OVERLAY_SHOW_T_ZONE) {
            mark(34225, true);
        } else {
            Remove(chartMenu, 34226);
        }
    } else {
        Remove(chartMenu, 34225);
        Remove(chartMenu, 34226);
    }
    // 8. Overlay preferences of the shown overlays only.
    if (marked < 1) {
        // The overlay preferences submenu is removed by its position in the chart menu.
        RemoveAt(chartMenu, 8);
    } else {
        const std::pair<int, bool> pages[] = {
            {34211, prefs.BOOL_OVERLAY_SHOW_BB},   {34216, prefs.BOOL_OVERLAY_SHOW_MA},
            {34215, prefs.BOOL_OVERLAY_SHOW_MAC},  {34212, prefs.BOOL_OVERLAY_SHOW_DON},
            {34217, prefs.BOOL_OVERLAY_SHOW_PSAR}, {34210, prefs.BOOL_OVERLAY_SHOW_ALLIGATOR},
            {34213, prefs.BOOL_OVERLAY_SHOW_KLT},  {34219, prefs.BOOL_OVERLAY_SHOW_ZZ},
            {34208, prefs.BOOL_OVERLAY_SHOW_RLGL}, {34209, prefs.BOOL_OVERLAY_SHOW_RIBBON},
            {34207, prefs.BOOL_OVERLAY_SHOW_ADV},  {34220, prefs.BOOL_OVERLAY_SHOW_HISTAVG},
            {34221, prefs.BOOL_OVERLAY_SHOW_ATRO},
        };
        for (const auto& [id, shown] : pages) {
            if (!shown) {
                Remove(chartMenu, id);
            }
        }
        // The pivot preference item stays while any pivot set is shown.
        if (!prefs.showIntradayPivots && !prefs.BOOL_OVERLAY_SHOW_PVT_DAILY &&
            !prefs.BOOL_OVERLAY_SHOW_PVT_WEEKLY && !prefs.BOOL_OVERLAY_SHOW_PVT_MONTHLY) {
            Remove(chartMenu, 34218);
        }
    }
    // 9. On-screen text.
    Check(chartMenu, 34040, prefs.BOOL_CHART_SHOW_HUD);
    Check(chartMenu, 34153, prefs.BOOL_CHART_SHOW_BAR_TEXT);
    Check(chartMenu, 34044, prefs.BOOL_CHART_HUD_POS);
    // The two HUD position items take opposite marks from the same flag.
    Check(chartMenu, 34042, !prefs.BOOL_CHART_HUD_POS);
    // 10. The chart types with the custom minutes.
    for (int frame = 0; frame < CChart::kCustomFrames; ++frame) {
        // Each custom frame's item is relabelled with its minutes, so a frame of 15 reads "15
        // Minute".
        if (QAction* action = Item(chartMenu, KOVDoc::kFirstTimeFrameCommand + frame)) {
            action->setText(QStringLiteral("%1 Minute").arg(chart.GetCustomFrameMinutes(frame)));
        }
    }
    // Modes 0 to 7 mark their time-frame command; other modes pass 0.
    RadioMark(chartMenu, KOVDoc::kFirstTimeFrameCommand, KOVDoc::kLastTimeFrameCommand,
              mode >= 0 && mode <= 7 ? KOVDoc::kFirstTimeFrameCommand + mode : 0);
    // 11. Scale, width and arrows.
    Check(chartMenu, 32832, prefs.BOOL_CHART_SCALE_AUTO);
    Check(chartMenu, 34046, prefs.BOOL_CHART_PROP_WIDTH[modeIndex]);
    // The arrows item is checked while buy and sell arrows are hidden.
    Check(chartMenu, 34114, !prefs.BOOL_CHART_SHOW_BUY_SELL);
    // 12. A new indicator pane while there is room for one.
    if (chart.GetPaneCount() > 9) {
        Grey(chartMenu, kAddIndicatorWindow);
    } else if (QMenu* indicators = plat::GetSubMenu(loaded, kIndicatorMenuPosition)) {
        click.pane = -2;
        Remove(*indicators, kIndicatorProperties);
        Remove(*indicators, kRemoveIndicator);
        GreyByTimeFrame(*indicators, mode);
        // The indicator submenu takes the add item's place, so picking an indicator from it both
        // adds the pane and sets its type.
        const QList<QAction*> entries = chartMenu.actions();
        for (QAction* item : entries) {
            if (plat::MenuItemId(*item) == kAddIndicatorWindow) {
                // The item becomes a popup of the indicator list.
                QAction* popup = indicators->menuAction();
                popup->setText(QStringLiteral("Add Indicator Window"));
                chartMenu.insertAction(item, popup);
                chartMenu.removeAction(item);
                break;
            }
        }
    }
    // 13. to 15.
    Remove(chartMenu, kChartProperties);
    RemoveVolumeItems(chartMenu, connection);
    Check(chartMenu, kShowDrawingTools, showTools);
}

void AdjustOrderMenu(const TRAPI::DrawnOrder& order, QMenu& orderMenu, const CChart* chart, ViewKind kind,
                     const MenuConnection& connection) {
    const plat::OleDate zeroDate;
    const bool filled = order.IsFilledAt(zeroDate);
    const bool openPosition = filled && !order.IsClosed();
    // Close, reverse and bracket stay only for an order that is filled and not closed.
    if (!openPosition) {
        Remove(orderMenu, kClosePosition);
        Remove(orderMenu, kReversePosition);
        Remove(orderMenu, kAddOco);
    }
    if (filled) {
        // A filled order with neither a stop nor a limit loses Edit and Delete. In the GDI view,
        // with FIFO rules and canModifyOrders set, an open position also loses close and reverse.
        if (!order.HasStop() && !order.HasLimit()) {
            Remove(orderMenu, kEditOrder);
            Remove(orderMenu, kDeleteOrder);
            if (openPosition && kind == ViewKind::Gdi && connection.traits.fifoRules &&
                connection.canModifyOrders) {
                Remove(orderMenu, kClosePosition);
                Remove(orderMenu, kReversePosition);
            }
        } else {
            // With stop or limit legs, the grabbed part decides. A grabbed leg keeps Delete, which
            // OnOrderDelete turns into stripping that leg, and drops close and reverse. The order
            // itself keeps close and reverse and drops Delete. Without a chart, Delete goes.
            if (!chart) {
                Remove(orderMenu, kDeleteOrder);
            } else if (chart->GetGrabbedPart() != 0) {
                Remove(orderMenu, kClosePosition);
                Remove(orderMenu, kReversePosition);
            } else {
                Remove(orderMenu, kDeleteOrder);
            }
            Remove(orderMenu, kAddOco);
        }
    }
    if (order.IsCanceled()) {
        Remove(orderMenu, kEditOrder);
    }
}

// Greys each item, searching submenus recursively, whose id the callback reports as disabled;
// items with id 0 are skipped. An empty callback leaves the menu untouched.
void GreyDisabledItems(QMenu& menu, const std::function<bool(int command)>& enabled) {
    if (!enabled) {
        return;
    }
    for (QAction* action : menu.actions()) {
        if (QMenu* sub = action->menu()) {
            GreyDisabledItems(*sub, enabled);
            continue;
        }
        const int id = plat::MenuItemId(*action);
        if (id != 0 && !enabled(id)) {
            action->setEnabled(false);
        }
    }
}

// Resets the click state, makes the pressed chart active and lets the chart's grid cell route the
// press. It then picks a menu by the region under the point: order, tool or chart menu in the
// price area, a reduced chart menu on the overlay legend, tool or indicator menu in the pane area,
// and the indicator menu on a label. The chosen command runs through m_commands, which reads the
// click state filled here.
void ChartViewCore::OnRButtonDown(int flags, QPoint point) {
    // The date stays: only an offered "Play to" writes it.
    const plat::OleDate date = Click().date;
    Click() = ChartClickState{};
    Click().date = date;
    // m_captured is set until the menu has run.
    m_captured = true;
    const std::shared_ptr<CChart> chart = m_document.ChartAtPoint(point.x(), point.y());
    if (!chart) {
        return;
    }
    const int id = chart->GetChartId();
    const bool changed = m_document.GetActiveChartId() != id;
    // The OpenGL view re-activates the chart on every press, the GDI view only when the chart
    // changed.
    if (changed || m_kind == ViewKind::OpenGl) {
        m_document.SetActiveChart(id, false);
    }
    if (changed) {
        m_document.UpdateAllViews(kHintSelection, kSelectSettingsChanged);
        m_document.UpdateAllViews(kHintChartDataChanged);
        if (m_kind == ViewKind::OpenGl) {
            m_document.UpdateAllViews(kHintChartSetChanged);
        }
    }
    const auto [column, row] = chart->GetGridCell();
    // A non-zero result from Route means the press was handled there, and no menu is shown.
    if (Route(column, row, KOVDoc::kRButtonDown, flags, point) != 0) {
        return;
    }
    Click().chartId = id;
    // Menus appear only with the pointer tool; with any other tool command, only the click's chart
    // id is kept.
    if (m_document.GetToolCommand() != kPointerCommand) {
        return;
    }

    const MenuConnection connection = SessionConnection(m_document.GetSession());
    std::unique_ptr<QMenu> loaded = plat::Resources::LoadMenu(kContextMenus);
    QMenu* shown = nullptr;
    // The legend selection is cleared, so only a legend hit below sets it again; OnRemoveItem and
    // OnChartProperties read it.
    chart->SetSelectedOverlay(-1);
    const int region = chart->RegionFromPoint(point.x(), point.y());
    if (!loaded) {
        // Without the program's menus there is nothing to show.
    } else if (region == kRegionPriceArea) {
        chart->SelectAllDrawnOrders();
        Click().orderId = chart->HitTestDrawnOrder(point.x(), point.y());
        std::optional<TRAPI::DrawnOrder> order;
        if (!Click().orderId.empty()) {
            // The hit order is copied under the lock, so the menu is fitted without holding it.
            const auto lock = chart->LockOrders();
            for (auto it = chart->DrawnOrdersBegin(); it != chart->DrawnOrdersEnd(); ++it) {
                if (it->GetOrderId() == Click().orderId) {
                    order = *it;
                    break;
                }
            }
        }
        if (order) {
            chart->DeselectAllTools();
            chart->SelectDrawnOrderById(Click().orderId, true, false);
            if ((shown = plat::GetSubMenu(*loaded, kOrderMenuPosition))) {
                AdjustOrderMenu(*order, *shown, m_document.GetChart(Click().chartId).get(), m_kind,
                                connection);
            }
        } else {
            chart->SelectAllDrawnOrders();
            int hit = 0;
            if (DrawingTool* tool = FindTool(*chart, point, hit)) {
                Click().tool = tool;
                shown = ToolMenu(*loaded, *tool, hit, true, Click());
            } else if ((shown = plat::GetSubMenu(*loaded, kChartMenuPosition))) {
                AdjustChartMenu(*chart, *shown, *loaded, m_kind, connection, m_document.GetShowDrawingTools(),
                                Click());
                if (ReplayOffered(connection)) {
                    // Click().date, which survives the reset at the top, receives the bar under
                    // the point only here; frames below mode 5 show the time of day too.
                    Click().date = chart->XToBar(point.x());
                    const char* format = chart->GetTimeFrameMode() < 5 ? "%b %d,%Y [ %I:%M ]" : "%b %d,%Y";
                    plat::InsertMenuItem(*shown, 0, kPlayToCommand,
                                         "Play to: " + Click().date.Format(format));
                    // The separator goes before the second item, right after "Play to".
                    shown->insertSeparator(shown->actions().value(1));
                }
            }
        }
    } else if (region == kRegionOverlayLegend) {
        if ((shown = plat::GetSubMenu(*loaded, kChartMenuPosition))) {
            int overlay = -1;
            if (chart->HitTestOverlayLegend(point.x(), point.y(), overlay)) {
                chart->SetSelectedOverlay(overlay);
            }
            // The first 14 items are dropped by position, and "Remove" is then inserted at the
            // top.
            for (int i = 0; i < 14; ++i) {
                RemoveAt(*shown, 0);
            }
            Remove(*shown, kShowDrawingTools);
            Remove(*shown, kDeleteChart);
            plat::InsertMenuItem(*shown, 0, kRemoveIndicator, "Remove");
        }
    } else if (region == kRegionPaneArea) {
        int hit = 0;
        if (DrawingTool* tool = FindTool(*chart, point, hit)) {
            Click().tool = tool;
            shown = ToolMenu(*loaded, *tool, hit, false, Click());
        } else {
            // A point outside every pane gives -1, and then no menu is shown.
            Click().pane = chart->PaneFromPoint(point.x(), point.y());
            if (Click().pane != -1 && (shown = plat::GetSubMenu(*loaded, kIndicatorMenuPosition))) {
                if (chart->GetPane(Click().pane)) {
                    AdjustIndicatorMenu(*chart, *shown, Click().pane, -1, connection);
                }
            }
        }
    } else {
        int indicator = -1;
        int pane = -1;
        // A label hit fills indicator and pane; onIndicator is set only when a submenu was found
        // and the index is non-negative.
        if (chart->HitTestIndicatorLabel(point.x(), point.y(), indicator, pane)) {
            Click().indicator = indicator;
            Click().pane = pane;
            if (chart->GetPane(pane) && (shown = plat::GetSubMenu(*loaded, kIndicatorMenuPosition))) {
                AdjustIndicatorMenu(*chart, *shown, pane, indicator, connection);
                Click().onIndicator = indicator >= 0;
            }
        }
    }
    if (!shown) {
        return;
    }
    // Items are greyed by the same GetState that command states come from, before the menu opens.
    GreyDisabledItems(*shown, [this](int command) { return m_commands.GetState(command).enabled; });
    const QPoint screen = m_surface.Widget().mapToGlobal(point);
    // m_menuRunner, when set, takes the place of the platform popup; either returns the chosen
    // command id, and 0 runs nothing.
    const int command = m_menuRunner ? m_menuRunner(*shown, screen) : plat::TrackPopupMenu(*shown, screen);
    // The menu took the right button's release.
    m_captured = false;
    if (command != 0) {
        m_commands.Execute(command);
    }
}

}  // namespace chart_views
