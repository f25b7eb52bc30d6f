/*
 * Sets and reads the text of each kind of dialog control by testing the widget with qobject_cast
 * in a fixed order. Edits come first and top-level windows last, so a top-level edit gets its text
 * rather than its title.
 */
#include "platform/gui/WindowText.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalBlocker>

#include "platform/gui/Utf8Text.h"

namespace plat {

bool SetWindowText(QWidget& window, std::string_view text) {
    const QString value = FromUtf8(text);
    if (auto* edit = qobject_cast<QLineEdit*>(&window)) {
        {
            // Signals are blocked during setText, which emits only when the text differs.
            // textChanged is then sent once by hand, so every set gives exactly one change.
            const QSignalBlocker quiet(edit);
            edit->setText(value);
        }
        Q_EMIT edit->textChanged(edit->text());
        return true;
    }
    if (auto* edit = qobject_cast<QPlainTextEdit*>(&window)) {
        {
            const QSignalBlocker quiet(edit);
            // Copied first, because replace changes the QString in place; "a\r\nb" is stored as
            // "a\nb".
            edit->setPlainText(QString(value).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
        }
        Q_EMIT edit->textChanged();
        return true;
    }
    if (auto* combo = qobject_cast<QComboBox*>(&window)) {
        if (combo->isEditable()) {
            combo->setEditText(value);
            return true;
        }
        // MatchFixedString compares without case, so "limit" finds "Limit".
        const int index = combo->findText(value, Qt::MatchFixedString);
        if (index < 0) {
            return false;
        }
        combo->setCurrentIndex(index);
        return true;
    }
    if (auto* button = qobject_cast<QAbstractButton*>(&window)) {
        button->setText(value);
        return true;
    }
    if (auto* label = qobject_cast<QLabel*>(&window)) {
        label->setText(value);
        return true;
    }
    if (auto* group = qobject_cast<QGroupBox*>(&window)) {
        group->setTitle(value);
        return true;
    }
    if (window.isWindow() || qobject_cast<QDialog*>(&window)) {
        window.setWindowTitle(value);
        return true;
    }
    return false;
}

std::string EscapeMnemonics(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    // Each & is doubled, so R&D is written as R&&D.
    for (const char c : text) {
        escaped += c;
        if (c == '&') {
            escaped += '&';
        }
    }
    return escaped;
}

std::string GetWindowText(const QWidget& window) {
    QString text;
    if (const auto* edit = qobject_cast<const QLineEdit*>(&window)) {
        text = edit->text();
    } else if (const auto* edit = qobject_cast<const QPlainTextEdit*>(&window)) {
        // Line breaks go back to \r\n, the form SetWindowText accepts.
        text = edit->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    } else if (const auto* combo = qobject_cast<const QComboBox*>(&window)) {
        text = combo->currentText();
    } else if (const auto* button = qobject_cast<const QAbstractButton*>(&window)) {
        text = button->text();
    } else if (const auto* label = qobject_cast<const QLabel*>(&window)) {
        text = label->text();
    } else if (const auto* group = qobject_cast<const QGroupBox*>(&window)) {
        text = group->title();
    } else if (window.isWindow() || qobject_cast<const QDialog*>(&window)) {
        text = window.windowTitle();
    }
    // A widget of no listed kind leaves text empty, and the answer is an empty string.
    return text.toStdString();
}

}  // namespace plat
