#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstring>
#include <vector>

// Window passes of the kernels over packed columns: window extremes and lane
// passes with the results of the plain loops they stand for, bit for bit, and
// sliding sums that round as such loops do.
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

// Calls row(i, sums, cut) for i = first to end - 1, with the L sums of the
// window of n indexes ending at i (fewer at the start of the series). The
// window is cut where the block of n indexes it ends in starts (blocks start
// at multiples of n): its sums are those of its part before the cut, summed
// once for every start when the block begins, plus those of its part from
// the cut, which grow by one term a row. No term is ever taken off a sum, so
// the sums round like plain sums of their windows and a window of zeros sums
// to 0; and as the cut depends on the index alone, a pass begun at any row
// has the sums, bit for bit, of one begun at bar 0. term(k, cut) gives the L
// terms of index k for the block starting at cut; a term may be centred on
// the value there, which lies in the window of every row of the block.
template <std::size_t L, class Term, class Row>
void SlidingSums(std::size_t n, std::size_t first, std::size_t end, Term term, Row row) {
    n = n < 1 ? 1 : n;
    using Sums = std::array<double, L>;
    auto add = [](Sums& sums, const Sums& terms) {
        for (std::size_t l = 0; l < L; ++l) {
            sums[l] += terms[l];
        }
    };
    // before[j]: the sums of indexes cut - n + j to cut - 1 (j = 1 .. n - 1),
    // added from the newest back; indexes below 0 add nothing.
    std::vector<Sums> before(first < end ? n : 0);
    std::size_t i = first;
    for (std::size_t cut = first - first % n; i < end; cut += n) {
        Sums sums{};
        for (std::size_t j = n; j-- > 1;) {
            if (cut > 0) {
                add(sums, term(cut + j - n, cut));
            }
            before[j] = sums;
        }
        Sums from{};
        for (std::size_t k = cut; k < i; ++k) {
            add(from, term(k, cut));  // a pass begun inside the block
        }
        for (const std::size_t blockEnd = std::min(cut + n, end); i < blockEnd; ++i) {
            add(from, term(i, cut));
            Sums window = from;
            if (const std::size_t j = i + 1 - cut; j < n) {
                for (std::size_t l = 0; l < L; ++l) {
                    window[l] = before[j][l] + from[l];
                }
            }
            row(i, window, cut);
        }
    }
}

// Two neighbouring rows' lanes of a window pass in one vector register. The
// compiler keeps each lane's arithmetic the scalar code's, operation for
// operation, so the sums are bit for bit those of the plain loops; a mask
// of bits keeps part of each lane's value. The passes unroll their loops
// over the pairs: a loop leaves the sums in memory, a store and a load in
// every link of each sum's chain.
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
// values[l + k] for k = 0 .. count - 1 in that order, two lanes to a vector
// register.
template <std::size_t L>
std::array<double, L> WindowSums(const double* values, std::size_t count) {
    static_assert(L % 2 == 0);
    std::array<LanePair, L / 2> sums{};
    for (std::size_t k = 0; k < count; ++k) {
#pragma GCC unroll 8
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
#pragma GCC unroll 8
        for (std::size_t q = 0; q < L / 2; ++q) {
            sums[q] += weights * LoadPair(values + k + 2 * q);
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
#pragma GCC unroll 8
        for (std::size_t q = 0; q < L / 2; ++q) {
            sums[q] += Masked(centres[q] - LoadPair(values + k + 2 * q), kMagnitude);
        }
    }
    return FromPairs<L>(sums);
}

}  // namespace indicators
