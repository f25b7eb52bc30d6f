/*
 * Tests the colour, line width, line style and font face pickers, hosted on a small page built
 * from a dialog template. PenPage sends the colour and style change notifications into lists that
 * record what the page read. It binds m_color, m_pen and m_font through PickerExchange, so
 * UpdateData(false) pushes the fields into the pickers and UpdateData(true) pulls them back. The
 * fixture makes sure a NamedColorTable exists in ProgramObjects before it registers the controls
 * and creates the page. Tests then check filling, selection, the data exchange, notifications from
 * the user, pixels of the painted controls, and the exact calls each entry makes on a recording
 * canvas.
 */
#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QColorDialog>
#include <QFontMetrics>
#include <QImage>
#include <QTest>
#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "foundation/NamedColours.h"
#include "foundation/ProgramObjects.h"
#include "platform/RecordingCanvas.h"
#include "platform/gui/Dialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "ui/ColorPicker.h"
#include "ui/FontPicker.h"
#include "ui/LinePicker.h"
#include "ui/PickerControls.h"

namespace {

using plat::Control;

// Ids for the page's four pickers; they only need to differ within the template.
constexpr int IDC_COLOR = 700;
constexpr int IDC_WIDTH = 701;
constexpr int IDC_STYLE = 702;
constexpr int IDC_FONT = 703;

// Each item names its custom control class, empty text and a rectangle; the classes must be
// registered before the page is created.
constexpr plat::DialogItem kPenItems[] = {
    {IDC_COLOR, plat::CustomControl(kColorPickerControl), "", {5, 5, 100, 120}},
    {IDC_WIDTH, plat::CustomControl(kLineThickControl), "", {5, 25, 100, 80}},
    {IDC_STYLE, plat::CustomControl(kLineStyleControl), "", {5, 45, 100, 80}},
    {IDC_FONT, plat::CustomControl(kFontPreviewControl), "", {5, 65, 150, 120}},
};
constexpr plat::DialogTemplate kPenTemplate{1300,     "Pen", {200, 100}, {}, plat::DialogStyle::Visible,
                                            kPenItems};

// A page as the preference pages are: it fills nothing, shows its values
// through the pickers and reads them back in its change handlers.
class PenPage : public plat::Dialog {
public:
    // Both maps are added here, so they are in place before Create builds the page.
    PenPage() : Dialog(kPenTemplate) {
        AddMessageMap<PenPage>({
            {IDC_COLOR, CBN_SELCHANGE, &PenPage::OnColorChanged},
            {IDC_STYLE, CBN_SELCHANGE, &PenPage::OnStyleChanged},
        });
        using P = PickerExchange<PenPage>;
        // PenWidth and PenStyle share m_pen: one exchanges lopnWidth.x, the other lopnStyle.
        AddDataExchange<PenPage>(
            {P::Color(IDC_COLOR, &PenPage::m_color), P::PenWidth(IDC_WIDTH, &PenPage::m_pen),
             P::PenStyle(IDC_STYLE, &PenPage::m_pen), P::FontFace(IDC_FONT, &PenPage::m_font)});
    }

    // Reads the picker's own selection when notified, so the list shows what an owner would see.
    void OnColorChanged() { colorsRead.push_back(Item<ColorPickerCB>(IDC_COLOR).GetSelectedColor()); }
    void OnStyleChanged() { stylesRead.push_back(Item<LineStyleCombo>(IDC_STYLE).GetSelectedStyle()); }

