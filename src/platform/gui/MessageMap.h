#pragma once

// Message maps: which member function of a dialog handles which control
// notification, command or window message. A dialog class lists its map as a
// table in its constructor, one row per entry, with the handlers as named
// member functions:
//
//   VolPage::VolPage() : Dialog(kVolTemplate) {
//       AddMessageMap<VolPage>({
//           {IDC_VOL_SHOW1, BN_CLICKED, &VolPage::OnShow1Clicked},         // void OnShow1Clicked()
//           {IDC_VOL_PERIOD, EN_CHANGE, &VolPage::OnPeriodChanged},
//           {IDC_VOL_SPIN, UDN_DELTAPOS, &VolPage::OnSpin},                 // void OnSpin(Notification&)
//           {IDC_TABLE1, IDC_TABLE6, BN_CLICKED, &VolPage::OnTableClicked}, // a range; n.id tells which
//           {ID_ADD_PROVIDER, Notify::Command, &VolPage::OnAddProvider},    // a menu command
//           {RWM_REFRESH_AP, &VolPage::OnRefreshAp},                         // LRESULT (WPARAM, LPARAM)
//           {WM_TIMER, &VolPage::OnTimer},                                    // or LRESULT (Message&)
//       });
//   }
//
// Entries of a derived class come after its base's (the base's constructor
// ran first) and win over them for the same control and notification.
// Registered message numbers are taken when the table is built, at run time,
// so they are never read before they are registered.

#include <functional>
#include <optional>
#include <vector>

#include "platform/Message.h"
#include "platform/gui/Notifications.h"

namespace plat {

// The handlers bound to one dialog object.
class MessageTable {
public:
    using NotifyHandler = std::function<void(Notification&)>;
    using MessageHandler = std::function<LRESULT(Message&)>;

    void AddNotify(int firstId, int lastId, Notify code, NotifyHandler handler);
    void AddMessage(UINT message, MessageHandler handler);

    // Runs the latest matching handler; false when none matches.
    bool Dispatch(Notification& notification) const;
    // The latest matching handler's result; nullopt when none matches.
    std::optional<LRESULT> Dispatch(Message& message) const;

private:
    struct NotifyEntry {
        int firstId;
        int lastId;
        Notify code;
        NotifyHandler handler;
    };
    struct MessageEntry {
        UINT message;
        MessageHandler handler;
    };

    std::vector<NotifyEntry> m_notifies;
    std::vector<MessageEntry> m_messages;
};

// One row of a dialog class's map.
template <typename T>
class MessageMapEntry {
public:
    MessageMapEntry(int id, Notify code, void (T::*handler)())
        : m_bind([=](MessageTable& table, T& owner) {
              table.AddNotify(id, id, code, [&owner, handler](Notification&) { (owner.*handler)(); });
          }) {}
    MessageMapEntry(int id, Notify code, void (T::*handler)(Notification&))
        : MessageMapEntry(id, id, code, handler) {}
    MessageMapEntry(int firstId, int lastId, Notify code, void (T::*handler)(Notification&))
        : m_bind([=](MessageTable& table, T& owner) {
              table.AddNotify(firstId, lastId, code, [&owner, handler](Notification& notification) {
                  (owner.*handler)(notification);
              });
          }) {}
    MessageMapEntry(UINT message, LRESULT (T::*handler)(WPARAM, LPARAM))
        : m_bind([=](MessageTable& table, T& owner) {
              table.AddMessage(message, [&owner, handler](Message& received) {
                  return (owner.*handler)(received.wParam, received.lParam);
              });
          }) {}
    MessageMapEntry(UINT message, LRESULT (T::*handler)(Message&))
        : m_bind([=](MessageTable& table, T& owner) {
              table.AddMessage(message,
                               [&owner, handler](Message& received) { return (owner.*handler)(received); });
          }) {}

    void Bind(MessageTable& table, T& owner) const { m_bind(table, owner); }

private:
    std::function<void(MessageTable&, T&)> m_bind;
};

}  // namespace plat
