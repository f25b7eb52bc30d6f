/*
 * Shows the licence agreement in an edit control with an accept/decline pair of radio buttons, and
 * keeps the acceptance as a hex bit in a setting. The static pair WasAccepted and
 * RememberAcceptance read and write that bit without a dialog. The dialog itself sets m_accepted
 * from the buttons, and OK reads them again before ending with IDOK or IDCANCEL. In view-only mode
 * the buttons are hidden and OK always ends with IDOK.
 */
#include "app/DLG_EULA.h"

#include <charconv>
#include <cstdint>
#include <string>

#include "app/AppSettings.h"

namespace {

using plat::Control;
using plat::Style;

// RememberAcceptance writes "01000000", which parses in base 16 to exactly this bit.
constexpr std::uint32_t kAcceptedBit = 0x1000000;

constexpr const char* kAgreement =
    "KOVALIS LIVE END USER LICENCE AGREEMENT\r\n\r\n"
    "This agreement is between you and Talvo Software, Inc. By installing or using Kovalis Live you "
    "agree to its terms.\r\n\r\n"
    "1. Licence. You may install and use the program on computers you own or control, for your own "
    "trading and analysis.\r\n\r\n"
    "2. Market data. Quotes and history come from the data service and from your broker; they may be "
    "delayed, incomplete or wrong. Check every price with your broker before you trade.\r\n\r\n"
    "3. Trading risk. Trading futures, forex and stocks carries a risk of loss. Charts, indicators, "
    "signals and the Auto Pilot are tools, not advice; you alone decide and are responsible for every "
    "order you place.\r\n\r\n"
    "4. No warranty. The program is provided as it is, without warranty of any kind. Talvo Software, "
    "Inc. is not liable for any loss arising from its use, including trading losses.\r\n\r\n"
    "5. Ending. This licence ends when you stop using the program or break these terms.\r\n";

// The Group style on the accept button starts the pair's radio group, and the one on OK starts the
// next, so the two radio buttons exclude only each other.
constexpr plat::DialogItem kEulaItems[] = {
    {IDC_EULA_TEXT, Control::Edit, "", {7, 7, 306, 180}, Style::MultiLine | Style::ReadOnly | Style::VScroll},
    {IDC_EULA_ACCEPT,
     Control::AutoRadioButton,
     "I accept the terms of this agreement.",
     {7, 194, 240, 10},
     Style::Group},
    {IDC_EULA_DECLINE,
     Control::AutoRadioButton,
     "I don't accept the terms of this agreement.",
     {7, 207, 240, 10}},
    {IDC_EULA_OK, Control::DefPushButton, "OK", {263, 203, 50, 14}, Style::Group},
};
constexpr plat::DialogTemplate kEulaTemplate{IDD_EULA, "EULA", {320, 224}, {}, 0, kEulaItems};

}  // namespace

DLG_EULA::DLG_EULA(bool viewOnly, QWidget* owner) : Dialog(kEulaTemplate, owner), m_viewOnly(viewOnly) {
    AddMessageMap<DLG_EULA>({
        {IDC_EULA_OK, BN_CLICKED, &DLG_EULA::OnOK},
        {IDC_EULA_ACCEPT, BN_CLICKED, &DLG_EULA::OnChoice},
        {IDC_EULA_DECLINE, BN_CLICKED, &DLG_EULA::OnChoice},
    });
}

bool DLG_EULA::WasAccepted() {
    const std::string text = kShowEulaSetting.Read();
    std::uint32_t bits = 0;
    // Empty or non-hex text fails with an error and counts as not accepted. Only the leading hex
    // digits are read, and every other bit is ignored.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), bits, 16);
    return error == std::errc() && (bits & kAcceptedBit) != 0;
}

bool DLG_EULA::RememberAcceptance() {
    // The whole value is replaced, so any other bits it held are dropped.
    return kShowEulaSetting.Write("01000000");
}

bool DLG_EULA::OnInitDialog() {
    Dialog::OnInitDialog();
    SetDlgItemText(IDC_EULA_TEXT, kAgreement);
    if (m_viewOnly) {
        ShowWindow(IDC_EULA_ACCEPT, SW_HIDE);
        ShowWindow(IDC_EULA_DECLINE, SW_HIDE);
    } else {
        // Decline is checked first, so pressing OK without a choice refuses the agreement.
        CheckRadioButton(IDC_EULA_ACCEPT, IDC_EULA_DECLINE, IDC_EULA_DECLINE);
    }
    GotoDlgCtrl(IDC_EULA_OK);
    // Returns false because focus was set to OK explicitly on the line above.
    return false;
}

void DLG_EULA::OnChoice() {
    // Recomputed from the button on every click, so the last choice wins.
    m_accepted = IsDlgButtonChecked(IDC_EULA_ACCEPT) == BST_CHECKED;
}

void DLG_EULA::OnOK() {
    if (m_viewOnly) {
        EndDialog(IDOK);
        return;
    }
    // The buttons are read again here rather than relying on the last click event, so the end code
    // matches what is checked when OK is pressed.
    OnChoice();
    EndDialog(m_accepted ? IDOK : IDCANCEL);
}
