/*
 * Edits one drawn order in a dialog and sends it through the trading back-end. The constructor
 * keeps a copy of the order, a weak reference to the back-end and the active chart's minutes.
 * OnInitDialog fills the lists, chooses a mode (the whole order, or only its stop or limit leg)
 * and shows the order's values. The click and selection handlers then keep the enabled controls
 * consistent with the chosen type and trailing. OK runs ReadInput, writes the result into the
 * order copy, checks it against the last quote and then changes and sends the order, closing only
 * when every step succeeds. A help area below the form is shown or hidden by changing the window
 * height.
 */
#include "trading/gui/OrderPlacement.h"

#include <algorithm>
#include <cstdint>
#include <exception>
#include <limits>
#include <memory>

#include "foundation/Formatting.h"
#include "marketdata/QuoteTick.h"
#include "platform/Services.h"
#include "platform/StrFormat.h"
#include "platform/UrlOpener.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/DialogUnits.h"
#include "platform/gui/Resources.h"
#include "platform/gui/UpDownControl.h"
#include "trading/OrderCharts.h"
#include "trading/TradingApi.h"
#include "trading/gui/OrderDialogSettings.h"

namespace {

using plat::Control;
using plat::Style;

// Positions are in dialog units. Everything from y 198 down lies below the collapsed height of 193
// and shows only once the help area is expanded.
constexpr plat::DialogItem kOrderPlacementItems[] = {
    {-1, Control::Static, "Select the details of your order in the form below.", {7, 3, 177, 8}},
    {-1, Control::GroupBox, "Placement Details", {5, 12, 181, 147}},
    {IDC_OP_BUY, Control::AutoRadioButton, "Buy", {12, 23, 32, 10}, Style::Group},
    {IDC_OP_SELL, Control::AutoRadioButton, "Sell", {46, 23, 32, 10}},
    {-1, Control::Static, "Qty.", {96, 24, 18, 8}, Style::Group},
    {IDC_OP_QUANTITY, Control::Edit, "", {116, 22, 64, 12}, Style::Number},
    {IDC_OP_QUANTITY_SPIN,
     Control::UpDown,
     "",
     {170, 22, 10, 12},
     Style::AutoBuddy | Style::SetBuddyInt | Style::ArrowKeys | Style::Right},
    {-1, Control::Static, "Order Type", {12, 38, 38, 8}},
    {IDC_OP_ORDER_TYPE, Control::ComboBox, "", {52, 36, 52, 80}, Style::Group},
    {-1, Control::Static, "Rate", {110, 38, 18, 8}},
    {IDC_OP_RATE, Control::Edit, "", {130, 36, 50, 12}, Style::Group},
    {IDC_OP_SYMBOL, Control::Edit, "", {52, 50, 52, 12}, Style::ReadOnly | Style::Group},
    {IDC_OP_LIMIT, Control::AutoCheckBox, "Limit:", {12, 65, 38, 10}, Style::Group},
    {IDC_OP_LIMIT_PRICE, Control::Edit, "", {52, 64, 52, 12}, Style::Group},
    {IDC_OP_STOP, Control::AutoCheckBox, "Stop:", {12, 79, 38, 10}, Style::Group},
    {IDC_OP_STOP_PRICE, Control::Edit, "", {52, 78, 52, 12}, Style::Group},
    {IDC_OP_OCO, Control::Static, "OCO", {112, 72, 24, 8}, Style::Disabled},
    {IDC_OP_ENTRY_TRAIL, Control::AutoCheckBox, "Trail:", {12, 93, 38, 10}, Style::Group},
    {IDC_OP_ENTRY_TRAIL_KIND, Control::ComboBox, "", {52, 92, 80, 100}, Style::Group},
    {IDC_OP_ENTRY_TRAIL_AMOUNT, Control::Edit, "", {136, 92, 44, 12}, Style::Group},
    {IDC_OP_ENTRY_BREAK_EVEN,
     Control::AutoCheckBox,
     "Trail Until Break Even",
     {22, 105, 120, 10},
     Style::Group},
    {IDC_OP_ENTRY_FILTER,
     Control::AutoCheckBox,
     "Filter Lower, Highs / Higher, Lows",
     {22, 115, 150, 10},
     Style::Group},
    {IDC_OP_STOP_TRAIL, Control::AutoCheckBox, "Trail:", {12, 127, 38, 10}, Style::Group},
    {IDC_OP_STOP_TRAIL_KIND, Control::ComboBox, "", {52, 126, 80, 100}, Style::Group},
    {IDC_OP_STOP_TRAIL_AMOUNT, Control::Edit, "", {136, 126, 44, 12}, Style::Group},
    {IDC_OP_STOP_BREAK_EVEN,
     Control::AutoCheckBox,
     "Trail Until Break Even",
     {22, 139, 120, 10},
     Style::Group},
    {IDC_OP_STOP_FILTER,
     Control::AutoCheckBox,
     "Filter Lower, Highs / Higher, Lows",
     {22, 148, 150, 10},
     Style::Group},
    {IDC_OP_GTC, Control::AutoCheckBox, "Good 'til Cancel", {7, 162, 72, 10}, Style::Group},
    {IDC_OP_HELD_LOCALLY, Control::AutoCheckBox, "Locally Held Order", {84, 162, 100, 10}, Style::Group},
    {IDOK, Control::DefPushButton, "OK", {7, 175, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {61, 175, 50, 14}},
    {IDC_OP_HELP, Control::PushButton, "Help >>>", {134, 175, 50, 14}},
    // The help area, below what the collapsed window shows.
    {-1, Control::Static, "Order Type:", {7, 198, 42, 8}, Style::Group},
    {IDC_OP_HELP_TOPIC, Control::ComboBox, "", {52, 196, 132, 100}, Style::DropDown | Style::Group},
    {IDC_OP_HELP_TEXT,
     Control::Edit,
     "",
     {7, 212, 177, 112},
     Style::MultiLine | Style::ReadOnly | Style::VScroll | Style::Group},
    {IDC_OP_MORE_INFO, Control::PushButton, "More Information", {117, 328, 67, 14}, Style::Group},
};
// The template height of 346 is the expanded height that WindowHeight uses.
constexpr plat::DialogTemplate kOrderPlacementTemplate{
    IDD_ORDER_PLACEMENT, "Order Placement", {191, 346}, {}, 0, kOrderPlacementItems};

// The window shows the form down to here while the help area is collapsed.
constexpr int kCollapsedHeight = 193;

// Added to the resources when each dialog is constructed, so LoadString can find the help titles
// and texts by these ids.
constexpr plat::StringResource kStrings[] = {
    {IDS_HELP_LIMIT_TITLE, "Limit Order ( LMT )"},
    {IDS_HELP_LIMIT,
     "Limit Orders to buy are placed below the current price; limit orders to sell are placed above the "
     "current price.\r\n\r\nThe market may touch a limit price several times, without filling. In most "
     "cases, "
     "the market must trade BETTER than the limit for the order to fill."},
    {IDS_HELP_MIT_TITLE, "Market If Touched ( MIT )"},
    {IDS_HELP_MIT,
     "Similar to a limit order, orders to buy are placed below the current price; orders to sell are placed "
     "above the current price.\r\n\r\nMIT orders fill once the limit price is touched or passed through. "
     "(Some "
     "exchanges do not allow MIT orders)."},
    {IDS_HELP_MARKET_TITLE, "Market Order ( MKT )"},
    {IDS_HELP_MARKET,
     "A market order does not specify a price; it is executed at the best possible price available. A market "
     "order can keep you from 'chasing' a market."},
    {IDS_HELP_MOO_TITLE, "Market On Open ( MOO )"},
    {IDS_HELP_MOO,
     "This is an order that you wish to be executed during the opening range of trading at the best possible "
     "price obtainable within the opening range."},
    {IDS_HELP_MOC_TITLE, "Market On Close ( MOC )"},
    {IDS_HELP_MOC,
     "Market On Close orders are filled during the final minutes of the day\u2019s trading at whatever price "
     "is available."},
    {IDS_HELP_STOP_TITLE, "Stop Order ( STP )"},
    {IDS_HELP_STOP,
     "Place a buy stop order above the market price; place a sell stop order below the market price. A stop "
     "order becomes a MARKET ORDER when the specified price is reached.\r\n\r\nKovalis has the ability to "
     "automatically trail your stop order behind the current market price by a specified amount."},
    {IDS_HELP_GTC_TITLE, "Good Till Cancelled ( GTC )"},
    {IDS_HELP_GTC,
     "An order that is Good Till Cancelled (GTC) will be left until either cancelled by the client or "
     "executed by the broker."},
    {IDS_HELP_OCO_TITLE, "One Cancels Other ( OCO )"},
    {IDS_HELP_OCO,
     "This is a combination of two orders written on one order ticket. Once one side of the order is filled, "
     "the remaining side of the order is cancelled.\r\n\r\nBy placing both instructions on one order, rather "
     "than two separate tickets, you eliminate the possibility of a double fill, and helps reduce "
     "slippage.\r\n\r\nKovalis has the ability to automatically trail your OCO stop order behind the current "
     "market price by a specified amount."},
};

struct HelpTopic {
    int title;
    int text;
};
// The help list shows these titles in this order, and a position in the list is the index into
// this array, so reordering here reorders the titles and their texts together.
constexpr HelpTopic kHelpTopics[] = {
    {IDS_HELP_LIMIT_TITLE, IDS_HELP_LIMIT},   {IDS_HELP_MIT_TITLE, IDS_HELP_MIT},
    {IDS_HELP_MARKET_TITLE, IDS_HELP_MARKET}, {IDS_HELP_MOO_TITLE, IDS_HELP_MOO},
    {IDS_HELP_MOC_TITLE, IDS_HELP_MOC},       {IDS_HELP_STOP_TITLE, IDS_HELP_STOP},
    {IDS_HELP_OCO_TITLE, IDS_HELP_OCO},       {IDS_HELP_GTC_TITLE, IDS_HELP_GTC},
};

// Opened by the "More Information" button.
constexpr char kManualPage[] = "https://www.kovalis.com/manual/futures/types_orders.html";

// FillLists walks every value from kMarket to kStop, and the range tests treat each kind from
// kMarketIfTouched to kStop as priced. These values are therefore taken to run in this order, with
// Market lowest.
constexpr int kMarket = static_cast<int>(TRAPI::OrderKind::Market);
constexpr int kMarketIfTouched = static_cast<int>(TRAPI::OrderKind::MarketIfTouched);
constexpr int kLimit = static_cast<int>(TRAPI::OrderKind::Limit);
constexpr int kStop = static_cast<int>(TRAPI::OrderKind::Stop);
// The listed trailing kinds are 1 to 8; 9 is never listed but is stored in place of 3 when the
// filter box is checked.
constexpr int kPriceBarsTrail = 3;
constexpr int kFilteredPriceBarsTrail = 9;

// Message captions for refused input and for a failed send.
constexpr char kIncorrectOrder[] = "Incorrect Order";
constexpr char kOrderNotPlaced[] = "Order Not Placed";

// The kinds whose trailing needs no amount (ATR, PSAR, zig-zag, blue light).
bool TrailsWithoutAmount(int kind) {
    // The amount edit is disabled for these kinds, and ReadInput then skips reading an amount.
    return kind >= 4 && kind <= 7;
}

// A price the user typed: a number above 0, nothing else.
std::optional<double> ReadPrice(const std::string& text) {
    // Text that does not parse, 0 and negative prices all give nullopt, for example "abc", "0" or
    // "-1.5".
    const std::optional<double> price = plat::ParseDouble(text);
    return price && *price > 0.0 ? price : std::nullopt;
}

}  // namespace

// The controls of one trailing leg and the setting that remembers its kind.
struct OrderPlacement::TrailControls {
    // Control ids of the leg's trail check box, kind list, amount edit, break-even box and filter
    // box.
    int check;
    int list;
    int amount;
    int breakEven;
    int filter;
    // Written on every kind change and read to preselect the list when the leg has no trailing of
    // its own.
    const foundation::Setting<std::int32_t>& lastKind;
};

// Entry trailing is leg 0 of the order; when the whole order is edited, the stop's trailing is leg
// 1.
const OrderPlacement::TrailControls OrderPlacement::kEntryTrail{
    IDC_OP_ENTRY_TRAIL,      IDC_OP_ENTRY_TRAIL_KIND, IDC_OP_ENTRY_TRAIL_AMOUNT,
    IDC_OP_ENTRY_BREAK_EVEN, IDC_OP_ENTRY_FILTER,     kEntryTrailKindSetting};
const OrderPlacement::TrailControls OrderPlacement::kStopTrail{
    IDC_OP_STOP_TRAIL,      IDC_OP_STOP_TRAIL_KIND, IDC_OP_STOP_TRAIL_AMOUNT,
    IDC_OP_STOP_BREAK_EVEN, IDC_OP_STOP_FILTER,     kStopTrailKindSetting};

// What OK reads from the form once every field is known to be usable.
struct OrderPlacement::Input {
    // The order kind to set; a leg mode forces Stop or Limit.
    int kind = 0;
    double price = 0.0;
    int quantity = 0;
    double limitPrice = 0.0;
    double stopPrice = 0.0;
    // The trailing amounts stay 0 when their edit is disabled or their leg does not trail.
    double entryAmount = 0.0;
    double stopAmount = 0.0;
};

void RegisterOrderPlacementStrings() {
    plat::Resources::AddStrings(kStrings);
}

// The back-end is held weakly, so every use locks it. A back-end that is gone leaves the form
// locked and OK doing nothing, and missing chart minutes have the same effect.
OrderPlacement::OrderPlacement(TRAPI::DrawnOrder order, std::weak_ptr<TRAPI::TradingApi> api,
                               std::optional<int> activeChartMinutes, QWidget* parent)
    : Dialog(kOrderPlacementTemplate, parent),
      m_order(std::move(order)),
      m_api(std::move(api)),
      m_chartMinutes(activeChartMinutes) {
    // Registered before FillLists or the help handler load any string from kStrings.
    RegisterOrderPlacementStrings();
    AddMessageMap<OrderPlacement>({
        {IDC_OP_ORDER_TYPE, CBN_SELCHANGE, &OrderPlacement::OnOrderTypeChanged},
        {IDC_OP_ENTRY_TRAIL_KIND, CBN_SELCHANGE, &OrderPlacement::OnEntryTrailKindChanged},
        {IDC_OP_STOP_TRAIL_KIND, CBN_SELCHANGE, &OrderPlacement::OnStopTrailKindChanged},
        {IDC_OP_ENTRY_TRAIL, BN_CLICKED, &OrderPlacement::OnEntryTrailClicked},
        {IDC_OP_STOP_TRAIL, BN_CLICKED, &OrderPlacement::OnStopTrailClicked},
        {IDC_OP_STOP, BN_CLICKED, &OrderPlacement::OnStopClicked},
        {IDC_OP_LIMIT, BN_CLICKED, &OrderPlacement::OnLimitClicked},
        {IDC_OP_HELP, BN_CLICKED, &OrderPlacement::OnHelpToggle},
        {IDC_OP_HELP_TOPIC, CBN_SELCHANGE, &OrderPlacement::OnHelpTopicChanged},
        {IDC_OP_MORE_INFO, BN_CLICKED, &OrderPlacement::OnMoreInformation},
    });
}

// Converts the expanded template height (346) or the collapsed height (193) from dialog units to
// pixels with the dialog's base units.
int OrderPlacement::WindowHeight(bool expanded) const {
    return plat::DialogUnitsToPixelsY(expanded ? kOrderPlacementTemplate.size.cy : kCollapsedHeight,
                                      BaseUnits());
}

// Keeps the surface at the top left and fixes the window to its width and to the height of the
// current expansion.
void OrderPlacement::PlaceSurface(QWidget& surface) {
    surface.move(0, 0);
    setFixedSize(surface.width(), WindowHeight(m_expanded));
}

bool OrderPlacement::OnInitDialog() {
    Dialog::OnInitDialog();
    // The spin keeps the quantity between kMinQuantity and kMaxQuantity; ReadInput checks the
    // typed text separately.
    UpDown(IDC_OP_QUANTITY_SPIN).SetRange(kMinQuantity, kMaxQuantity);
    // The lists are filled first because the type selection, the help text and ShowTrailKind below
    // all look up entries in them.
    FillLists();

    const std::shared_ptr<TRAPI::TradingApi> api = m_api.lock();
    // Without a back-end or a chart nothing can be edited; OnOK returns early on the same test.
    if (!api || !m_chartMinutes) {
        LockForm();
        return true;
    }
    const foundation::MarketTraits& traits = api->Traits();
    const std::string symbol = m_order.GetSymbol();

    // With stop-limit orders, a stop order that holds only a limit is edited as its stop leg.
    // Without them, an OCO order is edited as its stop or limit leg according to its kind. Any
    // other order keeps the mode it had.
    if (traits.stopLimitOrders) {
        if (m_order.GetOrderKind() == kStop && m_order.HasLimit() && !m_order.HasStop()) {
            m_mode = kStopOrder;
        }
    } else if (m_order.IsOco()) {
        m_mode = m_order.GetOrderKind() == kStop ? kStopOrder : kLimitOrder;
    }

    // A filled order shows its exit point and any other order its drawn entry point; the quantity
    // and rate shown come from that point.
    const bool filled = m_order.IsFilledAt(plat::OleDate(0.0));
    const TRAPI::OrderPoint point = filled ? m_order.GetExitPoint() : m_order.GetDrawnEntryPoint();
    const bool fullOrder = m_mode == kFullOrder;
    // Side and type can change only for a local, unfilled order that is edited whole.
    for (const int id : {IDC_OP_BUY, IDC_OP_SELL, IDC_OP_ORDER_TYPE}) {
        EnableWindow(id, m_order.IsLocal() && !filled && fullOrder);
    }
    for (const int id : {IDC_OP_QUANTITY, IDC_OP_QUANTITY_SPIN, IDC_OP_RATE}) {
        EnableWindow(id, !filled && fullOrder);
    }
    // Turned on unconditionally; the checks and Show calls below turn off what does not apply.
    for (const int id :
         {IDC_OP_LIMIT, IDC_OP_LIMIT_PRICE, IDC_OP_STOP, IDC_OP_STOP_PRICE, IDC_OP_ENTRY_TRAIL_AMOUNT,
          IDC_OP_STOP_TRAIL_AMOUNT, IDC_OP_ENTRY_TRAIL_KIND, IDC_OP_STOP_TRAIL_KIND, IDC_OP_HELD_LOCALLY}) {
        EnableWindow(id, true);
    }
    // Under FIFO rules, where stop and limit are allowed only on market orders, a non-market order
    // cannot carry a limit or a stop.
    if (traits.fifoRules && api->IsStopLimitMarketOnly() && m_order.GetDrawnOrderKind() != kMarket) {
        for (const int id : {IDC_OP_LIMIT, IDC_OP_LIMIT_PRICE, IDC_OP_STOP, IDC_OP_STOP_PRICE}) {
            EnableWindow(id, false);
        }
    }

    const bool orderOptions = api->HasOrderOptions(symbol);
    // GTC is offered only where the symbol has order options and the order has no limit, no stop
    // and no fill. It shows checked only when the order has the flag and the options exist.
    EnableWindow(IDC_OP_GTC, orderOptions && !m_order.HasLimit() && !m_order.HasStop() && !filled);
    CheckDlgButton(IDC_OP_GTC, m_order.IsDrawnGoodTillCancel() && orderOptions ? BST_CHECKED : BST_UNCHECKED);
    // The OCO label is lit for an order with both a limit and a stop, and always in a leg mode.
    EnableWindow(IDC_OP_OCO, (m_order.HasLimit() && m_order.HasStop()) || !fullOrder);

    // Clamped so %.*f always gets a precision from 0 to kMaxPriceDecimals; a reported -1 prints
    // with 0 decimals.
    const int decimals = std::clamp(api->GetPriceDecimals(symbol), 0, foundation::kMaxPriceDecimals);
    CheckRadioButton(IDC_OP_BUY, IDC_OP_SELL, m_order.IsDrawnBuy() ? IDC_OP_BUY : IDC_OP_SELL);
    SetDlgItemText(IDC_OP_QUANTITY, plat::StrFormat("%d", point.quantity));
    SetDlgItemText(IDC_OP_SYMBOL, symbol);
    // In a leg mode the point price goes into the stop or limit edit instead (ShowStop,
    // ShowLimit), so the rate stays blank.
    SetDlgItemText(IDC_OP_RATE, fullOrder ? plat::StrFormat("%.*f", decimals, point.price) : std::string());
    CheckDlgButton(IDC_OP_ENTRY_BREAK_EVEN, m_order.GetDrawnLegFlag(0) ? BST_CHECKED : BST_UNCHECKED);

    // ShowStop and ShowEntryTrailing set the trail check boxes that the ShowTrailKind calls read,
    // so they must run first. In stop mode the stop's trailing is leg 0.
    ShowStop(m_order.GetDrawnStopPrice(), point.price, decimals);
    ShowEntryTrailing();
    ShowLimit(point.price, decimals);
    ShowTrailKind(kEntryTrail, IsDlgButtonChecked(IDC_OP_ENTRY_TRAIL) == BST_CHECKED, 0);
    ShowTrailKind(kStopTrail, IsDlgButtonChecked(IDC_OP_STOP_TRAIL) == BST_CHECKED,
                  m_mode == kStopOrder ? 0 : 1);

    // A leg mode shows Market in the type list; otherwise the list shows the order's drawn kind,
    // found by its text.
    const int shownKind = fullOrder ? m_order.GetDrawnOrderKind() : kMarket;
    Combo(IDC_OP_ORDER_TYPE)
        .SetCurSel(Combo(IDC_OP_ORDER_TYPE).FindStringExact(-1, OrderKindText(shownKind, false)));
    // Only an order that is not local can show as held locally.
    CheckDlgButton(IDC_OP_HELD_LOCALLY,
                   !m_order.IsLocal() && m_order.IsDrawnHeldLocally() ? BST_CHECKED : BST_UNCHECKED);
    // Enables the rate and trailing controls the selected type allows; with nothing selected (-1)
    // it changes nothing.
    ApplyOrderType(SelectedKind(IDC_OP_ORDER_TYPE));

    // When the back-end keeps the quantity of a sent order, that quantity and the held-locally box
    // are frozen. ReadInput then accepts the quantity even above kMaxQuantity.
    if (traits.sentQuantityFixed && !m_order.IsLocal() && !m_order.IsHeldLocally()) {
        for (const int id : {IDC_OP_QUANTITY, IDC_OP_QUANTITY_SPIN, IDC_OP_HELD_LOCALLY}) {
            EnableWindow(id, false);
        }
    }
    return true;
}

// The type list holds only the kinds the back-end allows, each with its kind as item data, so
// SelectedKind returns a kind rather than a list position.
void OrderPlacement::FillLists() {
    if (const std::shared_ptr<TRAPI::TradingApi> api = m_api.lock()) {
        plat::ComboBoxControl& types = Combo(IDC_OP_ORDER_TYPE);
        for (int kind = kMarket; kind <= kStop; ++kind) {
            if (api->IsOrderKindAllowed(static_cast<TRAPI::OrderKind>(kind))) {
                types.SetItemData(types.AddString(OrderKindText(kind, false)),
                                  static_cast<std::uintptr_t>(kind));
            }
        }
    }
    plat::ComboBoxControl& topics = Combo(IDC_OP_HELP_TOPIC);
    for (int i = 0; i < static_cast<int>(std::size(kHelpTopics)); ++i) {
        topics.InsertString(i, plat::Resources::LoadString(kHelpTopics[i].title));
    }
    // Selects the first topic and shows its text by calling the handler directly.
    topics.SetCurSel(0);
    OnHelpTopicChanged();
    for (const int listId : {IDC_OP_ENTRY_TRAIL_KIND, IDC_OP_STOP_TRAIL_KIND}) {
        plat::ComboBoxControl& list = Combo(listId);
        // Both trail lists get kinds 1 to 8, each with its kind as item data.
        for (int kind = 1; kind <= 8; ++kind) {
            list.SetItemData(list.AddString(TrailingStopKindText(kind)), static_cast<std::uintptr_t>(kind));
        }
    }
}

// OK, Cancel, the help controls, GTC and the OCO label are not in this list and keep their state.
void OrderPlacement::LockForm() {
    for (const int id : {IDC_OP_BUY,
                         IDC_OP_SELL,
                         IDC_OP_QUANTITY,
                         IDC_OP_QUANTITY_SPIN,
                         IDC_OP_ORDER_TYPE,
                         IDC_OP_RATE,
                         IDC_OP_LIMIT,
                         IDC_OP_LIMIT_PRICE,
                         IDC_OP_STOP,
                         IDC_OP_STOP_PRICE,
                         IDC_OP_ENTRY_TRAIL,
                         IDC_OP_ENTRY_TRAIL_KIND,
                         IDC_OP_ENTRY_TRAIL_AMOUNT,
                         IDC_OP_STOP_TRAIL,
                         IDC_OP_STOP_TRAIL_KIND,
                         IDC_OP_STOP_TRAIL_AMOUNT,
                         IDC_OP_HELD_LOCALLY,
                         IDC_OP_ENTRY_BREAK_EVEN,
                         IDC_OP_STOP_BREAK_EVEN,
                         IDC_OP_ENTRY_FILTER,
                         IDC_OP_STOP_FILTER}) {
        EnableWindow(id, false);
    }
}

// The stop box is checked when the order has a stop price or is edited as its stop leg. Its edit
// then shows the point price in stop mode and the stop price otherwise. A trailing kind on the
// stop leg checks the trail box, the break-even flag and, for kind 9, the filter box. It then
// returns with the trail list and amount left as OnInitDialog enabled them. Without a trailing
// kind the stop's trail controls are disabled.
void OrderPlacement::ShowStop(double stopPrice, double pointPrice, int decimals) {
    const int stopLeg = m_mode == kStopOrder ? 0 : 1;
    if (stopPrice > 0.0 || m_mode == kStopOrder) {
        EnableWindow(IDC_OP_STOP_TRAIL, true);
        CheckDlgButton(IDC_OP_STOP, BST_CHECKED);
        SetDlgItemText(IDC_OP_STOP_PRICE,
                       plat::StrFormat("%.*f", decimals, m_mode == kStopOrder ? pointPrice : stopPrice));
        const int kind = m_order.GetDrawnLegKind(stopLeg);
        if (kind != 0) {
            CheckDlgButton(IDC_OP_STOP_TRAIL, BST_CHECKED);
            EnableWindow(IDC_OP_STOP_BREAK_EVEN, true);
            CheckDlgButton(IDC_OP_STOP_BREAK_EVEN,
                           m_order.GetDrawnLegFlag(stopLeg) ? BST_CHECKED : BST_UNCHECKED);
            EnableWindow(IDC_OP_STOP_FILTER, true);
            CheckDlgButton(IDC_OP_STOP_FILTER, kind == kFilteredPriceBarsTrail ? BST_CHECKED : BST_UNCHECKED);
            return;
        }
        CheckDlgButton(IDC_OP_STOP_BREAK_EVEN, BST_UNCHECKED);
        CheckDlgButton(IDC_OP_STOP_TRAIL, BST_UNCHECKED);
    } else {
        CheckDlgButton(IDC_OP_STOP, BST_UNCHECKED);
        CheckDlgButton(IDC_OP_STOP_BREAK_EVEN, BST_UNCHECKED);
        CheckDlgButton(IDC_OP_STOP_TRAIL, BST_UNCHECKED);
        EnableWindow(IDC_OP_STOP_TRAIL, false);
    }
    for (const int id :
         {IDC_OP_STOP_TRAIL_AMOUNT, IDC_OP_STOP_TRAIL_KIND, IDC_OP_STOP_BREAK_EVEN, IDC_OP_STOP_FILTER}) {
        EnableWindow(id, false);
    }
    CheckDlgButton(IDC_OP_STOP_FILTER, BST_UNCHECKED);
}

// Entry trailing shows only for a stop order with a trailing kind on leg 0, and never in stop
// mode. There leg 0 is the stop leg's own trailing, and the entry trail box is disabled.
void OrderPlacement::ShowEntryTrailing() {
    const int kind = m_order.GetDrawnLegKind(0);
    if (m_order.GetDrawnOrderKind() == kStop && kind != 0 && m_mode != kStopOrder) {
        CheckDlgButton(IDC_OP_ENTRY_TRAIL, BST_CHECKED);
        EnableWindow(IDC_OP_ENTRY_BREAK_EVEN, true);
        CheckDlgButton(IDC_OP_ENTRY_BREAK_EVEN, m_order.GetDrawnLegFlag(0) ? BST_CHECKED : BST_UNCHECKED);
        EnableWindow(IDC_OP_ENTRY_FILTER, true);
        CheckDlgButton(IDC_OP_ENTRY_FILTER, kind == kFilteredPriceBarsTrail ? BST_CHECKED : BST_UNCHECKED);
        return;
    }
    if (m_mode == kStopOrder) {
        EnableWindow(IDC_OP_ENTRY_TRAIL, false);
    }
    CheckDlgButton(IDC_OP_ENTRY_TRAIL, BST_UNCHECKED);
    CheckDlgButton(IDC_OP_ENTRY_BREAK_EVEN, BST_UNCHECKED);
    for (const int id :
         {IDC_OP_ENTRY_TRAIL_AMOUNT, IDC_OP_ENTRY_TRAIL_KIND, IDC_OP_ENTRY_BREAK_EVEN, IDC_OP_ENTRY_FILTER}) {
        EnableWindow(id, false);
    }
    CheckDlgButton(IDC_OP_ENTRY_FILTER, BST_UNCHECKED);
}

// The limit box is checked when the order has a limit price or is edited as its limit leg; in that
// mode the edit shows the point price.
void OrderPlacement::ShowLimit(double pointPrice, int decimals) {
    const double limitPrice = m_order.GetDrawnLimitPrice();
    if (limitPrice > 0.0 || m_mode == kLimitOrder) {
        CheckDlgButton(IDC_OP_LIMIT, BST_CHECKED);
        SetDlgItemText(IDC_OP_LIMIT_PRICE,
                       plat::StrFormat("%.*f", decimals, m_mode == kLimitOrder ? pointPrice : limitPrice));
    } else {
        CheckDlgButton(IDC_OP_LIMIT, BST_UNCHECKED);
    }
}

// A leg not in use preselects the kind last chosen for this list, from the setting. A leg in use
// shows its own kind and amount: kinds 1 and 2 with two decimals (1.5 shows "1.50"), 3 and 9 with
// one, and kind 8 as a whole number. Kinds 4 to 7 get an empty, disabled amount.
void OrderPlacement::ShowTrailKind(const TrailControls& trail, bool inUse, int leg) {
    int kind = trail.lastKind.Read();
    if (inUse) {
        kind = m_order.GetDrawnLegKind(leg);
        const double amount = m_order.GetDrawnLegPrice(leg);
        std::string text;
        if (kind == 1 || kind == 2) {
            text = plat::StrFormat("%.2f", amount);
        } else if (kind == kPriceBarsTrail || kind == kFilteredPriceBarsTrail) {
            text = plat::StrFormat("%.1f", amount);
        } else if (kind == 8) {
            // Clamped to the int range so the cast is defined for any stored amount; 3e10 shows as
            // 2147483647.
            text = plat::StrFormat("%d", static_cast<int>(std::clamp(amount, -2147483648.0, 2147483647.0)));
        } else if (TrailsWithoutAmount(kind)) {
            EnableWindow(trail.amount, false);
        }
        SetDlgItemText(trail.amount, text);
    }
    // Kind 9 has no list entry and selects 3; its filter box is set by ShowStop or
    // ShowEntryTrailing. A kind with no entry leaves the selection as it was.
    const int listed = kind == kFilteredPriceBarsTrail ? kPriceBarsTrail : kind;
    plat::ComboBoxControl& list = Combo(trail.list);
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list.GetItemData(i) == static_cast<std::uintptr_t>(listed)) {
            list.SetCurSel(i);
            break;
        }
    }
}

