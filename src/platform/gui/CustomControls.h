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
// last registration of a name wins. The builder places the widget, gives it
// the template's text and styles, and wires the notifications of what it is
// (a ComboBoxControl reports as a combo box, a QAbstractButton as a button,
// an item view as a list ...). Used on the GUI thread.
class CustomControls {
public:
    using Factory = std::function<std::unique_ptr<QWidget>(const DialogItem& item)>;

    static void Register(std::string name, Factory factory);
    // Throws std::invalid_argument for a name nobody registered.
    static std::unique_ptr<QWidget> Make(std::string_view name, const DialogItem& item);
};

}  // namespace plat
