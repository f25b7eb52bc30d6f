// The Windows calls of combo boxes and list boxes and their answers.
#include <gtest/gtest.h>

#include <QIcon>
#include <QLineEdit>
#include <QPixmap>
#include <vector>

#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/ListBoxControl.h"

namespace {

// The combo is sorted and editable, by the argument order the next test uses. Sorting ignores case
// and puts an equal after its equal: limit goes before Stop, Market between them, and market after
// Market, giving limit, Market, market, Stop.
TEST(ComboBoxControl, EntriesAnswerAsAWindowsComboBox) {
    plat::ComboBoxControl combo(true, true);
    combo.setEditText(QStringLiteral("typed"));
    EXPECT_EQ(combo.AddString("Stop"), 0);
    EXPECT_EQ(combo.AddString("limit"), 0);  // sorted, case ignored
    EXPECT_EQ(combo.AddString("Market"), 1);
    EXPECT_EQ(combo.AddString("market"), 2);  // after its equal
    EXPECT_EQ(combo.GetCurSel(), CB_ERR) << "adding selects nothing";
    EXPECT_EQ(combo.currentText(), QStringLiteral("typed")) << "and leaves the edit field";

    // InsertString ignores sorting. Index 0 puts zz first ahead of limit, and -1 appends at 5.
    // Index 9 is past the six-entry end, so that insert fails and the count stays 6.
    EXPECT_EQ(combo.InsertString(0, "zz first"), 0);  // at a fixed place even when sorted
    EXPECT_EQ(combo.InsertString(-1, "aa last"), 5);
    EXPECT_EQ(combo.InsertString(9, "beyond"), CB_ERR);
    EXPECT_EQ(combo.GetCount(), 6);

    // The list is now zz first, limit, Market, market, Stop, aa last, and the start index itself
    // is skipped. From -1 the first match is Market at 2, and from 2 it is market at 3. From 3 the
    // search passes Stop and aa last, wraps round and meets Market at 2. A mere prefix such as
    // mark finds nothing.
    EXPECT_EQ(combo.FindStringExact(-1, "MARKET"), 2);
    EXPECT_EQ(combo.FindStringExact(2, "market"), 3);
    EXPECT_EQ(combo.FindStringExact(3, "market"), 2) << "the search goes round";
    EXPECT_EQ(combo.FindStringExact(-1, "mark"), CB_ERR);

    // Entries carry data 0 until it is set. SetItemData answers 0 on success. Index 6, one past
    // the end, fails in both calls, and the getter answers CB_ERR as an unsigned value.
    EXPECT_EQ(combo.GetItemData(1), 0u);
    EXPECT_EQ(combo.SetItemData(1, 0xFEED), 0);
    EXPECT_EQ(combo.GetItemData(1), 0xFEEDu);
    EXPECT_EQ(combo.SetItemData(6, 1), CB_ERR);
    EXPECT_EQ(combo.GetItemData(6), static_cast<std::uintptr_t>(CB_ERR));

    EXPECT_EQ(combo.SetCurSel(1), 1);
    EXPECT_EQ(combo.GetLBText(1), "limit");
    EXPECT_EQ(combo.GetLBText(6), "");
    // Deleting index 0 answers the five entries left. The selected limit and its data both shift
    // from index 1 to 0, and index 5 now lies past the end.
    EXPECT_EQ(combo.DeleteString(0), 5);
    EXPECT_EQ(combo.GetCurSel(), 0) << "the selected entry moves with its place";
    EXPECT_EQ(combo.GetItemData(0), 0xFEEDu);
    EXPECT_EQ(combo.DeleteString(5), CB_ERR);
    // An out-of-range SetCurSel both fails and clears the selection.
    EXPECT_EQ(combo.SetCurSel(7), CB_ERR);
    EXPECT_EQ(combo.GetCurSel(), CB_ERR);

    // Emptying the combo also clears its edit field.
    combo.ResetContent();
    EXPECT_EQ(combo.GetCount(), 0);
    EXPECT_EQ(combo.currentText(), QString());
}

// Entries added in one go answer as those added one by one with their data:
// order, sorting, selection and edit field alike.
TEST(ComboBoxControl, EntriesAddedTogetherAnswerAsThoseAddedInTurn) {
    // The data values differ, so putting data on the wrong entry shows in GetItemData.
    const std::vector<plat::ComboBoxControl::Entry> entries{
        {"Stop", 3}, {"limit", 0}, {"Market", 7}, {"market", 9}};
    struct Case {
        const char* name;
        bool sorted;
        bool editable;
        int selected;  // selected before the entries are added; -1 none
    };
    const Case cases[] = {
        {"plain list", false, false, -1},     {"list with an entry selected", false, false, 0},
        {"sorted", true, false, -1},          {"drop-down keeping its typed text", false, true, -1},
        {"sorted drop-down", true, true, -1},
    };
    for (const Case& c : cases) {
        plat::ComboBoxControl together(c.sorted, c.editable);
        plat::ComboBoxControl inTurn(c.sorted, c.editable);
        // Both combos start alike: one entry, then the case's selection (-1 selects none), then
        // typed text on the editable ones.
        for (plat::ComboBoxControl* combo : {&together, &inTurn}) {
            combo->AddString("first");
            combo->SetCurSel(c.selected);
            if (c.editable) {
                combo->setEditText(QStringLiteral("typed"));
            }
        }
        together.AddEntries(entries);
        for (const plat::ComboBoxControl::Entry& entry : entries) {
            // AddString answers the index the entry landed at, sorted or not, so its data goes to
            // that place.
            inTurn.SetItemData(inTurn.AddString(entry.text), entry.data);
        }
        // Asserted so the index loop below reads only entries that exist in both.
        ASSERT_EQ(together.GetCount(), inTurn.GetCount()) << c.name;
        for (int index = 0; index < together.GetCount(); ++index) {
            EXPECT_EQ(together.GetLBText(index), inTurn.GetLBText(index)) << c.name << " " << index;
            EXPECT_EQ(together.GetItemData(index), inTurn.GetItemData(index)) << c.name << " " << index;
        }
        EXPECT_EQ(together.GetCurSel(), inTurn.GetCurSel()) << c.name;
        EXPECT_EQ(together.currentText(), inTurn.currentText()) << c.name;
    }
}

// The height a dialog places a combo box by is the height of its size hint,
// whatever its kind, font, frame and entries.
TEST(ComboBoxControl, TheFieldHeightIsTheSizeHintsHeight) {
    QPixmap swatch(12, 12);
    swatch.fill(Qt::red);
    struct Case {
        const char* name;
        bool editable;
        int pointSize;
        bool frame;
        bool icon;
    };
    const Case cases[] = {
        {"list", false, 8, true, false},       {"drop-down", true, 8, true, false},
        {"small font", false, 6, true, false}, {"large font", true, 16, true, false},
        {"no frame", false, 8, false, false},  {"an entry with an icon", false, 6, true, true},
    };
    // Each case gets a fresh combo, so font, frame and icon settings never carry over between
    // cases.
    for (const Case& c : cases) {
        plat::ComboBoxControl combo(false, c.editable);
        QFont font = combo.font();
        font.setPointSize(c.pointSize);
        combo.setFont(font);
        combo.setFrame(c.frame);
        combo.AddString("an entry much wider than the others are");
        combo.AddString("short");
        if (c.icon) {
            combo.setItemIcon(1, QIcon(swatch));
            combo.setIconSize(QSize(24, 24));
        }
        EXPECT_EQ(combo.FieldHeight(), combo.sizeHint().height()) << c.name;
    }
}

// Unsorted: after the inserts the list is zero, one, two, and index 4 lies past its three entries.
// Deleting zero answers 2 left and moves two, with its data 7, to index 1. SetCurSel(-1) clears
// the selection and answers LB_ERR.
TEST(ListBoxControl, EntriesAnswerAsAWindowsListBox) {
    plat::ListBoxControl list(false);
    EXPECT_EQ(list.AddString("one"), 0);
    EXPECT_EQ(list.AddString("two"), 1);
    EXPECT_EQ(list.InsertString(0, "zero"), 0);
    EXPECT_EQ(list.InsertString(4, "beyond"), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    EXPECT_EQ(list.FindStringExact(-1, "TWO"), 2);
    EXPECT_EQ(list.SetItemData(2, 7), 0);
    EXPECT_EQ(list.DeleteString(0), 2);
    EXPECT_EQ(list.GetText(1), "two");
    EXPECT_EQ(list.GetItemData(1), 7u);
    EXPECT_EQ(list.SetCurSel(1), 1);
    EXPECT_EQ(list.GetCurSel(), 1);
    EXPECT_EQ(list.SetCurSel(-1), LB_ERR);
    EXPECT_EQ(list.GetCurSel(), LB_ERR);
    list.ResetContent();
    EXPECT_EQ(list.GetCount(), 0);

    // Sorted with case ignored: A goes before b at 0, and c after both at 2.
    plat::ListBoxControl sorted(true);
    sorted.AddString("b");
    EXPECT_EQ(sorted.AddString("A"), 0);
    EXPECT_EQ(sorted.AddString("c"), 2);
}

}  // namespace