    // Not a table colour, so the exchange selects Custom... for it.
    COLORREF m_color = RGB(1, 2, 3);
    // Dash-dot at width 4, which the pickers show as Dash Dot and Thick.
    LOGPEN m_pen{PS_DASHDOT, {4, 0}, 0};
    LOGFONT m_font{};
    std::vector<COLORREF> colorsRead;
    std::vector<int> stylesRead;
};

using Corners = std::array<LONG, 4>;

// Orders a RECT as left, top, right, bottom so that rectangles compare as arrays.
Corners CornersOf(const RECT& rect) {
    return {rect.left, rect.top, rect.right, rect.bottom};
}

class PickersTest : public ::testing::Test {
protected:
    // ProgramObjects is shared by every test, so the table is added only if no earlier test added
    // it; it must exist before the colour picker fills.
    PickersTest() {
        auto& objects = foundation::ProgramObjects::Instance();
        if (!objects.Find<NamedColorTable>()) {
            objects.Emplace<NamedColorTable>(RGB(240, 240, 240), RGB(0, 0, 0));
        }
        RegisterPickerControls();
        // A null parent makes the page a top-level window.
        m_page.Create(nullptr);
        m_page.show();
    }

    ColorPickerCB& Colors() { return m_page.Item<ColorPickerCB>(IDC_COLOR); }
    LineThickCombo& Widths() { return m_page.Item<LineThickCombo>(IDC_WIDTH); }
    LineStyleCombo& Styles() { return m_page.Item<LineStyleCombo>(IDC_STYLE); }
    CFontPreviewCombo& Fonts() { return m_page.Item<CFontPreviewCombo>(IDC_FONT); }

    // Each entry as text=item data, for example Fine=1.
    static std::vector<std::string> Texts(const plat::ComboBoxControl& combo) {
        std::vector<std::string> texts;
        for (int i = 0; i < combo.GetCount(); ++i) {
            texts.push_back(combo.GetLBText(i) + "=" + std::to_string(combo.GetItemData(i)));
        }
        return texts;
    }

    // The colour of a pixel of the closed control as it paints itself.
    static COLORREF PixelOf(QWidget& control, QPoint at) {
        // grab renders the control the way it paints itself; at must lie inside the widget.
        const QColor color = control.grab().toImage().pixelColor(at);
        return RGB(color.red(), color.green(), color.blue());
    }