// Only the kinds from Market to Stop change anything. Market drops held-locally, the rate and
// entry trailing, and Stop also offers entry trailing.
void OrderPlacement::ApplyOrderType(int kind) {
    if (kind == kMarket) {
        CheckDlgButton(IDC_OP_HELD_LOCALLY, BST_UNCHECKED);
        for (const int id : {IDC_OP_HELD_LOCALLY, IDC_OP_RATE, IDC_OP_ENTRY_TRAIL, IDC_OP_ENTRY_TRAIL_KIND,
                             IDC_OP_ENTRY_TRAIL_AMOUNT, IDC_OP_ENTRY_BREAK_EVEN, IDC_OP_ENTRY_FILTER}) {
            EnableWindow(id, false);
        }
    } else if (kind >= kMarketIfTouched && kind <= kStop) {
        EnableWindow(IDC_OP_HELD_LOCALLY, true);
        EnableWindow(IDC_OP_RATE, true);
        if (kind == kStop) {
            EnableWindow(IDC_OP_ENTRY_TRAIL, true);
        }
    }
}

// Returns the item data, that is the order or trailing kind, or -1 when nothing is selected.
int OrderPlacement::SelectedKind(int listId) const {
    const plat::ComboBoxControl& list = Combo(listId);
    const int selected = list.GetCurSel();
    return selected == CB_ERR ? -1 : static_cast<int>(list.GetItemData(selected));
}

