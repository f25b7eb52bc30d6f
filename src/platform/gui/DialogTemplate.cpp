/*
 * Splits a control's initial entries at each newline into views over the template's own text, so
 * the views live as long as the table.
 */
#include "platform/gui/DialogTemplate.h"

namespace plat {

std::vector<std::string_view> ItemTexts(const DialogItem& item) {
    std::vector<std::string_view> texts;
    if (item.items.empty()) {
        return texts;
    }
    std::string_view rest = item.items;
    for (;;) {
        const size_t end = rest.find('\n');
        // A trailing newline yields a last empty entry: "a\n" gives "a" and "".
        texts.push_back(rest.substr(0, end));
        if (end == std::string_view::npos) {
            return texts;
        }
        rest.remove_prefix(end + 1);
    }
}

}  // namespace plat
