/*
 * Runs a dialog built from a DialogTemplate, modal through DoModal or modeless through Create.
 * Both first build the window: a surface with the template's controls, every control's
 * notifications routed into Dispatch, and a MessageBus registration; then OnInitDialog loads the
 * data and the first tab-stop control gets focus. The message map sees each notification first,
 * and unhandled clicks on IDOK and IDCANCEL fall to OnOK and OnCancel, whose EndDialog ends the
 * dialog in the way its state calls for. Enter, Escape and closing the window are sent as Command
 * notifications for IDOK or IDCANCEL.
 */
#include "platform/gui/Dialog.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <climits>
#include <optional>
#include <span>
#include <string>

#include "platform/MessageBus.h"
#include "platform/StrFormat.h"
#include "platform/gui/ComboBoxControl.h"
#include "platform/gui/ListBoxControl.h"
#include "platform/gui/QtDispatcher.h"
#include "platform/gui/UpDownControl.h"
#include "platform/gui/WindowText.h"

namespace plat {
namespace {

// CustomizeWindowHint keeps Qt from adding hints not listed here, so a maximize button never
// appears and minimize only with MinimizeBox.
Qt::WindowFlags TopLevelFlags(Styles styles) {
    Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (styles & DialogStyle::MinimizeBox) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    return flags;
}

}  // namespace

Dialog::Dialog(const DialogTemplate& dialogTemplate, QWidget* owner)
    : QDialog(owner, TopLevelFlags(dialogTemplate.styles)), m_template(dialogTemplate) {}

Dialog::~Dialog() {
    ReleaseWindow();
}

int Dialog::DoModal() {
    BuildWindow();
    // m_modal is set before OnInitDialog so an EndDialog made during initialisation stores its
    // result instead of hiding the window; m_endedEarly is reset so an earlier run's early end
    // does not skip exec.
    m_modal = true;
    m_endedEarly = false;
    if (OnInitDialog()) {
        FocusFirstControl();
    }
    // When OnInitDialog already ended the dialog, exec is never entered and the stored result is
    // returned as is.
    int result = m_earlyResult;
    if (!m_endedEarly) {
        m_running = true;
        result = exec();
        m_running = false;
    }
    m_modal = false;
    // Only the bus registration and dispatcher go here; the controls stay built until the next
    // BuildWindow or the destructor, so they can still be read after DoModal returns.
    Unregister();
    return result;
}

void Dialog::Create(QWidget* parent) {
    if (m_controls) {
        throw std::logic_error("dialog " + std::to_string(m_template.id) + " is already created");
    }
    const bool child = (m_template.styles & DialogStyle::Child) != 0;
    // A Child-style template becomes a plain widget inside parent; any other is a top-level window
    // owned by parent.
    setParent(parent, child ? Qt::WindowFlags(Qt::Widget) : TopLevelFlags(m_template.styles));
    BuildWindow();
    if (OnInitDialog()) {
        FocusFirstControl();
    }
    setVisible((m_template.styles & DialogStyle::Visible) != 0);
}

// Inside exec the result ends the loop; in DoModal before exec it is stored for DoModal to return;
// a modeless dialog is only hidden and keeps its controls.
void Dialog::EndDialog(int result) {
    if (m_running) {
        done(result);
    } else if (m_modal) {
        m_earlyResult = result;
        m_endedEarly = true;
    } else {
        hide();
    }
}

QWidget* Dialog::GetDlgItem(int id) const {
    return m_controls ? m_controls->Find(id) : nullptr;
}

void Dialog::ThrowNoItem(int id, const char* what) {
    throw std::logic_error("the dialog has no control " + std::to_string(id) + " " + what);
}

QWidget& Dialog::ControlOf(int id) const {
    QWidget* control = GetDlgItem(id);
    if (!control) {
        ThrowNoItem(id, "(is its window created?)");
    }
    return *control;
}

ComboBoxControl& Dialog::Combo(int id) const {
    return Item<ComboBoxControl>(id);
}

ListBoxControl& Dialog::ListBox(int id) const {
    return Item<ListBoxControl>(id);
}

UpDownControl& Dialog::UpDown(int id) const {
    return Item<UpDownControl>(id);
}

void Dialog::SetDlgItemText(int id, std::string_view text) {
    SetWindowText(ControlOf(id), text);
}

std::string Dialog::GetDlgItemText(int id) const {
    return GetWindowText(ControlOf(id));
}

void Dialog::SetDlgItemInt(int id, int value, bool isSigned) {
    SetDlgItemText(id, isSigned ? std::to_string(value) : std::to_string(static_cast<unsigned int>(value)));
}

int Dialog::GetDlgItemInt(int id, bool* translated, bool isSigned) const {
    const std::string text = GetDlgItemText(id);
    const std::optional<long> number = ParseLong(text);
    const long low = isSigned ? INT_MIN : 0;
    const long high = isSigned ? INT_MAX : static_cast<long>(UINT_MAX);
    // For unsigned, any text with a minus sign is refused, so "-0" fails though its number is in
    // range; an unsigned value above INT_MAX comes back through the unsigned cast as a negative
    // int, e.g. 4294967295 as -1.
    const bool valid =
        number && *number >= low && *number <= high && (isSigned || text.find('-') == std::string::npos);
    if (translated) {
        *translated = valid;
    }
    return valid ? static_cast<int>(static_cast<unsigned int>(*number)) : 0;
}

void Dialog::CheckDlgButton(int id, UINT check) {
    auto& button = Item<QAbstractButton>(id);
    // Only a QCheckBox has a third state; any other button takes BST_INDETERMINATE as checked.
    if (auto* box = qobject_cast<QCheckBox*>(&button)) {
        box->setCheckState(check == BST_INDETERMINATE ? Qt::PartiallyChecked
                           : check == BST_CHECKED     ? Qt::Checked
                                                      : Qt::Unchecked);
    } else {
        button.setChecked(check != BST_UNCHECKED);
    }
}

UINT Dialog::IsDlgButtonChecked(int id) const {
    const auto& button = Item<QAbstractButton>(id);
    if (const auto* box = qobject_cast<const QCheckBox*>(&button)) {
        return box->checkState() == Qt::PartiallyChecked ? BST_INDETERMINATE
               : box->checkState() == Qt::Checked        ? BST_CHECKED
                                                         : BST_UNCHECKED;
    }
    return button.isChecked() ? BST_CHECKED : BST_UNCHECKED;
}

void Dialog::CheckRadioButton(int firstId, int lastId, int checkId) {
    if (!m_controls) {
        return;
    }
    // Every button with an id in the inclusive range is set, in template order; a checkId outside
    // the range unchecks them all.
    for (const BuiltControl& control : m_controls->All()) {
        if (control.id >= firstId && control.id <= lastId) {
            if (auto* button = qobject_cast<QAbstractButton*>(control.widget.data())) {
                button->setChecked(control.id == checkId);
            }
        }
    }
}

int Dialog::GetCheckedRadioButton(int firstId, int lastId) const {
    if (!m_controls) {
        return 0;
    }
    for (const BuiltControl& control : m_controls->All()) {
        if (control.id >= firstId && control.id <= lastId) {
            const auto* button = qobject_cast<const QAbstractButton*>(control.widget.data());
            if (button && button->isChecked()) {
                return control.id;
            }
        }
    }
    return 0;
}

void Dialog::EnableWindow(int id, bool enable) {
    ControlOf(id).setEnabled(enable);
}

void Dialog::ShowWindow(int id, int showCommand) {
    ControlOf(id).setVisible(showCommand != SW_HIDE);
}

void Dialog::GotoDlgCtrl(int id) {
    QWidget& control = ControlOf(id);
    control.setFocus(Qt::OtherFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(&control)) {
        edit->selectAll();
    }
}

bool Dialog::UpdateData(bool saveAndValidate) {
    // Rows run in table order, and the first failing row stops the run, so later rows are neither
    // loaded nor saved.
    for (const auto& exchange : m_exchange) {
        if (!exchange(saveAndValidate)) {
            return false;
        }
    }
    return true;
}

void Dialog::SendCommand(int id) {
    Notification notification;
    notification.id = id;
    notification.code = Notify::Command;
    notification.control = GetDlgItem(id);
    Dispatch(notification);
}

DialogBaseUnits Dialog::BaseUnits() const {
    return m_controls ? m_controls->BaseUnits() : BaseUnitsOf(DialogFontOf(m_template.font));
}

LRESULT Dialog::OnMessage(Message& message) {
    return m_messages.Dispatch(message).value_or(0);
}

bool Dialog::OnInitDialog() {
    UpdateData(false);
    return true;
}

void Dialog::OnOK() {
    if (UpdateData(true)) {
        EndDialog(IDOK);
    }
}

void Dialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void Dialog::PlaceSurface(QWidget& surface) {
    surface.move(0, 0);
    // Only a top-level dialog without Resizable is fixed to the surface's size; a child or
    // resizable dialog is just resized to it.
    if (isWindow() && !(m_template.styles & DialogStyle::Resizable)) {
        setFixedSize(surface.size());
    } else {
        resize(surface.size());
    }
}

void Dialog::keyPressEvent(QKeyEvent* event) {
    // Only plain keys, or with the keypad modifier alone, so the keypad's Enter counts and
    // Ctrl+Enter goes on to the base handling.
    if (!(event->modifiers() & ~Qt::KeypadModifier)) {
        switch (event->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                PressEnter();
                return;
            case Qt::Key_Escape:
                PressEscape();
                return;
            default:
                break;
        }
    }
    // Not QDialog's, which has its own Enter and Escape.
    QWidget::keyPressEvent(event);
}

void Dialog::closeEvent(QCloseEvent* event) {
    // Closing asks, as on Windows, through IDCANCEL; OnCancel decides. The
    // close is refused only when the window stays: the application's quit
    // closes every window and gives up at the first refusal, so a refused
    // close of a dialog that did go would leave the program running.
    SendCommand(IDCANCEL);
    event->setAccepted(!isVisible());
}

void Dialog::BuildWindow() {
    // Releasing first lets DoModal run again on the same object: the old surface, controls and bus
    // registration go before new ones are made.
    ReleaseWindow();
    setWindowTitle(
        QString::fromUtf8(m_template.caption.data(), static_cast<qsizetype>(m_template.caption.size())));
    m_surface = new QWidget(this);
    m_controls = DialogBuilder::Build(m_template, *m_surface,
                                      [this](Notification& notification) { Dispatch(notification); });
    PlaceSurface(*m_surface);
    m_dispatcher = std::make_unique<QtDispatcher>();
    m_handle = MessageBus::Instance().Register(*this, *m_dispatcher);
}

void Dialog::ReleaseWindow() {
    Unregister();
    m_controls.reset();
    // The surface is a Qt child (perhaps of a scroll area now); it goes with its controls.
    delete m_surface.data();
}

void Dialog::Unregister() {
    if (m_handle) {
        MessageBus::Instance().Unregister(m_handle);
        m_handle = nullptr;
    }
    m_dispatcher.reset();
}

void Dialog::Dispatch(Notification& notification) {
    // Handled notifications and anything but Clicked stop here; only unhandled clicks on IDOK or
    // IDCANCEL run the default handlers.
    if (m_messages.Dispatch(notification) || notification.code != Notify::Clicked) {
        return;
    }
    if (notification.id == IDOK) {
        OnOK();
    } else if (notification.id == IDCANCEL) {
        OnCancel();
    }
}

void Dialog::FocusFirstControl() {
    for (const BuiltControl& control : m_controls->All()) {
        QWidget* widget = control.widget;
        // The first control in template order that is shown, enabled and reachable by Tab; a line
        // edit's text is also selected, as in GotoDlgCtrl.
        if (widget && !widget->isHidden() && widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus)) {
            widget->setFocus(Qt::TabFocusReason);
            if (auto* edit = qobject_cast<QLineEdit*>(widget)) {
                edit->selectAll();
            }
            return;
        }
    }
}

void Dialog::PressEnter() {
    for (const BuiltControl& control : m_controls ? m_controls->All() : std::span<const BuiltControl>()) {
        auto* button = qobject_cast<QPushButton*>(control.widget.data());
        // The first visible default push button takes Enter, and a disabled one swallows it; with
        // no such button, IDOK is sent as a command.
        if (button && button->isDefault() && !button->isHidden()) {
            if (button->isEnabled()) {
                button->click();
            }
            return;
        }
    }
    SendCommand(IDOK);
}

void Dialog::PressEscape() {
    const QWidget* cancel = GetDlgItem(IDCANCEL);
    // A disabled Cancel control makes Escape do nothing; with no Cancel control at all, the
    // command is still sent.
    if (cancel && !cancel->isEnabled()) {
        return;
    }
    SendCommand(IDCANCEL);
}

}  // namespace plat
