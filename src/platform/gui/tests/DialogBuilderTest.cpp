/*
 * Tests DialogBuilder on one template holding an item of each control kind, and on smaller ones.
 * The checks are that each id becomes the widget of its kind, that places follow dialog units
 * measured from the template's font, and that texts and styles take effect. They also check that a
 * surface bigger than its scroll area scrolls, and that a template that cannot be built throws
 * std::invalid_argument. A last test checks that check boxes and radio buttons get room for their
 * whole label, with a font at most two pixels smaller and without covering their neighbours.
 */
#include "platform/gui/DialogBuilder.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QCheckBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTreeWidget>
#include <functional>
#include <stdexcept>

#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/CustomControls.h"
#include "platform/gui/DateTimePickerControl.h"
#include "platform/gui/ListBoxControl.h"
#include "platform/gui/Resources.h"
#include "platform/gui/SliderControl.h"
#include "platform/gui/TabControl.h"
#include "platform/gui/UpDownControl.h"
#include "platform/gui/tests/BuiltDialog.h"

namespace {

using plat::Control;
using plat::Style;

// A custom control of ours, as a module would register it.
class Swatch final : public QFrame {
public:
    using QFrame::QFrame;
};

// Each item gives its id, kind, text, place in dialog units, styles and, where a list takes them,
// entries parted by \n; the static has id -1.
constexpr plat::DialogItem kEverythingItems[] = {
    {-1, Control::Static, "&Period:", {7, 9, 40, 8}},
    {100, Control::Edit, "14", {50, 7, 40, 12}, Style::Number | Style::Right},
    {101, Control::Edit, "", {50, 22, 40, 12}, Style::Uppercase | Style::NoTabStop},
    {102, Control::Edit, "secret", {50, 37, 40, 12}, Style::Password | Style::ReadOnly},
    {103, Control::Edit, "a\r\nb", {100, 7, 80, 30}, Style::MultiLine | Style::VScroll},
    {104, Control::GroupBox, "Side", {5, 52, 90, 40}},
    {105, Control::AutoRadioButton, "Buy", {10, 62, 40, 10}, Style::Group},
    {106, Control::AutoRadioButton, "Sell", {10, 74, 40, 10}, Style::PushLike},
    {107, Control::AutoThreeState, "Last", {100, 62, 40, 10}, Style::Group | Style::Hidden},
    {108, Control::ComboBox, "", {100, 76, 60, 80}, Style::Sorted, "Stop\nLimit\nmarket"},
    {109, Control::ComboBox, "typed", {165, 76, 60, 80}, Style::DropDown},
    {110, Control::ListBox, "", {5, 96, 60, 40}, 0, "one\ntwo"},
    {111, Control::ListView, "", {70, 96, 90, 40}, Style::SingleSel},
    {112, Control::TreeView, "", {165, 96, 50, 40}},
    {113, Control::Slider, "", {5, 140, 80, 14}, Style::Disabled},
    {114, Control::Progress, "", {90, 140, 60, 10}},
    {115, Control::DateTimePicker, "", {155, 140, 60, 14}, Style::TimeFormat},
    {116, Control::MonthCalendar, "", {5, 160, 120, 100}},
    {117, Control::Frame, "", {130, 160, 90, 2}},
    {118, Control::Tab, "", {130, 166, 90, 40}, 0, "Data\nNews"},
    {119, plat::IconControl(IDI_WARNING), "", {130, 210, 20, 20}},
    {120, plat::CustomControl("test.Swatch"), "", {160, 210, 30, 14}},
    {121, Control::UpDown, "", {0, 0, 11, 12}, Style::AutoBuddy | Style::SetBuddyInt | Style::Right},
    {IDOK, Control::DefPushButton, "OK", {150, 240, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {150, 256, 50, 14}},
};
// Its size of 230 by 280 dialog units is the one the surface and scroll tests convert with Pixels.
constexpr plat::DialogTemplate kEverythingTemplate{1500, "Everything", {230, 280}, {}, 0, kEverythingItems};

// cx is the average width of the 52 letters, rounded: an alphabet of 312 pixels gives 312 / 26 =
// 12, then (12 + 1) / 2 = 6. cy is the height of the font.
plat::DialogBaseUnits ExpectedUnits() {
    // Windows' rule, measured here on its own from the template's font.
    const QFontMetrics metrics(plat::DialogFontOf({}));
    const int alphabet =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(alphabet / 26 + 1) / 2, metrics.height()};
}

// dynamic_cast lets a subclass count, and a null widget from a missing id counts as false rather
// than failing.
template <typename Widget>
bool Is(QWidget* widget) {
    return dynamic_cast<Widget*>(widget) != nullptr;
}

// Four dialog units across make cx pixels and eight down make cy: with cx 6 and cy 13, the 230 by
// 280 surface is 345 by 455 pixels.
QRect Pixels(const plat::DlgRect& rect) {
    const plat::DialogBaseUnits units = ExpectedUnits();
    return QRect(MulDiv(rect.x, units.cx, 4), MulDiv(rect.y, units.cy, 8), MulDiv(rect.cx, units.cx, 4),
                 MulDiv(rect.cy, units.cy, 8));
}

class DialogBuilderTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Registered once for the suite, before any template names test.Swatch; the factory
        // ignores the item and parents the widget to the one it is given.
        plat::CustomControls::Register("test.Swatch", [](const plat::DialogItem&, QWidget& parent) {
            return std::make_unique<Swatch>(&parent);
        });
    }
};