// The list shows 3 for both; a checked filter box turns it into 9.
int OrderPlacement::TrailKindOf(const TrailControls& trail) const {
    const int kind = SelectedKind(trail.list);
    return kind == kPriceBarsTrail && IsDlgButtonChecked(trail.filter) == BST_CHECKED
               ? kFilteredPriceBarsTrail
               : kind;
}

// Runs when the user picks another type and sets held-locally and the rate to match. Under FIFO
// rules, where stop and limit are allowed only on market orders, it opens the limit and stop for
// Market, and clears and closes them for the other kinds. Entry trailing then follows the type.
void OrderPlacement::OnOrderTypeChanged() {
    const std::shared_ptr<TRAPI::TradingApi> api = m_api.lock();
    if (!api) {
        return;
    }
    const int kind = SelectedKind(IDC_OP_ORDER_TYPE);
    if (api->Traits().ordersHeldLocally) {
        // The simulator keeps every order itself until it fills.
        CheckDlgButton(IDC_OP_HELD_LOCALLY, BST_CHECKED);
        EnableWindow(IDC_OP_HELD_LOCALLY, false);
    } else {
        const bool stopLimitMarketOnly = api->Traits().fifoRules && api->IsStopLimitMarketOnly();
        if (kind == kMarket) {
            CheckDlgButton(IDC_OP_HELD_LOCALLY, BST_UNCHECKED);
            EnableWindow(IDC_OP_HELD_LOCALLY, false);
            EnableWindow(IDC_OP_RATE, false);
            if (stopLimitMarketOnly) {
                for (const int id : {IDC_OP_LIMIT, IDC_OP_LIMIT_PRICE, IDC_OP_STOP, IDC_OP_STOP_PRICE}) {
                    EnableWindow(id, true);
                }
            }
        } else if (kind >= kMarketIfTouched && kind <= kStop) {
            EnableWindow(IDC_OP_HELD_LOCALLY, true);
            EnableWindow(IDC_OP_RATE, true);
            if (stopLimitMarketOnly) {
                CheckDlgButton(IDC_OP_LIMIT, BST_UNCHECKED);
                CheckDlgButton(IDC_OP_STOP, BST_UNCHECKED);
                for (const int id : {IDC_OP_LIMIT, IDC_OP_LIMIT_PRICE, IDC_OP_STOP, IDC_OP_STOP_PRICE}) {
                    EnableWindow(id, false);
                }
            }
        }
    }
    // Only a Stop entry trails, and its trail controls follow the trail box.
    if (kind == kMarket || kind == kMarketIfTouched || kind == kLimit) {
        for (const int id : {IDC_OP_ENTRY_BREAK_EVEN, IDC_OP_ENTRY_TRAIL, IDC_OP_ENTRY_TRAIL_KIND,
                             IDC_OP_ENTRY_TRAIL_AMOUNT, IDC_OP_ENTRY_FILTER}) {
            EnableWindow(id, false);
        }
    } else if (kind == kStop) {
        EnableWindow(IDC_OP_ENTRY_TRAIL, true);
        const bool trailing = IsDlgButtonChecked(IDC_OP_ENTRY_TRAIL) == BST_CHECKED;
        for (const int id : {IDC_OP_ENTRY_TRAIL_KIND, IDC_OP_ENTRY_TRAIL_AMOUNT, IDC_OP_ENTRY_BREAK_EVEN,
                             IDC_OP_ENTRY_FILTER}) {
            EnableWindow(id, trailing);
        }
    }
}

