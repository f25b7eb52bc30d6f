/*
 * Lays out the quick trade page and turns its Q-OCO buttons into orders. Each of the four sets
 * keeps its presets in settings, and LoadOcoPresets fills the set's list with the default preset
 * first. When a Q-OCO button is pressed, ApplyOcoPreset copies the selected preset into the active
 * document's OCO fields and switches the document to the quick-OCO tool. A market preset is then
 * placed at once by PlaceMarketOco, which returns the document to the pointer tool whether the
 * order goes out, is cancelled or cannot be built. An entry preset leaves the tool armed for the
 * chart.
 */
#include "controlpanel/ControlTabAccount.h"

#include <QComboBox>
#include <algorithm>
#include <array>

#include "chart/CChart.h"
#include "chart/ChartMouseInput.h"
#include "chart/ChartOrderDialogs.h"
#include "chart/ChartSettings.h"
#include "controlpanel/ControlTabDom.h"
#include "controlpanel/DOM_Wnd.h"
#include "controlpanel/PanelContext.h"
#include "foundation/UpdateHints.h"
#include "platform/Services.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/UpDownControl.h"
#include "trading/QuickOrderRules.h"
#include "trading/TradingApi.h"
#include "ui/ComboControls.h"
#include "ui/ExtendedListCtrl.h"
#include "ui/MarketWatchCtrl.h"
#include "ui/OcoPresets.h"
#include "ui/QuickButtons.h"
#include "workspace/KOVDoc.h"
#include "workspace/Session.h"

