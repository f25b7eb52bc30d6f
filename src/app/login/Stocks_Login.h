#pragma once

#include <memory>

#include "app/login/LoginDialog.h"

inline constexpr int IDD_STOCKS_LOGIN = 1595;

// The stocks edition's login: the Dravik account, with one remembered
// profile; the file is rewritten only when the passwords are remembered.
class Stocks_Login : public LoginDialog {
public:
    explicit Stocks_Login(marketdata::DataServiceSettings settings, QWidget* owner = nullptr);

protected:
    std::shared_ptr<TRAPI::Conn> PrepareChoiceProfile() override;
};