// Unchecking disables the list, amount and filter. Checking with no kind selected picks the second
// item and an amount of "5". The amount edit then opens unless the kind trails without an amount,
// and the filter opens only for kind 3.
void OrderPlacement::TrailClicked(const TrailControls& trail) {
    if (IsDlgButtonChecked(trail.check) != BST_CHECKED) {
        for (const int id : {trail.list, trail.amount, trail.filter}) {
            EnableWindow(id, false);
        }
        return;
    }
    EnableWindow(trail.breakEven, true);
    EnableWindow(trail.list, true);
    plat::ComboBoxControl& list = Combo(trail.list);
    if (list.GetCurSel() == CB_ERR) {
        list.SetCurSel(1);
        SetDlgItemText(trail.amount, "5");
    }
    const int kind = SelectedKind(trail.list);
    EnableWindow(trail.amount, !TrailsWithoutAmount(kind));
    EnableWindow(trail.filter, kind == kPriceBarsTrail);
}

// The chosen kind is stored so the next dialog preselects it in this list for a leg that does not
// trail yet.
void OrderPlacement::TrailKindChanged(const TrailControls& trail) {
    const int kind = SelectedKind(trail.list);
    EnableWindow(trail.amount, !TrailsWithoutAmount(kind));
    EnableWindow(trail.filter, kind == kPriceBarsTrail);
    trail.lastKind.Write(kind);
}

