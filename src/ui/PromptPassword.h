#pragma once

#include <string>
#include <string_view>

#include "platform/gui/Dialog.h"

inline constexpr int IDD_PROMPT_PASSWORD = 1512;
inline constexpr int IDC_PASSWORD_EDIT = 1421;
inline constexpr int IDC_PASSWORD_CONNECTION = 1668;
inline constexpr int IDC_PASSWORD_USER = 1669;

// Asks for the password of a saved connection during log-in. The caller sets
// the connection's name and user, runs it and, on IDOK, takes the password
// to the secret store itself: the dialog shows it masked, keeps it only in
// memory and wipes its copies when it goes.
class PromptPassword : public plat::Dialog {
public:
    explicit PromptPassword(QWidget* parent = nullptr);
    ~PromptPassword() override;

    void SetConnectionName(std::string_view name) { m_name = name; }
    void SetUser(std::string_view user) { m_user = user; }
    const std::string& User() const { return m_user; }
    // What was typed, once DoModal answered IDOK; empty before.
    const std::string& Password() const { return m_password; }

protected:
    // The focus goes to the password.
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    std::string m_name;
    std::string m_user;
    std::string m_password;
};