namespace {

using plat::Control;
using plat::Style;

// The four preset lists use the consecutive IDs IDC_OCO_PRESETS_1 to IDC_OCO_PRESETS_1 + 3, so set
// n's list is IDC_OCO_PRESETS_1 + n - 1 in LoadOcoPresets, ApplyOcoPreset and OnSize. The six
// order buttons are push-like radio buttons, and the Group style on Q-STP starts their group.
constexpr plat::DialogItem kAccountItems[] = {
    {IDC_DOM_QUOTE, plat::CustomControl(kQuotePanelControl), "", {3, 2, 160, 82}},
    {IDC_DOM_QUICK_KEYS, plat::CustomControl(kExtendedListControl), "", {3, 85, 156, 65}, Style::NoHeader},
    {-1, Control::Static, "Order Qty:", {3, 157, 36, 8}, Style::NoPrefix},
    {IDC_DOM_QUANTITY, Control::Edit, "", {39, 154, 31, 14}, Style::Number},
    {IDC_DOM_QUANTITY_SPIN,
     Control::UpDown,
     "",
     {63, 159, 11, 13},
     Style::AutoBuddy | Style::SetBuddyInt | Style::Right},
    {IDC_DOM_QTY_1, Control::PushButton, "1", {72, 154, 15, 14}},
    {IDC_DOM_QTY_3, Control::PushButton, "3", {87, 154, 15, 14}},
    {IDC_DOM_QTY_5, Control::PushButton, "5", {102, 154, 15, 14}},
    {IDC_DOM_QTY_10, Control::PushButton, "10", {117, 154, 15, 14}},
    {IDC_DOM_QTY_15, Control::PushButton, "15", {132, 154, 15, 14}},
    {IDC_DOM_QTY_20, Control::PushButton, "20", {147, 154, 15, 14}},
    {IDC_DOM_QUICK_STOP, Control::RadioButton, "Q-STP", {3, 173, 48, 14}, Style::PushLike | Style::Group},
    {IDC_DOM_BUY_MARKET, Control::RadioButton, "Buy MKT", {51, 173, 48, 14}, Style::PushLike},
    {IDC_DOM_EXIT_CHART, Control::RadioButton, "Exit CHRT", {99, 173, 48, 14}, Style::PushLike},
    {IDC_DOM_QUICK_LIMIT, Control::RadioButton, "Q-LMT", {3, 189, 48, 14}, Style::PushLike},
    {IDC_DOM_SELL_MARKET, Control::RadioButton, "Sell MKT", {51, 189, 48, 14}, Style::PushLike},
    {IDC_DOM_EXIT_ALL, Control::RadioButton, "Exit ALL", {99, 189, 48, 14}, Style::PushLike},
    {-1, Control::Static, "Custom OCO", {3, 208, 44, 8}, Style::NoPrefix},
    {IDC_OCO_LINE, Control::Static, "", {47, 212, 103, 1}, Style::Sunken},
    {IDC_OCO_BUTTON_1,
     plat::CustomControl(kQuickButtonsControl),
     "Q-OCO 1",
     {3, 218, 48, 14},
     Style::PushLike},
    {IDC_OCO_PRESETS_1, Control::ComboBox, "", {52, 219, 95, 47}},
    {IDC_OCO_BUTTON_2,
     plat::CustomControl(kQuickButtonsControl),
     "Q-OCO 2",
     {3, 233, 48, 14},
     Style::PushLike},
    {IDC_OCO_PRESETS_1 + 1, Control::ComboBox, "", {52, 234, 95, 47}},
    {IDC_OCO_BUTTON_3,
     plat::CustomControl(kQuickButtonsControl),
     "Q-OCO 3",
     {3, 249, 48, 14},
     Style::PushLike},
    {IDC_OCO_PRESETS_1 + 2, Control::ComboBox, "", {52, 250, 95, 47}},
    {IDC_OCO_BUTTON_4,
     plat::CustomControl(kQuickButtonsControl),
     "Q-OCO 4",
     {3, 265, 48, 14},
     Style::PushLike},
    {IDC_OCO_PRESETS_1 + 3, Control::ComboBox, "", {52, 266, 95, 47}},
};
constexpr plat::DialogTemplate kAccountTemplate{
    IDD_CONTROL_ACCOUNT, "", {163, 335}, {"MS Shell Dlg", 8}, plat::DialogStyle::Child, kAccountItems};

// A button's position here plus one is its set number, both in OnInitDialog and in OnOcoButton.
constexpr std::array<int, 4> kOcoButtons{IDC_OCO_BUTTON_1, IDC_OCO_BUTTON_2, IDC_OCO_BUTTON_3,
                                         IDC_OCO_BUTTON_4};
// All ten buttons that ClearOrderButtons unchecks: the six order buttons and the four Q-OCO
// buttons.
constexpr int kOrderAndOcoButtons[] = {
    IDC_DOM_BUY_MARKET, IDC_DOM_SELL_MARKET, IDC_DOM_QUICK_STOP, IDC_DOM_QUICK_LIMIT, IDC_DOM_EXIT_CHART,
    IDC_DOM_EXIT_ALL,   IDC_OCO_BUTTON_1,    IDC_OCO_BUTTON_2,   IDC_OCO_BUTTON_3,    IDC_OCO_BUTTON_4};

// What a set writes when it has no presets at all.
constexpr const char* kFactoryPresets[] = {
    "Buy MKT: 25 STP-45 LMT;0;45;25;1;", "Sell MKT: 25 STP-45 LMT;1;45;25;1;",
    "Stop: 25 STP-45 LMT;2;45;25;1;", "Limit: 25 STP-45 LMT;3;45;25;1;"};

// Shown by ApplyOcoPreset when an entry preset is chosen on an account that has FIFO rules and is
// stop/limit market only.
constexpr const char* kFifoEntryText =
    "PLYX is not able, at this time, to let traders with US accounts attach conditional orders to a STP/LMT "
    "Entry Order according to the new FIFO (First in First out) rules. This is only temporary as PLYX is "
    "working on a fix for the situation.";

// Order kinds of the document's quick-order template.
constexpr int kKindMarket = 0;
// Any kind other than kKindMarket leaves the quick-OCO tool armed instead of sending an order at
// once.
constexpr int kKindLimitEntry = 4;
constexpr int kKindStopEntry = 5;

}  // namespace

// The page is built from kAccountTemplate by the QuickOrderPanel base.
ControlTabAccount::ControlTabAccount(Session& session, QWidget* parent)
    : QuickOrderPanel(session, kAccountTemplate, parent) {
    // Button 1's ID (1789) is not next to the IDs of buttons 2 to 4 (1797 to 1799), so it has its
    // own entry and the other three share one range entry.
    AddMessageMap<ControlTabAccount>({
        {IDC_OCO_BUTTON_1, BN_CLICKED, &ControlTabAccount::OnOcoButton},
        {IDC_OCO_BUTTON_2, IDC_OCO_BUTTON_4, BN_CLICKED, &ControlTabAccount::OnOcoButton},
    });
}

ControlTabAccount::~ControlTabAccount() = default;

