// The main frame's registered-message handlers: what workers, brokers and
// windows post to the main window, turned into calls on the document, the
// trading interface, a pane or a message box.
#include <QStackedWidget>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>

#include "app/KOVApp.h"
#include "app/MainFrame.h"
#include "app/PaneWindows.h"
#include "dialogs/LookupKeyword.h"
#include "workspace/KOVDoc.h"
#include "app/login/LoginTexts.h"
#include "chart/CChart.h"
#include "foundation/UpdateHints.h"
#include "controlpanel/ControlFrm.h"
#include "foundation/DebugTrace.h"
#include "foundation/RegisteredMessages.h"
#include "foundation/Setting.h"
#include "marketdata/BaseData.h"
#include "marketdata/PriceRecord.h"
#include "marketdata/QmdRecords.h"
#include "platform/MessageBus.h"
#include "platform/Services.h"
#include "trading/OnlineStatus.h"
#include "trading/TradingApi.h"

namespace {

// Status codes that foundation::SymbolErrorStatus decodes, compared in OnSymbolError: each of
// these two gets its own message box, and any other code, zero included, gets the generic "unknown
// error" box.
constexpr int kSymbolNotAuthorized = 4;
constexpr int kSymbolNotFound = 404;
// OnApiStatusChanged logs out and starts the log-on again only at this broker status, and only
// when the back-end's traits ask for it.
constexpr int kBrokerDisconnected = 0;

// The text a message carries, whatever the sender put: none is empty.
std::string TextOf(plat::Message& message) {
    // A payload of another type also yields nullptr here, so it reads as the same empty string as
    // no payload at all.
    const auto* text = message.payload.Get<foundation::MessageText>();
    return text ? text->text : std::string();
}

// The chart symbol of a data set's symbol: a forex set is keyed "EUR/USD"
// while its charts may be named "EURUSD", so a set's news reaches the charts
// under either form.
std::string ChartSymbolOf(const KOVDoc& document, const std::string& setSymbol) {
    // The exact name is tried first, so a chart named like the set wins. If neither form names a
    // chart, the set's own symbol is returned unchanged and the document receives a name that no
    // chart has. Example: set "EUR/USD", no chart of that name, WireSymbol gives "EURUSD" and a
    // chart has it, so "EURUSD" is returned.
    if (document.FindChartByName(setSymbol)) {
        return setSymbol;
    }
    const std::string wire = TRAPI::BaseData::WireSymbol(setSymbol);
    return document.FindChartByName(wire) ? wire : setSymbol;
}

// The history start of a series without bars: the symbol specification's
// first date (two-digit years below 70 in this century), else 1970-01-01.
plat::OleDate HistoryStart(const TRAPI::BaseData& set) {
    SymbolSpec symbolSpec;
    // startDate is read as year, month, day, and a year of zero or below means there is none.
    // Example: 5 becomes 2005, 95 becomes 1995, and 1999 (not below 100) is kept as it is.
    if (set.GetSymbolSpec(symbolSpec) && symbolSpec.startDate[0] > 0) {
        int year = symbolSpec.startDate[0];
        if (year < 70) {
            year += 2000;
        } else if (year < 100) {
            year += 1900;
        }
        const plat::OleDate start(year, symbolSpec.startDate[1], symbolSpec.startDate[2]);
        // A date the platform rejects, such as month 13, falls through to the 1970 default just
        // like a missing one.
        if (start.GetStatus() == plat::OleStatus::Valid) {
            return start;
        }
    }
    DebugTrace("Symbol [ %s ]: Missing start time - Using 1970-01-01\n", set.GetSymbol().c_str());
    return plat::OleDate(1970, 1, 1);
}

// What the frame posts on to the workspace document; without a document the
// message is answered with withoutDocument.
struct DocumentRoute {
    // A plain function pointer: each route below is a captureless lambda, which converts to it.
    LRESULT (*handle)(KOVDoc& document, plat::Message& message);
    // Most routes keep -1; the depth-of-market update and the minute timer set 0, so they answer 0
    // even without a document.
    LRESULT withoutDocument = -1;
};

const std::unordered_map<UINT, DocumentRoute>& DocumentRoutes() {
    // Built once on first use, and its thread-safe initialisation follows from being a
    // function-local static; each lookup is by the message id.
    static const std::unordered_map<UINT, DocumentRoute> routes = {
        {RWM_QMDAPI_DRAWN_DATA_CHANGED,
         {[](KOVDoc& document, plat::Message& message) -> LRESULT {
             return document.OnSeriesChanged(ChartSymbolOf(document, TextOf(message)),
                                             static_cast<int>(message.lParam));
         }}},
        {RWM_QMDAPI_DRAWN_QUOTE_CHANGED,
         {[](KOVDoc& document, plat::Message& message) -> LRESULT {
             return document.OnQuoteChanged(ChartSymbolOf(document, TextOf(message)));
         }}},
        {RWM_REBUILT_CHART,
         {[](KOVDoc& document, plat::Message& message) -> LRESULT {
             return document.OnSeriesRebuilt(ChartSymbolOf(document, TextOf(message)),
                                             static_cast<int>(message.lParam));
         }}},
        {RWM_API_ORDERS_CHANGED,
         {[](KOVDoc& document, plat::Message& message) -> LRESULT {
             const std::string symbol = TextOf(message);
             // An empty symbol is passed through as it is rather than being looked up as a chart
             // name, and any nonzero lParam becomes true.
             document.SyncOrdersOnCharts(symbol.empty() ? symbol : ChartSymbolOf(document, symbol),
                                         message.lParam != 0);
             return 0;
         }}},
        {RWM_API_DOM_UPDATE,
         {[](KOVDoc& document, plat::Message&) -> LRESULT {
              document.UpdateAllViews(kHintDepthChanged);
              return 0;
          },
          0}},
        {RWM_KILL_NOOP_TIMER,
         {[](KOVDoc& document, plat::Message&) -> LRESULT {
             document.UpdateAllViews(kHintStopKeepAlive);
             return 0;
         }}},
        {RWM_QMD_RESPOND_SYMBOLSPEC,
         {[](KOVDoc& document, plat::Message&) -> LRESULT {
             // The reply's content is not read here; every view gets the selection hint with the
             // settings-changed detail.
             document.UpdateAllViews(kHintSelection, kSelectSettingsChanged);
             return 0;
         }}},
        {RWM_UDAV,
         {[](KOVDoc& document, plat::Message& message) -> LRESULT {
             // The lParam is the hint itself, passed on unchanged to every view.
             document.UpdateAllViews(static_cast<int>(message.lParam));
             return 0;
         }}},
        {RWM_GET_PLAY_DATE,
         {[](KOVDoc& document, plat::Message& message) -> LRESULT {
             // The sender shares the date through a shared_ptr and reads the answer back through
             // it. Both the payload's type and a non-null pointer are checked, so a wrong or empty
             // payload is answered with 0 and nothing written.
             if (auto* date = message.payload.Get<std::shared_ptr<plat::OleDate>>(); date && *date) {
                 **date = document.GetPlayDate();
             }
             return 0;
         }}},
        {RWM_SET_PLAY_DATE,
         {[](KOVDoc& document, plat::Message& message) -> LRESULT {
             // The date travels split over wParam and lParam, and PlayDateFromParams joins the two
             // again.
             document.SetPlayDate(foundation::PlayDateFromParams(message.wParam, message.lParam));
             return 0;
         }}},
        {RWM_MINUTE_TIMER,
         {[](KOVDoc& document, plat::Message&) -> LRESULT {
              document.OnMinuteTimer();
              return 0;
          },
          0}},
        {RWM_DELETE_CHART,
         {[](KOVDoc& document, plat::Message& message) -> LRESULT {
             // OnSymbolError posts this with the failed chart's selector in wParam; the lParam it
             // sets is not read here.
             document.DeleteChart(static_cast<int>(message.wParam));
             return 0;
         }}},
    };
    return routes;
}

}  // namespace

