#pragma once

#include "platform/gui/Dialog.h"

namespace TRAPI {
class TradingApi;
}

namespace app {

inline constexpr int IDD_ABOUTBOX = 1100;
inline constexpr int IDC_ABOUT_ACCOUNT_KIND = 1735;
inline constexpr int IDC_ABOUT_VERSION = 1481;
inline constexpr int IDC_ABOUT_USER = 1918;
inline constexpr int IDC_ABOUT_SERVER = 1919;
inline constexpr int IDC_ABOUT_BROKER_VERSION = 1920;

// The About box: the program's version and the broker connection's details,
// all from the trading interface (none: those lines stay empty).
class CAboutDlg : public plat::Dialog {
public:
    explicit CAboutDlg(TRAPI::TradingApi* api, QWidget* owner = nullptr);

protected:
    bool OnInitDialog() override;

private:
    TRAPI::TradingApi* m_api;
};

}  // namespace app
