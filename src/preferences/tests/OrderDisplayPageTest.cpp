/*
 * Drives the order display preferences page through its controls on a two-chart document. The
 * active EURUSD chart has ORDER-1 and ORDER-2 selected and ORDER-3 not, and a GBPUSD chart sits
 * alongside it. Each test sets a control as a user would and sends its notification through the
 * page's sequence. It then checks the displays read back from the charts, the controls' checked,
 * enabled and text states, and the redraws recorded in the view. The cases cover
 * one-value-per-control writes, unit radios, pair rules, label-dependent enabling, factory
 * restore, applying to all charts, the no-selection case, typed sizes and the futures connection's
 * unit text.
 */
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gui/ComboBoxControl.h"
#include "preferences/OrderDisplayPage.h"
#include "preferences/OrderDisplayStore.h"
#include "preferences/tests/ChartPageFixture.h"
#include "render/tests/TestOrder.h"
#include "ui/ColorPicker.h"
#include "ui/LinePicker.h"

namespace order_page {
namespace {

using TRAPI::DrawnOrderDisplay;

// Two charts showing the back-end's three orders; on the active one orders
// 1 and 2 are selected.
class OrderDisplayPageTest : public chart_page_test::PageFixture {
protected:
    // connType selects the connection kind; the futures subclass passes kFuturesConn to reuse this
    // whole setup.
    explicit OrderDisplayPageTest(int connType = document_test::kForexConn) : PageFixture(connType) {
        for (const char* id : {"ORDER-1", "ORDER-2", "ORDER-3"}) {
            auto order = std::make_shared<render_test::TestOrder>();
            order->id = id;
            m_api->GetAnswers().collectedOrders[id] = order;
        }
        m_other = Open("GBPUSD", 5);
        m_other->SyncDrawnOrders(*m_api, false, 1);
        // Opened last and made active, so this chart is the page's source; the other chart is only
        // reached by ApplyToAllCharts.
        m_chart = OpenActive("EURUSD", 5);
        m_chart->SyncDrawnOrders(*m_api, false, 1);
        // Both ORDER-1 and ORDER-2 must end up selected, because the first test expects every
        // change on both and none on ORDER-3.
        m_chart->SelectDrawnOrderById("ORDER-1", true, false);
        m_chart->SelectDrawnOrderById("ORDER-2", true, true);
        // The page is built after the selection so LoadFromChart fills the controls from the
        // selected orders; rendered is then cleared so only redraws caused by a test count.
        Build(MakeOrderPage(m_pageServices));
        Page().LoadFromChart();
        m_view.rendered.clear();
    }

    // m_page holds the page as its base type; the cast is to what MakeOrderPage built.
    OrderDisplayPage& Page() { return static_cast<OrderDisplayPage&>(*m_page); }
    // Sends the notification straight to the page's sequence, the path every test uses in place of
    // real dialog messages.
    void Notify(int id, plat::Notify code) { Page().Sequence().OnNotify(id, code); }
    // The check state is set before BN_CLICKED is sent, the same order a real click produces, so
    // the handler reads the new state.
    void Click(int id, UINT state) {
        Page().CheckDlgButton(id, state);
        Notify(id, BN_CLICKED);
    }
    // Finds an order by id under the chart's order lock; a missing id records a failure and
    // returns a default display, so the test fails instead of crashing.
    DrawnOrderDisplay Display(CChart& chart, const std::string& id) {
        const auto lock = chart.LockOrders();
        for (auto it = chart.DrawnOrdersBegin(); it != chart.DrawnOrdersEnd(); ++it) {
            if (it->GetOrderId() == id) {
                return it->GetDisplay();
            }
        }
        ADD_FAILURE() << "no order " << id;
        return {};
    }
    DrawnOrderDisplay Selected(const char* id = "ORDER-2") { return Display(*m_chart, id); }

