#pragma once

// The registered messages between worker threads, broker adapters, dialogs and
// the main window, on the platform message bus. Every number is registered by
// name during static initialisation of any file that includes this header, so
// it is ready before the start-up routine runs and the same in every thread.
//
// Payloads: what a Windows sender put on the heap for the receiver to free
// (texts, reply copies) travels as the message's plat::Payload, owned by
// whoever holds the message and freed wherever it ends, also when a post
// fails. Texts travel as MessageText, never as bare character pointers. A
// handler takes the payload with message.payload.Get<T>(), which is null for
// a missing payload or one of another type.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Message.h"
#include "platform/MessageBus.h"
#include "platform/OleDate.h"
#include "platform/WinTypes.h"

namespace foundation {

// A text payload: a symbol, an order id, a futures root, an update location.
struct MessageText {
    std::string text;
};

// RWM_SYMBOL_ERROR's selector for an error about a symbol rather than one
// chart (chart ids start at 1): the payload's MessageText names the symbol,
// which the receiver shows instead of "(Unknown)".
constexpr std::uint16_t kSymbolErrorOfSymbol = 0;

// RWM_SYMBOL_ERROR's wParam: the reply status in the low 16 bits and the chart
// selector in the high 16 bits (the trading interface posts 404 with 0xFFFF).
constexpr WPARAM SymbolErrorWParam(std::uint16_t status, std::uint16_t selector) {
    return static_cast<WPARAM>(status) | (static_cast<WPARAM>(selector) << 16);
}
constexpr std::uint16_t SymbolErrorStatus(WPARAM wParam) {
    return static_cast<std::uint16_t>(wParam & 0xFFFF);
}
constexpr std::uint16_t SymbolErrorSelector(WPARAM wParam) {
    return static_cast<std::uint16_t>((wParam >> 16) & 0xFFFF);
}

// The online status in the low 16 bits of RWM_QMD_RESPOND_LOGON's wParam.
constexpr std::uint16_t OnlineStatusOf(WPARAM wParam) {
    return static_cast<std::uint16_t>(wParam & 0xFFFF);
}

// RWM_SET_PLAY_DATE's play-to date: wParam whole days plus lParam hundred-millionths.
plat::OleDate PlayDateFromParams(WPARAM wParam, LPARAM lParam);

// The registration strings, exactly as registered: the message name, a hyphen
// and a GUID. Some messages share a GUID; only the whole string names one.
namespace registration {

inline constexpr std::string_view UWM_UPDATE_SPLASH =
    "UWM_UPDATE_SPLASH-{7AF4D387-2B1A-4a71-855C-03620A8AAE95}";
inline constexpr std::string_view RWM_QMD_REQUEST = "RWM_QMD_REQUEST-{8e7fa3f8-e7d6-4da0-9a9c-5fb98d6826ef}";
inline constexpr std::string_view RWM_QMD_RESPOND_LOGON =
    "RWM_QMD_RESPOND_LOGON-{9a4c5515-2c4f-4b0a-9360-5cf96753ce24}";
inline constexpr std::string_view RWM_QMD_RESPOND_SOFTWARE_UPDATE =
    "RWM_QMD_RESPOND_SOFTWARE_UPDATE-{B793F342-799C-4726-8F44-18641061619E}";
inline constexpr std::string_view RWM_QMD_RESPOND_PULSE =
    "RWM_QMD_RESPOND_PULSE-{55D84E26-EDEC-4ba0-A82F-50A5E3B7D691}";
inline constexpr std::string_view RWM_SYMBOL_ERROR =
    "RWM_SYMBOL_ERROR-{259E143A-4578-4441-8B29-DB5397424C1A}";
inline constexpr std::string_view RWM_KILL_NOOP_TIMER =
    "RWM_KILL_NOOP_TIMER-{B0EB8C0B-C22A-4722-8F9A-32DD6E80F5BF}";
inline constexpr std::string_view RWM_QMDAPI_DRAWN_DATA_CHANGED =
    "RWM_QMDAPI_DRAWN_DATA_CHANGED-{D30A9A44-FC7F-4877-8AFE-981B5398251B}";
inline constexpr std::string_view RWM_QMDAPI_DRAWN_QUOTE_CHANGED =
    "RWM_QMDAPI_DRAWN_QUOTE_CHANGED-{FD70BD2C-8589-437d-B3EC-7E6FBB84FCEA}";
inline constexpr std::string_view RWM_REBUILT_CHART =
    "RWM_REBUILT_CHART-{8fa96261-b8c8-436d-8c40-64b667dac876}";
inline constexpr std::string_view RWM_REQUEST_GVX_DAILY =
    "RWM_REQUEST_GVX_DAILY-{0D584098-2363-4485-8569-D9DDF4B980AC}";
inline constexpr std::string_view RWM_QMDAPI_ACCOUNTING_TABLE_MSG =
    "RWM_QMDAPI_ACCOUNTING_TABLE_MSG-{127480A5-1995-49bd-A557-7B8AD83121DC}";
inline constexpr std::string_view RWM_API_RESPOND_LOGON =
    "RWM_API_RESPOND_LOGON-{E5103156-E555-4e9e-8EA5-C3DD407D5B65}";
inline constexpr std::string_view RWM_API_ORDERS_CHANGED =
    "RWM_API_ORDERS_CHANGED-{A6EF89E1-8476-473c-A5CA-DF5FB8B48850}";
inline constexpr std::string_view RWM_API_STATUS_CHANGED =
    "RWM_API_STATUS_CHANGED-{6ACB18EF-DAE0-46af-8CCB-EA219D40D0DC}";
inline constexpr std::string_view RWM_API_RE_REQUEST =
    "RWM_API_RE_REQUEST-{719822F6-0106-47ed-8AFF-CFB38679E6CB}";
inline constexpr std::string_view RWM_API_DOM_UPDATE =
    "RWM_API_DOM_UPDATE-{EC6F8752-904A-45b1-96E3-ABA2CF0613A6}";
inline constexpr std::string_view RWM_API_CHECK_LOCAL_ORDERS =
    "RWM_API_CHECK_LOCAL_ORDERS-{E8B420F7-E6E2-4d1b-B20E-29BA293E1412}";
inline constexpr std::string_view RWM_API_SYMBOLS_LIST =
    "RWM_API_SYMBOLS_LIST-{1E1F6C83-04B5-496d-8388-F3EAAA2CDAA1}";
inline constexpr std::string_view RWM_API_CHARTS_LIST =
    "RWM_API_CHARTS_LIST-{6BF5704A-8BA8-41bd-AFB7-73B88CE018B1}";
inline constexpr std::string_view RWM_DRV_UPDATE = "RWM_DRV_UPDATE-{D56139BC-AE7F-4c95-B89B-2C8B474BA97D}";
inline constexpr std::string_view RWM_DRV_UPDATE_TRANSACTIONS =
    "RWM_DRV_UPDATE_TRANSACTIONS-{8EE12CBC-13B2-4995-9FBB-1B2057D99030}";
inline constexpr std::string_view RWM_DRV_NEXT_HISTORY_REQ =
    "RWM_DRV_NEXT_HISTORY_REQ-{5ED5CA67-2AC5-4efb-83EB-D0A00511C80B}";
inline constexpr std::string_view RWM_REFRESH_AP = "RWM_REFRESH_AP-{164B0E2E-2F91-421f-83A1-1172AF34F098}";
inline constexpr std::string_view RWM_TOGGLE_AP = "RWM_TOGGLE_AP-{E63799B3-422E-49b3-990F-5548A66DDB1B}";
inline constexpr std::string_view RWM_DELETE_CHART =
    "RWM_DELETE_CHART-{e07e6d78-fa09-40d1-ae95-8217bb8e7afd}";
inline constexpr std::string_view RWM_MSG_SPLITTER_MOVED =
    "RWM_MSG_SPLITTER_MOVED-{0BA7E721-02DE-4d89-A4D9-003A78032CAB}";
inline constexpr std::string_view DISPLAY_STATUS = "DISPLAY_STATUS-{624D906D-6530-4115-83B3-C25314BFF08E}";
inline constexpr std::string_view END_DOWNLOAD = "END_DOWNLOAD-{75F5488C-4593-4aba-B413-9C12EEECC2FA}";
inline constexpr std::string_view RWM_QMD_RESPOND_SYMBOLSPEC =
    "RWM_QMD_RESPOND_SYMBOLSPEC-{e9b3e1cf-acc5-43f1-ac1a-39aeed396602}";
inline constexpr std::string_view RWM_QMD_RESPOND_SYMBOLLOOKUP =
    "RWM_QMD_RESPOND_SYMBOLLOOKUP-{554a2147-b854-4c15-8d2c-775ad20b5dd6}";
inline constexpr std::string_view RWM_MINUTE_TIMER =
    "RWM_MINUTE_TIMER-{5D742CD6-69FF-4c19-8FBE-30492F276B3F}";
inline constexpr std::string_view RWM_GET_PLAY_DATE =
    "RWM_GET_PLAY_DATE-{9a4c5515-2c4f-4b0a-9360-5cf96753ce24}";
inline constexpr std::string_view RWM_SET_PLAY_DATE =
    "RWM_SET_PLAY_DATE-{abd0e32d-2c63-4dd0-8046-a6694b60090f}";
inline constexpr std::string_view RWM_UDAV = "RWM_UDAV-{9a4c5515-2c4f-4b0a-9360-5cf96753ce24}";
inline constexpr std::string_view RWM_QMD_RESET = "RWM_QMD_RESET-{EF5F5795-559B-438a-8009-F132A95CA597}";
inline constexpr std::string_view RWM_QMD_RESPOND = "RWM_QMD_RESPOND-{3d1d5c75-b903-4e17-84b6-5e288e164112}";
inline constexpr std::string_view RWM_QMD_RESPOND_ERROR =
    "RWM_QMD_RESPOND_ERROR-{ABE1D6E9-B4FE-41b2-A060-4C05B9757BE5}";
inline constexpr std::string_view RWM_PLYX_EXICUTE_ORDER =
    "RWM_PLYX_EXICUTE_ORDER-{D0EF6E05-5CB7-459a-B9D9-E1EB87AA98D8}";

}  // namespace registration
}  // namespace foundation