void OrderPlacement::OnEntryTrailClicked() {
    TrailClicked(kEntryTrail);
}

void OrderPlacement::OnStopTrailClicked() {
    TrailClicked(kStopTrail);
}

void OrderPlacement::OnEntryTrailKindChanged() {
    TrailKindChanged(kEntryTrail);
}

void OrderPlacement::OnStopTrailKindChanged() {
    TrailKindChanged(kStopTrail);
}

// Unchecking the stop turns off its trailing controls and the OCO label. Checking it lights OCO
// only when the limit is checked too, and the trailing controls follow the stop trail box.
void OrderPlacement::OnStopClicked() {
    if (IsDlgButtonChecked(IDC_OP_STOP) != BST_CHECKED) {
        for (const int id : {IDC_OP_STOP_TRAIL, IDC_OP_STOP_BREAK_EVEN, IDC_OP_OCO, IDC_OP_STOP_TRAIL_KIND,
                             IDC_OP_STOP_TRAIL_AMOUNT, IDC_OP_STOP_FILTER}) {
            EnableWindow(id, false);
        }
        return;
    }
    EnableWindow(IDC_OP_OCO, IsDlgButtonChecked(IDC_OP_LIMIT) == BST_CHECKED);
    EnableWindow(IDC_OP_STOP_TRAIL, true);
    const bool trailing = IsDlgButtonChecked(IDC_OP_STOP_TRAIL) == BST_CHECKED;
    for (const int id :
         {IDC_OP_STOP_TRAIL_KIND, IDC_OP_STOP_TRAIL_AMOUNT, IDC_OP_STOP_BREAK_EVEN, IDC_OP_STOP_FILTER}) {
        EnableWindow(id, trailing);
    }
}

