/*
 * Tests drive the DLG_QCalc_Ranges modal dialog for one range code at a time, set with
 * SetRangeCode before DoModal. Drive installs an act that runs once the dialog shows. The act
 * reads the visible edit rows, types into them and presses buttons. The test then reads the
 * settings store to see what OK wrote, or that Cancel and refused input wrote nothing. Refusals
 * show a message through the prompter from ScopedServices, so each such case queues an answer
 * first. Each test gets its own TestEnvironment and ScopedServices.
 */
#include "dialogs/QCalcRanges.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "dialogs/tests/DialogActs.h"
#include "foundation/SettingsStore.h"
#include "testing/ScopedServices.h"
#include "testing/TestEnvironment.h"

namespace {

using dialog_testing::Drive;
using dialog_testing::Press;
using dialog_testing::Type;

// The edit rows are kEdit + 0 up to kEdit + 5; a code uses only the first few of them, and the
// rest are hidden.
constexpr int kEdit = IDC_QCALC_EDIT_FIRST;

class QCalcRangesTest : public ::testing::Test {
protected:
    // -12345 is a sentinel: if it survives ReadSetting the key counts as absent, so a stored
    // -12345 would also read as nullopt.
    static std::optional<int> StoredInt(const char* key) {
        std::int32_t value = -12345;
        ReadSetting(key, &value, sizeof value, SettingType::Ints, -1);
        return value == -12345 ? std::nullopt : std::optional<int>(value);
    }
    // The same sentinel check as StoredInt, made by exact comparison on a double.
    static std::optional<double> StoredDouble(const char* key) {
        double value = -12345.0;
        ReadSetting(key, &value, sizeof value, SettingType::Doubles, -1);
        return value == -12345.0 ? std::nullopt : std::optional<double>(value);
    }
    // Stores a value ahead of a run, so the dialog can be shown reading it in place of its
    // defaults.
    static void StoreInt(const char* key, std::int32_t value) {
        WriteSetting(key, &value, sizeof value, SettingType::Ints, -1);
    }
    // The edit texts of the rows shown, in order.
    static std::vector<std::string> ShownValues(DLG_QCalc_Ranges& dialog) {
        std::vector<std::string> values;
        // Hidden rows are skipped, so the vector's length is the number of rows the code uses, for
        // example one for code 2 and six for codes -5 and 4.
        for (int row = 0; row < 6; ++row) {
            if (dialog.GetDlgItem(kEdit + row)->isVisible()) {
                values.push_back(dialog.GetDlgItemText(kEdit + row));
            }
        }
        return values;
    }
    // Runs the set's dialog, acting on it as it shows.
    static int Run(int code, std::function<void(DLG_QCalc_Ranges&)> act) {
        DLG_QCalc_Ranges dialog;
        dialog.SetRangeCode(code);
        // The driver object must outlive DoModal, because the act runs inside the modal loop.
        // Every act in this file ends by pressing OK or Cancel, which lets DoModal return.
        auto driver = Drive<DLG_QCalc_Ranges>(std::move(act));
        return dialog.DoModal();
    }

