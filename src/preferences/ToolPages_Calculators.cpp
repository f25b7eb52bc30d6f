/*
 * Defines the settings pages of the two calculator drawings, risk/reward and dollar: their dialog
 * layouts, the bindings the shared page engine handles, and hooks for the controls no binding
 * covers. After a drawing loads, CalculatorHooks fills the quantity and point-price boxes. As the
 * user types, it reads those boxes, writes the values straight into the drawing and asks the
 * sequence to redraw. DollarHooks adds a money/percent/pips radio group kept as two flag bits on
 * the drawing. The page subclasses only hide or recaption a radio, from the trading interface's
 * traits, when the dialog opens.
 */
#include <algorithm>
#include <cctype>
#include <cmath>

#include "chart/CChart.h"
#include "chart/tools/DrawingTool_Line.h"
#include "platform/StrFormat.h"
#include "preferences/DocumentPageServices.h"
#include "preferences/DrawingToolStore.h"
#include "preferences/ToolPage.h"
#include "preferences/ToolPageDefinitions.h"
#include "trading/Conn.h"
#include "trading/TradingApi.h"
#include "ui/PickerControls.h"

namespace prefs {

namespace {

using plat::Control;
using plat::CustomControl;
using plat::Style;

// Shared by both layouts; the hooks match edit notifications against these ids, not against
// bindings.
constexpr int kQuantity = 1203;
// Both radios bind the one kPriceDifference flag bit: Price Difference writes 1 and Pip Difference
// writes 0.
constexpr int kPriceDifference = 1207;
constexpr int kPipDifference = 1208;
// Point n's box is kFirstPrice + n - 1, so 1443 to 1446 on the risk page and 1443 and 1444 on the
// dollar page; the ids must stay consecutive.
constexpr int kFirstPrice = 1443;  // Point 1 Price on, one box a point

// The Risk Reward Tool page: ControlTabPrefsRisk.
constexpr plat::DialogItem kRiskItems[] = {
    {-1, Control::Static, "Line", {5, 35, 18, 8}, Style::NoPrefix},
    {1204, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1205, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Risk Color", {5, 50, 40, 8}, Style::NoPrefix},
    {1206, CustomControl(kColorPickerControl), "", {82, 48, 61, 75}, Style::VScroll},
    {-1, Control::Static, "Reward Color", {5, 64, 50, 8}, Style::NoPrefix},
    {1209, CustomControl(kColorPickerControl), "", {82, 63, 61, 75}, Style::VScroll},
    {-1, Control::Static, "Quantity", {5, 79, 40, 8}, Style::NoPrefix},
    {kQuantity, Control::Edit, "", {82, 77, 61, 12}},
    {kPriceDifference, Control::AutoRadioButton, "Price Difference", {5, 95, 66, 10}, Style::Group},
    {kPipDifference, Control::AutoRadioButton, "Pip Difference", {77, 96, 66, 10}},
    {-1, Control::Static, "Font", {5, 113, 16, 8}, Style::NoPrefix | Style::Group},
    {-1, Control::Frame, "", {23, 117, 120, 2}, Style::Sunken},
    {ToolPage::kFontSize,
     Control::ComboBox,
     "",
     {23, 128, 29, 83},
     Style::DropDown | Style::VScroll,
     ToolPage::kFontSizes},
    {ToolPage::kFontFace, CustomControl(kFontPreviewControl), "", {53, 128, 90, 82}, Style::VScroll},
    {ToolPage::kTextColor, CustomControl(kColorPickerControl), "", {23, 142, 120, 75}, Style::VScroll},
    {1160, Control::AutoCheckBox, "Show Text", {23, 156, 50, 10}},
    {1435, Control::AutoCheckBox, "Snap", {23, 166, 32, 10}},
    {ToolPage::kFontBold, Control::AutoCheckBox, "Bold", {114, 157, 14, 12}, Style::PushLike},
    {ToolPage::kFontItalic, Control::AutoCheckBox, "Italic", {129, 157, 14, 12}, Style::PushLike},
    {-1, Control::Static, "Details", {5, 180, 24, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {30, 184, 113, 2}, Style::Sunken},
    {-1, Control::Static, "Point 1 Price", {5, 202, 60, 8}, Style::NoPrefix},
    {1443, Control::Edit, "", {82, 200, 61, 14}},
    {-1, Control::Static, "Point 2 Price", {6, 218, 60, 8}, Style::NoPrefix},
    {1444, Control::Edit, "", {82, 216, 61, 14}},
    {-1, Control::Static, "Point 3 Price", {5, 233, 60, 8}, Style::NoPrefix},
    {1445, Control::Edit, "", {82, 232, 61, 14}},
    {-1, Control::Static, "Point 4 Price", {6, 249, 60, 8}, Style::NoPrefix},
    {1446, Control::Edit, "", {82, 248, 61, 14}},
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "Risk Reward Tool", {5, 16, 58, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {65, 20, 78, 2}, Style::Sunken},
};
constexpr plat::DialogTemplate kRiskTemplate{1198, "", {150, 290}, {}, plat::DialogStyle::Child, kRiskItems};

// The quantity (1203) and the four prices are the page's own rules.
constexpr Binding kRiskBindings[] = {
    {ToolPage::kFontFace, Role::FontFace, {Field::FontFace, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontSize, Role::FontSize, {Field::FontSize, ToolParam::kFont}, kRedraw},
    {1160, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kLabels}, kRedraw},
    {1204, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1205, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {kPriceDifference,
     Role::Radio,
     {Field::IntBits, ToolParam::kFlags, ToolFlag::kPriceDifference},
     kRedraw,
     {},
     1},
    {kPipDifference,
     Role::Radio,
     {Field::IntBits, ToolParam::kFlags, ToolFlag::kPriceDifference},
     kRedraw,
     {},
     0},
    {ToolPage::kTextColor, Role::Color, {Field::Color, ToolParam::kTextColor}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1206, Role::Color, {Field::Color, ToolParam::kRiskColor}, kRedraw},
    {1209, Role::Color, {Field::Color, ToolParam::kRewardColor}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
    {ToolPage::kFontBold, Role::Check, {Field::FontBold, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontItalic, Role::Check, {Field::FontItalic, ToolParam::kFont}, kRedraw},
};

// The quantity travels as option 1; prices and anchors stay with each drawing.
constexpr auto kRiskCopy = ToolCopyWith(std::array<Param, 2>{{
    {Field::Color, ToolParam::kRiskColor},
    {Field::Color, ToolParam::kRewardColor},
}});

// The risk/reward or dollar calculator of an opened target.
DrawingTool_Line* CalculatorOf(PageStore& store) {
    // Null unless the store is a DrawingToolStore holding a risk/reward or dollar calculator; the
    // type is checked before the cast, so other line drawings are refused.
    DrawingTool* tool = ToolOf(store);
    const bool calculator =
        tool && (tool->GetType() == kToolRiskReward || tool->GetType() == kToolDollarCalculator);
    return calculator ? dynamic_cast<DrawingTool_Line*>(tool) : nullptr;
}

// The chart of an opened target; null for any other store.
std::shared_ptr<CChart> ChartOf(PageStore& store) {
    // Supplies the symbol, price decimals and trading interface used to show and read prices.
    auto* tools = dynamic_cast<DrawingToolStore*>(&store);
    return tools ? tools->Chart() : nullptr;
}

// Casting to unsigned char keeps isdigit defined for bytes above 127; used to reject text such as
// "" or "-." before parsing.
bool HasDigit(std::string_view text) {
    return std::any_of(text.begin(), text.end(),
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

// The calculators' quantity (1203) and typed prices (1443 on, one box a
// point), their pages' own rules.
class CalculatorHooks : public PageHooks {
public:
    // points is the number of price boxes: 4 for the risk page, 2 for the dollar page.
    explicit CalculatorHooks(int points) : m_points(points) {}

    void AfterLoad(PageSequence& sequence, PageStore& store) override {
        const DrawingTool_Line* calculator = CalculatorOf(store);
        if (!calculator) {
            return;
        }
        // Shown only: the loading page takes no notification of these.
        ControlSurface& surface = sequence.Surface();
        // option1 of the drawing's settings holds the quantity, shown as a plain integer.
        surface.SetText(kQuantity, std::to_string(calculator->Settings().option1));
        // Prices as the chart's trading interface writes them for its symbol.
        const std::shared_ptr<CChart> chart = ChartOf(store);
        const std::shared_ptr<TRAPI::TradingApi> api = chart ? chart->TradingInterface() : nullptr;
        // Box ids map to GetLevelPrices indexes 0 to points - 1: box 1445 shows index 2.
        for (int id = kFirstPrice; id < kFirstPrice + m_points; ++id) {
            const double price = calculator->GetLevelPrices()[static_cast<std::size_t>(id - kFirstPrice)];
            // With a chart but no interface the price uses fixed decimals, e.g. 2 decimals and 1.5
            // give "1.50"; with no chart the box is cleared.
            std::string text;
            if (chart && api) {
                text = api->FormatPrice(chart->GetSymbol(), price, chart->GetPriceDecimals());
            } else if (chart) {
                text = plat::StrFormat("%.*f", chart->GetPriceDecimals(), price);
            }
            surface.SetText(id, text);
        }
    }

    // Returning true means the hook handled the notification; false lets the caller handle it, as
    // for every code but EditChange.
    bool OnNotify(PageSequence& sequence, int id, plat::Notify code) override {
        if (code != plat::Notify::EditChange) {
            return false;
        }
        if (id == kQuantity) {
            TypeQuantity(sequence);
            return true;
        }
        if (id >= kFirstPrice && id < kFirstPrice + m_points) {
            // The box id is turned back into a 1-based point: 1444 becomes point 2.
            TypePrice(sequence, id - kFirstPrice + 1);
            return true;
        }
        return false;
    }

private:
    int m_points;

    // A whole number of at least 1: less puts "1" in the box, whose own
    // notification writes it.
    static void TypeQuantity(PageSequence& sequence) {
        const int quantity = LeadingInt(sequence.Surface().GetText(kQuantity));
        if (quantity < 1) {
            sequence.Surface().SetText(kQuantity, "1");
            return;
        }
        // A fresh target is opened for each edit; if it no longer holds a calculator, nothing is
        // written and nothing redraws.
        std::unique_ptr<PageStore> store = sequence.OpenTarget();
        if (DrawingTool_Line* calculator = store ? CalculatorOf(*store) : nullptr) {
            calculator->Settings().option1 = quantity;
            sequence.FollowUp(*store, kRedraw);
        }
    }

    // A price read as the back-end writes it for the chart's symbol; text
    // with no digit is no price and changes nothing.
    static void TypePrice(PageSequence& sequence, int point) {
        // point is 1-based, so the box id is kFirstPrice + point - 1.
        const std::string text = sequence.Surface().GetText(kFirstPrice + point - 1);
        if (!HasDigit(text)) {
            return;
        }
        std::unique_ptr<PageStore> store = sequence.OpenTarget();
        DrawingTool_Line* calculator = store ? CalculatorOf(*store) : nullptr;
        const std::shared_ptr<CChart> chart = calculator ? ChartOf(*store) : nullptr;
        const std::shared_ptr<TRAPI::TradingApi> api = chart ? chart->TradingInterface() : nullptr;
        // Without a trading interface the text cannot be parsed, so typing changes nothing; a
        // non-null api also means chart and calculator are non-null below.
        if (!api) {
            return;
        }
        const double price = api->ParsePrice(text, chart->GetSymbol());
        // Non-finite results are refused, and the chart is redrawn only when TypePointPrice, given
        // the server time, returns true.
        if (std::isfinite(price) && calculator->TypePointPrice(point, price, api->GetServerTime())) {
            sequence.FollowUp(*store, kRedraw);
        }
    }
};

// The difference radio is captioned by the market the program trades, once:
// money only for stocks, pips for forex, points for futures.
class RiskToolPage final : public ToolPage {
public:
    explicit RiskToolPage(DocumentPageServices& services) : ToolPage(kRiskToolPage, services) {}

protected:
    bool OnInitDialog() override {
        ToolPage::OnInitDialog();
        // No trading interface is treated as pips, so the pip radio shows.
        const std::shared_ptr<TRAPI::TradingApi> api = Services().TradingInterface();
        const foundation::DistanceUnit unit =
            api ? api->Traits().distanceUnit : foundation::DistanceUnit::kPip;
        // kNone hides Pip Difference and leaves Price Difference alone; any unit other than kNone
        // shows it, captioned Pip for kPip and Point for the rest.
        if (unit == foundation::DistanceUnit::kNone) {
            ShowWindow(kPipDifference, SW_HIDE);
        } else {
            ShowWindow(kPipDifference, SW_SHOW);
            SetDlgItemText(kPipDifference,
                           unit == foundation::DistanceUnit::kPip ? "Pip Difference" : "Point Difference");
        }
        return true;
    }
};

// One instance with four price boxes, used by every risk page through kRiskToolPage; it holds no
// state but the count.
CalculatorHooks riskHooks{4};

// The dollar calculator's unit: money, percent, or pips or points.
constexpr int kMoneyUnit = 1506;
constexpr int kPercentUnit = 1507;
constexpr int kPipsUnit = 1629;
// Flag bits on the drawing: neither set means money.
constexpr std::uint32_t kPercentBit = 0x400000;
constexpr std::uint32_t kPipsBit = 0x1000000;

class DollarHooks final : public CalculatorHooks {
public:
    DollarHooks() : CalculatorHooks(2) {}

    void AfterLoad(PageSequence& sequence, PageStore& store) override {
        // The quantity and prices are filled first, then the unit radios are set from the flags.
        CalculatorHooks::AfterLoad(sequence, store);
        if (const DrawingTool_Line* calculator = CalculatorOf(store)) {
            ShowUnit(sequence.Surface(), *calculator);
        }
    }

    bool OnNotify(PageSequence& sequence, int id, plat::Notify code) override {
        // Ids other than the three units go to the quantity and price handling; a unit id is
        // always claimed, even when nothing changes.
        if (id != kMoneyUnit && id != kPercentUnit && id != kPipsUnit) {
            return CalculatorHooks::OnNotify(sequence, id, code);
        }
        std::unique_ptr<PageStore> store = sequence.OpenTarget();
        DrawingTool_Line* calculator = store ? CalculatorOf(*store) : nullptr;
        // Acts only on a click that leaves its radio checked, so a radio being unchecked as
        // another is picked changes nothing.
        if (code != plat::Notify::Clicked || !calculator || !sequence.Surface().GetCheck(id)) {
            return true;
        }
        // Both bits are rewritten on every pick, so one unit is set at most: picking $ Value
        // clears both.
        calculator->SetFlag(kPercentBit, id == kPercentUnit);
        calculator->SetFlag(kPipsBit, id == kPipsUnit);
        ShowUnit(sequence.Surface(), *calculator);
        sequence.FollowUp(*store, kRedraw);
        return true;
    }

private:
    static void ShowUnit(ControlSurface& surface, const DrawingTool_Line& calculator) {
        // Pips wins if both bits are set, so exactly one radio is checked whatever the flags hold.
        const bool pips = calculator.HasFlag(kPipsBit);
        const bool percent = !pips && calculator.HasFlag(kPercentBit);
        surface.SetCheck(kPipsUnit, pips);
        surface.SetCheck(kPercentUnit, percent);
        surface.SetCheck(kMoneyUnit, !pips && !percent);
    }
};

// The Dollar Calculator Tool page: ControlTabPrefsDollar.
constexpr plat::DialogItem kDollarItems[] = {
    {ToolPage::kHelpButton, Control::PushButton, "Help", {5, 0, 50, 12}},
    {-1, Control::Static, "Dollar Calculator Tool", {5, 16, 68, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {77, 20, 66, 2}, Style::Sunken},
    {-1, Control::Static, "Line", {5, 35, 14, 8}, Style::NoPrefix},
    {1201, CustomControl(kColorPickerControl), "", {23, 33, 58, 75}, Style::VScroll},
    {1202, CustomControl(kLineStyleControl), "", {82, 33, 33, 58}, Style::VScroll},
    {1325, CustomControl(kLineThickControl), "", {115, 33, 28, 58}, Style::VScroll},
    {-1, Control::Static, "Quantity", {5, 50, 29, 8}, Style::NoPrefix},
    {kQuantity, Control::Edit, "", {82, 48, 61, 12}, Style::Number},
    {-1, Control::Static, "Font", {5, 68, 15, 8}, Style::NoPrefix},
    {-1, Control::Frame, "", {23, 72, 120, 2}, Style::Sunken},
    {ToolPage::kFontSize,
     Control::ComboBox,
     "",
     {23, 81, 29, 83},
     Style::DropDown | Style::VScroll,
     ToolPage::kFontSizes},
    {ToolPage::kFontFace, CustomControl(kFontPreviewControl), "", {53, 81, 90, 82}, Style::VScroll},
    {ToolPage::kTextColor, CustomControl(kColorPickerControl), "", {23, 95, 120, 75}, Style::VScroll},
    {1160, Control::AutoCheckBox, "Show Text", {23, 109, 50, 10}},
    {ToolPage::kFontBold, Control::AutoCheckBox, "Bold", {114, 110, 14, 12}, Style::PushLike},
    {ToolPage::kFontItalic, Control::AutoCheckBox, "Italic", {129, 110, 14, 12}, Style::PushLike},
    {1435, Control::AutoCheckBox, "Snap", {23, 120, 32, 10}},
    {kMoneyUnit, Control::AutoRadioButton, "$ Value", {23, 133, 39, 10}, Style::Group},
    {kPercentUnit, Control::AutoRadioButton, "% Value", {68, 133, 43, 10}},
    {kPipsUnit, Control::AutoRadioButton, "Pips", {114, 133, 29, 10}},
    {-1, Control::Static, "Details", {5, 146, 22, 8}, Style::NoPrefix | Style::Group},
    {-1, Control::Frame, "", {30, 150, 113, 2}, Style::Sunken},
    {-1, Control::Static, "Point 1 Price", {5, 162, 40, 8}, Style::NoPrefix},
    {1443, Control::Edit, "", {82, 160, 61, 14}},
    {-1, Control::Static, "Point 2 Price", {6, 178, 40, 8}, Style::NoPrefix},
    {1444, Control::Edit, "", {82, 176, 61, 14}},
};
constexpr plat::DialogTemplate kDollarTemplate{1197,        "", {150, 247}, {}, plat::DialogStyle::Child,
                                               kDollarItems};
// The quantity, the unit and the prices are the page's own rules.
constexpr Binding kDollarBindings[] = {
    {ToolPage::kFontFace, Role::FontFace, {Field::FontFace, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontSize, Role::FontSize, {Field::FontSize, ToolParam::kFont}, kRedraw},
    {1160, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kLabels}, kRedraw},
    {1201, Role::Color, {Field::PenColor, ToolParam::kLinePen}, kRedraw},
    {1202, Role::Style, {Field::PenStyle, ToolParam::kLinePen}, kRedraw},
    {ToolPage::kTextColor, Role::Color, {Field::Color, ToolParam::kTextColor}, kRedraw},
    {1325, Role::Width, {Field::PenWidthXY, ToolParam::kLinePen}, kRedraw},
    {1435, Role::Check, {Field::IntBits, ToolParam::kFlags, ToolFlag::kSnap}, kRedraw},
    {ToolPage::kFontBold, Role::Check, {Field::FontBold, ToolParam::kFont}, kRedraw},
    {ToolPage::kFontItalic, Role::Check, {Field::FontItalic, ToolParam::kFont}, kRedraw},
};

// The unit in pips for forex, in points for the futures broker; the stock
// editions count money and percent only.
class DollarToolPage final : public ToolPage {
public:
    explicit DollarToolPage(DocumentPageServices& services) : ToolPage(kDollarToolPage, services) {}

protected:
    bool OnInitDialog() override {
        ToolPage::OnInitDialog();
        const std::shared_ptr<TRAPI::TradingApi> api = Services().TradingInterface();
        // The broker's points where it counts them, else the market's pips.
        const bool points = api && api->Traits().brokerUnit == foundation::DistanceUnit::kPoint;
        // pips holds with no interface or when the market counts pips.
        const bool pips = !api || api->Traits().distanceUnit == foundation::DistanceUnit::kPip;
        // Hidden only when neither holds, e.g. an interface whose market unit is not kPip and
        // whose broker unit is not kPoint.
        ShowWindow(kPipsUnit, points || pips ? SW_SHOW : SW_HIDE);
        if (points) {
            SetDlgItemText(kPipsUnit, "Points");
        }
        return true;
    }
};

// The dollar page's hooks: two price boxes plus the unit radios.
DollarHooks dollarHooks;

}  // namespace

// Copies kRiskCopy, the record plus the risk and reward colours, on Apply To All; its custom rules
// come from riskHooks.
const PageDefinition kRiskToolPage{&kRiskTemplate,
                                   "RiskReward",
                                   TargetKind::Drawing,
                                   kToolRiskReward,
                                   kRiskBindings,
                                   kRiskCopy,
                                   {},
                                   {},
                                   {},
                                   "",
                                   "",
                                   false,
                                   "Risk Reward Dialog",
                                   "Update All R/R Calcs",
                                   {},
                                   &riskHooks};

// The subclass is needed for its OnInitDialog, which captions the difference radio.
std::unique_ptr<PrefsPage> MakeRiskToolPage(DocumentPageServices& services) {
    return std::make_unique<RiskToolPage>(services);
}

// Copies only the common tool record on Apply To All; its custom rules come from dollarHooks.
const PageDefinition kDollarToolPage{&kDollarTemplate,
                                     "DollarCalc",
                                     TargetKind::Drawing,
                                     kToolDollarCalculator,
                                     kDollarBindings,
                                     kToolCopy,
                                     {},
                                     {},
                                     {},
                                     "",
                                     "",
                                     false,
                                     "Dollar Calculator Dialog",
                                     "Update All $ Calcs",
                                     {},
                                     &dollarHooks};

std::unique_ptr<PrefsPage> MakeDollarToolPage(DocumentPageServices& services) {
    // The subclass is needed for its OnInitDialog, which hides or recaptions the pips radio.
    return std::make_unique<DollarToolPage>(services);
}

}  // namespace prefs