void OrderPlacement::OnLimitClicked() {
    EnableWindow(IDC_OP_OCO, IsDlgButtonChecked(IDC_OP_LIMIT) == BST_CHECKED &&
                                 IsDlgButtonChecked(IDC_OP_STOP) == BST_CHECKED);
}

// An index outside the topics, such as CB_ERR (-1) with nothing selected, leaves the text as it
// is.
void OrderPlacement::OnHelpTopicChanged() {
    const int topic = Combo(IDC_OP_HELP_TOPIC).GetCurSel();
    if (topic < 0 || topic >= static_cast<int>(std::size(kHelpTopics))) {
        return;
    }
    m_helpText = plat::Resources::LoadString(kHelpTopics[topic].text);
    SetDlgItemText(IDC_OP_HELP_TEXT, m_helpText);
}

// Switches between the collapsed and expanded heights and re-centres the window over its owner's
// window, if it has one.
void OrderPlacement::OnHelpToggle() {
    m_expanded = !m_expanded;
    SetDlgItemText(IDC_OP_HELP, m_expanded ? "Help <<<" : "Help >>>");
    setFixedSize(width(), WindowHeight(m_expanded));
    if (QWidget* owner = parentWidget()) {
        move(owner->window()->frameGeometry().center() - rect().center());
    }
}