    std::shared_ptr<CChart> m_chart;
    std::shared_ptr<CChart> m_other;
};

// Each bound control: set as the user does, its notification, then the
// value on every selected order and the redraw; unselected orders keep theirs.
TEST_F(OrderDisplayPageTest, EachBoundControlWritesItsOneValueToEverySelectedOrder) {
    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<bool(const DrawnOrderDisplay&)> written;
    };
    // Each case pairs an action with a predicate on the one field it should set and, where given,
    // a neighbour it must leave alone, such as width y staying 1 or the other font staying bold.
    const Case cases[] = {
        {"working long outline colour",
         [this] {
             Page().Item<ColorPickerCB>(1391).SelectColor(0x123456);
             Notify(1391, CBN_SELCHANGE);
         },
         [](const DrawnOrderDisplay& d) {
             return d.workLongOutline.lopnColor == 0x123456u && d.workLongOutline.lopnStyle == PS_SOLID;
         }},
        {"filled short outline style",
         [this] {
             Page().Item<LineStyleCombo>(1416).SelectStyle(PS_DASH);
             Notify(1416, CBN_SELCHANGE);
         },
         [](const DrawnOrderDisplay& d) {
             return d.fillShortOutline.lopnStyle == static_cast<UINT>(PS_DASH);
         }},
        {"OCO limit line width leaves width y",
         [this] {
             Page().Item<LineThickCombo>(1423).SelectWidth(3);
             Notify(1423, CBN_SELCHANGE);
         },
         [](const DrawnOrderDisplay& d) {
             return d.ocoLimitLine.lopnWidth.x == 3 && d.ocoLimitLine.lopnWidth.y == 1;
         }},
        {"OCO connection line style",
         [this] {
             Page().Item<LineStyleCombo>(1401).SelectStyle(PS_SOLID);
             Notify(1401, CBN_SELCHANGE);
         },
         [](const DrawnOrderDisplay& d) {
             return d.ocoConnectionsPen.lopnStyle == static_cast<UINT>(PS_SOLID);
         }},
        {"order text colour",
         [this] {
             Page().Item<ColorPickerCB>(1162).SelectColor(0x00FFFF);
             Notify(1162, CBN_SELCHANGE);
         },
         [](const DrawnOrderDisplay& d) { return d.fontColor == 0x00FFFFu; }},
        {"long filled colour",
         [this] {
             Page().Item<ColorPickerCB>(1390).SelectColor(0x808080);
             Notify(1390, CBN_SELCHANGE);
         },
         [](const DrawnOrderDisplay& d) { return d.filledLongColor == 0x808080u; }},
        {"order text without Buy", [this] { Click(1161, BST_UNCHECKED); },
         [](const DrawnOrderDisplay& d) {
             // Unchecking clears only the kShowSide bit; bit 0x4 must still be set, so the write
             // clears one bit and does not reset the mask.
             return (d.showText & TRAPI::kShowSide) == 0 && (d.showText & 0x4) != 0;
         }},
        {"position line text with profit", [this] { Click(1688, BST_CHECKED); },
         [](const DrawnOrderDisplay& d) { return (d.showText2 & TRAPI::kShowProfit) != 0; }},
        {"position line text not bold", [this] { Click(1435, BST_UNCHECKED); },
         [](const DrawnOrderDisplay& d) {
             return d.font2.lfWeight == FW_NORMAL && d.font.lfWeight == FW_BOLD;
         }},
        {"order text at the left", [this] { Click(1849, BST_CHECKED); },
         [](const DrawnOrderDisplay& d) { return d.showTextLeft; }},
        {"no placement lines", [this] { Click(1783, BST_UNCHECKED); },
         [](const DrawnOrderDisplay& d) { return !d.showPlacement; }},
        {"order text size from the list keeps half points",
         [this] {
             // Entry 2 must store lfHeight 85; heights are kept at ten times the size (10 is
             // stored as 100), so the half point survives.
             Page().Combo(1158).SetCurSel(2);
             Notify(1158, CBN_SELCHANGE);
         },
         [](const DrawnOrderDisplay& d) { return d.font.lfHeight == 85; }},
    };
    // rendered is cleared for each case so Rendered sees only that case's redraw; ORDER-3 must
    // still equal Factory after every case, which also shows that earlier cases never reached it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_view.rendered.clear();
        c.act();
        EXPECT_TRUE(c.written(Selected("ORDER-1")));
        EXPECT_TRUE(c.written(Selected("ORDER-2")));
        EXPECT_EQ(Display(*m_chart, "ORDER-3"), DrawnOrderDisplay::Factory());
        EXPECT_TRUE(Rendered(*m_chart));
    }
}

