/*
 * Checks that plat::QtClipboard passes text through the application clipboard unchanged as UTF-8
 * bytes, answers no value when the clipboard holds no text, and refuses both setting and getting
 * from a thread other than the GUI thread, leaving the clipboard as it was.
 */
#include "platform/gui/QtClipboard.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <future>

namespace {

TEST(QtClipboard, TextRoundTripsAsUtf8) {
    plat::QtClipboard clipboard;
    // Control characters, multi-byte UTF-8 sequences and the empty string each come back as set,
    // and the empty string comes back as a value, not as nullopt.
    for (const std::string text : {"ES 4512.25\tBuy 2\r\n", "5 \xE2\x82\xAC / 3 \xC2\xA3", ""}) {
        ASSERT_TRUE(clipboard.SetText(text));
        EXPECT_EQ(clipboard.GetText(), text);
    }
}

TEST(QtClipboard, NoTextIsNothing) {
    plat::QtClipboard clipboard;
    QGuiApplication::clipboard()->clear();
    EXPECT_EQ(clipboard.GetText(), std::nullopt);
    QGuiApplication::clipboard()->setImage(QImage(4, 4, QImage::Format_RGB32));
    EXPECT_EQ(clipboard.GetText(), std::nullopt) << "a picture only";
}

TEST(QtClipboard, CannotBeHadOffTheGuiThread) {
    plat::QtClipboard clipboard;
    ASSERT_TRUE(clipboard.SetText("kept"));
    auto set = std::async(std::launch::async, [&] { return clipboard.SetText("other"); });
    EXPECT_FALSE(set.get());
    auto got = std::async(std::launch::async, [&] { return clipboard.GetText().has_value(); });
    EXPECT_FALSE(got.get());
    EXPECT_EQ(clipboard.GetText(), "kept");
}

}  // namespace
