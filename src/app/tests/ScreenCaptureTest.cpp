// Screen capture's pictures, file names and save step, as a user meets them:
// the save dialog, the formats by extension, and the messages of a refused
// extension and a failed write.
#include "app/ScreenCapture.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QOpenGLWidget>
#include <QPainter>
#include <fstream>
#include <iterator>

#include "testing/ScopedServices.h"
#include "testing/TempDir.h"

namespace {

// A one-colour RGB32 image, used as a default picture and as input for the layout and conversion
// checks.
QImage Filled(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// Reads the whole file as bytes; a file that cannot be opened gives an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Each test gets fresh fake services and a temporary folder, so queued answers, prompts and
// written files never carry over between tests.
class ScreenCaptureTest : public ::testing::Test {
protected:
    // Queues the path for the fake chooser, then saves; the default name passed here is what the
    // dialog must offer.
    bool Save(const std::string& name, const QImage& picture = Filled(6, 4, Qt::red)) {
        m_services.FileChooser().Choose({m_folder / name});
        return capture::SavePicture(picture, capture::kSaveChartImageTitle, "Capture (2009-03-02 14-05-00)");
    }

    testing_support::ScopedServices m_services;
    testing_support::TempDir m_folder;
};

TEST_F(ScreenCaptureTest, ThePanelGoesLeftOfTheViewAsHighAsThePanel) {
    // Widths add and height is the taller one's: 350 + 800 = 1150 wide, max(200, 150) = 200 high;
    // (349,199) is the panel's last pixel, (350,0) the view's first.
    const QImage picture = capture::SideBySide(Filled(350, 200, Qt::red), Filled(800, 150, Qt::blue));
    EXPECT_EQ(picture.size(), QSize(1150, 200));
    EXPECT_EQ(picture.pixelColor(0, 0), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(349, 199), QColor(Qt::red));
    EXPECT_EQ(picture.pixelColor(350, 0), QColor(Qt::blue));
    EXPECT_EQ(picture.pixelColor(1149, 149), QColor(Qt::blue));
}

TEST_F(ScreenCaptureTest, TheWritersGetPackedRgbRowsFromTheTop) {
    QImage picture = Filled(3, 2, Qt::black);
    picture.setPixelColor(0, 0, QColor(1, 2, 3));
    picture.setPixelColor(2, 1, QColor(250, 251, 252));
    // Three bytes per pixel, rows from the top: 3 × 2 × 3 = 18 bytes, the first three from (0,0),
    // the last three from (2,1).
    const std::optional<capture::RgbImage> rgb = capture::ToRgbImage(picture);
    ASSERT_TRUE(rgb.has_value());
    EXPECT_EQ(rgb->width, 3);
    EXPECT_EQ(rgb->height, 2);
    ASSERT_EQ(rgb->pixels.size(), 18u);
    EXPECT_EQ(std::vector<int>(rgb->pixels.begin(), rgb->pixels.begin() + 3), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(std::vector<int>(rgb->pixels.end() - 3, rgb->pixels.end()), (std::vector<int>{250, 251, 252}));
    // A null image gives no result.
    EXPECT_FALSE(capture::ToRgbImage(QImage()).has_value());
}

TEST_F(ScreenCaptureTest, DefaultNamesCarryTheServerTimeOrTheChartsTimeFrame) {
    EXPECT_EQ(capture::CaptureFileName(plat::OleDate(2009, 3, 2, 14, 5, 0)), "Capture (2009-03-02 14-05-00)");
    const struct {
        int mode;
        int minutes;
        const char* text;
    } frames[] = {{0, 1, "1 Minute"},  {4, 60, "60 Minute"},  {5, 1440, "DAILY"},
                  {6, 7200, "WEEKLY"}, {7, 28800, "MONTHLY"}, {8, -1, ""}};
    for (const auto& f : frames) {
        EXPECT_EQ(capture::TimeFrameText(f.mode, f.minutes), f.text) << f.mode;
    }
}

TEST_F(ScreenCaptureTest, TheSaveDialogOffersTheSixFormatsWithPngFirst) {
    ASSERT_TRUE(Save("chart.png"));
    ASSERT_EQ(m_services.FileChooser().Requests().size(), 1u);
    const plat::FileDialogOptions& options = m_services.FileChooser().Requests()[0].options;
    EXPECT_EQ(options.title, "Save Chart Image");
    EXPECT_EQ(options.defaultName, "Capture (2009-03-02 14-05-00)");
    EXPECT_EQ(options.defaultExtension, "png");
    EXPECT_TRUE(options.confirmOverwrite);
    std::vector<std::string> filters;
    for (const plat::FileFilter& filter : options.filters) {
        filters.push_back(filter.description);
    }
    EXPECT_EQ(filters, (std::vector<std::string>{
                           "Portable Network Graphic (*.png)", "Joint Photographic Experts Group (*.jpg)",
                           "Windows Bitmap Image File (*.bmp)", "Tagged Image File Format (*.tif;*.tiff)",
                           "Photoshop Document (*.psd)", "Truevision Targa Image (*.tga)"}));
    // The TIFF entry keeps both of its patterns.
    EXPECT_EQ(m_services.FileChooser().Requests()[0].options.filters[3].patterns,
              (std::vector<std::string>{"*.tif", "*.tiff"}));
}

TEST_F(ScreenCaptureTest, TheExtensionChoosesTheFormatWritten) {
    const struct {
        const char* name;
        std::string magic;
    } cases[] = {{"a.JPEG", "\xFF\xD8\xFF"}, {"b.png", "\x89PNG"}, {"c.bmp", "BM"},
                 {"d.TIF", "II*"},           {"e.psd", "8BPS"},    {"f.tga", std::string("\0\0\x02", 3)}};
    // Each file's first bytes must be those its format's files begin with.
    for (const auto& c : cases) {
        ASSERT_TRUE(Save(c.name)) << c.name;
        EXPECT_EQ(ReadFile(m_folder / c.name).substr(0, c.magic.size()), c.magic) << c.name;
    }
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
}

TEST_F(ScreenCaptureTest, AGifIsRefusedAsAnUnknownFileTypeAndNothingIsWritten) {
    // The error box is modal, so its answer is queued first.
    m_services.Prompter().Answer(IDOK);
    EXPECT_FALSE(Save("chart.gif"));
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text, "Unknown file type. Could not write file.");
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Error Saving File");
    EXPECT_EQ(m_services.Prompter().Prompts()[0].icon, plat::PromptIcon::Error);
    EXPECT_FALSE(std::filesystem::exists(m_folder / "chart.gif"));
}

TEST_F(ScreenCaptureTest, AFailedWriteIsReportedNotTakenForSuccess) {
    m_services.Prompter().Answer(IDOK);
    // The parent folder does not exist, so the write fails; only the start of the message is
    // fixed.
    EXPECT_FALSE(Save("no such folder/chart.png"));
    ASSERT_EQ(m_services.Prompter().Prompts().size(), 1u);
    EXPECT_EQ(m_services.Prompter().Prompts()[0].caption, "Error Saving File");
    EXPECT_EQ(m_services.Prompter().Prompts()[0].text.rfind("Could not write the file ", 0), 0u)
        << m_services.Prompter().Prompts()[0].text;
}

TEST_F(ScreenCaptureTest, ACancelledDialogWritesNothing) {
    // An empty choice stands for a cancelled dialog.
    m_services.FileChooser().Choose({});
    EXPECT_FALSE(capture::SavePicture(Filled(2, 2, Qt::red), capture::kSaveScreenshotTitle, "x"));
    EXPECT_TRUE(m_services.Prompter().Prompts().empty());
    EXPECT_TRUE(std::filesystem::is_empty(m_folder.Path()));
}

TEST_F(ScreenCaptureTest, ThePictureGoesToTheClipboard) {
    capture::CopyToClipboard(Filled(5, 3, Qt::green));
    const QImage held = QGuiApplication::clipboard()->image();
    EXPECT_EQ(held.size(), QSize(5, 3));
    EXPECT_EQ(held.pixelColor(4, 2), QColor(Qt::green));
}

// A GL view that clears to one colour.
class ClearingView : public QOpenGLWidget {
protected:
    // Clears the whole view to pure green, the colour the capture must return.
    void paintGL() override {
        QOpenGLFunctions* gl = context()->functions();
        gl->glClearColor(0.0f, 1.0f, 0.0f, 1.0f);
        gl->glClear(GL_COLOR_BUFFER_BIT);
    }
};

TEST_F(ScreenCaptureTest, AnOpenGLViewIsTakenFromItsFramebuffer) {
    QOffscreenSurface surface;
    surface.create();
    QOpenGLContext probe;
    // A throwaway context on an offscreen surface tells whether OpenGL is available at all;
    // without it the test is skipped rather than failed.
    if (!probe.create() || !probe.makeCurrent(&surface)) {
        GTEST_SKIP() << "no OpenGL on this display";
    }
    probe.doneCurrent();
    ClearingView view;
    view.resize(40, 30);
    view.show();
    const QImage picture = capture::PictureOf(view);
    ASSERT_FALSE(picture.isNull());
    // The capture is in device pixels, so at a ratio of 2 it would be 80 × 60; the centre point
    // lies inside the picture at any ratio of 1 or more.
    EXPECT_EQ(picture.size(), QSize(40, 30) * view.devicePixelRatio());
    EXPECT_EQ(picture.pixelColor(20, 15), QColor(0, 255, 0));
}

}  // namespace