TEST_F(OrderDisplayPageTest, EveryBoundValueGoesIntoTheOrdersAndComesBack) {
    // The lambda is the reload step the helper is given to read the orders back into the controls.
    ExpectEveryBindingRoundTrips(Page(), [this] { Page().LoadFromChart(); });
}

TEST_F(OrderDisplayPageTest, AUnitRadioLeavesExactlyItsUnitBitSet) {
    Click(1509, BST_CHECKED);
    Click(1630, BST_CHECKED);
    // Mask of the three profit-unit bits: after two radio clicks only the last click's bit,
    // kProfitInPips, may remain, and 1509 must be shown unchecked.
    constexpr std::uint32_t kUnits = TRAPI::kProfitInDollars | TRAPI::kProfitInPercent | TRAPI::kProfitInPips;
    EXPECT_EQ(Selected().showText2 & kUnits, TRAPI::kProfitInPips);
    EXPECT_EQ(Page().IsDlgButtonChecked(1630), BST_CHECKED);
    EXPECT_EQ(Page().IsDlgButtonChecked(1509), BST_UNCHECKED);
}

TEST_F(OrderDisplayPageTest, OfThePositionLinesAndTheOrderArrowOneStaysShown) {
    // With the order arrow hidden first, hiding the position lines as well forces the arrow back
    // on, both in the order and in box 1852, so one of the two always stays shown.
    Click(1852, BST_UNCHECKED);
    ASSERT_FALSE(Selected().showOrderArrow);
    Click(1782, BST_UNCHECKED);
    EXPECT_FALSE(Selected().showPosition);
    EXPECT_TRUE(Selected().showOrderArrow);
    EXPECT_EQ(Page().IsDlgButtonChecked(1852), BST_CHECKED);
}

TEST_F(OrderDisplayPageTest, TheOcoPositionLinesGoWithoutTheirPairRule) {
    // Hiding the OCO arrows alone keeps the OCO position lines; once 1848 is unchecked too, both
    // are off, so this pair has no keep-one rule.
    Click(1853, BST_UNCHECKED);
    EXPECT_TRUE(Selected().showOcoPositionLines) << "the arrows going keep the lines";
    Click(1848, BST_UNCHECKED);
    EXPECT_FALSE(Selected().showOcoPositionLines);
    EXPECT_FALSE(Selected().showOcoOrderArrows);
}

TEST_F(OrderDisplayPageTest, AHiddenLabelDisablesItsItemsAndShowingItEnablesTheItemsOnly) {
    // The built-in position line text is hidden.
    for (const int id : {1171, 1172, 1173, 1174, 1175, 1761, 1762, 1688, 1509, 1510, 1630}) {
        EXPECT_FALSE(Page().GetDlgItem(id)->isEnabled()) << id;
    }
    EXPECT_TRUE(Page().GetDlgItem(1161)->isEnabled());
    // Checking 1170 sets kShowText in showText2 and enables the text items, but 1509 stays
    // disabled; 1510 and 1630 are not rechecked.
    Click(1170, BST_CHECKED);
    EXPECT_TRUE(Selected().showText2 & TRAPI::kShowText);
    for (const int id : {1171, 1172, 1173, 1174, 1175, 1761, 1762, 1688}) {
        EXPECT_TRUE(Page().GetDlgItem(id)->isEnabled()) << id;
    }
    EXPECT_FALSE(Page().GetDlgItem(1509)->isEnabled());
}