LRESULT MainFrame::OnMessage(plat::Message& message) {
    // The document routes are tried first, so an id listed in both maps never reaches the frame's
    // route. A matched id without an active document returns withoutDocument and does not fall
    // through to the frame's map.
    if (const auto route = DocumentRoutes().find(message.message); route != DocumentRoutes().end()) {
        KOVDoc* document = GetActiveDocument();
        return document ? route->second.handle(*document, message) : route->second.withoutDocument;
    }
    // The frame's own: in a member, so the handlers reach its private parts.
    using FrameRoute = LRESULT (*)(MainFrame& frame, plat::Message& message);
    // One static map serves every MainFrame, so its lambdas take the frame as a parameter instead
    // of capturing this.
    static const std::unordered_map<UINT, FrameRoute> frameRoutes = {
        {WM_TIMER, [](MainFrame& frame, plat::Message& message) { return frame.OnTimerMessage(message.wParam); }},
        {RWM_SYMBOL_ERROR,
         [](MainFrame& frame, plat::Message& message) { return frame.OnSymbolError(message.wParam, TextOf(message)); }},
        {RWM_QMD_RESPOND_LOGON,
         [](MainFrame& frame, plat::Message& message) { return frame.OnQMDLogonStatus(message.wParam); }},
        {RWM_API_RESPOND_LOGON,
         [](MainFrame& frame, plat::Message& message) { return frame.OnApiRespondLogon(message.lParam); }},
        {RWM_API_STATUS_CHANGED, [](MainFrame& frame, plat::Message&) { return frame.OnApiStatusChanged(); }},
        {RWM_API_RE_REQUEST, [](MainFrame& frame, plat::Message&) { return frame.OnApiReRequest(); }},
        {RWM_API_CHECK_LOCAL_ORDERS, [](MainFrame& frame, plat::Message&) { return frame.OnCheckLocalOrders(); }},
        {RWM_REQUEST_GVX_DAILY,
         [](MainFrame& frame, plat::Message& message) {
             // With no trading interface nothing is requested, and the message is still answered
             // with 0.
             if (const std::shared_ptr<TRAPI::TradingApi>& api = frame.m_app.GetTradingApi()) {
                 api->RequestBrokerDaily(TextOf(message));
             }
             return LRESULT{0};
         }},
        {RWM_REFRESH_AP, [](MainFrame& frame, plat::Message& message) { return frame.OnRefreshAutoPilot(message.wParam); }},
        {RWM_TOGGLE_AP, [](MainFrame& frame, plat::Message&) { return frame.OnToggleAutoPilot(); }},
        {RWM_MSG_SPLITTER_MOVED,
         [](MainFrame& frame, plat::Message&) {
             frame.OnSplitterMoved();
             return LRESULT{0};
         }},
        {RWM_QMD_RESPOND_PULSE,
         [](MainFrame& frame, plat::Message& message) {
             // The reply is the message's own copy; the reports page reads it during the call.
             auto* panel = dynamic_cast<ControlFrm*>(frame.m_controlPanel);
             // The reply is dropped unless the control panel really is a ControlFrm and the
             // payload holds a QMDReply.
             if (const auto* reply = message.payload.Get<QMDReply>(); panel && reply) {
                 panel->OnPulseResponse(*reply);
             }
             return LRESULT{0};
         }},
        {RWM_QMD_RESPOND_SYMBOLLOOKUP,
         [](MainFrame& frame, plat::Message& message) {
             ForwardLookupReply(frame.m_app.GetSession(), message);
             return LRESULT{0};
         }},
    };
    if (const auto route = frameRoutes.find(message.message); route != frameRoutes.end()) {
        // Ids in neither map are answered with 0.
        return route->second(*this, message);
    }
    return 0;
}

