/*
 * Keeps one process-wide table of control factories by name: Register stores or replaces a
 * factory, and Make runs the one for a name and hands back the widget only once its parent is
 * confirmed.
 */
#include "platform/gui/CustomControls.h"

#include <map>
#include <stdexcept>

namespace plat {
namespace {

// Built on first use, so registrations made during static start-up find it ready; std::less<> lets
// find take a string_view directly.
std::map<std::string, CustomControls::Factory, std::less<>>& Factories() {
    static std::map<std::string, CustomControls::Factory, std::less<>> factories;
    return factories;
}

}  // namespace

void CustomControls::Register(std::string name, Factory factory) {
    Factories()[std::move(name)] = std::move(factory);
}

QWidget& CustomControls::Make(std::string_view name, const DialogItem& item, QWidget& parent) {
    const auto found = Factories().find(name);
    if (found == Factories().end()) {
        throw std::invalid_argument("no custom control \"" + std::string(name) +
                                    "\" is registered (control " + std::to_string(item.id) + ")");
    }
    std::unique_ptr<QWidget> control = found->second(item, parent);
    if (!control || control->parentWidget() != &parent) {
        throw std::invalid_argument("the factory of custom control \"" + std::string(name) +
                                    "\" made nothing, or made it outside its dialog");
    }
    return *control.release();  // owned by its parent from here
}

}  // namespace plat