// The message numbers, named as the messages, with what each carries.

// Thread message to the splash screen. wParam the progress step (0 to 49);
// payload a MessageText with the status text.
inline const UINT UWM_UPDATE_SPLASH =
    plat::RegisterWindowMessage(foundation::registration::UWM_UPDATE_SPLASH);

// Thread message to the data-service writer. wParam 0; lParam the poster's value,
// passed through; payload the QMDRequest record by value.
inline const UINT RWM_QMD_REQUEST = plat::RegisterWindowMessage(foundation::registration::RWM_QMD_REQUEST);

// Posted. From the trading interface: the online status (95 to 103) in the low 16
// bits of wParam (OnlineStatusOf), lParam 0. From the data-service reader: lParam 0 for a
// successful logon, else the reply's status.
inline const UINT RWM_QMD_RESPOND_LOGON =
    plat::RegisterWindowMessage(foundation::registration::RWM_QMD_RESPOND_LOGON);

// Posted. wParam 0, lParam 0; payload a MessageText with the update's location.
inline const UINT RWM_QMD_RESPOND_SOFTWARE_UPDATE =
    plat::RegisterWindowMessage(foundation::registration::RWM_QMD_RESPOND_SOFTWARE_UPDATE);

// Posted. wParam 0, lParam 0; payload a copy of the market-pulse reply (the
// QMDReply record by value).
inline const UINT RWM_QMD_RESPOND_PULSE =
    plat::RegisterWindowMessage(foundation::registration::RWM_QMD_RESPOND_PULSE);

