/*
 * Builds the password prompt from a fixed template and binds its connection, user and password
 * controls to members through data exchange. Focus starts in the masked edit. On OK or Cancel the
 * edit's text is cleared, and the destructor overwrites the kept password.
 */
#include "ui/PromptPassword.h"

#include <QLineEdit>

namespace {

using plat::Control;
using plat::Style;

constexpr plat::DialogItem kPasswordItems[] = {
    {-1, Control::Static, "Please provide the password for the connection to:", {7, 7, 186, 9}},
    {IDC_PASSWORD_CONNECTION, Control::Static, "", {17, 19, 176, 9}, Style::NoPrefix},
    {-1, Control::Static, "User:", {7, 33, 30, 9}},
    {IDC_PASSWORD_USER, Control::Static, "", {40, 33, 153, 9}, Style::NoPrefix},
    {-1, Control::Static, "Password", {7, 49, 30, 9}},
    {IDC_PASSWORD_EDIT, Control::Edit, "", {40, 47, 153, 12}, Style::Password | Style::Group},
    {IDOK, Control::DefPushButton, "OK", {89, 68, 50, 14}, Style::Group},
    {IDCANCEL, Control::PushButton, "Cancel", {143, 68, 50, 14}},
};
constexpr plat::DialogTemplate kPasswordTemplate{
    IDD_PROMPT_PASSWORD, "Please type the correct password", {200, 89}, {}, 0, kPasswordItems};

// Overwrites the bytes so no copy of a secret outlives its use.
void Wipe(std::string& text) {
    // Writing through a volatile pointer makes each store observable, so the zeroing is kept even
    // though the string is cleared straight after.
    volatile char* bytes = text.data();
    for (std::size_t i = 0; i < text.size(); ++i) {
        bytes[i] = 0;
    }
    text.clear();
}

}  // namespace

PromptPassword::PromptPassword(QWidget* parent) : Dialog(kPasswordTemplate, parent) {
    using X = plat::DataExchange<PromptPassword>;
    AddDataExchange<PromptPassword>({
        X::Text(IDC_PASSWORD_CONNECTION, &PromptPassword::m_name),
        X::Text(IDC_PASSWORD_USER, &PromptPassword::m_user),
        X::Text(IDC_PASSWORD_EDIT, &PromptPassword::m_password),
    });
}

PromptPassword::~PromptPassword() {
    Wipe(m_password);
}

bool PromptPassword::OnInitDialog() {
    Dialog::OnInitDialog();
    GotoDlgCtrl(IDC_PASSWORD_EDIT);
    return false;
}

void PromptPassword::OnOK() {
    Dialog::OnOK();
    // The edit's own buffer no longer needs the text once the member has it.
    Item<QLineEdit>(IDC_PASSWORD_EDIT).clear();
}

void PromptPassword::OnCancel() {
    // On this path too, the edit is emptied before the base closes the dialog.
    Item<QLineEdit>(IDC_PASSWORD_EDIT).clear();
    Dialog::OnCancel();
}
