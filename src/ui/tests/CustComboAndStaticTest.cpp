/*
 * Checks two custom controls built from a dialog template: the owner-drawn combo list that keeps a
 * display text for each entry, and the colour static with its own text colour, background and
 * font. The fixture registers the picker control classes, creates and shows the page, and waits
 * until it is exposed. List and Value look up the controls by the template's item ids. PixelOf
 * turns a grabbed pixel into a COLORREF, so screen pixels can be compared with the colours the
 * static reports.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <QTest>
#include <string>

#include "platform/RecordingCanvas.h"
#include "platform/gui/Dialog.h"
#include "ui/ColorStatic.h"
#include "ui/CustCombo.h"
#include "ui/PickerControls.h"

namespace {

// These ids join each template item to the Item<> lookups in the fixture.
constexpr int IDC_LIST = 710;
constexpr int IDC_VALUE = 711;

// The static's template text "1.2345" is the initial text the second test expects.
constexpr plat::DialogItem kKeptTextItems[] = {
    {IDC_LIST, plat::CustomControl(kCustComboControl), "", {5, 5, 100, 80}},
    {IDC_VALUE, plat::CustomControl(kColorStaticControl), "1.2345", {5, 25, 100, 14}},
};
constexpr plat::DialogTemplate kKeptTextTemplate{
    1301, "Kept texts", {120, 50}, {}, plat::DialogStyle::Visible, kKeptTextItems};

class CustComboAndStaticTest : public ::testing::Test {
protected:
    CustComboAndStaticTest() {
        // This must run before Create, because the template names both controls as custom control
        // classes.
        RegisterPickerControls();
        m_page.Create(nullptr);
        m_page.show();
        // The static test grabs the widget, so the page has to be painted on screen first.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_page));
    }

    CustCombo& List() { return m_page.Item<CustCombo>(IDC_LIST); }
    CColorStatic& Value() { return m_page.Item<CColorStatic>(IDC_VALUE); }

    // The alpha channel is dropped and only red, green and blue are compared.
    static COLORREF PixelOf(const QImage& image, QPoint at) {
        const QColor color = image.pixelColor(at);
        return RGB(color.red(), color.green(), color.blue());
    }

    plat::Dialog m_page{kKeptTextTemplate};
};

TEST_F(CustComboAndStaticTest, TheListDrawsItsKeptTextsTheFirstInBold) {
    // AddString returns the entry's index, and the kept text is stored under that index; for
    // example entry 0 keeps "ES - shown".
    for (const char* entry : {"ES", "NQ", "YM"}) {
        const int index = List().AddString(entry);
        List().SetDisplayText(index, std::string(entry) + " - shown");
    }
    // Each entry is 12 pixels high, which is why the rectangles below step by 12 per index.
    EXPECT_EQ(List().MeasureItem(0), 12);

    plat::RecordingCanvas canvas;
    // Index -1 stands for an empty selection and gets the rectangle {0, -12, 100, 0}; only index 1
    // is drawn as selected.
    for (int index = -1; index < 3; ++index) {
        List().DrawItem(canvas, ComboDrawItem{index, RECT{0, 12 * index, 100, 12 * index + 12}, index == 1});
    }
    const auto texts = canvas.CallsOf(plat::RecordedCall::Kind::DrawText);
    ASSERT_EQ(texts.size(), 3u) << "an empty selection gets no text";
    EXPECT_EQ(texts[0].text, "ES - shown") << "the kept text, not the list's string";
    // Only the first entry's text is bold; the other two stay normal weight.
    EXPECT_EQ(texts[0].state.font.lfWeight, FW_BOLD);
    EXPECT_EQ(texts[1].state.font.lfWeight, FW_NORMAL);
    EXPECT_EQ(texts[2].state.font.lfWeight, FW_NORMAL);
    EXPECT_STREQ(texts[1].state.font.lfFaceName, "MS Sans Serif");
    EXPECT_EQ(texts[1].state.textColor, List().HighlightTextColor()) << "the selected entry";
    EXPECT_EQ(texts[2].state.textColor, List().WindowTextColor());
    EXPECT_EQ(texts[1].flags & (DT_VCENTER | DT_SINGLELINE), UINT(DT_VCENTER | DT_SINGLELINE));
    // There is one fill per DrawItem call, including the one for -1, so fills[2] belongs to index
    // 1 (the highlight) and fills[3] to index 2 (the window colour).
    const auto fills = canvas.CallsOf(plat::RecordedCall::Kind::FillSolidRect);
    ASSERT_EQ(fills.size(), 4u);
    EXPECT_EQ(fills[2].color, List().HighlightColor());
    EXPECT_EQ(fills[3].color, List().WindowColor());

    // Clearing the list drops the kept texts as well, so a new entry at index 0 starts with an
    // empty display text.
    List().ResetContent();
    EXPECT_EQ(List().GetCount(), 0);
    EXPECT_EQ(List().AddString("CL"), 0);
    EXPECT_EQ(List().GetDisplayText(0), "") << "the kept texts go with the list";
}

TEST_F(CustComboAndStaticTest, TheStaticShowsItsTextInItsOwnColoursAndFont) {
    EXPECT_EQ(Value().text().toStdString(), "1.2345");
    EXPECT_EQ(Value().TextColor(), RGB(0, 0, 0));
    // The static's default background follows the page palette's active button colour.
    const QColor face = m_page.palette().color(QPalette::Active, QPalette::Button);
    EXPECT_EQ(Value().BackgroundColor(), RGB(face.red(), face.green(), face.blue()));
    EXPECT_STREQ(Value().Font().lfFaceName, "Arial");
    EXPECT_EQ(Value().Font().lfHeight, 100);
    EXPECT_EQ(Value().Font().lfWeight, FW_BOLD);
    EXPECT_TRUE(Value().font().bold());

    // The wide string and a fresh red colour give the scan below plenty of text pixels to find,
    // while the top-right corner is expected to stay background.
    Value().setText("WWWWWWWW");
    Value().SetTextColor(RGB(200, 0, 0));
    const QImage image = Value().grab().toImage();
    EXPECT_EQ(PixelOf(image, QPoint(image.width() - 1, 0)), Value().BackgroundColor());
    bool redText = false;
    // Both loops stop at the first pixel that exactly matches the red just set; a single match is
    // enough.
    for (int x = 0; x < image.width() && !redText; ++x) {
        for (int y = 0; y < image.height() && !redText; ++y) {
            redText = PixelOf(image, QPoint(x, y)) == RGB(200, 0, 0);
        }
    }
    EXPECT_TRUE(redText) << "the text is drawn in the colour just set";
}

}  // namespace