// Posted. wParam SymbolErrorWParam(status, chart selector); lParam 0; with
// selector kSymbolErrorOfSymbol a MessageText payload names the symbol.
inline const UINT RWM_SYMBOL_ERROR = plat::RegisterWindowMessage(foundation::registration::RWM_SYMBOL_ERROR);

// Posted. wParam and lParam are ignored.
inline const UINT RWM_KILL_NOOP_TIMER =
    plat::RegisterWindowMessage(foundation::registration::RWM_KILL_NOOP_TIMER);

// Posted, also when a data set reports progress: a send made while holding the set's
// lock would wait on a GUI thread that waits on that lock to render. wParam 0; lParam the
// drawn series' time frame in minutes; payload a MessageText with the symbol.
inline const UINT RWM_QMDAPI_DRAWN_DATA_CHANGED =
    plat::RegisterWindowMessage(foundation::registration::RWM_QMDAPI_DRAWN_DATA_CHANGED);

// Posted. wParam 0, lParam 0; payload a MessageText with the symbol.
inline const UINT RWM_QMDAPI_DRAWN_QUOTE_CHANGED =
    plat::RegisterWindowMessage(foundation::registration::RWM_QMDAPI_DRAWN_QUOTE_CHANGED);

// Posted when a series becomes complete. wParam 0; lParam the drawn series' time frame
// in minutes; payload a MessageText with a copy of the set's symbol: the set may be released
// before the handler runs, so no reference to its own text travels.
inline const UINT RWM_REBUILT_CHART =
    plat::RegisterWindowMessage(foundation::registration::RWM_REBUILT_CHART);

