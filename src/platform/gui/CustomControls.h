#pragma once

#include <QWidget>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/gui/DialogTemplate.h"

namespace plat {

// The factories of our own controls, by the name a template gives with
// CustomControl("name"). A module registers its controls at start-up; the
// last registration of a name wins. A factory makes its control a child of
// the dialog's surface it is given, so that the control has the dialog's font
// from the start (a combo box whose font changes afterwards builds its
// drop-down list there and then). The builder places the widget, gives it the
// template's text and styles, and wires the notifications of what it is (a
// ComboBoxControl reports as a combo box, a QAbstractButton as a button, an
// item view as a list ...). Used on the GUI thread.
class CustomControls {
public:
    using Factory = std::function<std::unique_ptr<QWidget>(const DialogItem& item, QWidget& parent)>;

    static void Register(std::string name, Factory factory);
    // The control, a child of parent. Throws std::invalid_argument for a name
    // nobody registered and for a factory that made nothing or made it
    // elsewhere.
    static QWidget& Make(std::string_view name, const DialogItem& item, QWidget& parent);
};

}  // namespace plat
