/*
 * Checks that CDib takes the size, bit depth, row width and palette of an attached QImage, and
 * that it draws to a canvas as a single blit. The blit is a copy or a stretch depending on whether
 * the source and destination sizes match. A RecordingCanvas captures the calls for comparison,
 * while a QtGdiCanvas over a GdiBitmap checks the real pixels. The last test covers a CDib without
 * a picture, loading one registered through plat::Resources, and DeleteObject returning the CDib
 * to the empty state.
 */
#include "ui/CDib.h"

#include <gtest/gtest.h>

#include <QImage>
#include <array>

#include "platform/RecordingCanvas.h"
#include "platform/gui/QtGdiCanvas.h"
#include "platform/gui/Resources.h"

namespace {

using Kind = plat::RecordedCall::Kind;

// A 4 x 2 picture with three colours: left half red, right half blue, the
// last pixel green.
QImage IndexedPicture() {
    // Each pixel is an index into the three-entry table: columns 0 and 1 take index 0 (red),
    // columns 2 and 3 take index 1 (blue), and pixel (3, 1) is then overwritten with index 2
    // (green).
    QImage image(4, 2, QImage::Format_Indexed8);
    image.setColorTable({qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 255, 0)});
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            image.setPixel(x, y, x < 2 ? 0 : 1);
        }
    }
    image.setPixel(3, 1, 2);
    return image;
}

TEST(CDibTest, AnIndexedPictureGetsItsColourTableAsPaletteATrueColourOneTheHalftonePalette) {
    CDib dib;
    ASSERT_TRUE(dib.Attach(IndexedPicture()));
    EXPECT_EQ(dib.GetSize().cx, 4);
    EXPECT_EQ(dib.GetSize().cy, 2);
    EXPECT_EQ(dib.Description().bitsPixel, 8);
    // Four pixels at one byte each give 4 bytes, already a multiple of four.
    EXPECT_EQ(dib.Description().widthBytes, 4);
    std::array<RGBQUAD, 2> two{};
    // The picture has three colours, but the array holds two, and the return value is the number
    // of entries actually copied.
    EXPECT_EQ(dib.GetColorTable(two), 2) << "no more than asked for";
    EXPECT_EQ(two[1].rgbBlue, 255);
    EXPECT_EQ(two[1].rgbRed, 0);
    ASSERT_FALSE(dib.HasHalftonePalette());
    ASSERT_EQ(dib.Palette().size(), 3u);
    // The palette follows the colour table entry for entry, so index 2 is green with no flags set.
    const PALETTEENTRY green = dib.Palette()[2];
    EXPECT_EQ((std::array<int, 4>{green.peRed, green.peGreen, green.peBlue, green.peFlags}),
              (std::array<int, 4>{0, 255, 0, 0}));

    QImage trueColour(5, 3, QImage::Format_RGB888);
    trueColour.fill(Qt::white);
    ASSERT_TRUE(dib.Attach(trueColour));
    EXPECT_EQ(dib.Description().bitsPixel, 24);
    // Five pixels at three bytes make 15 bytes, and the row is rounded up to the next multiple of
    // four.
    EXPECT_EQ(dib.Description().widthBytes, 16);
    std::array<RGBQUAD, 256> table{};
    // A 24-bit picture has no colour table, so nothing is copied and the palette falls back to the
    // halftone one.
    EXPECT_EQ(dib.GetColorTable(table), 0);
    EXPECT_TRUE(dib.HasHalftonePalette());
    EXPECT_EQ(dib.Palette().size(), CDib::HalftonePalette().size());
}

