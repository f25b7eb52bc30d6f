/*
 * Tests QtUrlOpener by routing URL schemes through QDesktopServices handlers to a recorder, so
 * nothing reaches a real desktop. The fixture registers the non-web schemes too, so anything let
 * through would be recorded, and its destructor unregisters all five.
 */
#include "platform/gui/QtUrlOpener.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QObject>
#include <QStringList>
#include <QUrl>

namespace {

// Stands in for the browser: records what the desktop would open.
class UrlRecorder : public QObject {
    Q_OBJECT
public:
    QStringList opened;

public Q_SLOTS:
    void Open(const QUrl& url) { opened << url.toString(); }
};

class QtUrlOpenerTest : public testing::Test {
protected:
    QtUrlOpenerTest() {
        for (const char* scheme : {"http", "https", "file", "mailto", "javascript"}) {
            // The handler is called by slot name, which is why UrlRecorder needs Q_OBJECT and the
            // moc include at the end.
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &recorder, "Open");
        }
    }
    ~QtUrlOpenerTest() override {
        for (const char* scheme : {"http", "https", "file", "mailto", "javascript"}) {
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        }
    }

    UrlRecorder recorder;
    plat::QtUrlOpener opener;
};

TEST_F(QtUrlOpenerTest, HandsWebAddressesToTheDesktop) {
    EXPECT_TRUE(opener.Open("https://127.0.0.1:8443/manual/index.html?topic=102#orders"));
    EXPECT_TRUE(opener.Open("HTTP://localhost/news"));
    // The uppercase scheme reaches the handler in lowercase.
    EXPECT_EQ(recorder.opened, QStringList({"https://127.0.0.1:8443/manual/index.html?topic=102#orders",
                                            "http://localhost/news"}));
}

TEST_F(QtUrlOpenerTest, NeverHandsOverAnythingElse) {
    for (const char* url :
         {"file:///etc/passwd", "/usr/bin/xterm", "mailto:a@b.c", "javascript:alert(1)",
          "https://user@127.0.0.1/", "https://127.0.0.1/a b", "https://127.0.0.1:99999/", ""}) {
        EXPECT_FALSE(opener.Open(url)) << url;
    }
    // Joining the list shows in the failure message whatever got through.
    EXPECT_TRUE(recorder.opened.isEmpty()) << recorder.opened.join(' ').toStdString();
}

}  // namespace

#include "QtUrlOpenerTest.moc"
