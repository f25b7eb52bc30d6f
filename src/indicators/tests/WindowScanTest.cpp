#include "indicators/kernels/WindowScan.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstddef>
#include <vector>

namespace indicators {
namespace {

// Prices of a walk with a flat stretch (rows 90 to 129) and a jump before it.
std::vector<double> Values() {
    std::vector<double> values;
    double value = 100.0;
    for (std::size_t i = 0; i < 200; ++i) {
        if (i < 90 || i >= 130) {
            value += static_cast<double>((i * 37) % 17) / 8.0 - 1.0;
        }
        if (i == 60) {
            value += 1e6;
        }
        values.push_back(value);
    }
    return values;
}

struct Row {
    std::array<double, 2> sums;
    std::size_t cut;
};

// The rows of a pass from first, the terms each value and its square less
// the value at the cut.
std::vector<Row> Pass(const std::vector<double>& values, std::size_t n, std::size_t first) {
    std::vector<Row> rows;
    auto term = [&values](std::size_t k, std::size_t cut) {
        const double d = values[k] - values[cut];
        return std::array<double, 2>{d, d * d};
    };
    SlidingSums<2>(n, first, values.size(), term,
                   [&](std::size_t i, const std::array<double, 2>& sums, std::size_t cut) {
                       EXPECT_EQ(i, first + rows.size());
                       rows.push_back({sums, cut});
                   });
    return rows;
}

TEST(SlidingSums, AreTheSumsOfTheirWindows) {
    const auto values = Values();
    for (std::size_t n : {1u, 2u, 7u, 20u, 64u}) {
        const auto rows = Pass(values, n, 0);
        ASSERT_EQ(rows.size(), values.size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            SCOPED_TRACE(testing::Message() << "n " << n << " row " << i);
            const std::size_t cut = rows[i].cut;
            // The cut lies in the window, so a term may be centred on its value.
            EXPECT_LE(cut, i);
            EXPECT_GT(cut + n, i);
            double sum = 0.0, squares = 0.0, scale = 0.0;
            for (std::size_t k = i + 1 > n ? i + 1 - n : 0; k <= i; ++k) {
                const double d = values[k] - values[cut];
                sum += d;
                squares += d * d;
                scale += std::fabs(d) + d * d;
            }
            EXPECT_NEAR(rows[i].sums[0], sum, 1e-13 * scale);
            EXPECT_NEAR(rows[i].sums[1], squares, 1e-13 * scale);
            if (i >= 90 + n - 1 && i < 130) {
                // A flat window, long after the jump left it: exactly nothing.
                EXPECT_EQ(rows[i].sums, (std::array<double, 2>{0.0, 0.0}));
            }
        }
    }
}

TEST(SlidingSums, APassBegunAtAnyRowHasTheSumsOfOneFromTheFirst) {
    const auto values = Values();
    for (std::size_t n : {1u, 3u, 20u}) {
        const auto whole = Pass(values, n, 0);
        for (std::size_t first = 1; first < 3 * n + 70; ++first) {
            const auto resumed = Pass(values, n, first);
            ASSERT_EQ(resumed.size(), values.size() - first);
            for (std::size_t i = first; i < values.size(); ++i) {
                ASSERT_EQ(resumed[i - first].sums, whole[i].sums)
                    << "n " << n << " first " << first << " row " << i;
                ASSERT_EQ(resumed[i - first].cut, whole[i].cut);
            }
        }
    }
}

}  // namespace
}  // namespace indicators
