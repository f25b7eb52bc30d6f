#include "platform/LargeMemory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// Large or small, a block is whole and writable, and preparing a block keeps
// what it holds.
TEST(LargeMemory, BlocksAreWholeAndPreparingKeepsTheirBytes) {
    for (const std::size_t bytes : {std::size_t{100}, plat::kLargeBlockBytes - 1, std::size_t{5} << 20}) {
        plat::LargeBlock block(bytes);
        ASSERT_EQ(block.Size(), bytes);
        std::memset(block.Data(), 0x5A, bytes);
        plat::PrepareForWriting(block.Data() + 3, bytes - 3);
        EXPECT_EQ(block.Data()[0], std::byte{0x5A}) << bytes;
        EXPECT_EQ(block.Data()[bytes / 2], std::byte{0x5A}) << bytes;
        EXPECT_EQ(block.Data()[bytes - 1], std::byte{0x5A}) << bytes;
        plat::LargeBlock moved = std::move(block);
        EXPECT_EQ(moved.Size(), bytes);
    }
    plat::LargeBlock large(std::size_t{5} << 20);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(large.Data()) % (std::size_t{2} << 20), 0u)
        << "a large block starts on a huge page";
}

// Rows keep their values through growth, which leaves a quarter more room
// than asked for, and room already there is kept.
TEST(LargeMemory, RowsGrowByAQuarterAndKeepTheirValues) {
    std::vector<std::uint64_t> rows;
    for (std::uint64_t row = 0; row < 300000; ++row) {
        plat::ReserveRows(rows, rows.size() + 1);
        rows.push_back(row * 3);
    }
    for (std::uint64_t row = 0; row < rows.size(); ++row) {
        ASSERT_EQ(rows[row], row * 3);
    }
    const std::size_t capacity = rows.capacity();
    plat::ReserveRows(rows, capacity);
    EXPECT_EQ(rows.capacity(), capacity);
    plat::ReserveRows(rows, capacity + 1);
    EXPECT_EQ(rows.capacity(), (capacity + 1) + (capacity + 1) / 4);
    EXPECT_EQ(rows.back(), 299999u * 3);
}

}  // namespace