LRESULT MainFrame::OnTimerMessage(WPARAM timer) {
    KOVDoc* document = GetActiveDocument();
    // Only the replay timer, and only while a document is active, goes to the document; every
    // other tick, including a replay tick without a document, goes to m_breakTimers as an int id.
    if (timer == kReplayTimer && document) {
        document->OnReplayTimer();
    } else {
        m_breakTimers.OnTimer(static_cast<int>(timer));
    }
    return 0;
}

LRESULT MainFrame::OnCheckLocalOrders() {
    if (const std::shared_ptr<TRAPI::TradingApi>& api = m_app.GetTradingApi()) {
        std::map<std::string, std::shared_ptr<TRAPI::Order>> orders;
        // Orders are collected into a map keyed by order id, and each collected id is submitted as
        // a local order. Trailing orders are updated only after all of them are submitted.
        api->CollectOrders(orders, "", 4);
        for (const auto& [orderId, order] : orders) {
            api->SubmitLocalOrder(orderId);
        }
        api->UpdateTrailingOrders(false);
    }
    return 0;
}

LRESULT MainFrame::OnRefreshAutoPilot(WPARAM refreshValues) {
    // A wParam of 0 refreshes the results only, not the bar's values.
    if (auto* account = dynamic_cast<AccountFrame*>(GetBottomWindow())) {
        if (refreshValues != 0) {
            account->RefreshAccount();
        }
    } else if (auto* autoPilot = dynamic_cast<Auto_Pilot_Frame*>(GetBottomWindow())) {
        autoPilot->RefreshAutoPilot(refreshValues != 0);
    }
    return 0;
}

LRESULT MainFrame::OnToggleAutoPilot() {
    // The account window flips to Auto Pilot; any other bottom window, or none, flips to the
    // account window.
    if (dynamic_cast<AccountFrame*>(GetBottomWindow())) {
        ViewAutoPilot();
    } else {
        ViewAcct();
    }
    return 0;
}

