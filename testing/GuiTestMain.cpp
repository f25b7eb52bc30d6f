// Test main of the UI tests: an offscreen QApplication with pinned fonts, DPI,
// time zone and locale, so drawings and layouts are the same on every machine.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <QApplication>
#include <QFont>
#include <QLocale>
#include <clocale>

#include "testing/SanitizerOptions.h"
#include "testing/StandInFailures.h"

int main(int argc, char** argv) {
    setenv("TZ", "UTC", 1);
    tzset();
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("QT_ENABLE_HIGHDPI_SCALING", "0", 1);
    setenv("QT_FONT_DPI", "96", 1);
    setenv("QT_SCALE_FACTOR", "1", 1);
    QLocale::setDefault(QLocale::c());

    QApplication app(argc, argv);
    std::setlocale(LC_ALL, "C");  // QApplication sets the locale from the environment
    QApplication::setFont(QFont("DejaVu Sans", 8));

    ::testing::InitGoogleTest(&argc, argv);
    testing_support::SetStandInFailureReporter([](const std::string& what) { ADD_FAILURE() << what; });
    return RUN_ALL_TESTS();
}