// The base initialisation runs first, because the rest of this method looks up controls with
// GetDlgItem.
bool ControlTabAccount::OnInitDialog() {
    QuickOrderPanel::OnInitDialog();
    QWidget* surface = GetDlgItem(IDC_DOM_QUOTE)->parentWidget();
    // The ladder is created on the same parent widget as the quote panel and hidden at once.
    // AttachLadder gets a callback that unchecks the order buttons.
    m_ladder = new DOM_Wnd(m_session, surface);
    m_ladder->hide();
    AttachLadder(*m_ladder, [this] { ClearOrderButtons(); });
    Item<MarketWatchCtrl>(IDC_DOM_QUOTE).SetSource(&m_source);
    // The quantity spin runs from 1 to 25, and the edit starts at "1".
    UpDown(IDC_DOM_QUANTITY_SPIN).SetRange(1, 25);
    InitQuickKeys(true);
    SetDlgItemText(IDC_DOM_QUANTITY, "1");
    for (std::size_t set = 0; set < kOcoButtons.size(); ++set) {
        auto& button = Item<QuickButtons>(kOcoButtons[set]);
        // Each Q-OCO button gets its set number, 1 to 4, and the shared preset editor as its host.
        button.SetFamily(static_cast<int>(set) + 1);
        button.SetHost(&m_ocoEditor);
    }
    // The buttons are unchecked before the lists are filled, so no stale order button is left
    // pressed.
    ClearOrderButtons();
    LoadAllOcoPresets();
    return true;
}

// Splits the width cx into thirds, t = cx / 3. Take cx = 300, so t = 100. The Q-STP, Q-LMT and
// Q-OCO buttons span 2 to 102, and the preset lists span 104 to 298. Buy and Sell span 104 to 204,
// and the two Exit buttons span 206 to 298.
void ControlTabAccount::OnSize(UINT sizeType, int cx, int cy) {
    QuickOrderPanel::OnSize(sizeType, cx, cy);
    QWidget* quote = GetDlgItem(IDC_DOM_QUOTE);
    QWidget* buy = GetDlgItem(IDC_DOM_BUY_MARKET);
    // Nothing is moved until the template's controls exist.
    if (!quote || !buy) {
        return;
    }
    const int w = cx;
    quote->setGeometry(2, quote->y(), std::max(0, w - 4), quote->height());
    QWidget* list = GetDlgItem(IDC_DOM_QUICK_KEYS);
    list->setGeometry(2, list->y(), std::max(0, w - 4), list->height());
    if (auto* columns = dynamic_cast<CExtendedListCtrl*>(list)) {
        // At most four list columns are resized, each (w - 4) / 4 - 2 wide. At w = 300 that is 72.
        for (int column = 0; column < std::min(4, columns->GetColumnCount()); ++column) {
            columns->setColumnWidth(column, (w - 4) / 4 - 2);
        }
    }
    const int t = w / 3;
    // Only x and width change. Each control keeps its y and height from the template, and the
    // width never goes below 0.
    auto place = [this](int id, int left, int right) {
        QWidget* control = GetDlgItem(id);
        control->setGeometry(left, control->y(), std::max(0, right - left), control->height());
    };
    for (const int id : {IDC_DOM_QUICK_STOP, IDC_DOM_QUICK_LIMIT, IDC_OCO_BUTTON_1, IDC_OCO_BUTTON_2,
                         IDC_OCO_BUTTON_3, IDC_OCO_BUTTON_4}) {
        place(id, 2, 2 + t);
    }
    for (int set = 0; set < 4; ++set) {
        place(IDC_OCO_PRESETS_1 + set, t + 4, w - 2);
    }
    for (const int id : {IDC_DOM_BUY_MARKET, IDC_DOM_SELL_MARKET}) {
        place(id, t + 4, 2 * t + 4);
    }
    for (const int id : {IDC_DOM_EXIT_CHART, IDC_DOM_EXIT_ALL}) {
        place(id, 2 * t + 6, w - 2);
    }
    QWidget* line = GetDlgItem(IDC_OCO_LINE);
    place(IDC_OCO_LINE, line->x(), w - 2);
    // The shared surface is fixed to the page width, never below 1.
    quote->parentWidget()->setFixedWidth(std::max(1, w));
}

