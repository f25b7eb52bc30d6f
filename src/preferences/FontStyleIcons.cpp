#include "preferences/FontStyleIcons.h"

#include <QAbstractButton>

#include "platform/gui/Dialog.h"
#include "platform/gui/Resources.h"

namespace {

// Generated pictures showing a letter: the program has no art of its own for
// them.
constexpr plat::ImageResource kIcons[] = {
    {kBoldIcon, plat::ImageKind::Icon, "B", {}, 16, 16},
    {kItalicIcon, plat::ImageKind::Icon, "I", {}, 16, 16},
};

void PutIcon(plat::Dialog& page, int box, int icon) {
    auto& button = page.Item<QAbstractButton>(box);
    button.setToolTip(button.text());
    button.setText({});
    button.setIcon(plat::Resources::LoadIcon(icon));
    button.setIconSize(QSize(16, 16));
}

}  // namespace

void PutFontStyleIcons(plat::Dialog& page, int boldBox, int italicBox) {
    plat::Resources::AddImages(kIcons);
    PutIcon(page, boldBox, kBoldIcon);
    PutIcon(page, italicBox, kItalicIcon);
}
