#pragma once

#include <array>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

// Window passes of the kernels over packed columns, with the results of the
// plain loops they stand for, bit for bit.
namespace indicators {

// The highest or lowest of the last values pushed, within a window of n
// indexes ending at the newest, through a monotonic queue of indexes:
// constant time per value on average instead of a walk of the window. The
// extreme has the value a walk with std::max or std::min finds.
class WindowExtreme {
public:
    WindowExtreme(const double* values, std::size_t n, bool highest)
        : m_values(values), m_n(n < 1 ? 1 : n), m_highest(highest), m_queue(m_n + 1) {}

    // Adds the value at index i (indexes ascending, one at a time) and leaves
    // out those older than i - n + 1.
    void Push(std::size_t i) {
        const double value = m_values[i];
        while (m_size > 0 && Displaces(value, m_values[m_queue[Back()]])) {
            --m_size;
        }
        m_queue[Wrap(m_head + m_size)] = i;
        ++m_size;
        if (m_queue[m_head] + m_n <= i) {
            m_head = Wrap(m_head + 1);
            --m_size;
        }
    }
    double Value() const { return m_values[m_queue[m_head]]; }

private:
    bool Displaces(double value, double queued) const {
        return m_highest ? queued <= value : queued >= value;
    }
    std::size_t Back() const { return Wrap(m_head + m_size - 1); }
    std::size_t Wrap(std::size_t k) const { return k >= m_queue.size() ? k - m_queue.size() : k; }

