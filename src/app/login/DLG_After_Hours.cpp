/*
 * Builds the weekend notice dialog from a constant item table. For the forex log-in it swaps in
 * text about forex hours once the dialog is set up.
 */
#include "app/login/DLG_After_Hours.h"

namespace {

using plat::Control;
using plat::Style;

// The two buttons return IDOK and IDCANCEL, which the caller reads as proceed or stop.
constexpr plat::DialogItem kItems[] = {
    {IDC_AFTER_HOURS_TEXT,
     Control::Static,
     "The majority of markets are now closed for the weekend. If you know of a market that is still open you "
     "may proceed anyway. To view markets that are now closed you may still attempt to do so.",
     {7, 7, 223, 60}},
    {IDOK, Control::DefPushButton, "Proceed Anyway >>", {147, 70, 83, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Try Again Later", {57, 70, 83, 14}},
};
// Taller than the notice's old layout by 11 units: the forex text takes seven
// lines in the program's fonts.
constexpr plat::DialogTemplate kTemplate{IDD_AFTER_HOURS, "After Market Hours Notice", {237, 91}, {}, 0,
                                         kItems};

constexpr const char* kForexText =
    "The markets are now closed for the weekend. If you would like to attempt to access the historical forex "
    "charts, you may attempt to proceed anyway. However, there is a possibility the PLYX servers will not be "
    "accessible due to weekend maintenance. Markets close for the weekend at 4:00 PM EST on Friday and "
    "reopen on Sunday at 5:15 PM EST.";

}  // namespace

DLG_After_Hours::DLG_After_Hours(bool forex, QWidget* owner) : Dialog(kTemplate, owner), m_forex(forex) {}

bool DLG_After_Hours::OnInitDialog() {
    Dialog::OnInitDialog();
    // The forex text replaces the template's general text only after the base initialisation has
    // run.
    if (m_forex) {
        SetDlgItemText(IDC_AFTER_HOURS_TEXT, kForexText);
    }
    return true;
}