TEST_F(OrderDisplayPageTest, KovDefaultPutsTheBuiltInValuesBackIntoTheSelectedOrders) {
    // Two changes are made first so the restore has something to undo; it must rewrite the
    // selected orders and reload the controls, with the Arial font of height 100 shown as 10.
    Click(1160, BST_UNCHECKED);
    Page().Item<ColorPickerCB>(1418).SelectColor(0x000001);
    Notify(1418, CBN_SELCHANGE);
    Page().RestoreFactoryDefault();
    const DrawnOrderDisplay restored = Selected();
    EXPECT_EQ(restored, DrawnOrderDisplay::Factory());
    EXPECT_EQ(std::string(restored.font.lfFaceName), "Arial");
    EXPECT_EQ(restored.font.lfHeight, 100);
    EXPECT_EQ(Page().IsDlgButtonChecked(1160), BST_CHECKED) << "the page shows them again";
    EXPECT_EQ(Page().GetDlgItemText(1158), "10");
}

TEST_F(OrderDisplayPageTest, UpdateAllOrdersGivesTheSelectedSettingsToEveryOrder) {
    Page().Item<ColorPickerCB>(1169).SelectColor(0x0A0B0C);
    Notify(1169, CBN_SELCHANGE);
    // Unlike single control writes, this reaches the other chart and the unselected ORDER-3.
    Page().ApplyToAllCharts();
    for (CChart* chart : {m_chart.get(), m_other.get()}) {
        for (const char* id : {"ORDER-1", "ORDER-2", "ORDER-3"}) {
            EXPECT_EQ(Display(*chart, id).font2Color, 0x0A0B0Cu) << id;
        }
    }
}

TEST_F(OrderDisplayPageTest, WithNoOrderSelectedTheControlsKeepWhatTheyShowAndWriteNothing) {
    m_chart->SelectAllDrawnOrders();  // deselects every order
    // With no selection the click writes nothing, and LoadFromChart keeps the box as it is;
    // toggling it twice still leaves ORDER-1's showTextLeft false.
    Click(1849, BST_CHECKED);
    Page().LoadFromChart();
    EXPECT_EQ(Page().IsDlgButtonChecked(1849), BST_CHECKED);
    Click(1849, BST_UNCHECKED);
    Click(1849, BST_CHECKED);
    EXPECT_FALSE(Display(*m_chart, "ORDER-1").showTextLeft);
}

TEST_F(OrderDisplayPageTest, TypedSizesAndHelp) {
    // Typing into the editable size combo writes while the text changes, with no selection notice;
    // 12 is stored as lfHeight 120.
    auto& size = Page().Item<QComboBox>(1167);
    size.lineEdit()->clear();
    QTest::keyClicks(size.lineEdit(), "12");
    EXPECT_EQ(Selected().font2.lfHeight, 120);
    // Clicking 1210 must record help topic 0 in the frame; text 1629 reads pips on the forex
    // connection.
    Click(1210, BST_UNCHECKED);
    EXPECT_EQ(m_frame.helpTopics, std::vector<int>{0});
    EXPECT_EQ(Page().GetDlgItemText(1629), "pips");
}

// The same fixture on a futures connection, where the move-unit texts 1629 and 1630 must read pts.
class FuturesOrderDisplayPageTest : public OrderDisplayPageTest {
protected:
    FuturesOrderDisplayPageTest() : OrderDisplayPageTest(document_test::kFuturesConn) {}
};

TEST_F(FuturesOrderDisplayPageTest, TheUnitOfMovesReadsPoints) {
    EXPECT_EQ(Page().GetDlgItemText(1629), "pts");
    EXPECT_EQ(Page().GetDlgItemText(1630), "pts");
}

}  // namespace
}  // namespace order_page