LRESULT MainFrame::OnSymbolError(WPARAM wParam, const std::string& symbolOfSymbolError) {
    // The wParam packs two fields: the error code and a selector that is either
    // kSymbolErrorOfSymbol or a chart's id.
    const int code = foundation::SymbolErrorStatus(wParam);
    const int selector = foundation::SymbolErrorSelector(wParam);
    KOVDoc* document = GetActiveDocument();
    std::string symbol = "(Unknown)";
    if (selector == foundation::kSymbolErrorOfSymbol) {
        // An error about a symbol rather than one chart: the payload names it.
        if (!symbolOfSymbolError.empty()) {
            symbol = symbolOfSymbolError;
        }
    } else if (const std::shared_ptr<CChart> chart = document ? document->GetChart(selector) : nullptr) {
        symbol = chart->GetSymbol();
        // Posted back to this frame rather than deleted here, so the deletion runs later through
        // OnMessage's document routes.
        plat::MessageBus::Instance().Post(
            m_handle, plat::Message{RWM_DELETE_CHART, static_cast<WPARAM>(selector), 1, {}});
    }
    plat::Prompter& prompter = plat::Services::GetPrompter();
    if (code == kSymbolNotFound) {
        const int answer = prompter.MessageBox(
            "The requested symbol appears to be invalid.\n\nWould you like to do "
            "a search on this symbol " +
                symbol + ".\n\n",
            "Invalid Symbol", MB_YESNO | MB_ICONWARNING);
        if (answer == IDYES) {
            // The active document is fetched again for each found symbol instead of reusing
            // document, so any symbol found while no document is active is skipped.
            for (const std::string& found : RunSymbolLookup(m_app.GetSession(), symbol, this)) {
                if (KOVDoc* active = GetActiveDocument()) {
                    active->AddChart(found, false, true, -1);
                }
            }
        }
        return 0;
    }
    if (code == kSymbolNotAuthorized) {
        prompter.MessageBox(
            "Your account is not authorized to make the specified request.\n\nPossible "
            "reasons:\n- You are not logged in to the proper data service for the symbol.\n- "
            "Your subscription does not include the symbol's exchange.\n\nSymbol: " +
                symbol,
            "Request Not Authorized", MB_OK | MB_ICONINFORMATION);
        return 0;
    }
    prompter.MessageBox(
        "An unknown error has occurred and your request cannot be\ncompleted at this time. Please "
        "report SymbolSpec Errorcode\n" +
            std::to_string(code) +
            " to Talvo Software, Inc. by selecting Report a Problem\nfrom the help menu. Please tell "
            "us what symbol you were\ntrying to open when you got this error [ " +
            symbol + " ].",
        "Request Failed", MB_OK | MB_ICONINFORMATION);
    return 0;
}

LRESULT MainFrame::OnQMDLogonStatus(WPARAM wParam) {
    // The status is decoded from wParam.
    const int code = foundation::OnlineStatusOf(wParam);
    // The reader only records and posts: stopping the data link and ending
    // the broker session are done here, on the GUI thread.
    if (const auto& api = m_app.GetTradingApi()) {
        // Applied before the document check, so the trading interface follows the status even when
        // no document can show a box.
        TRAPI::ApplyOnlineStatus(*api, code);
    }
    if (!GetActiveDocument()) {
        // Without a document the status is still applied, but no box is shown and the message is
        // answered with -1.
        return -1;
    }
    plat::Prompter& prompter = plat::Services::GetPrompter();
    switch (code) {
        case TRAPI::kOnlineDuplicate:
            // The post-increment shows the box only the first time; later duplicate notices only
            // raise the count, for the frame's lifetime. Bad credentials and a reset connection
            // are shown every time.
            if (m_duplicateLoginNotices++ == 0) {
                prompter.MessageBox(
                    "You have been logged off because you logged into the\nservice from another location. "
                    "Duplicate login is not allowed.\nIf you feel you should not have received this "
                    "message,\nyou "
                    "may need to change your password\n(from the help menu, choose Account Manager).\n\nYou "
                    "will "
                    "need to close the software and reconnect.",
                    "Duplicate Login Prohibited", MB_OK | MB_ICONINFORMATION);
            }
            break;
        case TRAPI::kOnlineDisabled:
            if (m_disabledAccountNotices++ == 0) {
                prompter.MessageBox(
                    "You have been logged off the Talvo Server.\n\nYou're account has been disabled by Talvo "
                    "Software, Inc.\nPlease contact our technical support department during office hours\n"
                    "by telephone or by e-mail to support@talvosoftware.com.",
                    "Account Disabled", MB_OK | MB_ICONINFORMATION);
            }
            break;
        case TRAPI::kOnlineBadLogin:
            prompter.MessageBox(
                "You have been logged off the Talvo Server.\n\nYour username or password seems to "
                "be invalid.",
                "Bad Credentials", MB_OK | MB_ICONINFORMATION);
            break;
        case TRAPI::kOnlineLater:
        case TRAPI::kOnlineNotConnected:
            prompter.MessageBox(
                "You are not logged in to the Talvo Server.\n\nThis could mean the server has reset "
                "the connection.\nTry re-connecting to the server to correct this problem.\n\nYou "
                "will need to close the software and reconnect.",
                "Connection Reset By Server", MB_OK | MB_ICONINFORMATION);
            break;
        default:
            break;
    }
    return 0;
}