    PenPage m_page;
};

TEST_F(PickersTest, ThePickersFillThemselvesWhenThePageIsBuilt) {
    EXPECT_EQ(Texts(Widths()),
              (std::vector<std::string>{"Fine=1", "Thin=2", "Medium=3", "Thick=4", "Fat=5"}));
    EXPECT_EQ(Texts(Styles()),
              (std::vector<std::string>{"Solid=0", "Dashed=1", "Dotted=2", "Dash Dot=3", "Dash Dot Dot=4"}));
    const auto& table = foundation::ProgramObjects::Instance().Get<NamedColorTable>();
    // One extra entry: Custom... sits at index 0, ahead of the table's colours.
    ASSERT_EQ(Colors().GetCount(), NamedColorTable::kCount + 1);
    EXPECT_EQ(Colors().GetLBText(0), "Custom...");
    for (int i = 0; i < NamedColorTable::kCount; ++i) {
        EXPECT_EQ(Colors().GetLBText(i + 1), table.At(i).name);
        EXPECT_EQ(Colors().GetItemData(i + 1), table.At(i).color);
    }
    EXPECT_EQ(Fonts().GetCount(), 0) << "the font list fills only when asked";
    Fonts().FillFontList();
    // Searching from -1 covers the whole list; an index of 0 or more means the face was found.
    EXPECT_GE(Fonts().FindStringExact(-1, "DejaVu Sans"), 0);
    // The face's item data marks it as TrueType.
    EXPECT_EQ(Fonts().GetItemData(Fonts().FindStringExact(-1, "DejaVu Sans")),
              static_cast<std::uintptr_t>(CFontPreviewCombo::kTrueType));
}

TEST_F(PickersTest, SelectOperationsAndTheExchangeOfThePagesValues) {
    struct Case {
        int value;
        const char* entry;
    };
    // Style 7 is not among the five styles and selects Solid; widths 0 and 9 likewise fall back to
    // Fine.
    for (const Case c : {Case{3, "Dash Dot"}, Case{7, "Solid"}, Case{4, "Dash Dot Dot"}}) {
        Styles().SelectStyle(c.value);
        EXPECT_EQ(Styles().GetLBText(Styles().GetCurSel()), c.entry) << c.value;
    }
    for (const Case c : {Case{0, "Fine"}, Case{5, "Fat"}, Case{9, "Fine"}}) {
        Widths().SelectWidth(c.value);
        EXPECT_EQ(Widths().GetLBText(Widths().GetCurSel()), c.entry) << c.value;
    }
    // With nothing selected, style and width answer 0 and colour answers CB_ERR.
    Styles().SetCurSel(-1);
    Widths().SetCurSel(-1);
    EXPECT_EQ(Styles().GetSelectedStyle(), 0);
    EXPECT_EQ(Widths().GetSelectedWidth(), 0);
    Colors().SetCurSel(-1);
    EXPECT_EQ(Colors().GetSelectedColor(), static_cast<COLORREF>(CB_ERR));

    // A colour outside the table goes into "Custom..."; white finds the named white.
    Fonts().FillFontList();
    // snprintf bounds the copy to LF_FACESIZE and terminates the face name.
    std::snprintf(m_page.m_font.lfFaceName, LF_FACESIZE, "%s", "DejaVu Serif");
    // Pushes the page's values into the pickers.
    m_page.UpdateData(false);
    EXPECT_EQ(Colors().GetCurSel(), 0);
    EXPECT_EQ(Styles().GetLBText(Styles().GetCurSel()), "Dash Dot");
    EXPECT_EQ(Widths().GetLBText(Widths().GetCurSel()), "Thick");
    EXPECT_EQ(Fonts().GetSelectedFace(), "DejaVu Serif");
    // SelectColor returns the colour selected before, here the page's RGB(1, 2, 3) held by
    // Custom....
    EXPECT_EQ(Colors().SelectColor(RGB(255, 255, 255)), RGB(1, 2, 3));
    EXPECT_GT(Colors().GetCurSel(), 0);
    EXPECT_EQ(Colors().GetLBText(Colors().GetCurSel()), "White");

    Styles().SelectStyle(PS_DOT);
    Widths().SelectWidth(2);
    Fonts().SelectFace("DejaVu Sans Mono");
    // Pulls the pickers' selections back into the page's fields.
    ASSERT_TRUE(m_page.UpdateData(true));
    EXPECT_EQ(m_page.m_color, RGB(255, 255, 255));
    EXPECT_EQ(m_page.m_pen.lopnStyle, static_cast<UINT>(PS_DOT));
    EXPECT_EQ(m_page.m_pen.lopnWidth.x, 2);
    EXPECT_STREQ(m_page.m_font.lfFaceName, "DejaVu Sans Mono");
    EXPECT_TRUE(m_page.stylesRead.empty()) << "the program's selections are not reported";
}

TEST_F(PickersTest, TheUsersPickIsReportedAndCustomAsksForAColour) {
    Styles().setFocus();
    QTest::keyClick(&Styles(), Qt::Key_Down);  // from the page's "Dash Dot"
    // A key press by the user does notify, unlike SelectStyle.
    EXPECT_EQ(m_page.stylesRead, std::vector<int>{PS_DASHDOTDOT});

    Colors().SelectColor(RGB(255, 0, 0));  // a named colour, so "Custom..." keeps white
    // Red's index is kept for a later move away from Custom....
    const int red = Colors().GetCurSel();
    // Index 1 is the first named colour, so Up lands on Custom... at 0.
    Colors().SetCurSel(1);
    {
        // Answers the colour dialog that landing on Custom... opens; the driver's scope limits it
        // to that one dialog.
        gui_testing::ModalDriver<QColorDialog> driver([](QColorDialog& dialog) {
            dialog.setCurrentColor(QColor(10, 20, 30));
            dialog.accept();
        });
        QTest::keyClick(&Colors(), Qt::Key_Up);
    }
    EXPECT_EQ(m_page.colorsRead, std::vector<COLORREF>{RGB(10, 20, 30)})
        << "the owner reads the chosen colour";
    // The chosen colour becomes Custom...'s item data.
    EXPECT_EQ(Colors().GetItemData(0), RGB(10, 20, 30));

    Colors().SetCurSel(red);
    {
        // A fresh dialog's current colour, to compare with the dialog the picker opens.
        const QColor initial = QColorDialog().currentColor();
        gui_testing::ModalDriver<QColorDialog> driver([&](QColorDialog& dialog) {
            EXPECT_EQ(dialog.currentColor(), initial) << "the dialog opens with its default settings";
            dialog.setCurrentColor(QColor(99, 99, 99));
            dialog.reject();
        });
        // Picks Custom... with the mouse from the open list; scrollTo makes the entry visible so
        // its rectangle can be clicked.
        Colors().showPopup();
        QAbstractItemView* list = Colors().view();
        list->scrollTo(list->model()->index(0, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualRect(list->model()->index(0, 0)).center());
    }
    EXPECT_EQ(Colors().GetCurSel(), 0);
    EXPECT_EQ(m_page.colorsRead.back(), RGB(10, 20, 30)) << "a cancelled dialog keeps the previous colour";
    EXPECT_EQ(Colors().GetSelectedColor(), RGB(10, 20, 30));
}

TEST_F(PickersTest, PreviewsDrawLinesSwatchesAndFaces) {
    m_page.setFocus();  // the closed fields draw unselected
    Widths().SelectWidth(5);
    const QRect field = Widths().rect();
    // A third of the way across and halfway down the field, on the width-5 line.
    const QPoint middle(field.width() / 3, field.height() / 2);
    EXPECT_EQ(PixelOf(Widths(), middle), Widths().WindowTextColor()) << "the line";
    // At y = 4, still inside the field but above the thick line.
    EXPECT_EQ(PixelOf(Widths(), QPoint(middle.x(), 4)), Widths().WindowColor()) << "above the line";

    Colors().SelectColor(RGB(10, 200, 30));
    // x = 8 at mid-height falls on the swatch.
    EXPECT_EQ(PixelOf(Colors(), QPoint(8, Colors().height() / 2)), RGB(10, 200, 30)) << "the swatch";

    // A face's preview: some pixels of the name differ from the background.
    Fonts().SetDisplayMode(CFontPreviewCombo::kNameInFace, false);
    // The list is filled after the mode is set, so the face can be selected.
    Fonts().FillFontList();
    Fonts().SelectFace("DejaVu Sans");
    const QImage image = Fonts().grab().toImage();
    // Counts pixels on the middle row, from x = 30 to 20 short of the right edge, that differ from
    // the pixel at (30, 3), which serves as the background.
    int inked = 0;
    for (int x = 30; x < image.width() - 20; ++x) {
        inked += image.pixelColor(x, image.height() / 2) != image.pixelColor(30, 3) ? 1 : 0;
    }
    EXPECT_GT(inked, 3);
}

// Each entry: the background, the focus rectangle over it, then inside a
// margin of 2 the line at mid-height in the window-text colour (ending at a
// quarter of the entry with the name from there) or the swatch up to the
// entry's height with the name after it. An empty selection draws no content.
TEST_F(PickersTest, EntriesDrawTheirLinesSwatchesAndNamesInsideTheFocusRectangle) {
    using Kind = plat::RecordedCall::Kind;
    // Width entries now draw their names, which the first case expects.
    Widths().SetShowNames(true);
    const COLORREF text = Colors().WindowTextColor();
    const COLORREF highlight = Colors().HighlightColor();
    const COLORREF window = Colors().WindowColor();
    const COLORREF inactive = Colors().InactiveTextColor();
    // Red's item data, the swatch colour for the colour case.
    const COLORREF red = Colors().GetItemData(Colors().FindStringExact(-1, "Red"));
    // Each case pairs an item to draw with the expected background, focus rectangle, line ends and
    // pens, texts with their origins and colour, and the swatch frame with its fill colour.
    struct Case {
        const char* name;
        OwnerDrawCombo* combo;
        ComboDrawItem item;
        COLORREF background;
        bool focusRect;
        std::vector<Corners> lines;  // from x, y, to x, y
        std::vector<plat::GdiPen> pens;
        std::vector<std::string> texts;
        std::vector<std::pair<LONG, LONG>> textOrigins;
        COLORREF textColor;
        std::optional<RECT> swatch;
        COLORREF swatchColor;
    };
    // Worked numbers: in 0,0-100,14 with margin 2, the line runs along y = 7 from x = 2 to x = 25,
    // a quarter of 100, and the name starts at (25, 2); in 0,16-120,32 the swatch frame is
    // 2,18-16,30 and the name starts at x = 18.
    const Case cases[] = {
        {"width with its name, selected and focused",
         &Widths(),
         {2, {0, 0, 100, 14}, true, true, false, false},
         highlight,
         true,
         {{2, 7, 25, 7}},
         {{PS_GEOMETRIC | PS_SOLID, 3, text}},
         {"Medium"},
         {{25, 2}},
         text ^ 0xFFFFFF,
         {},
         0},
        {"style across the entry",
         &Styles(),
         {3, {0, 20, 80, 32}, false, false, false, false},
         window,
         false,
         {{2, 26, 78, 26}},
         {{PS_GEOMETRIC | PS_DASHDOT, 3, text}},
         {},
         {},
         text,
         {},
         0},
        {"colour",
         &Colors(),
         {Colors().FindStringExact(-1, "Red"), {0, 16, 120, 32}, false, true, false, false},
         window,
         true,
         {},
         {},
         {"Red"},
         {{18, 18}},
         text,
         RECT{2, 18, 16, 30},
         red},
        {"disabled colour",
         &Colors(),
         {Colors().FindStringExact(-1, "Red"), {0, 0, 120, 16}, true, false, true, false},
         highlight,
         false,
         {},
         {},
         {"Red"},
         {{18, 2}},
         inactive,
         RECT{2, 2, 16, 14},
         inactive},
        {"empty selection",
         &Widths(),
         {-1, {0, 0, 100, 14}, true, true, false, true},
         highlight,
         true,
         {},
         {},
         {},
         {},
         text,
         {},
         0},
    };
    for (const Case& c : cases) {
        // Names the case in every failure message.
        SCOPED_TRACE(c.name);
        plat::RecordingCanvas canvas;
        c.combo->DrawItem(canvas, c.item);
        const std::vector<plat::RecordedCall>& calls = canvas.Calls();
        // Makes sure the background call, plus the focus rectangle when expected, was recorded
        // before calls is indexed.
        ASSERT_GE(calls.size(), c.focusRect ? 2u : 1u);
        EXPECT_EQ(calls[0].kind, Kind::FillSolidRect);
        EXPECT_EQ(CornersOf(calls[0].rect), CornersOf(c.item.rect));
        EXPECT_EQ(calls[0].color, c.background);
        EXPECT_EQ(canvas.CallsOf(Kind::FocusRect).size(), c.focusRect ? 1u : 0u);
        if (c.focusRect) {
            EXPECT_EQ(calls[1].kind, Kind::FocusRect) << "before the entry's content";
            EXPECT_EQ(CornersOf(calls[1].rect), CornersOf(c.item.rect));
        }
        std::vector<Corners> lines;
        std::vector<plat::GdiPen> pens;
        // Flattens each recorded line into its corners and pen so that whole lists compare at
        // once.
        for (const plat::RecordedLine& line : canvas.LinesDrawn()) {
            lines.push_back({line.from.x, line.from.y, line.to.x, line.to.y});
            pens.push_back(line.pen);
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(pens, c.pens);
        EXPECT_EQ(canvas.TextsDrawn(), c.texts);
        const std::vector<plat::RecordedCall> texts = canvas.CallsOf(Kind::TextOut);
        // Compares only as many origins as both lists hold; the texts themselves were checked in
        // full above.
        for (std::size_t i = 0; i < texts.size() && i < c.textOrigins.size(); ++i) {
            EXPECT_EQ(std::make_pair(texts[i].points.at(0).x, texts[i].points.at(0).y), c.textOrigins[i]);
            EXPECT_EQ(texts[i].state.textColor, c.textColor);
        }
        const std::vector<plat::RecordedCall> frames = canvas.CallsOf(Kind::FrameRect);
        // ASSERT stops the case when the frame count is wrong, before frames[0] is read.
        ASSERT_EQ(frames.size(), c.swatch ? 1u : 0u);
        if (c.swatch) {
            EXPECT_EQ(CornersOf(frames[0].rect), CornersOf(*c.swatch));
            EXPECT_EQ(frames[0].brush, plat::GetStockBrush(BLACK_BRUSH));
            EXPECT_EQ(calls.back().kind, Kind::FrameRect) << "the swatch after the name";
            const std::vector<plat::RecordedCall> fills = canvas.CallsOf(Kind::FillSolidRect);
            // Two fills: the background first, then the swatch inside its black frame.
            ASSERT_EQ(fills.size(), 2u);
            EXPECT_EQ(CornersOf(fills[1].rect), CornersOf(*c.swatch));
            EXPECT_EQ(fills[1].color, c.swatchColor);
        }
    }
}

// The line entries are 12 pixels high; widths with their names shown are as
// high as a line of text in the control's font ("Mg" measured as text is).
TEST_F(PickersTest, LineEntriesAreTwelvePixelsOrALineOfTextHigh) {
    EXPECT_EQ(Widths().MeasureItem(0), 12);
    EXPECT_EQ(Styles().MeasureItem(0), 12);
    Widths().SetShowNames(true);
    Styles().SetShowNames(true);
    // With names shown only widths change, to the font's line height; styles stay at 12.
    EXPECT_EQ(Widths().MeasureItem(0), QFontMetrics(Widths().font()).height());
    EXPECT_EQ(Styles().MeasureItem(0), 12);
}

// A face entry: the mark of scalable faces at (5, 4), the first part from
// 15 + 10, the second after the widest first part seen and a gap of 20 (in
// the closed field after the first part's own width); the sample in the
// sample colour only beside the name. The recording canvas's texts are 6
// pixels a character at 8 points: the names' font; samples are 12 points.
TEST_F(PickersTest, FaceEntriesPlaceTheMarkNameAndSample) {
    using Kind = plat::RecordedCall::Kind;
    CFontPreviewCombo& fonts = Fonts();
    // Taken before the palette change, so sample keeps the old window-text colour while text takes
    // the new blue.
    const COLORREF sample = fonts.WindowTextColor();
    QPalette palette = fonts.palette();
    palette.setColor(QPalette::Text, QColor(0, 0, 200));  // the desktop's colours changed since
    fonts.setPalette(palette);
    const COLORREF text = fonts.WindowTextColor();
    const COLORREF selectedText = fonts.HighlightTextColor();
    struct Case {
        int mode;
        bool editPart;
        bool selected;
        std::vector<std::string> texts;
        std::vector<LONG> lefts;  // of each text, from an entry's left of 10
        std::vector<COLORREF> colors;
    };
    const std::string name = "DejaVu Sans";
    const std::string abc = "abcdeABCDE";
    // Worked first case: entry left 10 plus 15 plus 10 puts the name at 35; the sample starts at
    // 10 + 15 + 66 + 20 = 111, where 66 is the eleven characters of DejaVu Sans at 6 pixels; a
    // sample first is ten characters at 12 points, 9 pixels each, giving 90.
    const Case cases[] = {
        {CFontPreviewCombo::kNameThenSample,
         true,
         false,
         {name, abc},
         {35, 10 + 15 + 66 + 20},
         {text, sample}},
        {CFontPreviewCombo::kSampleThenName,
         true,
         false,
         {abc, name},
         {35, 10 + 15 + 90 + 20},
         {sample, text}},
        {CFontPreviewCombo::kNameThenSample,
         true,
         true,
         {name, abc},
         {35, 111},
         {selectedText, selectedText}},
        {CFontPreviewCombo::kNameInFace, false, false, {name}, {35}, {text}},
        {CFontPreviewCombo::kNameOnly, false, true, {name}, {35}, {selectedText}},
        {CFontPreviewCombo::kSampleOnly, false, false, {abc}, {35}, {text}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // Each mode change is followed by a refill and a reselect, so every case draws from a
        // fresh list.
        fonts.SetDisplayMode(c.mode, false);
        fonts.FillFontList();
        ASSERT_TRUE(fonts.SelectFace(name));
        plat::RecordingCanvas canvas;
        const RECT entry{10, 40, 400, 60};
        // Draws the selected face into the entry 10,40-400,60.
        fonts.DrawItem(canvas, {fonts.GetCurSel(), entry, c.selected, false, false, c.editPart});
        const std::vector<plat::RecordedCall> fills = canvas.CallsOf(Kind::FillSolidRect);
        ASSERT_GE(fills.size(), 2u);
        EXPECT_EQ(CornersOf(fills[0].rect), CornersOf(entry));
        // The mark's first stroke sits 5 and 4 in from the entry's corner, 9 wide and 2 high.
        EXPECT_EQ(CornersOf(fills[1].rect), (Corners{15, 44, 24, 46})) << "the mark's first stroke";
        EXPECT_EQ(canvas.TextsDrawn(), c.texts);
        const std::vector<plat::RecordedCall> texts = canvas.CallsOf(Kind::DrawText);
        ASSERT_EQ(texts.size(), c.lefts.size());
        for (std::size_t i = 0; i < texts.size(); ++i) {
            EXPECT_EQ(texts[i].rect.left, c.lefts[i]) << i;
            EXPECT_EQ(texts[i].state.textColor, c.colors[i]) << i;
            // Every text is drawn on a single line, centred vertically in its rectangle.
            EXPECT_EQ(texts[i].flags & (DT_VCENTER | DT_SINGLELINE), UINT{DT_VCENTER | DT_SINGLELINE});
        }
    }

    // In the list the second parts line up after the widest first part.
    fonts.SetDisplayMode(CFontPreviewCombo::kNameThenSample, true);
    std::vector<LONG> sampleLefts;
    // Drawing both faces in list mode must put their samples at the same left edge.
    for (const char* face : {"DejaVu Sans", "DejaVu Sans Mono"}) {
        plat::RecordingCanvas canvas;
        fonts.DrawItem(canvas,
                       {fonts.FindStringExact(-1, face), RECT{0, 0, 400, 20}, false, false, false, false});
        sampleLefts.push_back(canvas.CallsOf(Kind::DrawText).at(1).rect.left);
    }
    EXPECT_EQ(sampleLefts[0], sampleLefts[1]);
    // Beyond 15 + 20 + 66, the room that DejaVu Sans's own width would leave.
    EXPECT_GT(sampleLefts[0], 15 + 20 + 66);
}

TEST_F(PickersTest, TheFontListDropsWideEnoughForNamesAndSamples) {
    Fonts().SetDisplayMode(CFontPreviewCombo::kNameInFace, false);
    Fonts().FillFontList();
    // With the second argument false, the dropped list is narrower than the control.
    EXPECT_LT(Fonts().DroppedWidth(), Fonts().width()) << "mode 0: as wide as the control";
    Fonts().SetDisplayMode(CFontPreviewCombo::kNameThenSample, true);
    const int wide = Fonts().DroppedWidth();
    EXPECT_GT(wide, Fonts().width());
    // The open list must be at least the dropped width.
    Fonts().showPopup();
    EXPECT_GE(Fonts().view()->width(), wide);
    // Closes the list so it does not outlive the test.
    Fonts().hidePopup();
}

}  // namespace