void OrderPlacement::OnMoreInformation() {
    plat::OpenUrl(kManualPage);
}

// Only shows the warning; the callers then move the focus and stop.
void OrderPlacement::Refuse(const std::string& text, const std::string& caption) {
    plat::Services::GetPrompter().MessageBox(text, caption, MB_OK | MB_ICONWARNING);
}

// Checks the fields in a fixed order: type, quantity, entry price, limit, stop, then the trailing
// amounts. The first bad field is refused, gets the focus and ends the read with nullopt. Prices
// that are unchecked or unused in the mode are not read.
std::optional<OrderPlacement::Input> OrderPlacement::ReadInput() {
    Input input;
    // A leg mode fixes the kind to Stop or Limit, whatever the type list shows.
    input.kind = m_mode == kStopOrder    ? kStop
                 : m_mode == kLimitOrder ? kLimit
                                         : SelectedKind(IDC_OP_ORDER_TYPE);
    if (input.kind < 0) {
        Refuse("Please choose an order type.", kIncorrectOrder);
        GotoDlgCtrl(IDC_OP_ORDER_TYPE);
        return std::nullopt;
    }

    const std::string quantityText = GetDlgItemText(IDC_OP_QUANTITY);
    const std::optional<long> quantity = plat::ParseLong(quantityText);
    // A quantity the user cannot edit is the order's own and taken as it is.
    const bool quantityEditable = GetDlgItem(IDC_OP_QUANTITY)->isEnabled();
    // The quantity must be at least 1 and fit in an int, so "0" and "-3" are refused. The
    // kMaxQuantity limit applies only while the edit is enabled, so a frozen quantity above it is
    // accepted.
    if (!quantity || *quantity < 1 || (quantityEditable && *quantity > kMaxQuantity) ||
        *quantity > std::numeric_limits<int>::max()) {
        Refuse(plat::StrFormat("The quantity \"%s\" is not a whole number from %d to %d.",
                               quantityText.c_str(), kMinQuantity, kMaxQuantity),
               kIncorrectOrder);
        GotoDlgCtrl(IDC_OP_QUANTITY);
        return std::nullopt;
    }
    input.quantity = static_cast<int>(*quantity);

    struct PriceField {
        int id;
        const char* name;
    };
    // The entry price is read from the stop edit in stop mode, from the limit edit in limit mode
    // and from the rate otherwise.
    const PriceField entryField = m_mode == kStopOrder    ? PriceField{IDC_OP_STOP_PRICE, "stop price"}
                                  : m_mode == kLimitOrder ? PriceField{IDC_OP_LIMIT_PRICE, "limit price"}
                                                          : PriceField{IDC_OP_RATE, "rate"};
    const auto readPrice = [this](const PriceField& field, double& price) {
        const std::string text = GetDlgItemText(field.id);
        const std::optional<double> value = ReadPrice(text);
        if (!value) {
            Refuse(plat::StrFormat("The %s \"%s\" is not a price above 0.", field.name, text.c_str()),
                   kIncorrectOrder);
            GotoDlgCtrl(field.id);
            return false;
        }
        price = *value;
        return true;
    };
    // Market orders carry no price of the user's: without one the order keeps its own.
    const bool priced = m_mode != kFullOrder || input.kind >= kMarketIfTouched;
    if (priced) {
        if (!readPrice(entryField, input.price)) {
            return std::nullopt;
        }
    } else {
        // A Market order edited whole takes a valid rate if one is typed, else the order's drawn
        // entry price, and is never refused for it.
        input.price = ReadPrice(GetDlgItemText(IDC_OP_RATE)).value_or(m_order.GetDrawnEntryPoint().price);
    }
    // In limit mode the limit edit already holds the entry price, so it is not read twice; the
    // same holds for the stop in stop mode.
    if (IsDlgButtonChecked(IDC_OP_LIMIT) == BST_CHECKED && m_mode != kLimitOrder &&
        !readPrice({IDC_OP_LIMIT_PRICE, "limit price"}, input.limitPrice)) {
        return std::nullopt;
    }
    if (IsDlgButtonChecked(IDC_OP_STOP) == BST_CHECKED && m_mode != kStopOrder &&
        !readPrice({IDC_OP_STOP_PRICE, "stop price"}, input.stopPrice)) {
        return std::nullopt;
    }

    // A disabled amount leaves the amount at 0. A negative or unparsable amount is refused, and 0
    // is accepted.
    const auto readAmount = [this](const TrailControls& trail, double& amount) {
        if (!GetDlgItem(trail.amount)->isEnabled()) {
            return true;  // the kind trails without an amount
        }
        const std::string text = GetDlgItemText(trail.amount);
        const std::optional<double> value = plat::ParseDouble(text);
        if (!value || *value < 0.0) {
            Refuse(plat::StrFormat("The trailing amount \"%s\" is not a number of 0 or more.", text.c_str()),
                   kIncorrectOrder);
            GotoDlgCtrl(trail.amount);
            return false;
        }
        amount = *value;
        return true;
    };
    // Entry trailing counts only for a Stop entry.
    if (IsDlgButtonChecked(IDC_OP_ENTRY_TRAIL) == BST_CHECKED && input.kind == kStop &&
        !readAmount(kEntryTrail, input.entryAmount)) {
        return std::nullopt;
    }
    // The stop amount is read when the stop box is checked or in stop mode, the same test OnOK
    // uses to set the stop trailing.
    if (IsDlgButtonChecked(IDC_OP_STOP_TRAIL) == BST_CHECKED &&
        (IsDlgButtonChecked(IDC_OP_STOP) == BST_CHECKED || m_mode == kStopOrder) &&
        !readAmount(kStopTrail, input.stopAmount)) {
        return std::nullopt;
    }
    return input;
}

// Writes the leg's amount, the chart minutes, the kind (9 for filtered price bars) and the
// break-even box into the order.
void OrderPlacement::SetTrailLeg(int leg, const TrailControls& trail, double amount, int minutes) {
    m_order.SetLegPrice(leg, amount);
    m_order.SetLegTimeFrame(leg, minutes);
    m_order.SetLegKind(leg, TrailKindOf(trail));
    m_order.SetLegFlag(leg, IsDlgButtonChecked(trail.breakEven) == BST_CHECKED);
}

// Resets a leg to no trailing but still stamps the chart minutes on it.
void OrderPlacement::ClearTrailLeg(int leg, int minutes) {
    m_order.SetLegPrice(leg, 0.0);
    m_order.SetLegTimeFrame(leg, minutes);
    m_order.SetLegKind(leg, 0);
    m_order.SetLegFlag(leg, false);
}

