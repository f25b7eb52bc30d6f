#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/gui/Dialog.h"
#include "platform/gui/tests/BuiltDialog.h"
#include "platform/gui/tests/ModalDriver.h"
#include "testing/WidgetPicture.h"

// What the dialog tests do as a user: act on the next modal dialog of a type,
// type into an edit, press a button; and keep a picture of a dialog as a
// test artefact.
namespace dialog_testing {

template <typename Dialog>
gui_testing::ModalDriver<QDialog> Drive(std::function<void(Dialog&)> act) {
    return gui_testing::ModalDriver<QDialog>(
        [act = std::move(act)](QDialog& shown) { act(dynamic_cast<Dialog&>(shown)); });
}

inline void Type(plat::Dialog& dialog, int id, const std::string& text) {
    auto& edit = dialog.Item<QLineEdit>(id);
    edit.setFocus();
    edit.selectAll();
    if (text.empty()) {
        QTest::keyClick(&edit, Qt::Key_Delete);
    } else {
        QTest::keyClicks(&edit, QString::fromStdString(text));
    }
}

inline void Press(plat::Dialog& dialog, int id) {
    gui_testing::Click(dialog.Item<QAbstractButton>(id));
}

// The dialog as drawn, in the build tree's artefacts folder.
inline void KeepPicture(QWidget& dialog, const std::string& name) {
    testing_support::SaveWidgetPicture(dialog, name + ".png");
}

}  // namespace dialog_testing
