#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/gui/Dialog.h"
#include "trading/DrawnOrder.h"

inline constexpr int IDD_ORDER_PLACEMENT = 1534;
inline constexpr int IDC_OP_BUY = 1310;
inline constexpr int IDC_OP_SELL = 1311;
inline constexpr int IDC_OP_QUANTITY = 1203;
inline constexpr int IDC_OP_QUANTITY_SPIN = 1873;
inline constexpr int IDC_OP_ORDER_TYPE = 1009;
inline constexpr int IDC_OP_RATE = 1314;
inline constexpr int IDC_OP_SYMBOL = 1780;
inline constexpr int IDC_OP_LIMIT = 1689;
inline constexpr int IDC_OP_LIMIT_PRICE = 1690;
inline constexpr int IDC_OP_STOP = 1688;
inline constexpr int IDC_OP_STOP_PRICE = 1691;
inline constexpr int IDC_OP_OCO = 1870;
inline constexpr int IDC_OP_ENTRY_TRAIL = 1736;
inline constexpr int IDC_OP_ENTRY_TRAIL_KIND = 1135;
inline constexpr int IDC_OP_ENTRY_TRAIL_AMOUNT = 1578;
inline constexpr int IDC_OP_ENTRY_BREAK_EVEN = 1912;
inline constexpr int IDC_OP_ENTRY_FILTER = 1910;
inline constexpr int IDC_OP_STOP_TRAIL = 1737;
inline constexpr int IDC_OP_STOP_TRAIL_KIND = 1136;
inline constexpr int IDC_OP_STOP_TRAIL_AMOUNT = 1579;
inline constexpr int IDC_OP_STOP_BREAK_EVEN = 1913;
inline constexpr int IDC_OP_STOP_FILTER = 1911;
inline constexpr int IDC_OP_GTC = 1825;
inline constexpr int IDC_OP_HELD_LOCALLY = 1604;
inline constexpr int IDC_OP_HELP = 1210;
inline constexpr int IDC_OP_HELP_TOPIC = 1661;
inline constexpr int IDC_OP_HELP_TEXT = 1871;
inline constexpr int IDC_OP_MORE_INFO = 1872;

// The order types' help topics in the string table: titles and texts.
inline constexpr int IDS_HELP_LIMIT_TITLE = 1512;
inline constexpr int IDS_HELP_LIMIT = 1525;
inline constexpr int IDS_HELP_MIT_TITLE = 1526;
inline constexpr int IDS_HELP_MIT = 1527;
inline constexpr int IDS_HELP_MARKET_TITLE = 1528;
inline constexpr int IDS_HELP_MARKET = 1529;
inline constexpr int IDS_HELP_MOO_TITLE = 1530;
inline constexpr int IDS_HELP_MOO = 1531;
inline constexpr int IDS_HELP_MOC_TITLE = 1532;
inline constexpr int IDS_HELP_MOC = 1533;
inline constexpr int IDS_HELP_STOP_TITLE = 1534;
inline constexpr int IDS_HELP_STOP = 1535;
inline constexpr int IDS_HELP_GTC_TITLE = 1536;
inline constexpr int IDS_HELP_GTC = 1537;
inline constexpr int IDS_HELP_OCO_TITLE = 1539;
inline constexpr int IDS_HELP_OCO = 1540;

// Registers the help topics' strings; the dialog does it itself, so calling
// it again does nothing.
void RegisterOrderPlacementStrings();

// The modal "Order Placement" dialog in which the user changes one order:
// side, quantity, type and rate, an optional limit and stop, trailing of a
// stop entry and of the stop, good-till-cancel and local holding. It edits a
// copy of the order's drawn order and on OK checks the input, writes it into
// that copy, applies it through the trading interface its maker hands it
// (held weakly, as the session holds it) and sends the order.
//
// Input that cannot make an order is refused with a message and leaves the
// order untouched: an empty, unparsable or non-positive price where one is
// needed, a quantity outside 1 to 500, an unparsable trailing amount and a
// price on the wrong side of the market. A back-end that cannot change or
// send the order is reported, and the dialog stays open.
class OrderPlacement : public plat::Dialog {
public:
    // 0 a full order, 1 the order's stop on its own, 2 its limit on its own.
    enum Mode { kFullOrder = 0, kStopOrder = 1, kLimitOrder = 2 };

    static constexpr int kMinQuantity = 1;
    static constexpr int kMaxQuantity = 500;

    // activeChartMinutes: the time frame of the workspace's active chart,
    // nullopt while no chart is open; without it or without the interface
    // the form is locked and OK does nothing. The trailing price of an entry
    // comes from the bound OrderCharts.
    OrderPlacement(TRAPI::DrawnOrder order, std::weak_ptr<TRAPI::TradingApi> api,
                   std::optional<int> activeChartMinutes, QWidget* parent = nullptr);

    const TRAPI::DrawnOrder& GetDrawnOrder() const { return m_order; }
    Mode GetMode() const { return m_mode; }
    bool IsExpanded() const { return m_expanded; }

protected:
    bool OnInitDialog() override;
    void OnOK() override;
    void PlaceSurface(QWidget& surface) override;

private:
    struct TrailControls;
    struct Input;
    static const TrailControls kEntryTrail;
    static const TrailControls kStopTrail;

    void OnOrderTypeChanged();
    void OnEntryTrailKindChanged();
    void OnStopTrailKindChanged();
    void OnEntryTrailClicked();
    void OnStopTrailClicked();
    void OnStopClicked();
    void OnLimitClicked();
    void OnHelpToggle();
    void OnHelpTopicChanged();
    void OnMoreInformation();

    void FillLists();
    void LockForm();
    void ShowStop(double stopPrice, double pointPrice, int decimals);
    void ShowEntryTrailing();
    void ShowLimit(double pointPrice, int decimals);
    void ShowTrailKind(const TrailControls& trail, bool inUse, int leg);
    void ApplyOrderType(int kind);
    void TrailClicked(const TrailControls& trail);
    void TrailKindChanged(const TrailControls& trail);
    int SelectedKind(int listId) const;
    // The trailing kind a list and its filter box give (3 becomes 9).
    int TrailKindOf(const TrailControls& trail) const;
    void SetTrailLeg(int leg, const TrailControls& trail, double amount, int minutes);
    void ClearTrailLeg(int leg, int minutes);
    std::optional<Input> ReadInput();
    bool CheckAgainstMarket();
    bool ApplyAndSend();
    void Refuse(const std::string& text, const std::string& caption);
    int WindowHeight(bool expanded) const;

    TRAPI::DrawnOrder m_order;
    const std::weak_ptr<TRAPI::TradingApi> m_api;
    const std::optional<int> m_chartMinutes;
    std::string m_helpText;
    bool m_expanded = false;
    Mode m_mode = kFullOrder;
};