    const double* m_values;
    std::size_t m_n;
    bool m_highest;
    std::vector<std::size_t> m_queue;  // a ring of indexes, values falling (rising) from the head
    std::size_t m_head = 0;
    std::size_t m_size = 0;
};

// L sums at once, each from 0 adding term(lane, k) for k = 0 .. count - 1 in
// that order: the sums of L neighbouring rows' windows, which the processor
// can then add side by side, each as its own plain loop would.
template <std::size_t L, class Term>
std::array<double, L> LaneSums(std::size_t count, Term term) {
    std::array<double, L> sums{};
    for (std::size_t k = 0; k < count; ++k) {
        for (std::size_t lane = 0; lane < L; ++lane) {
            sums[lane] += term(lane, k);
        }
    }
    return sums;
}

// Two neighbouring rows' lanes of a window pass in one vector register. The
// compiler keeps each lane's arithmetic the scalar code's, operation for
// operation, so the sums are bit for bit those of the plain loops. A
// comparison of two pairs answers a mask per lane, all bits set where it
// holds, which picks a lane's value through its bits.
using LanePair = double __attribute__((vector_size(2 * sizeof(double))));
using LaneMask = long long __attribute__((vector_size(2 * sizeof(long long))));

inline LanePair LoadPair(const double* values) {
    LanePair pair;
    std::memcpy(&pair, values, sizeof pair);
    return pair;
}

inline LanePair Masked(LanePair values, LaneMask mask) {
    return reinterpret_cast<LanePair>(reinterpret_cast<LaneMask>(values) & mask);
}

template <std::size_t L>
std::array<LanePair, L / 2> ToPairs(const std::array<double, L>& lanes) {
    std::array<LanePair, L / 2> pairs;
    std::memcpy(pairs.data(), lanes.data(), sizeof pairs);
    return pairs;
}

template <std::size_t L>
std::array<double, L> FromPairs(const std::array<LanePair, L / 2>& pairs) {
    std::array<double, L> lanes;
    std::memcpy(lanes.data(), pairs.data(), sizeof lanes);
    return lanes;
}

// The sums of L neighbouring windows of one packed column: lane l adds
// values[l + k] for k = 0 .. count - 1 in that order, as LaneSums does, but
// two lanes to a vector register (the compiler does not pair the lanes of a
// LaneSums term by itself).
template <std::size_t L>
std::array<double, L> WindowSums(const double* values, std::size_t count) {
    static_assert(L % 2 == 0);
    std::array<LanePair, L / 2> sums{};
    for (std::size_t k = 0; k < count; ++k) {
        for (std::size_t q = 0; q < L / 2; ++q) {
            sums[q] += LoadPair(values + k + 2 * q);
        }
    }
    return FromPairs<L>(sums);
}

// The weighted sums of L neighbouring windows of count values, window l
// starting at values[l]: lane l adds (weight - k) x values[l + k] for
// k = 0 .. count - 1 in that order, the oldest value weighted heaviest.
template <std::size_t L>
std::array<double, L> WeightedWindowSums(const double* values, std::size_t count, double weight) {
    static_assert(L % 2 == 0);
    std::array<LanePair, L / 2> sums{};
    for (std::size_t k = 0; k < count; ++k) {
        const double w = weight - static_cast<double>(k);
        const LanePair weights = {w, w};
        for (std::size_t q = 0; q < L / 2; ++q) {
            sums[q] += weights * LoadPair(values + k + 2 * q);
        }
    }
    return FromPairs<L>(sums);
}

// For L neighbouring windows of count values, window l ending at
// values[l + count - 1]: the sum of (value - means[l]) squared, from the
// newest value of the window back to its oldest.
template <std::size_t L>
std::array<double, L> SquaredDeviationSums(const double* values, std::size_t count,
                                           const std::array<double, L>& means) {
    static_assert(L % 2 == 0);
    const std::array<LanePair, L / 2> centres = ToPairs(means);
    std::array<LanePair, L / 2> sums{};
    for (std::size_t back = 0; back < count; ++back) {
        for (std::size_t q = 0; q < L / 2; ++q) {
            const LanePair d = LoadPair(values + count - 1 - back + 2 * q) - centres[q];
            sums[q] += d * d;
        }
    }
    return FromPairs<L>(sums);
}

// For L neighbouring windows of count values, window l starting at
// values[l]: the sum of |means[l] - value|, from the oldest value of the
// window to its newest.
template <std::size_t L>
std::array<double, L> AbsoluteDeviationSums(const double* values, std::size_t count,
                                            const std::array<double, L>& means) {
    static_assert(L % 2 == 0);
    // All but the sign bit: std::fabs clears the sign and nothing else.
    constexpr LaneMask kMagnitude = {0x7FFFFFFFFFFFFFFFLL, 0x7FFFFFFFFFFFFFFFLL};
    const std::array<LanePair, L / 2> centres = ToPairs(means);
    std::array<LanePair, L / 2> sums{};
    for (std::size_t k = 0; k < count; ++k) {
        for (std::size_t q = 0; q < L / 2; ++q) {
            sums[q] += Masked(centres[q] - LoadPair(values + k + 2 * q), kMagnitude);
        }
    }
    return FromPairs<L>(sums);
}

// For L neighbouring windows of count values, window l starting at index l:
// the sum of the values that did not fall (previous <= value) and the sum of
// the others, each from the oldest value of the window to its newest. A
// value adds +0.0 to the sum it does not enter, as a plain loop choosing
// between the value and 0 does.
template <std::size_t L>
std::pair<std::array<double, L>, std::array<double, L>> RisingFallingSums(const double* previous,
                                                                          const double* values,
                                                                          std::size_t count) {
    static_assert(L % 2 == 0);
    std::array<LanePair, L / 2> rising{};
    std::array<LanePair, L / 2> falling{};
    for (std::size_t k = 0; k < count; ++k) {
        for (std::size_t q = 0; q < L / 2; ++q) {
            const LanePair value = LoadPair(values + k + 2 * q);
            const LaneMask up = LoadPair(previous + k + 2 * q) <= value;
            rising[q] += Masked(value, up);
            falling[q] += Masked(value, ~up);
        }
    }
    return {FromPairs<L>(rising), FromPairs<L>(falling)};
}

}  // namespace indicators