    // Declared before m_services, so it is built first and destroyed last.
    testing_support::TestEnvironment m_environment;
    // Supplies the prompter whose queued answers and recorded prompts the refusal tests use.
    testing_support::ScopedServices m_services;
};

TEST_F(QCalcRangesTest, EachCodeShowsItsTitleRowsAndDefaults) {
    struct Case {
        int code;
        const char* title;
        std::vector<std::string> values;
    };
    // Expected texts fix each row's format: whole-number rows show no point, while decimal rows
    // show one or two places, as in "1.0" and "1.00" for code -5.
    const Case cases[] = {
        {2, "Range settings for Zig Zag Indicator", {"0.05"}},
        {-5, "Range settings for stop value", {"2", "200", "1.0", "19.9", "1.00", "2000.00"}},
        {4, "Range settings for PSAR Indicator", {"15", "25", "15", "25", "50", "250"}},
        {-2, "Range settings for entry pips +/-", {"1", "40"}},
        {-3, "Range settings for gap value", {"1", "20"}},
        {-7, "Range settings for exit X bars before close", {"1", "30"}},
        {1, "Range settings for TRV Indicator", {"1", "99"}},
        {-1, "Range settings for Conditional +/-", {"1", "20", "1", "20"}},
        {-4, "Range settings for thrust values", {"5", "30", "1", "10"}},
        {-6, "Range settings for limit", {"2", "200", "1.00", "2000.00"}},
        {-10, "Range settings for profitablity values", {"5", "30", "1", "10"}},
        {0, "Range settings for ADV Indicator", {"1", "20", "2", "20"}},
        {23, "Range settings for MA Indicator", {"1", "20", "1", "20"}},
        {25, "Range settings for ATR Stop Indicator", {"15", "35", "2.00", "4.00"}},
    };
    for (const Case& c : cases) {
        const int result = Run(c.code, [&](DLG_QCalc_Ranges& dialog) {
            EXPECT_EQ(dialog.windowTitle().toStdString(), c.title);
            EXPECT_EQ(ShownValues(dialog), c.values) << c.code;
            // Only code -5 also checks a description label and keeps a picture of the dialog.
            if (c.code == -5) {
                EXPECT_EQ(dialog.GetDlgItemText(IDC_QCALC_DESCRIPTION_FIRST + 3),
                          "End value for number of bars back for stop.");
                dialog_testing::KeepPicture(dialog, "qcalc-ranges");
            }
            Press(dialog, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL) << c.code;
    }
    // Fourteen runs all ended in Cancel, so the sampled keys must still read as absent.
    EXPECT_FALSE(StoredInt("QCALC_1_1")) << "Cancel writes nothing";
    EXPECT_FALSE(StoredDouble("QCALC_4_5"));
}

TEST_F(QCalcRangesTest, ACodeThatIsNoRangeSetEndsAtOnceWritingNothing) {
    // With no driver the dialog is never acted on, yet DoModal returns IDOK for these codes
    // without showing any rows.
    for (const int code : {3, -8, -9, 99}) {
        DLG_QCalc_Ranges dialog;
        dialog.SetRangeCode(code);
        EXPECT_EQ(dialog.DoModal(), IDOK) << code;
    }
    // Confirms that 3 has no range set, which is what makes the loop above take the early exit.
    EXPECT_FALSE(FindQCalcRangeSet(3));
}

TEST_F(QCalcRangesTest, StoredValuesAreShownAndDefaultsReplaceThemOnlyOnOk) {
    // Seeds both TRV keys, so the first run must show 7 and 70 rather than the defaults 1 and 99.
    StoreInt("QCALC_TRV_1", 7);
    StoreInt("QCALC_TRV_2", 70);
    Run(1, [](DLG_QCalc_Ranges& dialog) {
        EXPECT_EQ(ShownValues(dialog), (std::vector<std::string>{"7", "70"}));
        // Defaults refills only the edit texts; the Cancel after it leaves the stored 7 and 70 in
        // place.
        Press(dialog, IDC_QCALC_DEFAULTS);
        EXPECT_EQ(ShownValues(dialog), (std::vector<std::string>{"1", "99"}));
        Press(dialog, IDCANCEL);
    });
    EXPECT_EQ(StoredInt("QCALC_TRV_1"), 7);
    EXPECT_EQ(StoredInt("QCALC_TRV_2"), 70);

    // Defaults followed by OK writes the refilled texts, replacing 7 and 70 with 1 and 99.
    EXPECT_EQ(Run(1,
                  [](DLG_QCalc_Ranges& dialog) {
                      Press(dialog, IDC_QCALC_DEFAULTS);
                      Press(dialog, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(StoredInt("QCALC_TRV_1"), 1);
    EXPECT_EQ(StoredInt("QCALC_TRV_2"), 99);
}

TEST_F(QCalcRangesTest, TypedTextsAreStoredAsTheirLeadingNumbers) {
    // Code 25 has two whole-number rows followed by two decimal rows, so keys 1 and 2 are read as
    // ints and keys 3 and 4 as doubles.
    Run(25, [](DLG_QCalc_Ranges& dialog) {
        // Text after the leading number is dropped: "25 bars" is stored as 25 and "2.5x" as 2.5,
        // while an empty box is stored as 0.
        Type(dialog, kEdit + 0, "");
        Type(dialog, kEdit + 1, "25 bars");
        Type(dialog, kEdit + 2, "2.5x");
        Type(dialog, kEdit + 3, "3.75");
        Press(dialog, IDOK);
    });
    EXPECT_EQ(StoredInt("QCALC_ATRO_1"), 0) << "an empty box is 0";
    EXPECT_EQ(StoredInt("QCALC_ATRO_2"), 25);
    EXPECT_EQ(StoredDouble("QCALC_ATRO_3"), 2.5);
    EXPECT_EQ(StoredDouble("QCALC_ATRO_4"), 3.75);
}

TEST_F(QCalcRangesTest, RangesTheSearchCouldNeverFinishAreRefused) {
    struct Case {
        int code;
        std::vector<std::string> texts;  // per row, from the first
        const char* message;
        int focused;  // the row the focus goes to
    };
    // "none" has no leading number, so it counts as 0 and fails the step check. For a start
    // greater than its end, focus goes to the start row, for example row 4 when 251 is typed there
    // and 250 in row 5 for code 4.
    const Case cases[] = {
        {2, {"0"}, "The step value must be greater than 0.", 0},
        {2, {"-0.05"}, "The step value must be greater than 0.", 0},
        {2, {"none"}, "The step value must be greater than 0.", 0},
        {-2, {"41", "40"}, "The start value of a range cannot be greater than its end value.", 0},
        {-5,
         {"2", "200", "20", "19.9"},
         "The start value of a range cannot be greater than its end value.",
         2},
        {4,
         {"15", "25", "15", "25", "251", "250"},
         "The start value of a range cannot be greater than its end value.",
         4},
    };
    for (const Case& c : cases) {
        // Queues the answer for the refusal's message box, so the prompt returns and the act can
        // go on.
        m_services.Prompter().Answer(IDOK);
        bool stayedOpen = false;
        int focused = -1;
        const int result = Run(c.code, [&](DLG_QCalc_Ranges& dialog) {
            for (std::size_t row = 0; row < c.texts.size(); ++row) {
                Type(dialog, kEdit + static_cast<int>(row), c.texts[row]);
            }
            Press(dialog, IDOK);
            // OK that is refused must leave the dialog visible; it is read before Cancel closes
            // it.
            stayedOpen = dialog.isVisible();
            // Finds which edit row holds focus; focused stays -1 if none does.
            for (int row = 0; row < 6; ++row) {
                if (dialog.focusWidget() == dialog.GetDlgItem(kEdit + row)) {
                    focused = row;
                }
            }
            Press(dialog, IDCANCEL);
        });
        EXPECT_EQ(result, IDCANCEL) << c.code;
        EXPECT_TRUE(stayedOpen) << c.code;
        EXPECT_EQ(focused, c.focused) << c.code;
        // Stops the case before back() could run on an empty prompt list.
        ASSERT_FALSE(m_services.Prompter().Prompts().empty());
        EXPECT_EQ(m_services.Prompter().Prompts().back().text, c.message) << c.code;
    }
    // No refused OK reached the store.
    EXPECT_FALSE(StoredDouble("QCALC_ZIG_1"));
    EXPECT_FALSE(StoredInt("QCALC_1_2"));
    EXPECT_FALSE(StoredDouble("QCALC_1_5"));

    // Equal start and end is a range of one value.
    EXPECT_EQ(Run(-2,
                  [](DLG_QCalc_Ranges& dialog) {
                      // Only row 0 is typed, so row 1 keeps its default of 40, and 40 to 40 is
                      // accepted as a one-value range.
                      Type(dialog, kEdit + 0, "40");
                      Press(dialog, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(StoredInt("QCALC_1_2"), 40);
}

// A value its row cannot hold is refused: the rows walked in whole numbers
// take what an int holds, the others any finite number. The int range's own
// ends are taken.
TEST_F(QCalcRangesTest, ValuesBeyondWhatTheirRowHoldsAreRefused) {
    struct Case {
        int code;
        std::vector<std::string> texts;
        int row;  // the row refused
        const char* message;
    };
    // The bounds in the message are the limits of a 32-bit int.
    const char* const kWhole = "The value must lie between -2147483648 and 2147483647.";
    // Row by row: 2147483648 is one above the int maximum and -2147483649 one below the minimum.
    // Row 0 of code -5 is a whole-number row, so 1e30 fails as too large for an int. 1e999
    // overflows a double, and nan is not finite.
    const Case cases[] = {
        {-2, {"1", "2147483648"}, 1, kWhole},
        {-2, {"-2147483649", "5"}, 0, kWhole},
        {-5, {"1e30", "2e30"}, 0, kWhole},
        {-6, {"2", "200", "1e999", "2000"}, 2, "The value must be a finite number."},
        {2, {"nan"}, 0, "The value must be a finite number."},
    };
    for (const Case& c : cases) {
        m_services.Prompter().Answer(IDOK);
        int focused = -1;
        const int result = Run(c.code, [&](DLG_QCalc_Ranges& dialog) {
            for (std::size_t row = 0; row < c.texts.size(); ++row) {
                Type(dialog, kEdit + static_cast<int>(row), c.texts[row]);
            }
            Press(dialog, IDOK);
            for (int row = 0; row < 6; ++row) {
                if (dialog.focusWidget() == dialog.GetDlgItem(kEdit + row)) {
                    focused = row;
                }
            }
            Press(dialog, IDCANCEL);
        });
        // Adds the refused row's text to any failure message, so a failing case can be told apart.
        EXPECT_EQ(result, IDCANCEL) << c.code << " " << c.texts[static_cast<std::size_t>(c.row)];
        EXPECT_EQ(focused, c.row) << c.code;
        ASSERT_FALSE(m_services.Prompter().Prompts().empty());
        EXPECT_EQ(m_services.Prompter().Prompts().back().text, c.message) << c.code;
    }
    EXPECT_FALSE(StoredInt("QCALC_2_2"));
    EXPECT_FALSE(StoredDouble("QCALC_1_5"));

    // Both int limits are allowed as values, and 2147483646 to 2147483647 keeps start no greater
    // than end.
    EXPECT_EQ(Run(-2,
                  [](DLG_QCalc_Ranges& dialog) {
                      Type(dialog, kEdit + 0, "2147483646");
                      Type(dialog, kEdit + 1, "2147483647");
                      Press(dialog, IDOK);
                  }),
              IDOK);
    EXPECT_EQ(StoredInt("QCALC_1_2"), 2147483646);
    EXPECT_EQ(StoredInt("QCALC_2_2"), 2147483647);
}

}  // namespace
