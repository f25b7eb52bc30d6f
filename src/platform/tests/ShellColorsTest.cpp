#include "platform/ShellColors.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

namespace {

struct Hls {
    WORD hue;
    WORD luminance;
    WORD saturation;
};

Hls ToHls(COLORREF color) {
    Hls hls{};
    plat::ColorRGBToHLS(color, &hls.hue, &hls.luminance, &hls.saturation);
    return hls;
}

COLORREF Grey(BYTE value) {
    return RGB(value, value, value);
}

// Colours with their values on the 0..240 scale, worked by hand from the
// classic integer conversion.
struct ColorCase {
    const char* name;
    COLORREF color;
    Hls hls;
};

const ColorCase kColors[] = {
    {"red", RGB(255, 0, 0), {0, 120, 240}},        {"yellow", RGB(255, 255, 0), {40, 120, 240}},
    {"green", RGB(0, 255, 0), {80, 120, 240}},     {"cyan", RGB(0, 255, 255), {120, 120, 240}},
    {"blue", RGB(0, 0, 255), {160, 120, 240}},     {"magenta", RGB(255, 0, 255), {200, 120, 240}},
    {"maroon", RGB(128, 0, 0), {0, 60, 240}},      {"steel", RGB(100, 150, 200), {140, 141, 114}},
    {"white", RGB(255, 255, 255), {160, 240, 0}},  {"black", RGB(0, 0, 0), {160, 0, 0}},
    {"silver", RGB(192, 192, 192), {160, 181, 0}},
};

TEST(ShellColors, RgbToHlsOnTheScaleOf240WithUndefinedHueForGreys) {
    for (const ColorCase& c : kColors) {
        const Hls hls = ToHls(c.color);
        EXPECT_EQ(hls.hue, c.hls.hue) << c.name;
        EXPECT_EQ(hls.luminance, c.hls.luminance) << c.name;
        EXPECT_EQ(hls.saturation, c.hls.saturation) << c.name;
    }
    // Null outputs are skipped.
    WORD luminance = 0;
    plat::ColorRGBToHLS(RGB(255, 0, 0), nullptr, &luminance, nullptr);
    EXPECT_EQ(luminance, 120);
}

TEST(ShellColors, HlsToRgbRoundTripsTheTableColours) {
    for (const ColorCase& c : kColors) {
        EXPECT_EQ(plat::ColorHLSToRGB(c.hls.hue, c.hls.luminance, c.hls.saturation), c.color) << c.name;
    }
}

TEST(ShellColors, ClassicRoundingLosesHalfStepsOfGreys) {
    // 128 has luminance 120, which converts back to 127.5, truncated.
    EXPECT_EQ(ToHls(Grey(128)).luminance, 120);
    EXPECT_EQ(plat::ColorHLSToRGB(160, 120, 0), Grey(127));
    // Out-of-range inputs are clamped rather than overflowing a channel.
    EXPECT_EQ(plat::ColorHLSToRGB(0, 300, 240), RGB(255, 255, 255));
    EXPECT_EQ(plat::ColorHLSToRGB(240, 120, 240), RGB(255, 0, 0));
}

TEST(ShellColors, RoundTripLosesAtMostTheScalesQuantisation) {
    // One hue step of 240 moves a saturated channel by about 6.4, so a
    // round trip may miss by up to 5; more would mean a wrong formula.
    int worst = 0;
    for (int r = 0; r < 256; r += 5) {
        for (int g = 0; g < 256; g += 5) {
            for (int b = 0; b < 256; b += 5) {
                const COLORREF color = RGB(r, g, b);
                const Hls hls = ToHls(color);
                const COLORREF back = plat::ColorHLSToRGB(hls.hue, hls.luminance, hls.saturation);
                worst = std::max({worst, std::abs(GetRValue(back) - r), std::abs(GetGValue(back) - g),
                                  std::abs(GetBValue(back) - b)});
            }
        }
    }
    EXPECT_LE(worst, 5);
}

TEST(ShellColors, AdjustLuma) {
    struct Case {
        const char* name;
        COLORREF color;
        int n;
        BOOL scale;
        COLORREF expected;
    };
    const Case cases[] = {
        // Zero changes nothing, not even the rounding of a round trip.
        {"zero keeps grey 128", Grey(128), 0, TRUE, Grey(128)},
        {"zero unscaled", Grey(128), 0, FALSE, Grey(128)},
        {"+1000 scaled reaches white", RGB(255, 0, 0), 1000, TRUE, RGB(255, 255, 255)},
        {"-1000 scaled reaches black", RGB(255, 0, 0), -1000, TRUE, RGB(0, 0, 0)},
        {"beyond +1000 clamps", RGB(10, 20, 30), 2000, TRUE, RGB(255, 255, 255)},
        {"beyond -1000 clamps", RGB(10, 20, 30), -5000, TRUE, RGB(0, 0, 0)},
        {"unscaled beyond clamps", RGB(10, 20, 30), 3000, FALSE, RGB(255, 255, 255)},
        // Scaled: a share of the way to the end of the scale.
        {"+500 scaled keeps hue", RGB(255, 0, 0), 500, TRUE, RGB(255, 128, 128)},
        {"+330 scaled lightens black", RGB(0, 0, 0), 330, TRUE, Grey(83)},
        {"-330 scaled darkens white", RGB(255, 255, 255), -330, TRUE, Grey(171)},
        // Unscaled: a share of the whole scale.
        {"+500 unscaled from black", RGB(0, 0, 0), 500, FALSE, Grey(127)},
        {"-100 unscaled from white", RGB(255, 255, 255), -100, FALSE, Grey(229)},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(plat::ColorAdjustLuma(c.color, c.n, c.scale), c.expected) << c.name;
    }
}

TEST(ShellColors, ContrastAndShadeTurnAtTheirThresholds) {
    // Grey 128 has luminance 120 (counts as dark), 129 has 121.
    EXPECT_EQ(plat::ContrastColor(Grey(128), 48), Grey(178));
    EXPECT_EQ(plat::ContrastColor(Grey(129), 48), Grey(77));
    EXPECT_EQ(plat::ContrastColor(RGB(255, 255, 255), 24), Grey(229));
    // Grey 105 has luminance 99 (lighter shade), 106 has 100 (darker).
    ASSERT_EQ(ToHls(Grey(105)).luminance, 99);
    ASSERT_EQ(ToHls(Grey(106)).luminance, 100);
    EXPECT_EQ(plat::ShadeColor(Grey(105)), Grey(154));
    EXPECT_EQ(plat::ShadeColor(Grey(106)), Grey(71));
}

}  // namespace