TEST_F(DialogBuilderTest, EachKindIsTheWidgetOfItsKind) {
    gui_testing::BuiltDialog dialog(kEverythingTemplate);
    struct Case {
        int id;
        std::function<bool(QWidget*)> is;
    };
    const Case cases[] = {
        {100, Is<QLineEdit>},
        {103, Is<QPlainTextEdit>},
        {104, Is<QGroupBox>},
        {105, Is<QRadioButton>},
        {106,
         [](QWidget* w) {
             // A PushLike radio button becomes a checkable push button.
             auto* b = qobject_cast<QPushButton*>(w);
             return b && b->isCheckable();
         }},
        {107,
         [](QWidget* w) {
             // AutoThreeState gives a check box with a third state.
             auto* b = qobject_cast<QCheckBox*>(w);
             return b && b->isTristate();
         }},
        {108, Is<plat::ComboBoxControl>},
        {110, Is<plat::ListBoxControl>},
        {111, Is<QTreeWidget>},
        {113, Is<plat::SliderControl>},
        {114, Is<QProgressBar>},
        {115, Is<plat::DateTimePickerControl>},
        {116, Is<QCalendarWidget>},
        {117, Is<QFrame>},
        {118, Is<plat::TabControl>},
        {119,
         [](QWidget* w) {
             // An icon item is a label holding a pixmap.
             auto* l = qobject_cast<QLabel*>(w);
             return l && !l->pixmap().isNull();
         }},
        {120, Is<Swatch>},
        {121, Is<plat::UpDownControl>},
        {IDOK,
         [](QWidget* w) {
             // DefPushButton makes the default button and PushButton does not.
             auto* b = qobject_cast<QPushButton*>(w);
             return b && b->isDefault();
         }},
        {IDCANCEL,
         [](QWidget* w) {
             auto* b = qobject_cast<QPushButton*>(w);
             return b && !b->isDefault();
         }},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(c.is(dialog.Controls().Find(c.id))) << "control " << c.id;
    }
    // An id the template lacks answers nullptr.
    EXPECT_EQ(dialog.Controls().Find(999), nullptr);
    // All() holds one entry per item, the static with id -1 included.
    EXPECT_EQ(dialog.Controls().All().size(), std::size(kEverythingItems));
}

TEST_F(DialogBuilderTest, PlacesAreTheTemplatesInDialogUnitsOfItsFont) {
    gui_testing::BuiltDialog dialog(kEverythingTemplate);
    EXPECT_EQ(dialog.Controls().BaseUnits().cx, ExpectedUnits().cx);
    EXPECT_EQ(dialog.Controls().BaseUnits().cy, ExpectedUnits().cy);
    EXPECT_EQ(dialog.Surface().size(), Pixels({0, 0, 230, 280}).size());
    EXPECT_EQ(dialog.Surface().font().pixelSize(), 11);
    // These ids keep the template's place exactly; the combo box and the picture, which do not,
    // are checked afterwards.
    for (int id : {100, 101, 104, 105, 110, 111, 113, 116, 117, IDOK}) {
        const auto* entry = dialog.Controls().Entry(id);
        const auto item = std::find_if(std::begin(kEverythingItems), std::end(kEverythingItems),
                                       [id](auto& i) { return i.id == id; });
        EXPECT_EQ(entry->widget->geometry(), Pixels(item->rect)) << "control " << id;
    }
    // A combo box keeps its own height: the template's is that of its dropped list.
    const QRect combo = dialog.Get<QWidget>(108).geometry();
    EXPECT_EQ(combo.topLeft(), Pixels({100, 76, 60, 80}).topLeft());
    EXPECT_EQ(combo.width(), Pixels({100, 76, 60, 80}).width());
    EXPECT_LT(combo.height(), Pixels({100, 76, 60, 80}).height());
    // A picture takes its image's size.
    EXPECT_EQ(dialog.Get<QWidget>(119).size(), QSize(32, 32));
}