void ControlTabAccount::RunStep(const PanelStep& step) {
    switch (step.action) {
        case PageAction::RepaintAccount:
            Repaint();
            break;
        case PageAction::RefreshAccount:
            m_refresh = true;
            Repaint();
            break;
        case PageAction::ClearOrderButtons:
            ClearOrderButtons();
            break;
        case PageAction::LoadAllOcoPresets:
            LoadAllOcoPresets();
            break;
        // All actions not listed, including SelectChart, are ignored.
        default:  // SelectChart: the page shows the active chart's symbol anyway
            break;
    }
}

void ControlTabAccount::Repaint() {
    RepaintQuoteAndQuickKeys();
}

void ControlTabAccount::ClearOrderButtons() {
    for (const int id : kOrderAndOcoButtons) {
        CheckDlgButton(id, BST_UNCHECKED);
    }
}

// If the set has no stored presets (count 0 or less), it is reset to one slot holding its factory
// preset, and that slot is made the default. Empty slots are skipped. Each list entry carries its
// slot number as item data, because the list order differs from the slot order. If the default
// slot is empty or out of range, the lowest non-empty slot ends up first.
void ControlTabAccount::LoadOcoPresets(int set) {
    plat::ComboBoxControl& combo = Combo(IDC_OCO_PRESETS_1 + set - 1);
    combo.ResetContent();
    const OcoPresetKeys keys = OcoPresetKeysOf(set);
    int count = keys.CountSetting().Read();
    int defaultSlot = keys.DefaultSetting().Read();
    if (count <= 0) {
        defaultSlot = 0;
        keys.DefaultSetting().Write(0);
        keys.SlotSetting(0).Write(kFactoryPresets[set - 1]);
        count = 1;
        keys.CountSetting().Write(1);
    }
    std::vector<std::pair<int, std::string>> others;
    bool defaultFound = false;
    std::string defaultName;
    for (int slot = 0; slot < count; ++slot) {
        const std::string record = keys.SlotSetting(slot).Read();
        if (record.empty()) {
            continue;
        }
        std::string name = ParseOcoPreset(record).name;
        if (slot == defaultSlot) {
            defaultFound = true;
            defaultName = std::move(name);
        } else {
            others.emplace_back(slot, std::move(name));
        }
    }
    if (defaultFound) {
        combo.SetItemData(combo.AddString(defaultName), static_cast<std::uintptr_t>(defaultSlot));
    }
    for (const auto& [slot, name] : others) {
        combo.SetItemData(combo.AddString(name), static_cast<std::uintptr_t>(slot));
    }
    // The first entry is selected, which is the default preset when one was found.
    combo.SetCurSel(0);
}

void ControlTabAccount::LoadAllOcoPresets() {
    for (int set = 1; set <= 4; ++set) {
        LoadOcoPresets(set);
    }
}

// Only the pressed Q-OCO button stays checked. Its position in kOcoButtons gives the set to apply.
void ControlTabAccount::OnOcoButton(plat::Notification& notification) {
    const auto button = std::find(kOcoButtons.begin(), kOcoButtons.end(), notification.id);
    ClearOrderButtons();
    CheckDlgButton(notification.id, BST_CHECKED);
    ApplyOcoPreset(static_cast<int>(button - kOcoButtons.begin()) + 1);
}

void ControlTabAccount::BackToPointer() {
    if (KOVDoc* document = m_session.ActiveDocument()) {
        document->SetToolCommand(kModePointer);
        document->UpdateAllViews(kHintPointerMode);
    }
}

