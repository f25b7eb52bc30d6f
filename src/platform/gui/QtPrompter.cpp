/*
 * Shows a prompt as a modal QMessageBox and answers with the id of the pressed button. Ask derives
 * the buttons, icon and default from the request's style, adds one button per answer while
 * recording the pair, runs the box, then maps the clicked button back through that record.
 * PromptBox refuses Escape and closing when the button set has no Cancel and no lone OK.
 */
#include "platform/gui/QtPrompter.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <stdexcept>
#include <utility>
#include <vector>

#include "platform/gui/QtGuiThread.h"

namespace plat {
namespace {

// Any id not listed, IDOK among them, gives Ok; Ask makes Try Again and Continue itself and never
// passes them here.
QMessageBox::StandardButton ButtonOf(int answer) {
    switch (answer) {
        case IDCANCEL:
            return QMessageBox::Cancel;
        case IDABORT:
            return QMessageBox::Abort;
        case IDRETRY:
            return QMessageBox::Retry;
        case IDIGNORE:
            return QMessageBox::Ignore;
        case IDYES:
            return QMessageBox::Yes;
        case IDNO:
            return QMessageBox::No;
        default:
            return QMessageBox::Ok;
    }
}

QMessageBox::Icon QtIconOf(PromptIcon icon) {
    switch (icon) {
        case PromptIcon::Error:
            return QMessageBox::Critical;
        case PromptIcon::Question:
            return QMessageBox::Question;
        case PromptIcon::Warning:
            return QMessageBox::Warning;
        case PromptIcon::Information:
            return QMessageBox::Information;
        case PromptIcon::None:
            break;
    }
    return QMessageBox::NoIcon;
}

// The answer of a box that ends without a press: Cancel where there is one,
// OK when alone, else the refusing button (No, Abort). Only the first two
// may be had by closing the box; the others only when the application quits.
int DismissAnswerOf(PromptButtons buttons) {
    switch (buttons) {
        case PromptButtons::Ok:
            return IDOK;
        case PromptButtons::YesNo:
            return IDNO;
        case PromptButtons::AbortRetryIgnore:
            return IDABORT;
        case PromptButtons::OkCancel:
        case PromptButtons::YesNoCancel:
        case PromptButtons::RetryCancel:
        case PromptButtons::CancelTryContinue:
            break;
    }
    return IDCANCEL;
}

bool IsClosable(PromptButtons buttons) {
    // A YesNo box dismisses as IDNO, so it is not closable: no close button, no Escape, no
    // closing.
    return DismissAnswerOf(buttons) == IDOK || DismissAnswerOf(buttons) == IDCANCEL;
}

// A box that ignores Escape and closing when its buttons have no such answer.
class PromptBox final : public QMessageBox {
public:
    PromptBox(bool closable, QWidget* parent) : QMessageBox(parent), m_closable(closable) {
        // The flag only asks the window manager to drop the button; closeEvent still refuses a
        // close.
        if (!closable) {
            setWindowFlag(Qt::WindowCloseButtonHint, false);
        }
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // Dropped before QMessageBox can press its escape button.
        if (!m_closable && event->matches(QKeySequence::Cancel)) {
            return;
        }
        QMessageBox::keyPressEvent(event);
    }
    void closeEvent(QCloseEvent* event) override {
        if (!m_closable) {
            event->ignore();
            return;
        }
        QMessageBox::closeEvent(event);
    }

private:
    const bool m_closable;
};

}  // namespace

// Returns only when the box ends, so the request outlives every use of it, the help lambda's
// included.
int QtPrompter::Ask(const PromptRequest& request) {
    if (!IsGuiThread()) {
        throw std::logic_error("a message box is shown on the GUI thread only; post to it instead");
    }
    const PromptButtons buttons = ButtonsOf(request.style);
    PromptBox box(IsClosable(buttons), QApplication::activeWindow());
    box.setWindowTitle(QString::fromStdString(request.caption));
    box.setTextFormat(Qt::PlainText);  // peers' texts are never markup
    box.setText(QString::fromStdString(request.text));
    box.setIcon(QtIconOf(IconOf(request.style)));
    // The style is a bit set; either flag alone keeps the box on top.
    if (request.style & (MB_TOPMOST | MB_SYSTEMMODAL)) {
        box.setWindowFlag(Qt::WindowStaysOnTopHint);
    }

    // The custom buttons have no standard code, so each button's answer is recorded here.
    std::vector<std::pair<QAbstractButton*, int>> answers;
    for (int answer : AnswersOf(buttons)) {
        // Try Again and Continue have no standard button of their own.
        QPushButton* button = answer == IDTRYAGAIN   ? box.addButton("&Try Again", QMessageBox::AcceptRole)
                              : answer == IDCONTINUE ? box.addButton("&Continue", QMessageBox::AcceptRole)
                                                     : box.addButton(ButtonOf(answer));
        answers.emplace_back(button, answer);
        if (answer == DefaultAnswerOf(request.style)) {
            box.setDefaultButton(button);
        }
        // Closing presses the escape button, so a closed OkCancel box reads back as IDCANCEL in
        // the loop below.
        if (answer == DismissAnswerOf(buttons)) {
            box.setEscapeButton(button);
        }
    }
    // Help is not recorded among the answers, so it is never returned.
    if (request.style & MB_HELP) {
        QPushButton* help = box.addButton(QMessageBox::Help);
        // Help keeps the box open: the button box's "clicked" would close it.
        if (auto* buttonBox = box.findChild<QDialogButtonBox*>()) {
            // Only links to the button box go; the lambda below is connected afterwards and stays.
            QObject::disconnect(help, &QAbstractButton::clicked, buttonBox, nullptr);
        }
        // An empty onHelp makes the press do nothing.
        QObject::connect(help, &QAbstractButton::clicked, &box, [&request] {
            if (request.onHelp) {
                request.onHelp();
            }
        });
    }

    box.exec();
    for (const auto& [button, answer] : answers) {
        if (box.clickedButton() == button) {
            return answer;
        }
    }
    // Reached when no recorded button was clicked, as when the application quits with the box
    // open.
    return DismissAnswerOf(buttons);
}

void QtPrompter::Beep(UINT /*style*/) {
    QApplication::beep();
}

}  // namespace plat