TEST_F(DialogBuilderTest, TextsItemsAndStylesAreApplied) {
    gui_testing::BuiltDialog dialog(kEverythingTemplate);
    auto& number = dialog.Get<QLineEdit>(100);
    EXPECT_EQ(number.text(), QStringLiteral("14"));
    EXPECT_TRUE(number.alignment() & Qt::AlignRight);
    // Number drops the letters and the minus sign and keeps only 2 and 5.
    QTest::keyClicks(&number, "a2-b5");
    EXPECT_EQ(number.text(), QStringLiteral("1425"));  // digits only, typed at the end

    auto& upper = dialog.Get<QLineEdit>(101);
    // Uppercase turns typed lowercase letters into capitals.
    QTest::keyClicks(&upper, "es");
    EXPECT_EQ(upper.text(), QStringLiteral("ES"));
    // NoTabStop removes only tab focus; a click can still focus the edit.
    EXPECT_FALSE(upper.focusPolicy() & Qt::TabFocus);
    EXPECT_TRUE(upper.focusPolicy() & Qt::ClickFocus);

    auto& password = dialog.Get<QLineEdit>(102);
    EXPECT_EQ(password.echoMode(), QLineEdit::Password);
    EXPECT_TRUE(password.isReadOnly());
    // The template's \r\n is stored as a bare \n.
    EXPECT_EQ(dialog.Get<QPlainTextEdit>(103).toPlainText(), QStringLiteral("a\nb"));

    // The Hidden and Disabled styles act on the widget itself.
    EXPECT_TRUE(dialog.Get<QWidget>(107).isHidden());
    EXPECT_FALSE(dialog.Get<QWidget>(113).isEnabled());

    auto& sorted = dialog.Get<plat::ComboBoxControl>(108);
    ASSERT_EQ(sorted.GetCount(), 3);
    EXPECT_EQ(sorted.GetLBText(0), "Limit");
    EXPECT_EQ(sorted.GetLBText(1), "market");  // case is ignored
    EXPECT_EQ(sorted.GetLBText(2), "Stop");
    // Sorted entries with none chosen yet, so GetCurSel answers CB_ERR.
    EXPECT_EQ(sorted.GetCurSel(), CB_ERR);
    // Without DropDown the combo has no edit field; with it, the item's text fills the field.
    EXPECT_FALSE(sorted.isEditable());
    auto& editable = dialog.Get<plat::ComboBoxControl>(109);
    EXPECT_TRUE(editable.isEditable());
    EXPECT_EQ(editable.currentText(), QStringLiteral("typed"));

    EXPECT_EQ(dialog.Get<plat::ListBoxControl>(110).GetText(1), "two");
    // SingleSel makes the list view a QTreeWidget that selects one row.
    EXPECT_EQ(dialog.Get<QTreeWidget>(111).selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(dialog.Get<plat::TabControl>(118).GetItemText(1), "News");

    // The static's mnemonic leads to the control after it.
    EXPECT_EQ(dialog.Get<QLabel>(-1).buddy(), &number);
}

TEST_F(DialogBuilderTest, ASurfaceLargerThanItsWindowScrolls) {
    // Built directly on the page, without BuiltDialog and with an empty hook.
    QScrollArea area;
    auto* page = new QWidget;
    area.setWidget(page);  // the area owns the page
    const auto controls = plat::DialogBuilder::Build(kEverythingTemplate, *page, {});
    // The area is smaller than the page both ways, which the two scroll bar maxima confirm.
    area.resize(200, 150);
    area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&area));
    EXPECT_EQ(page->size(), Pixels({0, 0, 230, 280}).size());
    EXPECT_GT(area.verticalScrollBar()->maximum(), 0);
    EXPECT_GT(area.horizontalScrollBar()->maximum(), 0);
    QWidget* cancel = controls->Find(IDCANCEL);
    // Cancel, at 150 by 256 units, lies outside the viewport until ensureWidgetVisible scrolls to
    // it; the second check uses a point (1, 1) inside its corner.
    EXPECT_FALSE(area.viewport()->rect().contains(cancel->mapTo(area.viewport(), QPoint(0, 0))));
    area.ensureWidgetVisible(cancel);
    EXPECT_TRUE(area.viewport()->rect().contains(cancel->mapTo(area.viewport(), QPoint(1, 1))));
}