// The empty-price checks come before ReadInput so they give their own messages. The input is then
// written into the order copy, its trailing legs are set or cleared, and the order is sent only
// after the market check.
void OrderPlacement::OnOK() {
    const std::shared_ptr<TRAPI::TradingApi> api = m_api.lock();
    if (!api || !m_chartMinutes) {
        return;
    }
    const bool limitWanted = IsDlgButtonChecked(IDC_OP_LIMIT) == BST_CHECKED;
    const bool stopWanted = IsDlgButtonChecked(IDC_OP_STOP) == BST_CHECKED;
    if (limitWanted && GetDlgItemText(IDC_OP_LIMIT_PRICE).empty()) {
        plat::Services::GetPrompter().MessageBox(
            "You have selected to have a limit with this order.\nYou must specify an initial limit price.",
            "Limit Price Missing", MB_OK);
        return;
    }
    if (stopWanted && GetDlgItemText(IDC_OP_STOP_PRICE).empty()) {
        plat::Services::GetPrompter().MessageBox(
            "You have selected to have a stop with this order.\nYou must specify an initial stop price.",
            "Stop Price Missing", MB_OK);
        return;
    }
    const std::optional<Input> input = ReadInput();
    if (!input) {
        return;
    }

    const int minutes = *m_chartMinutes;
    const bool buy = IsDlgButtonChecked(IDC_OP_BUY) == BST_CHECKED;
    m_order.Activate();
    TRAPI::OrderPoint entry;
    // The entry point is stamped with the back-end's server time.
    entry.Set(api->GetServerTime(), input->price, input->quantity, 1);
    m_order.SetEntryPoint(entry);
    m_order.SetOrderKind(input->kind);
    m_order.SetBuy(buy);
    m_order.SetGoodTillCancel(IsDlgButtonChecked(IDC_OP_GTC) == BST_CHECKED);
    // In a leg mode the bracket price is the entry itself, so the separate limit or stop price is
    // set to 0; an unchecked box also gives 0.
    m_order.SetLimitPrice(limitWanted && m_mode != kLimitOrder ? input->limitPrice : 0.0);
    m_order.SetStopPrice(stopWanted && m_mode != kStopOrder ? input->stopPrice : 0.0);
    m_order.SetTimeFrame(minutes);

    if (IsDlgButtonChecked(IDC_OP_ENTRY_TRAIL) == BST_CHECKED && input->kind == kStop) {
        SetTrailLeg(0, kEntryTrail, input->entryAmount, minutes);
        // Without order charts, or when they give 0 or less, the typed entry price stays.
        const std::shared_ptr<TRAPI::OrderCharts> charts = api->GetOrderCharts();
        const double trailed = charts ? charts->CalcStopPrice(m_order.GetSymbol(), TrailKindOf(kEntryTrail),
                                                              input->entryAmount, buy, input->price, minutes)
                                      : 0.0;
        if (trailed > 0.0) {
            // The bracket keeps its distances to the entry.
            const double shift = trailed - input->price;
            entry.price = trailed;
            m_order.SetEntryPoint(entry);
            if (m_order.GetDrawnStopPrice() != 0.0) {
                m_order.SetStopPrice(m_order.GetDrawnStopPrice() + shift);
            }
            if (m_order.GetDrawnLimitPrice() != 0.0) {
                m_order.SetLimitPrice(m_order.GetDrawnLimitPrice() + shift);
            }
        }
    } else {
        // Leg 0 is cleared whenever the entry does not trail.
        ClearTrailLeg(0, minutes);
    }
    if (IsDlgButtonChecked(IDC_OP_STOP_TRAIL) == BST_CHECKED && (stopWanted || m_mode == kStopOrder)) {
        // In stop mode the order itself is the stop, so its trailing goes on leg 0; otherwise it
        // goes on leg 1.
        SetTrailLeg(m_mode == kStopOrder ? 0 : 1, kStopTrail, input->stopAmount, minutes);
    } else {
        ClearTrailLeg(1, minutes);
    }
    m_order.SetHeldLocally(IsDlgButtonChecked(IDC_OP_HELD_LOCALLY) == BST_CHECKED);
    m_order.Deactivate();

    // On a refusal the dialog stays open, and the order copy keeps what was written into it above.
    if (CheckAgainstMarket() && ApplyAndSend()) {
        EndDialog(IDOK);
    }
}

// No last quote, or a quote without any price, lets the order through. The market is the last
// price, or else the ask for a buy and the bid for a sell. For example, a buy limit at 101 against
// a last price of 100 is refused.
bool OrderPlacement::CheckAgainstMarket() {
    const std::shared_ptr<TRAPI::TradingApi> api = m_api.lock();
    QuoteTick tick;
    if (!api->GetLastPrice(m_order.GetSymbol(), tick)) {
        return true;
    }
    const bool buy = m_order.IsDrawnBuy();
    const double market = tick.last > 0.0 ? tick.last : buy ? tick.ask : tick.bid;
    if (market <= 0.0) {
        return true;  // a quote without a price is no quote
    }
    const double price = m_order.GetDrawnEntryPoint().price;
    const char* text = nullptr;
    // The check uses the drawn kind and entry just written; Market and any other kind pass.
    switch (m_order.GetDrawnOrderKind()) {
        case kMarketIfTouched:
            if (buy && price > market) {
                text =
                    "Market If Touched orders to buy must be placed\nbelow the current market close price.";
            } else if (!buy && price < market) {
                text =
                    "Market If Touched orders to sell must be placed\nabove the current market close price.";
            }
            break;
        case kLimit:
            if (buy && price > market) {
                text = "Limit orders to buy must be placed\nbelow the current market close price.";
            } else if (!buy && price < market) {
                text = "Limit orders to sell must be placed\nabove the current market close price.";
            }
            break;
        case kStop:
            if (buy && price < market) {
                text = "Stop orders to buy must be placed\nabove the current market close price.";
            } else if (!buy && price > market) {
                text = "Stop orders to sell must be placed\nbelow the current market close price.";
            }
            break;
        default:
            break;
    }
    if (text) {
        Refuse(text, kIncorrectOrder);
        return false;
    }
    return true;
}

// When ChangeOrder returns false, the order is reported as one the broker does not know. On
// success the change flags are cleared, the order is sent by its id and the trailing orders are
// updated. An exception from any of these calls is shown with its text. Either failure returns
// false and keeps the dialog open.
bool OrderPlacement::ApplyAndSend() {
    const std::shared_ptr<TRAPI::TradingApi> api = m_api.lock();
    const std::string id = m_order.GetOrderId();
    try {
        if (!api->ChangeOrder(m_order, 0)) {
            plat::Services::GetPrompter().MessageBox(
                "The order \"" + id + "\" could not be changed.\nThe broker does not know this order.",
                kOrderNotPlaced, MB_OK | MB_ICONERROR);
            return false;
        }
        m_order.ClearChangeFlags(TRAPI::kAllChangeFlags);
        api->SendLocalOrder(id);
        api->UpdateTrailingOrders(true);
    } catch (const std::exception& error) {
        plat::Services::GetPrompter().MessageBox(
            "The order \"" + id + "\" could not be placed.\n" + error.what(), kOrderNotPlaced,
            MB_OK | MB_ICONERROR);
        return false;
    }
    return true;
}
