#include "app/login/Stocks_Login.h"

#include "foundation/Edition.h"

namespace {

const plat::DialogTemplate& StocksTemplate() {
    static const std::vector<plat::DialogItem> items = LoginDialog::LoginItems("Dravik Login:", {});
    static const plat::DialogTemplate dialogTemplate{
        IDD_STOCKS_LOGIN, "Kovalis Live Stocks", {350, 220}, {}, 0, items};
    return dialogTemplate;
}

}  // namespace

Stocks_Login::Stocks_Login(marketdata::DataServiceSettings settings, QWidget* owner)
    : LoginDialog(
          StocksTemplate(),
          Traits{foundation::kEditionStocks, "Please enter a Dravik user name and/or password.",
                 "Unable to connect to Talvo servers. Please check your internet connection and make sure "
                 "there are no firewalls blocking the connection.\n\nWould you like to proceed to open the "
                 "software with the last saved state?",
                 "Unable to Connect to Talvo Servers",
                 "Unable to connect to Dravik servers. Please check your internet connection and make sure "
                 "there are no firewalls blocking the connection.\n\nWould you like to open the software "
                 "in offline mode?",
                 "Unable to Connect", false, false, false},
          std::move(settings), owner) {}

void Stocks_Login::ShowSavedProfiles(const std::vector<std::shared_ptr<TRAPI::Conn>>& profiles) {
    for (const std::shared_ptr<TRAPI::Conn>& profile : profiles) {
        if (std::shared_ptr<TRAPI::DRV::Conn_DRV> stocks = TRAPI::CastToConnDRV(profile)) {
            m_profile = stocks;  // the last one read wins
        }
    }
    if (m_profile) {
        ShowAccounts(*m_profile);
    }
    CheckDlgButton(IDC_LOGIN_REMEMBER, BST_CHECKED);
}

std::shared_ptr<TRAPI::Conn> Stocks_Login::PrepareChoiceProfile() {
    if (!m_profile) {
        m_profile = TRAPI::CastToConnDRV(TRAPI::CreateConn(TRAPI::CONN_STOCKS_DRV));
    }
    return m_profile;
}

std::vector<std::shared_ptr<TRAPI::Conn>> Stocks_Login::ChoiceProfiles() const {
    if (!m_profile) {
        return {};
    }
    return {m_profile};
}
