/*
 * Sets up the stocks login. Its template adds no controls of its own, and it has one broker
 * choice. It supplies the texts for an unreachable data service and for an offline start, and the
 * profile that the choice logs on with. The remaining steps run in LoginDialog.
 */
#include "app/login/Stocks_Login.h"

#include "foundation/Edition.h"

namespace {

// A single choice, 0, because the edition offers no broker choice; choiceButtons stays empty.
constexpr int kStocksSaveOrder[] = {0};

}  // namespace

Stocks_Login::Stocks_Login(marketdata::DataServiceSettings settings, QWidget* owner)
    : LoginDialog(
          LoginTemplate({IDD_STOCKS_LOGIN, "Kovalis Live Stocks", 350, "Dravik Login:", {}}),
          Traits{.edition = foundation::kEditionStocks,
                 .brokerFieldsMessage = "Please enter a Dravik user name and/or password.",
                 .unreachableQuestion = "Unable to connect to Talvo servers. Please check your internet "
                                        "connection and make sure there are no firewalls blocking the "
                                        "connection.\n\nWould you like to proceed to open the software "
                                        "with the last saved state?",
                 .unreachableCaption = "Unable to Connect to Talvo Servers",
                 .offlineQuestion = "Unable to connect to Dravik servers. Please check your internet "
                                    "connection and make sure there are no firewalls blocking the "
                                    "connection.\n\nWould you like to open the software in offline mode?",
                 .offlineCaption = "Unable to Connect",
                 .saveOrder = kStocksSaveOrder},
          std::move(settings), owner) {}

std::shared_ptr<TRAPI::Conn> Stocks_Login::PrepareChoiceProfile() {
    // The slot is taken by reference, so a profile made here stays in choice 0 and later calls
    // return that same profile.
    std::shared_ptr<TRAPI::Conn>& profile = ChoiceProfile(0);
    if (!profile) {
        profile = TRAPI::CreateConn(TRAPI::CONN_STOCKS_DRV);
    }
    return profile;
}