// Without an active document nothing changes. With no selection in the list, the document gets a
// buy-market preset with a limit of 30 and a stop of 15. An empty record leaves the document's
// earlier OCO values as they were.
void ControlTabAccount::ApplyOcoPreset(int set) {
    KOVDoc* document = m_session.ActiveDocument();
    if (!document) {
        return;
    }
    document->SetToolCommand(kModeOcoPreset);
    plat::ComboBoxControl& combo = Combo(IDC_OCO_PRESETS_1 + set - 1);
    const int current = combo.GetCurSel();
    const int slot = current < 0 ? -1 : static_cast<int>(combo.GetItemData(current));
    if (slot < 0) {
        document->m_ocoMarketBuy = true;
        document->m_ocoEntryType = kKindMarket;
        document->m_ocoLimitOffset = 30;
        document->m_ocoStopOffset = 15;
    } else if (const std::string record = OcoPresetKeysOf(set).SlotSetting(slot).Read(); !record.empty()) {
        const OcoPresetFields fields = ParseOcoPreset(record);
        // Type 1 is sell market, 2 is stop entry and 3 is limit entry. Any other value is buy
        // market. A field missing from the record keeps the document's current value. The two
        // entry types leave m_ocoMarketBuy unchanged.
        if (fields.type) {
            switch (*fields.type) {
                case 1:
                    document->m_ocoMarketBuy = false;
                    document->m_ocoEntryType = kKindMarket;
                    break;
                case 2:
                    document->m_ocoEntryType = kKindStopEntry;
                    break;
                case 3:
                    document->m_ocoEntryType = kKindLimitEntry;
                    break;
                default:
                    document->m_ocoMarketBuy = true;
                    document->m_ocoEntryType = kKindMarket;
                    break;
            }
        }
        if (fields.limitCount) {
            document->m_ocoLimitOffset = *fields.limitCount;
        }
        if (fields.stopCount) {
            document->m_ocoStopOffset = *fields.stopCount;
        }
        // Good-till-cancel is turned off again when the active chart's symbol has no order options
        // with the current trading interface.
        if (fields.goodTillCancel) {
            document->m_orderOption = *fields.goodTillCancel != 0;
            const auto api = m_session.TradingInterface();
            const std::shared_ptr<CChart> chart = document->GetActiveChart();
            if (api && chart && !api->HasOrderOptions(chart->GetSymbol())) {
                document->m_orderOption = false;
            }
        }
    }
    if (document->m_ocoEntryType == kKindMarket) {
        PlaceMarketOco(document->m_orderOption);
        return;
    }
    // An entry order waits for the chart's next click with the quick-OCO tool, unless the account
    // cannot carry legs on an entry order: then that click would send the legs anyway.
    if (const auto api = m_session.TradingInterface();
        api && api->Traits().fifoRules && api->IsStopLimitMarketOnly()) {
        plat::Services::GetPrompter().MessageBox(kFifoEntryText, "Feature Unavailable",
                                                 MB_OK | MB_ICONINFORMATION);
        // Disarms the quick-OCO tool that was set at the top of this method.
        BackToPointer();
    }
}

// Without a trading interface or an active chart, only the pointer tool is restored. The order is
// built from the document's quantity and from its stop and limit offsets in steps.
void ControlTabAccount::PlaceMarketOco(bool goodTillCancel) {
    KOVDoc* document = m_session.ActiveDocument();
    const auto api = m_session.TradingInterface();
    const std::shared_ptr<CChart> chart = document ? document->GetActiveChart() : nullptr;
    if (!api || !chart) {
        BackToPointer();
        return;
    }
    const bool buy = document->m_ocoMarketBuy;
    const TRAPI::QuickOrder order =
        TRAPI::AssembleQuickOrder(*api, {.symbol = chart->GetSymbol(),
                                         .buy = buy,
                                         .kind = TRAPI::OrderKind::Market,
                                         .price = TRAPI::QuickMarketPrice(chart->GetChartData().get(), buy),
                                         .boxQuantity = document->m_TradeQuantity,
                                         .time = api->GetServerTime(),
                                         .timeFrame = chart->GetTimeFrameMinutes(),
                                         .goodTillCancel = goodTillCancel,
                                         .stopSteps = document->m_ocoStopOffset,
                                         .limitSteps = document->m_ocoLimitOffset});
    // The confirmation is shown unless the skip setting is on. Choosing "don't show again" is
    // saved only when the order is also confirmed.
    if (!kSkipQuickOcoDialogSetting.Read()) {
        bool dontShowAgain = false;
        const OrderConfirmation confirmation =
            QuickOrderConfirmation(order, chart->GetPriceDecimals(), api->GetSelectedAccountId());
        if (GetChartOrderDialogs().ConfirmOrder(confirmation, dontShowAgain) != IDOK) {
            BackToPointer();
            return;
        }
        if (dontShowAgain) {
            kSkipQuickOcoDialogSetting.Write(true);
        }
    }
    // An empty ID means no order was created, and nothing is sent.
    const std::string id = TRAPI::CreateQuickOrder(*api, order);
    if (!id.empty()) {
        api->SendLocalOrder(id);
    }
    BackToPointer();
}