TEST(CDibTest, EqualSizesCopyAndOtherSizesStretch) {
    CDib dib;
    ASSERT_TRUE(dib.Attach(IndexedPicture()));
    struct Case {
        const char* name;
        std::optional<RECT> destination;
        std::optional<RECT> source;
        bool useDrawDib;
        Kind kind;
        RECT drawnTo;
        RECT drawnFrom;
    };
    // A null destination or source means the whole picture at its own coordinates. Equal sizes
    // give BitBlt and different sizes give StretchBlt, while DrawDib always stretches. A source
    // given alone is drawn at its own place, and a source of {0, 0, -1, -1} under DrawDib stands
    // for the whole picture.
    const Case cases[] = {
        {"defaults", {}, {}, false, Kind::BitBlt, {0, 0, 4, 2}, {0, 0, 4, 2}},
        {"same size elsewhere",
         RECT{10, 20, 14, 22},
         {},
         false,
         Kind::BitBlt,
         {10, 20, 14, 22},
         {0, 0, 4, 2}},
        {"twice the size", RECT{0, 0, 8, 4}, {}, false, Kind::StretchBlt, {0, 0, 8, 4}, {0, 0, 4, 2}},
        {"part of it", {}, RECT{2, 0, 4, 2}, false, Kind::BitBlt, {2, 0, 4, 2}, {2, 0, 4, 2}},
        {"DrawDib defaults", {}, {}, true, Kind::StretchBlt, {0, 0, 4, 2}, {0, 0, 4, 2}},
        {"DrawDib whole source",
         RECT{5, 5, 13, 9},
         RECT{0, 0, -1, -1},
         true,
         Kind::StretchBlt,
         {5, 5, 13, 9},
         {0, 0, 4, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        plat::RecordingCanvas canvas;
        // An empty optional is passed as nullptr so that Draw picks its defaults.
        EXPECT_TRUE(dib.Draw(canvas, c.destination ? &*c.destination : nullptr,
                             c.source ? &*c.source : nullptr, c.useDrawDib));
        ASSERT_EQ(canvas.Calls().size(), 1u);
        const plat::RecordedCall& call = canvas.Calls()[0];
        EXPECT_EQ(call.kind, c.kind);
        EXPECT_EQ(call.flags, SRCCOPY);
        EXPECT_EQ((std::array<LONG, 4>{call.rect.left, call.rect.top, call.rect.right, call.rect.bottom}),
                  (std::array<LONG, 4>{c.drawnTo.left, c.drawnTo.top, c.drawnTo.right, c.drawnTo.bottom}));
        EXPECT_EQ(
            (std::array<LONG, 4>{call.source.left, call.source.top, call.source.right, call.source.bottom}),
            (std::array<LONG, 4>{c.drawnFrom.left, c.drawnFrom.top, c.drawnFrom.right, c.drawnFrom.bottom}));
    }

    // On a real canvas each source pixel becomes a 2 x 2 block.
    plat::GdiBitmap target(8, 4, RGB(0, 0, 0));
    {
        // The canvas lives only in this block, so it is gone before the target's pixels are read.
        plat::QtGdiCanvas canvas(target);
        const RECT twice{0, 0, 8, 4};
        ASSERT_TRUE(dib.Draw(canvas, &twice));
    }
    // At double size, source pixel (x, y) covers target pixels 2x to 2x+1 and 2y to 2y+1. Target
    // (3, 3) therefore comes from source (1, 1), which is red, and (4, 0) comes from (2, 0), which
    // is blue. Both (6, 2) and (7, 3) come from (3, 1), which is green.
    EXPECT_EQ(target.GetPixel(3, 3), RGB(255, 0, 0));
    EXPECT_EQ(target.GetPixel(4, 0), RGB(0, 0, 255));
    EXPECT_EQ(target.GetPixel(6, 2), RGB(0, 255, 0));
    EXPECT_EQ(target.GetPixel(7, 3), RGB(0, 255, 0));
}

TEST(CDibTest, WithoutABitmapNothingIsDrawn) {
    CDib dib;
    plat::RecordingCanvas canvas;
    EXPECT_FALSE(dib.Draw(canvas));
    EXPECT_FALSE(dib.Draw(canvas, nullptr, nullptr, true));
    EXPECT_FALSE(dib.Attach(QImage())) << "a null picture is refused";
    // No resource is registered under this id.
    EXPECT_FALSE(dib.Load(-4711)) << "an unknown resource";
    EXPECT_TRUE(canvas.Calls().empty());
    EXPECT_EQ(dib.GetSize().cx, 0);

    // Registers a 30 x 20 bitmap under id 9431 so that Load can find it.
    static constexpr plat::ImageResource kSplash[] = {
        {9431, plat::ImageKind::Bitmap, "IDB_SPLASH", {}, 30, 20}};
    plat::Resources::AddImages(kSplash);
    ASSERT_TRUE(dib.Load(9431));
    EXPECT_EQ(dib.GetSize().cx, 30);
    EXPECT_EQ(dib.GetSize().cy, 20);
    EXPECT_FALSE(dib.Attach(QImage())) << "a failed attach keeps the picture";
    EXPECT_TRUE(dib.IsAttached());

    // After DeleteObject the palette and description are cleared, and drawing fails again.
    dib.DeleteObject();
    EXPECT_FALSE(dib.IsAttached());
    EXPECT_TRUE(dib.Palette().empty());
    EXPECT_EQ(dib.Description().bitsPixel, 0);
    EXPECT_FALSE(dib.Draw(canvas));
}

}  // namespace