TEST_F(DialogBuilderTest, TemplatesThatCannotBeBuiltAreRefused) {
    // test.Nobody was never registered.
    constexpr plat::DialogItem kUnknownCustom[] = {{1, plat::CustomControl("test.Nobody"), "", {0, 0, 9, 9}}};
    // An AutoBuddy up-down that is the first item.
    constexpr plat::DialogItem kUpDownFirst[] = {{1, Control::UpDown, "", {0, 0, 9, 9}, Style::AutoBuddy}};
    constexpr plat::DialogItem kMissingBitmap[] = {{1, plat::BitmapControl(31999), "", {0, 0, 9, 9}}};
    for (std::span<const plat::DialogItem> items :
         {std::span<const plat::DialogItem>(kUnknownCustom), std::span<const plat::DialogItem>(kUpDownFirst),
          std::span<const plat::DialogItem>(kMissingBitmap)}) {
        // A new surface for each template, so nothing left by a refused build reaches the next
        // one.
        QWidget surface;
        const plat::DialogTemplate bad{1, "", {50, 50}, {}, 0, items};
        EXPECT_THROW(plat::DialogBuilder::Build(bad, surface, {}), std::invalid_argument);
    }
}

}  // namespace

namespace {

// The width a button's label takes, and the width its style leaves it beside
// the indicator.
int LabelWidth(const QAbstractButton& button) {
    // TextShowMnemonic measures the text without the & of a mnemonic, as the button draws it.
    return button.fontMetrics().size(Qt::TextShowMnemonic, button.text()).width();
}
// The width of the contents rectangle the style leaves beside the indicator, for the button's own
// font and text.
int LabelRoom(const QAbstractButton& button) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    const bool radio = qobject_cast<const QRadioButton*>(&button) != nullptr;
    return button.style()
        ->subElementRect(radio ? QStyle::SE_RadioButtonContents : QStyle::SE_CheckBoxContents, &option,
                         &button)
        .width();
}

// Check boxes and radio buttons of the chart page and the Auto Pilot tab
// whose templates leave their labels too little room for the installed face.
TEST(DialogLabelsTest, ALabelTheTemplateCutsIsShownWholeWithoutCoveringItsNeighbours) {
    // Items 4 to 6 lie inside group box 3, and item 7 is the one whose width fits its short label.
    static constexpr plat::DialogItem items[] = {
        {1, Control::AutoCheckBox, "Auto Vertical Scale", {4, 191, 72, 10}},
        {2, Control::AutoCheckBox, "Proportional Width", {78, 191, 70, 10}},
        {3, Control::GroupBox, "Trailing Stop Feature", {2, 376, 150, 40}},
        {4, Control::AutoRadioButton, "No trailing stop", {5, 386, 64, 10}, Style::Group},
        {5, Control::AutoRadioButton, "PSAR", {70, 386, 33, 10}},
        {6, Control::AutoRadioButton, "TRV Blue &Light", {86, 398, 61, 10}},
        {7, Control::AutoCheckBox, "Fits", {4, 420, 60, 10}},
    };
    static constexpr plat::DialogTemplate labels{1501, "Labels", {150, 440}, {}, 0, items};
    gui_testing::BuiltDialog dialog(labels);
    // For each button, the whole label fits its contents room, the button ends inside the surface,
    // and any smaller font loses at most two pixels.
    for (int id : {1, 2, 4, 5, 6, 7}) {
        const auto& button = dialog.Get<QAbstractButton>(id);
        EXPECT_GE(LabelRoom(button), LabelWidth(button)) << button.text().toStdString();
        EXPECT_LE(button.geometry().right(), dialog.Surface().width() - 1) << button.text().toStdString();
        EXPECT_GE(button.font().pixelSize(), dialog.Surface().font().pixelSize() - 2);
    }
    // Each left neighbour ends before the next begins: 1 before 2 at 78 units, 4 before 5 at 70,
    // and 6 inside the right edge of the group box.
    EXPECT_LT(dialog.Get<QWidget>(1).geometry().right(), dialog.Get<QWidget>(2).geometry().left());
    EXPECT_LT(dialog.Get<QWidget>(4).geometry().right(), dialog.Get<QWidget>(5).geometry().left());
    EXPECT_LT(dialog.Get<QWidget>(6).geometry().right(), dialog.Get<QWidget>(3).geometry().right());
    // A label with room keeps its place and the dialog's font.
    EXPECT_EQ(dialog.Get<QWidget>(7).geometry(), Pixels({4, 420, 60, 10}));
    // Comparing the whole font, not only its pixel size, shows the label was left alone.
    EXPECT_EQ(dialog.Get<QWidget>(7).font(), dialog.Surface().font());
}

}  // namespace
