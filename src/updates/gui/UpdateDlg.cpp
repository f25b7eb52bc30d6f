/*
 * Asks whether to install an announced program update. The constructor copies the announcement's
 * version, size, description and mandatory flag, so the dialog keeps no reference to the
 * announcement. OnInitDialog lays the buttons out for the mandatory or the optional case. OnCancel
 * makes every way out of a mandatory update end as Yes.
 */
#include "updates/gui/UpdateDlg.h"

#include <QPushButton>

#include "foundation/Folders.h"

namespace app {
namespace {

using plat::Control;
using plat::Style;

constexpr plat::DialogItem kUpdateItems[] = {
    {-1, Control::Static, "There is an updated version of Kovalis Live availabe.", {7, 7, 236, 8}},
    {-1, Control::Static, "Update version:", {7, 20, 60, 8}},
    {IDC_UPDATE_VERSION, Control::Static, "", {70, 20, 110, 8}},
    {IDC_UPDATE_SIZE, Control::Static, "", {183, 20, 60, 8}},
    {IDC_UPDATE_DESCRIPTION,
     Control::Edit,
     "",
     {7, 33, 236, 80},
     Style::MultiLine | Style::ReadOnly | Style::VScroll},
    {IDC_UPDATE_QUESTION, Control::Static, "", {7, 118, 236, 26}},
    {IDOK, Control::DefPushButton, "Yes", {69, 149, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "No", {131, 149, 50, 14}},
};
constexpr plat::DialogTemplate kUpdateTemplate{
    IDD_UPDATE, "Software Update: Kovalis Live", {250, 170}, {}, 0, kUpdateItems};

}  // namespace

UpdateDlg::UpdateDlg(const UpdateAnnouncement& announcement, QWidget* owner)
    : Dialog(kUpdateTemplate, owner),
      m_version(announcement.VersionText()),
      m_size(announcement.SizeText()),
      m_description(announcement.description),
      m_mandatory(announcement.mandatory) {}

bool UpdateDlg::Ask(const UpdateAnnouncement& announcement) {
    UpdateDlg dialog(announcement);
    // For a mandatory update this is always true, since OnCancel also ends with IDOK.
    return dialog.DoModal() == IDOK;
}

bool UpdateDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    SetDlgItemText(IDC_UPDATE_VERSION, m_version);
    SetDlgItemText(IDC_UPDATE_SIZE, m_size);
    SetDlgItemText(IDC_UPDATE_DESCRIPTION, m_description);
    std::string question;
    if (m_mandatory) {
        QWidget& yes = *GetDlgItem(IDOK);
        QWidget& area = *yes.parentWidget();
        // Centres the button across its parent and keeps its height. Example: a 300-pixel area and
        // a 75-pixel button give x = 112.
        yes.move((area.width() - yes.width()) / 2, yes.y());
        SetDlgItemText(IDOK, "OK");
        ShowWindow(IDCANCEL, SW_HIDE);
        question = "Kovalis Live will now download and install the update files.";
    } else {
        question = "Would you like to download and install the update files at this time?";
    }
    // The credentials note is added to either question when the user is not an administrator.
    if (!IsUserAdmin()) {
        question += "\n(You will be prompted for local administrator credentials.)";
    }
    SetDlgItemText(IDC_UPDATE_QUESTION, question);
    return true;
}

void UpdateDlg::OnCancel() {
    // Escape and the close box accept a mandatory update rather than declining it.
    EndDialog(m_mandatory ? IDOK : IDCANCEL);
}

}  // namespace app