// Posted. wParam 0, lParam 0; payload a MessageText with the broker root of a
// futures root whose daily update was merged, or no payload.
inline const UINT RWM_REQUEST_GVX_DAILY =
    plat::RegisterWindowMessage(foundation::registration::RWM_REQUEST_GVX_DAILY);

// Posted. wParam 0, lParam 0.
inline const UINT RWM_QMDAPI_ACCOUNTING_TABLE_MSG =
    plat::RegisterWindowMessage(foundation::registration::RWM_QMDAPI_ACCOUNTING_TABLE_MSG);

// Posted. wParam 0; lParam 0 for success, else a failure code of 500 and up.
inline const UINT RWM_API_RESPOND_LOGON =
    plat::RegisterWindowMessage(foundation::registration::RWM_API_RESPOND_LOGON);

// Posted. wParam 0; lParam a flag passed on with the id (1 with an id from the
// trading interface and the futures adapter); payload a MessageText with the changed
// order's id, or no payload.
inline const UINT RWM_API_ORDERS_CHANGED =
    plat::RegisterWindowMessage(foundation::registration::RWM_API_ORDERS_CHANGED);

// Posted. wParam 0, lParam 0.
inline const UINT RWM_API_STATUS_CHANGED =
    plat::RegisterWindowMessage(foundation::registration::RWM_API_STATUS_CHANGED);

// Posted. wParam 0, lParam 0.
inline const UINT RWM_API_RE_REQUEST =
    plat::RegisterWindowMessage(foundation::registration::RWM_API_RE_REQUEST);

// Posted. wParam 0, lParam 0.
inline const UINT RWM_API_DOM_UPDATE =
    plat::RegisterWindowMessage(foundation::registration::RWM_API_DOM_UPDATE);

// Posted. wParam 0, lParam 0.
inline const UINT RWM_API_CHECK_LOCAL_ORDERS =
    plat::RegisterWindowMessage(foundation::registration::RWM_API_CHECK_LOCAL_ORDERS);

// Posted. wParam 0; lParam 0 adds the symbol to the tree when absent, 1 removes it
// when present; payload a MessageText with the symbol.
inline const UINT RWM_API_SYMBOLS_LIST =
    plat::RegisterWindowMessage(foundation::registration::RWM_API_SYMBOLS_LIST);

// Posted. wParam 0, lParam 0; payload the forex adapter's charts list by value.
inline const UINT RWM_API_CHARTS_LIST =
    plat::RegisterWindowMessage(foundation::registration::RWM_API_CHARTS_LIST);

// Posted. wParam the broker library's session handle (FindDravikByHandle resolves
// it to the stock broker back-end); lParam 0.
inline const UINT RWM_DRV_UPDATE = plat::RegisterWindowMessage(foundation::registration::RWM_DRV_UPDATE);