void MainFrame::StartBrokerLogon() {
    const std::shared_ptr<TRAPI::TradingApi>& api = m_app.GetTradingApi();
    if (!api) {
        return;
    }
    // Retried with waits that grow, never by sleeping on the GUI thread; the
    // outcome comes back here as one RWM_API_RESPOND_LOGON.
    m_logonRetry = std::make_unique<BrokerLogonRetry>(m_gui, api, m_handle, m_logonPolicy);
    m_logonRetry->Start();
}

LRESULT MainFrame::OnApiRespondLogon(LPARAM lParam) {
    const auto& api = m_app.GetTradingApi();
    // A zero lParam, or no trading interface, ends here with nothing shown.
    if (lParam == 0 || !api) {
        return 0;
    }
    // The retries are over (or the broker refused the account): the user is
    // told, the status bar keeps showing the broker's state, and Retry starts
    // the log-ons again.
    const auto code = static_cast<int>(lParam);
    DebugTrace("The broker log-on failed with %d and is not retried further\n", code);
    // Broker 0 is used when the interface has no connection object.
    const int broker = api->GetConn() ? api->GetConn()->GetBroker() : 0;
    // Retry builds a fresh retry sequence through StartBrokerLogon; Cancel leaves the broker
    // logged out.
    if (plat::Services::GetPrompter().MessageBox(BrokerLostText(broker, api->GetErrorText(code)),
                                                 kConnectionLostCaption,
                                                 MB_RETRYCANCEL | MB_ICONWARNING) == IDRETRY) {
        StartBrokerLogon();
    }
    return 0;
}

LRESULT MainFrame::OnApiStatusChanged() {
    const auto& api = m_app.GetTradingApi();
    // The session is logged out before the new log-on, so the retries start from a closed session.
    if (api && api->GetBrokerConnectionStatus() == kBrokerDisconnected &&
        api->Traits().logonAgainWhenDropped) {
        api->Logout();
        StartBrokerLogon();
    }
    return 0;
}

LRESULT MainFrame::OnApiReRequest() {
    const auto& api = m_app.GetTradingApi();
    KOVDoc* document = GetActiveDocument();
    if (!api || !document) {
        return 0;
    }
    // Nine intervals are checked for each chart; only those the set already holds a series for are
    // requested again.
    static constexpr int kIntervals[] = {
        TRAPI::BaseData::MINUTE_1,  TRAPI::BaseData::MINUTE_5,  TRAPI::BaseData::MINUTE_10,
        TRAPI::BaseData::MINUTE_15, TRAPI::BaseData::MINUTE_30, TRAPI::BaseData::MINUTE_60,
        TRAPI::BaseData::DAILY,     TRAPI::BaseData::WEEKLY,    TRAPI::BaseData::MONTHLY};
    for (const std::shared_ptr<CChart>& chart : document->GetCharts()) {
        const std::shared_ptr<TRAPI::BaseData> set = api->FindSymbolData(chart->GetSymbol(), true);
        if (!set) {
            continue;
        }
        for (const int interval : kIntervals) {
            {
                // The set's lock is held only while FindSeries runs. It is released at the block's
                // end, or by the continue, before GetLastBar and RequestHistory run.
                const auto lock = set->LockSet();
                if (!set->FindSeries(interval)) {
                    continue;
                }
            }
            PriceRecord last;
            // A series with bars is requested from its last bar's date; one without bars is
            // requested from HistoryStart.
            const plat::OleDate start =
                set->GetLastBar(interval, last) ? plat::OleDate(last.GetDate()) : HistoryStart(*set);
            api->RequestHistory(set, interval, start);
        }
    }
    return 0;
}
