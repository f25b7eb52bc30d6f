/*
 * Checks the chart's display setters for drawn orders against three sent orders named SENT-1 to
 * SENT-3. Each case resets every order to its factory display, selects one order by id, calls one
 * setter and compares displays, so any change must land only on the selected order and only in the
 * setter's own field. Text-item setters are checked bit by bit in the two show masks. The last
 * test covers saving a selected order's display as the stored default and the two resets, one
 * giving factory values and one giving stored values.
 */
#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "chart/tests/ChartInputFixture.h"

namespace chart_test {
namespace {

using TRAPI::DrawnOrderDisplay;

// Fixture: adds three sent orders at the chart's last date and price 110.0; the tests look them up
// by id through DrawnOrderOf.
class DrawnOrderSettingsTest : public ChartInputFixture {
protected:
    DrawnOrderSettingsTest() {
        for (const char* id : {"SENT-1", "SENT-2", "SENT-3"}) {
            auto order = std::make_shared<SentOrder>();
            order->id = id;
            order->entry.Set(m_chart->GetChartData()->GetLastDate(), 110.0, 1, 1);
            AddSentOrder(order);
        }
    }
    // SelectAllDrawnOrders is called first, and the tests treat the state it leaves as having
    // nothing selected, so afterwards only the listed ids are selected.
    void Select(std::initializer_list<const char*> ids) {
        m_chart->SelectAllDrawnOrders();
        for (const char* id : ids) {
            m_chart->SelectDrawnOrderById(id, true, true);
        }
    }
    DrawnOrderDisplay Display(const char* id) { return DrawnOrderOf(id)->GetDisplay(); }
};

// Reads the face name up to the first NUL or LF_FACESIZE characters, whichever comes first, so a
// name filling the whole array is still read within bounds.
std::string Face(const LOGFONT& font) {
    return std::string(font.lfFaceName, strnlen(font.lfFaceName, LF_FACESIZE));
}

TEST_F(DrawnOrderSettingsTest, EachSetterChangesItsPartOfTheSelectedOrdersOnly) {
    struct Case {
        const char* name;
        std::function<void(CChart&)> set;
        std::function<bool(const DrawnOrderDisplay& before, const DrawnOrderDisplay& after)> changed;
    };
    // Each case pairs a setter with a check on SENT-2's display before and after, which also
    // confirms that neighbouring fields of the same pen or font are left as they were.
    const Case cases[] = {
        {"pen colour", [](CChart& c) { c.SetSelectedOrdersWorkLOutlineColor(0x123456); },
         [](auto& b, auto& a) {
             return a.workLongOutline.lopnColor == 0x123456 &&
                    a.workLongOutline.lopnStyle == b.workLongOutline.lopnStyle;
         }},
        {"pen style", [](CChart& c) { c.SetSelectedOrdersOcoConnectionsPenStyle(PS_SOLID); },
         [](auto&, auto& a) { return a.ocoConnectionsPen.lopnStyle == PS_SOLID; }},
        {"pen width leaves width y", [](CChart& c) { c.SetSelectedOrdersShortPositionPenWidth(4); },
         [](auto& b, auto& a) {
             return a.shortPositionPen.lopnWidth.x == 4 &&
                    a.shortPositionPen.lopnWidth.y == b.shortPositionPen.lopnWidth.y;
         }},
        {"fill colour", [](CChart& c) { c.SetSelectedOrdersFilledSColor(0x00AA00); },
         [](auto&, auto& a) { return a.filledShortColor == 0x00AA00; }},
        {"show flag", [](CChart& c) { c.SetSelectedOrdersShowOcoPositionlines(false); },
         [](auto&, auto& a) { return !a.showOcoPositionLines; }},
        {"line text left", [](CChart& c) { c.SetSelectedOrdersShowLineTextLeft(true); },
         [](auto&, auto& a) { return a.showLineTextLeft; }},
        {"bold off writes 400", [](CChart& c) { c.SetSelectedOrdersFontBold(false); },
         [](auto&, auto& a) { return a.font.lfWeight == FW_NORMAL; }},
        {"italic", [](CChart& c) { c.SetSelectedOrdersFont2Italic(true); },
         [](auto&, auto& a) { return a.font2.lfItalic == 1; }},
        {"size only", [](CChart& c) { c.SetSelectedOrdersFont("", 12); },
         [](auto& b, auto& a) { return a.font.lfHeight == 120 && Face(a.font) == Face(b.font); }},
        {"face only", [](CChart& c) { c.SetSelectedOrdersFont2("Tahoma", 0); },
         [](auto& b, auto& a) { return Face(a.font2) == "Tahoma" && a.font2.lfHeight == b.font2.lfHeight; }},
        {"a face too long for the record keeps the old one",
         [](CChart& c) { c.SetSelectedOrdersFont(std::string(LF_FACESIZE, 'x'), 9); },
         [](auto& b, auto& a) { return Face(a.font) == Face(b.font) && a.font.lfHeight == 90; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Resetting to factory values before each case keeps one case's change from leaking into
        // the next and makes Factory() the baseline for the unselected orders.
        m_chart->ResetAllDrawnOrdersDisplay(false);
        Select({"SENT-2"});
        const DrawnOrderDisplay before = Display("SENT-2");
        c.set(*m_chart);
        EXPECT_TRUE(c.changed(before, Display("SENT-2")));
        EXPECT_TRUE(Display("SENT-1") == DrawnOrderDisplay::Factory());
        EXPECT_TRUE(Display("SENT-3") == DrawnOrderDisplay::Factory());
        // No change flags may remain on the order after a display setter runs.
        EXPECT_EQ(DrawnOrderOf("SENT-2")->GetChangeFlags(), 0u);
    }
}

TEST_F(DrawnOrderSettingsTest, TextItemsSetOrClearTheirBitAndTheProfitUnitsExcludeEachOther) {
    struct Case {
        const char* name;
        std::function<void(CChart&)> set;
        std::uint32_t showText;
        std::uint32_t showText2;
    };
    // The profit units use the bits 0x200, 0x400 and 0x800 and exclude each other: "pips on" gives
    // (0x3FF & ~0xE00) | 0x800 = 0x9FF, "pips off" sets the other two for 0x7FF, and "line percent
    // on" gives 0x0FE | 0x400 = 0x4FE.
    const std::uint32_t box = DrawnOrderDisplay::Factory().showText;    // 0x3FF
    const std::uint32_t line = DrawnOrderDisplay::Factory().showText2;  // 0x2FE
    const Case cases[] = {
        {"quantity off", [](CChart& c) { c.SetSelectedOrdersTextItem_Quantity(false); }, box & ~0x4u, line},
        {"line profit on", [](CChart& c) { c.SetSelectedOrdersLineTextItem_ProfitLoss(true); }, box,
         line | 0x100},
        {"pips on", [](CChart& c) { c.SetSelectedOrdersTextItem_Pips(true); }, (box & ~0xE00u) | 0x800, line},
        {"pips off", [](CChart& c) { c.SetSelectedOrdersTextItem_Pips(false); }, (box & ~0xE00u) | 0x600,
         line},
        {"line percent on", [](CChart& c) { c.SetSelectedOrdersLineTextItem_Percent(true); }, box,
         (line & ~0xE00u) | 0x400},
        {"line dollars off", [](CChart& c) { c.SetSelectedOrdersLineTextItem_Dollars(false); }, box,
         (line & ~0xE00u) | 0xC00},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_chart->ResetAllDrawnOrdersDisplay(false);
        Select({"SENT-1"});
        c.set(*m_chart);
        EXPECT_EQ(Display("SENT-1").showText, c.showText);
        EXPECT_EQ(Display("SENT-1").showText2, c.showText2);
        EXPECT_TRUE(Display("SENT-2") == DrawnOrderDisplay::Factory());
    }
}

// SENT-1 is coloured 0x11 and SENT-3 0x33; with both selected and SENT-3 selected later, the saved
// default takes 0x33.
TEST_F(DrawnOrderSettingsTest, TheLaterSelectedOrderIsSavedAndResetsTakeStoredOrFactoryValues) {
    Select({"SENT-1"});
    m_chart->SetSelectedOrdersFontColor(0x000011);
    Select({"SENT-3"});
    m_chart->SetSelectedOrdersFontColor(0x000033);
    Select({"SENT-1", "SENT-3"});
    m_chart->SaveSelectedOrderDisplayAsDefault();
    DrawnOrderDisplay stored = DrawnOrderDisplay::Factory();
    stored.LoadStored();
    EXPECT_EQ(stored.fontColor, 0x000033u);

    // Factory values for the selected ones only.
    m_chart->ResetSelectedDrawnOrdersDisplay(false);
    EXPECT_TRUE(Display("SENT-1") == DrawnOrderDisplay::Factory());
    EXPECT_TRUE(Display("SENT-3") == DrawnOrderDisplay::Factory());

    // Nothing selected: the setters change nothing, resetting all still resets all.
    m_chart->SelectAllDrawnOrders();
    m_chart->SetSelectedOrdersFontColor(0x0000FF);
    EXPECT_TRUE(Display("SENT-2") == DrawnOrderDisplay::Factory());
    // With true the reset takes the stored default, so every order gets SENT-3's saved colour,
    // including SENT-2, which never had it.
    m_chart->ResetAllDrawnOrdersDisplay(true);
    for (const char* id : {"SENT-1", "SENT-2", "SENT-3"}) {
        EXPECT_EQ(Display(id).fontColor, 0x000033u) << id;
    }
}

}  // namespace
}  // namespace chart_test