// Posted. wParam as for RWM_DRV_UPDATE; lParam 0.
inline const UINT RWM_DRV_UPDATE_TRANSACTIONS =
    plat::RegisterWindowMessage(foundation::registration::RWM_DRV_UPDATE_TRANSACTIONS);

// Posted. wParam as for RWM_DRV_UPDATE; lParam 0.
inline const UINT RWM_DRV_NEXT_HISTORY_REQ =
    plat::RegisterWindowMessage(foundation::registration::RWM_DRV_NEXT_HISTORY_REQ);

// Posted. wParam 1 also refreshes the account bar (the document posts 1), else 0;
// lParam 0.
inline const UINT RWM_REFRESH_AP = plat::RegisterWindowMessage(foundation::registration::RWM_REFRESH_AP);

// Posted. wParam 0, lParam 0.
inline const UINT RWM_TOGGLE_AP = plat::RegisterWindowMessage(foundation::registration::RWM_TOGGLE_AP);

// Posted by the main window to itself. wParam the chart id; lParam a flag passed to
// the chart deletion.
inline const UINT RWM_DELETE_CHART = plat::RegisterWindowMessage(foundation::registration::RWM_DELETE_CHART);

// Posted after a splitter drag ends. wParam the splitter's handle value
// (HWND::Value()); lParam 0.
inline const UINT RWM_MSG_SPLITTER_MOVED =
    plat::RegisterWindowMessage(foundation::registration::RWM_MSG_SPLITTER_MOVED);

// Sent by the program-update download's progress. wParam 0, lParam 0; payload a copy
// of the sender's progress record, or no payload: a timed-out send may leave the receiver
// running after the sender's record is gone.
inline const UINT DISPLAY_STATUS = plat::RegisterWindowMessage(foundation::registration::DISPLAY_STATUS);

// Posted. wParam 1 when the file and its ".md5" companion were both downloaded, else
// 0; lParam 0.
inline const UINT END_DOWNLOAD = plat::RegisterWindowMessage(foundation::registration::END_DOWNLOAD);

// Handled, never sent. wParam and lParam are ignored.
inline const UINT RWM_QMD_RESPOND_SYMBOLSPEC =
    plat::RegisterWindowMessage(foundation::registration::RWM_QMD_RESPOND_SYMBOLSPEC);

// Handled, never sent; no sender defines its parameters.
inline const UINT RWM_QMD_RESPOND_SYMBOLLOOKUP =
    plat::RegisterWindowMessage(foundation::registration::RWM_QMD_RESPOND_SYMBOLLOOKUP);

// Handled, never sent. wParam and lParam go to the document's minute step.
inline const UINT RWM_MINUTE_TIMER = plat::RegisterWindowMessage(foundation::registration::RWM_MINUTE_TIMER);

// Handled, never sent. Payload a std::shared_ptr<plat::OleDate> that receives the
// play-to date; shared, so a sender whose send timed out still owns a live record.
inline const UINT RWM_GET_PLAY_DATE =
    plat::RegisterWindowMessage(foundation::registration::RWM_GET_PLAY_DATE);

// Handled, never sent. The play-to date is PlayDateFromParams(wParam, lParam).
inline const UINT RWM_SET_PLAY_DATE =
    plat::RegisterWindowMessage(foundation::registration::RWM_SET_PLAY_DATE);

// Handled, never sent. lParam the hint with which all views are updated.
inline const UINT RWM_UDAV = plat::RegisterWindowMessage(foundation::registration::RWM_UDAV);

// Registered only.
inline const UINT RWM_QMD_RESET = plat::RegisterWindowMessage(foundation::registration::RWM_QMD_RESET);

// Registered only.
inline const UINT RWM_QMD_RESPOND = plat::RegisterWindowMessage(foundation::registration::RWM_QMD_RESPOND);

// Registered only.
inline const UINT RWM_QMD_RESPOND_ERROR =
    plat::RegisterWindowMessage(foundation::registration::RWM_QMD_RESPOND_ERROR);

// Registered only.
inline const UINT RWM_PLYX_EXICUTE_ORDER =
    plat::RegisterWindowMessage(foundation::registration::RWM_PLYX_EXICUTE_ORDER);
