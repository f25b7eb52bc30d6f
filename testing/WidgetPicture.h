#pragma once

#include <QImage>
#include <QString>
#include <QWidget>
#include <filesystem>
#include <string>

namespace testing_support {

// Saves a picture of the widget as it is drawn, under the name, in the build
// tree's artefacts folder, to look at; nothing where the test program names
// no such folder.
inline void SaveWidgetPicture(QWidget& widget, const std::string& name) {
#ifdef KOV_TEST_ARTEFACTS
    const std::filesystem::path folder = KOV_TEST_ARTEFACTS;
    std::filesystem::create_directories(folder);
    widget.grab().save(QString::fromStdString((folder / name).string()));
#else
    static_cast<void>(widget);
    static_cast<void>(name);
#endif
}

// Whether anything is drawn on the widget: more than one colour.
inline bool SomethingDrawn(QWidget& widget) {
    const QImage picture = widget.grab().toImage();
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            if (picture.pixel(x, y) != picture.pixel(0, 0)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace testing_support
