#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/Message.h"
#include "platform/gui/DataExchange.h"
#include "platform/gui/DialogBuilder.h"
#include "platform/gui/DialogTemplate.h"
#include "platform/gui/MessageMap.h"
#include "platform/gui/Notifications.h"

class QCloseEvent;
class QKeyEvent;

inline constexpr int SW_HIDE = 0;
inline constexpr int SW_SHOW = 5;

namespace plat {

class ComboBoxControl;
class ListBoxControl;
class QtDispatcher;
class UpDownControl;

// The base of the program's dialogs and pages, built from a template.
//
// A modal dialog runs with DoModal(), which builds its controls, runs
// OnInitDialog and answers the result EndDialog gave. A page or modeless
// dialog is made once with Create(parent): a Child template becomes a child
// widget of parent (to be placed in a tab, stack or scroll area), any other a
// window owned by parent. A child page must be destroyed before its
// container, or be handed to it.
//
// The controls lie on a surface of the template's size (see DialogBuilder)
// that PlaceSurface puts at the dialog's top left; a scrolling page puts it
// in a scroll area instead. Controls are reached by id, with Windows' calls.
//
// Their notifications run through the dialog's message map (MessageMap.h),
// synchronously: setting an edit's text from its own EditChange handler runs
// that handler again before the call returns. Clicked of IDOK and IDCANCEL
// without an entry of their own call OnOK and OnCancel. Enter presses the
// default push button (the focused push button, else the DefPushButton; a
// disabled one does nothing) or, with none, sends IDOK; Escape, like closing
// the window, sends IDCANCEL unless the IDCANCEL button is disabled. So a
// page that Enter must not end overrides OnOK, and one that Escape must not
// hide overrides OnCancel, as EndDialog hides a dialog that is not modal.
//
// While its window exists (from Create, or during DoModal) the dialog is a
// receiver on the message bus, through a QtDispatcher of its own on the GUI
// thread: posted, sent and timer messages reach the handlers of its map by
// message number, also inside modal loops.
class Dialog : public QDialog, public MessageReceiver {
public:
    // The template must outlive the dialog (static storage). owner is the
    // window a modal dialog belongs to.
    explicit Dialog(const DialogTemplate& dialogTemplate, QWidget* owner = nullptr);
    ~Dialog() override;
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Builds the controls anew, runs OnInitDialog and the modal loop, and
    // answers the result of EndDialog (IDOK, IDCANCEL ...). EndDialog called
    // from OnInitDialog ends it before it shows. Throws std::invalid_argument
    // for a template that cannot be built.
    int DoModal();
    // Throws std::logic_error when the window exists already, and
    // std::invalid_argument for a template that cannot be built.
    void Create(QWidget* parent);
    // Ends a modal run with the result; hides a dialog that is not modal.
    void EndDialog(int result);

    // The dialog's name on the message bus; null without a window.
    HWND GetSafeHwnd() const { return m_handle; }
    int TemplateId() const { return m_template.id; }

    // Controls by id. GetDlgItem answers nullptr for an unknown id; the
    // others throw std::logic_error naming it, a wiring fault.
    QWidget* GetDlgItem(int id) const;
    template <typename Widget>
    Widget& Item(int id) const {
        auto* widget = dynamic_cast<Widget*>(GetDlgItem(id));
        if (!widget) {
            ThrowNoItem(id, "of the type asked for");
        }
        return *widget;
    }
    ComboBoxControl& Combo(int id) const;
    ListBoxControl& ListBox(int id) const;
    UpDownControl& UpDown(int id) const;

    // With WindowText's rules: an edit reports EditChange for every set.
    void SetDlgItemText(int id, std::string_view text);
    std::string GetDlgItemText(int id) const;
    void SetDlgItemInt(int id, int value, bool isSigned = true);
    // The text as a whole number, blanks around it allowed (no sign unless
    // isSigned); 0 with *translated false when it is none or out of range.
    int GetDlgItemInt(int id, bool* translated = nullptr, bool isSigned = true) const;
    // Silent: BST_UNCHECKED, BST_CHECKED or BST_INDETERMINATE.
    void CheckDlgButton(int id, UINT check);
    UINT IsDlgButtonChecked(int id) const;
    // Checks checkId and unchecks the other buttons with ids from firstId to lastId; silent.
    void CheckRadioButton(int firstId, int lastId, int checkId);
    // The first checked button with an id from firstId to lastId, or 0.
    int GetCheckedRadioButton(int firstId, int lastId) const;
    void EnableWindow(int id, bool enable);
    void ShowWindow(int id, int showCommand);
    // The focus to the control, an edit's text selected.
    void GotoDlgCtrl(int id);

    // Runs the data exchange table (DataExchange.h) and answers false when a
    // save failed validation.
    bool UpdateData(bool saveAndValidate = true);

    // What a menu or accelerator command does: Clicked of the id through the map.
    void SendCommand(int id);

    // nullptr without a window.
    const DialogControls* Controls() const { return m_controls.get(); }
    DialogBaseUnits BaseUnits() const;

    LRESULT OnMessage(Message& message) override;

protected:
    // After the controls exist; the base loads the data exchange and answers
    // true, so the focus goes to the first control that takes it.
    virtual bool OnInitDialog();
    // The base saves the data exchange and, when valid, ends with IDOK.
    virtual void OnOK();
    // The base ends with IDCANCEL.
    virtual void OnCancel();
    // Puts the template-sized surface in place and sizes the dialog to it.
    virtual void PlaceSurface(QWidget& surface);

    // Called from T's constructor with T's own entries.
    template <typename T>
    void AddMessageMap(std::initializer_list<MessageMapEntry<T>> entries) {
        static_assert(std::is_base_of_v<Dialog, T>);
        T& owner = static_cast<T&>(*this);
        for (const MessageMapEntry<T>& entry : entries) {
            entry.Bind(m_messages, owner);
        }
    }
    template <typename T>
    void AddDataExchange(std::initializer_list<typename DataExchange<T>::Entry> entries) {
        static_assert(std::is_base_of_v<Dialog, T>);
        for (const typename DataExchange<T>::Entry& entry : entries) {
            m_exchange.push_back([this, entry](bool save) { return entry(static_cast<T&>(*this), save); });
        }
    }

    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    [[noreturn]] static void ThrowNoItem(int id, const char* what);
    QWidget& ControlOf(int id) const;
    void BuildWindow();
    void ReleaseWindow();
    void Unregister();
    void Dispatch(Notification& notification);
    void FocusFirstControl();
    void PressEnter();
    void PressEscape();

    const DialogTemplate m_template;
    MessageTable m_messages;
    std::vector<std::function<bool(bool save)>> m_exchange;
    QPointer<QWidget> m_surface;
    std::unique_ptr<DialogControls> m_controls;
    std::unique_ptr<QtDispatcher> m_dispatcher;
    HWND m_handle;
    bool m_modal = false;
    bool m_running = false;  // inside the modal loop
    int m_earlyResult = 0;   // EndDialog before the loop started
    bool m_endedEarly = false;
};

}  // namespace plat
