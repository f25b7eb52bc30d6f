/*
 * Builds the preferences page for how orders are drawn on a chart, and the hooks that tie it to
 * the shared page sequence. Most controls are table-bound through kBindings to fields of the page
 * store. The page code handles the rest: the three unit radios of each label, the size and face
 * lists, and Help. ShowLoaded fills those controls after each load. OnUnboundControl and
 * OnSizeTyped write the chart's selected-order fonts through OrderDisplayStore. AfterBoundWrite
 * keeps at least one box of each position/arrow pair checked. MakeOrderPage registers the store
 * opener before it builds the page.
 */
#include "preferences/OrderDisplayPage.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "chart/CChart.h"
#include "chart/ChartPreferences.h"
#include "platform/gui/ComboBoxControl.h"
#include "preferences/ChartPreferencePageValues.h"
#include "preferences/DocumentPageServices.h"
#include "preferences/FontStyleIcons.h"
#include "preferences/OrderDisplayPageActions.h"
#include "preferences/OrderDisplayPageTemplate.h"
#include "preferences/OrderDisplayStore.h"
#include "trading/TradingApi.h"
#include "ui/FontPicker.h"
#include "workspace/DocumentFrame.h"
#include "workspace/KOVDoc.h"

namespace order_page {

namespace {

using prefs::Binding;
using prefs::Field;
using prefs::kRedraw;
using prefs::Role;

// Help is not in kBindings. OnUnboundControl catches its click before opening any store, so Help
// works even with no target.
constexpr int kHelpButton = 1210;
constexpr int kHelpContents = 0;

// The controls of one label's text: its "Show Text" box, its eight items,
// its three unit radios, its size and face lists.
struct TextControls {
    // Base index of the label's bools in the store. firstItem + 0 is "Show Text", + 1 to + 8 are
    // the items, and + 9 to + 11 are the units.
    int firstItem;             // kBoxItem or kLineItem
    std::array<int, 9> items;  // "Show Text", then the items of bits 0x2 to 0x100
    // Order matters: units[i] is stored at firstItem + kFirstUnitItem + i, and units[2] is the one
    // relabelled "pips" or "pts".
    std::array<int, 3> units;  // $, %, pips
    int size;
    int face;
};
// Box label: size list 1158, face list 1159. The line label below uses 1167 and 1168.
constexpr TextControls kBoxText{
    kBoxItem, {1160, 1161, 1163, 1164, 1165, 1759, 1166, 1760, 1850}, {1506, 1507, 1629}, 1158, 1159};
constexpr TextControls kLineText{
    kLineItem, {1170, 1171, 1172, 1173, 1174, 1761, 1175, 1762, 1688}, {1509, 1510, 1630}, 1167, 1168};
// Offset of the Profit/Loss item. Its bool enables the label's unit radios in kEnableRules.
constexpr int kProfitItem = 8;
// The units follow the items, so the "%" radio of the box label is bool kBoxItem + 10.
constexpr int kFirstUnitItem = 9;

// These four boxes are the ones AfterBoundWrite pairs up.
constexpr int kShowPositionBox = 1782;
constexpr int kShowArrowBox = 1852;
constexpr int kShowOcoLinesBox = 1848;
constexpr int kShowOcoArrowBox = 1853;

// Every control but the unit radios, the lists of sizes and faces, and Help.
constexpr Binding kBindings[] = {
    {1391, Role::Color, {Field::Color, kWorkLong}, kRedraw},
    {1392, Role::Style, {Field::Int, StyleOf(kWorkLong)}, kRedraw},
    {1393, Role::Width, {Field::Int, WidthOf(kWorkLong)}, kRedraw},
    {1400, Role::Color, {Field::Color, kWorkShort}, kRedraw},
    {1403, Role::Style, {Field::Int, StyleOf(kWorkShort)}, kRedraw},
    {1404, Role::Width, {Field::Int, WidthOf(kWorkShort)}, kRedraw},
    {1390, Role::Color, {Field::Color, kFilledLongColor}, kRedraw},
    {1405, Role::Color, {Field::Color, kFilledShortColor}, kRedraw},
    {1412, Role::Color, {Field::Color, kFillLong}, kRedraw},
    {1413, Role::Style, {Field::Int, StyleOf(kFillLong)}, kRedraw},
    {1414, Role::Width, {Field::Int, WidthOf(kFillLong)}, kRedraw},
    {1415, Role::Color, {Field::Color, kFillShort}, kRedraw},
    {1416, Role::Style, {Field::Int, StyleOf(kFillShort)}, kRedraw},
    {1417, Role::Width, {Field::Int, WidthOf(kFillShort)}, kRedraw},
    {1434, Role::Check, {Field::Bool, kFontBold}, kRedraw},
    {1085, Role::Check, {Field::Bool, kFontItalic}, kRedraw},
    {1160, Role::Check, {Field::Bool, kBoxItem + 0}, kRedraw},
    {1849, Role::Check, {Field::Bool, kShowTextLeft}, kRedraw},
    {1162, Role::Color, {Field::Color, kFontColor}, kRedraw},
    {1161, Role::Check, {Field::Bool, kBoxItem + 1}, kRedraw},
    {1163, Role::Check, {Field::Bool, kBoxItem + 2}, kRedraw},
    {1164, Role::Check, {Field::Bool, kBoxItem + 3}, kRedraw},
    {1165, Role::Check, {Field::Bool, kBoxItem + 4}, kRedraw},
    {1759, Role::Check, {Field::Bool, kBoxItem + 5}, kRedraw},
    {1166, Role::Check, {Field::Bool, kBoxItem + 6}, kRedraw},
    {1760, Role::Check, {Field::Bool, kBoxItem + 7}, kRedraw},
    {1850, Role::Check, {Field::Bool, kBoxItem + 8}, kRedraw},
    {1824, Role::Check, {Field::Bool, kShowOcoConnections}, kRedraw},
    {1401, Role::Style, {Field::Int, StyleOf(kOcoConnections)}, kRedraw},
    {1402, Role::Width, {Field::Int, WidthOf(kOcoConnections)}, kRedraw},
    {1406, Role::Color, {Field::Color, kOcoStopOutline}, kRedraw},
    {1407, Role::Style, {Field::Int, StyleOf(kOcoStopOutline)}, kRedraw},
    {1408, Role::Width, {Field::Int, WidthOf(kOcoStopOutline)}, kRedraw},
    {1409, Role::Color, {Field::Color, kOcoLimitOutline}, kRedraw},
    {1410, Role::Style, {Field::Int, StyleOf(kOcoLimitOutline)}, kRedraw},
    {1411, Role::Width, {Field::Int, WidthOf(kOcoLimitOutline)}, kRedraw},
    {1783, Role::Check, {Field::Bool, kShowPlacement}, kRedraw},
    {kShowPositionBox, Role::Check, {Field::Bool, kShowPosition}, kRedraw},
    {kShowArrowBox, Role::Check, {Field::Bool, kShowOrderArrow}, kRedraw},
    {1394, Role::Color, {Field::Color, kLongPosition}, kRedraw},
    {1395, Role::Style, {Field::Int, StyleOf(kLongPosition)}, kRedraw},
    {1396, Role::Width, {Field::Int, WidthOf(kLongPosition)}, kRedraw},
    {1397, Role::Color, {Field::Color, kShortPosition}, kRedraw},
    {1398, Role::Style, {Field::Int, StyleOf(kShortPosition)}, kRedraw},
    {1399, Role::Width, {Field::Int, WidthOf(kShortPosition)}, kRedraw},
    {kShowOcoLinesBox, Role::Check, {Field::Bool, kShowOcoPositionLines}, kRedraw},
    {kShowOcoArrowBox, Role::Check, {Field::Bool, kShowOcoOrderArrows}, kRedraw},
    {1418, Role::Color, {Field::Color, kOcoStopLine}, kRedraw},
    {1419, Role::Style, {Field::Int, StyleOf(kOcoStopLine)}, kRedraw},
    {1420, Role::Width, {Field::Int, WidthOf(kOcoStopLine)}, kRedraw},
    {1421, Role::Color, {Field::Color, kOcoLimitLine}, kRedraw},
    {1422, Role::Style, {Field::Int, StyleOf(kOcoLimitLine)}, kRedraw},
    {1423, Role::Width, {Field::Int, WidthOf(kOcoLimitLine)}, kRedraw},
    {1435, Role::Check, {Field::Bool, kFont2Bold}, kRedraw},
    {1482, Role::Check, {Field::Bool, kFont2Italic}, kRedraw},
    {1170, Role::Check, {Field::Bool, kLineItem + 0}, kRedraw},
    {1851, Role::Check, {Field::Bool, kShowLineTextLeft}, kRedraw},
    {1169, Role::Color, {Field::Color, kFont2Color}, kRedraw},
    {1171, Role::Check, {Field::Bool, kLineItem + 1}, kRedraw},
    {1172, Role::Check, {Field::Bool, kLineItem + 2}, kRedraw},
    {1173, Role::Check, {Field::Bool, kLineItem + 3}, kRedraw},
    {1174, Role::Check, {Field::Bool, kLineItem + 4}, kRedraw},
    {1761, Role::Check, {Field::Bool, kLineItem + 5}, kRedraw},
    {1175, Role::Check, {Field::Bool, kLineItem + 6}, kRedraw},
    {1762, Role::Check, {Field::Bool, kLineItem + 7}, kRedraw},
    {1688, Role::Check, {Field::Bool, kLineItem + 8}, kRedraw},
};

// "Show Text" enables the items of its label; "Profit/Loss" its units.
constexpr int kBoxItems[] = {1161, 1163, 1164, 1165, 1166, 1759, 1760, 1850};
// The controlling "Show Text" box of each label is left out of its own list.
constexpr int kLineItems[] = {1171, 1172, 1173, 1174, 1175, 1761, 1762, 1688};
// Off "Show Text" disables a label's eight items, and off "Profit/Loss" disables its units. The
// units are not tied to "Show Text" here, which is why ShowLoaded disables them for a hidden
// label.
constexpr prefs::EnableRule kEnableRules[] = {
    {{Field::Bool, kBoxItem + 0}, kBoxItems},
    {{Field::Bool, kBoxItem + kProfitItem}, kBoxText.units},
    {{Field::Bool, kLineItem + 0}, kLineItems},
    {{Field::Bool, kLineItem + kProfitItem}, kLineText.units},
};

// No copy fields, chart layers, restore texts or spin ranges. The DrawnOrders store it targets is
// the one MakeOrderPage registers; 30 is passed as it stands.
const prefs::PageDefinition kDefinition{
    &OrderDisplayPageTemplate(),
    "Orders",
    prefs::TargetKind::DrawnOrders,
    30,
    kBindings,
    {},
    {},
    kEnableRules,
    {},
    "",
    "",
    false,
    "Orders Dialog",
    "Update All Orders",
};

// A null api counts as not pips, so the third radio then reads "pts".
bool CountsPips(const TRAPI::TradingApi* api) {
    return api && api->Traits().distanceUnit == foundation::DistanceUnit::kPip;
}

// Searches the three unit ids of both labels. Any other id gives nullptr, which lets
// OnUnboundControl go on to the list check.
const TextControls* TextOfUnit(int id) {
    for (const TextControls* text : {&kBoxText, &kLineText}) {
        for (const int unit : text->units) {
            if (unit == id) {
                return text;
            }
        }
    }
    return nullptr;
}

// Matches either the size or the face list of a label.
const TextControls* TextOfList(int id) {
    for (const TextControls* text : {&kBoxText, &kLineText}) {
        if (text->size == id || text->face == id) {
            return text;
        }
    }
    return nullptr;
}

// lfFaceName need not be terminated when the name fills all LF_FACESIZE chars, so strnlen bounds
// the copy.
std::string FaceOf(const LOGFONT& font) {
    return std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
}

}  // namespace

// --- Hooks.

void OrderPageHooks::AfterLoad(prefs::PageSequence& /*sequence*/, prefs::PageStore& store) {
    // Fills the controls that kBindings does not cover.
    m_page->ShowLoaded(store);
}

bool OrderPageHooks::OnNotify(prefs::PageSequence& sequence, int id, plat::Notify code) {
    // The returned value tells the sequence whether the page handled the notification.
    return m_page->OnUnboundControl(sequence, id, code);
}

void OrderPageHooks::AfterWrite(prefs::PageSequence& sequence, prefs::PageStore& store,
                                const prefs::Binding& binding) {
    // Only the control id of the binding is passed on, since AfterBoundWrite matches checkbox ids.
    m_page->AfterBoundWrite(sequence, store, binding.control);
}

// --- The page.

const prefs::PageDefinition& OrderDisplayPage::PageDefinitionOf() {
    return kDefinition;
}

// The base class gets a raw pointer to the hooks, while m_hooks owns them for the page's lifetime.
// Attach gives the hooks their back-reference, which every hook dereferences, so it must come
// before any notification. Typed edits in the size lists arrive as CBN_EDITCHANGE through this
// map, while selections go through OnUnboundControl.
OrderDisplayPage::OrderDisplayPage(prefs::DocumentPageServices& services,
                                   std::unique_ptr<OrderPageHooks> hooks, QWidget* parent)
    : PreferencePage(kDefinition, services, hooks.get(), parent),
      m_services(services),
      m_hooks(std::move(hooks)) {
    m_hooks->Attach(*this);
    AddMessageMap<OrderDisplayPage>({
        {kBoxText.size, CBN_EDITCHANGE, &OrderDisplayPage::OnSizeTyped},
        {kLineText.size, CBN_EDITCHANGE, &OrderDisplayPage::OnSizeTyped},
    });
}

OrderDisplayPage::~OrderDisplayPage() = default;

// For each label, fills the face list with installed fonts in preview style and the size list with
// twelve preset sizes. It then puts style icons on both bold/italic pairs and relabels the third
// unit radio to match the trading api's distance unit.
bool OrderDisplayPage::OnInitDialog() {
    PreferencePage::OnInitDialog();
    for (const TextControls* text : {&kBoxText, &kLineText}) {
        auto& faces = Item<CFontPreviewCombo>(text->face);
        faces.SetSampleHeight(15, false);
        faces.SetDisplayMode(CFontPreviewCombo::kNameInFace, false);
        faces.FillFontList();
        plat::ComboBoxControl& sizes = Combo(text->size);
        // Inserting at a rising index keeps the sizes in the listed order, from 7 up to 24.
        int index = 0;
        for (const char* size : {"7", "8", "8.5", "9", "10", "11", "12", "14", "16", "18", "20", "24"}) {
            sizes.InsertString(index++, size);
        }
    }
    PutFontStyleIcons(*this, 1434, 1085);
    PutFontStyleIcons(*this, 1435, 1482);
    // The result is computed once; a change of trading interface after the dialog opens does not
    // relabel the radios.
    const char* pips = CountsPips(m_services.TradingInterface().get()) ? "pips" : "pts";
    SetDlgItemText(kBoxText.units[2], pips);
    SetDlgItemText(kLineText.units[2], pips);
    return true;
}

// Needs an active document whose active chart id is non-negative and a chart to load from;
// otherwise it returns without loading anything.
void OrderDisplayPage::LoadFromChart() {
    KOVDoc* document = m_services.ActiveDocument();
    const std::shared_ptr<CChart> chart =
        document && document->GetActiveChartId() >= 0 ? document->GetActiveChart() : nullptr;
    if (!chart) {
        return;
    }
    // With no order selected the page edits nothing and its controls keep
    // what they show.
    Sequence().Load(prefs::PageTarget{static_cast<std::uint32_t>(chart->GetChartId())});
}

void OrderDisplayPage::SaveAsMyDefault() {
    // With no active document, nothing is saved.
    if (KOVDoc* document = m_services.ActiveDocument()) {
        order_page::SaveAsMyDefault(*document);
    }
}

void OrderDisplayPage::ApplyToAllCharts() {
    if (KOVDoc* document = m_services.ActiveDocument()) {
        UpdateAllOrders(*document);
    }
}

void OrderDisplayPage::RestoreMyDefault() {
    KOVDoc* document = m_services.ActiveDocument();
    // Reloads the page only when the restore reports success, so the controls then show the
    // restored values.
    if (document && order_page::RestoreMyDefault(*document)) {
        LoadFromChart();
    }
}

void OrderDisplayPage::RestoreFactoryDefault() {
    KOVDoc* document = m_services.ActiveDocument();
    if (document && order_page::RestoreFactoryDefault(*document)) {
        LoadFromChart();
    }
}

// For each label, reads its font (kBoxFont or kLineFont). It selects the matching face if the list
// holds that exact name, and otherwise leaves the face selection as it was. It writes the height
// as text and sets the three unit radios from their bools.
void OrderDisplayPage::ShowLoaded(prefs::PageStore& store) {
    for (const TextControls* text : {&kBoxText, &kLineText}) {
        const LOGFONT font = store.GetFont(text == &kBoxText ? kBoxFont : kLineFont);
        plat::ComboBoxControl& faces = Combo(text->face);
        // A start of -1 searches the whole list.
        const int face = faces.FindStringExact(-1, FaceOf(font));
        if (face != CB_ERR) {
            faces.SetCurSel(face);
        }
        SetDlgItemText(text->size, chart_page::FormatPointTenths(font.lfHeight));
        for (int unit = 0; unit < 3; ++unit) {
            CheckDlgButton(
                text->units[static_cast<std::size_t>(unit)],
                store.GetBool(text->firstItem + kFirstUnitItem + unit) ? BST_CHECKED : BST_UNCHECKED);
        }
        // A hidden label offers no units either.
        if (!store.GetBool(text->firstItem)) {
            for (const int unit : text->units) {
                EnableWindow(unit, false);
            }
        }
    }
}

// Help is checked first and needs no store. Everything else needs an open target, and with none it
// returns false. A unit click stores true for the clicked unit, checks only that radio and
// redraws. For the lists, only a selection change on a size or face list with an OrderDisplayStore
// behind it is handled.
bool OrderDisplayPage::OnUnboundControl(prefs::PageSequence& sequence, int id, plat::Notify code) {
    if (id == kHelpButton && code == plat::Notify::Clicked) {
        if (DocumentFrame* frame = m_services.Frame()) {
            frame->ShowHelpTopic(kHelpContents);
        }
        return true;
    }
    std::unique_ptr<prefs::PageStore> store = sequence.OpenTarget();
    if (!store) {
        return false;
    }
    if (const TextControls* text = TextOfUnit(id); text && code == plat::Notify::Clicked) {
        for (int unit = 0; unit < 3; ++unit) {
            if (text->units[static_cast<std::size_t>(unit)] == id) {
                store->SetBool(text->firstItem + kFirstUnitItem + unit, true);
            }
        }
        for (const int unit : text->units) {
            CheckDlgButton(unit, unit == id ? BST_CHECKED : BST_UNCHECKED);
        }
        sequence.Services().Redraw(store->ChartId());
        return true;
    }
    const TextControls* text = TextOfList(id);
    if (!text || code != plat::Notify::SelChange) {
        return false;
    }
    auto* orders = dynamic_cast<OrderDisplayStore*>(store.get());
    if (!orders) {
        return false;
    }
    CChart& chart = orders->Chart();
    if (id == text->face) {
        const std::string face = Item<CFontPreviewCombo>(id).GetSelectedFace();
        // An empty face counts as handled but writes nothing to the chart.
        if (face.empty()) {
            return true;
        }
        if (text == &kBoxText) {
            chart.SetSelectedOrdersFont(face, 0);
        } else {
            chart.SetSelectedOrdersFont2(face, 0);
        }
        sequence.Services().Redraw(store->ChartId());
    } else {
        // CB_ERR means nothing is selected, and then no size is written.
        const int item = Combo(id).GetCurSel();
        if (item != CB_ERR) {
            WriteSize(sequence, id, Combo(id).GetLBText(item));
        }
    }
    return true;
}

// Ignores edits that arrive while the sequence is loading, so filling the size box during a load
// is not written back to the chart.
void OrderDisplayPage::OnSizeTyped(plat::Notification& notification) {
    if (!Sequence().IsLoading()) {
        WriteSize(Sequence(), notification.id, GetDlgItemText(notification.id));
    }
}

// Turns the text into tenths with LeadingTenths and caps them at kMaxFontHeight. A result of zero
// or less, or a target that is not an OrderDisplayStore, writes nothing. Any id other than the box
// size list is treated as the line label's size.
void OrderDisplayPage::WriteSize(prefs::PageSequence& sequence, int id, const std::string& text) {
    const int tenths =
        std::min(prefs::LeadingTenths(text), static_cast<int>(chart::ChartPreferences::kMaxFontHeight));
    std::unique_ptr<prefs::PageStore> store = sequence.OpenTarget();
    auto* orders = dynamic_cast<OrderDisplayStore*>(store.get());
    if (!orders || tenths <= 0) {
        return;
    }
    CChart& chart = orders->Chart();
    if (id == kBoxText.size) {
        chart.SetSelectedOrdersFontHeight(tenths);
    } else {
        chart.SetSelectedOrdersFont2Height(tenths);
    }
    sequence.Services().Redraw(store->ChartId());
}

// Only three boxes have a partner; the OCO lines box 1848 has none. For example, unchecking Show
// Position while Show Arrow is also unchecked re-checks Show Arrow, stores kShowOrderArrow as true
// and redraws.
void OrderDisplayPage::AfterBoundWrite(prefs::PageSequence& sequence, prefs::PageStore& store, int id) {
    // Of the position lines and the order arrow one stays shown, and so of
    // the OCO position lines and the OCO order arrows when the arrows go.
    int partner = 0;
    int partnerFlag = 0;
    if (id == kShowPositionBox) {
        partner = kShowArrowBox;
        partnerFlag = kShowOrderArrow;
    } else if (id == kShowArrowBox) {
        partner = kShowPositionBox;
        partnerFlag = kShowPosition;
    } else if (id == kShowOcoArrowBox) {
        partner = kShowOcoLinesBox;
        partnerFlag = kShowOcoPositionLines;
    }
    // Nothing to do when the box just written is still checked or its partner already is.
    if (partner == 0 || IsDlgButtonChecked(id) == BST_CHECKED || IsDlgButtonChecked(partner) == BST_CHECKED) {
        return;
    }
    CheckDlgButton(partner, BST_CHECKED);
    store.SetBool(partnerFlag, true);
    sequence.Services().Redraw(store.ChartId());
}

std::unique_ptr<prefs::PrefsPage> MakeOrderPage(prefs::DocumentPageServices& services) {
    // The store opener must be registered before the page exists, since every OpenTarget for
    // DrawnOrders, and so each dynamic_cast to OrderDisplayStore, relies on it.
    services.RegisterStore(prefs::TargetKind::DrawnOrders, &OrderDisplayStore::Open);
    return std::make_unique<OrderDisplayPage>(services, std::make_unique<OrderPageHooks>());
}

}  // namespace order_page
